/*
 * Runs the cluster engine against a real spike data container, which the engine reaches only
 * through static pointers on Ostrevant3DBase that each fixture sets in its constructor and clears
 * in its destructor. Each setup copies synthetic records into room from AddRecords and calls
 * PrepareAllRecords. Where quality figures are needed, features are created and recalculated
 * before the engine defines clusters and measures them. The checks cover defined clusters and
 * counts, deletion of cluster 0 only after a scripted Yes, undo, and closing the data.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <utility>

#include "SpikeFileWriter.h"
#include "clusters/ClusterEngine.h"
#include "clusters/RColor.h"
#include "context/SpikeRecord.h"
#include "context/StatusCode.h"
#include "data/SpikeDataContainer.h"
#include "platform/ScriptedUserPrompts.h"

namespace {

// The engine on the real container, filled the way an acquisition pull fills it:
// room from AddRecords, records copied in, stored cluster numbers made masks.
class ClusterEngineWithContainer : public ::testing::Test {
protected:
    // The static pointers are set before any container or engine call, so anything reaching the
    // data or the prompts through Ostrevant3DBase meets this fixture's objects.
    ClusterEngineWithContainer() {
        Ostrevant3DBase::mSpikeData = &mData;
        Ostrevant3DBase::mUserPrompts = &mPrompts;
        SyntheticSpikes spikes;
        spikes.channels = 2;
        spikes.count = 12;
        // The four numbers repeat over the twelve spikes in three rounds of four: cluster 0 gets 3
        // spikes, cluster 3 comes twice a round and gets 6, and cluster 7 gets 3, the counts
        // checked below.
        spikes.clusterNumbers = {0, 3, 7, 3};
        const auto records = MakeSpikeRecords(spikes);
        std::uint8_t* place = nullptr;
        // The copy below relies on the synthetic records taking exactly 12 × 176 = 2112 bytes, the
        // room asked for here.
        EXPECT_EQ(mData.AddRecords(12, 176, place), 0);
        std::memcpy(place, records.data(), records.size());
        EXPECT_EQ(mData.PrepareAllRecords(), 0);
    }
    ~ClusterEngineWithContainer() override {
        Ostrevant3DBase::mSpikeData = nullptr;
        Ostrevant3DBase::mUserPrompts = nullptr;
    }
    // Starts at -1 and ignores the call's status, so a count the engine never wrote shows as -1
    // rather than as a plausible 0.
    int Count(int cluster) {
        int count = -1;
        mEngine.GetClusterSpikeCount(cluster, count);
        return count;
    }

    platform::ScriptedUserPrompts mPrompts;
    SpikeDataContainer mData;
    // Members are built in declaration order, so mColors exists before mEngine takes it, and
    // mEngine is destroyed before it.
    RColor mColors;
    ClusterEngine mEngine{mColors};
};

}  // namespace

TEST_F(ClusterEngineWithContainer, BuildsClustersFromTheRecordsMasks) {
    ASSERT_EQ(mEngine.DefineClustersFromSpikes(), 0);
    ASSERT_EQ(mEngine.CountAllClusterSpikes(), 0);
    // Only the two stored numbers other than 0 become defined clusters among 1 to 33; 34 is
    // rejected as invalid further down.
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

    // Cluster 0 is still selected from before; with Yes queued, the second call removes its 3
    // spikes, leaving 12 − 3 = 9 records.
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
        // The record size depends on the channel count, so it is derived from the bytes produced
        // rather than fixed at 176.
        const int recordSize = static_cast<int>(records.size() / 600);
        ASSERT_EQ(data.AddRecords(600, recordSize, place), 0);
        std::memcpy(place, records.data(), records.size());
        ASSERT_EQ(data.PrepareAllRecords(), 0);
        // The quality figures are taken from features, so both calls come before the statistics
        // update.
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
            // Both figures start as NaN, so a getter that wrote nothing fails the checks below.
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

// Stereotrode spikes of three shapes, sorted by shape, with their features: every
// cluster is large enough to be measured.
class ClusterFiguresAfterChanges : public ::testing::Test {
protected:
    // Unlike the first fixture, this one also sets mClusterEngine, for the undo snapshot calls
    // made through Ostrevant3DBase.
    ClusterFiguresAfterChanges() {
        Ostrevant3DBase::mSpikeData = &mData;
        Ostrevant3DBase::mClusterEngine = &mEngine;
        Ostrevant3DBase::mUserPrompts = &mPrompts;
        SyntheticSpikes spikes;
        spikes.channels = 2;
        spikes.count = 300;
        spikes.clusterByShape = true;
        // Every fifth spike unassigned.
        const auto records = MakeSpikeRecords(spikes);
        std::uint8_t* place = nullptr;
        EXPECT_EQ(mData.AddRecords(300, 176, place), 0);
        std::memcpy(place, records.data(), records.size());
        // Written into the container's own bytes after the copy and before PrepareAllRecords, so
        // records 0, 5, …, 295, 60 in all, enter unassigned; deleting them later leaves 300 − 60 =
        // 240.
        for (int r = 0; r < 300; r += 5) SpikeRecord::SetCellNumber(place + r * 176, 0);
        EXPECT_EQ(mData.PrepareAllRecords(), 0);
        EXPECT_EQ(mData.CreateDefaultFeatures(), 0);
        EXPECT_EQ(mData.RecalculateFeatures(), 0);
        mEngine.DefineClustersFromSpikes();
        mEngine.UpdateAllClusterStatistics();
    }
    ~ClusterFiguresAfterChanges() override {
        Ostrevant3DBase::mSpikeData = nullptr;
        Ostrevant3DBase::mClusterEngine = nullptr;
        Ostrevant3DBase::mUserPrompts = nullptr;
    }
    struct Figures {
        int count;
        double isolation, lRatio;
        // The defaulted comparison checks every field exactly, which is why All turns NaN into -1.
        bool operator==(const Figures&) const = default;
    };
    std::vector<Figures> All() {
        std::vector<Figures> all;
        for (int c = 0; c <= 3; ++c) {
            Figures f{};
            mEngine.GetClusterSpikeCount(c, f.count);
            mEngine.GetIsolationDistance(c, f.isolation);
            mEngine.GetLRatio(c, f.lRatio);
            // NaN never equals itself: not measured compares as -1.
            if (std::isnan(f.isolation)) f.isolation = -1;
            if (std::isnan(f.lRatio)) f.lRatio = -1;
            all.push_back(f);
        }
        return all;
    }
    // The figures measured afresh from the masks as they are.
    std::vector<Figures> Fresh() {
        // Overwrites the engine's stored figures, so anything compared with the result must be
        // read before this call.
        mEngine.UpdateAllClusterStatistics();
        return All();
    }

    platform::ScriptedUserPrompts mPrompts;
    SpikeDataContainer mData;
    RColor mColors;
    ClusterEngine mEngine{mColors};
};

TEST_F(ClusterFiguresAfterChanges, UndoLeavesEveryCountAndFigureAsTheMasksHaveThem) {
    const auto before = All();
    ASSERT_GT(before[0].count, 0);
    // Cluster 0 must be non-empty and cluster 2 measured, or the restore would have nothing
    // visible to bring back.
    ASSERT_GT(before[2].isolation, 0.0);
    mEngine.SelectNoClusters();
    mEngine.ToggleClusterSelection(2);
    Ostrevant3DBase::SaveUndoSnapshot();
    ASSERT_EQ(mEngine.DeleteSelectedClusters(), StatusOk);
    // Cluster 0's count must move, showing that the delete changed data the restore then has to
    // return.
    ASSERT_NE(All()[0].count, before[0].count);

    Ostrevant3DBase::RestoreUndoSnapshot();
    EXPECT_EQ(All(), before);
}

TEST_F(ClusterFiguresAfterChanges, DeletingTheUnassignedSpikesMeasuresEveryClusterAgain) {
    mEngine.SelectNoClusters();
    mEngine.ToggleClusterSelection(0);
    mPrompts.QueueAnswer(platform::PromptAnswer::Yes);
    ASSERT_EQ(mEngine.DeleteSelectedClusters(), StatusOk);
    ASSERT_EQ(mData.GetNumRecords(), 240);
    const auto after = All();
    EXPECT_EQ(after[0].count, 0);
    // after is read before Fresh recalculates, so equality shows that DeleteSelectedClusters had
    // already remeasured every cluster.
    EXPECT_EQ(after, Fresh());
}

TEST_F(ClusterFiguresAfterChanges, ClosingTheDataLeavesNoSpikesAndNoFigures) {
    mPrompts.QueueAnswer(platform::PromptAnswer::No);   // do not save
    ASSERT_EQ(mData.CloseSpikeFile(), StatusOk);
    for (const Figures& f : All()) {
        EXPECT_EQ(f.count, 0);
        // -1 means the getter returned NaN, so no figure remains after closing.
        EXPECT_EQ(f.isolation, -1);
        EXPECT_EQ(f.lRatio, -1);
    }
}
