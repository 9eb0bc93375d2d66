#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <utility>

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

// Single-electrode data: the default quality features are Peak, Valley, Energy and
// Height, and Height is Peak minus Valley, so the figures come from the first three.
// Tetrode data: the peaks of four channels, all four measured.
TEST(ClusterEngineQualityFeatures, DependentDefaultFeaturesAreMeasuredOnAnIndependentSubset) {
    const std::pair<int, int> cases[] = {{1, 3}, {4, 4}};   // channels, features measured
    for (const auto& [channels, measured] : cases) {
        SCOPED_TRACE(channels);
        SpikeDataContainer data;
        RColor colors;
        ClusterEngine engine{colors};
        Ostrevant3DBase::mSpikeData = &data;
        SyntheticSpikes spikes;
        spikes.channels = channels;
        spikes.count = 600;
        spikes.shapes = 3;
        spikes.clusterByShape = true;
        const auto records = MakeSpikeRecords(spikes);
        std::uint8_t* place = nullptr;
        const int recordSize = static_cast<int>(records.size() / 600);
        ASSERT_EQ(data.AddRecords(600, recordSize, place), 0);
        std::memcpy(place, records.data(), records.size());
        ASSERT_EQ(data.PrepareAllRecords(), 0);
        ASSERT_EQ(data.CreateDefaultFeatures(), 0);
        ASSERT_EQ(data.RecalculateFeatures(), 0);
        engine.DefineClustersFromSpikes();
        ASSERT_EQ(engine.UpdateAllClusterStatistics(), 0);
        for (int cluster = 1; cluster <= 3; ++cluster) {
            int used = -1;
            int offered = -1;
            EXPECT_EQ(engine.GetQualityFeatureCount(cluster, used, offered), StatusOk);
            EXPECT_EQ(used, measured) << cluster;
            EXPECT_EQ(offered, 4);
            double isolation = std::nan("");
            double lRatio = std::nan("");
            engine.GetIsolationDistance(cluster, isolation);
            engine.GetLRatio(cluster, lRatio);
            EXPECT_FALSE(std::isnan(isolation)) << cluster;
            EXPECT_FALSE(std::isnan(lRatio)) << cluster;
        }
        int used = -1;
        int offered = -1;
        EXPECT_EQ(engine.GetQualityFeatureCount(0, used, offered), StatusOk);
        EXPECT_EQ(used, 0);   // cluster 0 is never measured
        EXPECT_EQ(engine.GetQualityFeatureCount(34, used, offered), StatusInvalid);
        Ostrevant3DBase::mSpikeData = nullptr;
    }
}
