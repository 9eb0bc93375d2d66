/*
 * Checks how Morvelant data files are opened, probed and queried. MvlFileIO keeps a table of open
 * files addressed by small integer identifiers. MvlFileAttributes maps a path's extension to a
 * file type, record size and timestamp offset. FileReader validates the fixed-size header block
 * and splits the records into sectors. The helpers build file images byte by byte: a header Block
 * padded to HeaderSize, synthetic Records, and Concat to join them. Each test writes such an image
 * into a TempDir and opens it through the public calls.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <filesystem>
#include <random>
#include <sys/stat.h>

#include "SpikeFileWriter.h"
#include "context/SpikeRecord.h"
#include "context/StatusCode.h"
#include "data/FileReader.h"
#include "data/MvlFileAttributes.h"
#include "data/MvlFileIO.h"
#include "support/TempDir.h"

namespace {

// The magic line is 37 bytes including its CR LF.
const std::string Magic = "######## Morvelant Data File Header\r\n";

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// `a` is taken by value so that it can be extended and returned without touching the caller's
// vector.
std::vector<std::uint8_t> Concat(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<std::uint8_t> Records(int channels, int count) {
    SyntheticSpikes spikes;
    spikes.channels = channels;
    spikes.count = count;
    return MakeSpikeRecords(spikes);
}

// A header block whose text is `text`; `fill` replaces the NUL padding, so that a block
// without any NUL can be made.
std::vector<std::uint8_t> Block(const std::string& text, char fill = '\0') {
    // The block is always exactly HeaderSize bytes, whether the text is shorter or longer.
    std::vector<std::uint8_t> block(HeaderSize, static_cast<std::uint8_t>(fill));
    // Text longer than the block is cut off at HeaderSize bytes.
    std::copy_n(text.begin(), std::min(text.size(), HeaderSize), block.begin());
    return block;
}

TEST(MvlFileIO, OpensValidFileIndexesSectorsAndCloses) {
    TempDir dir;
    const std::string path = dir.File("cell.mse");
    // 12345 single-electrode records of 112 bytes each.
    const auto records = Records(1, 12345);
    ASSERT_TRUE(WriteSpikeFile(path, DefaultHeaderText(1), records));

    MvlFileIO io;
    // The 7 is a sentinel that must be replaced by 0, the first free slot.
    int id = 7;
    ASSERT_EQ(io.OpenMvlFile(path, id), StatusOk) << io.GetLastError();
    EXPECT_EQ(id, 0);
    EXPECT_EQ(io.NumFilesInUse(), 1);
    EXPECT_EQ(io.GetLastError(), "");

    const char* header = nullptr;
    ASSERT_EQ(io.GetHeader(id, header), StatusOk);
    EXPECT_EQ(std::string(header, Magic.size()), Magic);

    // The reader behind the identifier indexed 3 sectors of at most 5000 records each.
    FileReader reader;
    // A second, independent FileReader on the same path, used to look at the sector index
    // directly.
    ASSERT_EQ(reader.InitFileReader(path), StatusOk) << reader.GetLastError();
    EXPECT_EQ(reader.RecordCount(), 12345);
    ASSERT_EQ(reader.NumSectors(), 3);
    // Sectors hold at most 5000 records, so 12345 records split into 5000, 5000 and the remaining
    // 2345. The last index is inclusive.
    const int bounds[3][2] = {{0, 4999}, {5000, 9999}, {10000, 12344}};
    for (int a = 0; a < 3; ++a) {
        const RecordSector& sector = reader.Sector(a);
        EXPECT_EQ(sector.firstIndex, bounds[a][0]);
        EXPECT_EQ(sector.lastIndex, bounds[a][1]);
        // 112 is the single-electrode record size. Each sector stores the timestamps of its first
        // and last record.
        EXPECT_EQ(sector.firstTimestamp, SpikeRecord::Timestamp(records.data() + bounds[a][0] * 112));
        EXPECT_EQ(sector.lastTimestamp, SpikeRecord::Timestamp(records.data() + bounds[a][1] * 112));
    }
    // Initialising a reader twice is refused with the init-state code rather than re-reading the
    // file.
    EXPECT_EQ(reader.InitFileReader(path), StatusInitState);
    int released = -1;
    EXPECT_EQ(reader.ShutdownFileReader(released), StatusOk);
    EXPECT_EQ(released, 0);
    int value = 0;
    // After shutdown, lookups report the shut-down state, which differs from the never-initialised
    // state tested next.
    EXPECT_EQ(reader.GetHeaderMetaData("-RecordSize", 0, value), StatusShutDown);

    EXPECT_EQ(io.CloseMvlFile(id), StatusOk);
    EXPECT_EQ(io.NumFilesInUse(), 0);
    // Closing frees the slot, so the same identifier no longer refers to any file.
    EXPECT_EQ(io.GetHeader(id, header), StatusBadParameter);
    EXPECT_NE(io.GetLastError().find("does not have a file associated"), std::string::npos);
}

TEST(MvlFileIO, ReaderRefusesLookupsBeforeInitialisation) {
    FileReader reader;
    int value = 0;
    double real = 0.0;
    EXPECT_EQ(reader.GetHeaderMetaData("-RecordSize", 0, value), StatusInitState);
    EXPECT_EQ(reader.GetHeaderMetaData("-RecordSize", 0, real), StatusInitState);
    EXPECT_NE(reader.GetLastError().find("FileReader::GetHeaderMetaData()"), std::string::npos);
}

// One probe: a file name whose extension selects the expected record size, its bytes, the expected
// open status, and the record count expected after a successful open.
struct ProbeCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    int result;
    const char* errorPart;  // a piece of the last-error text, or the record count on success
    int records = 0;
};

TEST(MvlFileIO, ProbeAcceptsOrRefusesFiles) {
    TempDir dir;
    const auto valid = Block(DefaultHeaderText(4));
    // Deterministic noise from a fixed seed. The file is large enough to exceed the header size
    // but holds no magic line.
    std::vector<std::uint8_t> garbage(20000);
    std::mt19937 random(7);
    for (auto& byte : garbage) byte = static_cast<std::uint8_t>(random());

    // "-RecordSize 30" ends at byte 16382; the block's last byte ('4') is the value's last digit.
    std::string cutSize = Magic + std::string(HeaderSize - 1 - Magic.size() - 14, ' ') + "-RecordSize 30";
    cutSize += '4';

    // The extension fixes the record size (.mtt means 304), and a RecordSize in the header must
    // agree with it. A header with no RecordSize key is accepted. The magic check is
    // case-sensitive, and trailing bytes shorter than a record are ignored.
    const std::vector<ProbeCase> cases = {
        {"valid.dat", Concat(valid, Records(4, 3)), StatusBadParameter, "unknown filePath extension"},
        {"short.mtt", std::vector<std::uint8_t>(valid.begin(), valid.end() - 1), StatusBadParameter,
         "too small to contain a header"},
        {"empty.mtt", {}, StatusBadParameter, "too small to contain a header"},
        {"exact.mtt", valid, StatusOk, "", 0},
        {"wrongsize.mtt", Block(Magic + "-RecordSize 176\r\n"), StatusBadParameter,
         "recordSizeExt: 304, recordSizeHeader: 176"},
        {"nosize.mtt", Concat(Block(Magic + "-ADMaxValue 2048\r\n"), Records(4, 2)), StatusOk, "", 2},
        {"garbage.mtt", garbage, StatusBadParameter, "does not contain a valid Morvelant header"},
        {"magic-case.mtt", Block("######## morvelant\r\n"), StatusBadParameter, "valid Morvelant header"},
        // A partial last record is not counted.
        {"truncated.mtt", Concat(Concat(valid, Records(4, 2)), std::vector<std::uint8_t>(50, 1)), StatusOk, "", 2},
        // No NUL anywhere in the block: the text runs to its end.
        {"nonul.mtt", Concat(Block(Magic + "-RecordSize 304 ", 'A'), Records(4, 1)), StatusOk, "", 1},
        {"size-ending-at-the-last-byte.mtt", Concat(Block(cutSize), Records(4, 1)), StatusOk, "", 1},
        {"garbage-after-magic.mtt", Concat(Bytes("######## Morvelant"), garbage), StatusOk, "",
         static_cast<int>((18 + garbage.size() - HeaderSize) / 304)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteBytes(dir.File(c.name), c.bytes));
        MvlFileIO io;
        // The sentinel 5 must become 0 on success and -1 on failure.
        int id = 5;
        EXPECT_EQ(io.OpenMvlFile(dir.File(c.name), id), c.result);
        if (c.result == StatusOk) {
            EXPECT_EQ(id, 0);
            // Whatever the block holds, a lookup ends with a value or one of the reader's
            // status codes.
            for (const char* key : {"-ADMaxValue", "-RecordSize", "-", "######## Morvelant"}) {
                double value = 0.0;
                const int result = io.GetHeaderMetaData(id, key, 0, value);
                EXPECT_TRUE(result == StatusOk || result == StatusNoHeader || result == StatusBadParameter) << key;
            }
            FileReader reader;
            ASSERT_EQ(reader.InitFileReader(dir.File(c.name)), StatusOk);
            EXPECT_EQ(reader.RecordCount(), c.records);
            // Every successful case here holds fewer than 5000 records, so a file with records has
            // exactly one sector and a file without records has none.
            EXPECT_EQ(reader.NumSectors(), c.records > 0 ? 1 : 0);
        } else {
            // A refused file takes no slot in the table.
            EXPECT_EQ(id, -1);
            EXPECT_EQ(io.NumFilesInUse(), 0);
            EXPECT_NE(io.GetLastError().find(c.errorPart), std::string::npos) << io.GetLastError();
        }
    }
}

TEST(MvlFileIO, OpenFailuresNameThePath) {
    TempDir dir;
    // A directory whose name ends in .mtt, so the extension check passes and the open itself must
    // fail.
    std::filesystem::create_directory(dir.File("folder.mtt"));
    MvlFileIO io;
    int id = 0;
    EXPECT_EQ(io.OpenMvlFile(dir.File("missing.mtt"), id), StatusOpenFailed);
    // errno 2 is ENOENT (no such file). The message includes both the errno and the path.
    EXPECT_NE(io.GetLastError().find("Exception opening file.  errno: 2"), std::string::npos) << io.GetLastError();
    EXPECT_NE(io.GetLastError().find("missing.mtt"), std::string::npos);
    // A folder and a named pipe without a writer are no data files (the pipe must not block).
    ASSERT_EQ(mkfifo(dir.File("pipe.mtt").c_str(), 0600), 0);
    for (const char* name : {"folder.mtt", "pipe.mtt"}) {
        SCOPED_TRACE(name);
        // Both the directory and the FIFO fail with the same open-failed status and the
        // attributes-layer message.
        EXPECT_EQ(io.OpenMvlFile(dir.File(name), id), StatusOpenFailed);
        EXPECT_NE(io.GetLastError().find("MvlFileAttributes::OpenMvlFile() - Error opening file.  FilePath:"),
                  std::string::npos)
            << io.GetLastError();
    }
}

TEST(MvlFileIO, ExtensionTableIsTakenFromTheWholePath) {
    // Only the extension table is exercised here, so no file is needed.
    MvlFileAttributes attributes;
    struct {
        const char* path;
        int result;
        DataFileType type;
        int recordSize;
        int timestampOffset;
    } const cases[] = {
        {"a/B.MTT", 0, DataFileTetrode, 304, 0}, {"x.mst", 0, DataFileStereotrode, 176, 0},
        {"x.mse", 0, DataFileSingleElectrode, 112, 0}, {"x.mts", 0, DataFileTimestamp, 8, 0},
        {"x.mcs", 0, DataFileCSC, 1044, 0}, {"x.mev", 0, DataFileEvent, 184, 6},
        {"x.mvt", 0, DataFileVideo, 1828, 6}, {"mtt", 0, DataFileTetrode, 304, 0},
        {"x.dat", -203, DataFileInvalid, 0, 0}, {"tt", -203, DataFileInvalid, 0, 0},
        {"", -203, DataFileInvalid, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // The outputs start at values that cannot be expected, so each case proves that all three
        // outputs are written, even on failure.
        DataFileType type = DataFileCSC;
        int recordSize = -1;
        int offset = -1;
        EXPECT_EQ(attributes.GetFileTypeFromExtension(c.path, type, recordSize, offset), c.result);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(recordSize, c.recordSize);
        EXPECT_EQ(offset, c.timestampOffset);
    }
    int recordSize = 0;
    // A null header pointer is refused rather than read.
    EXPECT_EQ(attributes.GetRecordSizeFromHeader(nullptr, recordSize), StatusBadParameter);
}

// Header text -> key, argument index -> expected status and values.
struct LookupCase {
    std::string text;
    std::string key;
    int index;
    int result;
    int intValue = 0;
    double doubleValue = 0.0;
};

TEST(MvlFileIO, KeyLookupFollowsTheHeaderSyntax) {
    TempDir dir;
    const std::string path = dir.File("keys.mtt");
    // A text filling the whole block, without a NUL: byte 16383 ('9') is the last value's last digit.
    std::string longLine = Magic + "-Long ";
    longLine += std::string(HeaderSize - 1 - longLine.size() - 8, '7') + " -End 42";
    // Sixteen thousand digits overflow a double to infinity, while the int result is clamped to
    // 2147483647.
    const double tooLarge = std::numeric_limits<double>::infinity();
    ASSERT_EQ(longLine.size(), HeaderSize - 1);
    // A key whose last letter is the block's last byte has no value after it.
    const std::string keyAtTheEnd = Magic + std::string(HeaderSize - Magic.size() - 5, ' ') + "-Tail";

    // Arguments are split on spaces and tabs, and a "#" ends them, so index 2 on the first line is
    // refused. A key must match case and must start with '-'. A "#" before a key does not hide it:
    // the first occurrence, 5, wins. Non-numeric text reads as 0 with success, leading digits are
    // used, and ints are truncated or clamped. A key followed only by whitespace before the next
    // line gives the argument-refused code, while a key with no whitespace after it gives the same
    // code as an absent key.
    const std::vector<LookupCase> cases = {
        {Magic + "-InputRange\t1000\t 2000 # comment\r\n", "-InputRange", 0, 0, 1000, 1000.0},
        {Magic + "-InputRange\t1000\t 2000 # comment\r\n", "-InputRange", 1, 0, 2000, 2000.0},
        {Magic + "-InputRange\t1000\t 2000 # comment\r\n", "-InputRange", 2, -203},
        {Magic + "-InputRange 1 2 3 4\r\n", "-InputRange", 4, -203},
        {Magic + "-InputRange 1 2 3 4\r\n", "-InputRange", -1, -203},
        {Magic + "-ADBitVoltsX 1\r\n-ADBitVolts 2\r\n", "-ADBitVolts", 0, -209},
        {Magic + "-ADBitVolts 2\r\n", "-adbitvolts", 0, -209},
        {Magic + "-ADBitVolts 2\r\n", "ADBitVolts", 0, -203},
        {Magic + "-ADBitVolts 2\r\n", "", 0, -203},
        {Magic + "-SamplingFrequency 48000.9\r\n", "-SamplingFrequency", 0, 0, 48000, 48000.9},
        {Magic + "-SamplingFrequency abc\r\n", "-SamplingFrequency", 0, 0, 0, 0.0},
        {Magic + "-SamplingFrequency 12abc\r\n", "-SamplingFrequency", 0, 0, 12, 12.0},
        {Magic + "-Empty \r\n-Next 1\r\n", "-Empty", 0, -203},
        {Magic + "-Empty\r\n", "-Empty", 0, -209},
        {Magic + "-Empty", "-Empty", 0, -209},
        {Magic + "# -Hidden 5\r\n-Hidden 6\r\n", "-Hidden", 0, 0, 5, 5.0},
        {Magic + "-Big 99999999999999\r\n", "-Big", 0, 0, 2147483647, 99999999999999.0},
        {Magic + "-ADBitVolts 0.000000030518", "-ADBitVolts", 0, 0, 0, 0.000000030518},
        {longLine, "-Long", 0, 0, 2147483647, tooLarge},
        {longLine, "-End", 0, 0, 429, 429.0},
        {keyAtTheEnd, "-Tail", 0, -209},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(Magic.size(), 60) + " / " + c.key);
        // Only the long-line case is HeaderSize - 1 bytes long, and its fill '9' supplies the
        // final digit of "-End 429".
        ASSERT_TRUE(WriteBytes(path, Concat(Block(c.text, c.text.size() == HeaderSize - 1 ? '9' : '\0'),
                                            Records(4, 1))));
        MvlFileIO io;
        int id = -1;
        ASSERT_EQ(io.OpenMvlFile(path, id), StatusOk) << io.GetLastError();
        // The -5 sentinels show that a refused lookup leaves the output untouched.
        int intValue = -5;
        double doubleValue = -5.0;
        EXPECT_EQ(io.GetHeaderMetaData(id, c.key, c.index, intValue), c.result) << io.GetLastError();
        EXPECT_EQ(io.GetHeaderMetaData(id, c.key, c.index, doubleValue), c.result);
        if (c.result == StatusOk) {
            EXPECT_EQ(io.GetLastError(), "");
            EXPECT_EQ(intValue, c.intValue);
            EXPECT_DOUBLE_EQ(doubleValue, c.doubleValue);
        } else {
            EXPECT_EQ(intValue, -5);
            EXPECT_NE(io.GetLastError().find("FileReader::GetHeaderMetaData"), std::string::npos) << io.GetLastError();
        }
    }
}

TEST(MvlFileIO, BadIdentifiersAreRefused) {
    TempDir dir;
    const std::string path = dir.File("a.mst");
    ASSERT_TRUE(WriteSpikeFile(path, DefaultHeaderText(2), Records(2, 1)));
    MvlFileIO io;
    int id = -1;
    ASSERT_EQ(io.OpenMvlFile(path, id), StatusOk);
    const char* header = nullptr;
    int value = 0;
    // Only slot 0 is in use. 1 and 999 are valid slots with no file in them, while -1 and 1000 lie
    // outside the 0..999 table, and each kind has its own message.
    for (int bad : {-1, 1, 999, 1000}) {
        SCOPED_TRACE(bad);
        const char* expected = bad == 1 || bad == 999 ? "does not have a file associated" : "out of range";
        EXPECT_EQ(io.GetHeader(bad, header), StatusBadParameter);
        EXPECT_NE(io.GetLastError().find("MvlFileIO::GetHeader() - Error, invalid parameter"), std::string::npos);
        EXPECT_NE(io.GetLastError().find(expected), std::string::npos);
        EXPECT_EQ(io.GetHeaderMetaData(bad, "-RecordSize", 0, value), StatusBadParameter);
        EXPECT_NE(io.GetLastError().find("MvlFileIO::GetHeaderMetaData()"), std::string::npos);
        EXPECT_EQ(io.CloseMvlFile(bad), StatusBadParameter);
        EXPECT_NE(io.GetLastError().find("MvlFileIO::CloseMvlFile()"), std::string::npos);
        EXPECT_NE(io.GetLastError().find(expected), std::string::npos);
    }
    // A refused GetHeader never writes the output pointer.
    EXPECT_EQ(header, nullptr);
    EXPECT_EQ(io.NumFilesInUse(), 1);
    EXPECT_EQ(io.CloseAllMvlFiles(), StatusOk);
    EXPECT_EQ(io.NumFilesInUse(), 0);
    // A successful call clears the error text left by the earlier failures.
    EXPECT_EQ(io.GetLastError(), "");
}

TEST(MvlFileIO, TableHoldsAThousandFilesAndReusesTheLowestSlot) {
    TempDir dir;
    const std::string path = dir.File("a.mtt");
    // A header-only file with no records, so that a thousand open files stay cheap.
    ASSERT_TRUE(WriteSpikeFile(path, DefaultHeaderText(4), {}));
    MvlFileIO io;
    int id = -1;
    for (int i = 0; i < MvlFileIO::MaxNumFiles; ++i) {
        ASSERT_EQ(io.OpenMvlFile(path, id), StatusOk) << io.GetLastError();
        // Identifiers are handed out in order while no slot has been freed.
        ASSERT_EQ(id, i);
    }
    EXPECT_EQ(io.OpenMvlFile(path, id), StatusTooManyFiles);
    EXPECT_EQ(id, -1);
    EXPECT_NE(io.GetLastError().find("The max number of files have been opened.  MaxNumFiles = 1000"),
              std::string::npos);
    ASSERT_EQ(io.CloseMvlFile(3), StatusOk);
    ASSERT_EQ(io.CloseMvlFile(500), StatusOk);
    // With slots 3 and 500 free, the lowest free slot is reused, so 3 is returned.
    ASSERT_EQ(io.OpenMvlFile(path, id), StatusOk);
    EXPECT_EQ(id, 3);
    // 1000 opened, minus 2 closed, plus 1 reopened leaves 999 files in use.
    EXPECT_EQ(io.NumFilesInUse(), 999);
}

}  // namespace
