#include "clusters/ClusterQuality.h"

#include <gsl/gsl_cdf.h>
#include <gsl/gsl_errno.h>
#include <gsl/gsl_linalg.h>
#include <gsl/gsl_matrix.h>
#include <gsl/gsl_permutation.h>
#include <gsl/gsl_statistics_double.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "context/SpikeRecord.h"
#include "features/ParallelRecords.h"
#include "context/WorkerPool.h"

namespace {

// A covariance whose 1-norm condition number, after scaling every feature to unit
// variance, exceeds this is treated as singular: its inverse would be mostly rounding
// error (features 0..3 of single-electrode data are exactly dependent, for example).
constexpr double MaxScaledCondition = 1e10;
constexpr int MinMembers = 5;
// A feature whose correlation with the features chosen before it leaves less than this
// part of its variance unexplained counts as dependent on them. Exact dependence of
// integer features leaves rounding only (about 1e-14); features that merely correlate
// strongly leave far more.
constexpr double DependenceTolerance = 1e-12;

// GSL's default handler aborts the process; ours checks every status instead.
class GslErrorHandlerOff {
public:
    GslErrorHandlerOff() : mPrevious(gsl_set_error_handler_off()) {}
    ~GslErrorHandlerOff() { gsl_set_error_handler(mPrevious); }
    GslErrorHandlerOff(const GslErrorHandlerOff&) = delete;
    GslErrorHandlerOff& operator=(const GslErrorHandlerOff&) = delete;

private:
    gsl_error_handler_t* mPrevious;
};

struct MatrixFree {
    void operator()(gsl_matrix* m) const { gsl_matrix_free(m); }
};
struct PermutationFree {
    void operator()(gsl_permutation* p) const { gsl_permutation_free(p); }
};
using Matrix = std::unique_ptr<gsl_matrix, MatrixFree>;
using Permutation = std::unique_ptr<gsl_permutation, PermutationFree>;

// The 1-norm condition number of the covariance scaled to unit variances.
double ScaledCondition(const gsl_matrix* covariance, const gsl_matrix* inverse, int k) {
    std::vector<double> scale(static_cast<std::size_t>(k));
    for (int i = 0; i < k; ++i) scale[i] = std::sqrt(gsl_matrix_get(covariance, i, i));
    double normS = 0.0;
    double normInverse = 0.0;
    for (int j = 0; j < k; ++j) {
        double columnS = 0.0;
        double columnInverse = 0.0;
        for (int i = 0; i < k; ++i) {
            columnS += std::fabs(gsl_matrix_get(covariance, i, j)) / (scale[i] * scale[j]);
            columnInverse += std::fabs(gsl_matrix_get(inverse, i, j)) * scale[i] * scale[j];
        }
        normS = std::max(normS, columnS);
        normInverse = std::max(normInverse, columnInverse);
    }
    return normS * normInverse;
}

// d' S^-1 d for one record's used features (d = values - mean). A fixed K lets the
// compiler unroll the usual four features; the sums run in the same order either way.
template <int K>
double SquaredDistance(const std::int32_t* values, const double* mean, const double* inverse, int k) {
    const int n = K > 0 ? K : k;
    double d[8];
    for (int i = 0; i < n; ++i) d[i] = values[i] - mean[i];
    double d2 = 0.0;
    for (int i = 0; i < n; ++i) {
        double row = 0.0;
        for (int j = 0; j < n; ++j) row += inverse[i * n + j] * d[j];
        d2 += d[i] * row;
    }
    return d2;
}

// The n smallest of a stream of distances in at most 2n values: when the buffer fills,
// only its n smallest stay, and the largest of those becomes the bar a later distance
// must pass. Linear time overall (a heap would pay a logarithm on every one of the
// first n values and on every later nearer one), memory proportional to n.
class NearestDistances {
public:
    explicit NearestDistances(std::size_t n) : mN(n) { mValues.reserve(2 * n); }

    void Add(double d2) {
        // A value not below the n-th smallest so far cannot change the n-th smallest.
        if (!(d2 < mBar)) return;
        mValues.push_back(d2);
        if (mValues.size() >= 2 * mN) KeepNSmallest();
    }
    // The n-th smallest value added; at least n values must have been added.
    double NthSmallest() {
        KeepNSmallest();
        return mBar;
    }

private:
    void KeepNSmallest() {
        if (mValues.size() < mN) return;
        std::nth_element(mValues.begin(), mValues.begin() + static_cast<std::ptrdiff_t>(mN - 1), mValues.end());
        mValues.resize(mN);
        mBar = mValues[mN - 1];
    }

    std::size_t mN;
    std::vector<double> mValues;
    double mBar = std::numeric_limits<double>::infinity();
};

// The columns of a largest linearly independent set of the k columns of `values`
// (record-major, `count` rows), taken greedily in column order: a column joins when its
// correlation with the columns taken before leaves part of its variance unexplained
// (a Cholesky step on the correlation matrix of all the rows). A constant column never
// joins. The sums of values and products are exact 128-bit integers, gathered in slices
// on the worker pool: whatever the slicing, the choice is the same on every computer.
std::vector<int> IndependentColumns(const std::vector<std::int32_t>& values, std::size_t count, int k) {
    using Sum = __int128;
    const auto cells = static_cast<std::size_t>(k) * k;
    struct Sums {
        std::vector<Sum> value, product;
    };
    std::vector<Sums> slices(ParallelRecordsSlices(count));
    ParallelRecords(count, [&](std::size_t slice, std::size_t first, std::size_t end) {
        Sums sums{std::vector<Sum>(static_cast<std::size_t>(k), 0), std::vector<Sum>(cells, 0)};
        for (std::size_t r = first; r < end; ++r) {
            const std::int32_t* row = values.data() + r * k;
            for (int i = 0; i < k; ++i) {
                sums.value[i] += row[i];
                for (int j = i; j < k; ++j) sums.product[i * k + j] += static_cast<std::int64_t>(row[i]) * row[j];
            }
        }
        slices[slice] = std::move(sums);
    });
    std::vector<Sum> value(static_cast<std::size_t>(k), 0), product(cells, 0);
    for (const Sums& sums : slices) {
        for (int i = 0; i < k; ++i) value[i] += sums.value[i];
        for (std::size_t c = 0; c < cells; ++c) product[c] += sums.product[c];
    }
    // count times each centred sum of products, exact: for up to 2^31 rows of 32-bit
    // values each term stays below 2^125, inside 128 bits. Only the ratios below are
    // used, so the common factor of count does not matter.
    std::vector<double> covariance(cells, 0.0);
    const auto n = static_cast<Sum>(count);
    for (int i = 0; i < k; ++i)
        for (int j = i; j < k; ++j)
            covariance[i * k + j] = static_cast<double>(n * product[i * k + j] - value[i] * value[j]);

    std::vector<int> chosen;
    std::vector<std::vector<double>> cholesky;  // row c: the factor's row of chosen[c]
    for (int j = 0; j < k; ++j) {
        const double varianceJ = covariance[j * k + j];
        if (!(varianceJ > 0.0)) continue;
        std::vector<double> row;
        double explained = 0.0;
        for (std::size_t c = 0; c < chosen.size(); ++c) {
            const int i = chosen[c];
            double y = covariance[i * k + j] / std::sqrt(covariance[i * k + i] * varianceJ);
            for (std::size_t e = 0; e < c; ++e) y -= cholesky[c][e] * row[e];
            y /= cholesky[c][c];
            row.push_back(y);
            explained += y * y;
        }
        const double unexplained = 1.0 - explained;
        if (!(unexplained > DependenceTolerance)) continue;
        row.push_back(std::sqrt(unexplained));
        chosen.push_back(j);
        cholesky.push_back(std::move(row));
    }
    return chosen;
}

}  // namespace

ClusterQualityMeter::ClusterQualityMeter(const std::uint8_t* records, int count, int recordSize, int maskOffset,
                                         int featureOffset, const std::array<bool, 8>& usedFeatures) {
    std::vector<int> features;
    for (int f = 0; f < 8; ++f)
        if (usedFeatures[f]) features.push_back(f);
    mNumFeatures = static_cast<int>(features.size());
    mNumFeaturesOffered = mNumFeatures;
    if (records == nullptr || count <= 0) return;
    mMasks.resize(static_cast<std::size_t>(count));
    mValues.resize(static_cast<std::size_t>(count) * features.size());
    // The copy is a walk over every record's bytes: each thread copies its own records.
    ParallelRecords(static_cast<std::size_t>(count), [&](std::size_t, std::size_t first, std::size_t end) {
        std::int32_t* value = mValues.data() + first * features.size();
        for (std::size_t r = first; r < end; ++r) {
            const std::uint8_t* record = records + r * static_cast<std::size_t>(recordSize);
            mMasks[r] = SpikeRecord::Load<std::uint32_t>(record + maskOffset);
            for (int f : features) *value++ = SpikeRecord::Load<std::int32_t>(record + featureOffset + 4 * f);
        }
    });

    if (mNumFeatures < 2) return;
    const std::vector<int> independent = IndependentColumns(mValues, mMasks.size(), mNumFeatures);
    // Nothing independent at all (every feature constant) leaves nothing to measure on:
    // every cluster then stays not measurable, as its covariance is zero.
    if (independent.empty() || static_cast<int>(independent.size()) == mNumFeatures) return;
    const int k = mNumFeatures;
    const int kept = static_cast<int>(independent.size());
    for (std::size_t r = 0; r < mMasks.size(); ++r)
        for (int c = 0; c < kept; ++c) mValues[r * kept + c] = mValues[r * k + independent[c]];
    mValues.resize(mMasks.size() * kept);
    mNumFeatures = kept;
}

ClusterQualityMeter::Figures ClusterQualityMeter::Measure(std::uint32_t clusterBit) const {
    GslErrorHandlerOff handlerOff;
    return MeasureQuietly(clusterBit);
}

std::vector<ClusterQualityMeter::Figures> ClusterQualityMeter::MeasureMany(
    const std::vector<std::uint32_t>& clusterBits) const {
    GslErrorHandlerOff handlerOff;
    std::vector<Figures> figures(clusterBits.size());
    WorkerPool::Shared().Run(clusterBits.size(), [&](std::size_t i) { figures[i] = MeasureQuietly(clusterBits[i]); });
    return figures;
}

ClusterQualityMeter::Figures ClusterQualityMeter::MeasureQuietly(std::uint32_t clusterBit) const {
    const Figures notMeasurable;
    const int k = mNumFeatures;
    const std::size_t total = mMasks.size();
    if (clusterBit == 0 || k == 0) return notMeasurable;

    // Count and gather in one walk, so the arrays always match the members found.
    std::vector<std::vector<double>> members(static_cast<std::size_t>(k));
    for (std::size_t r = 0; r < total; ++r) {
        if ((mMasks[r] & clusterBit) == 0) continue;
        for (int i = 0; i < k; ++i) members[i].push_back(mValues[r * k + i]);
    }
    const std::size_t n = members[0].size();
    if (n < MinMembers || n > total / 2) return notMeasurable;

    std::vector<double> mean(static_cast<std::size_t>(k));
    for (int i = 0; i < k; ++i) mean[i] = gsl_stats_mean(members[i].data(), 1, n);

    Matrix covariance(gsl_matrix_alloc(k, k));
    Matrix lu(gsl_matrix_alloc(k, k));
    Matrix inverse(gsl_matrix_alloc(k, k));
    Permutation permutation(gsl_permutation_alloc(k));
    if (!covariance || !lu || !inverse || !permutation) return notMeasurable;
    for (int i = 0; i < k; ++i) {
        for (int j = i; j < k; ++j) {
            const double c = gsl_stats_covariance_m(members[i].data(), 1, members[j].data(), 1, n, mean[i], mean[j]);
            if (c == 0.0 || !std::isfinite(c)) return notMeasurable;
            gsl_matrix_set(covariance.get(), i, j, c);
            gsl_matrix_set(covariance.get(), j, i, c);
        }
    }
    int signum = 0;
    if (gsl_matrix_memcpy(lu.get(), covariance.get()) != GSL_SUCCESS) return notMeasurable;
    if (gsl_linalg_LU_decomp(lu.get(), permutation.get(), &signum) != GSL_SUCCESS) return notMeasurable;
    if (gsl_linalg_LU_invert(lu.get(), permutation.get(), inverse.get()) != GSL_SUCCESS) return notMeasurable;
    const double condition = ScaledCondition(covariance.get(), inverse.get(), k);
    if (!(condition < MaxScaledCondition)) return notMeasurable;

    std::vector<double> s(static_cast<std::size_t>(k) * k);
    for (int i = 0; i < k; ++i)
        for (int j = 0; j < k; ++j) s[i * k + j] = gsl_matrix_get(inverse.get(), i, j);

    // One walk over the non-members: the L-ratio sum, and the n smallest distances seen
    // so far, so that memory follows the cluster, not all the records.
    double lSum = 0.0;
    NearestDistances nearest(n);
    for (std::size_t r = 0; r < total; ++r) {
        if ((mMasks[r] & clusterBit) != 0) continue;
        const std::int32_t* values = mValues.data() + r * k;
        const double d2 = k == 4 ? SquaredDistance<4>(values, mean.data(), s.data(), k)
                                 : SquaredDistance<0>(values, mean.data(), s.data(), k);
        lSum += ChiSquareSurvival(d2, k);
        nearest.Add(d2);
    }
    // Ties count separately: the n-th smallest of all non-member distances.
    Figures figures;
    figures.lRatio = lSum / static_cast<double>(n);
    figures.isolationDistance = nearest.NthSmallest();
    return figures;
}

double ChiSquareSurvival(double x, int degreesOfFreedom) {
    if (!(x > 0.0)) return 1.0;
    if (degreesOfFreedom % 2 != 0) return gsl_cdf_chisq_Q(x, degreesOfFreedom);
    // Even degrees of freedom 2m: exp(-x/2) * sum over j < m of (x/2)^j / j!.
    const double half = x / 2.0;
    // Far beyond any cluster the term is below the smallest double; skip the exp.
    if (half > 800.0 && degreesOfFreedom <= 8) return 0.0;
    double term = 1.0;
    double sum = 1.0;
    for (int j = 1; j < degreesOfFreedom / 2; ++j) {
        term *= half / j;
        sum += term;
    }
    return std::exp(-half) * sum;
}

std::size_t InsertIntoAscendingArray(std::span<double> values, std::size_t count, double value) {
    count = std::min(count, values.size());
    const auto end = values.begin() + static_cast<std::ptrdiff_t>(count);
    const auto place = std::upper_bound(values.begin(), end, value, [](double a, double b) {
        // NaN compares with nothing: count it as above every number.
        return std::isnan(b) ? !std::isnan(a) : a < b;
    });
    if (place == values.end()) return count;
    const bool full = count == values.size();
    std::move_backward(place, full ? end - 1 : end, full ? end : end + 1);
    *place = value;
    return full ? count : count + 1;
}
