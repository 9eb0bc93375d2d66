/*
 * Maps data file kinds to their extensions, record sizes and timestamp offsets through one static
 * table. It types an open file first by the last three letters of its lower-cased name; for a
 * ".dat" name it then asks which record size divides the length left after any header.
 * FileHasHeader and the size test leave the file at a known position for the caller. The remaining
 * functions convert a 32-bit flag word to and from its fields, split and join 64-bit values, and
 * flatten two packed record layouts into contiguous byte vectors.
 */
#include "context/DataFileType.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

const std::vector<DataFileTypeInfo>& DataFileTypeTable() {
    // Built once on first call, so the pointers FindDataFileType returns stay valid for the whole
    // process.
    static const std::vector<DataFileTypeInfo> table = {
        {DataFileSingleElectrode, "mse", 112, 0}, {DataFileStereotrode, "mst", 176, 0},
        {DataFileTimestamp, "mts", 8, 0},         {DataFileTetrode, "mtt", 304, 0},
        {DataFileCSC, "mcs", 1044, 0},            {DataFileEvent, "mev", 184, 6},
        {DataFileVideo, "mvt", 1828, 6},
    };
    return table;
}

const DataFileTypeInfo* FindDataFileType(const std::string& extension) {
    for (const auto& info : DataFileTypeTable())
        if (extension == info.extension) return &info;
    return nullptr;
}

bool FileHasHeader(std::FILE* file) {
    char magic[HeaderMagicLength];
    std::size_t got = std::fread(magic, 1, HeaderMagicLength, file);
    std::fseek(file, 0, SEEK_SET);
    return got == HeaderMagicLength && std::memcmp(magic, HeaderMagic, HeaderMagicLength) == 0;
}

DataFileType GetFileTypeFromContent(std::FILE*) { return DataFileInvalid; }

int GetFileType(const std::string& path, std::FILE* file, DataFileType& type) {
    std::string name = std::filesystem::path(path).filename().string();
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // A name shorter than three letters is compared whole; "a.MSE" and "x.mse" both give "mse".
    const std::string extension = name.size() >= 3 ? name.substr(name.size() - 3) : name;
    if (const DataFileTypeInfo* info = FindDataFileType(extension)) {
        type = info->type;
        return 0;
    }
    // Known extensions return without touching the file; only ".dat" goes on to the size test.
    if (extension != "dat") return -1;

    struct stat status {};
    if (fstat(fileno(file), &status) != 0) return -1;
    std::uint64_t length = static_cast<std::uint64_t>(status.st_size);
    const bool hasHeader = FileHasHeader(file);
    // The 16384-byte header holds no records, so it is taken off before the divisibility test; a
    // shorter file counts as length 0, which every size divides, so it stays undetermined.
    if (hasHeader) length = length >= HeaderSize ? length - HeaderSize : 0;

    // The same order as the sizes are tested; exactly one divisor types the file.
    static constexpr std::array<std::pair<int, DataFileType>, 7> bySize = {{
        {304, DataFileTetrode}, {176, DataFileStereotrode}, {112, DataFileSingleElectrode},
        {1828, DataFileVideo}, {184, DataFileEvent}, {1044, DataFileCSC}, {8, DataFileTimestamp},
    }};
    int divisors = 0;
    DataFileType found = DataFileInvalid;
    for (const auto& [size, candidate] : bySize) {
        if (length % static_cast<std::uint64_t>(size) == 0) {
            ++divisors;
            found = candidate;
        }
    }
    // Example: a headerless file of 1828 bytes is divisible only by 1828, so it is typed as video;
    // a length with several divisors or none falls through to the content check.
    if (divisors == 1) {
        type = found;
        return 0;
    }
    // Positions the file at the first record, so the content check starts after the header rather
    // than at its start.
    std::fseek(file, hasHeader ? static_cast<long>(HeaderSize) : 0, SEEK_SET);
    type = GetFileTypeFromContent(file);
    return -1;
}

std::wstring FileTypeToString(DataFileType type) {
    static const wchar_t* const names[] = {
        L"Invalid", L"SingleElectrode", L"Stereotrode", L"Timestamp", L"Tetrode", L"CSC",
        L"Event", L"Video", L"Raw", L"MClustTS", L"MCC", L"SessionIndex", L"Subject",
        L"DataProcessingErrors", L"PersystLayout", L"PersystData"};
    // The names follow the enum values 0..15 in order; anything above 15 reads as Invalid.
    return type <= DataFilePersystData ? names[type] : L"Invalid";
}

FlagWord UnpackFlagWord(std::uint32_t word) {
    FlagWord flags;
    flags.flag15 = (word >> 15) & 1u;
    flags.flag30 = (word >> 30) & 1u;
    flags.flag29 = (word >> 29) & 1u;
    flags.flag28 = (word >> 28) & 1u;
    // Only 12 bits of each number are taken, so bits 12..14 and 31 are not read into any field.
    flags.low = static_cast<std::uint16_t>(word & 0xFFFu);
    flags.high = static_cast<std::uint16_t>((word >> 16) & 0xFFFu);
    return flags;
}

std::uint32_t PackFlagWord(const FlagWord& flags) {
    std::uint32_t word = 0;
    if (flags.flag15) word |= 1u << 15;
    if (flags.flag30) word |= 1u << 30;
    if (flags.flag29) word |= 1u << 29;
    if (flags.flag28) word |= 1u << 28;
    word |= flags.low;
    word |= static_cast<std::uint32_t>(flags.high) << 16;
    return word;
}

std::uint64_t JoinUInt64(std::uint32_t low, std::uint32_t high) {
    return (static_cast<std::uint64_t>(high) << 32) | low;
}

void SplitUInt64(std::uint64_t value, std::uint32_t& low, std::uint32_t& high) {
    low = static_cast<std::uint32_t>(value);
    high = static_cast<std::uint32_t>(value >> 32);
}

void SerializeVariableRecord(const std::uint8_t* packed, std::vector<std::uint8_t>& out) {
    std::uint64_t lengthField;
    // The length is the low half of the 8-byte field at offset 15, so anything above 32 bits is
    // cut from it, while the full field is still copied out unchanged at offset 11.
    std::memcpy(&lengthField, packed + 15, 8);
    const std::uint32_t length = static_cast<std::uint32_t>(lengthField);
    const std::uint8_t* payload;
    std::memcpy(&payload, packed + 23, sizeof payload);
    // Output: bytes 0..2 as they are, the 8 bytes from 7 at 3, the 8-byte length field at 11, then
    // the payload at 19; the 4 unused bytes are dropped.
    out.resize(19 + static_cast<std::size_t>(length));
    std::uint8_t* at = out.data();
    std::memcpy(at, packed, 3);
    std::memcpy(at + 3, packed + 7, 8);
    std::memcpy(at + 11, packed + 15, 8);
    if (length > 0) std::memcpy(at + 19, payload, length);
}

void SerializeFixedRecord(const std::uint8_t* packed, std::vector<std::uint8_t>& out) {
    // 3 + 8000 + 16 = 8019 bytes, the packed layout without its 4 unused bytes.
    out.resize(8019);
    std::uint8_t* at = out.data();
    std::memcpy(at, packed, 3);
    std::memcpy(at + 3, packed + 7, 8000);
    std::memcpy(at + 8003, packed + 8007, 16);
}
