#pragma once
// FeatureDialog: the "Feature Selection" dialog's data, kept apart from its window so
// that the feature flow runs and is tested without a display. The caller (the spike
// data container's SelectFeatures) fills the public members, hands the dialog to a
// FeatureDialogRunner that shows the window, and reads the members after OK. Lives on
// the caller's stack; user-interface thread only.
//
// Rows 0..7 are the eight feature slots. The feature list offers the same entries in
// every row (FeatureNames()); a row's entry, electrode and sample numbers are indices
// into the lists the window fills from mFeatureNames, mNumChannels and mNumSamples.

#include <array>
#include <string>
#include <vector>

class FeatureDialog {
public:
    static constexpr int NumRows = 8;
    // The entry whose last-sample list is disabled: one sample, not a range.
    static constexpr int NthSampleEntry = 4;

    // The twelve names of the feature list, in list order.
    static const std::vector<std::string>& FeatureNames();

    // Control identifiers of one row, kept so that the window's controls can be found
    // by the numbers the dialog layout has always used.
    struct RowControlIds {
        int featureList, electrode, firstSample, lastSample, parameter;
    };
    static const std::array<RowControlIds, NumRows>& ControlIds();

    // Sets row `row` from a feature string as the set answers it (an unknown kind, a
    // failed lookup such as "Null Feature", or a value the lists do not offer leaves the
    // row at "Peak" on electrode 0 with an in-range sample pair). Call it after
    // mNumSamples and mNumChannels are set: they bound the values taken.
    void PresetRow(int row, const std::string& featureString);

    // The feature string OK asks for in row `row`: "NthSample i e f", "PCA i e f l c",
    // "DotProduct i e f l parameter" or "Name i e f l". An entry outside the list counts
    // as entry 0.
    std::string ComposeFeatureString(int row) const;
    // True, with the electrode, when row `row` asks for a principal component; the
    // caller must then compute that electrode's tables before setting the feature.
    bool RowNeedsPca(int row, int& electrode) const;

    // Enabling of the sample lists when the window opens.
    bool FirstSampleEnabled(int row) const { return mEnableSamples[row]; }
    bool LastSampleEnabled(int row) const { return mEnableSamples[row] && mFeatureIndex[row] != NthSampleEntry; }
    // Enabling of the last-sample list after the user picks `entry` in a row's list.
    static bool LastSampleEnabledFor(int entry) { return entry != NthSampleEntry; }

    std::vector<std::string> mFeatureNames;
    int mFirstSample[NumRows] = {0, 0, 0, 0, 0, 0, 0, 0};
    int mLastSample[NumRows] = {31, 31, 31, 31, 31, 31, 31, 31};
    bool mEnableSamples[NumRows] = {true, true, true, true, true, true, true, true};
    int mFeatureIndex[NumRows] = {0, 0, 0, 0, 0, 0, 0, 0};
    int mElectrode[NumRows] = {0, 0, 0, 0, 0, 0, 0, 0};
    std::string mParameter[NumRows];
    int mNumSamples = 0;
    int mNumChannels = 0;

private:
    const std::string& NameOfRow(int row) const;
};
