/*
 * Tests SelectFeatures on spike files written to disk by the SpikeFileTest fixture. A scripted
 * dialog runner keeps a copy of each FeatureDialog shown and either presses OK, cancels, or edits
 * rows through a callback. Each test checks how the dialog was preset, which -Feature lines the
 * header holds afterwards, any messages, and the feature values in the records. PeakOf and
 * FeatureLines reduce a record or a header to values that can be compared.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "data/SpikeFileFixture.h"

namespace {

using namespace spikefiletest;

// The largest of the 32 samples of one channel of a record.
int PeakOf(const std::uint8_t* record, int channels, int channel) {
    // This starts at the int16 minimum so that any sample can raise it.
    int peak = -32768;
    for (int s = 0; s < 32; ++s) peak = std::max<int>(peak, SpikeRecord::Sample(record, channels, s, channel));
    return peak;
}

std::string FeatureLines(const std::string& header) {
    std::string lines;
    // Each "\t-Feature " is 10 characters long. The text after it up to the next CRLF is kept, so
    // "\t-Feature Peak 0 0 0 31\r\n" becomes "Peak 0 0 0 31|". The search resumes one past the
    // last match.
    for (std::size_t at = header.find("\t-Feature "); at != std::string::npos; at = header.find("\t-Feature ", at + 1))
        lines += header.substr(at + 10, header.find("\r\n", at) - at - 10) + "|";
    return lines;
}

class FeatureSelectionTest : public SpikeFileTest {};

TEST_F(FeatureSelectionTest, TetrodeDefaultsPresetTheDialogAndOkRewritesTheHeader) {
    ASSERT_EQ(mData.OpenSpikeFile(WriteFile("cell.mtt", 4, 6)), StatusOk);
    mRunner.SetAction(ScriptedFeatureDialogRunner::PressOk);
    EXPECT_EQ(mData.SelectFeatures(), StatusOk);

    ASSERT_EQ(mRunner.mShown.size(), 1u);
    const FeatureDialog& shown = mRunner.mShown[0];
    EXPECT_EQ(shown.mNumSamples, 32);
    EXPECT_EQ(shown.mNumChannels, 4);
    for (int row = 0; row < 8; ++row) {
        // Tetrode defaults are list entry 0 (Peak) for rows 0–3 and entry 1 (Valley) for rows 4–7,
        // on channel row % 4 over samples 0–31.
        EXPECT_EQ(shown.mFeatureIndex[row], row < 4 ? 0 : 1);
        EXPECT_EQ(shown.mElectrode[row], row % 4);
        EXPECT_EQ(shown.mFirstSample[row], 0);
        EXPECT_EQ(shown.mLastSample[row], 31);
    }
    EXPECT_EQ(FeatureLines(HeaderTextOf(mData)),
              "Peak 0 0 0 31|Peak 1 1 0 31|Peak 2 2 0 31|Peak 3 3 0 31|"
              "Valley 4 0 0 31|Valley 5 1 0 31|Valley 6 2 0 31|Valley 7 3 0 31|");
    // rfind at position 0 checks that the header still begins with the default text.
    EXPECT_EQ(HeaderTextOf(mData).rfind(DefaultHeaderText(4), 0), 0u);
    const std::uint8_t* record = mData.GetRecordBuffer() + 5 * 304;
    // After OK the features are recomputed, so feature 3 of record 5 equals its channel 3 peak.
    EXPECT_EQ(SpikeRecord::Feature(record, 3), PeakOf(record, 4, 3));
    EXPECT_EQ(mWindows.mCursors,
              (std::vector<platform::CursorShape>{platform::CursorShape::Wait, platform::CursorShape::Cross}));
}

TEST_F(FeatureSelectionTest, SingleElectrodeDefaultsShowNthSampleRows) {
    ASSERT_EQ(mData.OpenSpikeFile(WriteFile("cell.mse", 1, 6)), StatusOk);
    mRunner.SetAction(ScriptedFeatureDialogRunner::PressOk);
    mData.SelectFeatures();
    const FeatureDialog& shown = mRunner.mShown.at(0);
    // Single-electrode rows 4–7 are NthSample at samples 4, 16, 24 and 28, with the last-sample
    // field disabled.
    const int firsts[] = {4, 16, 24, 28};
    for (int row = 4; row < 8; ++row) {
        EXPECT_EQ(shown.mFeatureIndex[row], FeatureDialog::NthSampleEntry);
        EXPECT_EQ(shown.mFirstSample[row], firsts[row - 4]);
        EXPECT_FALSE(shown.LastSampleEnabled(row));
    }
    // An NthSample line holds index, channel and one sample: "NthSample 4 0 4".
    EXPECT_NE(HeaderTextOf(mData).find("\t-Feature NthSample 4 0 4\r\n\t-Feature NthSample 5 0 16\r\n"),
              std::string::npos);
}

TEST_F(FeatureSelectionTest, StereotrodeDefaultsPresetTheirKindsAndChannels) {
    ASSERT_EQ(mData.OpenSpikeFile(WriteFile("cell.mst", 2, 6)), StatusOk);
    mRunner.SetAction(ScriptedFeatureDialogRunner::PressOk);
    mData.SelectFeatures();
    const FeatureDialog& shown = mRunner.mShown.at(0);
    const int entries[] = {0, 0, 1, 1, 2, 2, 3, 3};   // Peak, Valley, Energy, Height
    for (int row = 0; row < 8; ++row) {
        EXPECT_EQ(shown.mFeatureIndex[row], entries[row]) << row;
        EXPECT_EQ(shown.mElectrode[row], row % 2) << row;
    }
    EXPECT_EQ(shown.mNumChannels, 4);   // the lists offer every channel, whatever the data holds
    EXPECT_NE(FeatureLines(HeaderTextOf(mData)).find("Height 7 1 0 31|"), std::string::npos);
}

TEST_F(FeatureSelectionTest, OkSetsTheChosenFeaturesAndReportsRefusedOnes) {
    // Feature 6 is an ArctanPeak, which the dialog list lacks. It shows as Peak on channel 0 and
    // is written back as "Peak 6 0 0 31" after OK.
    const std::string header = DefaultHeaderText(4) + "\t-Feature ArctanPeak 6 2 0 31\r\n";
    ASSERT_EQ(mData.OpenSpikeFile(WriteFile("cell.mtt", 4, 6, {}, header)), StatusOk);
    mRunner.SetAction([](FeatureDialog& dialog) {
        dialog.mFeatureIndex[2] = 8;   // Width
        dialog.mFirstSample[2] = 5;
        dialog.mLastSample[2] = 20;
        // DotProduct has no template here, so feature 5 is refused. Its header line disappears,
        // two messages name it, and each record's value becomes 0.
        dialog.mFeatureIndex[5] = 7;   // DotProduct without its template
        return true;
    });
    mData.SelectFeatures();

    const FeatureDialog& shown = mRunner.mShown.at(0);
    EXPECT_EQ(shown.mFeatureIndex[6], 0);   // a kind the list does not offer shows as Peak on 0
    EXPECT_EQ(shown.mElectrode[6], 0);
    EXPECT_EQ(FeatureLines(HeaderTextOf(mData)),
              "Peak 0 0 0 31|Peak 1 1 0 31|Width 2 2 5 20|Peak 3 3 0 31|"
              "Valley 4 0 0 31|Peak 6 0 0 31|Valley 7 3 0 31|");
    EXPECT_EQ(mPrompts.Messages(), (std::vector<std::string>{"Error setting feature 5", "Error getting feature string 5"}));
    for (unsigned r = 0; r < 6; ++r) {
        int value = -1;
        mData.GetFeatureValue(r, 5, value);
        EXPECT_EQ(value, 0);
    }
}

TEST_F(FeatureSelectionTest, AFeatureTheDataCannotGiveKeepsTheColumnAsItWas) {
    struct Case {
        const char* file;
        int channels;
        int entry;       // feature list entry chosen for row 1
        int electrode;
        const char* refused;
    };
    const Case cases[] = {
        {"single.mse", 1, 0, 3, "Peak 1 3 0 31"},             // electrode 3 on one channel
        {"single.mse", 1, 5, 0, "NormalizedPeak 1 0 0 31"},   // a kind single electrodes lack
        {"stereo.mst", 2, 10, 2, "PCA 1 2 0 31 1"},           // a channel the data lacks
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refused);
        mPrompts.Clear();
        // The queued No answers the save question raised when opening over the previous file.
        mPrompts.QueueAnswer(platform::PromptAnswer::No);   // the file before is not saved
        ASSERT_EQ(mData.OpenSpikeFile(WriteFile(c.file, c.channels, 6)), StatusOk);
        mPrompts.Clear();
        // Recalculating first makes the values reflect the current features before the dialog
        // runs.
        mData.RecalculateFeatures();
        std::string before;
        mData.GetFeatureString(1, before);
        std::vector<int> values;
        for (unsigned r = 0; r < 6; ++r) {
            int value = 0;
            mData.GetFeatureValue(r, 1, value);
            values.push_back(value);
        }
        mRunner.SetAction([&c](FeatureDialog& dialog) {
            dialog.mFeatureIndex[1] = c.entry;
            dialog.mElectrode[1] = c.electrode;
            return true;
        });
        mData.SelectFeatures();

        EXPECT_EQ(mPrompts.Messages(),
                  std::vector<std::string>{"Error, feature 1 \"" + std::string(c.refused) +
                                           "\" cannot be calculated for data of " + std::to_string(c.channels) +
                                           " channel(s); feature 1 stays as it was"});
        std::string after;
        mData.GetFeatureString(1, after);
        EXPECT_EQ(after, before);
        EXPECT_NE(FeatureLines(HeaderTextOf(mData)).find(before + "|"), std::string::npos);
        for (unsigned r = 0; r < 6; ++r) {
            int value = 0;
            mData.GetFeatureValue(r, 1, value);
            EXPECT_EQ(value, values[r]) << r;
        }
    }
}

TEST_F(FeatureSelectionTest, PrincipalComponentOnStereotrodeDataIsTheFixedValue) {
    ASSERT_EQ(mData.OpenSpikeFile(WriteFile("cell.mst", 2, 8)), StatusOk);
    mRunner.SetAction([](FeatureDialog& dialog) {
        // On stereotrode data, PCA 1 on channel 0 is accepted without a message. The header line
        // gains a trailing 0, and each record gets −32768.
        dialog.mFeatureIndex[1] = 9;   // PCA1
        dialog.mElectrode[1] = 0;
        return true;
    });
    mData.SelectFeatures();
    EXPECT_NE(HeaderTextOf(mData).find("\t-Feature PCA 1 0 0 31 0\r\n"), std::string::npos);
    EXPECT_TRUE(mPrompts.Messages().empty());
    for (unsigned r = 0; r < 8; ++r) {
        int value = 0;
        mData.GetFeatureValue(r, 1, value);
        EXPECT_EQ(value, -32768);
    }
}

TEST_F(FeatureSelectionTest, CancelAndAnOverfullHeaderLeaveTheHeaderAlone) {
    // A header with room for hardly anything more.
    const std::string header = DefaultHeaderText(4) + "# " + std::string(16383 - DefaultHeaderText(4).size() - 40, 'x') +
                               "\r\n\t-Feature Peak 0 0\r\n";
    ASSERT_EQ(mData.OpenSpikeFile(WriteFile("cell.mtt", 4, 6, {}, header)), StatusOk);
    const std::vector<std::uint8_t> block(mData.GetHeaderBlock(), mData.GetHeaderBlock() + 16384);
    const std::vector<std::uint8_t> records = Records();

    mRunner.SetAction([](FeatureDialog& dialog) {
        dialog.mFeatureIndex[0] = 8;
        // Returning false cancels. The edit to row 0 is discarded, and the header block, records
        // and feature 0 stay unchanged.
        return false;
    });
    EXPECT_EQ(mData.SelectFeatures(), StatusOk);
    EXPECT_EQ(std::vector<std::uint8_t>(mData.GetHeaderBlock(), mData.GetHeaderBlock() + 16384), block);
    EXPECT_EQ(Records(), records);
    std::string feature;
    mData.GetFeatureString(0, feature);
    EXPECT_EQ(feature, "Peak 0 0");

    mRunner.SetAction(ScriptedFeatureDialogRunner::PressOk);
    // OK on the overfull header gives one "do not fit" message and leaves the block byte for byte
    // as before.
    mData.SelectFeatures();
    ASSERT_EQ(mPrompts.Messages().size(), 1u);
    EXPECT_NE(mPrompts.Messages()[0].find("do not fit"), std::string::npos);
    EXPECT_EQ(std::vector<std::uint8_t>(mData.GetHeaderBlock(), mData.GetHeaderBlock() + 16384), block);
}

TEST_F(FeatureSelectionTest, AfterLoadModesRecomputeOrAsk) {
    const std::string path = WriteFile("cell.mtt", 4, 3);
    struct Case {
        int mode;
        bool recomputed;
        std::size_t dialogs;
    };
    // Mode 0 neither recomputes nor asks. Mode 1 recomputes silently. Mode 2 recomputes and shows
    // the dialog once.
    for (const Case& c : {Case{0, false, 0}, Case{1, true, 0}, Case{2, true, 1}}) {
        SCOPED_TRACE(c.mode);
        mRunner.mShown.clear();
        mRunner.SetAction(ScriptedFeatureDialogRunner::PressOk);
        mData.SetRecalcFeaturesOnFileLoad(c.mode);
        mData.ClearData();
        ASSERT_EQ(mData.OpenSpikeFile(path), StatusOk);
        const std::uint8_t* record = mData.GetRecordBuffer();
        // Feature 0 matching channel 0's peak tells whether the load recomputed it, since mode 0
        // expects the stored value to differ.
        EXPECT_EQ(SpikeRecord::Feature(record, 0) == PeakOf(record, 4, 0), c.recomputed);
        EXPECT_EQ(mRunner.mShown.size(), c.dialogs);
    }
}

}  // namespace
