/*
 * Each pass reads or rewrites every record's 32-bit membership mask, where bit n-1 stands for
 * cluster n, so one walk serves any set of clusters. The testing and gathering passes hand
 * ParallelRecords a lambda that gets a slice index and a half-open record range. Each lambda
 * writes only the masks in its own range and, for counts, extremes and rows, only its own entry of
 * a per-slice vector, which is merged in slice order once the call returns. FilterByTime and
 * AnyMember walk the records on the calling thread.
 */
#include "clusters/RecordPasses.h"

#include <algorithm>
#include <bit>

#include "clusters/Projection.h"
#include "context/NumberText.h"
#include "features/ParallelRecords.h"

namespace RecordPasses {
namespace {

// Masks are int in RecordSpan and uint32 here, so bit 31 works in complements, mask - 1 and
// countr_zero.
std::uint32_t MaskOf(const RecordSpan& records, std::size_t i) {
    return static_cast<std::uint32_t>(records.Mask(static_cast<int>(i)));
}
void SetMaskOf(const RecordSpan& records, std::size_t i, std::uint32_t mask) {
    records.SetMask(static_cast<int>(i), static_cast<int>(mask));
}
// An empty span gives 0, so every loop over it runs zero times.
std::size_t CountOf(const RecordSpan& records) { return records.Empty() ? 0 : static_cast<std::size_t>(records.count); }

// The members' extremes of one record, folded in.
void Fold(MemberExtremes& extremes, const RecordSpan& records, int i) {
    // The extremes start at -32768 and 32768, so values inside that range replace them at once: a
    // feature read as 5 and then -3 ends with max 5 and min -3.
    for (int f = 0; f < NumFeatures; ++f) {
        const int v = records.Feature(i, f);
        if (v >= extremes.featureMax[f]) extremes.featureMax[f] = v;
        if (v <= extremes.featureMin[f]) extremes.featureMin[f] = v;
    }
    // Channels beyond the record's count, or beyond four, keep their start values.
    for (int c = 0; c < records.channels && c < MaxChannels; ++c) {
        for (int s = 0; s < NumSamples; ++s) {
            const int v = records.Sample(i, s, c);
            if (v >= extremes.sampleMax[c][s]) extremes.sampleMax[c][s] = v;
            if (v <= extremes.sampleMin[c][s]) extremes.sampleMin[c][s] = v;
        }
    }
}

// Entry by entry the larger maximum and the smaller minimum win; a slice that saw no member still
// holds the start values.
void Merge(MemberExtremes& into, const MemberExtremes& from) {
    for (int f = 0; f < NumFeatures; ++f) {
        into.featureMax[f] = std::max(into.featureMax[f], from.featureMax[f]);
        into.featureMin[f] = std::min(into.featureMin[f], from.featureMin[f]);
    }
    for (int c = 0; c < MaxChannels; ++c) {
        for (int s = 0; s < NumSamples; ++s) {
            into.sampleMax[c][s] = std::max(into.sampleMax[c][s], from.sampleMax[c][s]);
            into.sampleMin[c][s] = std::min(into.sampleMin[c][s], from.sampleMin[c][s]);
        }
    }
}

}  // namespace

MemberExtremes::MemberExtremes() {
    featureMax.fill(-32768);
    featureMin.fill(32768);
    for (auto& channel : sampleMax) channel.fill(-32768);
    for (auto& channel : sampleMin) channel.fill(32768);
}

int TestChannelsForRecordSize(int recordSize) {
    switch (recordSize) {
        case SpikeRecord::SingleElectrodeRecordSize: return 1;
        case SpikeRecord::StereotrodeRecordSize: return 2;
        case SpikeRecord::TetrodeRecordSize: return 4;
        default: return 0;
    }
}

// Each mask is written fresh, so bits without a matching rule are cleared; with testChannels 0
// every mask becomes 0.
void Reclassify(const RecordSpan& records, int testChannels, const std::vector<ClusterRule>& rules) {
    ParallelRecords(CountOf(records), [&](std::size_t, std::size_t first, std::size_t end) {
        for (std::size_t i = first; i < end; ++i) {
            const std::uint8_t* record = records.Record(static_cast<int>(i));
            std::uint32_t mask = 0;
            if (testChannels != 0) {
                const std::uint64_t t = records.Timestamp(static_cast<int>(i));
                for (const ClusterRule& rule : rules)
                    if (t >= rule.start && t <= rule.end && rule.boundaries->Accepts(record, testChannels)) mask |= rule.bit;
            }
            SetMaskOf(records, i, mask);
        }
    });
}

void ClassifyInto(const RecordSpan& records, int testChannels, const ClusterBoundarySet& boundaries, std::uint32_t bit) {
    // A zero bit or a record size without channels leaves every mask as it is; records already
    // carrying the bit are not tested.
    if (bit == 0 || testChannels == 0) return;
    ParallelRecords(CountOf(records), [&](std::size_t, std::size_t first, std::size_t end) {
        for (std::size_t i = first; i < end; ++i) {
            const std::uint32_t mask = MaskOf(records, i);
            if ((mask & bit) == 0 && boundaries.Accepts(records.Record(static_cast<int>(i)), testChannels))
                SetMaskOf(records, i, mask | bit);
        }
    });
}

void Retest(const RecordSpan& records, int testChannels, const ClusterBoundarySet& boundaries, std::uint32_t bit) {
    // Unlike ClassifyInto, testChannels 0 does not return early: every member then fails and loses
    // the bit.
    if (bit == 0) return;
    ParallelRecords(CountOf(records), [&](std::size_t, std::size_t first, std::size_t end) {
        for (std::size_t i = first; i < end; ++i) {
            const std::uint32_t mask = MaskOf(records, i);
            if ((mask & bit) == 0) continue;
            const bool stays = testChannels != 0 && boundaries.Accepts(records.Record(static_cast<int>(i)), testChannels);
            if (!stays) SetMaskOf(records, i, mask & ~bit);
        }
    });
}

// A timestamp equal to start or end keeps the bit.
void FilterByTime(const RecordSpan& records, std::uint32_t bit, std::uint64_t start, std::uint64_t end) {
    if (bit == 0) return;
    const std::size_t count = CountOf(records);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t mask = MaskOf(records, i);
        if ((mask & bit) == 0) continue;
        const std::uint64_t t = records.Timestamp(static_cast<int>(i));
        if (t < start || t > end) SetMaskOf(records, i, mask & ~bit);
    }
}

std::array<int, MaxUserClusters + 1> CountMembers(const RecordSpan& records) {
    const std::size_t count = CountOf(records);
    std::vector<std::array<int, MaxUserClusters + 1>> partial(ParallelRecordsSlices(count));
    ParallelRecords(count, [&](std::size_t slice, std::size_t first, std::size_t end) {
        std::array<int, MaxUserClusters + 1> counts{};
        for (std::size_t i = first; i < end; ++i) {
            std::uint32_t mask = MaskOf(records, i);
            // Mask 0 counts toward index 0; each set bit adds one to its cluster, so a record in
            // two clusters counts twice. Example: mask 5 counts bit 0 (counts[1]), becomes 4, then
            // counts bit 2 (counts[3]).
            if (mask == 0) ++counts[0];
            for (; mask != 0; mask &= mask - 1) ++counts[std::countr_zero(mask) + 1];
        }
        partial[slice] = counts;
    });
    std::array<int, MaxUserClusters + 1> total{};
    for (const auto& counts : partial)
        for (int n = 0; n <= MaxUserClusters; ++n) total[n] += counts[n];
    return total;
}

// Returns at the first record sharing any bit with `bit`.
bool AnyMember(const RecordSpan& records, std::uint32_t bit) {
    const std::size_t count = CountOf(records);
    for (std::size_t i = 0; i < count; ++i)
        if (MaskOf(records, i) & bit) return true;
    return false;
}

void ApplyLasso(const RecordSpan& records, std::uint32_t bit, bool keepOnlyInside, const Lasso& lasso) {
    if (bit == 0) return;
    ParallelRecords(CountOf(records), [&](std::size_t, std::size_t first, std::size_t end) {
        for (std::size_t i = first; i < end; ++i) {
            const int r = static_cast<int>(i);
            const std::uint32_t mask = MaskOf(records, i);
            // With keepOnlyInside, non-members are skipped before projecting; without it, records
            // outside the polygon keep their masks unchanged.
            if (keepOnlyInside && (mask & bit) == 0) continue;
            Projection::WindowPoint window;
            // A spike that projects to infinity lies on no window pixel.
            const bool inside =
                Projection::ProjectToWindow(records.Feature(r, lasso.featureX), records.Feature(r, lasso.featureY),
                                            records.Feature(r, lasso.featureZ), lasso.modelview, lasso.projection,
                                            lasso.viewport, window) &&
                ConvexHull::IsPointInPolygon(lasso.polygon, DoubleToInt32(window.x), DoubleToInt32(window.y));
            if (inside) SetMaskOf(records, i, mask | bit);
            else if (keepOnlyInside) SetMaskOf(records, i, mask & ~bit);
        }
    });
}

std::array<MemberExtremes, MaxUserClusters + 1> GatherExtremes(const RecordSpan& records, std::uint32_t clusterBits) {
    const std::size_t count = CountOf(records);
    std::vector<std::array<MemberExtremes, MaxUserClusters + 1>> partial(ParallelRecordsSlices(count));
    ParallelRecords(count, [&](std::size_t slice, std::size_t first, std::size_t end) {
        // Each slice folds into its own array; index 0 is never folded into, since cluster n sits
        // at countr_zero + 1, so it keeps its start values.
        auto& extremes = partial[slice];
        for (std::size_t i = first; i < end; ++i) {
            for (std::uint32_t mask = MaskOf(records, i) & clusterBits; mask != 0; mask &= mask - 1)
                Fold(extremes[std::countr_zero(mask) + 1], records, static_cast<int>(i));
        }
    });
    std::array<MemberExtremes, MaxUserClusters + 1> total;
    for (const auto& extremes : partial)
        for (int n = 0; n <= MaxUserClusters; ++n) Merge(total[n], extremes[n]);
    return total;
}

std::array<std::vector<ConvexHull::FeatureRow>, MaxUserClusters + 1> GatherFeatureRows(const RecordSpan& records,
                                                                                       std::uint32_t clusterBits) {
    const std::size_t count = CountOf(records);
    using Rows = std::array<std::vector<ConvexHull::FeatureRow>, MaxUserClusters + 1>;
    std::vector<Rows> partial(ParallelRecordsSlices(count));
    ParallelRecords(count, [&](std::size_t slice, std::size_t first, std::size_t end) {
        Rows& rows = partial[slice];
        for (std::size_t i = first; i < end; ++i) {
            std::uint32_t mask = MaskOf(records, i) & clusterBits;
            // Records outside the requested clusters are skipped before copying; a row is pushed
            // once for each requested cluster the record belongs to.
            if (mask == 0) continue;
            ConvexHull::FeatureRow row;
            for (int f = 0; f < NumFeatures; ++f) row[f] = records.Feature(static_cast<int>(i), f);
            for (; mask != 0; mask &= mask - 1) rows[std::countr_zero(mask) + 1].push_back(row);
        }
    });
    // Slices in order keep the rows in record order.
    Rows total;
    for (int n = 0; n <= MaxUserClusters; ++n) {
        std::size_t size = 0;
        for (const Rows& rows : partial) size += rows[n].size();
        total[n].reserve(size);
        for (const Rows& rows : partial) total[n].insert(total[n].end(), rows[n].begin(), rows[n].end());
    }
    return total;
}

// The rows are taken by value because they are sorted in place once per x feature.
std::vector<FeatureHull> MonotoneHulls(std::vector<ConvexHull::FeatureRow> rows, std::size_t maxVertices) {
    std::vector<FeatureHull> hulls;
    if (rows.empty()) return hulls;
    for (int x = 0; x < NumFeatures; ++x) {
        // One sort per x feature serves all seven y features, since MonotoneChainHull needs only
        // x-ascending rows.
        std::sort(rows.begin(), rows.end(), ConvexHull::CompareRowsByFeature{x});
        for (int y = 0; y < NumFeatures; ++y) {
            if (y == x) continue;
            // With x outer and y inner, hull k has x feature k / 7.
            hulls.push_back({x, y, ConvexHull::LimitHullVertices(ConvexHull::MonotoneChainHull(rows, x, y), maxVertices)});
        }
    }
    return hulls;
}

std::vector<FeatureHull> GiftWrappedHulls(const std::vector<ConvexHull::FeatureRow>& rows, std::size_t maxVertices) {
    std::vector<FeatureHull> hulls;
    for (int x = 0; x < NumFeatures; ++x) {
        for (int y = 0; y < NumFeatures; ++y) {
            if (y == x) continue;
            std::vector<IntPoint> points;
            points.reserve(rows.size());
            // Each pair gets a fresh point list, because GiftWrap replaces the list it is given
            // with the hull.
            for (const ConvexHull::FeatureRow& row : rows) points.push_back({row[x], row[y]});
            // With no rows, GiftWrap returns false and leaves the list empty; its result is not
            // checked.
            ConvexHull::GiftWrap(points);
            hulls.push_back({x, y, ConvexHull::LimitHullVertices(std::move(points), maxVertices)});
        }
    }
    return hulls;
}

}  // namespace RecordPasses
