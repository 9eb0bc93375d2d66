#pragma once
// The fourteen kinds of feature calculator, in the order in which the feature set
// recognises their words. Each computes over the samples mFirstSample..mLastSample of
// channel mChannel, forms sums in double precision and stores the value through
// DoubleToInt32 (truncation; not a number or outside 32 bits gives -2147483648).
// Owned by the feature set; threading as FeatureCalc.

#include <array>
#include <cmath>
#include <cstdint>

#include "context/NumberText.h"
#include "features/FeatureCalc.h"
#include "features/PcaTables.h"

// "Peak": the largest sample of the range, times the scale.
class FeatureCalcPeak : public FeatureCalcKind<FeatureCalcPeak> {
public:
    explicit FeatureCalcPeak(int featureIndex) : FeatureCalcKind(featureIndex, "Peak") {}
    template <int K>
    int Compute(std::uint8_t* record) const {
        StoreValue(record, DoubleToInt32(PeakOf<K>(record, mChannel) * mScale));
        return StatusOk;
    }
};

// "Valley": the smallest sample of the range, times the scale.
class FeatureCalcValley : public FeatureCalcKind<FeatureCalcValley> {
public:
    explicit FeatureCalcValley(int featureIndex) : FeatureCalcKind(featureIndex, "Valley") {}
    template <int K>
    int Compute(std::uint8_t* record) const {
        int valley = 32768;
        for (int s = mFirstSample; s <= mLastSample; ++s) {
            const int v = SampleAt<K>(record, s, mChannel);
            valley = v < valley ? v : valley;
        }
        StoreValue(record, DoubleToInt32(valley * mScale));
        return StatusOk;
    }
};

// "Energy": the square root of the scaled sum of squares (with the default scale of
// 1/32 and the full range, the root mean square).
class FeatureCalcEnergy : public FeatureCalcKind<FeatureCalcEnergy> {
public:
    explicit FeatureCalcEnergy(int featureIndex) : FeatureCalcKind(featureIndex, "Energy", 1.0 / 32.0) {}
    template <int K>
    int Compute(std::uint8_t* record) const {
        // Squares of 16-bit samples summed over at most 32 samples are exact in 64-bit
        // integers and in doubles alike: the integer sum gives the same value sooner.
        std::int64_t sum = 0;
        for (int s = mFirstSample; s <= mLastSample; ++s) {
            const std::int64_t v = SampleAt<K>(record, s, mChannel);
            sum += v * v;
        }
        StoreValue(record, DoubleToInt32(std::sqrt(mScale * static_cast<double>(sum))));
        return StatusOk;
    }
};

// "Height": largest minus smallest sample, times the scale.
class FeatureCalcHeight : public FeatureCalcKind<FeatureCalcHeight> {
public:
    explicit FeatureCalcHeight(int featureIndex) : FeatureCalcKind(featureIndex, "Height") {}
    template <int K>
    int Compute(std::uint8_t* record) const {
        int peak = -32768;
        int valley = 32768;
        for (int s = mFirstSample; s <= mLastSample; ++s) {
            const int v = SampleAt<K>(record, s, mChannel);
            peak = v > peak ? v : peak;
            valley = v < valley ? v : valley;
        }
        const int difference = peak - valley;
        if (difference < 0) return StatusFeatureError;
        StoreValue(record, DoubleToInt32(difference * mScale));
        return StatusOk;
    }
};

// "Width": the distance in samples between the first maximum and the first minimum,
// times the truncated scale (1000 by default). The product is formed in 64 bits so
// that a large scale gives the out-of-range value instead of wrapping around.
class FeatureCalcWidth : public FeatureCalcKind<FeatureCalcWidth> {
public:
    explicit FeatureCalcWidth(int featureIndex) : FeatureCalcKind(featureIndex, "Width", 1000.0) {}
    template <int K>
    int Compute(std::uint8_t* record) const {
        int peak = -32768, valley = 32768;
        int peakAt = -1, valleyAt = -1;
        for (int s = mFirstSample; s <= mLastSample; ++s) {
            const int v = SampleAt<K>(record, s, mChannel);
            if (v > peak) { peak = v; peakAt = s; }
            if (v < valley) { valley = v; valleyAt = s; }
        }
        // A range held at -32768 has no maximum above the start value: it is as flat
        // as any other constant waveform and has no width.
        if (peakAt < 0) return StatusFeatureError;
        const int width = peakAt > valleyAt ? peakAt - valleyAt : valleyAt - peakAt;
        if (width == 0) return StatusFeatureError;
        StoreValue(record, WidthValue(width));
        return StatusOk;
    }

private:
    std::int32_t WidthValue(int width) const {
        const double factor = std::trunc(mScale);
        // |factor| at or above 2^32 puts any width of at least 1 out of range; below it
        // the 64-bit product is exact.
        if (!(std::fabs(factor) < 4294967296.0)) return INT32_MIN;
        const std::int64_t product = static_cast<std::int64_t>(width) * static_cast<std::int64_t>(factor);
        if (product > INT32_MAX || product < INT32_MIN) return INT32_MIN;
        return static_cast<std::int32_t>(product);
    }
};

// "Area": the scaled sum of the absolute sample values.
class FeatureCalcArea : public FeatureCalcKind<FeatureCalcArea> {
public:
    explicit FeatureCalcArea(int featureIndex) : FeatureCalcKind(featureIndex, "Area", 1.0 / 32.0) {}
    template <int K>
    int Compute(std::uint8_t* record) const {
        int sum = 0;   // exact: at most 32 x 32768
        for (int s = mFirstSample; s <= mLastSample; ++s) {
            const int v = SampleAt<K>(record, s, mChannel);
            sum += v < 0 ? -v : v;
        }
        StoreValue(record, DoubleToInt32(mScale * sum));
        return StatusOk;
    }
};

// "DotProduct": the square root of the scaled dot product of the range with a
// template of 32 values given as tokens 4 to 35. Its kind word is empty: any word
// is accepted. Tokens 4 and 5 are also read as the sample range, so a template is
// accepted only when its first two values are valid sample numbers.
class FeatureCalcDotProduct : public FeatureCalcKind<FeatureCalcDotProduct> {
public:
    explicit FeatureCalcDotProduct(int featureIndex) : FeatureCalcKind(featureIndex) {}
    int ParseExtraArguments() override;
    template <int K>
    int Compute(std::uint8_t* record) const {
        std::int64_t sum = 0;   // exact, as the double sum of these products would be
        for (int s = mFirstSample; s <= mLastSample; ++s) {
            // Each template value lies within +-32770, so the product fits 32 bits.
            sum += static_cast<std::int32_t>(SampleAt<K>(record, s, mChannel)) * mTemplate[s];
        }
        StoreValue(record, DoubleToInt32(std::sqrt(mScale * static_cast<double>(sum))));
        return StatusOk;
    }
    const std::array<int, SpikeRecord::NumSamples>& GetTemplate() const { return mTemplate; }

private:
    std::array<int, SpikeRecord::NumSamples> mTemplate{};
};

// "NormalizedPeak": the scaled peak of the channel divided, in integers, by the
// truncated mean of the peaks of all channels. Not defined for single electrodes.
// A mean of 0 is refused (the division has no result).
class FeatureCalcNormalizedPeak : public FeatureCalcKind<FeatureCalcNormalizedPeak> {
public:
    explicit FeatureCalcNormalizedPeak(int featureIndex)
        : FeatureCalcKind(featureIndex, "NormalizedPeak", 1000.0) {}
    int CalculateSE(std::uint8_t*) const override { return StatusFeatureError; }
    bool CanCompute(int channels) const override { return channels != 1 && FitsRecord(channels); }
    template <int K>
    int Compute(std::uint8_t* record) const {
        double sum = 0.0;
        int own = 0;
        for (int c = 0; c < K; ++c) {
            const int peak = PeakOf<K>(record, c);
            sum += peak;
            if (c == mChannel) own = peak;
        }
        const std::int32_t divisor = DoubleToInt32(sum * (1.0 / K));
        if (divisor == 0) return StatusFeatureError;
        const std::int32_t dividend = DoubleToInt32(own * mScale);
        // In 64 bits: -2147483648 / -1 has no 32-bit result and would trap.
        const std::int64_t quotient = static_cast<std::int64_t>(dividend) / divisor;
        StoreValue(record, quotient > INT32_MAX ? INT32_MIN : static_cast<std::int32_t>(quotient));
        return StatusOk;
    }
};

// "NthSample": one sample (token 4) of the channel, times the scale.
class FeatureCalcSample : public FeatureCalcKind<FeatureCalcSample> {
public:
    explicit FeatureCalcSample(int featureIndex) : FeatureCalcKind(featureIndex, "NthSample") {}
    int ParseExtraArguments() override;
    template <int K>
    int Compute(std::uint8_t* record) const {
        if (mSampleIndex < 0 || mSampleIndex >= SpikeRecord::NumSamples) return StatusFeatureError;
        StoreValue(record, DoubleToInt32(SampleAt<K>(record, mSampleIndex, mChannel) * mScale));
        return StatusOk;
    }
    int GetSampleIndex() const { return mSampleIndex; }

private:
    int mSampleIndex = 0;
};

// "ShapeMatch", "Slope", "FFT": kinds that compute nothing; the field keeps its value.
template <const char* Word>
class FeatureCalcNothing : public FeatureCalcKind<FeatureCalcNothing<Word>> {
public:
    explicit FeatureCalcNothing(int featureIndex) : FeatureCalcKind<FeatureCalcNothing<Word>>(featureIndex, Word) {}
    template <int K>
    int Compute(std::uint8_t*) const { return StatusOk; }
};
inline constexpr char ShapeMatchWord[] = "ShapeMatch";
inline constexpr char SlopeWord[] = "Slope";
inline constexpr char FftWord[] = "FFT";
using FeatureCalcShapeMatch = FeatureCalcNothing<ShapeMatchWord>;
using FeatureCalcSlope = FeatureCalcNothing<SlopeWord>;
using FeatureCalcFFT = FeatureCalcNothing<FftWord>;

// "ArctanPeak": the arc tangent of the channel's peak over channel 0's peak, times
// the scale. Not defined for single electrodes.
class FeatureCalcArctanPeak : public FeatureCalcKind<FeatureCalcArctanPeak> {
public:
    explicit FeatureCalcArctanPeak(int featureIndex) : FeatureCalcKind(featureIndex, "ArctanPeak") {}
    int CalculateSE(std::uint8_t*) const override { return StatusFeatureError; }
    bool CanCompute(int channels) const override { return channels != 1 && FitsRecord(channels); }
    template <int K>
    int Compute(std::uint8_t* record) const {
        const double quotient = static_cast<double>(PeakOf<K>(record, mChannel)) /
                                static_cast<double>(PeakOf<K>(record, mReferenceChannel));
        StoreValue(record, DoubleToInt32(std::atan(quotient) * mScale));
        return StatusOk;
    }

private:
    int mReferenceChannel = 0;
};

// "PCA": the projection of the channel's waveform, centred on the channel's means,
// onto principal component mComponent of the set's tables. Tetrodes only: single
// electrodes and stereotrodes store the fixed trunc(scale x -32768). A channel
// without tables, or a component that is not a column of its matrix, is refused.
class FeatureCalcPCA : public FeatureCalcKind<FeatureCalcPCA> {
public:
    FeatureCalcPCA(int featureIndex, const PcaEigenvectorTable& eigenvectors, const PcaMeanTable& means,
                   int component)
        : FeatureCalcKind(featureIndex, "PCA"), mEigenvectors(eigenvectors), mMeans(means), mComponent(component) {}
    template <int K>
    int Compute(std::uint8_t* record) const {
        if constexpr (K != 4) {
            StoreValue(record, DoubleToInt32(mScale * -32768.0));
            return StatusOk;
        } else {
            if (!TablesFit()) return StatusFeatureError;
            const gsl_matrix* matrix = mEigenvectors[mChannel].get();
            const std::vector<double>& means = mMeans[mChannel];
            double sum = 0.0;
            for (int s = mFirstSample; s <= mLastSample; ++s) {
                const double weight = matrix->data[static_cast<std::size_t>(s) * matrix->tda + mComponent];
                sum += weight * (static_cast<double>(SampleAt<4>(record, s, mChannel)) - means[s]);
            }
            StoreValue(record, DoubleToInt32(mScale * sum));
            return StatusOk;
        }
    }
    int GetComponent() const { return mComponent; }
    bool CanCompute(int channels) const override {
        return FitsRecord(channels) && (channels != 4 || TablesFit());
    }

private:
    // The channel has tables, and they hold the component and every sample of the range.
    bool TablesFit() const {
        const gsl_matrix* matrix = mEigenvectors[mChannel].get();
        const std::vector<double>& means = mMeans[mChannel];
        return matrix != nullptr && mComponent >= 0 && static_cast<std::size_t>(mComponent) < matrix->size2 &&
               matrix->size1 > static_cast<std::size_t>(mLastSample) &&
               means.size() > static_cast<std::size_t>(mLastSample);
    }

    const PcaEigenvectorTable& mEigenvectors;
    const PcaMeanTable& mMeans;
    int mComponent;
};
