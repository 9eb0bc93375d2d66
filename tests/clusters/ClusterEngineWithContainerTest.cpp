#include <gtest/gtest.h>

#include <cstring>

#include "SpikeFileWriter.h"
#include "clusters/ClusterEngine.h"
#include "clusters/RColor.h"
#include "context/StatusCode.h"
#include "data/SpikeDataContainer.h"
#include "platform/ScriptedUserPrompts.h"

namespace {

// The engine on the real container, filled the way an acquisition pull fills it:
// room from AddRecords, records copied in, stored cluster numbers made masks.
class ClusterEngineWithContainer : public ::testing::Test {
protected:
    ClusterEngineWithContainer() {
        Ostrevant3DBase::mSpikeData = &mData;
        Ostrevant3DBase::mUserPrompts = &mPrompts;
        SyntheticSpikes spikes;
        spikes.channels = 2;
        spikes.count = 12;
        spikes.clusterNumbers = {0, 3, 7, 3};
        const auto records = MakeSpikeRecords(spikes);
        std::uint8_t* place = nullptr;
        EXPECT_EQ(mData.AddRecords(12, 176, place), 0);
        std::memcpy(place, records.data(), records.size());
        EXPECT_EQ(mData.PrepareAllRecords(), 0);
    }
    ~ClusterEngineWithContainer() override {
        Ostrevant3DBase::mSpikeData = nullptr;
        Ostrevant3DBase::mUserPrompts = nullptr;
    }
    int Count(int cluster) {
        int count = -1;
        mEngine.GetClusterSpikeCount(cluster, count);
        return count;
    }

    platform::ScriptedUserPrompts mPrompts;
    SpikeDataContainer mData;
    RColor mColors;
    ClusterEngine mEngine{mColors};
};

}  // namespace

TEST_F(ClusterEngineWithContainer, BuildsClustersFromTheRecordsMasks) {
    ASSERT_EQ(mEngine.DefineClustersFromSpikes(), 0);
    ASSERT_EQ(mEngine.CountAllClusterSpikes(), 0);
    for (int i = 1; i <= 33; ++i) EXPECT_EQ(mEngine.IsClusterDefined(i), i == 3 || i == 7) << i;
    EXPECT_EQ(Count(0), 3);
    EXPECT_EQ(Count(3), 6);
    EXPECT_EQ(Count(7), 3);
}

TEST_F(ClusterEngineWithContainer, DeletingClusterZeroDropsUnassignedSpikesOnlyWhenConfirmed) {
    mEngine.DefineClustersFromSpikes();
    mEngine.SelectCluster(0);
    ASSERT_EQ(mEngine.DeleteSelectedClusters(), 0);  // the scripted answer is No
    EXPECT_EQ(mData.GetNumRecords(), 12);
    EXPECT_EQ(mPrompts.Messages().size(), 1u);

    mPrompts.QueueAnswer(platform::PromptAnswer::Yes);
    ASSERT_EQ(mEngine.DeleteSelectedClusters(), 0);
    EXPECT_EQ(mData.GetNumRecords(), 9);
    EXPECT_EQ(Count(0), 0);
}
