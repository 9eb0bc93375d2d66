#pragma once
// FileReader: one open data file that passed the probe (MvlFileAttributes): its path,
// type, a copy of its 16384-byte header with the key lookup, and an index of its records
// in sectors of 5000 holding the first and last timestamp of each. Created, initialised,
// shut down and deleted by MvlFileIO; one thread at a time. Every operation leaves the
// empty last-error text on success and a text naming the operation on failure.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "context/DataFileType.h"
#include "data/ReadOnlyFile.h"

// One run of up to 5000 consecutive records.
struct RecordSector {
    std::unique_ptr<std::uint8_t[]> records;  // loaded records; nothing loads them yet
    int firstIndex = 0;
    int lastIndex = 0;
    std::uint64_t firstTimestamp = 0;
    std::uint64_t lastTimestamp = 0;
    std::uint32_t reserved = 0;
};

class FileReader {
public:
    static constexpr int RecordsPerSector = 5000;

    FileReader() = default;
    virtual ~FileReader() = default;
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    // Probes and opens the file and builds the sector list; -207 when already initialised.
    int InitFileReader(const std::string& path);
    // -204 when the file cannot be opened.
    int OpenMvlFile(const std::string& path);
    // One zeroed sector per started 5000 records; -2 when the list exists, -201 without memory.
    int CreateRecordStorage();
    // Reads the first and last timestamp of every sector.
    int InitializeRecordStorage();
    // The blank-separated values of `key` (case-sensitive, starting with "-", its first
    // occurrence followed by a blank or a tab); -203 for a bad key, -209 when not found.
    int GetHeaderMetaDataString(const std::string& key, std::vector<std::string>& values);
    // Value `argumentIndex` of `key` read as a decimal integer or a floating-point number
    // from its start (no number gives 0); -207 before initialisation, -208 after shutdown,
    // -203 for an index outside the values.
    int GetHeaderMetaData(const std::string& key, int argumentIndex, int& value);
    int GetHeaderMetaData(const std::string& key, int argumentIndex, double& value);
    // Frees the loaded records (their size added to bytesReleased), the sector list and the
    // file; always 0.
    int ShutdownFileReader(int& bytesReleased);

    const std::string& GetLastError() const { return mLastError; }
    bool HeaderPresent() const { return mHeaderPresent; }
    // The whole 16384-byte header copy; valid as long as the reader.
    const char* Header() const { return mHeader.data(); }
    DataFileType FileType() const { return mFileType; }
    int RecordCount() const { return mRecordCount; }
    int RecordSize() const { return mRecordSize; }
    int TimestampOffset() const { return mTimestampOffset; }
    int NumSectors() const { return mNumSectors; }
    const RecordSector& Sector(int index) const { return mSectorList[static_cast<std::size_t>(index)]; }

private:
    // The text of value `argumentIndex` of `key`, after the state and index checks.
    int GetHeaderValueText(const std::string& key, int argumentIndex, std::string& text);

    bool mInitialized = false;
    bool mShutDown = false;
    std::string mLastError;
    ReadOnlyFile mFile;
    std::string mFilePath;
    DataFileType mFileType = DataFileInvalid;
    bool mHeaderPresent = false;
    std::array<char, HeaderSize> mHeader{};
    int mRecordCount = 0;
    int mRecordSize = 0;
    int mTimestampOffset = 0;
    int mNumSectors = 0;
    std::unique_ptr<RecordSector[]> mSectorList;
};
