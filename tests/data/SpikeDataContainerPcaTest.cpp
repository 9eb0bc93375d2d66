/*
 * Checks principal component analysis of spike waveforms in SpikeDataContainer. PlantedRecords
 * writes waveforms built from three orthogonal directions with falling amplitudes into one
 * channel, so the leading eigenvectors should point along those directions. ReferencePca computes
 * the same means and eigenvectors directly with GSL for comparison. Other tests drive PCA through
 * SetFeature strings and RecalculateFeatures, read the resulting features, and check which
 * arguments and data sizes are refused without touching the outputs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gsl/gsl_eigen.h>
#include <gsl/gsl_statistics_double.h>

#include "SpikeFileWriter.h"
#include "context/SpikeRecord.h"
#include "data/SpikeDataContainer.h"

namespace {

// Samples per channel in each record. The matrices below are S by S.
constexpr int S = 32;

// Unit directions in sample space, mutually orthogonal.
std::vector<double> Direction(int k) {
    // Sine vectors sin(pi * (k + 1) * (s + 0.5) / S) for different k are mutually orthogonal over
    // the 32 samples. Dividing by the root of the sum of squares gives each one unit length.
    std::vector<double> d(S);
    double norm = 0.0;
    for (int s = 0; s < S; ++s) {
        d[s] = std::sin(M_PI * (k + 1) * (s + 0.5) / S);
        norm += d[s] * d[s];
    }
    for (double& v : d) v /= std::sqrt(norm);
    return d;
}

// Tetrode records whose channel `channel` is a base waveform plus three planted
// directions with amplitudes 400, 150 and 50 times a random factor, plus small noise.
std::vector<std::uint8_t> PlantedRecords(int count, int channel, std::uint32_t seed) {
    SyntheticSpikes spec;
    spec.count = count;
    spec.seed = seed;
    std::vector<std::uint8_t> records = MakeSpikeRecords(spec);
    const double amplitudes[3] = {400.0, 150.0, 50.0};
    std::uint32_t state = seed;
    // A linear congruential generator seeded from `seed`, so each record set can be reproduced.
    // The top 24 bits of the state scaled by 2^24 give [0, 1), which maps to [-1, 1).
    auto uniform = [&state] {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) / double(1 << 24) * 2.0 - 1.0;
    };
    const std::vector<double> directions[3] = {Direction(0), Direction(1), Direction(2)};
    for (int r = 0; r < count; ++r) {
        double factors[3];
        for (double& f : factors) f = uniform();
        for (int s = 0; s < S; ++s) {
            // A fixed base shape plus noise of at most ±2. The planted amplitudes 400, 150 and 50
            // dominate the variance in that order.
            double v = 100.0 * std::cos(s * 0.3) + 2.0 * uniform();
            for (int k = 0; k < 3; ++k) v += amplitudes[k] * factors[k] * directions[k][s];
            // Records are tetrode records of 304 bytes and 4 channels, and only `channel` is
            // overwritten. The other channels keep the synthetic samples.
            SpikeRecord::SetSample(records.data() + static_cast<std::size_t>(r) * 304, 4, s, channel,
                                   static_cast<std::int16_t>(std::lround(v)));
        }
    }
    return records;
}

void Load(SpikeDataContainer& data, const std::vector<std::uint8_t>& records, int recordSize) {
    std::uint8_t* place = nullptr;
    // AddRecords hands back a pointer to room for the records, which is then filled by copying the
    // raw bytes.
    ASSERT_EQ(data.AddRecords(static_cast<unsigned>(records.size() / recordSize), recordSize, place), 0);
    std::memcpy(place, records.data(), records.size());
}

// The tables the straightforward way: a work array of centred rows, pairwise sample
// covariances and GSL's eigen solver.
void ReferencePca(const std::vector<std::uint8_t>& records, int channels, int channel, gsl_matrix* vectors,
                  std::vector<double>& means) {
    const int size = SpikeRecord::RecordSizeForChannels(channels);
    const std::size_t n = records.size() / size;
    // Indexed by sample then by record, so each row is one sample's series across all records,
    // ready for gsl_stats_covariance.
    std::vector<std::vector<double>> rows(S, std::vector<double>(n));
    means.assign(S, 0.0);
    for (std::size_t r = 0; r < n; ++r)
        for (int s = 0; s < S; ++s) rows[s][r] = SpikeRecord::Sample(records.data() + r * size, channels, s, channel);
    for (int s = 0; s < S; ++s) {
        for (double v : rows[s]) means[s] += v;
        means[s] /= n;
    }
    gsl_matrix* covariance = gsl_matrix_alloc(S, S);
    for (int i = 0; i < S; ++i)
        for (int j = 0; j < S; ++j)
            gsl_matrix_set(covariance, i, j, gsl_stats_covariance(rows[i].data(), 1, rows[j].data(), 1, n));
    gsl_vector* values = gsl_vector_alloc(S);
    gsl_eigen_symmv_workspace* workspace = gsl_eigen_symmv_alloc(S);
    gsl_eigen_symmv(covariance, values, vectors, workspace);
    // Sorting by descending absolute eigenvalue puts the largest-variance direction in column 0.
    gsl_eigen_symmv_sort(values, vectors, GSL_EIGEN_SORT_ABS_DESC);
    gsl_eigen_symmv_free(workspace);
    gsl_vector_free(values);
    gsl_matrix_free(covariance);
}

// Eigenvector columns have unit length, so for a unit vector `v` an absolute result near 1 means
// the column and `v` point the same way up to sign.
double ColumnDot(const gsl_matrix* m, int column, const std::vector<double>& v) {
    double dot = 0.0;
    for (int s = 0; s < S; ++s) dot += gsl_matrix_get(m, s, column) * v[s];
    return dot;
}

TEST(SpikeDataContainerPca, FirstComponentsRecoverThePlantedDirections) {
    // Enough records to spread the accumulation over several threads.
    const std::vector<std::uint8_t> records = PlantedRecords(40000, 1, 7);
    SpikeDataContainer data;
    Load(data, records, 304);
    GslMatrixPtr vectors(gsl_matrix_alloc(S, S));
    std::vector<double> means;
    ASSERT_EQ(data.ComputePca(1, vectors.get(), means), 0);

    // Column k must align with planted direction k to better than 0.999, in the order of the
    // planted amplitudes.
    for (int k = 0; k < 3; ++k) EXPECT_GT(std::fabs(ColumnDot(vectors.get(), k, Direction(k))), 0.999) << k;

    GslMatrixPtr reference(gsl_matrix_alloc(S, S));
    std::vector<double> referenceMeans;
    ReferencePca(records, 4, 1, reference.get(), referenceMeans);
    for (int s = 0; s < S; ++s) EXPECT_NEAR(means[s], referenceMeans[s], 1e-9) << s;
    for (int k = 0; k < 3; ++k) {
        // The sign of each eigenvector is arbitrary, so the reference column is flipped whenever
        // its dot with the planted direction has the opposite sign to that of the computed column.
        double sign = ColumnDot(vectors.get(), k, Direction(k)) * ColumnDot(reference.get(), k, Direction(k)) < 0 ? -1 : 1;
        for (int s = 0; s < S; ++s)
            EXPECT_NEAR(gsl_matrix_get(vectors.get(), s, k), sign * gsl_matrix_get(reference.get(), s, k), 1e-9);
    }
}

TEST(SpikeDataContainerPca, ComputingAnnouncesTheEigenvectorStepOnStandardOutput) {
    SpikeDataContainer data;
    Load(data, PlantedRecords(50, 0, 5), 304);
    GslMatrixPtr vectors(gsl_matrix_alloc(S, S));
    std::vector<double> means;
    testing::internal::CaptureStdout();
    const int result = data.ComputePca(0, vectors.get(), means);
    // The exact console line is part of the expected behaviour and is checked verbatim.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "3 get the eigen vectors\n");
    EXPECT_EQ(result, 0);
}

TEST(SpikeDataContainerPca, PcaFeaturesProjectOntoTheComputedTables) {
    const std::vector<std::uint8_t> records = PlantedRecords(500, 2, 3);
    SpikeDataContainer data;
    Load(data, records, 304);
    // The test reads feature slot 6 and compares it with the projection of channel 2's centred
    // samples onto the first reference component.
    ASSERT_EQ(data.SetFeature("PCA 6 2 0 31 0"), 0);
    ASSERT_EQ(data.RecalculateFeatures(), 0);

    GslMatrixPtr reference(gsl_matrix_alloc(S, S));
    std::vector<double> means;
    ReferencePca(records, 4, 2, reference.get(), means);
    // Every 37th record is sampled: 0, 37, 74 and so on up to 481.
    for (int r = 0; r < 500; r += 37) {
        double projection = 0.0;
        for (int s = 0; s < S; ++s)
            projection += gsl_matrix_get(reference.get(), s, 0) *
                          (SpikeRecord::Sample(records.data() + r * 304, 4, s, 2) - means[s]);
        int value = 0;
        data.GetFeatureValue(r, 6, value);
        // Absolute values are compared because the component's sign is arbitrary. The tolerance of
        // 1 allows for rounding the feature to an integer.
        EXPECT_NEAR(std::fabs(value), std::fabs(projection), 1.0) << r;
    }
}

TEST(SpikeDataContainerPca, IdenticalWaveformsGiveZeroForEveryPcaFeature) {
    SyntheticSpikes spec;
    spec.count = 300;
    std::vector<std::uint8_t> records = MakeSpikeRecords(spec);
    // Every record copies channel 0 of record 0, so that channel has zero variance in every
    // sample.
    for (int r = 1; r < spec.count; ++r)
        for (int s = 0; s < S; ++s)
            SpikeRecord::SetSample(records.data() + r * 304, 4, s, 0, SpikeRecord::Sample(records.data(), 4, s, 0));
    SpikeDataContainer data;
    Load(data, records, 304);
    ASSERT_EQ(data.SetFeature("PCA 0 0 0 31 0"), 0);
    ASSERT_EQ(data.SetFeature("PCA 1 0 0 31 1"), 0);
    ASSERT_EQ(data.SetFeature("PCA 2 0 0 31 31"), 0);
    ASSERT_EQ(data.RecalculateFeatures(), 0);
    for (int r = 0; r < spec.count; ++r) {
        for (int f = 0; f < 3; ++f) {
            int value = -1;
            data.GetFeatureValue(r, f, value);
            ASSERT_EQ(value, 0) << r << " " << f;
        }
    }
    const std::vector<double>& means = data.GetFeatureCalcSet()->GetPcaMeans()[0];
    // With identical samples, the means equal record 0's samples exactly, with no rounding error.
    for (int s = 0; s < S; ++s) EXPECT_EQ(means[s], SpikeRecord::Sample(records.data(), 4, s, 0));
}

TEST(SpikeDataContainerPca, RefusedWithoutEnoughDataOrWithBadArguments) {
    SpikeDataContainer empty;
    SpikeDataContainer single;
    SyntheticSpikes one;
    one.count = 1;
    Load(single, MakeSpikeRecords(one), 304);
    SpikeDataContainer stereo;
    SyntheticSpikes two;
    two.channels = 2;
    two.count = 50;
    Load(stereo, MakeSpikeRecords(two), 176);

    // A 16 by 16 matrix, deliberately the wrong size for S = 32 samples.
    GslMatrixPtr small(gsl_matrix_alloc(16, 16));
    struct Case {
        const char* label;
        SpikeDataContainer* data;
        int channel;
        bool squareMatrix;
        int expected;
    };
    const Case cases[] = {
        {"no records", &empty, 0, true, StatusFailed},
        {"one record", &single, 0, true, StatusFailed},
        {"negative channel", &stereo, -1, true, StatusInvalid},
        {"channel the data lacks", &stereo, 2, true, StatusInvalid},
        {"channel above 3", &stereo, 4, true, StatusInvalid},
        {"wrong matrix size", &stereo, 0, false, StatusInvalid},
    };
    for (const Case& c : cases) {
        GslMatrixPtr vectors(gsl_matrix_alloc(S, S));
        // Both outputs start filled with 42, so any write made before the refusal would show up in
        // the checks below.
        gsl_matrix_set_all(vectors.get(), 42.0);
        std::vector<double> means(S, 42.0);
        EXPECT_EQ(c.data->ComputePca(c.channel, c.squareMatrix ? vectors.get() : small.get(), means), c.expected)
            << c.label;
        for (int i = 0; i < S; ++i) {
            EXPECT_EQ(means[i], 42.0) << c.label;
            EXPECT_EQ(gsl_matrix_get(vectors.get(), i, i), 42.0) << c.label;
        }
    }
    std::vector<double> means;
    // A null matrix is refused like one of the wrong size.
    EXPECT_EQ(stereo.ComputePca(0, nullptr, means), StatusInvalid);
}

TEST(SpikeDataContainerPca, PcaFeatureStringsOnStereotrodeData) {
    SyntheticSpikes spec;
    spec.channels = 2;
    spec.count = 100;
    SpikeDataContainer data;
    Load(data, MakeSpikeRecords(spec), 176);
    ASSERT_EQ(data.SetFeature("PCA 3 0 0 31 0"), 0);   // tables computed, fixed value stored
    EXPECT_NE(data.GetFeatureCalcSet()->GetPcaEigenvectors()[0], nullptr);
    ASSERT_EQ(data.SetFeature("PCA 4 2 0 31 0"), 0);   // a channel the data lacks: no tables
    EXPECT_EQ(data.GetFeatureCalcSet()->GetPcaEigenvectors()[2], nullptr);
    // A channel number of 9 and a lower-case keyword are refused outright, unlike channel 2, which
    // is accepted without computing tables.
    EXPECT_EQ(data.SetFeature("PCA 5 9 0 31 0"), StatusFeatureError);
    EXPECT_EQ(data.SetFeature("pca"), StatusFeatureError);
    // A copy of the records taken before recalculation, to show which stored features were
    // rewritten.
    const std::vector<std::uint8_t> before(data.GetRecordBuffer(), data.GetRecordBuffer() + 100 * 176);
    ASSERT_EQ(data.RecalculateFeatures(), 0);
    for (int r = 0; r < 100; ++r) {
        int value = 0;
        data.GetFeatureValue(r, 3, value);
        // Every record of feature 3 holds the same value, -32768.
        EXPECT_EQ(value, -32768);
        data.GetFeatureValue(r, 4, value);
        EXPECT_EQ(value, SpikeRecord::Feature(before.data() + r * 176, 4));  // refused: unchanged
    }
}

}  // namespace
