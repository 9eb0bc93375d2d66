/*
 * Tests the header-text helpers: pulling feature definitions out of a header through an optional
 * converter, removing feature lines from text or a fixed-size block, and reading header text up to
 * a NUL or the block's end. It also checks how the header's numeric keys are applied to the static
 * settings in Ostrevant3DBase. A fixture saves and restores those statics around each settings
 * test so no case leaks into other tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "SpikeFileWriter.h"
#include "context/Ostrevant3DBase.h"
#include "context/StatusCode.h"
#include "data/DataFileHeader.h"
#include "data/MvlFileIO.h"
#include "support/TempDir.h"

namespace {

const std::string Magic = "######## Morvelant Data File Header\r\n";

// Marks a converted definition so the test sees which lines went through the converter.
int MarkConverted(std::string& line) {
    line = "conv:" + line;
    return StatusOk;
}

struct ExtractCase {
    const char* name;
    std::string text;
    std::vector<std::string> expected;
};

TEST(DataFileHeader, ExtractsFeatureDefinitions) {
    // A keyword matches in any case, anywhere in a line, even inside a longer word or a comment.
    // The definition is what follows the first space after the match, trimmed of spaces, and a
    // match with no space after it keeps the whole line. A match at offset 0 yields nothing. Only
    // -PARAMALGORITHM lines pass through the converter, and when any exist the -Feature lines are
    // ignored.
    const std::vector<ExtractCase> cases = {
        {"old form wins over the new",
         Magic + "-PARAMALGORITHM Peak 1 1\r\n\t-Feature Peak 0 0\r\n-paramalgorithm Valley 2 1\r\n"
                 "-Feature A 1 0\r\n-Feature B 2 0\r\n",
         {"conv:Peak 1 1", "conv:Valley 2 1"}},
        {"keyword before the first blank is dropped", Magic + "\t-Feature Peak 0 0\r\n", {"Peak 0 0"}},
        {"last line without CR LF", Magic + "-Feature Peak 0 0\r\n-FEATURE  Valley 1 0  ", {"Peak 0 0", "Valley 1 0"}},
        {"a line without a blank stays whole", Magic + "-Feature\tPeak\r\n", {"-Feature\tPeak"}},
        {"plain substring: longer keys and comments match",
         Magic + "-Features 3\r\n# old -feature Energy 0 0\r\n", {"3", "Energy 0 0"}},
        {"keyword at position 0 ends the extraction", "-Feature Peak 0 0\r\n-Feature Valley 1 0\r\n", {}},
        {"no feature lines", Magic + "-ADMaxValue 2048\r\n", {}},
        {"empty text", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> definitions;
        EXPECT_EQ(ExtractFeatureDefinitions(c.text, MarkConverted, definitions), StatusOk);
        EXPECT_EQ(definitions, c.expected);
    }
}

// Once the converter returns an error, the line it changed keeps that change and later lines are
// copied unconverted, so the converter runs only twice.
TEST(DataFileHeader, FailedConversionStopsConvertingLaterLines) {
    const std::string text = Magic + "-PARAMALGORITHM A 1 1\r\n-PARAMALGORITHM Bad 1 1\r\n-PARAMALGORITHM C 2 1\r\n";
    int calls = 0;
    const auto failOnBad = [&calls](std::string& line) {
        ++calls;
        if (line.starts_with("Bad")) {
            line = "half-done";
            return StatusFeatureError;
        }
        line = "conv:" + line;
        return StatusOk;
    };
    std::vector<std::string> definitions;
    ExtractFeatureDefinitions(text, failOnBad, definitions);
    EXPECT_EQ(definitions, (std::vector<std::string>{"conv:A 1 1", "half-done", "C 2 1"}));
    EXPECT_EQ(calls, 2);

    // Without a converter (no feature set) nothing is converted.
    definitions.clear();
    ExtractFeatureDefinitions(text, nullptr, definitions);
    EXPECT_EQ(definitions, (std::vector<std::string>{"A 1 1", "Bad 1 1", "C 2 1"}));
}

// Of 300 feature lines only the first 256 are kept, in their order.
TEST(DataFileHeader, ExtractionStopsAt256Definitions) {
    std::string text = Magic;
    for (int i = 0; i < 300; ++i) text += "-Feature Peak " + std::to_string(i) + "\r\n";
    std::vector<std::string> definitions;
    ExtractFeatureDefinitions(text, MarkConverted, definitions);
    ASSERT_EQ(definitions.size(), 256u);
    EXPECT_EQ(definitions.front(), "Peak 0");
    EXPECT_EQ(definitions.back(), "Peak 255");
}

struct RemoveCase {
    const char* name;
    std::string text;
    std::string expected;
};

TEST(DataFileHeader, RemovesFeatureLines) {
    // Removal cuts from the keyword's start through its CR LF, so whatever came before the keyword
    // on that line joins the next line. A last line without CR LF is cut from the keyword to the
    // end. A keyword at offset 0 is left alone.
    const std::vector<RemoveCase> cases = {
        {"tabs before the keywords stay", Magic + "-ADMaxValue 2048\r\n\t-Feature Peak 0 0\r\n\t-Feature Valley 1 0\r\n",
         Magic + "-ADMaxValue 2048\r\n\t\t"},
        {"both kinds, any case", Magic + "-PARAMALGORITHM P 1 1\r\n-a 1\r\n-feature Q 0 0\r\n-b 2\r\n",
         Magic + "-a 1\r\n-b 2\r\n"},
        {"last line without CR LF is cut at the keyword", Magic + "-a 1\r\n  -Feature Peak 0 0", Magic + "-a 1\r\n  "},
        {"an older line without CR LF last, feature lines before it",
         Magic + "\t-Feature Peak 0 0\r\n-a 1\r\n\t-Feature Valley 1 0\r\n-PARAMALGORITHM Peak 1 1",
         Magic + "\t-a 1\r\n\t"},
        {"keyword at position 0 stays", "-Feature Peak 0 0\r\n", "-Feature Peak 0 0\r\n"},
        {"nothing to remove", Magic, Magic},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = c.text;
        RemoveFeatureLines(text);
        EXPECT_EQ(text, c.expected);

        // Each case runs again on a NUL-padded HeaderSize block through the char* overload, which
        // must give the same text.
        std::vector<char> block(HeaderSize, '\0');
        std::memcpy(block.data(), c.text.data(), c.text.size());
        RemoveFeatureLines(block.data());
        EXPECT_EQ(std::string(block.data()), c.expected);
    }
}

TEST(DataFileHeader, RemovalStaysInsideABlockWithoutNul) {
    // Every byte of the block is text, up to its last.
    std::string text = Magic + "-Feature Peak 0 0\r\n-a 1\r\n";
    text.resize(HeaderSize, 'x');
    std::vector<char> block(text.begin(), text.end());
    // The sized overload must stay inside block.size(). Removing the 19-byte feature line moves
    // the rest down and ends the text with a NUL at HeaderSize - 19, leaving the final byte as it
    // was.
    RemoveFeatureLines(block.data(), block.size());
    const std::size_t kept = HeaderSize - std::strlen("-Feature Peak 0 0\r\n");
    ASSERT_EQ(std::strlen(block.data()), kept);
    EXPECT_EQ(std::string(block.data()), (Magic + "-a 1\r\n" + std::string(kept, 'x')).substr(0, kept));
    EXPECT_EQ(block[HeaderSize - 1], 'x');
}

TEST(DataFileHeader, HeaderTextEndsAtNulOrTheBlockEnd) {
    const auto block = MakeHeaderBlock(Magic + "-a 1\r\n");
    EXPECT_EQ(HeaderText(reinterpret_cast<const char*>(block.data())), Magic + "-a 1\r\n");
    // Without a NUL, the text is all HeaderSize bytes.
    const std::vector<char> full(HeaderSize, 'q');
    EXPECT_EQ(HeaderText(full.data()), std::string(HeaderSize, 'q'));
}

// The context settings a header leaves behind.
struct SettingsCase {
    const char* name;
    std::string keys;
    int adMaxValue;
    double bitVolts[4];
    double samplingFrequency;
};

// Each case overwrites the three statics, so they are saved before each test and written back
// after it.
class ContextSettings : public ::testing::Test {
protected:
    void SetUp() override {
        mSavedMax = Ostrevant3DBase::mADMaxValue;
        std::memcpy(mSavedVolts, Ostrevant3DBase::mADBitVolts, sizeof mSavedVolts);
        mSavedFrequency = Ostrevant3DBase::mSamplingFrequency;
    }
    void TearDown() override {
        Ostrevant3DBase::mADMaxValue = mSavedMax;
        std::memcpy(Ostrevant3DBase::mADBitVolts, mSavedVolts, sizeof mSavedVolts);
        Ostrevant3DBase::mSamplingFrequency = mSavedFrequency;
    }

private:
    int mSavedMax = 0;
    double mSavedVolts[4] = {};
    double mSavedFrequency = 0.0;
};

TEST_F(ContextSettings, HeaderKeysReachTheContext) {
    // Volts per bit from an input range is range / ADMaxValue / 1e6; with 1000 and 1023 that is
    // about 9.78e-7.
    const double r = 1000.0 / 1023 / 1000000.0;
    const double v = 0.000000030518;
    // ADMaxValue from 1 to 100000 is kept, and a missing key gives 32768. Any other value becomes
    // 2048, and only a value above 100000 is still used to divide the input range first.
    // InputRange overrides ADBitVolts on the channels it lists, whatever their order. Zero or
    // negative ranges, non-numbers and non-finite values leave a channel alone, and an unlisted
    // channel ends up 0.
    const std::vector<SettingsCase> cases = {
        {"input range over the AD range", "-ADMaxValue 1023\r\n-InputRange 1000 1000 1000 1000\r\n", 1023,
         {r, r, r, r}, 0.0},
        {"volts per bit for one channel", "-ADBitVolts 0.000000030518\r\n-SamplingFrequency 32556\r\n", 32768,
         {v, 0.0, 0.0, 0.0}, 32556.0},
        {"default AD range divides the input range", "-InputRange 1000 2000\r\n-ADBitVolts 1 1 1 1\r\n", 32768,
         {1000.0 / 32768 / 1e6, 2000.0 / 32768 / 1e6, 1.0, 1.0}, 0.0},
        {"range above 100000 converts first, then becomes 2048", "-ADMaxValue 200000\r\n-InputRange 1000\r\n", 2048,
         {1000.0 / 200000 / 1e6, 0.0, 0.0, 0.0}, 0.0},
        {"range 0 keeps the volts per bit", "-ADMaxValue 0\r\n-ADBitVolts 2e-8 3e-8\r\n-InputRange 1000 1000\r\n",
         2048, {2e-8, 3e-8, 0.0, 0.0}, 0.0},
        {"negative range keeps the volts per bit", "-ADMaxValue -5\r\n-ADBitVolts 2e-8\r\n-InputRange 1000\r\n",
         2048, {2e-8, 0.0, 0.0, 0.0}, 0.0},
        {"range that is not a number", "-ADMaxValue abc\r\n-InputRange 1000\r\n", 2048, {0.0, 0.0, 0.0, 0.0}, 0.0},
        {"keys without values take their defaults", "-ADMaxValue \r\n-ADBitVolts\t\r\n-SamplingFrequency # none\r\n",
         32768, {0.0, 0.0, 0.0, 0.0}, 0.0},
        {"fractional frequency is cut", "-SamplingFrequency 48000.9\r\n", 32768, {0.0, 0.0, 0.0, 0.0}, 48000.0},
        {"values that are not finite are unusable", "-ADBitVolts nan inf 1e999 4e-8\r\n-InputRange 5 nan\r\n", 32768,
         {5.0 / 32768 / 1e6, 0.0, 0.0, 4e-8}, 0.0},
        {"100000 itself is kept", "-ADMaxValue 100000\r\n", 100000, {0.0, 0.0, 0.0, 0.0}, 0.0},
        {"1 itself is kept", "-ADMaxValue 1\r\n", 1, {0.0, 0.0, 0.0, 0.0}, 0.0},
        {"the int limit becomes 2048", "-ADMaxValue 2147483647\r\n", 2048, {0.0, 0.0, 0.0, 0.0}, 0.0},
        {"the lowest int becomes 2048", "-ADMaxValue -2147483648\r\n", 2048, {0.0, 0.0, 0.0, 0.0}, 0.0},
        {"beyond the int range becomes 2048", "-ADMaxValue 4294967297\r\n", 2048, {0.0, 0.0, 0.0, 0.0}, 0.0},
    };
    TempDir dir;
    const std::string path = dir.File("settings.mse");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteSpikeFile(path, Magic + c.keys, {}));
        // Seeds the statics with values no case expects, so each check shows the header read set
        // or reset them.
        Ostrevant3DBase::mADMaxValue = 7;
        for (double& volts : Ostrevant3DBase::mADBitVolts) volts = 9.0;
        Ostrevant3DBase::mSamplingFrequency = 9.0;

        MvlFileIO io;
        int id = -1;
        ASSERT_EQ(io.OpenMvlFile(path, id), StatusOk) << io.GetLastError();
        EXPECT_EQ(ReadHeaderSettings(io, id), StatusOk);
        EXPECT_EQ(Ostrevant3DBase::mADMaxValue, c.adMaxValue);
        for (int channel = 0; channel < 4; ++channel)
            EXPECT_DOUBLE_EQ(Ostrevant3DBase::mADBitVolts[channel], c.bitVolts[channel]) << "channel " << channel;
        EXPECT_DOUBLE_EQ(Ostrevant3DBase::mSamplingFrequency, c.samplingFrequency);
    }
}

}  // namespace
