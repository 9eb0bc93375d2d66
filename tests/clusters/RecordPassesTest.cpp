/*
 * Exercises the RecordPasses functions over a RecordSpan of synthetic records. The passes cover
 * rule-driven reclassification with time windows, incremental classify and retest, time filtering,
 * lasso selection through a projection, and gathering per-cluster extremes, feature rows and
 * hulls. Each test computes the expected cluster mask of every record directly from its features,
 * samples and timestamps, then compares it with what the pass wrote. The fixture overwrites
 * features 0 to 7, the timestamps and the masks, so expectations use MakeSpikeRecords only for the
 * record layout and sample values.
 */
#include "clusters/RecordPasses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "SpikeFileWriter.h"
#include "context/SpikeRecord.h"

namespace {

using RecordPasses::ClusterRule;

// Synthetic records with random features in -1000..1000 and timestamps 1000, 1010, ...
struct Fixture {
    std::vector<std::uint8_t> bytes;
    RecordSpan span;

    // A nonzero recordSize that differs from the channel layout resizes the bytes to count *
    // recordSize, and the span then walks the buffer with that stride.
    Fixture(int channels, int count, std::uint32_t seed, int recordSize = 0) {
        SyntheticSpikes spec;
        spec.channels = channels;
        spec.count = count;
        spec.seed = seed;
        bytes = MakeSpikeRecords(spec);
        const int size = recordSize != 0 ? recordSize : SpikeRecord::RecordSizeForChannels(channels);
        if (size != SpikeRecord::RecordSizeForChannels(channels)) bytes.resize(static_cast<std::size_t>(count) * size);
        span.buffer = bytes.data();
        span.count = count;
        span.recordSize = size;
        span.channels = channels;
        // The seed feeds both MakeSpikeRecords and this generator, so every run sees the same
        // records.
        std::mt19937 random(seed);
        std::uniform_int_distribution<int> value(-1000, 1000);
        for (int i = 0; i < count; ++i) {
            for (int f = 0; f < 8; ++f) SpikeRecord::SetFeature(span.Record(i), f, value(random));
            // With 400 records the timestamps run 1000 to 4990. The window 1500..2990 then covers
            // records 50 to 199.
            SpikeRecord::SetTimestamp(span.Record(i), 1000 + 10 * static_cast<std::uint64_t>(i));
            span.SetMask(i, 0);
        }
    }
};

// Every body must parse with a return of 0. The body text is attached to the failure message.
ClusterBoundarySet SetWith(int number, std::initializer_list<const char*> bodies) {
    ClusterBoundarySet set("UNK", number);
    for (const char* body : bodies) EXPECT_EQ(set.SetBoundaryFromString(body), 0) << body;
    return set;
}

TEST(RecordPasses, ReclassifyWithEveryBoundaryKindOnEveryRecordKind) {
    for (int channels : {1, 2, 4}) {
        Fixture data(channels, 400, 11 + channels);
        // Template: sample 5 of the last channel at most its median; the others unbounded.
        std::vector<int> fifth;
        for (int i = 0; i < data.span.count; ++i) fifth.push_back(data.span.Sample(i, 5, channels - 1));
        // nth_element puts the 201st smallest of the 400 values at index 200, so at least 201
        // records have sample 5 at or below limit.
        std::nth_element(fifth.begin(), fifth.begin() + 200, fifth.end());
        const int limit = fifth[200];
        std::string templateBody = "Template " + std::to_string(channels - 1) + " ";
        // The body holds a channel, then 32 pairs of upper and lower bounds, one pair per sample.
        // Only sample 5 gets a real upper bound.
        for (int s = 0; s < 32; ++s) templateBody += (s == 5 ? std::to_string(limit) + " -32768 " : "32768 -32768 ");
        // The expectations below read "Range f max min" as min <= feature f <= max. Here feature 2
        // must be in -200..300.
        const ClusterBoundarySet range = SetWith(1, {"Range 2 300 -200 "});
        const ClusterBoundarySet envelope = SetWith(2, {templateBody.c_str()});
        const ClusterBoundarySet hullAndRange =
            SetWith(3, {"ConvexHull 0 1 -500 -500 500 -500 500 500 -500 500 ", "Range 3 1000 0 "});
        const ClusterBoundarySet timed = SetWith(5, {"Range 4 0 -1000 "});
        const ClusterBoundarySet empty("UNK", 6);
        for (int i = 0; i < data.span.count; ++i) data.span.SetMask(i, 0x40);  // stale bit 7 must go
        // Each rule names its boundary set, the bit it sets, and an inclusive timestamp window.
        // ~0ull leaves the window open at the top.
        const std::vector<ClusterRule> rules{{&range, 1u, 0, ~0ull},
                                             {&envelope, 2u, 0, ~0ull},
                                             {&hullAndRange, 4u, 0, ~0ull},
                                             {&timed, 16u, 1500, 2990},
                                             {&empty, 32u, 0, ~0ull}};
        RecordPasses::Reclassify(data.span, RecordPasses::TestChannelsForRecordSize(data.span.recordSize), rules);

        int seen[33] = {};
        for (int i = 0; i < data.span.count; ++i) {
            const auto f = [&](int k) { return data.span.Feature(i, k); };
            const std::uint64_t t = data.span.Timestamp(i);
            std::uint32_t want = 0;
            if (f(2) >= -200 && f(2) <= 300) want |= 1u;
            if (data.span.Sample(i, 5, channels - 1) <= limit) want |= 2u;
            if (std::abs(f(0)) <= 500 && std::abs(f(1)) <= 500 && f(3) >= 0) want |= 4u;
            if (f(4) <= 0 && t >= 1500 && t <= 2990) want |= 16u;
            ASSERT_EQ(static_cast<std::uint32_t>(data.span.Mask(i)), want) << channels << " record " << i;
            // seen[n] counts records holding bit n, which is cluster n + 1.
            for (int n = 0; n < 6; ++n) seen[n] += (want >> n) & 1u;
        }
        for (int n : {0, 1, 2, 4}) EXPECT_GT(seen[n], 0) << "cluster " << n + 1 << " never hit";
        const auto counts = RecordPasses::CountMembers(data.span);
        // CountMembers is indexed by cluster number, so bit n is compared with counts[n + 1].
        for (int n : {0, 1, 2, 4}) EXPECT_EQ(counts[n + 1], seen[n]);
    }
}

TEST(RecordPasses, OtherRecordSizesTestNoBoundary) {
    // A 200-byte stride with a set that accepts every feature 0 value. After Reclassify all 50
    // records land in counts[0], so the old bit 1 was cleared and no boundary was applied.
    Fixture data(4, 50, 3, 200);
    const ClusterBoundarySet all = SetWith(1, {"Range 0 32768 -32768 "});
    for (int i = 0; i < data.span.count; ++i) data.span.SetMask(i, 1);
    RecordPasses::Reclassify(data.span, RecordPasses::TestChannelsForRecordSize(200), {{&all, 1u, 0, ~0ull}});
    EXPECT_EQ(RecordPasses::CountMembers(data.span)[0], 50);
}

TEST(RecordPasses, ClassifyAddsAndRetestRemoves) {
    Fixture data(1, 300, 5);
    const ClusterBoundarySet wide = SetWith(2, {"Range 0 500 -500 "});
    const ClusterBoundarySet narrow = SetWith(2, {"Range 0 100 -100 "});
    data.span.SetMask(0, 4);  // another cluster's bit stays throughout
    // ClassifyInto only adds bit 2. Narrow and then wide leaves exactly the wide members, because
    // narrow lies inside wide.
    RecordPasses::ClassifyInto(data.span, 1, narrow, 2u);
    const int inNarrow = RecordPasses::CountMembers(data.span)[2];
    RecordPasses::ClassifyInto(data.span, 1, wide, 2u);
    const int inWide = RecordPasses::CountMembers(data.span)[2];
    // Retest with narrow removes the records outside it, bringing the count back to inNarrow.
    RecordPasses::Retest(data.span, 1, narrow, 2u);
    EXPECT_EQ(RecordPasses::CountMembers(data.span)[2], inNarrow);
    EXPECT_LT(inNarrow, inWide);
    RecordPasses::Retest(data.span, 1, wide, 2u);  // retesting never adds
    EXPECT_EQ(RecordPasses::CountMembers(data.span)[2], inNarrow);
    // Record 0's bit 4 (cluster 3) survives all four passes, since each pass touches only the
    // given bit.
    EXPECT_EQ(data.span.Mask(0) & 4, 4);
}

TEST(RecordPasses, TimeFilterIsInclusiveAndTouchesOneBit) {
    Fixture data(2, 4, 1);
    const std::uint64_t times[] = {999, 1000, 2000, 2001};
    for (int i = 0; i < 4; ++i) {
        SpikeRecord::SetTimestamp(data.span.Record(i), times[i]);
        data.span.SetMask(i, (1 << 2) | (1 << 19));  // clusters 3 and 20
    }
    // Only bit 4 is cleared, on records outside 1000..2000. The bounds themselves stay in.
    RecordPasses::FilterByTime(data.span, 1u << 2, 1000, 2000);
    const int want[] = {1 << 19, (1 << 2) | (1 << 19), (1 << 2) | (1 << 19), 1 << 19};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(data.span.Mask(i), want[i]) << times[i];
}

TEST(RecordPasses, LassoGathersThenKeepsOnlyInside) {
    Fixture data(4, 200, 9);
    RecordPasses::Lasso lasso;
    // Features 0 and 1 straight onto pixels: x' = (x + 1000) / 2000 * 2000 - 1000 ... i.e.
    // glOrtho(-1000, 1000, -1000, 1000, -1e6, 1e6) on a 2000 x 2000 viewport at -1000.
    lasso.projection = {1e-3, 0, 0, 0, 0, 1e-3, 0, 0, 0, 0, -1e-6, 0, 0, 0, 0, 1};
    lasso.modelview = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    lasso.viewport = {-1000, -1000, 2000, 2000};
    lasso.featureX = 0;
    lasso.featureY = 1;
    lasso.featureZ = 2;
    lasso.polygon = {{-400, -400}, {400, -400}, {400, 400}, {-400, 400}};
    // With false the pass sets bit 1 on records inside the polygon. The check treats edge points
    // (<= 400) as inside.
    RecordPasses::ApplyLasso(data.span, 1u, false, lasso);
    const auto inside = [&](int i, int half) {
        return std::abs(data.span.Feature(i, 0)) <= half && std::abs(data.span.Feature(i, 1)) <= half;
    };
    for (int i = 0; i < data.span.count; ++i) ASSERT_EQ(data.span.Mask(i) == 1, inside(i, 400)) << i;

    lasso.polygon = {{-200, -200}, {600, -200}, {600, 600}, {-200, 600}};  // smaller overlap, adds nobody
    // With true the pass only clears bit 1 from records outside the new polygon. The result is the
    // intersection of the two squares.
    RecordPasses::ApplyLasso(data.span, 1u, true, lasso);
    for (int i = 0; i < data.span.count; ++i) {
        const int x = data.span.Feature(i, 0), y = data.span.Feature(i, 1);
        const bool want = inside(i, 400) && x >= -200 && y >= -200;
        ASSERT_EQ(data.span.Mask(i) == 1, want) << i;
    }
}

TEST(RecordPasses, ExtremesAndHullsOfMembers) {
    Fixture data(2, 500, 21);
    // Bit 2 (cluster 2) on i % 3 == 0 and bit 8 (cluster 4) on i % 3 == 1. Each group has 167 of
    // the 500 records, and rows and extremes are indexed by cluster number.
    for (int i = 0; i < data.span.count; ++i) data.span.SetMask(i, i % 3 == 0 ? 2 : (i % 3 == 1 ? 8 : 0));
    const auto extremes = RecordPasses::GatherExtremes(data.span, 2u | 8u);
    const auto rows = RecordPasses::GatherFeatureRows(data.span, 2u | 8u);
    ASSERT_EQ(rows[2].size(), 167u);
    ASSERT_EQ(rows[4].size(), 167u);
    EXPECT_TRUE(rows[1].empty());
    // Cluster 1 has no members, so its maximum stays at -32768 and its minimum at 32768.
    EXPECT_EQ(extremes[1].featureMax[0], -32768);  // no members: accepts nothing
    EXPECT_EQ(extremes[1].featureMin[0], 32768);
    for (int i = 0; i < data.span.count; i += 3) {
        for (int f = 0; f < 8; ++f) {
            EXPECT_LE(data.span.Feature(i, f), extremes[2].featureMax[f]);
            EXPECT_GE(data.span.Feature(i, f), extremes[2].featureMin[f]);
        }
        for (int c = 0; c < 2; ++c)
            for (int s = 0; s < 32; ++s) EXPECT_LE(data.span.Sample(i, s, c), extremes[2].sampleMax[c][s]);
    }
    EXPECT_EQ(rows[2].front()[5], data.span.Feature(0, 5));  // record order

    // For each hull, monotone vertices are reversed before the inside test while gift-wrapped
    // vertices are used as they are. Every member row must fall inside both.
    const auto monotone = RecordPasses::MonotoneHulls(rows[2], 50);
    const auto wrapped = RecordPasses::GiftWrappedHulls(rows[2], 50);
    ASSERT_EQ(monotone.size(), 56u);
    ASSERT_EQ(wrapped.size(), 56u);
    for (std::size_t h = 0; h < 56; ++h) {
        EXPECT_EQ(monotone[h].featureX, wrapped[h].featureX);
        EXPECT_EQ(monotone[h].featureY, wrapped[h].featureY);
        EXPECT_NE(monotone[h].featureX, monotone[h].featureY);
        std::vector<IntPoint> counterClockwise(monotone[h].vertices.rbegin(), monotone[h].vertices.rend());
        for (const auto& row : rows[2]) {
            const int x = row[monotone[h].featureX], y = row[monotone[h].featureY];
            ASSERT_TRUE(ConvexHull::IsPointInPolygon(counterClockwise, x, y));
            ASSERT_TRUE(ConvexHull::IsPointInPolygon(wrapped[h].vertices, x, y));
        }
    }
    // With no rows, MonotoneHulls yields nothing, while GiftWrappedHulls still yields its 56
    // entries with empty vertex lists.
    EXPECT_TRUE(RecordPasses::MonotoneHulls({}, 50).empty());
    const auto none = RecordPasses::GiftWrappedHulls({}, 50);
    ASSERT_EQ(none.size(), 56u);
    EXPECT_TRUE(none[0].vertices.empty());
}

}  // namespace
