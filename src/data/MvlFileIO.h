#pragma once
// MvlFileIO: the table of open data files, addressed by an integer file identifier (the
// index of the file's reader, 0..999). The spike data container owns one for the whole
// run and uses it only while it reads a file's header: open, get the header, read a few
// keys, close all. Closes every file it still holds when destroyed. User-interface
// thread only; nothing is locked. Every operation leaves its last-error text, empty
// after success; nothing shows these texts to the user.

#include <array>
#include <memory>
#include <string>

#include "data/FileReader.h"

class MvlFileIO {
public:
    static constexpr int MaxNumFiles = 1000;

    MvlFileIO() = default;
    virtual ~MvlFileIO();
    MvlFileIO(const MvlFileIO&) = delete;
    MvlFileIO& operator=(const MvlFileIO&) = delete;

    // Opens `path` into the lowest free slot; fileIdentifier is -1 until it succeeds. -200
    // when the table is full, -201 without memory, else the reader's code on failure.
    int OpenMvlFile(const std::string& path, int& fileIdentifier);
    // -203 for an identifier outside 0..999 or without a file.
    int CloseMvlFile(int fileIdentifier);
    int CloseAllMvlFiles();
    // The reader's whole 16384-byte header block, valid until the file is closed; -203 for a
    // bad identifier, -209 when the file has no header.
    int GetHeader(int fileIdentifier, const char*& header);
    // One value of a header key (FileReader::GetHeaderMetaData); -203 for a bad identifier.
    int GetHeaderMetaData(int fileIdentifier, const std::string& key, int argumentIndex, int& value);
    int GetHeaderMetaData(int fileIdentifier, const std::string& key, int argumentIndex, double& value);
    std::string GetLastError() const { return mLastError; }

    int NumFilesInUse() const { return mNumFilesInUse; }
    int NumBytesInUse() const { return mNumBytesInUse; }

private:
    // The reader of a valid, occupied identifier, or null with the last-error text set for
    // `operation` (the texts differ only in the operation's name).
    FileReader* ReaderFor(int fileIdentifier, const char* operation);
    template <typename Value>
    int GetValue(int fileIdentifier, const std::string& key, int argumentIndex, Value& value);

    std::string mLastError;
    std::array<std::unique_ptr<FileReader>, MaxNumFiles> mFiles;
    int mNumFilesInUse = 0;
    int mNumBytesInUse = 0;
};
