#pragma once
// DataFileType: the numbered kinds of data file with their extensions, record sizes and
// timestamp offsets; detection of a spike file's type from its name and, for ".dat"
// files, from its length; and a few record-word helpers that belong to the same
// vocabulary. Free functions, any thread (each works on the caller's open file only).

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

enum DataFileType : std::uint8_t {
    DataFileInvalid = 0,
    DataFileSingleElectrode = 1,
    DataFileStereotrode = 2,
    DataFileTimestamp = 3,
    DataFileTetrode = 4,
    DataFileCSC = 5,
    DataFileEvent = 6,
    DataFileVideo = 7,
    DataFileRaw = 8,
    DataFileMClustTS = 9,
    DataFileMCC = 10,
    DataFileSessionIndex = 11,
    DataFileSubject = 12,
    DataFileDataProcessingErrors = 13,
    DataFilePersystLayout = 14,
    DataFilePersystData = 15,
};

struct DataFileTypeInfo {
    DataFileType type;
    const char* extension;   // the last three letters of the lower-cased name
    int recordSize;
    int timestampOffset;
};

// The seven types with an extension, in the order of the table.
const std::vector<DataFileTypeInfo>& DataFileTypeTable();
// Entry for a lower-case three-letter extension, or nullptr.
const DataFileTypeInfo* FindDataFileType(const std::string& extension);

constexpr std::size_t HeaderSize = 16384;
constexpr char HeaderMagic[] = "######## Morvelant";
constexpr std::size_t HeaderMagicLength = 18;

// The type of an open file named `path`: 0 on success, -1 otherwise (the type is left
// unchanged for an unknown extension and set to 0 for an undetermined ".dat" file).
int GetFileType(const std::string& path, std::FILE* file, DataFileType& type);
// Reads 18 bytes at the current position, seeks back to 0, answers whether they are the magic.
bool FileHasHeader(std::FILE* file);
// The content check of an undetermined ".dat" file: it recognises nothing.
DataFileType GetFileTypeFromContent(std::FILE* file);

std::wstring FileTypeToString(DataFileType type);

struct FlagWord {
    bool flag15 = false;
    bool flag30 = false;
    bool flag29 = false;
    bool flag28 = false;
    std::uint16_t low = 0;    // bits 0..11
    std::uint16_t high = 0;   // bits 16..27
};
FlagWord UnpackFlagWord(std::uint32_t word);
// Sets the flag bits and ORs the two numbers in as full 16-bit values at bits 0 and 16.
std::uint32_t PackFlagWord(const FlagWord& flags);

std::uint64_t JoinUInt64(std::uint32_t low, std::uint32_t high);
void SplitUInt64(std::uint64_t value, std::uint32_t& low, std::uint32_t& high);

// `packed`: a record lying unaligned in memory: u16 at 0, a byte at 2, 4 unused bytes,
// 8 bytes at 7, an 8-byte field at 15 whose low 32 bits are the payload length, and at
// 23 a pointer to the payload. The vector receives 19 + length bytes.
void SerializeVariableRecord(const std::uint8_t* packed, std::vector<std::uint8_t>& out);
// `packed`: u16 at 0, a byte at 2, 4 unused bytes, 8000 bytes at 7, 16 bytes at 8007.
void SerializeFixedRecord(const std::uint8_t* packed, std::vector<std::uint8_t>& out);
