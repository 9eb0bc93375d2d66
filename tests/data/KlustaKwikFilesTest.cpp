/*
 * Checks the KlustaKwik exchange files and the dialog that launches the program. ThreeRecords
 * builds a small tetrode buffer and a RecordSpan over it, which FormatFeatureFile turns into a
 * count line followed by one line per record. ReadClusterFile reads a cluster file back and turns
 * each value into a cluster bitmask. Its Fit result reports whether the number of value lines
 * matched the record count. The dialog tests compare the command line shown to the user with the
 * argument list passed to KlustaKwik 3, which renames and converts some options.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "context/SpikeRecord.h"
#include "data/KlustaKwikDialog.h"
#include "data/KlustaKwikFiles.h"
#include "SpikeFileWriter.h"
#include "support/TempDir.h"

namespace {

// Three tetrode records whose feature f holds (record + 1) * 10 + f, record 1 negated.
struct ThreeRecords {
    // Zero-filled storage for exactly three tetrode records, so any field the constructor leaves
    // alone reads as zero.
    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(3 * SpikeRecord::TetrodeRecordSize, 0);
    RecordSpan span;
    ThreeRecords() {
        // Example: record 1, feature 2 gets -(2 * 10 + 2) = -22, which is the third value on the
        // second data line expected below.
        for (int r = 0; r < 3; ++r)
            for (int f = 0; f < 8; ++f)
                SpikeRecord::SetFeature(bytes.data() + r * SpikeRecord::TetrodeRecordSize, f,
                                        (r == 1 ? -1 : 1) * ((r + 1) * 10 + f));
        // The span only points into `bytes`, so it stays valid only as long as this object does
        // and its vector is not resized.
        span.buffer = bytes.data();
        span.count = 3;
        span.recordSize = SpikeRecord::TetrodeRecordSize;
        span.channels = 4;
    }
};

TEST(KlustaKwikFeatureFile, BytesForDefaultCustomAndNoFeatures) {
    struct Case {
        std::array<bool, 8> use;
        std::string expected;
    };
    // Each value is followed by a single space, and every line ends in CR LF. The count line gives
    // how many features are selected, not how many records there are. With no feature selected,
    // the count is 0 and each of the three records still gets an empty line.
    const Case cases[] = {
        {{true, true, true, false, false, false, false, false},
         "3\r\n10 11 12 \r\n-20 -21 -22 \r\n30 31 32 \r\n"},
        {{false, true, false, false, false, false, false, true}, "2\r\n11 17 \r\n-21 -27 \r\n31 37 \r\n"},
        {{}, "0\r\n\r\n\r\n\r\n"},
    };
    ThreeRecords records;
    for (const auto& c : cases) EXPECT_EQ(KlustaKwikFiles::FormatFeatureFile(records.span, c.use), c.expected);
    // A span with no records still produces the count line, taken from the selection alone.
    EXPECT_EQ(KlustaKwikFiles::FormatFeatureFile(RecordSpan{}, cases[0].use), "3\r\n");
}

TEST(KlustaKwikClusterFile, ValuesBecomeMasksOneLinePerRecord) {
    using Fit = KlustaKwikFiles::ClusterAssignments::Fit;
    struct Case {
        std::string text;
        int records;
        Fit fit;
        std::vector<int> masks;
    };
    // A single 2000-digit value, far longer than any line KlustaKwik writes, which the reader
    // reports as TooMany with no masks.
    const std::string longLine(2000, '2');
    // Value v becomes bit v - 2, so 2 gives mask 1, 3 gives mask 2 and 32 gives 1 << 30. Value 1,
    // values outside 2..32 and empty lines give mask 0. A line holding only whitespace after the
    // last record does not count as an extra record.
    const Case cases[] = {
        {"3\n1\n3\n", 2, Fit::Complete, {0, 2}},                     // KlustaKwik's 1 is unassigned; 3 is our 2
        {"3\r\n2\r\n32\r\n", 2, Fit::Complete, {1, 1 << 30}},        // CR LF lines; 32 is our 31
        {"9\n33\n0\n-4\n\n", 4, Fit::Complete, {0, 0, 0, 0}},        // out of range and empty: unassigned
        {"9\n-99999999999\n99999999999\n", 2, Fit::Complete, {0, 0}},  // beyond the int range
        {"3\n2\n2", 2, Fit::Complete, {1, 1}},                         // no final line end
        {"3\n2\n2\n\n", 2, Fit::Complete, {1, 1}},                     // an empty line after the last record
        {"3\n2\n2\r\n\r\n \t\n", 2, Fit::Complete, {1, 1}},          // blank lines after it
        {"3\n2\n2\n\n4\n", 2, Fit::TooMany, {1, 1}},                   // a value after the blank line
        {"3\n2\n2\n2\n", 2, Fit::TooMany, {1, 1}},
        {"3\n" + longLine + "\n", 2, Fit::TooMany, {}},                // no line KlustaKwik writes
        {"3\n2\n", 2, Fit::TooFew, {1}},
        {"3\n", 2, Fit::TooFew, {}},                                   // only the count line
        {"3", 2, Fit::TooFew, {}},
        {"", 2, Fit::TooFew, {}},
    };
    TempDir dir;
    const std::string path = dir.File("cells.clu.1");
    for (const auto& c : cases) {
        // Every case overwrites the same file, so each read sees only that case's bytes.
        ASSERT_TRUE(WriteBytes(path, {c.text.begin(), c.text.end()}));
        const auto read = KlustaKwikFiles::ReadClusterFile(path, c.records);
        // Malformed contents still give a value, and only the fit and masks describe them. An
        // empty result is kept for paths that cannot be read as files, as the next test shows.
        ASSERT_TRUE(read.has_value()) << c.text;
        EXPECT_EQ(read->fit, c.fit) << c.text;
        EXPECT_EQ(read->masks, c.masks) << c.text;
    }
}

TEST(KlustaKwikClusterFile, OnlyARegularFileIsRead) {
    TempDir dir;
    const std::string pipe = dir.File("pipe.clu.1");
    // A FIFO that nobody writes to; opening it for reading without checks would hang the test.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::string real = dir.File("real.clu.1");
    ASSERT_TRUE(WriteBytes(real, {'2', '\n', '2', '\n'}));
    const std::string link = dir.File("link.clu.1");
    // A symbolic link to a regular file, which is expected to be followed rather than refused like
    // the pipe.
    std::filesystem::create_symlink(real, link);
    // A pipe without a writer would block the open; /dev/zero would never end.
    for (const std::string& path : {pipe, std::string("/dev/zero"), dir.Path().string(), dir.File("none.clu.1")})
        EXPECT_FALSE(KlustaKwikFiles::ReadClusterFile(path, 1).has_value()) << path;
    const auto viaLink = KlustaKwikFiles::ReadClusterFile(link, 1);
    ASSERT_TRUE(viaLink.has_value());
    // The single value 2 in the linked file becomes mask 1, i.e. cluster bit 0.
    EXPECT_EQ(viaLink->masks, std::vector<int>{1});
}

TEST(KlustaKwikDialog, DefaultCommandLineAsShown) {
    KlustaKwikDialog dialog;
    dialog.SetFeatureFileName("/data/tt1");
    // The shown line quotes the feature path, prints floats with six decimals and lists the
    // options in alphabetical order.
    EXPECT_EQ(dialog.GetCommandLine(),
              "KlustaKwik \"/data/tt1\" 1 -ChangedThresh 0.500000 -DistThresh 1000.000000 -FullStepEvery 10"
              " -MaxClusters 10 -MaxIter 500 -MaxPossibleClusters 100 -MinClusters 2 -PenaltyMix 0.000000"
              " -nStarts 1 -RandomSeed 1 -SplitEvery 50");
    // Labels are numbered from 1 while the array index starts at 0.
    EXPECT_EQ(dialog.mFeatureLabel[0], "Feature 1");
    EXPECT_EQ(dialog.mFeatureLabel[7], "Feature 8");
    // By default only the first three features are selected, which matches the first case of the
    // feature-file test.
    const std::array<bool, 8> defaults = {true, true, true, false, false, false, false, false};
    EXPECT_EQ(dialog.mUseFeature, defaults);
}

TEST(KlustaKwikDialog, RunArgumentsTranslateForKlustaKwik3) {
    KlustaKwikDialog dialog;
    dialog.SetFeatureFileName("/my data/tt 1");
    dialog.mPenaltyMix = 0.25f;
    dialog.mMaxPossibleClusters = 50;
    // The cap lowers 50 to 32, and a value already at or below it is kept, as 20 shows further
    // down.
    dialog.CapMaxPossibleClusters();
    dialog.mChangedThresh = 0.1f;
    // Here the path is a separate, unquoted argument even though it contains spaces. DistThresh
    // 1000 is passed as its natural logarithm, 6.907755. PenaltyMix 0.25 becomes PenaltyK 0.75 and
    // PenaltyKLogN 0.25, i.e. 1 - mix and mix.
    EXPECT_EQ(dialog.RunArguments(),
              (std::vector<std::string>{"/my data/tt 1", "1", "-ChangedThresh", "0.100000", "-DistThresh", "6.907755",
                                        "-FullStepEvery", "10", "-MaxClusters", "10", "-MaxIter", "500",
                                        "-MaxPossibleClusters", "32", "-MinClusters", "2", "-PenaltyK", "0.750000",
                                        "-PenaltyKLogN", "0.250000", "-nStarts", "1", "-RandomSeed", "1",
                                        "-SplitEvery", "50"}));
    // The shown line keeps the documented names and the entered DistThresh.
    EXPECT_NE(dialog.GetCommandLine().find("-DistThresh 1000.000000 "), std::string::npos);
    EXPECT_NE(dialog.GetCommandLine().find("-PenaltyMix 0.250000 "), std::string::npos);
    EXPECT_NE(dialog.GetCommandLine().find("-MaxPossibleClusters 32 "), std::string::npos);

    dialog.mMaxPossibleClusters = 20;
    dialog.CapMaxPossibleClusters();
    EXPECT_EQ(dialog.mMaxPossibleClusters, 20);
    // A logarithm of zero or a negative threshold is undefined, so both values are reported as
    // invalid.
    for (float bad : {0.0f, -1.0f}) {
        dialog.mDistThresh = bad;
        EXPECT_FALSE(dialog.HasValidDistThresh());
    }
}

}  // namespace
