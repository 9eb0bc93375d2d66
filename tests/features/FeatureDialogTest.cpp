/*
 * Tests the feature dialog's row logic: PresetRow maps a feature string onto a list entry,
 * electrode and sample range; ComposeFeatureString builds the string back from a row; and the
 * enable checks decide which sample lists apply. MakeDialog supplies the feature names, 32 samples
 * and 4 channels these need.
 */
#include <gtest/gtest.h>

#include <string>

#include "features/FeatureDialog.h"

namespace {

FeatureDialog MakeDialog() {
    FeatureDialog dialog;
    dialog.mFeatureNames = FeatureDialog::FeatureNames();
    dialog.mNumSamples = 32;
    dialog.mNumChannels = 4;
    return dialog;
}

struct PresetCase {
    std::string featureString;
    int entry, electrode, first, last;
};

TEST(FeatureDialog, PresetReadsEveryKindOfFeatureString) {
    // Strings with no list entry fall back to entry 0, electrode 0, samples 0 to 31; PCA picks
    // entry 9 or 10 for component 0 or 1, and NthSample keeps 31 as last sample.
    const PresetCase cases[] = {
        {"Peak 0 0 0 31", 0, 0, 0, 31},
        {"Valley 7 3 0 31", 1, 3, 0, 31},
        {"Energy 2 0", 2, 0, 0, 31},
        {"NthSample 4 0 4", 4, 0, 4, 31},
        {"Width 2 1 5 20", 8, 1, 5, 20},
        {"PCA 3 1 0 31 1", 10, 1, 0, 31},
        {"PCA 3 2 0 31 0", 9, 2, 0, 31},
        // Kinds the list does not offer, and the set's answer for an empty slot.
        {"ArctanPeak 6 2 0 31", 0, 0, 0, 31},
        {"Null Feature", 0, 0, 0, 31},
        // A component or sample numbers without a list entry must not select nothing.
        {"PCA 3 1 0 31 5", 0, 0, 0, 31},
        {"Peak 1 0 40 99", 0, 0, 0, 31},
        {"peak 1 2", 0, 0, 0, 31},  // names are compared with case
    };
    for (const PresetCase& c : cases) {
        FeatureDialog dialog = MakeDialog();
        dialog.PresetRow(3, c.featureString);
        EXPECT_EQ(dialog.mFeatureIndex[3], c.entry) << c.featureString;
        EXPECT_EQ(dialog.mElectrode[3], c.electrode) << c.featureString;
        EXPECT_EQ(dialog.mFirstSample[3], c.first) << c.featureString;
        EXPECT_EQ(dialog.mLastSample[3], c.last) << c.featureString;
    }
}

struct ComposeCase {
    int entry, electrode, first, last;
    std::string parameter, expected;
};

TEST(FeatureDialog, ComposesTheFeatureStringOfEachEntry) {
    // The slot number 2 comes from the row; entry -1 composes as Peak, NthSample gives only its
    // first sample, PCA entries append entry - 9 as component, and DotProduct appends the
    // parameter after a space.
    const ComposeCase cases[] = {
        {0, 1, 0, 31, "", "Peak 2 1 0 31"},
        {8, 0, 5, 20, "", "Width 2 0 5 20"},
        {4, 0, 16, 31, "", "NthSample 2 0 16"},
        {10, 1, 0, 31, "", "PCA 2 1 0 31 1"},
        {11, 3, 2, 30, "", "PCA 2 3 2 30 2"},
        {7, 0, 0, 31, "", "DotProduct 2 0 0 31 "},
        {7, 0, 0, 31, "1 2 3", "DotProduct 2 0 0 31 1 2 3"},
        {-1, 0, 0, 31, "", "Peak 2 0 0 31"},
    };
    for (const ComposeCase& c : cases) {
        FeatureDialog dialog = MakeDialog();
        dialog.mFeatureIndex[2] = c.entry;
        dialog.mElectrode[2] = c.electrode;
        dialog.mFirstSample[2] = c.first;
        dialog.mLastSample[2] = c.last;
        dialog.mParameter[2] = c.parameter;
        EXPECT_EQ(dialog.ComposeFeatureString(2), c.expected);
        int electrode = -1;
        // Only entries from 9 on need PCA tables, and then the row's electrode is reported.
        EXPECT_EQ(dialog.RowNeedsPca(2, electrode), c.entry >= 9);
        if (c.entry >= 9) {
            EXPECT_EQ(electrode, c.electrode);
        }
    }
}

TEST(FeatureDialog, NthSampleDisablesOnlyTheLastSampleList) {
    FeatureDialog dialog = MakeDialog();
    dialog.PresetRow(4, "NthSample 4 0 4");
    dialog.PresetRow(5, "Peak 5 0 0 31");
    EXPECT_TRUE(dialog.FirstSampleEnabled(4));
    EXPECT_FALSE(dialog.LastSampleEnabled(4));
    EXPECT_TRUE(dialog.LastSampleEnabled(5));
    // Clearing the row's sample flag disables both lists even for Peak.
    dialog.mEnableSamples[5] = false;
    EXPECT_FALSE(dialog.FirstSampleEnabled(5));
    EXPECT_FALSE(dialog.LastSampleEnabled(5));
}

}  // namespace
