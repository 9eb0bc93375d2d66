#pragma once
// MvlFileAttributes: the probe that decides whether a file is a data file of the current
// format: an extension of the type table, at least 16384 bytes, the header magic, and a
// "-RecordSize" (when the header has one) equal to the extension's record size. On
// success it holds the file's type, header block and record layout for a FileReader.
// Made on the stack by FileReader::InitFileReader; the file is open only while probing.
// One thread at a time. Every operation leaves the empty last-error text on success.

#include <array>
#include <cstdint>
#include <string>

#include "context/DataFileType.h"
#include "data/ReadOnlyFile.h"

class MvlFileAttributes {
public:
    MvlFileAttributes() = default;
    virtual ~MvlFileAttributes() = default;
    MvlFileAttributes(const MvlFileAttributes&) = delete;
    MvlFileAttributes& operator=(const MvlFileAttributes&) = delete;

    int InitializeMvlFile(const std::string& path);
    // Type, record size and timestamp offset of the last three letters of the lower-cased
    // path; all 0 and -203 for an extension outside the table (".dat" included).
    int GetFileTypeFromExtension(const std::string& path, DataFileType& type, int& recordSize,
                                 int& timestampOffset);
    int OpenMvlFile(const std::string& path);
    // Reads the magic and, when it is there, the whole 16384-byte block from offset 0.
    int CheckForHeader(bool& headerPresent, std::array<char, HeaderSize>& block);
    // The decimal value after "-RecordSize" in `block` (16384 bytes, its text ending at its
    // first NUL or its end); -203 for a null block, -209 when the key is missing.
    int GetRecordSizeFromHeader(const char* block, int& recordSize);

    const std::string& GetLastError() const { return mLastError; }
    const std::string& FilePath() const { return mFilePath; }
    DataFileType FileType() const { return mFileType; }
    bool HeaderPresent() const { return mHeaderPresent; }
    const std::array<char, HeaderSize>& Header() const { return mHeader; }
    std::uint64_t FileLength() const { return mFileLength; }
    std::uint64_t DataLength() const { return mDataLength; }
    int RecordCount() const { return mRecordCount; }
    int RecordSize() const { return mRecordSize; }
    int TimestampOffset() const { return mTimestampOffset; }

private:
    void Reset();

    std::string mLastError;
    ReadOnlyFile mFile;
    std::uint64_t mFileLength = 0;
    std::uint64_t mDataLength = 0;
    std::string mFilePath;
    DataFileType mFileType = DataFileInvalid;
    bool mHeaderPresent = false;
    std::array<char, HeaderSize> mHeader{};
    int mRecordCount = 0;
    int mRecordSize = 0;
    int mTimestampOffset = 0;
};
