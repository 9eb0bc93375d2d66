// The cluster engine turning boundaries, time ranges, the lasso and assignments into
// membership, on the real spike data container, with the undo snapshot of the context.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "SpikeFileWriter.h"
#include "clusters/ClusterEngine.h"
#include "clusters/RColor.h"
#include "context/SpikeRecord.h"
#include "context/StatusCode.h"
#include "data/SpikeDataContainer.h"
#include "platform/RecordingWindowRequests.h"

namespace {

// Mask bit of a cluster numbered 1 to 32: cluster c is bit c - 1, so Bit(1) = 1 and Bit(5) = 16.
std::uint32_t Bit(int cluster) { return 1u << (cluster - 1); }

// Wires the data container, engine and window recorder into the static pointers of
// Ostrevant3DBase, which the engine reads, and picks features 0, 1 and 2 as the X, Y and Z axes.
class ClusterEngineSorting : public ::testing::Test {
protected:
    // mColors is declared before mEngine, so it is already constructed when the engine takes it
    // here; reordering the members would hand the engine an unbuilt colour table.
    ClusterEngineSorting() : mEngine(mColors) {
        Ostrevant3DBase::mSpikeData = &mData;
        Ostrevant3DBase::mClusterEngine = &mEngine;
        Ostrevant3DBase::mWindowRequests = &mWindow;
        Ostrevant3DBase::mFeatureX = 0;
        Ostrevant3DBase::mFeatureY = 1;
        Ostrevant3DBase::mFeatureZ = 2;
    }
    // Clears the static pointers so a later test never reaches members of this destroyed fixture.
    ~ClusterEngineSorting() override {
        Ostrevant3DBase::mSpikeData = nullptr;
        Ostrevant3DBase::mClusterEngine = nullptr;
        Ostrevant3DBase::mWindowRequests = nullptr;
    }

    // `count` records of `channels` channels; features random in -1000..1000 (or as
    // computed by the default features), timestamps 1000, 2000, ...
    void Load(int channels, int count, bool computeFeatures = false, std::uint32_t seed = 1) {
        // When computeFeatures is set, clusterByShape makes the generator group records by shape,
        // and the features come from RecalculateFeatures below.
        SyntheticSpikes spec;
        spec.channels = channels;
        spec.count = count;
        spec.seed = seed;
        spec.shapes = 4;
        spec.clusterByShape = computeFeatures;
        std::vector<std::uint8_t> bytes = MakeSpikeRecords(spec);
        std::uint8_t* place = nullptr;
        // AddRecords reserves room for count records and returns where it starts; the generated
        // bytes are copied into that room.
        ASSERT_EQ(mData.AddRecords(count, SpikeRecord::RecordSizeForChannels(channels), place), StatusOk);
        std::memcpy(place, bytes.data(), bytes.size());
        // Seeded with the same seed, so the random features are the same on every run.
        std::mt19937 random(seed);
        std::uniform_int_distribution<int> value(-1000, 1000);
        for (int i = 0; i < count; ++i) {
            std::uint8_t* record = Record(i);
            // Record i gets timestamp 1000 * (i + 1): record 0 is 1000 and record 49, the 50th, is
            // 50000. The time-range tests rely on this.
            SpikeRecord::SetTimestamp(record, 1000u * (i + 1));
            // Random features come with an empty mask, so every record starts in cluster 0.
            if (!computeFeatures) {
                SpikeRecord::SetCellNumber(record, 0);
                for (int f = 0; f < 8; ++f) SpikeRecord::SetFeature(record, f, value(random));
            }
        }
        // PrepareAllRecords runs only after every record is written; RecalculateFeatures then
        // replaces the generated features when they are to be computed.
        mData.PrepareAllRecords();
        if (computeFeatures) mData.RecalculateFeatures();
    }
    // Records lie back to back, so record i starts i record sizes past the buffer start.
    std::uint8_t* Record(int i) { return mData.GetRecordBuffer() + static_cast<std::size_t>(i) * mData.GetRecordSize(); }
    // The cell-number field holds the membership bitmask, one bit per cluster.
    std::uint32_t Mask(int i) { return SpikeRecord::CellNumber(Record(i)); }
    int Feature(int i, int f) { return SpikeRecord::Feature(Record(i), f); }
    // Returns -1 when the engine leaves the output untouched.
    int Count(int cluster) {
        int count = -1;
        mEngine.GetClusterSpikeCount(cluster, count);
        return count;
    }
    // Counts members straight from the masks, independent of the engine's stored count.
    int Members(int cluster) {
        int members = 0;
        for (int i = 0; i < mData.GetNumRecords(); ++i) members += (Mask(i) & Bit(cluster)) ? 1 : 0;
        return members;
    }

    RColor mColors;
    SpikeDataContainer mData;
    ClusterEngine mEngine;
    platform::RecordingWindowRequests mWindow;
};

// With no records, every membership operation returns StatusFailed, while defining clusters and
// ranges still succeeds.
TEST_F(ClusterEngineSorting, WithoutRecordsEveryOperationFails) {
    EXPECT_EQ(mEngine.NewCluster(), StatusOk);
    EXPECT_EQ(mEngine.SetRange(1, 0, 10, -10), StatusOk);
    const std::vector<IntPoint> polygon{{0, 0}, {9, 0}, {9, 9}};
    // Identity 4 x 4 matrix in column-major order.
    const std::array<double, 16> identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const int results[] = {
        mEngine.ReclassifyAllSpikes(),          mEngine.ApplyClusterBoundaries(1),
        mEngine.ClassifySpikesIntoCluster(1),   mEngine.ApplyClusterTimeRange(1),
        mEngine.CreateRangesFromAssignments(1), mEngine.CreateTemplatesFromAssignments(1),
        mEngine.CreateConvexHullsFromAssignments(1), mEngine.SelectSpikesInPolygon(polygon, identity, identity, {0, 0, 9, 9}),
    };
    for (int result : results) EXPECT_EQ(result, StatusFailed);
    EXPECT_EQ(mEngine.ApplyClusterTimeRange(0), StatusOk);
    // Start times are refused for clusters 0 and 33.
    EXPECT_EQ(mEngine.SetClusterStartTime(0, 5), StatusFailed);
    EXPECT_EQ(mEngine.SetClusterStartTime(33, 5), StatusFailed);
    EXPECT_EQ(mEngine.SetClusterEndTime(1, 5), StatusOk);  // set, whatever the filter says
}

TEST_F(ClusterEngineSorting, ReclassifyRebuildsEveryMaskFromBoundaries) {
    Load(4, 200);
    for (int c = 1; c <= 5; ++c) mEngine.NewCluster();
    // SetRange takes cluster, feature, max, min.
    mEngine.SetRange(2, 0, 1000, 300);   // feature 0 >= 300
    mEngine.SetRange(5, 1, 1000, 0);     // feature 1 >= 0
    mEngine.SetRange(3, 2, 1000, 0);
    // 50000 is the timestamp of record 49, hence i + 1 >= 50 in the check below.
    mEngine.SetClusterStartTime(3, 50000);  // cluster 3 only from the 50th record on
    // Cluster 4 holds lasso-like members without any boundary; cluster 7 is not defined.
    for (int i = 0; i < 200; i += 4) SpikeRecord::SetCellNumber(Record(i), Bit(4) | Bit(7));
    // Zeroed so that exactly the one redraw posted by the reclassification is counted.
    mWindow.mRedrawsPosted = 0;

    ASSERT_EQ(mEngine.ReclassifyAllSpikes(), StatusOk);
    int unassigned = 0;
    for (int i = 0; i < 200; ++i) {
        std::uint32_t want = 0;
        if (Feature(i, 0) >= 300) want |= Bit(2);
        if (Feature(i, 1) >= 0) want |= Bit(5);
        if (Feature(i, 2) >= 0 && i + 1 >= 50) want |= Bit(3);
        ASSERT_EQ(Mask(i), want) << i;
        unassigned += want == 0 ? 1 : 0;
    }
    // Cluster 0's count equals the records whose rebuilt mask is empty.
    EXPECT_EQ(Count(0), unassigned);
    EXPECT_EQ(Count(2), Members(2));
    EXPECT_EQ(Count(4), 0);
    EXPECT_EQ(mWindow.mRedrawsPosted, 1);
    EXPECT_EQ(mWindow.mCursors.back(), platform::CursorShape::Cross);
    double lRatio = 0;
    mEngine.GetLRatio(4, lRatio);
    EXPECT_TRUE(std::isnan(lRatio));  // empty: not measurable, never 0
    mEngine.GetLRatio(2, lRatio);
    EXPECT_FALSE(std::isnan(lRatio));
}

TEST_F(ClusterEngineSorting, DrawnBoundariesGatherThenOnlyShrink) {
    Load(1, 300);
    mEngine.NewCluster();
    // Range on feature 3 of +-500 for a cluster with no members yet: applying it gathers every
    // record inside.
    mEngine.SetRange(1, 3, 500, -500);
    ASSERT_EQ(mEngine.ApplyClusterBoundaries(1), StatusOk);
    const int wide = Count(1);
    // Narrowing to +-100 and applying again drops the members outside; later widening does not
    // re-add them.
    mEngine.SetRange(1, 3, 100, -100);
    mEngine.ApplyClusterBoundaries(1);
    const int narrow = Count(1);
    mEngine.SetRange(1, 3, 500, -500);
    mEngine.ApplyClusterBoundaries(1);
    EXPECT_EQ(Count(1), narrow);  // widening does not bring members back
    EXPECT_LT(narrow, wide);
    // After the shrink, membership in cluster 1 (bit 1u) matches |feature 3| <= 100 exactly.
    for (int i = 0; i < 300; ++i) ASSERT_EQ((Mask(i) & 1u) != 0, std::abs(Feature(i, 3)) <= 100) << i;

    // 150000 is the timestamp of record 149, so only records 0 to 149 can stay, and the count
    // updates at once.
    mEngine.SetClusterEndTime(1, 150000);  // records after the 150th leave
    EXPECT_EQ(Count(1), [&] {
        int n = 0;
        for (int i = 0; i < 150; ++i) n += std::abs(Feature(i, 3)) <= 100 ? 1 : 0;
        return n;
    }());
    mEngine.SelectCluster(1);
    ASSERT_EQ(mEngine.ResetSelectedTimeRanges(), StatusOk);  // reclassifies: the wide range again
    EXPECT_EQ(Count(1), wide);
    // With a single cluster, every record is either in cluster 1 or unassigned.
    EXPECT_EQ(Count(1) + Count(0), 300);
}

TEST_F(ClusterEngineSorting, TimeFilterMeasuresEveryClusterAnew) {
    Load(4, 300);
    mEngine.NewCluster();
    mEngine.NewCluster();
    mEngine.SetRange(1, 0, 1000, 200);
    mEngine.SetRange(2, 1, 1000, 300);
    mEngine.ApplyClusterBoundaries(1);
    mEngine.ApplyClusterBoundaries(2);
    double before = 0;
    mEngine.GetLRatio(2, before);
    ASSERT_FALSE(std::isnan(before));
    // New feature values, as after a feature choice with quality off: only counted.
    for (int i = 0; i < 300; ++i) SpikeRecord::SetFeature(Record(i), 2, Feature(i, 2) * 7 + (i % 5) * 400);
    mEngine.CountAllClusterSpikes();

    // The test expects the end-time change on cluster 1 to measure cluster 2 again as well: its
    // L-ratio then equals a fresh ComputeClusterQuality result and differs from the stale one.
    ASSERT_EQ(mEngine.SetClusterEndTime(1, 200000), StatusOk);
    double filtered = 0, fresh = 0;
    mEngine.GetLRatio(2, filtered);
    mEngine.ComputeClusterQuality(2);
    mEngine.GetLRatio(2, fresh);
    EXPECT_NE(fresh, before);
    EXPECT_EQ(filtered, fresh);
}

TEST_F(ClusterEngineSorting, LassoGathersKeepsInsideAndUndoes) {
    Load(2, 400);
    mEngine.NewCluster();  // cluster 1 current
    // Features 0 and 1 straight onto window pixels (glOrtho(-1000, 1000, ...) on a
    // 2000-pixel viewport at -1000).
    const std::array<double, 16> modelview{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // The 1e-3 scale maps feature values -1000..1000 to -1..1, and the viewport maps that back
    // onto pixels -1000..1000. Feature 300 gives 0.3, then -1000 + (0.3 + 1) * 1000 = 300 pixels.
    const std::array<double, 16> projection{1e-3, 0, 0, 0, 0, 1e-3, 0, 0, 0, 0, -1e-6, 0, 0, 0, 0, 1};
    const std::array<int, 4> viewport{-1000, -1000, 2000, 2000};
    const std::vector<IntPoint> big{{-500, -500}, {500, -500}, {500, 500}, {-500, 500}};
    const std::vector<IntPoint> small{{0, 0}, {500, 0}, {500, 500}, {0, 500}};
    // Axis-aligned check for the square polygons, with edge points counted as inside.
    const auto inside = [&](int i, const std::vector<IntPoint>& p) {
        return Feature(i, 0) >= p[0].x && Feature(i, 0) <= p[1].x && Feature(i, 1) >= p[0].y && Feature(i, 1) <= p[2].y;
    };
    ASSERT_EQ(mEngine.SelectSpikesInPolygon(big, modelview, projection, viewport), StatusOk);
    // Mask == 1 means the record is in cluster 1 and no other.
    for (int i = 0; i < 400; ++i) ASSERT_EQ(Mask(i) == 1, inside(i, big)) << i;
    const int gathered = Count(1);
    // A second lasso on the same cluster keeps only the members inside the smaller square.
    ASSERT_EQ(mEngine.SelectSpikesInPolygon(small, modelview, projection, viewport), StatusOk);
    for (int i = 0; i < 400; ++i) ASSERT_EQ(Mask(i) == 1, inside(i, small)) << i;
    EXPECT_LT(Count(1), gathered);

    Ostrevant3DBase::RestoreUndoSnapshot();  // the lasso took the snapshot itself
    EXPECT_EQ(Members(1), gathered);

    mEngine.SelectNoClusters();  // cluster 0 current: nothing changes
    const std::uint32_t before = Mask(7);
    EXPECT_EQ(mEngine.SelectSpikesInPolygon(big, modelview, projection, viewport), StatusOk);
    EXPECT_EQ(Mask(7), before);

    // That lasso took its snapshot too: Undo right after it changes nothing.
    mEngine.SelectCluster(1);
    ASSERT_EQ(mEngine.SelectSpikesInPolygon(small, modelview, projection, viewport), StatusOk);
    const int kept = Members(1);
    ASSERT_LT(kept, gathered);
    mEngine.SelectNoClusters();
    ASSERT_EQ(mEngine.SelectSpikesInPolygon(big, modelview, projection, viewport), StatusOk);
    Ostrevant3DBase::RestoreUndoSnapshot();
    EXPECT_EQ(Members(1), kept);
}

TEST_F(ClusterEngineSorting, UndoSnapshotTakesEngineAndMasksTogether) {
    Load(4, 50);
    EXPECT_EQ(Ostrevant3DBase::RestoreUndoSnapshot(), StatusOk);  // nothing saved: no change
    EXPECT_FALSE(mEngine.IsClusterDefined(1));

    ASSERT_EQ(Ostrevant3DBase::SaveUndoSnapshot(), StatusOk);
    mEngine.NewCluster();
    mEngine.SetRange(1, 0, 1000, 0);
    mEngine.ApplyClusterBoundaries(1);
    ASSERT_GT(Members(1), 0);
    for (int pass = 0; pass < 2; ++pass) {  // the snapshot stays: twice gives the same
        ASSERT_EQ(Ostrevant3DBase::RestoreUndoSnapshot(), StatusOk);
        EXPECT_FALSE(mEngine.IsClusterDefined(1));
        // Restoring also removes the range and the definition made after the save.
        EXPECT_FALSE(mEngine.HasRange(1, 0));
        EXPECT_EQ(Members(1), 0);
    }

    // When the record count changed, only the engine's half comes back.
    mEngine.NewCluster();
    mEngine.SetRange(1, 0, 1000, 0);
    mEngine.ApplyClusterBoundaries(1);
    Ostrevant3DBase::SaveUndoSnapshot();
    mEngine.DeleteCluster(1);
    for (int i = 0; i < 50; ++i) SpikeRecord::SetCellNumber(Record(i), 0);
    std::uint8_t* place = nullptr;
    // Adding a record changes the record count, so the restore brings back the engine's ranges but
    // leaves the cleared masks as they are.
    ASSERT_EQ(mData.AddRecords(1, SpikeRecord::TetrodeRecordSize, place), StatusOk);
    std::memset(place, 0, SpikeRecord::TetrodeRecordSize);   // the caller fills the room it asked for
    Ostrevant3DBase::RestoreUndoSnapshot();
    EXPECT_TRUE(mEngine.HasRange(1, 0));
    EXPECT_EQ(Members(1), 0);
}

TEST_F(ClusterEngineSorting, BoundariesFromAssignmentsHoldEveryMember) {
    Load(4, 3000, false, 5);
    // Clusters 2 and 7 named in the masks, 7 a ring so that its hulls have many vertices.
    for (int i = 0; i < 3000; ++i) {
        std::uint8_t* record = Record(i);
        if (i % 3 == 0) SpikeRecord::SetCellNumber(record, Bit(2));
        if (i % 3 == 1) {
            const double a = i * 0.01;
            for (int f = 0; f < 8; ++f)
                SpikeRecord::SetFeature(record, f, static_cast<int>(std::lround(900 * std::cos(a + f) )));
            SpikeRecord::SetFeature(record, 1, static_cast<int>(std::lround(900 * std::sin(a))));
            SpikeRecord::SetFeature(record, 0, static_cast<int>(std::lround(900 * std::cos(a))));
            SpikeRecord::SetCellNumber(record, Bit(7));
        }
    }
    // Memberships before the boundaries are made, to check none is lost.
    std::vector<std::uint32_t> before(3000);
    for (int i = 0; i < 3000; ++i) before[i] = Mask(i);

    ASSERT_EQ(mEngine.CreateAllBoundariesFromAssignments(), StatusOk);
    for (int c : {2, 7}) {
        EXPECT_TRUE(mEngine.IsClusterDefined(c));
        for (int f = 0; f < 8; ++f) EXPECT_TRUE(mEngine.HasRange(c, f));
        for (int ch = 0; ch < 4; ++ch) EXPECT_TRUE(mEngine.HasTemplate(c, ch));
        int hulls = 0;
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 8; ++y) hulls += mEngine.HasConvexHull(c, x, y) ? 1 : 0;
        // 56 = 8 x 8 feature pairs minus the 8 pairs of a feature with itself.
        EXPECT_EQ(hulls, 56);
    }
    std::vector<int> xs, ys;
    mEngine.GetConvexHull(7, 0, 1, xs, ys);
    // About 1000 ring points, but a stored hull holds at most 50 vertices.
    EXPECT_GT(xs.size(), 40u);  // the ring needed (nearly) all 50 vertices
    EXPECT_LE(xs.size(), 50u);

    // The made boundaries keep every member through reclassification.
    ASSERT_EQ(mEngine.ReclassifyAllSpikes(), StatusOk);
    // Every original membership must survive; extra memberships are allowed.
    for (int i = 0; i < 3000; ++i) ASSERT_EQ(Mask(i) & before[i], before[i]) << i;

    // Gift-wrapped hulls and ranges of one cluster; a single member gives max = min.
    for (int i = 0; i < 3000; ++i) SpikeRecord::SetCellNumber(Record(i), i == 10 ? Bit(9) : 0);
    ASSERT_EQ(mEngine.CreateRangesFromAssignments(9), StatusOk);
    ASSERT_EQ(mEngine.CreateConvexHullsFromAssignments(9), StatusOk);
    int max = 0, min = 0;
    mEngine.GetRange(9, 4, max, min);
    EXPECT_EQ(max, Feature(10, 4));
    EXPECT_EQ(min, Feature(10, 4));
    xs.clear(), ys.clear();
    mEngine.GetConvexHull(9, 3, 5, xs, ys);
    // A single member gives a hull of two equal vertices.
    EXPECT_EQ(xs, (std::vector<int>{Feature(10, 3), Feature(10, 3)}));
}

TEST_F(ClusterEngineSorting, MonotoneHullsOfOneClusterOrOfEveryDefinedOne) {
    Load(4, 10);
    // (0,0), (2,1), (4,0), (2,3) in features 0 and 1, the two rows of x = 2 in either order.
    for (const bool swapped : {false, true}) {
        SCOPED_TRACE(swapped);
        // Point (2,1) lies inside the triangle (0,0), (2,3), (4,0). Swapping the two rows at x = 2
        // checks that input order does not change the result.
        const int points[4][2] = {{0, 0}, {2, swapped ? 3 : 1}, {2, swapped ? 1 : 3}, {4, 0}};
        for (int i = 0; i < 10; ++i) SpikeRecord::SetCellNumber(Record(i), i < 4 ? Bit(4) : 0);
        for (int i = 0; i < 4; ++i) {
            SpikeRecord::SetFeature(Record(i), 0, points[i][0]);
            SpikeRecord::SetFeature(Record(i), 1, points[i][1]);
        }
        // Hulls are made for cluster 4 even though no cluster is defined.
        mEngine.DeleteAllClusters();
        ASSERT_EQ(mEngine.CreateMonotoneHulls(4), StatusOk);
        std::vector<int> xs, ys;
        mEngine.GetConvexHull(4, 0, 1, xs, ys);
        // Monotone hulls come out in increasing x, with the interior point (2,1) dropped.
        EXPECT_EQ(xs, (std::vector<int>{0, 2, 4}));
        EXPECT_EQ(ys, (std::vector<int>{0, 3, 0}));
        int hulls = 0;
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 8; ++y) hulls += mEngine.HasConvexHull(4, x, y) ? 1 : 0;
        EXPECT_EQ(hulls, 56);
        EXPECT_FALSE(mEngine.HasRange(4, 0)) << "only hulls are made";

        // Gift wrapping runs the other way round.
        ASSERT_EQ(mEngine.CreateConvexHullsFromAssignments(4), StatusOk);
        xs.clear(), ys.clear();
        mEngine.GetConvexHull(4, 0, 1, xs, ys);
        // Gift wrapping gives the same three points, starting at (0,0), going to (4,0) and ending
        // at (2,3).
        EXPECT_EQ(xs, (std::vector<int>{0, 4, 2}));
        EXPECT_EQ(ys, (std::vector<int>{0, 0, 3}));
    }

    // The driver takes the defined clusters only.
    mEngine.DeleteAllClusters();
    for (int i = 4; i < 10; ++i) SpikeRecord::SetCellNumber(Record(i), Bit(6));
    // Defines clusters 4 and 6 from the masks; 5 stays undefined and gets no hull.
    mEngine.DefineClustersFromSpikes();
    ASSERT_EQ(mEngine.CreateMonotoneHullsForDefinedClusters(), StatusOk);
    EXPECT_TRUE(mEngine.HasConvexHull(4, 0, 1));
    EXPECT_TRUE(mEngine.HasConvexHull(6, 7, 2));
    EXPECT_FALSE(mEngine.HasConvexHull(5, 0, 1));
    // 68 is past every cluster index.
    EXPECT_EQ(mEngine.CreateMonotoneHulls(68), StatusInvalid);
}

TEST_F(ClusterEngineSorting, LongHullListsKeepEveryVertexInside) {
    std::vector<int> xs, ys;
    // 120 points 0.0523 rad apart span almost a full circle of radius 5000.
    for (int i = 0; i < 120; ++i) {
        xs.push_back(static_cast<int>(std::lround(5000 * std::cos(i * 0.0523))));
        ys.push_back(static_cast<int>(std::lround(5000 * std::sin(i * 0.0523))));
    }
    // Cut to at most 50 vertices, yet every original point must still lie in the stored hull.
    ASSERT_EQ(mEngine.SetConvexHull(3, 2, 6, xs, ys), StatusOk);
    std::vector<int> storedX, storedY;
    mEngine.GetConvexHull(3, 2, 6, storedX, storedY);
    EXPECT_LE(storedX.size(), 50u);
    ConvexHullDef hull("UNK", 3, 0, 1);
    hull.SetVertices(storedX, storedY);
    for (std::size_t i = 0; i < xs.size(); ++i) EXPECT_TRUE(hull.ContainsPoint(xs[i], ys[i])) << i;
}

TEST_F(ClusterEngineSorting, SingleElectrodeDefaultsAreMeasuredOnTheirIndependentFeaturesWithoutAbort) {
    Load(1, 400, true);  // clusters by shape; height = peak - valley makes features 0..3 dependent
    mEngine.DefineClustersFromSpikes();
    ASSERT_EQ(mEngine.UpdateAllClusterStatistics(), StatusOk);
    // More than four members are needed for the quality measures to be computed.
    ASSERT_GT(Count(1), 4);
    double lRatio = 0, isolation = 0;
    mEngine.GetLRatio(1, lRatio);
    mEngine.GetIsolationDistance(1, isolation);
    EXPECT_FALSE(std::isnan(lRatio));
    EXPECT_FALSE(std::isnan(isolation));
    int measured = 0, offered = 0;
    mEngine.GetQualityFeatureCount(1, measured, offered);
    // Of the four features offered for one channel, three are measured, since peak, valley and
    // height are dependent.
    EXPECT_EQ(measured, 3);
    EXPECT_EQ(offered, 4);
}

}  // namespace
