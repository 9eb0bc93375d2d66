/*
 * Turns feature strings into calculators in eight slots and runs them over spike records. A string
 * is split into tokens by mArgs, its first token picks a kind by FindKind, and CreateCalculator
 * builds the matching calculator, which then parses the whole string itself. Each change of slots,
 * and each default list, reruns PlanPeaksAndValleys, so that ProcessSpike knows whether a single
 * combined walk over the samples can stand in for the per-slot calculators. ProcessSpike needs the
 * channel and sample counts that only SetDefaults sets, and ClearFeatures zeroes them again.
 */
#include "features/FeatureCalcSet.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <strings.h>

#include "context/NumberText.h"
#include "features/FeatureCalcKinds.h"

namespace {

// Must equal the size of mFeatures and of mPeakValleySlots, and the number of int32 feature fields
// that ProcessSpike copies back.
constexpr int NumSlots = 8;
constexpr int KindDotProduct = 6;
constexpr int KindPca = 13;

// Case-insensitive and first match wins, so the answer is the position in FeatureCalcNames, which
// is also the case number in CreateCalculator; -1 for an unknown word.
int FindKind(const char* word) {
    for (int kind = 0; kind < static_cast<int>(std::size(FeatureCalcNames)); ++kind) {
        if (strcasecmp(word, FeatureCalcNames[kind]) == 0) return kind;
    }
    return -1;
}

}  // namespace

// Any kind 0 to 13 gives a calculator and anything else gives null. The PCA case reads its
// component from the last token that mArgs holds, so mArgs must still hold the string being set;
// for example "PCA 0 1 0 31 2" gives component 2.
std::unique_ptr<FeatureCalc> FeatureCalcSet::CreateCalculator(int kind, int index) {
    switch (kind) {
        case 0: return std::make_unique<FeatureCalcPeak>(index);
        case 1: return std::make_unique<FeatureCalcValley>(index);
        case 2: return std::make_unique<FeatureCalcEnergy>(index);
        case 3: return std::make_unique<FeatureCalcHeight>(index);
        case 4: return std::make_unique<FeatureCalcWidth>(index);
        case 5: return std::make_unique<FeatureCalcArea>(index);
        case KindDotProduct: return std::make_unique<FeatureCalcDotProduct>(index);
        case 7: return std::make_unique<FeatureCalcNormalizedPeak>(index);
        case 8: return std::make_unique<FeatureCalcSample>(index);
        case 9: return std::make_unique<FeatureCalcShapeMatch>(index);
        case 10: return std::make_unique<FeatureCalcArctanPeak>(index);
        case 11: return std::make_unique<FeatureCalcSlope>(index);
        case 12: return std::make_unique<FeatureCalcFFT>(index);
        case KindPca:
            return std::make_unique<FeatureCalcPCA>(index, mPcaEigenvectors, mPcaMeans,
                                                    ParseLeadingInt(mArgs.mArgv[mArgs.mArgc - 1]));
        default: return nullptr;
    }
}

int FeatureCalcSet::ParseFeature(const std::string& text, int& index, std::unique_ptr<FeatureCalc>& calc) {
    mArgs.ProcessString(text.c_str());
    index = -1;
    // At least three tokens are needed: kind word, slot and channel.
    if (mArgs.mArgc < 3) {
        mLastError = "SetFeature: Feature string contains less than 4 arguments";
        return StatusFeatureError;
    }
    // The slot is read before the kind is checked. Both refusals below put index back to -1, so
    // SetFeature leaves that slot untouched.
    index = ParseLeadingInt(mArgs.mArgv[1]);
    const int kind = FindKind(mArgs.mArgv[0]);
    if (kind < 0) {
        mLastError = "SetFeature: Unrecognized feature name";
        index = -1;
        return StatusFeatureError;
    }
    if (index < 0 || index >= NumSlots) {
        mLastError = FormatC("SetFeature: Feature index %d is not valid", index);
        index = -1;
        return StatusFeatureError;
    }
    calc = CreateCalculator(kind, index);
    // A string that parses badly keeps its index, so the caller empties that slot.
    if (calc->SetFeatureString(text) != 0) {
        calc.reset();
        mLastError = FormatC("SetFeature: Error parsing feature string: \"%s\"", text.c_str());
        return StatusFeatureError;
    }
    return StatusOk;
}

int FeatureCalcSet::SetFeature(const std::string& text) {
    int index = -1;
    std::unique_ptr<FeatureCalc> calc;
    const int result = ParseFeature(text, index, calc);
    // A refused string of a known kind and slot empties that slot.
    if (index >= 0) mFeatures[index] = std::move(calc);
    PlanPeaksAndValleys();
    return result;
}

int FeatureCalcSet::SetComputableFeature(const std::string& text) {
    int index = -1;
    std::unique_ptr<FeatureCalc> calc;
    const int result = ParseFeature(text, index, calc);
    // The early return below drops the new calculator and skips the store, so the slot keeps what
    // it had. A string that failed to parse still falls through and empties its slot, as in
    // SetFeature.
    if (result == StatusOk && !calc->CanCompute(mNumChannels)) {
        mLastError = FormatC("SetFeature: \"%s\" cannot be calculated for records of %d channels", text.c_str(),
                             mNumChannels);
        return StatusInvalid;
    }
    if (index >= 0) mFeatures[index] = std::move(calc);
    PlanPeaksAndValleys();
    return result;
}

int FeatureCalcSet::GetFeature(int index, std::string& out) {
    if (index < 0 || index >= NumSlots) {
        out.clear();
        mLastError = "GetFeature: Feature index sis not valid";
        return StatusFeatureError;
    }
    if (!mFeatures[index]) {
        out = "Null Feature";
        mLastError = "GetFeature: This feature is not specified";
        return StatusFeatureError;
    }
    std::string text;
    // On this failure out keeps its earlier contents.
    if (mFeatures[index]->GetFeatureString(text) != 0) {
        mLastError = FormatC("GetFeature: Error: %d", StatusFeatureError);
        return StatusFeatureError;
    }
    out = text;
    return StatusOk;
}

bool FeatureCalcSet::IsReady() const {
    // Only 1, 2 or 4 channels have a Calculate variant and a StorePeaksAndValleys instantiation.
    return mNumSamples == SpikeRecord::NumSamples && (mNumChannels == 1 || mNumChannels == 2 || mNumChannels == 4);
}

int FeatureCalcSet::ProcessSpike(std::uint8_t* record, const std::uint8_t* samples) {
    // Counts not yet set, as after ClearFeatures, are told apart from a set but unsupported
    // channel count, such as 3, which gets StatusFailed below.
    if (mNumChannels == 0 || mNumSamples != SpikeRecord::NumSamples) {
        mLastError = FormatC("ProcessSpile: Invalid number of channels (%d) or waveform samples (%d)", mNumChannels,
                             mNumSamples);
        return StatusFeatureError;
    }
    if (!IsReady()) {
        mLastError = FormatC("ProcessSpike: Unsupported number of channels (%d).", mNumChannels);
        return StatusFailed;
    }
    // The calculators work on a copy, so that the record's own fields change only
    // where a calculation succeeded and the samples may lie anywhere.
    if (mPeaksAndValleysOnly) {
        // The fast path reads only from samples and writes only the eight feature fields, so it
        // needs no working copy.
        if (mNumChannels == 4) {
            StorePeaksAndValleys<4>(record, samples);
        } else if (mNumChannels == 2) {
            StorePeaksAndValleys<2>(record, samples);
        } else {
            StorePeaksAndValleys<1>(record, samples);
        }
        return StatusOk;
    }
    // Sized for the largest record (four channels), so each smaller channel count also fits.
    std::uint8_t work[SpikeRecord::TetrodeRecordSize];
    std::memcpy(work, record, SpikeRecord::SampleOffset);
    std::memcpy(work + SpikeRecord::SampleOffset, samples, 2 * SpikeRecord::NumSamples * mNumChannels);
    for (int i = 0; i < NumSlots; ++i) {
        const FeatureCalc* calc = mFeatures[i].get();
        if (calc == nullptr) {
            // An empty slot writes 0 into the copy, and that 0 reaches the record.
            SpikeRecord::SetFeature(work, i, 0);
        } else if (mNumChannels == 4) {
            calc->CalculateTT(work);
        } else if (mNumChannels == 2) {
            calc->CalculateST(work);
        } else {
            calc->CalculateSE(work);
        }
    }
    // Only the feature fields go back, 4 bytes per slot, so the calculators cannot change the
    // header or the samples of the record.
    std::memcpy(record + SpikeRecord::FeatureOffset, work + SpikeRecord::FeatureOffset, 4 * NumSlots);
    return StatusOk;
}

void FeatureCalcSet::PlanPeaksAndValleys() {
    mPeaksAndValleysOnly = false;
    for (int i = 0; i < NumSlots; ++i) {
        const FeatureCalc* calc = mFeatures[i].get();
        const bool peak = dynamic_cast<const FeatureCalcPeak*>(calc) != nullptr;
        const bool valley = dynamic_cast<const FeatureCalcValley*>(calc) != nullptr;
        // Short-circuit order matters: an empty slot is neither Peak nor Valley, so calc is never
        // dereferenced. Scale 1, the full range and a channel below the count make each stored
        // extreme equal what the calculator would store. A slot whose index differs from its
        // position is also excluded.
        if ((!peak && !valley) || calc->GetFeatureIndex() != i || calc->GetScale() != 1.0 ||
            calc->GetFirstSample() != 0 || calc->GetLastSample() != SpikeRecord::NumSamples - 1 ||
            calc->GetChannel() < 0 || calc->GetChannel() >= mNumChannels) {
            // The slots filled so far stay in mPeakValleySlots, but the flag stays false, so they
            // are never read.
            return;
        }
        mPeakValleySlots[i] = {peak, calc->GetChannel()};
    }
    mPeaksAndValleysOnly = true;
}

template <int Channels>
void FeatureCalcSet::StorePeaksAndValleys(std::uint8_t* record, const std::uint8_t* samples) const {
    // Eight lanes of consecutive samples: lane l always holds channel l % Channels, so
    // the walk needs no shuffling of channels apart, only the 8-wide 16-bit maximum and
    // minimum. The calculators start from -32768 and 32768; every sample is below 32768,
    // so a start of 32767 gives the same smallest value.
    constexpr int Lanes = 8;
    // Each block of eight samples starts at a multiple of Channels, which keeps the
    // lane-to-channel mapping fixed; with 4 channels, lanes 0 and 4 both hold channel 0.
    static_assert(Lanes % Channels == 0 && (SpikeRecord::NumSamples * Channels) % Lanes == 0);
    std::int16_t peakLane[Lanes], valleyLane[Lanes];
    for (int l = 0; l < Lanes; ++l) {
        peakLane[l] = -32768;
        valleyLane[l] = 32767;
    }
    for (int i = 0; i < SpikeRecord::NumSamples * Channels; i += Lanes) {
        std::int16_t v[Lanes];
        // The copy into an aligned int16 array lets samples lie at any byte address.
        std::memcpy(v, samples + 2 * i, sizeof v);
        for (int l = 0; l < Lanes; ++l) {
            peakLane[l] = v[l] > peakLane[l] ? v[l] : peakLane[l];
            valleyLane[l] = v[l] < valleyLane[l] ? v[l] : valleyLane[l];
        }
    }
    std::int16_t peak[Channels], valley[Channels];
    for (int c = 0; c < Channels; ++c) {
        peak[c] = peakLane[c];
        valley[c] = valleyLane[c];
        // Folds the lanes of one channel together, for example for 2 channels, channel 1 takes the
        // extremes of lanes 1, 3, 5 and 7.
        for (int l = c + Channels; l < Lanes; l += Channels) {
            peak[c] = peakLane[l] > peak[c] ? peakLane[l] : peak[c];
            valley[c] = valleyLane[l] < valley[c] ? valleyLane[l] : valley[c];
        }
    }
    for (int i = 0; i < NumSlots; ++i) {
        const PeakValleySlot& slot = mPeakValleySlots[i];
        SpikeRecord::SetFeature(record, i, slot.peak ? peak[slot.channel] : valley[slot.channel]);
    }
}

int FeatureCalcSet::ConvertFeatureString(std::string& text) {
    mArgs.ProcessString(text.c_str());
    const int count = mArgs.mArgc;
    if (count < 3) return StatusFeatureError;
    char** argv = mArgs.mArgv.data();
    std::string lowerName = argv[0];
    std::transform(lowerName.begin(), lowerName.end(), lowerName.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // A name containing "gca_" anywhere, in any case, is rewritten as a DotProduct string. Other
    // names are kept exactly as written.
    const bool isTemplate = lowerName.find("gca_") != std::string::npos;

    // Counted from 1: 0 and below have no 0-based form (and the lowest int has no predecessor).
    auto zeroBased = [](const char* token) { return static_cast<std::int64_t>(ParseLeadingInt(token)) - 1; };
    const std::int64_t feature = zeroBased(argv[1]);
    const std::int64_t channel = zeroBased(argv[2]);
    // On any refusal text is left unchanged. A value of 1 or more minus 1 always fits an int, so
    // the casts below are exact.
    if (feature < 0 || channel < 0) return StatusFeatureError;

    std::string result;
    // For example "Peak 1 2" becomes "Peak 0 1".
    if (count == 3) {
        result = FormatC("%s %d %d", argv[0], static_cast<int>(feature), static_cast<int>(channel));
    } else if (count == 4 && strcasecmp(argv[0], "NthSample") == 0) {
        const std::int64_t sample = zeroBased(argv[3]);
        if (sample < 0) return StatusFeatureError;
        result = FormatC("%s %d %d %d", argv[0], static_cast<int>(feature), static_cast<int>(channel),
                         static_cast<int>(sample));
    } else {
        std::string rest;
        // Tokens after the channel are copied unchanged, each followed by one space, so the result
        // ends in a space.
        for (int t = 3; t < count; ++t) {
            rest += argv[t];
            rest += ' ';
        }
        result = isTemplate ? FormatC("DotProduct %d %d %s", static_cast<int>(feature), static_cast<int>(channel),
                                      rest.c_str())
                            : FormatC("%s %d %d %s", argv[0], static_cast<int>(feature), static_cast<int>(channel),
                                      rest.c_str());
    }
    text = result;
    return StatusOk;
}

int FeatureCalcSet::SetPcaData(int channel, GslMatrixPtr eigenvectors, std::vector<double> means) {
    if (channel < 0 || channel >= PcaMaxChannels) {
        mLastError = FormatC("SetPcaData: Channel %d is not valid", channel);
        return StatusFeatureError;
    }
    // PCA calculators hold references to these tables, so they read the new data without being
    // rebuilt.
    mPcaEigenvectors[channel] = std::move(eigenvectors);
    mPcaMeans[channel] = std::move(means);
    return StatusOk;
}

int FeatureCalcSet::ClearFeatures() {
    for (auto& slot : mFeatures) slot.reset();
    // With the counts at zero, IsReady is false and ProcessSpike refuses until a default list sets
    // them again. The PCA tables are kept.
    mNumChannels = 0;
    mNumSamples = 0;
    mPeaksAndValleysOnly = false;
    return StatusOk;
}

const FeatureCalc* FeatureCalcSet::GetCalculator(int index) const {
    return (index >= 0 && index < NumSlots) ? mFeatures[index].get() : nullptr;
}

int FeatureCalcSet::SetDefaults(int channels, const char* const (&strings)[8]) {
    ClearFeatures();
    mNumChannels = channels;
    mNumSamples = SpikeRecord::NumSamples;
    for (int i = 0; i < NumSlots; ++i) {
        // Tokenising comes first, so that FindKind and the PCA component both read this string.
        mArgs.ProcessString(strings[i]);
        mFeatures[i] = CreateCalculator(FindKind(mArgs.mArgv[0]), i);
        mFeatures[i]->SetFeatureString(strings[i]);
    }
    PlanPeaksAndValleys();
    return StatusOk;
}

int FeatureCalcSet::SetDefaultFeaturesSE() {
    static const char* const strings[8] = {"Peak 0 0",        "Valley 1 0",       "Energy 2 0",       "Height 3 0",
                                           "NthSample 4 0 4", "NthSample 5 0 16", "NthSample 6 0 24", "NthSample 7 0 28"};
    return SetDefaults(1, strings);
}

int FeatureCalcSet::SetDefaultFeaturesST() {
    static const char* const strings[8] = {"Peak 0 0",   "Peak 1 1",   "Valley 2 0", "Valley 3 1",
                                           "Energy 4 0", "Energy 5 1", "Height 6 0", "Height 7 1"};
    return SetDefaults(2, strings);
}

int FeatureCalcSet::SetDefaultFeaturesTT() {
    // The trailing "0 31" gives each slot the sample range 0 to 31 explicitly.
    static const char* const strings[8] = {"Peak 0 0 0 31",   "Peak 1 1 0 31",   "Peak 2 2 0 31",   "Peak 3 3 0 31",
                                           "Valley 4 0 0 31", "Valley 5 1 0 31", "Valley 6 2 0 31", "Valley 7 3 0 31"};
    return SetDefaults(4, strings);
}
