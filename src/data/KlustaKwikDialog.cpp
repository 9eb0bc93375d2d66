/*
 * Holds the KlustaKwik dialog values and turns them into two forms: the command line with the
 * options as documented, and the argument list that is actually started. The displayed command is
 * built from a capped copy, so the dialog's own fields stay as entered.
 */
#include "data/KlustaKwikDialog.h"

#include <cmath>

#include "context/NumberText.h"
#include "data/KlustaKwikExchange.h"

KlustaKwikDialog::KlustaKwikDialog() {
    // Labels are numbered from 1, so index 0 is "Feature 1".
    for (int i = 0; i < NumFeatures; ++i) mFeatureLabel[i] = FormatC("Feature %d", i + 1);
}

void KlustaKwikDialog::SetFeatureLabel(const std::string& label, int index) {
    // An index outside 0 to 7 is ignored and leaves the labels as they were.
    if (index >= 0 && index < NumFeatures) mFeatureLabel[index] = label;
}

void KlustaKwikDialog::CapMaxPossibleClusters() {
    if (mMaxPossibleClusters > MaxPossibleClustersCap) mMaxPossibleClusters = MaxPossibleClustersCap;
}

std::string KlustaKwikDialog::GetCommandLine() const {
    // The file base is quoted here because this text is for display; RunArguments passes it
    // unquoted.
    std::string line = std::string(ProgramName) + " \"" + mFeatureFileName + "\" 1";
    // "%5f" prints six decimals with a minimum width of 5, so 0.5 becomes "0.500000".
    line += FormatC(" -ChangedThresh %5f", static_cast<double>(mChangedThresh));
    line += FormatC(" -DistThresh %5f", static_cast<double>(mDistThresh));
    line += FormatC(" -FullStepEvery %d", mFullStepEvery);
    line += FormatC(" -MaxClusters %d", mMaxClusters);
    line += FormatC(" -MaxIter %d", mMaxIter);
    line += FormatC(" -MaxPossibleClusters %d", mMaxPossibleClusters);
    line += FormatC(" -MinClusters %d", mMinClusters);
    line += FormatC(" -PenaltyMix %5f", static_cast<double>(mPenaltyMix));
    line += FormatC(" -nStarts %d", mNStarts);
    line += FormatC(" -RandomSeed %d", mRandomSeed);
    line += FormatC(" -SplitEvery %d", mSplitEvery);
    return line;
}

// RunArguments takes the logarithm without checking, so this test rejects NaN, infinities, zero
// and negative values, none of which have a usable logarithm.
bool KlustaKwikDialog::HasValidDistThresh() const { return std::isfinite(mDistThresh) && mDistThresh > 0.0f; }

std::vector<std::string> KlustaKwikDialog::RunArguments() const {
    // The mix is split into two shares that sum to 1: 0 gives PenaltyK 1.000000 and PenaltyKLogN
    // 0.000000, and 0.25 gives 0.750000 and 0.250000. DistThresh 1000 goes in as 6.907755.
    const double mix = mPenaltyMix;
    return {mFeatureFileName,
            "1",
            "-ChangedThresh", FormatC("%5f", static_cast<double>(mChangedThresh)),
            "-DistThresh", FormatC("%5f", std::log(static_cast<double>(mDistThresh))),
            "-FullStepEvery", FormatC("%d", mFullStepEvery),
            "-MaxClusters", FormatC("%d", mMaxClusters),
            "-MaxIter", FormatC("%d", mMaxIter),
            "-MaxPossibleClusters", FormatC("%d", mMaxPossibleClusters),
            "-MinClusters", FormatC("%d", mMinClusters),
            "-PenaltyK", FormatC("%5f", 1.0 - mix),
            "-PenaltyKLogN", FormatC("%5f", mix),
            "-nStarts", FormatC("%d", mNStarts),
            "-RandomSeed", FormatC("%d", mRandomSeed),
            "-SplitEvery", FormatC("%d", mSplitEvery)};
}

std::string KlustaKwikDialog::RunCommandLine() const {
    // Capping a copy leaves this dialog's MaxPossibleClusters as entered: the default of 100 is
    // shown as 32 in the command but stays 100 in the field.
    KlustaKwikDialog capped = *this;
    capped.CapMaxPossibleClusters();
    return KlustaKwikExchange::CommandText(mProgram, capped.RunArguments());
}
