#pragma once
// RecordPasses: the walks over all spike records with which the cluster engine turns
// boundaries, time ranges and the lasso into membership (the records' ClusterMask
// fields), counts members, and gathers what boundaries made from assignments need.
// Each is one pass, whatever the number of clusters involved. Free functions without
// state of their own; they read and write the records in place through a RecordSpan
// and never keep it. The caller (the user-interface thread) waits for each: the passes
// that test or gather per record split the records among threads, each thread touching
// only its own records and its own partial results.

#include <array>
#include <cstdint>
#include <vector>

#include "clusters/ClusterBoundarySet.h"
#include "clusters/ConvexHull.h"
#include "data/RecordSpan.h"

namespace RecordPasses {

constexpr int MaxUserClusters = 32;
constexpr int NumFeatures = 8;
constexpr int NumSamples = 32;
constexpr int MaxChannels = 4;

// The boundary test channel count for a record size: 1, 2 or 4 for 112, 176 and 304
// bytes, 0 (no boundary test at all) for any other size.
int TestChannelsForRecordSize(int recordSize);

// One cluster's share of a reclassification: its boundaries, its mask bit and its
// inclusive time range.
struct ClusterRule {
    const ClusterBoundarySet* boundaries = nullptr;
    std::uint32_t bit = 0;
    std::uint64_t start = 0;
    std::uint64_t end = 0;
};

// Every mask rebuilt from scratch: a record carries a rule's bit exactly when the
// rule's boundaries accept it and its timestamp lies in the rule's time range.
void Reclassify(const RecordSpan& records, int testChannels, const std::vector<ClusterRule>& rules);

// Adds `bit` to every record the boundaries accept (members stay members).
void ClassifyInto(const RecordSpan& records, int testChannels, const ClusterBoundarySet& boundaries, std::uint32_t bit);

// Members the boundaries no longer accept lose `bit`; non-members are not examined.
void Retest(const RecordSpan& records, int testChannels, const ClusterBoundarySet& boundaries, std::uint32_t bit);

// Members recorded outside start..end (inclusive) lose `bit` and keep every other bit.
void FilterByTime(const RecordSpan& records, std::uint32_t bit, std::uint64_t start, std::uint64_t end);

// Spike counts of clusters 0..32: index 0 the records with mask 0, index n those with
// bit n-1.
std::array<int, MaxUserClusters + 1> CountMembers(const RecordSpan& records);

// Whether any record carries `bit`.
bool AnyMember(const RecordSpan& records, std::uint32_t bit);

// The lasso: the window polygon (counter-clockwise), the OpenGL matrices and viewport
// that place the spikes on the window, and the features on the X, Y and Z axes.
struct Lasso {
    std::vector<IntPoint> polygon;
    std::array<double, 16> modelview{};
    std::array<double, 16> projection{};
    std::array<int, 4> viewport{};
    int featureX = 0;
    int featureY = 1;
    int featureZ = 2;
};

// With `keepOnlyInside` false, every record that projects inside the polygon gains
// `bit`; with it true, only members are examined and those outside lose `bit`.
void ApplyLasso(const RecordSpan& records, std::uint32_t bit, bool keepOnlyInside, const Lasso& lasso);

// The extremes of one cluster's members: per feature and per channel sample the largest
// and the smallest value, starting from -32768 and 32768, so that a cluster without
// members gets bounds that accept nothing.
struct MemberExtremes {
    std::array<int, NumFeatures> featureMax;
    std::array<int, NumFeatures> featureMin;
    std::array<std::array<int, NumSamples>, MaxChannels> sampleMax;
    std::array<std::array<int, NumSamples>, MaxChannels> sampleMin;
    MemberExtremes();
};

// The extremes of every cluster 1..32 whose bit is in `clusterBits`, in one pass
// (index n for cluster n; the others stay at their start values).
std::array<MemberExtremes, MaxUserClusters + 1> GatherExtremes(const RecordSpan& records, std::uint32_t clusterBits);

// The eight features of every member of every cluster whose bit is in `clusterBits`, in
// record order, in one pass (index n for cluster n).
std::array<std::vector<ConvexHull::FeatureRow>, MaxUserClusters + 1> GatherFeatureRows(const RecordSpan& records,
                                                                                       std::uint32_t clusterBits);

// One hull of a cluster: its feature pair and at most `maxVertices` vertices that hold
// every member.
struct FeatureHull {
    int featureX = 0;
    int featureY = 0;
    std::vector<IntPoint> vertices;
};

// The 56 hulls of the ordered pairs of distinct features (x outer, y inner, ascending),
// by the monotone chain: the rows are sorted once per x feature. None without rows.
std::vector<FeatureHull> MonotoneHulls(std::vector<ConvexHull::FeatureRow> rows, std::size_t maxVertices);

// The same 56 hulls by gift wrapping over the members in record order; hulls without
// vertices when there are no rows.
std::vector<FeatureHull> GiftWrappedHulls(const std::vector<ConvexHull::FeatureRow>& rows, std::size_t maxVertices);

}  // namespace RecordPasses
