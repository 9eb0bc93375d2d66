#pragma once
// FeatureCalcSet: the eight feature calculators of the loaded spike data, one per
// feature field. It creates calculators from feature strings by their kind word,
// computes all eight features of a spike (ProcessSpike), answers each slot's string,
// fills the default lists for 1, 2 or 4 channels, converts feature strings of the
// older 1-based header form, and owns the principal-component tables that "PCA"
// calculators read. Owned by the spike data container. User-interface thread only,
// except ProcessSpike: once IsReady, several threads may run it on different records.

#include <array>
#include <memory>
#include <string>

#include "context/ArgcArgvProcessor.h"
#include "features/FeatureCalc.h"
#include "features/PcaTables.h"

// The kind words in the order in which they are recognised.
inline constexpr const char* FeatureCalcNames[] = {
    "Peak",   "Valley",    "Energy",     "Height",     "Width", "Area", "DotProduct",
    "NormalizedPeak", "NthSample", "ShapeMatch", "ArctanPeak", "Slope", "FFT", "PCA"};

class FeatureCalcSet {
public:
    FeatureCalcSet() = default;
    ~FeatureCalcSet() { ClearFeatures(); }
    FeatureCalcSet(const FeatureCalcSet&) = delete;
    FeatureCalcSet& operator=(const FeatureCalcSet&) = delete;

    // A new calculator of the string's kind in the slot the string names. A refused
    // string leaves the slot empty; an unknown kind word or a slot outside 0..7 leaves
    // it as it was.
    int SetFeature(const std::string& text);
    // As SetFeature, but a calculator that cannot compute the set's records at all
    // (FeatureCalc::CanCompute) is not taken: the slot keeps what it had, and the
    // answer is StatusInvalid.
    int SetComputableFeature(const std::string& text);
    // The feature string of a slot; "Null Feature" for an empty slot (with an error).
    int GetFeature(int index, std::string& out);
    // The eight features of one record whose samples start at `samples`; a refused or
    // empty-computing calculator keeps the record's value, an empty slot gives 0.
    int ProcessSpike(std::uint8_t* record, const std::uint8_t* samples);
    // An older 1-based feature string rewritten 0-based, in place.
    int ConvertFeatureString(std::string& text);
    // Takes over the tables of a channel 0..3 (null and empty drop them); every "PCA"
    // calculator of that channel uses them from now on. StatusFeatureError, tables
    // released, for another channel.
    int SetPcaData(int channel, GslMatrixPtr eigenvectors, std::vector<double> means);
    int ClearFeatures();
    int SetDefaultFeaturesSE();
    int SetDefaultFeaturesST();
    int SetDefaultFeaturesTT();

    // Whether ProcessSpike will compute (a default list has set the counts).
    bool IsReady() const;
    int GetNumChannels() const { return mNumChannels; }
    const std::string& GetLastError() const { return mLastError; }
    const FeatureCalc* GetCalculator(int index) const;
    const PcaEigenvectorTable& GetPcaEigenvectors() const { return mPcaEigenvectors; }
    const PcaMeanTable& GetPcaMeans() const { return mPcaMeans; }

private:
    std::unique_ptr<FeatureCalc> CreateCalculator(int kind, int index);
    // A calculator for the string, of the slot it names; 0 or StatusFeatureError.
    int ParseFeature(const std::string& text, int& index, std::unique_ptr<FeatureCalc>& calc);
    int SetDefaults(int channels, const char* const (&strings)[8]);
    // Notes whether every slot is a "Peak" or "Valley" over all samples at scale 1 (the
    // tetrode defaults): ProcessSpike then finds each channel's extremes in one walk
    // over the samples instead of one walk per slot, with the same values.
    void PlanPeaksAndValleys();
    template <int Channels>
    void StorePeaksAndValleys(std::uint8_t* record, const std::uint8_t* samples) const;

    struct PeakValleySlot {
        bool peak = false;
        int channel = 0;
    };

    std::array<std::unique_ptr<FeatureCalc>, 8> mFeatures;
    ArgcArgvProcessor mArgs;
    std::string mLastError;
    int mNumChannels = 0;
    int mNumSamples = 0;
    PcaEigenvectorTable mPcaEigenvectors;
    PcaMeanTable mPcaMeans;
    bool mPeaksAndValleysOnly = false;
    std::array<PeakValleySlot, 8> mPeakValleySlots{};
};
