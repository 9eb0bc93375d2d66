/*
 * Checks how a data file's type is chosen from its extension or, for .dat files, from its length
 * once any header is taken off. Also checks header detection, type names, flag-word packing,
 * 64-bit split and join, record serialization and the spike-record sample layout. Each test builds
 * its bytes on disk or in memory and compares the results with worked values.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "SpikeFileWriter.h"
#include "context/DataFileType.h"
#include "context/SpikeRecord.h"
#include "support/TempDir.h"

namespace {

using FilePtr = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// The unique_ptr closes the stream with fclose when it leaves scope, and holds null if fopen
// fails.
FilePtr Open(const std::string& path) { return FilePtr(std::fopen(path.c_str(), "rb"), &std::fclose); }

// One classification case: the file name, its byte length, whether it starts with a header block,
// the value GetFileType should return and the type it should leave behind.
struct TypeCase {
    const char* name;
    std::size_t length;
    bool magic;
    int result;
    DataFileType type;
};

TEST(DataFileType, TypeFromNameAndDatLength) {
    TempDir dir;
    // The .dat rows show the length deciding the type. 11200 fits both the 112 and the 8 size and
    // is refused. 1044 gives CSC, 24 gives Timestamp and 7 fits nothing. With a header, 16384
    // bytes come off before the check.
    const TypeCase cases[] = {
        {"a.MTT", 10, false, 0, DataFileTetrode},
        {"a.mse", 0, false, 0, DataFileSingleElectrode},
        {"a.mst", 0, false, 0, DataFileStereotrode},
        {"x.mev", 0, false, 0, DataFileEvent},
        {"x.xy", 0, false, -1, DataFileVideo},          // unknown extension: left unchanged
        {"r.dat", 11200, false, -1, DataFileInvalid},  // 112 and 8 both divide
        {"c.dat", 1044, false, 0, DataFileCSC},
        {"t.dat", 24, false, 0, DataFileTimestamp},
        {"h.dat", 16384 + 1044, true, 0, DataFileCSC},  // header length subtracted first
        {"n.dat", 7, false, -1, DataFileInvalid},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> bytes(c.length, 0);
        // The comma operator keeps both steps under the if: the header block replaces the zeros,
        // then it is padded with zeros up to the case's length.
        if (c.magic) bytes = MakeHeaderBlock("######## Morvelant"), bytes.resize(c.length, 0);
        ASSERT_TRUE(WriteBytes(dir.File(c.name), bytes));
        FilePtr file = Open(dir.File(c.name));
        // DataFileVideo is the starting value, so the x.xy row can show an unknown extension
        // leaving the output as it was, while failing .dat lengths set DataFileInvalid.
        DataFileType type = DataFileVideo;
        EXPECT_EQ(GetFileType(dir.File(c.name), file.get(), type), c.result) << c.name;
        EXPECT_EQ(type, c.type) << c.name;
    }
}

// The header text must match exactly, case included, over its first 18 bytes. A 3-byte file fails,
// and so does a lowercase spelling. After a successful check the stream must be back at offset 0.
TEST(DataFileType, FileHasHeaderNeedsAllEighteenBytesAndRewinds) {
    TempDir dir;
    const std::string full = dir.File("full"), shortFile = dir.File("short"), lower = dir.File("lower");
    WriteBytes(full, MakeHeaderBlock("######## Morvelant Data File Header\r\n"));
    WriteBytes(shortFile, {'#', '#', '#'});
    WriteBytes(lower, MakeHeaderBlock("######## morvelant"));
    FilePtr file = Open(full);
    EXPECT_TRUE(FileHasHeader(file.get()));
    EXPECT_EQ(std::ftell(file.get()), 0);
    // The temporary FilePtr stays open for the whole call and is closed at the end of the
    // statement.
    EXPECT_FALSE(FileHasHeader(Open(shortFile).get()));
    EXPECT_FALSE(FileHasHeader(Open(lower).get()));
}

TEST(DataFileType, NamesAndRecordWords) {
    EXPECT_EQ(FileTypeToString(DataFileTetrode), L"Tetrode");
    EXPECT_EQ(FileTypeToString(DataFilePersystData), L"PersystData");
    EXPECT_EQ(FileTypeToString(static_cast<DataFileType>(16)), L"Invalid");

    // The word sets bit 15, bit 29, 0xABC in bits 0–11, 0x123 in bits 16–27 and 0xF000 in bits
    // 12–15. The expectations show low keeps only 12 bits, so 0xF000 does not leak into it, and
    // high keeps 0x123 without bit 29.
    const std::uint32_t word = (1u << 15) | (1u << 29) | 0xABCu | (0x123u << 16) | 0xF000u;
    const FlagWord flags = UnpackFlagWord(word);
    EXPECT_TRUE(flags.flag15);
    EXPECT_FALSE(flags.flag30);
    EXPECT_TRUE(flags.flag29);
    EXPECT_FALSE(flags.flag28);
    EXPECT_EQ(flags.low, 0xABC);
    EXPECT_EQ(flags.high, 0x123);
    FlagWord wide;
    wide.low = 0xFFFF;  // ORed in whole, not masked to 12 bits
    wide.flag30 = true;
    // Bit 30 (0x40000000) ORed with the unmasked 0xFFFF gives 0x4000FFFF.
    EXPECT_EQ(PackFlagWord(wide), 0x4000FFFFu);

    // The first argument is the low half: low 1 and high 2 give 0x2'00000001.
    EXPECT_EQ(JoinUInt64(1, 2), 0x200000001ull);
    std::uint32_t low = 0, high = 0;
    SplitUInt64(0x123456789ABCDEF0ull, low, high);
    EXPECT_EQ(low, 0x9ABCDEF0u);
    EXPECT_EQ(high, 0x12345678u);
}

// The test's record has fields in bytes 0–14, an 8-byte length at 15 and a payload pointer at 23.
// The 22-byte output keeps bytes 0–2 and drops 3–6, so output byte 3 is record byte 7. It puts the
// length at 11 and appends the 3 pointed-to bytes at 19–21.
TEST(DataFileType, SerializeRecords) {
    const std::uint8_t payload[] = {9, 8, 7};
    std::uint8_t packed[31] = {};
    for (int i = 0; i < 23; ++i) packed[i] = static_cast<std::uint8_t>(i + 1);
    const std::uint64_t length = 3 | (0xFFull << 40);  // only the low 32 bits count
    std::memcpy(packed + 15, &length, 8);
    const std::uint8_t* pointer = payload;
    // The record holds the payload's address, so the serializer must follow the pointer to copy
    // the 3 payload bytes.
    std::memcpy(packed + 23, &pointer, sizeof pointer);
    std::vector<std::uint8_t> out;
    SerializeVariableRecord(packed, out);
    ASSERT_EQ(out.size(), 22u);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[2], 3);
    EXPECT_EQ(out[3], 8);   // byte 7 of the record
    EXPECT_EQ(out[11], 3);  // length field
    EXPECT_EQ(out[19], 9);
    EXPECT_EQ(out[21], 7);

    // A fixed record of 8023 bytes serializes to 8019: the same bytes 3–6 are dropped, so every
    // later byte moves down 4, e.g. out[8002] is fixed[8006].
    std::vector<std::uint8_t> fixed(8023);
    // Bytes cycle through i*7 mod 256, so a copy taken from the wrong offset shows up as a
    // mismatch.
    for (std::size_t i = 0; i < fixed.size(); ++i) fixed[i] = static_cast<std::uint8_t>(i * 7);
    SerializeFixedRecord(fixed.data(), out);
    ASSERT_EQ(out.size(), 8019u);
    EXPECT_EQ(out[3], fixed[7]);
    EXPECT_EQ(out[8002], fixed[8006]);
    EXPECT_EQ(out[8018], fixed[8022]);
}

TEST(SpikeRecord, LayoutAndMaskRoundTrip) {
    using namespace SpikeRecord;
    EXPECT_EQ(TetrodeRecordSize, 304);
    EXPECT_EQ(StereotrodeRecordSize, 176);
    EXPECT_EQ(SingleElectrodeRecordSize, 112);
    // The sizes fit a 48-byte prefix plus 32 two-byte samples per channel: 48+32·4·2 = 304, 176
    // for two channels and 112 for one. Sample 31 of channel 3 on four channels sits at
    // 48+(31·4+3)·2 = 302, the record's last two bytes.
    EXPECT_EQ(SamplePosition(4, 31, 3), 302);
    std::vector<std::uint8_t> record(304, 0);
    SetSample(record.data(), 4, 31, 3, -2);
    // -2 is stored little-endian as 0xFFFE, low byte first.
    EXPECT_EQ(record[302], 0xFE);
    EXPECT_EQ(record[303], 0xFF);
    EXPECT_EQ(Sample(record.data(), 4, 31, 3), -2);
}

}  // namespace
