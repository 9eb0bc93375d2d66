/*
 * Tests how SpikeDataContainer opens, saves and closes spike files, using the SpikeFileTest
 * fixture's container (mData), scripted prompts and file dialog (mPrompts), temporary folder
 * (mDir) and cluster engine (mEngine). Each test queues the answers and save paths it needs before
 * the call that asks for them. It then checks the returned status, the messages shown, the record
 * bytes and the Ostrevant3DBase globals that an open sets. Most refusals end with
 * ExpectStillSorted, which shows that a failed open or save leaves the file loaded before, with
 * its records and clusters, as it was. Records follow a 16384-byte header block and take 304 bytes
 * for four channels, 176 for two and 112 for one.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>

#include "data/SpikeFileFixture.h"

namespace {

using namespace spikefiletest;

TEST_F(SpikeFileTest, OpenTakesHeaderRecordsMasksAndNames) {
    // The default text already carries an -ADMaxValue, since 2048 is expected below, so this later
    // 1023 must be ignored; the added feature line becomes feature 2.
    const std::string header = DefaultHeaderText(4) + "-ADMaxValue 1023\r\n\t-Feature Width 2 1 5 20\r\n";
    // Twelve four-channel records whose cell numbers cycle over 0, 1 and 3.
    const std::string path = WriteFile("rat1.day2.mtt", 4, 12, {0, 1, 3}, header);
    // A value that neither header line holds, so the check below shows that opening overwrote it.
    Ostrevant3DBase::mADMaxValue = 77;
    ASSERT_EQ(mData.OpenSpikeFile(path), StatusOk);

    const std::vector<std::uint8_t> file = ReadBytes(path);
    // The header block kept in memory is exactly the file's first 16384 bytes.
    EXPECT_EQ(std::memcmp(mData.GetHeaderBlock(), file.data(), 16384), 0);
    ASSERT_EQ(mData.GetNumRecords(), 12);
    EXPECT_EQ(mData.GetRecordSize(), 304);
    EXPECT_EQ(mData.GetNumChannels(), 4);
    EXPECT_EQ(mData.GetSampleOffset(), 48);
    // Loaded cell numbers become masks with bit n-1 set for cluster n: 0 stays 0, 1 becomes 1, and
    // 3 becomes 4.
    const int expectedMasks[] = {0, 1, 4};
    for (unsigned r = 0; r < 12; ++r) {
        int mask = -1;
        mData.GetClusterMask(r, mask);
        EXPECT_EQ(mask, expectedMasks[r % 3]);
    }
    std::string feature;
    mData.GetFeatureString(2, feature);
    EXPECT_EQ(feature, "Width 2 1 5 20");
    EXPECT_EQ(Ostrevant3DBase::mADMaxValue, 2048);   // the first "-ADMaxValue" counts
    EXPECT_EQ(Ostrevant3DBase::mSamplingFrequency, 32000.0);
    // The data name is the file name up to its first dot, and the title drops only the last
    // extension: rat1, rat1.day2, mtt.
    EXPECT_EQ(Ostrevant3DBase::mDataName, "rat1");
    EXPECT_EQ(Ostrevant3DBase::mWorkingDirectory, mDir.Path().string());
    EXPECT_EQ(mData.GetFileTitle(), "rat1.day2");
    EXPECT_EQ(mData.GetFileExtension(), "mtt");
    EXPECT_EQ(mData.GetFileName(), "rat1.day2.mtt");
    EXPECT_TRUE(mData.IsLoaded());
    EXPECT_TRUE(mPrompts.Messages().empty());
}

TEST_F(SpikeFileTest, OpenReadsEveryRecordKindWithAndWithoutHeader) {
    struct Case {
        std::string name;
        int channels;
        bool header;
        int records;
        std::size_t trailing;   // bytes of a partial record after the last whole one
    };
    // Covers one, two and four channels, an upper-case extension, files of records only, and a
    // 100-byte partial record that must not be counted.
    const Case cases[] = {
        {"cell.mst", 2, true, 7, 0},
        {"single.MSE", 1, true, 5, 0},
        {"old.mtt", 4, false, 10, 0},
        {"tail.mst", 2, false, 3, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SyntheticSpikes spec;
        spec.channels = c.channels;
        spec.count = c.records;
        std::vector<std::uint8_t> records = MakeSpikeRecords(spec);
        std::vector<std::uint8_t> bytes = records;
        // The partial record is filled with 0x55 so it cannot pass for zero padding.
        bytes.resize(bytes.size() + c.trailing, 0x55);
        const std::string path = mDir.File(c.name);
        ASSERT_TRUE(WriteSpikeFile(path, c.header ? std::optional(DefaultHeaderText(c.channels)) : std::nullopt, bytes));
        // Answers the save question about the file that the previous case left loaded.
        mPrompts.QueueAnswer(PromptAnswer::No);   // do not save the previous one
        ASSERT_EQ(mData.OpenSpikeFile(path), StatusOk);
        EXPECT_EQ(mData.GetNumRecords(), c.records);
        EXPECT_EQ(mData.GetNumChannels(), c.channels);
        // Only whole records are read; the trailing bytes never reach the buffer.
        EXPECT_EQ(Records(), records);
        // Without a header nothing is known of the sampling: nothing is taken from the
        // file opened before.
        EXPECT_EQ(Ostrevant3DBase::mSamplingFrequency, c.header ? 32000.0 : 0.0);
        EXPECT_EQ(Ostrevant3DBase::mADBitVolts[0], c.header ? 0.000000030518 : 0.0);
        // Only channels that the header describes get a bit-volt value, so a single channel leaves
        // the second at 0.
        EXPECT_EQ(Ostrevant3DBase::mADBitVolts[1], c.header && c.channels > 1 ? 0.000000030518 : 0.0);
    }
}

TEST_F(SpikeFileTest, AHeaderTextFillingTheWholeBlockIsReadAndSavedWhole) {
    // No NUL anywhere in the block: the text runs to its very last byte, where a key's
    // value ends.
    const std::string keys = "######## Morvelant Data File Header\r\n-RecordSize 304\r\n-ADMaxValue 1023\r\n"
                             "\t-Feature Valley 0 1 0 31\r\n";
    const std::string last = "\r\n-SamplingFrequency 30000";
    // The block is filled with 'A' so no byte is NUL; the keys come first and the last value ends
    // at byte 16383.
    std::vector<std::uint8_t> bytes(16384, 'A');
    std::copy(keys.begin(), keys.end(), bytes.begin());
    std::copy(last.begin(), last.end(), bytes.begin() + 16384 - last.size());
    SyntheticSpikes tetrode;
    tetrode.count = 10;
    const std::vector<std::uint8_t> records = MakeSpikeRecords(tetrode);
    bytes.insert(bytes.end(), records.begin(), records.end());
    const std::string path = mDir.File("full.mtt");
    ASSERT_TRUE(WriteBytes(path, bytes));

    ASSERT_EQ(mData.OpenSpikeFile(path), StatusOk) << testing::PrintToString(mPrompts.Messages());
    EXPECT_EQ(mData.GetNumRecords(), 10);
    EXPECT_EQ(Records(), records);
    EXPECT_EQ(Ostrevant3DBase::mADMaxValue, 1023);
    EXPECT_EQ(Ostrevant3DBase::mSamplingFrequency, 30000.0);
    std::string feature;
    mData.GetFeatureString(0, feature);
    EXPECT_EQ(feature, "Valley 0 1 0 31");
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + 16384, mData.GetHeaderBlock()));

    // Written back, byte for byte.
    mPrompts.QueuePath(mDir.File("saved.mtt"));
    // A file opened with a header writes that same block back ahead of the records.
    ASSERT_EQ(mData.SaveSpikeFile(), StatusOk);
    EXPECT_EQ(ReadBytes(mDir.File("saved.mtt")), bytes);
}

TEST_F(SpikeFileTest, RefusedFilesLeaveTheLoadedDataAsItWas) {
    // Loads a file with defined clusters, which ExpectStillSorted compares against after each
    // refusal.
    const std::string sorted = LoadSortedFile();
    const std::vector<std::uint8_t> records = Records();

    SyntheticSpikes tetrode;
    tetrode.count = 10;
    const std::vector<std::uint8_t> tenRecords = MakeSpikeRecords(tetrode);
    // Builds a 16384-byte header block from the text and appends the given bytes after it.
    auto withHeader = [](const std::string& text, std::vector<std::uint8_t> tail) {
        std::vector<std::uint8_t> bytes = MakeHeaderBlock(text);
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        return bytes;
    };
    const std::vector<std::uint8_t> fullHeader = MakeHeaderBlock(DefaultHeaderText(4));
    // A file that ends 10000 bytes into its header.
    const std::vector<std::uint8_t> shortHeader(fullHeader.begin(), fullHeader.begin() + 10000);

    struct Case {
        std::string name;
        std::optional<std::vector<std::uint8_t>> bytes;   // none: a folder of that name
        std::string message;
    };
    // Unknown extensions, a known extension that is not spike records, four kinds of files with no
    // records, a cut-off header, a two-channel header on a four-channel extension, and a folder.
    const Case cases[] = {
        {"spikes.dat", tenRecords, "Unable to determine File Type"},
        {"notes.txt", tenRecords, "Unable to determine File Type"},
        {"times.mts", std::vector<std::uint8_t>(80, 1), "Invalid File Type"},
        {"empty.mtt", withHeader(DefaultHeaderText(4), {}), NoRecords},
        {"tiny.mtt", std::vector<std::uint8_t>(100, 7), NoRecords},
        {"nothing.mtt", std::vector<std::uint8_t>{}, NoRecords},
        {"zeros.mtt", std::vector<std::uint8_t>(3040, 0), NoRecords},
        {"short.mtt", shortHeader, "header of file"},
        {"stereo.mtt", withHeader(DefaultHeaderText(2), tenRecords), "header of file"},
        {"folder.mtt", std::nullopt, "is not a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = mDir.File(c.name);
        if (c.bytes) {
            ASSERT_TRUE(WriteBytes(path, *c.bytes));
        } else {
            fs::create_directory(path);
        }
        mPrompts.Clear();
        // The No answers the save question about the sorted file, so the refusal is the second
        // message.
        mPrompts.QueueAnswer(PromptAnswer::No);
        // Marker values that a refused open must leave in the globals.
        Ostrevant3DBase::mADMaxValue = 1234;
        Ostrevant3DBase::mSamplingFrequency = 777.0;
        Ostrevant3DBase::mADBitVolts[0] = 0.5;
        EXPECT_EQ(mData.OpenSpikeFile(path), StatusFailed);
        ASSERT_EQ(mPrompts.Messages().size(), 2u);
        EXPECT_NE(mPrompts.Messages()[1].find(c.message), std::string::npos) << mPrompts.Messages()[1];
        EXPECT_EQ(Ostrevant3DBase::mADMaxValue, 1234);
        EXPECT_EQ(Ostrevant3DBase::mSamplingFrequency, 777.0);
        EXPECT_EQ(Ostrevant3DBase::mADBitVolts[0], 0.5);
        ExpectStillSorted(sorted, records);
    }
    // A pipe without a writer and a device are refused without blocking or reading.
    ASSERT_EQ(mkfifo(mDir.File("pipe.mtt").c_str(), 0600), 0);
    // A symbolic link to an endless character device; the link's target is not a regular file.
    fs::create_symlink("/dev/zero", mDir.File("zero.mtt"));
    for (const char* name : {"pipe.mtt", "zero.mtt"}) {
        mPrompts.Clear();
        mPrompts.QueueAnswer(PromptAnswer::No);
        EXPECT_EQ(mData.OpenSpikeFile(mDir.File(name)), StatusFailed);
        EXPECT_NE(mPrompts.Messages().back().find("is not a file"), std::string::npos) << name;
        ExpectStillSorted(sorted, records);
    }
    mPrompts.Clear();
    mPrompts.QueueAnswer(PromptAnswer::No);
    // The refusal of a missing file names it in the last message.
    EXPECT_EQ(mData.OpenSpikeFile(mDir.File("missing.mtt")), StatusFailed);
    EXPECT_NE(mPrompts.Messages().back().find("missing.mtt"), std::string::npos);
    ExpectStillSorted(sorted, records);
}

TEST_F(SpikeFileTest, AFileOfMoreRecordsThanCanBeCountedIsRefused) {
    // 2^31 single-electrode records, as a sparse file: nothing of it is read.
    const std::string path = mDir.File("huge.mse");
    ASSERT_TRUE(WriteBytes(path, {}));
    std::error_code error;
    // 112 bytes times 2^31 is exactly 2^31 single-electrode records, one more than INT_MAX; the
    // sparse file takes no disk space.
    fs::resize_file(path, std::uintmax_t{112} << 31, error);
    if (error) GTEST_SKIP() << "no sparse files here: " << error.message();
    EXPECT_EQ(mData.OpenSpikeFile(path), StatusFailed);
    // Only the refusal is shown: with nothing loaded, no save question comes first.
    ASSERT_EQ(mPrompts.Messages().size(), 1u);
    EXPECT_NE(mPrompts.Messages()[0].find("2147483648 records"), std::string::npos) << mPrompts.Messages()[0];
    EXPECT_EQ(mData.GetNumRecords(), 0);
}

TEST_F(SpikeFileTest, AFileLargerThanMemoryIsRefusedBeforeAnythingIsRead) {
    // One tetrode record more than the computer's memory holds, as a sparse file.
    const std::uint64_t memory = static_cast<std::uint64_t>(::sysconf(_SC_PHYS_PAGES)) *
                                 static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    // One record more than fits, so the records' bytes exceed memory by less than 304.
    const std::uint64_t records = memory / 304 + 1;
    // When the count itself cannot be held in an int, the count refusal of the test above would
    // fire instead.
    if (records > static_cast<std::uint64_t>(INT_MAX)) GTEST_SKIP() << "more memory than records can be counted";
    const std::string sorted = LoadSortedFile();
    const std::vector<std::uint8_t> loaded = Records();
    const std::string path = mDir.File("huge.mtt");
    ASSERT_TRUE(WriteBytes(path, {}));
    std::error_code error;
    fs::resize_file(path, records * 304, error);
    if (error) GTEST_SKIP() << "no sparse files here: " << error.message();

    mPrompts.QueueAnswer(PromptAnswer::No);
    EXPECT_EQ(mData.OpenSpikeFile(path), StatusFailed);
    ASSERT_EQ(mPrompts.Messages().size(), 2u);
    EXPECT_EQ(mPrompts.Messages()[1], "Error, file " + path + " holds " + std::to_string(records * 304) +
                                          " bytes of spike records, more than the " + std::to_string(memory) +
                                          " bytes of memory of this computer; please select a smaller file");
    ExpectStillSorted(sorted, loaded);
}

TEST_F(SpikeFileTest, AFileLargerThanTheMemoryAvailableNowIsRefused) {
    // 20 loaded tetrode records (6080 bytes), then a file of 30 (9120 bytes).
    const std::string sorted = LoadSortedFile();
    const std::vector<std::uint8_t> loaded = Records();
    const std::string path = WriteFile("next.mtt", 4, 30);
    // 30 records of 304 bytes are 9120 bytes, and 8 kB is 8192 bytes.
    const std::string refused = "Error, file " + path +
                                " holds 9120 bytes of spike records, more than the 8192 bytes of memory available on "
                                "this computer now; please close the loaded data or other programs, or select a "
                                "smaller file";
    struct Case {
        const char* what;
        std::string memInfo;
        bool loads;
    };
    const Case cases[] = {
        // The loaded records stay until the new file is read, so they do not count as free.
        {"too little", "MemTotal:       16384 kB\nMemFree:   1 kB\nMemAvailable:       8 kB\n", false},
        {"enough", "MemTotal:       16384 kB\nMemAvailable:       9 kB\n", true},
        {"no figure (an old kernel)", "MemTotal:       16384 kB\nMemFree:   1 kB\n", true},
        {"a figure not in kB", "MemAvailable:       8 MB\n", true},
    };
    const std::string memInfo = mDir.File("meminfo");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WriteBytes(memInfo, {c.memInfo.begin(), c.memInfo.end()}));
        // Reads the given file in place of the system's memory figures.
        mData.SetMemInfoPath(memInfo);
        mPrompts.Clear();
        mPrompts.QueueAnswer(PromptAnswer::No);   // do not save the loaded data
        EXPECT_EQ(mData.OpenSpikeFile(path), c.loads ? StatusOk : StatusFailed);
        if (c.loads) {
            EXPECT_EQ(mData.GetNumRecords(), 30);
            mPrompts.QueueAnswer(PromptAnswer::No);
            // Reopens the sorted file so the next case again starts with data loaded.
            ASSERT_EQ(mData.OpenSpikeFile(sorted), StatusOk);
            continue;
        }
        ASSERT_EQ(mPrompts.Messages().size(), 2u);
        EXPECT_EQ(mPrompts.Messages()[1], refused);
        ExpectStillSorted(sorted, loaded);
    }
    // With no memory figures to read, no limit is applied and the file loads.
    mData.SetMemInfoPath(mDir.File("none"));
    mPrompts.QueueAnswer(PromptAnswer::No);
    EXPECT_EQ(mData.OpenSpikeFile(path), StatusOk);
}

TEST_F(SpikeFileTest, TheQuestionsBeforeOpeningDecideWhatHappens) {
    struct Case {
        std::string name;
        std::vector<PromptAnswer> answers;
        std::optional<std::string> savePath;   // the save dialog's answer, when it is asked
        int result;
        bool clustersKept;
    };
    // Cancel at the first question fails; Yes asks a second question, where Cancel fails, No opens
    // without saving, and Yes shows the save dialog; a cancelled dialog fails. Clusters survive
    // only when the first answer is No.
    const Case cases[] = {
        {"cancel", {PromptAnswer::Cancel}, std::nullopt, StatusFailed, true},
        {"yes, then cancel", {PromptAnswer::Yes, PromptAnswer::Cancel}, std::nullopt, StatusFailed, true},
        {"yes, yes, save cancelled", {PromptAnswer::Yes, PromptAnswer::Yes}, std::nullopt, StatusFailed, true},
        {"yes, yes, saved", {PromptAnswer::Yes, PromptAnswer::Yes}, "saved.mtt", StatusOk, false},
        {"yes, no", {PromptAnswer::Yes, PromptAnswer::No}, std::nullopt, StatusOk, false},
        {"no", {PromptAnswer::No}, std::nullopt, StatusOk, true},
    };
    const std::string next = WriteFile("next.mst", 2, 6);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string sorted = LoadSortedFile();
        const std::vector<std::uint8_t> records = Records();
        for (PromptAnswer answer : c.answers) mPrompts.QueueAnswer(answer);
        // A queued nullopt is a cancelled save dialog; it is read only if the dialog is shown.
        mPrompts.QueuePath(c.savePath ? std::optional(mDir.File(*c.savePath)) : std::nullopt);

        EXPECT_EQ(mData.OpenSpikeFile(next), c.result);
        const auto messages = mPrompts.Messages();
        ASSERT_GE(messages.size(), 1u);
        EXPECT_EQ(messages[0], "Would you like to save changes to " + sorted + " before opening " + next + "?");
        if (c.answers[0] == PromptAnswer::Yes) {
            EXPECT_EQ(messages[1], "Would you like to save this data before closing?");
        }
        if (c.result == StatusOk) {
            EXPECT_EQ(mData.GetNumRecords(), 6);
            // Cluster 3 comes from the sorted file.
            EXPECT_EQ(mEngine.IsClusterDefined(3), c.clustersKept);
        } else {
            ExpectStillSorted(sorted, records);
        }
        if (c.savePath) {
            // Nothing was changed, so the save copies the sorted file byte for byte.
            EXPECT_EQ(ReadBytes(mDir.File(*c.savePath)), ReadBytes(sorted));
        }
        // Back to the sorted file for the next case, whatever is loaded now.
        mPrompts.Clear();
        // Answers the save question that the next case's LoadSortedFile meets.
        mPrompts.QueueAnswer(PromptAnswer::No);
    }
}

TEST_F(SpikeFileTest, UndoNeverPutsTheMasksOfTheFileBeforeOntoANewOne) {
    ASSERT_EQ(mData.OpenSpikeFile(WriteFile("first.mtt", 4, 9, {0, 1, 3})), StatusOk);
    // Takes an undo copy of the first file's masks.
    ASSERT_EQ(mData.SaveClusterMasks(), StatusOk);
    mPrompts.QueueAnswer(PromptAnswer::No);
    ASSERT_EQ(mData.OpenSpikeFile(WriteFile("second.mtt", 4, 9, {2})), StatusOk);
    const std::vector<std::uint8_t> records = Records();
    // The copy belongs to the first file, so restoring is refused with StatusInvalid and the
    // records stay as they are.
    EXPECT_EQ(mData.RestoreClusterMasks(), StatusInvalid);
    EXPECT_EQ(Records(), records);
}

TEST_F(SpikeFileTest, OnlineDataIsReplacedWithoutAQuestion) {
    std::uint8_t* place = nullptr;
    // Three 304-byte online records; place receives a pointer to where they go.
    ASSERT_EQ(mData.AddRecords(3, 304, place), StatusOk);
    EXPECT_EQ(mData.OpenSpikeFile(WriteFile("cell.mtt", 4, 5)), StatusOk);
    // No question and no dialog at all: the online records are dropped.
    EXPECT_TRUE(mPrompts.History().empty());
    EXPECT_EQ(mData.GetNumRecords(), 5);
}

TEST_F(SpikeFileTest, SaveWritesLowestClusterNumbersWithoutTouchingMasksOrUndo) {
    const std::string original = WriteFile("cell.mtt", 4, 9, {0, 1, 3});
    ASSERT_EQ(mData.OpenSpikeFile(original), StatusOk);

    // Unchanged data saves back byte for byte.
    mPrompts.QueuePath(mDir.File("same.mtt"));
    ASSERT_EQ(mData.SaveSpikeFile(), StatusOk);
    EXPECT_EQ(ReadBytes(mDir.File("same.mtt")), ReadBytes(original));
    // One dialog, whose request takes its title, extension and proposed name from the loaded file.
    ASSERT_EQ(mPrompts.History().size(), 1u);
    const platform::FileDialogRequest& request = mPrompts.History()[0].request;
    EXPECT_EQ(request.title, "Save Morvelant Spike File");
    EXPECT_EQ(request.defaultExtension, "mtt");
    EXPECT_EQ(request.initialFileName, "cell.mtt");

    // Spike 0 in clusters 2 and 5, then an undo copy, then spike 1 moved to cluster 4.
    std::uint8_t* buffer = mData.GetRecordBuffer();
    // 18 has bits 1 and 4 set: clusters 2 and 5.
    SpikeRecord::SetCellNumber(buffer, 18);
    // The undo copy is taken here, before spike 1 changes.
    ASSERT_EQ(mData.SaveClusterMasks(), StatusOk);
    // 8 has bit 3 set: cluster 4.
    SpikeRecord::SetCellNumber(buffer + 304, 8);
    mPrompts.QueuePath(mDir.File("sorted.mtt"));
    mPrompts.QueueAnswer(PromptAnswer::Yes);   // save although spike 0 loses cluster 5
    ASSERT_EQ(mData.SaveSpikeFile(), StatusOk);
    // rfind at position 0 checks that the message begins with this sentence.
    EXPECT_EQ(mPrompts.Messages().back().rfind("1 spike belongs to more than one cluster.", 0), 0u);

    const std::vector<std::uint8_t> saved = ReadBytes(mDir.File("sorted.mtt"));
    ASSERT_EQ(saved.size(), 16384u + 9 * 304);
    // On file each record holds the lowest cluster of its mask: 18 gives 2, 8 gives 4, and record
    // 2's mask 4 gives 3.
    EXPECT_EQ(SpikeRecord::CellNumber(saved.data() + 16384), 2u);
    EXPECT_EQ(SpikeRecord::CellNumber(saved.data() + 16384 + 304), 4u);
    EXPECT_EQ(SpikeRecord::CellNumber(saved.data() + 16384 + 2 * 304), 3u);
    // Saving converts only the bytes written; the masks in memory stay as they were.
    EXPECT_EQ(SpikeRecord::CellNumber(buffer), 18u);
    EXPECT_EQ(SpikeRecord::CellNumber(buffer + 304), 8u);
    ASSERT_EQ(mData.RestoreClusterMasks(), StatusOk);
    EXPECT_EQ(SpikeRecord::CellNumber(buffer + 304), 1u);   // the undo copy is the one taken before saving

    SpikeDataContainer reopened;
    reopened.SetRecalcFeaturesOnFileLoad(0);
    // Reopening turns the cluster numbers back into masks: 2 becomes 2 and 4 becomes 8.
    ASSERT_EQ(reopened.OpenSpikeFile(mDir.File("sorted.mtt")), StatusOk);
    int mask = 0;
    reopened.GetClusterMask(0, mask);
    EXPECT_EQ(mask, 2);
    reopened.GetClusterMask(1, mask);
    EXPECT_EQ(mask, 8);
}

TEST_F(SpikeFileTest, SaveSaysHowManySpikesLoseAClusterAndSavesOnlyWhenTheUserWants) {
    struct Case {
        std::vector<std::uint32_t> masks;   // cycled over the records
        int several;                        // spikes in more than one cluster
    };
    const Case cases[] = {
        {{0, 1, 2, 4, 0x80000000u}, 0},
        {{3, 0, 1}, 3},                               // 9 records: records 0, 3 and 6
        {{0x80000001u, 5, 8, 0xFFFFFFFFu, 0, 6}, 6},  // records 0, 1, 3, 5, 6 and 7
    };
    ASSERT_EQ(mData.OpenSpikeFile(WriteFile("cell.mtt", 4, 9)), StatusOk);
    std::uint8_t* buffer = mData.GetRecordBuffer();
    int saved = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.several);
        for (int r = 0; r < 9; ++r) SpikeRecord::SetCellNumber(buffer + r * 304, c.masks[r % c.masks.size()]);
        // Counts the records whose mask has more than one bit set.
        EXPECT_EQ(mData.CountSpikesInSeveralClusters(), c.several);
        for (PromptAnswer answer : {PromptAnswer::No, PromptAnswer::Yes}) {
            mPrompts.Clear();
            const std::string target = mDir.File("saved" + std::to_string(saved++) + ".mtt");
            mPrompts.QueuePath(target);
            mPrompts.QueueAnswer(answer);
            // Without spikes in several clusters the save asks nothing; otherwise only Yes saves,
            // and No leaves no file.
            const bool saves = c.several == 0 || answer == PromptAnswer::Yes;
            EXPECT_EQ(mData.SaveSpikeFile(), saves ? StatusOk : StatusFailed);
            EXPECT_EQ(fs::exists(target), saves);
            if (c.several == 0) {
                EXPECT_TRUE(mPrompts.Messages().empty());
                continue;
            }
            ASSERT_FALSE(mPrompts.Messages().empty());
            EXPECT_EQ(mPrompts.History()[0].buttons, platform::PromptButtons::YesNo);
            // The count is the message's first words, in the plural for several spikes.
            EXPECT_EQ(mPrompts.Messages()[0].rfind(std::to_string(c.several) + " spikes belong to more than one cluster.", 0),
                      0u);
        }
    }
}

TEST_F(SpikeFileTest, SaveAsksBeforeOverwritingAndNeverDestroysTheOldFile) {
    ASSERT_EQ(mData.OpenSpikeFile(WriteFile("cell.mtt", 4, 4)), StatusOk);
    const std::string target = mDir.File("target.mtt");
    // An existing three-byte file, to show that a refused overwrite keeps it.
    ASSERT_TRUE(WriteBytes(target, {1, 2, 3}));

    mPrompts.QueuePath(target);
    mPrompts.QueueAnswer(PromptAnswer::No);
    // No at the overwrite question fails and leaves the old bytes.
    EXPECT_EQ(mData.SaveSpikeFile(), StatusFailed);
    EXPECT_EQ(mPrompts.Messages().back(), "The file " + target + " exists.  Would you like to overwrite this file?");
    EXPECT_EQ(ReadBytes(target), (std::vector<std::uint8_t>{1, 2, 3}));

    // Names that the data could not be read back from are refused.
    for (const char* name : {"wrong.mse", "wrong.mts"}) {
        // Four-channel data under a single-electrode or .mts name is refused before any file is
        // created.
        mPrompts.QueuePath(mDir.File(name));
        EXPECT_EQ(mData.SaveSpikeFile(), StatusFailed);
        EXPECT_NE(mPrompts.Messages().back().find("another kind of data file"), std::string::npos);
        EXPECT_FALSE(fs::exists(mDir.File(name)));
    }

    // A folder that does not exist: the message names the file and the reason.
    const std::string nowhere = mDir.File("none/cell.mtt");
    mPrompts.QueuePath(nowhere);
    EXPECT_EQ(mData.SaveSpikeFile(), StatusFailed);
    EXPECT_NE(mPrompts.Messages().back().find(nowhere), std::string::npos);
    // The reason is the system's error text for the missing folder.
    EXPECT_NE(mPrompts.Messages().back().find("No such file or directory"), std::string::npos);

    mPrompts.QueuePath(target);
    mPrompts.QueueAnswer(PromptAnswer::Yes);
    EXPECT_EQ(mData.SaveSpikeFile(), StatusOk);
    // After Yes the header and all four records replace the old bytes; the loaded data is
    // unchanged.
    EXPECT_EQ(ReadBytes(target).size(), 16384u + 4 * 304);
    EXPECT_EQ(mData.GetNumRecords(), 4);
}

TEST_F(SpikeFileTest, SavedUnderAnotherNameTheDataGoesByThatName) {
    ASSERT_EQ(mData.OpenSpikeFile(WriteFile("cell.day1.mtt", 4, 4)), StatusOk);
    const fs::path elsewhere = mDir.Path() / "copies";
    fs::create_directory(elsewhere);
    const std::string renamed = (elsewhere / "rat2.day3.mtt").string();

    // A cancelled or refused save keeps the names.
    mPrompts.QueuePath(std::nullopt);
    EXPECT_EQ(mData.SaveSpikeFile(), StatusFailed);
    mPrompts.QueuePath(mDir.File("wrong.mse"));
    EXPECT_EQ(mData.SaveSpikeFile(), StatusFailed);
    EXPECT_EQ(Ostrevant3DBase::mDataName, "cell");
    EXPECT_EQ(mData.GetFileName(), "cell.day1.mtt");

    mPrompts.QueuePath(renamed);
    ASSERT_EQ(mData.SaveSpikeFile(), StatusOk);
    // After a save that succeeds, every name follows the path saved to.
    EXPECT_EQ(Ostrevant3DBase::mDataName, "rat2");
    EXPECT_EQ(Ostrevant3DBase::mWorkingDirectory, elsewhere.string());
    EXPECT_EQ(mData.GetFileName(), "rat2.day3.mtt");
    EXPECT_EQ(mData.GetFileTitle(), "rat2.day3");
    EXPECT_EQ(mData.GetFilePath(), renamed);
    mPrompts.Clear();
    mPrompts.QueuePath(std::nullopt);
    mData.SaveSpikeFile();
    // The next save dialog proposes the new name.
    EXPECT_EQ(mPrompts.History().back().request.initialFileName, "rat2.day3.mtt");
}

TEST_F(SpikeFileTest, DataWithoutHeaderIsSavedWithOneAndOpensAgain) {
    // Online data: no file type, no name, no header.
    std::uint8_t* place = nullptr;
    // Five two-channel online records of 176 bytes, filled below with synthetic data.
    ASSERT_EQ(mData.AddRecords(5, 176, place), StatusOk);
    SyntheticSpikes spec;
    spec.channels = 2;
    spec.count = 5;
    const std::vector<std::uint8_t> records = MakeSpikeRecords(spec);
    std::memcpy(place, records.data(), records.size());
    // Checked at the end: none of the opens below may change it.
    Ostrevant3DBase::mADMaxValue = 1500;
    mPrompts.QueuePath(mDir.File("online.mst"));
    ASSERT_EQ(mData.SaveSpikeFile(), StatusOk);
    const platform::FileDialogRequest& request = mPrompts.History()[0].request;
    // The extension follows the two-channel records; online data has no name to propose.
    EXPECT_EQ(request.defaultExtension, "mst");
    EXPECT_EQ(request.initialFileName, "");

    // An old file of records only keeps its records when saved and read again.
    const std::string old = WriteFile("old.mse", 1, 4, {}, std::nullopt);

    for (const std::string& path : {mDir.File("online.mst"), old}) {
        SCOPED_TRACE(path);
        SpikeDataContainer reopened;
        reopened.SetRecalcFeaturesOnFileLoad(0);
        ASSERT_EQ(reopened.OpenSpikeFile(path), StatusOk);
        if (path == old) {
            mPrompts.Clear();
            mPrompts.QueuePath(mDir.File("old-saved.mse"));
            ASSERT_EQ(reopened.SaveSpikeFile(), StatusOk);
            // Empties the container so the saved copy opens without any question.
            reopened.ClearData();
            ASSERT_EQ(reopened.OpenSpikeFile(mDir.File("old-saved.mse")), StatusOk);
        }
        // Each file now carries a generated header that begins with the header title line and
        // includes the record size and a default feature line.
        const std::string text = HeaderTextOf(reopened);
        EXPECT_EQ(text.rfind("######## Morvelant Data File Header\r\n", 0), 0u) << text;
        EXPECT_NE(text.find("-RecordSize " + std::to_string(reopened.GetRecordSize())), std::string::npos);
        EXPECT_NE(text.find("\t-Feature Peak 0 0"), std::string::npos);
        EXPECT_EQ(reopened.GetNumRecords(), path == old ? 4 : 5);
    }
    EXPECT_EQ(Ostrevant3DBase::mADMaxValue, 1500);
}

TEST_F(SpikeFileTest, CloseAsksAndDropsDataAndClusters) {
    const std::string sorted = LoadSortedFile();
    const std::vector<std::uint8_t> records = Records();

    mPrompts.QueueAnswer(PromptAnswer::Cancel);
    EXPECT_EQ(mData.CloseSpikeFile(), StatusFailed);
    // With no save path queued, the dialog counts as cancelled.
    mPrompts.QueueAnswer(PromptAnswer::Yes);   // and the save dialog is cancelled
    EXPECT_EQ(mData.CloseSpikeFile(), StatusFailed);
    ExpectStillSorted(sorted, records);

    mPrompts.QueueAnswer(PromptAnswer::No);
    EXPECT_EQ(mData.CloseSpikeFile(), StatusOk);
    EXPECT_EQ(mData.GetNumRecords(), 0);
    // Closing frees the record buffer and leaves no cluster defined.
    EXPECT_EQ(mData.GetRecordBuffer(), nullptr);
    EXPECT_FALSE(mData.IsLoaded());
    EXPECT_FALSE(mEngine.IsClusterDefined(1));
}

}  // namespace
