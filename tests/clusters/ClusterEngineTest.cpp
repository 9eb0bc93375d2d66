/*
 * Exercises the cluster engine's own bookkeeping against FakeSpikeData masks: which cluster
 * numbers are defined, selected and current, their colours and time ranges, and moving, copying
 * and merging mask bits. It also covers the engine's undo copy and the boundary text lines that
 * SetClusterBoundary parses and GetClusterBoundaryStrings writes back. Clusters 1 to 32 each own
 * mask bit c - 1, cluster 0 holds the unassigned spikes, and cluster 33 is a further cluster with
 * no bit. The undo copy of cluster c is readable at index c + 33. The fixture points the shared
 * window-request pointer at a recorder so cursor and redraw requests can be checked.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "clusters/ClusterEngine.h"
#include "clusters/RColor.h"
#include "clusters/FakeSpikeData.h"
#include "context/StatusCode.h"
#include "platform/RecordingWindowRequests.h"
#include "support/TempDir.h"

namespace {

// Mask bit of cluster 1 to 32, as in the sorting tests: Bit(6) = 32.
constexpr std::uint32_t Bit(int cluster) { return 1u << (cluster - 1); }

class ClusterEngineTest : public ::testing::Test {
protected:
    // Cursor and redraw requests go to this recorder; the destructor unhooks it.
    ClusterEngineTest() { Ostrevant3DBase::mWindowRequests = &mWindow; }
    ~ClusterEngineTest() override { Ostrevant3DBase::mWindowRequests = nullptr; }

    // Setting a boundary on an undefined cluster defines it, here with a +-10 range on feature 0.
    void Define(std::initializer_list<int> clusters) {
        for (int c : clusters) ASSERT_EQ(mEngine.SetClusterBoundary(RangeLine(c, 0, 10, -10)), 0);
    }
    // RangeLine(3, 0, 10, -10) gives -SetClusterBoundary "UNK" 3 "Range 0 10 -10 ", with a space
    // before the closing quote.
    static std::string RangeLine(int cluster, int feature, int max, int min) {
        return "-SetClusterBoundary \"UNK\" " + std::to_string(cluster) + " \"Range " + std::to_string(feature) + " " +
               std::to_string(max) + " " + std::to_string(min) + " \"";
    }
    // Scans only the user-visible indices 0 to 33, never the undo slots.
    std::vector<int> Selected() {
        std::vector<int> selected;
        for (int i = 0; i <= 33; ++i)
            if (mEngine.IsClusterSelected(i)) selected.push_back(i);
        return selected;
    }
    // Returns -1 if the engine writes nothing.
    int Current() {
        int current = -1;
        mEngine.GetCurrentCluster(current);
        return current;
    }
    int Count(int cluster) {
        int count = -1;
        mEngine.GetClusterSpikeCount(cluster, count);
        return count;
    }
    std::vector<std::string> Lines(int cluster) {
        std::vector<std::string> lines;
        mEngine.GetClusterBoundaryStrings(cluster, lines);
        return lines;
    }

    platform::RecordingWindowRequests mWindow;
    RColor mColors;
    // Built after mColors, which it takes; member order guarantees that.
    ClusterEngine mEngine{mColors};
};

}  // namespace

TEST_F(ClusterEngineTest, StartsWithOnlyTheUnassignedCluster) {
    EXPECT_TRUE(mEngine.IsClusterDefined(0));
    for (int i = 1; i <= 33; ++i) EXPECT_FALSE(mEngine.IsClusterDefined(i)) << i;
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(Current(), 0);
    COLORREF color = 0;
    ASSERT_EQ(mEngine.GetClusterColor(0, color), 0);
    // Cluster 0 is grey, and an undefined cluster has no colour.
    EXPECT_EQ(color, 0xA0A0A0u);
    EXPECT_EQ(mEngine.GetClusterColor(1, color), StatusInvalid);  // undefined
    Define({1, 2});
    mEngine.GetClusterColor(1, color);
    EXPECT_EQ(color, MakeColorRef(255, 0, 0));
    mEngine.GetClusterColor(2, color);
    EXPECT_EQ(color, MakeColorRef(255, 222, 153));
    EXPECT_EQ(mColors.mCounter, 67);
    std::uint64_t start = 1, end = 0;
    // An undefined cluster still reports the full time range 0 to the largest 64-bit value, while
    // 33 has no time range.
    ASSERT_EQ(mEngine.GetClusterTimeRange(5, start, end), 0);
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 0xFFFFFFFFFFFFFFFFull);
    EXPECT_EQ(mEngine.GetClusterTimeRange(33, start, end), StatusFailed);
}

TEST_F(ClusterEngineTest, NewClusterTakesTheLowestFreeNumberUntilAllAreUsed) {
    for (int expected = 1; expected <= 3; ++expected) {
        // Each new cluster is selected alone and becomes current.
        ASSERT_EQ(mEngine.NewCluster(), 0);
        EXPECT_EQ(Selected(), std::vector<int>{expected});
        EXPECT_EQ(Current(), expected);
    }
    // Deleting 2 frees it, so the next NewCluster takes 2 again.
    ASSERT_EQ(mEngine.DeleteCluster(2), 0);
    ASSERT_EQ(mEngine.NewCluster(), 0);
    EXPECT_EQ(Current(), 2);
    for (int i = 4; i <= 32; ++i) ASSERT_EQ(mEngine.NewCluster(), 0);
    // With 1 to 32 used, NewCluster refuses, clears the selection and never uses 33.
    EXPECT_EQ(mEngine.NewCluster(), StatusInvalid);
    EXPECT_TRUE(Selected().empty());
    EXPECT_FALSE(mEngine.IsClusterDefined(33));
}

TEST_F(ClusterEngineTest, SelectionMovesAsTheUserExpects) {
    Define({1, 2, 3, 4, 5});
    mEngine.SelectNoClusters();
    mEngine.SelectCluster(3);
    mEngine.SelectCluster(5);
    // Toggling the selected 5 unselects it, leaving 3 as the sole and current selection.
    mEngine.ToggleClusterSelection(5);
    EXPECT_EQ(Selected(), std::vector<int>{3});
    EXPECT_EQ(Current(), 3);

    mEngine.DeleteCluster(3);
    mEngine.DeleteCluster(5);
    mEngine.SelectNoClusters();
    mEngine.SelectCluster(2);  // defined: 1, 2, 4
    // Next and previous step through the defined clusters and wrap: 2 to 4, 4 to 1, then back from
    // 1 to 4.
    ASSERT_EQ(mEngine.SelectNextCluster(), 0);
    EXPECT_EQ(Selected(), std::vector<int>{4});
    ASSERT_EQ(mEngine.SelectNextCluster(), 0);
    EXPECT_EQ(Selected(), std::vector<int>{1});
    ASSERT_EQ(mEngine.SelectPreviousCluster(), 0);
    EXPECT_EQ(Selected(), std::vector<int>{4});
    EXPECT_EQ(Current(), 4);

    mEngine.SelectCluster(1);
    int current = -1;
    // With two selected, the call returns StatusInvalid but still writes the last current cluster.
    EXPECT_EQ(mEngine.GetCurrentCluster(current), StatusInvalid);  // two selected
    EXPECT_EQ(current, 1);
    EXPECT_EQ(mEngine.SelectNextCluster(), StatusInvalid);
    int first = -1;
    ASSERT_EQ(mEngine.GetFirstSelectedCluster(first), 0);
    EXPECT_EQ(first, 1);
    mEngine.SelectAllClusters();
    EXPECT_EQ(Selected(), (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(mEngine.GetCurrentCluster(current), StatusInvalid);
    // After SelectAllClusters, the highest selected cluster, 4, is current.
    EXPECT_EQ(current, 4);
    mEngine.SelectNoClusters();
    EXPECT_EQ(mEngine.GetFirstSelectedCluster(first), StatusInvalid);
}

TEST_F(ClusterEngineTest, SelectedCountStaysRightThroughAnySequence) {
    FakeSpikeData data(1, 40);
    std::mt19937 random(7);
    // The 0x3F mask limits the initial members to clusters 1 to 6.
    for (int i = 0; i < 40; ++i) data.SetMask(i, random() & 0x3F);
    mEngine.DefineClustersFromSpikes();
    for (int step = 0; step < 3000; ++step) {
        // Ranges from -1 to 68, so the indices just outside the valid ones are drawn as well.
        const int cluster = static_cast<int>(random() % 70) - 1;
        switch (random() % 16) {
            case 0: mEngine.NewCluster(); break;
            case 1: mEngine.DeleteSelectedClusters(); break;
            case 2: mEngine.DeleteCluster(cluster); break;
            case 3: mEngine.MergeSelectedClusters(); break;
            case 4: mEngine.CopyCurrentCluster(); break;
            case 5: mEngine.SelectAllClusters(); break;
            case 6: mEngine.SelectNoClusters(); break;
            case 7: mEngine.ToggleClusterSelection(cluster); break;
            case 8: mEngine.SelectCluster(cluster); break;
            case 9: mEngine.SelectNextCluster(); break;
            case 10: mEngine.SelectPreviousCluster(); break;
            case 11: mEngine.SaveUndoState(); break;
            case 12: mEngine.RestoreUndoState(); break;
            case 13: mEngine.SetClusterBoundary(RangeLine(cluster, 1, 5, 0)); break;
            case 14: mEngine.MoveSpikesToCluster(cluster, static_cast<int>(random() % 34)); break;
            default: mEngine.DeleteAllClusters(); break;
        }
        int count = -1;
        mEngine.GetNumSelectedClusters(count);
        // Invariant: the stored selected count matches a scan of 0 to 33 after every operation.
        ASSERT_EQ(count, static_cast<int>(Selected().size())) << "step " << step;
        // Nothing but the visible clusters is ever selected or current.
        int current = -1;
        mEngine.GetCurrentCluster(current);
        ASSERT_GE(current, 0);
        ASSERT_LE(current, 33);
    }
}

TEST_F(ClusterEngineTest, MovesAndCopiesSpikesBetweenClusters) {
    FakeSpikeData data(4, 6);
    data.SetMasks({0, Bit(2), Bit(2) | Bit(3), Bit(3), Bit(32), Bit(5)});
    mEngine.DefineClustersFromSpikes();

    // Copying adds bit 4 to every member of 2 and keeps bit 2.
    ASSERT_EQ(mEngine.CopySpikesToCluster(2, 4), 0);
    EXPECT_EQ(data.Masks(), (std::vector<std::uint32_t>{0, Bit(2) | Bit(4), Bit(2) | Bit(3) | Bit(4), Bit(3), Bit(32), Bit(5)}));
    EXPECT_EQ(Count(4), 2);
    // Moving clears bit 3 and sets bit 32 on each member of 3.
    ASSERT_EQ(mEngine.MoveSpikesToCluster(3, 32), 0);
    EXPECT_EQ(data.Masks(), (std::vector<std::uint32_t>{0, Bit(2) | Bit(4), Bit(2) | Bit(4) | Bit(32), Bit(32), Bit(32), Bit(5)}));
    EXPECT_EQ(Count(3), 0);
    EXPECT_EQ(Count(32), 3);
    // Moving to 0 only clears bit 5, so record 5 becomes unassigned with record 0, giving Count(0)
    // = 2.
    ASSERT_EQ(mEngine.MoveSpikesToCluster(5, 0), 0);
    EXPECT_EQ(data.Mask(5), 0u);
    EXPECT_EQ(Count(0), 2);
    EXPECT_EQ(mWindow.mCursors.back(), platform::CursorShape::Cross);

    // Cluster 0 and the indices from 33 on have no bit: no spike changes.
    const auto before = data.Masks();
    for (const auto& [from, to] : std::vector<std::pair<int, int>>{{0, 2}, {33, 2}, {2, 33}, {40, 2}, {2, 40}, {7, 33}}) {
        mEngine.MoveSpikesToCluster(from, to);
        mEngine.CopySpikesToCluster(from, to);
        EXPECT_EQ(data.Masks(), before) << from << "->" << to;
    }
    // Indices beyond 0..67 are refused outright.
    EXPECT_EQ(mEngine.MoveSpikesToCluster(68, 2), StatusInvalid);
    EXPECT_EQ(mEngine.MoveSpikesToCluster(-1, 2), StatusInvalid);
    mEngine.CountClusterSpikes(33);
    EXPECT_EQ(Count(33), 0);
}

TEST_F(ClusterEngineTest, NeedsSpikeDataForMembership) {
    // Without spike data, every membership operation fails.
    EXPECT_EQ(mEngine.CountClusterSpikes(1), StatusFailed);
    EXPECT_EQ(mEngine.MoveSpikesToCluster(1, 2), StatusFailed);
    EXPECT_EQ(mEngine.CopySpikesToCluster(1, 2), StatusFailed);
    EXPECT_EQ(mEngine.DefineClustersFromSpikes(), StatusFailed);
    EXPECT_EQ(mEngine.CountAllClusterSpikes(), StatusFailed);
    FakeSpikeData data(1, 3);
    // A container emptied of its records fails in the same way, and no cursor is set.
    data.DropRecords();
    EXPECT_EQ(mEngine.CountClusterSpikes(1), StatusFailed);
    EXPECT_TRUE(mWindow.mCursors.empty());
}

TEST_F(ClusterEngineTest, DefinesEveryClusterFoundInAMask) {
    FakeSpikeData data(2, 4);
    // Cluster 7 only ever appears together with cluster 2: a random pick per spike could
    // miss it.
    data.SetMasks({Bit(2) | Bit(7), Bit(2) | Bit(7), Bit(32), 0});
    ASSERT_EQ(mEngine.DefineClustersFromSpikes(), 0);
    for (int i = 1; i <= 33; ++i) EXPECT_EQ(mEngine.IsClusterDefined(i), i == 2 || i == 7 || i == 32) << i;
    // Defining clusters from masks selects none of them.
    EXPECT_TRUE(Selected().empty());
}

TEST_F(ClusterEngineTest, MergeMovesSpikesIntoTheLowestSelected) {
    FakeSpikeData data(1, 4);
    data.SetMasks({Bit(2), Bit(5), Bit(5) | Bit(9), Bit(9)});
    mEngine.DefineClustersFromSpikes();
    Define({2, 5});
    const auto linesOf2 = Lines(2);
    mEngine.SelectNoClusters();
    mEngine.SelectCluster(2);
    mEngine.SelectCluster(5);
    // Merging moves the members of 5 into 2, deletes 5 with its lines, keeps 2's lines, leaves 9
    // alone and selects 2 alone.
    ASSERT_EQ(mEngine.MergeSelectedClusters(), 0);
    EXPECT_EQ(data.Masks(), (std::vector<std::uint32_t>{Bit(2), Bit(2), Bit(2) | Bit(9), Bit(9)}));
    EXPECT_FALSE(mEngine.IsClusterDefined(5));
    EXPECT_TRUE(Lines(5).empty());
    EXPECT_EQ(Lines(2), linesOf2);
    EXPECT_EQ(Count(2), 3);
    EXPECT_EQ(Selected(), std::vector<int>{2});

    mEngine.SelectNoClusters();  // fewer than two selected: nothing changes
    mEngine.SelectCluster(9);
    ASSERT_EQ(mEngine.MergeSelectedClusters(), 0);
    EXPECT_TRUE(mEngine.IsClusterDefined(9));
}

TEST_F(ClusterEngineTest, DeleteSelectedClearsClustersOrAsksToDropUnassigned) {
    FakeSpikeData data(1, 3);
    data.SetMasks({Bit(1), Bit(1) | Bit(3), 0});
    mEngine.DefineClustersFromSpikes();
    // With cluster 0 selected, deleting asks the data to drop its unassigned records once.
    mEngine.SelectCluster(0);
    ASSERT_EQ(mEngine.DeleteSelectedClusters(), 0);
    EXPECT_EQ(data.mDeleteUnclassifiedCalls, 1);
    EXPECT_EQ(Count(0), 1);

    mEngine.SelectNoClusters();
    mEngine.SelectCluster(1);
    // The start time set here is reset to 0 when the cluster is deleted.
    mEngine.SetClusterStartTime(1, 500);
    ASSERT_EQ(mEngine.DeleteSelectedClusters(), 0);
    // Deleting 1 clears its bit everywhere and keeps cluster 3.
    EXPECT_EQ(data.Masks(), (std::vector<std::uint32_t>{0, Bit(3), 0}));
    EXPECT_FALSE(mEngine.IsClusterDefined(1));
    EXPECT_TRUE(mEngine.IsClusterDefined(0));
    // Still one call, since 0 was not selected this time.
    EXPECT_EQ(data.mDeleteUnclassifiedCalls, 1);
    std::uint64_t start = 1, end = 0;
    mEngine.GetClusterTimeRange(1, start, end);
    EXPECT_EQ(start, 0u);
    mEngine.DeleteCluster(0);  // the unassigned spikes always exist
    EXPECT_TRUE(mEngine.IsClusterDefined(0));
}

TEST_F(ClusterEngineTest, CopyMakesANewClusterWithTheSameBoundariesAndSpikes) {
    FakeSpikeData data(4, 3);
    data.SetMasks({Bit(3), Bit(3) | Bit(1), Bit(5)});
    Define({1, 2, 3, 4, 5});
    ASSERT_EQ(mEngine.SetTemplateSample(3, 2, 31, 400, -400), 0);
    ASSERT_EQ(mEngine.SetConvexHull(3, 1, 4, {0, 10, 0}, {0, 0, 10}), 0);
    mEngine.SelectNoClusters();
    EXPECT_EQ(mEngine.CopyCurrentCluster(), StatusInvalid);  // nothing selected
    mEngine.SelectCluster(3);
    // The copy takes the lowest free number, 6, and is selected with 3, while 3 stays current.
    ASSERT_EQ(mEngine.CopyCurrentCluster(), 0);
    EXPECT_TRUE(mEngine.IsClusterDefined(6));
    EXPECT_EQ(Selected(), (std::vector<int>{3, 6}));
    int selected = 0;
    mEngine.GetNumSelectedClusters(selected);
    EXPECT_EQ(selected, 2);
    int current = 0;
    mEngine.GetCurrentCluster(current);
    EXPECT_EQ(current, 3);
    auto expected = Lines(3);
    // The cluster number sits just before the opening quote, so " 3 \"" becomes " 6 \"" in each
    // expected line.
    for (auto& line : expected) line.replace(line.find(" 3 \""), 4, " 6 \"");
    EXPECT_EQ(Lines(6), expected);
    // Bit 6 is added to every member of 3.
    EXPECT_EQ(data.Masks(), (std::vector<std::uint32_t>{Bit(3) | Bit(6), Bit(3) | Bit(1) | Bit(6), Bit(5)}));
    EXPECT_EQ(Count(6), 2);
}

TEST_F(ClusterEngineTest, CopyFailsWhenNoClusterWithAMaskBitIsFree) {
    FakeSpikeData data(1, 2);
    data.SetMasks({Bit(1), Bit(1)});
    for (int i = 1; i <= 32; ++i) mEngine.NewCluster();
    mEngine.SelectNoClusters();
    mEngine.SelectCluster(1);
    // With 1 to 32 defined, the copy is refused rather than made as 33, which has no mask bit; the
    // masks stay unchanged.
    EXPECT_EQ(mEngine.CopyCurrentCluster(), StatusInvalid);
    EXPECT_FALSE(mEngine.IsClusterDefined(33));
    EXPECT_EQ(data.Masks(), (std::vector<std::uint32_t>{Bit(1), Bit(1)}));
}

TEST_F(ClusterEngineTest, UndoRestoresBoundariesFlagsCountsAndTimeRanges) {
    EXPECT_EQ(mEngine.RestoreUndoState(), 0);  // nothing saved yet: nothing changes
    EXPECT_FALSE(mEngine.IsClusterDefined(1));

    FakeSpikeData data(2, 4);
    data.SetMasks({Bit(4), Bit(4), 0, Bit(1)});
    Define({1, 4});
    mEngine.SetTemplateSample(4, 1, 0, 99, -99);
    mEngine.SetConvexHull(4, 0, 1, {0, 5, 5}, {0, 0, 5});
    mEngine.SetClusterStartTime(4, 500);  // the members, at 1000 and 2000, stay inside
    mEngine.SetClusterEndTime(4, 9000);
    // Counts are taken before the save, so Count(4) = 2 is part of the copy.
    mEngine.CountAllClusterSpikes();
    mEngine.SelectNoClusters();
    mEngine.SelectCluster(4);
    const auto lines = Lines(4);
    ASSERT_EQ(mEngine.SaveUndoState(), 0);

    // Recoloured after the save, to show colours are left out of the copy.
    mEngine.ChangeCurrentClusterColor();
    COLORREF recoloured = 0;
    mEngine.GetClusterColor(4, recoloured);
    mEngine.DeleteCluster(4);
    mEngine.NewCluster();  // takes 2
    for (int pass = 0; pass < 2; ++pass) {  // the copy stays: restoring twice gives the same
        ASSERT_EQ(mEngine.RestoreUndoState(), 0);
        EXPECT_TRUE(mEngine.IsClusterDefined(4));
        EXPECT_FALSE(mEngine.IsClusterDefined(2));
        EXPECT_EQ(Lines(4), lines);
        EXPECT_EQ(Count(4), 2);
        EXPECT_EQ(Selected(), std::vector<int>{4});
        std::uint64_t start = 0, end = 0;
        mEngine.GetClusterTimeRange(4, start, end);
        EXPECT_EQ(start, 500u);
        EXPECT_EQ(end, 9000u);
        COLORREF color = 0;
        mEngine.GetClusterColor(4, color);
        EXPECT_EQ(color, recoloured);  // colours are not part of the copy
    }
    // A second save replaces the copy entirely.
    mEngine.DeleteCluster(4);
    mEngine.SaveUndoState();
    mEngine.RestoreUndoState();
    EXPECT_FALSE(mEngine.IsClusterDefined(4));
    EXPECT_TRUE(Lines(4).empty());
}

TEST_F(ClusterEngineTest, ColourChangesOnlyForASingleSelection) {
    Define({1, 2});
    mEngine.SelectNoClusters();
    EXPECT_EQ(mEngine.ChangeCurrentClusterColor(), 0);
    mEngine.SelectCluster(0);
    EXPECT_EQ(mEngine.ChangeCurrentClusterColor(), 0);
    mEngine.SelectNoClusters();
    mEngine.SelectCluster(2);
    ASSERT_EQ(mEngine.ChangeCurrentClusterColor(), 1);
    COLORREF color = 0, expected = 0;
    mEngine.GetClusterColor(2, color);
    RColor().GetColor(expected, 67);
    EXPECT_EQ(color, expected);
    mEngine.SelectCluster(1);
    EXPECT_EQ(mEngine.ChangeCurrentClusterColor(), 0);
}

TEST_F(ClusterEngineTest, RefusesBoundaryLinesForTheUndoCopiesAndBadLines) {
    Define({7});
    mEngine.SaveUndoState();
    // After the save, the copy of 7 is readable at 40 = 7 + 33.
    const auto undoCopyOf7 = Lines(40);
    ASSERT_FALSE(undoCopyOf7.empty());
    const std::vector<std::string> refused = {
        RangeLine(40, 0, 1, 0),
        RangeLine(34, 0, 1, 0),
        RangeLine(67, 0, 1, 0),
        RangeLine(68, 0, 1, 0),
        RangeLine(100, 0, 1, 0),
        RangeLine(-1, 0, 1, 0),
        "-SetClusterBoundary \"UNK\" 4294967303 \"Range 0 1 0 \"",  // 2^32 + 7
        "-SetClusterBoundary \"UNK\" 7",
        "-SetClusterBoundary",
        "",
        "# -SetClusterBoundary \"UNK\" 7 \"Range 0 1 0 \"",
        "-SetClusterBoundaries \"UNK\" 7 \"Range 0 1 0 \"",
        "-setclusterboundary \"UNK\" 7 \"Range 0 1 0 \"",
        "-SetClusterBoundary \"UNK\" 7 \"Square 0 1 0 \"",
        "-SetClusterBoundary \"UNK\" 7 \"\"",
    };
    const auto linesOf7 = Lines(7);
    for (const auto& line : refused) {
        EXPECT_EQ(mEngine.SetClusterBoundary(line), StatusInvalid) << line;
        EXPECT_EQ(Lines(40), undoCopyOf7) << line;
        EXPECT_EQ(Lines(7), linesOf7) << line;
        // No refused line may define 33 as a side effect.
        EXPECT_FALSE(mEngine.IsClusterDefined(33)) << line;
    }
    // Accepted: the word -SetCluster, a name other than UNK, text after the closing quote, and max
    // equal to min.
    ASSERT_EQ(mEngine.SetClusterBoundary("-SetCluster \"x\" 9 \"Range 1 5 5 \" ignored"), 0);
    EXPECT_TRUE(mEngine.IsClusterDefined(9));
    int max = 0, min = 0;
    ASSERT_EQ(mEngine.GetRange(9, 1, max, min), 0);
    EXPECT_EQ(max, 5);
    EXPECT_EQ(min, 5);
}

TEST_F(ClusterEngineTest, BoundaryLinesMayNameTheUnassignedAndTheExtraCluster) {
    FakeSpikeData data(1, 4);
    Define({1});
    ASSERT_EQ(mEngine.SetClusterBoundary(RangeLine(0, 2, 50, -50)), 0);
    ASSERT_EQ(mEngine.SetClusterBoundary(RangeLine(33, 3, 60, -60)), 0);
    // The boundary of 0 is written under the name ZeroCluster, whatever name was read.
    EXPECT_EQ(Lines(0), std::vector<std::string>{"-SetClusterBoundary \"ZeroCluster\" 0 \"Range 2 50 -50 \""});
    EXPECT_EQ(Lines(33), std::vector<std::string>{RangeLine(33, 3, 60, -60)});
    EXPECT_TRUE(mEngine.IsClusterDefined(33));

    // Neither owns a mask bit: every spike lies inside all three clusters' boundaries
    // but joins only cluster 1. The undo copy keeps and brings back the extra cluster.
    ASSERT_EQ(mEngine.ReclassifyAllSpikes(), 0);
    EXPECT_EQ(data.Masks(), std::vector<std::uint32_t>(4, Bit(1)));
    EXPECT_EQ(Count(33), 0);
    mEngine.SaveUndoState();
    mEngine.SelectAllClusters();
    // SelectAllClusters includes 33, which becomes current as the highest.
    EXPECT_EQ(Current(), 33);
    mEngine.DeleteSelectedClusters();
    EXPECT_FALSE(mEngine.IsClusterDefined(33));
    mEngine.RestoreUndoState();
    EXPECT_TRUE(mEngine.IsClusterDefined(33));
    EXPECT_EQ(Lines(33), std::vector<std::string>{RangeLine(33, 3, 60, -60)});
}

TEST_F(ClusterEngineTest, BoundaryAccessorsBoundTheirArguments) {
    std::vector<int> a, b;
    // Limits tested here: cluster 0 to 67, feature 0 to 7, channel 0 to 3, sample 0 to 31, and
    // template lists of equal length.
    EXPECT_EQ(mEngine.SetRange(68, 0, 1, 0), StatusInvalid);
    EXPECT_EQ(mEngine.SetRange(1, 8, 1, 0), StatusInvalid);
    EXPECT_EQ(mEngine.SetTemplateSample(1, 4, 0, 1, 0), StatusInvalid);
    EXPECT_EQ(mEngine.SetTemplateSample(1, 0, 32, 1, 0), StatusInvalid);
    EXPECT_EQ(mEngine.SetTemplate(1, 0, {1, 2}, {0}), StatusInvalid);
    EXPECT_EQ(mEngine.SetConvexHull(1, 0, 8, {1}, {1}), StatusInvalid);
    EXPECT_EQ(mEngine.GetTemplate(-1, 0, a, b), StatusInvalid);
    EXPECT_FALSE(mEngine.HasRange(1, 0));

    // Longer lists than the stores hold are cut to them.
    ASSERT_EQ(mEngine.SetTemplate(1, 3, std::vector<int>(100, 7), std::vector<int>(100, -7)), 0);
    ASSERT_EQ(mEngine.GetTemplate(1, 3, a, b), 0);
    EXPECT_EQ(a, std::vector<int>(32, 7));
    // The hull is cut to the shorter list, 20 vertices.
    ASSERT_EQ(mEngine.SetConvexHull(1, 2, 3, std::vector<int>(10000, 1), std::vector<int>(20, 2)), 0);
    a.clear();
    b.clear();
    ASSERT_EQ(mEngine.GetConvexHull(1, 2, 3, a, b), 0);
    EXPECT_EQ(a.size(), 20u);
    EXPECT_TRUE(mEngine.HasConvexHull(1, 2, 3));
    // Empty lists remove the hull, so no ConvexHull line is written.
    ASSERT_EQ(mEngine.SetConvexHull(1, 2, 3, {}, {}), 0);
    EXPECT_FALSE(mEngine.HasConvexHull(1, 2, 3));
    for (const std::string& line : Lines(1)) EXPECT_EQ(line.find("ConvexHull"), std::string::npos) << line;
}

TEST_F(ClusterEngineTest, EveryBoundaryWrittenToAFileReadsBackEqual) {
    std::mt19937 random(2024);
    auto draw = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    // 300 random writes of templates, ranges and hulls, with values from -32768 to 32768 and max
    // sometimes equal to min.
    for (int round = 0; round < 300; ++round) {
        const int cluster = draw(1, 32);
        switch (draw(0, 2)) {
            case 0: {
                std::vector<int> maxima, minima;
                for (int i = 0; i < 32; ++i) {
                    const int lower = draw(-32768, 32768);
                    maxima.push_back(draw(0, 3) == 0 ? lower : draw(lower, 32768));
                    minima.push_back(lower);
                }
                mEngine.SetTemplate(cluster, draw(0, 3), maxima, minima);
                break;
            }
            case 1: {
                const int min = draw(-32768, 32768);
                mEngine.SetRange(cluster, draw(0, 7), draw(0, 3) == 0 ? min : draw(min, 32768), min);
                break;
            }
            default: {
                std::vector<int> xs, ys;
                for (int n = draw(1, 50); n > 0; --n) {
                    xs.push_back(draw(-32768, 32768));
                    ys.push_back(draw(-32768, 32768));
                }
                mEngine.SetConvexHull(cluster, draw(0, 7), draw(0, 7), xs, ys);
                break;
            }
        }
    }
    TempDir dir;
    const std::string path = dir.File("round.mcf");
    {
        // Lines for clusters 1 to 32 are written with CRLF endings.
        std::ofstream file(path, std::ios::binary);
        for (int cluster = 1; cluster <= 32; ++cluster)
            for (const auto& line : Lines(cluster)) file << line << "\r\n";
    }
    RColor otherColors;
    // A separate engine with its own colours, so nothing is shared with mEngine.
    ClusterEngine reader(otherColors);
    std::ifstream file(path, std::ios::binary);
    std::string line;
    int applied = 0;
    while (std::getline(file, line)) {
        // Binary mode keeps the '\r' that getline leaves, so it is stripped before parsing.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        ASSERT_EQ(reader.SetClusterBoundary(line), 0) << line;
        ++applied;
    }
    EXPECT_GT(applied, 100);
    for (int cluster = 1; cluster <= 32; ++cluster) {
        std::vector<std::string> read;
        reader.GetClusterBoundaryStrings(cluster, read);
        EXPECT_EQ(read, Lines(cluster)) << cluster;
        // A cluster is defined exactly when it has boundary lines.
        EXPECT_EQ(reader.IsClusterDefined(cluster), !read.empty()) << cluster;
    }
}

TEST_F(ClusterEngineTest, IndexThirtyThreeNeverStandsForAMask) {
    // As a mask 33 would mean clusters 1 and 6.
    FakeSpikeData data(1, 3);
    data.SetMasks({Bit(1) | Bit(6), Bit(1), Bit(6)});
    mEngine.DefineClustersFromSpikes();
    ASSERT_EQ(mEngine.CountClusterSpikes(33), 0);
    EXPECT_EQ(Count(33), 0);
    // A range defines 33; the moves and copies that name it change no mask.
    EXPECT_EQ(mEngine.SetRange(33, 0, 32768, -32768), 0);
    mEngine.MoveSpikesToCluster(33, 2);
    mEngine.MoveSpikesToCluster(1, 33);
    mEngine.CopySpikesToCluster(33, 2);
    mEngine.CopySpikesToCluster(6, 33);
    mEngine.DeleteCluster(33);
    mEngine.SelectAllClusters();
    // The merge folds 6 into 1, so every mask ends as Bit(1).
    mEngine.MergeSelectedClusters();  // 1 and 6 merge; 33 takes no part
    EXPECT_EQ(data.Masks(), (std::vector<std::uint32_t>{Bit(1), Bit(1), Bit(1)}));
    EXPECT_FALSE(mEngine.IsClusterDefined(33));
}
