#pragma once
// FeatureCalc: the abstract calculator of one feature of a spike: configured by one
// feature string ("Name feature channel [first [last]] ... [-m scale]"), it computes
// one signed 32-bit value from the samples of one record and stores it in its own
// feature field. The feature set creates, owns and deletes every calculator; the
// fourteen kinds are in FeatureCalcKinds.h. Configuration (SetFeatureString) on one
// thread; once configured, the calculate operations only read the calculator, so
// several threads may run them at once on different records.

#include <cstdint>
#include <string>

#include "context/ArgcArgvProcessor.h"
#include "context/SpikeRecord.h"
#include "context/StatusCode.h"

class FeatureCalc {
public:
    explicit FeatureCalc(int featureIndex, const char* kindName = "", double scale = 1.0);
    virtual ~FeatureCalc() = default;
    FeatureCalc(const FeatureCalc&) = delete;
    FeatureCalc& operator=(const FeatureCalc&) = delete;

    // Compute the feature of a record of 4, 2 or 1 channels into field mFeatureIndex;
    // 0 or StatusFeatureError, and a refused record is not changed.
    virtual int CalculateTT(std::uint8_t* record) const = 0;
    virtual int CalculateST(std::uint8_t* record) const = 0;
    virtual int CalculateSE(std::uint8_t* record) const = 0;
    // The kind's own tokens of mFeatureString; 0 or the refusal returned by
    // SetFeatureString. Runs only for strings of four or more tokens.
    virtual int ParseExtraArguments() = 0;

    // Parses and accepts a feature string; 0, StatusFeatureError, or the refusal of
    // ParseExtraArguments (which empties the accepted string).
    int SetFeatureString(const std::string& text);
    // Whether records of `channels` channels can be computed at all: false when every
    // such record would be refused whatever its samples hold (a channel the records
    // lack, a kind the record size does not support, tables that are missing).
    virtual bool CanCompute(int channels) const { return FitsRecord(channels); }
    // The last accepted string; StatusFeatureError (and empty out) when there is none.
    int GetFeatureString(std::string& out) const;

    int GetFeatureIndex() const { return mFeatureIndex; }
    int GetChannel() const { return mChannel; }
    int GetFirstSample() const { return mFirstSample; }
    int GetLastSample() const { return mLastSample; }
    double GetScale() const { return mScale; }

protected:
    // The common checks of the calculate operations for a record of `channels`.
    bool FitsRecord(int channels) const {
        return mChannel >= 0 && mChannel < channels && mFeatureIndex >= 0 &&
               mFeatureIndex < SpikeRecord::NumFeatures;
    }
    void StoreValue(std::uint8_t* record, std::int32_t value) const {
        SpikeRecord::SetFeature(record, mFeatureIndex, value);
    }

    int mFeatureIndex;
    int mChannel = 0;
    int mFirstSample = 0;
    int mLastSample = SpikeRecord::NumSamples - 1;
    double mScale;
    std::string mKindName;
    std::string mFeatureString;
    ArgcArgvProcessor mArgs;
    std::string mNameToken, mIndexToken, mChannelToken, mFirstToken, mLastToken;
};

// FeatureCalcKind: the bridge from the three record kinds to one Compute<channels>
// of the concrete kind (CRTP), so that each kind is written once and the sample
// stride is known at compile time. Kinds that refuse a record kind override it.
template <typename Kind>
class FeatureCalcKind : public FeatureCalc {
public:
    using FeatureCalc::FeatureCalc;

    int CalculateTT(std::uint8_t* record) const override { return Run<4>(record); }
    int CalculateST(std::uint8_t* record) const override { return Run<2>(record); }
    int CalculateSE(std::uint8_t* record) const override { return Run<1>(record); }
    int ParseExtraArguments() override { return StatusOk; }

protected:
    template <int Channels>
    int Run(std::uint8_t* record) const {
        if (!FitsRecord(Channels)) return StatusFeatureError;
        return static_cast<const Kind*>(this)->template Compute<Channels>(record);
    }
    template <int Channels>
    std::int16_t SampleAt(const std::uint8_t* record, int sample, int channel) const {
        return SpikeRecord::Sample(record, Channels, sample, channel);
    }
    // The largest sample of a channel over the range, starting from -32768.
    template <int Channels>
    int PeakOf(const std::uint8_t* record, int channel) const {
        int peak = -32768;
        for (int s = mFirstSample; s <= mLastSample; ++s) {
            const int v = SampleAt<Channels>(record, s, channel);
            peak = v > peak ? v : peak;
        }
        return peak;
    }
};
