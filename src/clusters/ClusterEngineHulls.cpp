// Convex hulls, the lasso, and boundaries made from the spikes a cluster holds. The
// operations for many clusters gather what every cluster needs in one pass over the
// records and build the clusters' hulls on one thread each; every hull stored holds all
// members in at most MaxHullVertices vertices.


#include "clusters/ClusterEngine.h"
#include "clusters/ConvexHull.h"
#include "clusters/RecordPasses.h"
#include "context/StatusCode.h"
#include "context/WorkerPool.h"

namespace {

// Casting to unsigned makes a negative feature wrap to a huge value, so one comparison accepts
// exactly 0..7; for example, -1 becomes 4294967295 and fails.
bool ValidFeature(int feature) { return static_cast<unsigned>(feature) < 8u; }

// Appends to `xs` and `ys` without clearing them, so callers pass fresh vectors.
void SplitVertices(const std::vector<IntPoint>& vertices, std::vector<int>& xs, std::vector<int>& ys) {
    for (const IntPoint& p : vertices) {
        xs.push_back(p.x);
        ys.push_back(p.y);
    }
}

}  // namespace

// An empty list returns before the wait cursor is shown. Otherwise GiftWrap rewrites `points` in
// place.
int ClusterEngine::ComputeConvexHull(std::vector<IntPoint>& points) {
    if (points.empty()) return StatusInvalid;
    ShowCursor(true);
    ConvexHull::GiftWrap(points);
    ShowCursor(false);
    return StatusOk;
}

int ClusterEngine::SelectSpikesInPolygon(const std::vector<IntPoint>& polygon, const std::array<double, 16>& modelview,
                                         const std::array<double, 16>& projection, const std::array<int, 4>& viewport) {
    Records records;
    // Missing data is checked before the features, so without records the lasso returns
    // StatusFailed even when the feature indices are bad.
    if (!GetRecords(records)) return StatusFailed;
    const int current = mCurrentCluster;
    // ClusterBit gives 0 for cluster 0 and cluster 33, and the lasso is then skipped.
    const std::uint32_t bit = ClusterBit(current);
    if (!ValidFeature(mFeatureX) || !ValidFeature(mFeatureY) || !ValidFeature(mFeatureZ)) return StatusInvalid;
    ShowCursor(true);
    // Taken also when the current cluster (0 or 33) has no bit and nothing changes, so
    // that Undo after any lasso returns to the state before it, never to an older one.
    SaveUndoSnapshot();
    if (bit != 0) {
        const RecordSpan span = SpanOf(records);
        RecordPasses::Lasso lasso{polygon, modelview, projection, viewport, mFeatureX, mFeatureY, mFeatureZ};
        // An empty cluster gathers the spikes inside; a populated one keeps only those.
        RecordPasses::ApplyLasso(span, bit, RecordPasses::AnyMember(span, bit), lasso);
    }
    // Counts are redone for every cluster because the lasso can change a spike's mask. Quality is
    // remeasured only for the current cluster, the only one whose bit changed.
    StoreAllCounts(records);
    MeasureClusters({current});
    ShowCursor(false);
    return StatusOk;
}

void ClusterEngine::CreateBoundariesFromMembers(const std::vector<int>& clusters, BoundaryKinds kinds) {
    Records records;
    // An empty list or missing data returns quietly, since the callers that pass lists always
    // report StatusOk.
    if (clusters.empty() || !GetRecords(records)) return;
    ShowCursor(true);
    const RecordSpan span = SpanOf(records);
    std::uint32_t bits = 0;
    // The union of the clusters' bits lets one pass over the records gather data for every listed
    // cluster.
    for (int cluster : clusters) bits |= ClusterBit(cluster);

    if (kinds.ranges || kinds.templates) {
        const auto extremes = RecordPasses::GatherExtremes(span, bits);
        const RecordPasses::MemberExtremes none;
        for (int cluster : clusters) {
            // Only clusters 1..32 have a bit, so `n` is positive exactly when `extremes` holds
            // data for the cluster. Any other index gets the default extremes `none`.
            const int n = ClusterBit(cluster) != 0 ? cluster : -1;
            const RecordPasses::MemberExtremes& e = n > 0 ? extremes[n] : none;
            if (kinds.ranges)
                for (int f = 0; f < RecordPasses::NumFeatures; ++f) SetRange(cluster, f, e.featureMax[f], e.featureMin[f]);
            if (kinds.templates)
                for (int c = 0; c < records.channels && c < RecordPasses::MaxChannels; ++c)
                    SetTemplate(cluster, c, {e.sampleMax[c].begin(), e.sampleMax[c].end()},
                                {e.sampleMin[c].begin(), e.sampleMin[c].end()});
        }
    }
    if (kinds.giftWrappedHulls || kinds.monotoneHulls) {
        auto rows = RecordPasses::GatherFeatureRows(span, bits);
        std::vector<std::vector<RecordPasses::FeatureHull>> hulls(clusters.size());
        // Each task writes only `hulls[i]` and moves only its own cluster's rows. This relies on
        // the list holding no cluster twice, which UserClusters and the single-cluster list
        // guarantee.
        WorkerPool::Shared().Run(clusters.size(), [&](std::size_t i) {
            // Each task takes its own cluster's rows; a cluster without a bit has none.
            std::vector<ConvexHull::FeatureRow> own;
            if (ClusterBit(clusters[i]) != 0) own = std::move(rows[clusters[i]]);
            // When both hull kinds are requested, monotone hulls take precedence.
            hulls[i] = kinds.monotoneHulls ? RecordPasses::MonotoneHulls(std::move(own), ConvexHullDef::MaxHullVertices)
                                           : RecordPasses::GiftWrappedHulls(own, ConvexHullDef::MaxHullVertices);
        });
        // Hulls are stored through SetConvexHull in this loop on the calling thread, not inside
        // the tasks.
        for (std::size_t i = 0; i < clusters.size(); ++i) {
            for (const RecordPasses::FeatureHull& hull : hulls[i]) {
                std::vector<int> xs, ys;
                SplitVertices(hull.vertices, xs, ys);
                SetConvexHull(clusters[i], hull.featureX, hull.featureY, xs, ys);
            }
        }
    }
    ShowCursor(false);
}

std::vector<int> ClusterEngine::UserClusters(bool selectedOnly) const {
    std::vector<int> clusters;
    // Indices 0 and 33 are never listed, so the many-cluster commands skip the unassigned spikes
    // and the extra index.
    for (int i = 1; i <= MaxUserClusters; ++i)
        if (selectedOnly ? mSelected[i] : mDefined[i]) clusters.push_back(i);
    return clusters;
}

int ClusterEngine::CreateRangesFromAssignments(int cluster) { return CreateForOneCluster(cluster, {.ranges = true}); }
int ClusterEngine::CreateTemplatesFromAssignments(int cluster) { return CreateForOneCluster(cluster, {.templates = true}); }
int ClusterEngine::CreateConvexHullsFromAssignments(int cluster) {
    return CreateForOneCluster(cluster, {.giftWrappedHulls = true});
}

int ClusterEngine::CreateForOneCluster(int cluster, BoundaryKinds kinds) {
    Records records;
    if (!GetRecords(records)) return StatusFailed;
    // The data check comes before the index check, so without records any index yields
    // StatusFailed. Any slot 0..67 is accepted; one without a bit receives default ranges and
    // templates and no hulls.
    if (!IsSlot(cluster)) return StatusInvalid;
    CreateBoundariesFromMembers({cluster}, kinds);
    return StatusOk;
}

int ClusterEngine::CreateTemplatesForDefinedClusters() {
    CreateBoundariesFromMembers(UserClusters(false), {.templates = true});
    return StatusOk;
}
int ClusterEngine::CreateRangesForDefinedClusters() {
    CreateBoundariesFromMembers(UserClusters(false), {.ranges = true});
    return StatusOk;
}
int ClusterEngine::CreateConvexHullsForDefinedClusters() {
    CreateBoundariesFromMembers(UserClusters(false), {.giftWrappedHulls = true});
    return StatusOk;
}
int ClusterEngine::CreateConvexHullsForSelectedClusters() {
    CreateBoundariesFromMembers(UserClusters(true), {.giftWrappedHulls = true});
    return StatusOk;
}
int ClusterEngine::CreateRangesForSelectedClusters() {
    CreateBoundariesFromMembers(UserClusters(true), {.ranges = true});
    return StatusOk;
}
int ClusterEngine::CreateTemplatesForSelectedClusters() {
    CreateBoundariesFromMembers(UserClusters(true), {.templates = true});
    return StatusOk;
}

int ClusterEngine::CreateMonotoneHulls(int cluster) { return CreateForOneCluster(cluster, {.monotoneHulls = true}); }

int ClusterEngine::CreateMonotoneHullsForDefinedClusters() {
    CreateBoundariesFromMembers(UserClusters(false), {.monotoneHulls = true});
    return StatusOk;
}

int ClusterEngine::CreateAllBoundariesFromAssignments() {
    // Defining clusters first lets UserClusters include every cluster that appears in some mask.
    // Ranges and templates then share one pass, and monotone hulls take a second pass.
    DefineClustersFromSpikes();
    CreateBoundariesFromMembers(UserClusters(false), {.ranges = true, .templates = true});
    CreateMonotoneHullsForDefinedClusters();
    return StatusOk;
}
