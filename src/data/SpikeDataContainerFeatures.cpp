// The container's feature operations and its principal components.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include <gsl/gsl_eigen.h>
#include <gsl/gsl_errno.h>
#include <gsl/gsl_vector.h>

#include "context/ArgcArgvProcessor.h"
#include "context/NumberText.h"
#include "context/SpikeRecord.h"
#include "data/SpikeDataContainer.h"
#include "features/ParallelRecords.h"

namespace {

// GSL reports errors by calling a handler that aborts by default; around our calls
// its errors come back as status codes instead, and the caller's handler returns after.
class GslErrorsAsStatus {
public:
    GslErrorsAsStatus() : mPrevious(gsl_set_error_handler_off()) {}
    ~GslErrorsAsStatus() { gsl_set_error_handler(mPrevious); }
    GslErrorsAsStatus(const GslErrorsAsStatus&) = delete;
    GslErrorsAsStatus& operator=(const GslErrorsAsStatus&) = delete;

private:
    gsl_error_handler_t* mPrevious;
};

struct GslVectorFree {
    void operator()(gsl_vector* vector) const { gsl_vector_free(vector); }
};
struct GslEigenFree {
    void operator()(gsl_eigen_symmv_workspace* workspace) const { gsl_eigen_symmv_free(workspace); }
};

constexpr int S = SpikeRecord::NumSamples;
// Products of two 16-bit samples stay below 2^30, so a double sum of up to 2^23 of
// them is exact; flushing the double sums into integers every 2^20 records keeps the
// whole accumulation exact and therefore independent of how it is split over threads.
constexpr std::size_t ExactBlock = std::size_t{1} << 20;

struct MomentSums {
    std::int64_t sum[S] = {};
    std::int64_t products[S * S] = {};   // upper triangle used (i <= j)
};

// Adds the sample sums and products of one channel of records [first, end). Records
// are converted a batch at a time; the upper triangle of the products is then built in
// tiles of four rows by eight columns whose sums stay in registers over the whole batch.
// The explicit vectors keep the compiler from needing to reorder floating-point sums
// (which, being exact, come out the same in any order).
typedef double Double4 __attribute__((vector_size(32)));
constexpr int Lanes = 4;
constexpr int Columns = S / Lanes;
constexpr std::size_t Batch = 128;   // converted samples of a batch stay in the first-level cache

// The clone resolver runs while the program loads, before ThreadSanitizer's runtime is
// up, and crashes it; sanitizer builds take the portable version only.
#if defined(__SANITIZE_THREAD__)
#define OSTREVANT_AVX2_CLONES
#else
#define OSTREVANT_AVX2_CLONES __attribute__((target_clones("avx2", "default")))
#endif

OSTREVANT_AVX2_CLONES
void AccumulateMoments(const std::uint8_t* records, std::size_t recordSize, int channels, int channel,
                       std::size_t first, std::size_t end, MomentSums& out) {
    Double4 products[S][Columns];
    Double4 sums[Columns];
    Double4 batch[Batch * Columns];   // record k's samples at [k * Columns, (k + 1) * Columns)
    for (std::size_t blockStart = first; blockStart < end; blockStart += ExactBlock) {
        const std::size_t blockEnd = std::min(end, blockStart + ExactBlock);
        for (auto& row : products)
            for (auto& cell : row) cell = Double4{0, 0, 0, 0};
        for (auto& cell : sums) cell = Double4{0, 0, 0, 0};
        for (std::size_t batchStart = blockStart; batchStart < blockEnd; batchStart += Batch) {
            const std::size_t n = std::min(Batch, blockEnd - batchStart);
            for (std::size_t k = 0; k < n; ++k) {
                const std::uint8_t* at =
                    records + (batchStart + k) * recordSize + SpikeRecord::SampleOffset + 2 * channel;
                Double4* v = &batch[k * Columns];
                for (int b = 0; b < Columns; ++b) {
                    for (int lane = 0; lane < Lanes; ++lane) {
                        std::int16_t sample;
                        std::memcpy(&sample, at + 2 * (b * Lanes + lane) * channels, 2);
                        v[b][lane] = sample;
                    }
                    sums[b] += v[b];
                }
            }
            // Rows 4 * rowBlock .. + 3 against column vectors pair, pair + 1. Pairs start
            // at an even column vector, so a tile may also fill cells below the diagonal,
            // which nobody reads.
            for (int rowBlock = 0; rowBlock < Columns; ++rowBlock) {
                for (int pair = rowBlock & ~1; pair < Columns; pair += 2) {
                    Double4 tile[Lanes][2];
                    for (int row = 0; row < Lanes; ++row) {
                        tile[row][0] = products[rowBlock * Lanes + row][pair];
                        tile[row][1] = products[rowBlock * Lanes + row][pair + 1];
                    }
                    for (std::size_t k = 0; k < n; ++k) {
                        const Double4* v = &batch[k * Columns];
                        const Double4 left = v[pair];
                        const Double4 right = v[pair + 1];
                        for (int row = 0; row < Lanes; ++row) {
                            const double x = v[rowBlock][row];
                            const Double4 broadcast = {x, x, x, x};
                            tile[row][0] += broadcast * left;
                            tile[row][1] += broadcast * right;
                        }
                    }
                    for (int row = 0; row < Lanes; ++row) {
                        products[rowBlock * Lanes + row][pair] = tile[row][0];
                        products[rowBlock * Lanes + row][pair + 1] = tile[row][1];
                    }
                }
            }
        }
        for (int i = 0; i < S; ++i) {
            out.sum[i] += static_cast<std::int64_t>(sums[i / Lanes][i % Lanes]);
            for (int j = i; j < S; ++j)
                out.products[i * S + j] += static_cast<std::int64_t>(products[i][j / Lanes][j % Lanes]);
        }
    }
}

}  // namespace

int SpikeDataContainer::CreateDefaultFeatures() {
    mFeatureCalcSet = std::make_unique<FeatureCalcSet>();
    switch (mRecordSize) {
        case SpikeRecord::TetrodeRecordSize: mFeatureCalcSet->SetDefaultFeaturesTT(); break;
        case SpikeRecord::StereotrodeRecordSize: mFeatureCalcSet->SetDefaultFeaturesST(); break;
        case SpikeRecord::SingleElectrodeRecordSize: mFeatureCalcSet->SetDefaultFeaturesSE(); break;
        default: break;
    }
    return StatusOk;
}

int SpikeDataContainer::ConvertFeatureString(std::string& text) {
    if (!mFeatureCalcSet) return StatusInvalid;
    return mFeatureCalcSet->ConvertFeatureString(text);
}

int SpikeDataContainer::GetFeatureString(int index, std::string& text) {
    if (!mFeatureCalcSet) return StatusInvalid;
    mFeatureCalcSet->GetFeature(index, text);
    return StatusOk;
}

int SpikeDataContainer::SetFeature(const std::string& definition) {
    if (!mFeatureCalcSet) return StatusInvalid;
    PreparePcaTables(definition);
    return mFeatureCalcSet->SetFeature(definition);
}

void SpikeDataContainer::PreparePcaTables(const std::string& definition) {
    std::string upper = definition;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper.find("PCA") != std::string::npos) {
        ArgcArgvProcessor args;
        args.ProcessString(definition.c_str());
        const int channel = args.mArgc >= 3 ? ParseLeadingInt(args.mArgv[2]) : -1;
        GslMatrixPtr eigenvectors;
        {
            GslErrorsAsStatus errorsAsStatus;
            eigenvectors.reset(gsl_matrix_alloc(S, S));
        }
        std::vector<double> means;
        // Tables that could not be computed are not handed over: the channel's
        // "PCA" calculators then refuse instead of projecting onto stale or
        // meaningless tables.
        if (eigenvectors == nullptr || ComputePca(channel, eigenvectors.get(), means) != StatusOk) {
            eigenvectors.reset();
            means.clear();
        }
        mFeatureCalcSet->SetPcaData(channel, std::move(eigenvectors), std::move(means));
    }
}

int SpikeDataContainer::RecalculateFeatures() {
    if (mRecords == nullptr || !mFeatureCalcSet) return StatusFailed;
    FeatureCalcSet& set = *mFeatureCalcSet;
    std::uint8_t* records = mRecords.get();
    const std::size_t size = static_cast<std::size_t>(mRecordSize);
    const std::size_t count = static_cast<std::size_t>(mNumRecords);
    auto process = [&](std::size_t, std::size_t first, std::size_t end) {
        for (std::size_t r = first; r < end; ++r) {
            std::uint8_t* record = records + r * size;
            set.ProcessSpike(record, record + mSampleOffset);
        }
    };
    // A set that refuses every spike records its error on each call: that stays on
    // this thread. A ready set only reads itself, and each record is its own.
    if (set.IsReady()) {
        ParallelRecords(count, process);
    } else {
        process(0, 0, count);
    }
    return StatusOk;
}

int SpikeDataContainer::ComputePca(int channel, gsl_matrix* eigenvectors, std::vector<double>& means) {
    if (mRecords == nullptr || mNumRecords < 2) return StatusFailed;
    if (channel < 0 || channel >= mNumChannels || eigenvectors == nullptr || eigenvectors->size1 != S ||
        eigenvectors->size2 != S) {
        return StatusInvalid;
    }
    const std::size_t count = static_cast<std::size_t>(mNumRecords);
    std::vector<MomentSums> partial(ParallelRecordsSlices(count));
    const std::uint8_t* records = mRecords.get();
    const std::size_t recordSize = static_cast<std::size_t>(mRecordSize);
    const int channels = mNumChannels;
    ParallelRecords(count, [&](std::size_t slice, std::size_t first, std::size_t end) {
        AccumulateMoments(records, recordSize, channels, channel, first, end, partial[slice]);
    });
    MomentSums total;
    for (const MomentSums& part : partial) {
        for (int i = 0; i < S; ++i) total.sum[i] += part.sum[i];
        for (int k = 0; k < S * S; ++k) total.products[k] += part.products[k];
    }

    GslErrorsAsStatus errorsAsStatus;
    GslMatrixPtr covariance(gsl_matrix_alloc(S, S));
    GslMatrixPtr vectors(gsl_matrix_alloc(S, S));
    std::unique_ptr<gsl_vector, GslVectorFree> values(gsl_vector_alloc(S));
    std::unique_ptr<gsl_eigen_symmv_workspace, GslEigenFree> workspace(gsl_eigen_symmv_alloc(S));
    if (!covariance || !vectors || !values || !workspace) return StatusFailed;

    // The sample covariance from exact sums: (N sum(xy) - sum(x) sum(y)) / (N (N - 1)).
    const __int128 n = static_cast<__int128>(count);
    const double divisor = static_cast<double>(count) * static_cast<double>(count - 1);
    for (int i = 0; i < S; ++i) {
        for (int j = i; j < S; ++j) {
            const __int128 numerator = n * total.products[i * S + j] -
                                       static_cast<__int128>(total.sum[i]) * total.sum[j];
            const double value = static_cast<double>(numerator) / divisor;
            gsl_matrix_set(covariance.get(), i, j, value);
            gsl_matrix_set(covariance.get(), j, i, value);
        }
    }
    // The progress line of this step, for whoever watches the terminal.
    std::puts("3 get the eigen vectors");
    if (gsl_eigen_symmv(covariance.get(), values.get(), vectors.get(), workspace.get()) != GSL_SUCCESS) {
        return StatusFailed;
    }
    if (gsl_eigen_symmv_sort(values.get(), vectors.get(), GSL_EIGEN_SORT_ABS_DESC) != GSL_SUCCESS ||
        gsl_matrix_memcpy(eigenvectors, vectors.get()) != GSL_SUCCESS) {
        return StatusFailed;
    }
    means.resize(S);
    for (int i = 0; i < S; ++i) means[i] = static_cast<double>(total.sum[i]) / static_cast<double>(count);
    return StatusOk;
}
