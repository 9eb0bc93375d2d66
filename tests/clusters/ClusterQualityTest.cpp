/*
 * Checks the cluster quality meter, which reads spike records from a byte buffer and gives the
 * isolation distance and L-ratio of the cluster marked by one mask bit. It also checks two free
 * functions: a chi-square survival function and an insertion into a sorted array. Records builds
 * the bytes from small Spike values. Synthetic makes seeded clusters around chosen centres.
 * Reference recomputes both figures by brute force with the GSL chi-square distribution. The cases
 * cover reordering, MeasureMany against Measure, separation, inputs that give NaN, and features
 * that depend on earlier ones.
 */
#include "clusters/ClusterQuality.h"

#include <gsl/gsl_cdf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <random>
#include <vector>

#include "context/SpikeRecord.h"

namespace {

// Eight feature slots of a record, of which the first four are offered to the meter.
constexpr std::array<bool, 8> QualityFeatures{true, true, true, true, false, false, false, false};
constexpr int RecordSize = SpikeRecord::SingleElectrodeRecordSize;

// A spike's four offered features and its cluster mask, in which bit 0 marks cluster 1 and bit 1
// cluster 2.
struct Spike {
    std::array<int, 4> features;
    std::uint32_t mask;
};

std::vector<std::uint8_t> Records(const std::vector<Spike>& spikes) {
    // The bytes start zeroed, so anything not set below is 0; record i starts at i × RecordSize.
    std::vector<std::uint8_t> bytes(spikes.size() * RecordSize);
    for (std::size_t i = 0; i < spikes.size(); ++i) {
        std::uint8_t* record = bytes.data() + i * RecordSize;
        for (int f = 0; f < 4; ++f) SpikeRecord::SetFeature(record, f, spikes[i].features[f]);
        SpikeRecord::SetFeature(record, 5, 12345);  // unused features must not matter
        SpikeRecord::SetCellNumber(record, spikes[i].mask);
    }
    return bytes;
}

// The meter is built and used within this call, while bytes still holds the records.
ClusterQualityMeter::Figures Measure(const std::vector<Spike>& spikes, std::uint32_t bit) {
    const std::vector<std::uint8_t> bytes = Records(spikes);
    const ClusterQualityMeter meter(bytes.data(), static_cast<int>(spikes.size()), RecordSize,
                                    SpikeRecord::ClusterMaskOffset, SpikeRecord::FeatureOffset, QualityFeatures);
    return meter.Measure(bit);
}

// The published definitions, computed the plain way on the given features: sample
// covariance, Gauss-Jordan inverse, every non-member distance sorted, chi-square with
// as many degrees of freedom as features.
ClusterQualityMeter::Figures Reference(const std::vector<Spike>& spikes, std::uint32_t bit,
                                       const std::vector<int>& features = {0, 1, 2, 3}) {
    // k is the number of features measured; members (mask & bit) go to in and every other spike to
    // out, each as a vector of just those features.
    const int k = static_cast<int>(features.size());
    std::vector<std::vector<double>> in, out;
    for (const Spike& s : spikes) {
        std::vector<double> v;
        for (int f : features) v.push_back(s.features[f]);
        ((s.mask & bit) ? in : out).push_back(v);
    }
    // n is the member count; the mean is summed term by term as v / n.
    const double n = static_cast<double>(in.size());
    std::vector<double> mean(k, 0.0);
    for (const auto& v : in)
        for (int f = 0; f < k; ++f) mean[f] += v[f] / n;
    // Each row holds k covariance entries followed by a row of the identity, so Gauss-Jordan
    // elimination leaves the inverse in the right half; dividing by n − 1 gives the sample
    // covariance.
    std::vector<std::vector<double>> a(k, std::vector<double>(2 * k, 0.0));
    for (int i = 0; i < k; ++i) {
        for (int j = 0; j < k; ++j) {
            for (const auto& v : in) a[i][j] += (v[i] - mean[i]) * (v[j] - mean[j]);
            a[i][j] /= n - 1;
        }
        a[i][k + i] = 1;
    }
    // Partial pivoting: the row with the largest magnitude in column c is swapped up and scaled to
    // make the pivot 1, then column c is cleared from every other row.
    for (int c = 0; c < k; ++c) {
        int pivot = c;
        for (int r = c + 1; r < k; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
        std::swap(a[c], a[pivot]);
        const double p = a[c][c];
        for (double& x : a[c]) x /= p;
        for (int r = 0; r < k; ++r) {
            if (r == c) continue;
            const double factor = a[r][c];
            for (int e = 0; e < 2 * k; ++e) a[r][e] -= factor * a[c][e];
        }
    }
    std::vector<double> distances;
    double l = 0;
    for (const auto& v : out) {
        // d2 is the squared Mahalanobis distance (v − mean)ᵀ C⁻¹ (v − mean), with C⁻¹ read from
        // columns k to 2k − 1; each non-member adds its chi-square tail probability with k degrees
        // of freedom to the L-ratio sum.
        double d2 = 0;
        for (int i = 0; i < k; ++i)
            for (int j = 0; j < k; ++j) d2 += (v[i] - mean[i]) * a[i][k + j] * (v[j] - mean[j]);
        distances.push_back(d2);
        l += 1.0 - gsl_cdf_chisq_P(d2, k);
    }
    // The isolation distance is the n-th smallest non-member distance, at index n − 1: with 40
    // members it is the 40th nearest non-member. The L-ratio is the tail sum divided by n.
    std::sort(distances.begin(), distances.end());
    return {distances[in.size() - 1], l / n};
}

// Cluster 1 (bit 0) around `centre`, the rest around the origin, some in cluster 2.
std::vector<Spike> Synthetic(std::uint32_t seed, int members, int others, double centre, double spread) {
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0.0, spread);
    std::vector<Spike> spikes;
    for (int i = 0; i < members + others; ++i) {
        // Every third index is a member while i / 3 < members: with 40 members and 200 others,
        // indices 0, 3, …, 117 are members. With 100 and 100, only 67 of the 200 indices are
        // multiples of 3, so the loop below tops up 33 more.
        const bool member = i % 3 == 0 ? i / 3 < members : false;
        Spike s{};
        // Members sit at centre in all four features. The noise grows with the feature index,
        // spread × 1 up to spread × 4, and each value is rounded to the integer a Spike holds.
        for (int f = 0; f < 4; ++f) s.features[f] = static_cast<int>(std::lround((member ? centre : 0.0) + noise(random) * (f + 1)));
        // Non-members at multiples of 5 join cluster 2; the top-up below takes only spikes of mask
        // 0, so it never takes one from cluster 2.
        s.mask = member ? 1u : (i % 5 == 0 ? 2u : 0u);
        spikes.push_back(s);
    }
    int count = 0;
    for (Spike& s : spikes)
        if (s.mask & 1u) ++count;
    for (Spike& s : spikes)  // top up the members that the interleaving left out
        if (count < members && s.mask == 0) s.mask = 1u, ++count;
    return spikes;
}

TEST(ClusterQuality, MatchesBruteForceReference) {
    struct Case {
        std::uint32_t seed;
        int members, others;
        double centre, spread;
    };
    // The last case: enough records for the feature copy to be split over threads, and
    // features of a few integer steps, so that many distances tie.
    const Case cases[] = {{1, 40, 200, 300, 50},
                          {2, 100, 100, 0, 80},
                          {3, 7, 30, -60, 40},
                          {4, 300, 2000, 150, 100},
                          {7, 3000, 17000, 2, 1}};
    for (const Case& c : cases) {
        std::vector<Spike> spikes = Synthetic(c.seed, c.members, c.others, c.centre, c.spread);
        const auto want = Reference(spikes, 1u);
        // The figures do not depend on the record order: nearest non-members first
        // (the nearest ones fill the distances kept before any later one is seen) or last.
        const std::array<double, 4> centre{c.centre, c.centre, c.centre, c.centre};
        const auto distance = [&](const Spike& s) {
            double sum = 0;
            for (int f = 0; f < 4; ++f) sum += (s.features[f] - centre[f]) * (s.features[f] - centre[f]);
            return sum;
        };
        // Three passes on the same vector: reversed, then sorted nearest to the centre first, then
        // that sorted order reversed so the nearest come last. The reference is computed once,
        // before any reordering.
        for (bool nearestFirst : {false, true, false}) {
            if (nearestFirst)
                std::stable_sort(spikes.begin(), spikes.end(),
                                 [&](const Spike& a, const Spike& b) { return distance(a) < distance(b); });
            else
                std::reverse(spikes.begin(), spikes.end());
            const auto got = Measure(spikes, 1u);
            // The tolerance is relative, 1e-9, for values above 1 and absolute, 1e-9, below.
            EXPECT_NEAR(got.lRatio, want.lRatio, 1e-9 * std::max(1.0, want.lRatio)) << c.seed;
            EXPECT_NEAR(got.isolationDistance, want.isolationDistance, 1e-9 * std::max(1.0, want.isolationDistance))
                << c.seed;
        }
    }
}

TEST(ClusterQuality, ManyAtOnceEqualsOneByOne) {
    const std::vector<Spike> spikes = Synthetic(6, 300, 1500, 120, 60);
    const std::vector<std::uint8_t> bytes = Records(spikes);
    const ClusterQualityMeter meter(bytes.data(), static_cast<int>(spikes.size()), RecordSize,
                                    SpikeRecord::ClusterMaskOffset, SpikeRecord::FeatureOffset, QualityFeatures);
    // Bit 0 is cluster 1 and bit 1 cluster 2; 0 selects no mask bit and 4 a bit no spike carries,
    // which both give NaN, so MeasureMany must reproduce that case too.
    const std::vector<std::uint32_t> bits{1u, 2u, 0u, 4u};
    const auto many = meter.MeasureMany(bits);
    ASSERT_EQ(many.size(), bits.size());
    for (std::size_t i = 0; i < bits.size(); ++i) {
        const auto one = meter.Measure(bits[i]);
        EXPECT_EQ(std::isnan(one.lRatio), std::isnan(many[i].lRatio)) << i;
        if (!std::isnan(one.lRatio)) {
            // No tolerance here: measuring many at once must give exactly the figures measured one
            // by one.
            EXPECT_EQ(one.lRatio, many[i].lRatio) << i;
            EXPECT_EQ(one.isolationDistance, many[i].isolationDistance) << i;
        }
    }
    EXPECT_FALSE(std::isnan(many[1].lRatio));  // cluster 2 (bit 1) is large enough
}

TEST(ClusterQuality, SeparationShowsInBothFigures) {
    // Same seed and spread, so only the centre differs: 2000 puts cluster 1 far from the rest, 0
    // puts it on top of them.
    const auto apart = Measure(Synthetic(5, 200, 800, 2000, 30), 1u);
    const auto mixed = Measure(Synthetic(5, 200, 800, 0, 30), 1u);
    EXPECT_LT(apart.lRatio, 1e-3);
    EXPECT_GT(apart.isolationDistance, 1000.0);
    EXPECT_GT(mixed.lRatio, 1.0);
    EXPECT_LT(mixed.isolationDistance, 20.0);
}

TEST(ClusterQuality, NotMeasurableGivesNaN) {
    // Indices 0, 3, 6 and 9 are members and the top-up adds index 1, giving 5 members; of the 5
    // others, index 5 is in cluster 2.
    std::vector<Spike> base = Synthetic(9, 5, 5, 100, 40);  // 5 members of 10 records
    ASSERT_FALSE(std::isnan(Measure(base, 1u).lRatio));  // exactly half is measured

    // The first member leaves the cluster, so 4 members remain.
    std::vector<Spike> four = base;
    for (Spike& s : four)
        if (s.mask == 1u) {
            s.mask = 0;
            break;
        }
    // The first mask-0 spike joins, giving 6 members against 4 non-members, so the isolation
    // distance would need a 6th nearest non-member that does not exist.
    std::vector<Spike> tooMany = base;
    for (Spike& s : tooMany)
        if (s.mask == 0) {
            s.mask = 1u;
            break;
        }
    std::vector<Spike> constant = Synthetic(11, 60, 200, 100, 40);
    for (Spike& s : constant)
        if (s.mask & 1u) s.features[2] = -5;
    std::vector<Spike> extreme = Synthetic(12, 60, 200, 100, 40);
    // Feature 1 becomes 1000 × feature 0 plus −1, 0 or 1 (the sign of % follows negative values),
    // so the two are almost linearly dependent.
    for (Spike& s : extreme) s.features[1] = s.features[0] * 1000 + (s.features[1] % 2);

    struct Case {
        const char* name;
        const std::vector<Spike>* spikes;
        std::uint32_t bit;
    };
    const Case cases[] = {
        {"four members", &four, 1u},          {"more than half", &tooMany, 1u},
        {"no mask bit", &base, 0u},           {"no members", &base, 1u << 20},
        {"constant feature in the members", &constant, 1u},
        {"nearly dependent", &extreme, 1u},
    };
    for (const Case& c : cases) {
        const auto figures = Measure(*c.spikes, c.bit);
        EXPECT_TRUE(std::isnan(figures.lRatio)) << c.name;
        EXPECT_TRUE(std::isnan(figures.isolationDistance)) << c.name;
    }
}

TEST(ClusterQuality, DependentFeaturesAreMeasuredOnTheFirstIndependentOnes) {
    struct Case {
        const char* name;
        void (*make)(Spike&);
        // The features the reference measures: scanning from feature 0, a feature is dropped when
        // it is an affine combination of those kept before it, so a constant such as 7 and a term
        // such as 3 − 2·f0 both count as dependent.
        std::vector<int> measured;
    };
    // In the last case feature 0 is kept because it comes first, and feature 3, equal to feature 0
    // − feature 2, is the one dropped.
    const Case cases[] = {
        {"independent", [](Spike&) {}, {0, 1, 2, 3}},
        {"height is peak minus valley", [](Spike& s) { s.features[3] = s.features[0] - s.features[1]; }, {0, 1, 2}},
        {"a multiple of an earlier one", [](Spike& s) { s.features[2] = 3 - 2 * s.features[0]; }, {0, 1, 3}},
        {"constant everywhere", [](Spike& s) { s.features[1] = 7; }, {0, 2, 3}},
        {"two dependent", [](Spike& s) {
             s.features[2] = s.features[0] + s.features[1];
             s.features[3] = s.features[0] - s.features[1];
         }, {0, 1}},
        {"the first dependent on later ones", [](Spike& s) { s.features[0] = s.features[2] + s.features[3]; }, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Spike> spikes = Synthetic(13, 80, 400, 120, 50);
        // The change goes into every spike, members and non-members alike, so the dependence holds
        // across all the data.
        for (Spike& s : spikes) c.make(s);
        const std::vector<std::uint8_t> bytes = Records(spikes);
        const ClusterQualityMeter meter(bytes.data(), static_cast<int>(spikes.size()), RecordSize,
                                        SpikeRecord::ClusterMaskOffset, SpikeRecord::FeatureOffset, QualityFeatures);
        EXPECT_EQ(meter.NumFeaturesOffered(), 4);
        EXPECT_EQ(meter.NumFeaturesMeasured(), static_cast<int>(c.measured.size()));
        const auto want = Reference(spikes, 1u, c.measured);
        // Both paths must use the same subset: Measure on bit 0, and the first result of
        // MeasureMany for bits 0 and 1.
        for (const auto& got : {meter.Measure(1u), meter.MeasureMany({1u, 2u})[0]}) {
            EXPECT_NEAR(got.lRatio, want.lRatio, 1e-9 * std::max(1.0, want.lRatio));
            EXPECT_NEAR(got.isolationDistance, want.isolationDistance, 1e-9 * std::max(1.0, want.isolationDistance));
        }
    }
}

TEST(ClusterQuality, ChiSquareSurvivalMatchesGsl) {
    for (int df : {1, 2, 3, 4, 6}) {
        for (double x : {0.0, 0.3, 1.0, 4.0, 9.5, 30.0, 200.0, 1700.0}) {
            const double want = gsl_cdf_chisq_Q(x, df);
            // The absolute 1e-12 term covers far tails such as x = 1700, where the expected value
            // is near 0 and a purely relative bound would be too strict.
            EXPECT_NEAR(ChiSquareSurvival(x, df), want, 1e-12 + 1e-9 * want) << df << " " << x;
        }
    }
    // A negative x lies below the whole distribution, so its survival is exactly 1.
    EXPECT_EQ(ChiSquareSurvival(-1.0, 4), 1.0);
}

TEST(ClusterQuality, InsertIntoAscendingArrayKeepsTheOrderWithinTheCapacity) {
    constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double Unused = 99.0;   // slots past the count, which must stay untouched
    struct Case {
        const char* name;
        std::vector<double> array;    // its size is the capacity
        std::size_t count;
        double value;
        std::vector<double> expected;
        std::size_t expectedCount;
    };
    // The cases fix the rules. A value equal to ones present goes after them. A full array drops
    // its largest value, or the new one if it would go last. A count above the capacity is cut to
    // it, and a NaN sorts after every number.
    const std::vector<Case> cases = {
        {"empty", {Unused, Unused}, 0, 5, {5, Unused}, 1},
        {"front", {2, 4, 6, Unused}, 3, 1, {1, 2, 4, 6}, 4},
        {"middle", {2, 4, 6, Unused}, 3, 5, {2, 4, 5, 6}, 4},
        {"end", {2, 4, 6, Unused, Unused}, 3, 7, {2, 4, 6, 7, Unused}, 4},
        // -0.0 equals 0.0: it goes after the equal value already there.
        {"after equal values", {0.0, 1, Unused}, 2, -0.0, {0.0, -0.0, 1}, 3},
        {"full: the largest drops off", {2, 4, 6, 8}, 4, 5, {2, 4, 5, 6}, 4},
        {"full: a new smallest", {2, 4, 6, 8}, 4, 1, {1, 2, 4, 6}, 4},
        {"full: equal to the largest", {2, 4, 6, 8}, 4, 8, {2, 4, 6, 8}, 4},
        {"full: above every value", {2, 4, 6, 8}, 4, 9, {2, 4, 6, 8}, 4},
        {"count beyond the capacity", {2, 4}, 7, 3, {2, 3}, 2},
        {"no capacity", {}, 0, 3, {}, 0},
        {"NaN goes last", {2, 4, Unused}, 2, NaN, {2, 4, NaN}, 3},
        {"a number goes before a NaN", {2, NaN, Unused}, 2, 3, {2, 3, NaN}, 3},
        {"full with a NaN: the NaN drops off", {2, NaN}, 2, 3, {2, 3}, 2},
    };
    // Each case is taken by value because the call rewrites c.array in place.
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(InsertIntoAscendingArray(c.array, c.count, c.value), c.expectedCount);
        ASSERT_EQ(c.array.size(), c.expected.size());
        // Bits are compared through bit_cast so that −0.0 differs from 0.0 and a NaN matches a
        // NaN, which == would not show.
        for (std::size_t i = 0; i < c.array.size(); ++i)
            EXPECT_EQ(std::bit_cast<std::uint64_t>(c.array[i]), std::bit_cast<std::uint64_t>(c.expected[i]))
                << i << ": " << c.array[i] << " instead of " << c.expected[i];
    }
}

}  // namespace
