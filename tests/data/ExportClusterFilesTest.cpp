/*
 * Tests the container's export and import operations on a small stereotrode data set. The exports
 * cover per-cluster timestamp files in binary big-endian and text form, an average-waveform table
 * and one spike file per cluster. The fixture installs scripted prompts, a recording window, the
 * container and a cluster engine into the static context, and the tests read back messages, cursor
 * changes and files. Other cases read timestamp files back into masks with undo, refuse bad files,
 * ask before overwriting, and report outputs that cannot be written without leaving partial files.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "SpikeFileWriter.h"
#include "clusters/ClusterEngine.h"
#include "context/SpikeRecord.h"
#include "data/SpikeDataContainer.h"
#include "platform/RecordingWindowRequests.h"
#include "platform/ScriptedUserPrompts.h"
#include "support/TempDir.h"

namespace {

// Six stereotrode spikes at 1000 us apart (timestamps 1000000 + 1000 i) in clusters
// 1, 3, 0, 1+3, 3, 0 (masks 1, 4, 0, 5, 4, 0), data named "rat3" in a fresh directory,
// with a real container and cluster engine in the context. The exports run through the
// container's operations.
class ExportTest : public ::testing::Test {
protected:
    ExportTest() : mEngine(Ostrevant3DBase::mRColorInstance) {}

    // Records must exist and carry their masks before DefineClustersFromSpikes, which builds the
    // cluster set from them.
    void SetUp() override {
        Ostrevant3DBase::mUserPrompts = &mPrompts;
        Ostrevant3DBase::mWindowRequests = &mWindow;
        Ostrevant3DBase::mSpikeData = &mData;
        Ostrevant3DBase::mClusterEngine = &mEngine;
        Ostrevant3DBase::mWorkingDirectory = mDir.Path().string();
        Ostrevant3DBase::mDataName = "rat3";
        SyntheticSpikes spec;
        spec.channels = 2;
        spec.count = 6;
        spec.timestampStep = 1000;
        const auto records = MakeSpikeRecords(spec);
        std::uint8_t* place = nullptr;
        // A return of 0 means the 6 × 176 bytes were reserved and place points at them.
        ASSERT_EQ(mData.AddRecords(6, SpikeRecord::StereotrodeRecordSize, place), 0);
        std::memcpy(place, records.data(), records.size());
        const int masks[6] = {1, 4, 0, 5, 4, 0};
        for (int i = 0; i < 6; ++i) {
            std::uint8_t* record = place + i * SpikeRecord::StereotrodeRecordSize;
            // Replaces the synthetic timestamps with 1000000 + 1000 i, the values the exports are
            // checked against.
            SpikeRecord::SetTimestamp(record, 1000000 + 1000 * i);
            // The cell-number field holds the cluster bitmask, bit c-1 for cluster c, so mask 5
            // means clusters 1 and 3.
            SpikeRecord::SetCellNumber(record, static_cast<std::uint32_t>(masks[i]));
        }
        // Spike-file exports copy this header block as their first 16384 bytes.
        std::memcpy(mData.GetHeaderBlock(), "######## Morvelant Data File Header\r\n", 37);
        mEngine.DefineClustersFromSpikes();
    }
    // Resets every static the tests set, so no later test sees this fixture's objects after they
    // are destroyed.
    void TearDown() override {
        Ostrevant3DBase::mUserPrompts = nullptr;
        Ostrevant3DBase::mWindowRequests = nullptr;
        Ostrevant3DBase::mSpikeData = nullptr;
        Ostrevant3DBase::mClusterEngine = nullptr;
        Ostrevant3DBase::mWorkingDirectory.clear();
        Ostrevant3DBase::mDataName.clear();
        Ostrevant3DBase::mSamplingFrequency = 0.0;
    }
    std::vector<int> Masks() {
        std::vector<int> masks;
        for (int i = 0; i < mData.GetNumRecords(); ++i) {
            int mask = 0;
            mData.GetClusterMask(static_cast<unsigned>(i), mask);
            masks.push_back(mask);
        }
        return masks;
    }
    std::vector<std::string> FilesWritten() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(mDir.Path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string Text(const std::string& name) const {
        const auto bytes = ReadBytes(mDir.File(name));
        return {bytes.begin(), bytes.end()};
    }

    TempDir mDir;
    platform::ScriptedUserPrompts mPrompts;
    platform::RecordingWindowRequests mWindow;
    SpikeDataContainer mData;
    ClusterEngine mEngine;
};

// An MClust file read the way MClust reads it: the header text, then big-endian
// counts of 100 microseconds.
std::vector<std::uint64_t> MicrosecondsInMClustFile(const std::vector<std::uint8_t>& bytes) {
    // The export's header is this fixed 26-byte text, checked before any times are read.
    const std::string header = "%%BEGINHEADER\n%%ENDHEADER\n";
    EXPECT_GE(bytes.size(), header.size());
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + header.size()), header);
    std::vector<std::uint64_t> times;
    // Each 4-byte big-endian count times 100 gives microseconds, e.g. 0x00002710 = 10000 gives
    // 1000000 us.
    for (std::size_t at = header.size(); at + 4 <= bytes.size(); at += 4)
        times.push_back(100ull * ((std::uint64_t{bytes[at]} << 24) | (bytes[at + 1] << 16) | (bytes[at + 2] << 8) |
                                  bytes[at + 3]));
    EXPECT_EQ((bytes.size() - header.size()) % 4, 0u);
    return times;
}

// A spike in several clusters goes only into its lowest cluster's file: spike 3 (mask 5) is in _01
// with spike 0, not in _03. The cluster number appears as two digits after _OT_.
TEST_F(ExportTest, MClustFilesHoldTheLowestClusterAndReadBackIntoTheMasks) {
    EXPECT_EQ(mData.SaveTimestampFiles(), 0);
    EXPECT_EQ(FilesWritten(), (std::vector<std::string>{"rat3_OT_01.t", "rat3_OT_03.t"}));
    EXPECT_EQ(MicrosecondsInMClustFile(ReadBytes(mDir.File("rat3_OT_01.t"))),
              (std::vector<std::uint64_t>{1000000, 1003000}));
    EXPECT_EQ(MicrosecondsInMClustFile(ReadBytes(mDir.File("rat3_OT_03.t"))),
              (std::vector<std::uint64_t>{1001000, 1004000}));
    EXPECT_EQ(mPrompts.Messages(), std::vector<std::string>{"Timestamp files written to " + mDir.Path().string() + "/"});
    // The cursor shows Wait during the export and goes back to Cross after it.
    EXPECT_EQ(mWindow.mCursors,
              (std::vector<platform::CursorShape>{platform::CursorShape::Wait, platform::CursorShape::Cross}));

    // Round trip: cleared masks come back, each spike in the lowest cluster it had.
    for (int i = 0; i < 6; ++i) SpikeRecord::SetCellNumber(mData.GetRecordBuffer() + i * 176, 0);
    mEngine.DeleteAllClusters();
    mPrompts.Clear();
    mPrompts.QueuePaths({mDir.File("rat3_OT_01.t"), mDir.File("rat3_OT_03.t")});
    EXPECT_EQ(mData.OpenTimestampFiles(), 0);
    // Spike 3 comes back as 1, not 5, because only cluster 1's file names it.
    EXPECT_EQ(Masks(), (std::vector<int>{1, 4, 0, 1, 4, 0}));
    EXPECT_TRUE(mEngine.IsClusterDefined(1));
    EXPECT_TRUE(mEngine.IsClusterDefined(3));
    // Both paths come from a single prompt titled Open Timestamp File.
    ASSERT_EQ(mPrompts.History().size(), 1u);
    EXPECT_EQ(mPrompts.History()[0].text, "Open Timestamp File");

    // Reading them can be undone.
    Ostrevant3DBase::RestoreUndoSnapshot();
    EXPECT_EQ(Masks(), std::vector<int>(6, 0));
    EXPECT_FALSE(mEngine.IsClusterDefined(1));
}

// Files named with cluster 33, no cluster number or 00 are refused, and so are missing, FIFO and
// device files. All are listed in one message and left unread. Only rat3_OT_02.t, cluster 2,
// changes spike 0.
TEST_F(ExportTest, TimestampFilesNamingNoClusterAreRefused) {
    const std::vector<std::uint8_t> file = {'%', '%', 'E', 'N', 'D', 'H', 'E', 'A', 'D', 'E', 'R', '\n',
                                            0,   0,   0x27, 0x10};  // 10000 units: 1000000 us, spike 0
    for (const char* name : {"rat3_OT_33.t", "cells.t", "rat3_OT_00.t"}) ASSERT_TRUE(WriteBytes(mDir.File(name), file));
    ASSERT_TRUE(WriteBytes(mDir.File("rat3_OT_02.t"), file));
    // A pipe without a writer must not block the open; /dev/zero must not be read whole.
    ASSERT_EQ(mkfifo(mDir.File("pipe_OT_05.t").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", mDir.File("zero_OT_06.t"));
    const auto before = Masks();
    mPrompts.QueuePaths({mDir.File("rat3_OT_33.t"), mDir.File("cells.t"), mDir.File("rat3_OT_00.t"),
                         mDir.File("missing_OT_04.t"), mDir.File("pipe_OT_05.t"), mDir.File("zero_OT_06.t"),
                         mDir.File("rat3_OT_02.t")});
    EXPECT_EQ(mData.OpenTimestampFiles(), 0);
    auto expected = before;
    expected[0] |= 2;  // only the file naming cluster 2 was read
    EXPECT_EQ(Masks(), expected);
    ASSERT_EQ(mPrompts.Messages().size(), 1u);
    const std::string message = mPrompts.Messages()[0];
    for (const char* name :
         {"rat3_OT_33.t", "cells.t", "rat3_OT_00.t", "missing_OT_04.t", "pipe_OT_05.t", "zero_OT_06.t"})
        EXPECT_NE(message.find(name), std::string::npos) << name;
    EXPECT_EQ(message.find("rat3_OT_02.t"), std::string::npos);

    // An empty path list stands for a cancelled dialog and fails. With no records loaded the
    // operation fails with a message instead of asking.
    mPrompts.Clear();
    mPrompts.QueuePaths({});
    EXPECT_EQ(mData.OpenTimestampFiles(), StatusFailed) << "cancelled";
    mData.ClearData();
    EXPECT_EQ(mData.OpenTimestampFiles(), StatusFailed);
    EXPECT_EQ(mPrompts.Messages(), std::vector<std::string>{"You must first open a spike file!"});
}

TEST_F(ExportTest, AsciiTimestampsAndAverageWaveforms) {
    EXPECT_EQ(mData.SaveAsciiTimestampFiles(), 0);
    // One decimal microsecond value per CR LF line.
    EXPECT_EQ(Text("rat3_OT_01.txt"), "1000000\r\n1003000\r\n");
    EXPECT_EQ(Text("rat3_OT_03.txt"), "1001000\r\n1004000\r\n");

    // At 30000 Hz a sample lasts 1/30 ms, so the time line starts 0.00, 0.03, 0.07: milliseconds
    // rounded to two places.
    Ostrevant3DBase::mSamplingFrequency = 30000.0;
    EXPECT_EQ(mData.SaveAvgWaveforms(), 0);
    const std::string table = Text("rat3_AvgWaveforms.csv");
    EXPECT_EQ(table.substr(0, 18), "0.00, 0.03, 0.07, ");
    int lines = 0;
    for (std::size_t at = table.find("\r\n"); at != std::string::npos; at = table.find("\r\n", at + 2)) ++lines;
    EXPECT_EQ(lines, 1 + 2 * 2);  // the time line, two channels for each of clusters 1 and 3
    EXPECT_EQ(mPrompts.Messages().back(), "Average waveform files written to " + mDir.Path().string() + "/");
}

TEST_F(ExportTest, OneSpikeFilePerClusterAskingBeforeOverwriting) {
    EXPECT_EQ(mData.SaveMultipleSpikeFiles(), 0);
    EXPECT_EQ(mPrompts.Messages(), std::vector<std::string>{"Spike files written to " + mDir.Path().string()});
    const auto bytes = ReadBytes(mDir.File("rat3_OT_03.mst"));
    // 16384 header bytes, then the cluster's 2 records.
    ASSERT_EQ(bytes.size(), 16384u + 2 * 176u);
    EXPECT_EQ(std::memcmp(bytes.data(), mData.GetHeaderBlock(), 16384), 0);
    // Records 1 and 4, with the cluster number stored in place of the mask.
    for (int k = 0; k < 2; ++k) {
        const std::uint8_t* written = bytes.data() + 16384 + k * 176;
        const std::uint8_t* original = mData.GetRecordBuffer() + (k == 0 ? 1 : 4) * 176;
        EXPECT_EQ(SpikeRecord::CellNumber(written), 3u);
        // From byte 16 on, the written record matches the original, while its cell number holds 3
        // in place of the mask.
        EXPECT_EQ(std::memcmp(written + 16, original + 16, 176 - 16), 0);
        EXPECT_EQ(SpikeRecord::Timestamp(written), SpikeRecord::Timestamp(original));
    }
    EXPECT_EQ(ReadBytes(mDir.File("rat3_OT_01.mst")).size(), 16384u + 2 * 176u);
    EXPECT_EQ(Masks(), (std::vector<int>{1, 4, 0, 5, 4, 0})) << "the masks in memory stay";

    // Existing files: No to the question stops before anything is touched.
    mPrompts.Clear();
    ASSERT_TRUE(WriteBytes(mDir.File("rat3_OT_01.mst"), {1, 2, 3}));
    // Answering No makes the whole save fail before anything is written, so the 3-byte file is
    // unchanged.
    mPrompts.QueueAnswer(platform::PromptAnswer::No);
    EXPECT_EQ(mData.SaveMultipleSpikeFiles(), StatusFailed);
    EXPECT_EQ(mPrompts.Messages(), std::vector<std::string>{"The file " + mDir.File("rat3_OT_01.mst") +
                                                            " exists.  Would you like to overwrite this file?"});
    EXPECT_EQ(ReadBytes(mDir.File("rat3_OT_01.mst")), (std::vector<std::uint8_t>{1, 2, 3}));

    // Without anyone to ask, nothing is overwritten.
    Ostrevant3DBase::mUserPrompts = nullptr;
    EXPECT_EQ(mData.SaveMultipleSpikeFiles(), StatusFailed);
    EXPECT_EQ(ReadBytes(mDir.File("rat3_OT_01.mst")), (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST_F(ExportTest, ASpikeFileThatCannotBeWrittenStopsTheSaveNamingTheClustersLeftOut) {
    // Cluster 5 as well, so that a cluster follows the one whose file fails.
    SpikeRecord::SetCellNumber(mData.GetRecordBuffer() + 2 * 176, 16);
    mEngine.DefineClustersFromSpikes();
    // A folder where cluster 3's file belongs: there is no file to overwrite, so nobody
    // is asked, and no file can take the folder's place.
    const std::string blocked = mDir.File("rat3_OT_03.mst");
    ASSERT_TRUE(std::filesystem::create_directory(blocked));

    // Files are written in cluster order: cluster 1's file is written and cluster 3's fails on the
    // folder. The save stops there and names clusters 3 and 5 as left out.
    EXPECT_EQ(mData.SaveMultipleSpikeFiles(), StatusFailed);
    ASSERT_EQ(mPrompts.Messages().size(), 1u) << testing::PrintToString(mPrompts.Messages());
    const std::string message = mPrompts.Messages()[0];
    // rfind at offset 0 tests that the message starts with this text.
    EXPECT_EQ(message.rfind("These files could not be written:\r\n" + blocked + ": ", 0), 0u) << message;
    EXPECT_NE(message.find("\r\nSaving stopped there: the spike files of clusters 3 and 5 were not written."),
              std::string::npos)
        << message;
    // Cluster 1's file was written before; nothing else is left behind.
    EXPECT_EQ(FilesWritten(), (std::vector<std::string>{"rat3_OT_01.mst", "rat3_OT_03.mst"}));
    EXPECT_TRUE(std::filesystem::is_directory(blocked));
    EXPECT_EQ(ReadBytes(mDir.File("rat3_OT_01.mst")).size(), 16384u + 2 * 176u);

    // The last cluster's file failing leaves only that one out.
    ASSERT_TRUE(std::filesystem::remove(blocked));
    ASSERT_TRUE(std::filesystem::remove(mDir.File("rat3_OT_01.mst")));
    ASSERT_TRUE(std::filesystem::create_directory(mDir.File("rat3_OT_05.mst")));
    mPrompts.Clear();
    EXPECT_EQ(mData.SaveMultipleSpikeFiles(), StatusFailed);
    ASSERT_EQ(mPrompts.Messages().size(), 1u) << testing::PrintToString(mPrompts.Messages());
    EXPECT_NE(mPrompts.Messages()[0].find("\r\nSaving stopped there: the spike file of cluster 5 was not written."),
              std::string::npos)
        << mPrompts.Messages()[0];
}

// Each operation, pointed at a missing folder, must fail with one message that starts with the
// path it tried, and must not create the folder.
TEST_F(ExportTest, UnwritableOutputsAreReportedAndNeverLeftHalfWritten) {
    const std::string missing = mDir.File("no-such-directory");
    Ostrevant3DBase::mWorkingDirectory = missing;
    using Operation = int (SpikeDataContainer::*)();
    const Operation operations[] = {&SpikeDataContainer::SaveMultipleSpikeFiles, &SpikeDataContainer::SaveTimestampFiles,
                                    &SpikeDataContainer::SaveAsciiTimestampFiles, &SpikeDataContainer::SaveAvgWaveforms};
    for (Operation operation : operations) {
        mPrompts.Clear();
        // Calls the member function through its pointer on mData.
        EXPECT_EQ((mData.*operation)(), StatusFailed);
        ASSERT_EQ(mPrompts.Messages().size(), 1u);
        EXPECT_EQ(mPrompts.Messages()[0].rfind("These files could not be written:\r\n" + missing + "/rat3_", 0), 0u)
            << mPrompts.Messages()[0];
    }
    EXPECT_FALSE(std::filesystem::exists(missing));
}

// With no clusters, each operation still succeeds and reports once. Only the average-waveform
// table is written, and it holds just an empty line.
TEST_F(ExportTest, WithoutDefinedClustersNothingIsWrittenButTheTable) {
    mEngine.DeleteAllClusters();
    EXPECT_EQ(mData.SaveMultipleSpikeFiles(), 0);
    EXPECT_EQ(mData.SaveTimestampFiles(), 0);
    EXPECT_EQ(mData.SaveAsciiTimestampFiles(), 0);
    EXPECT_EQ(mData.SaveAvgWaveforms(), 0);
    EXPECT_EQ(mPrompts.Messages().size(), 4u);
    EXPECT_EQ(FilesWritten(), std::vector<std::string>{"rat3_AvgWaveforms.csv"});
    EXPECT_EQ(Text("rat3_AvgWaveforms.csv"), "\r\n");
}

}  // namespace
