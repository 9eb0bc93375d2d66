/*
 * Keeps a fixed table of file readers indexed by file identifier. OpenMvlFile puts a newly
 * initialised FileReader into the lowest empty slot and counts it. CloseMvlFile shuts the reader
 * down, frees its slot and subtracts the bytes it reports from the running total. Header and
 * metadata lookups go through ReaderFor, which checks range and occupancy and sets the error text.
 * The destructor closes whatever is still open.
 */
#include "data/MvlFileIO.h"

#include <new>

#include "context/NumberText.h"
#include "context/StatusCode.h"

// Each remaining reader is closed through CloseMvlFile, so ShutdownFileReader runs for it.
MvlFileIO::~MvlFileIO() { CloseAllMvlFiles(); }

int MvlFileIO::OpenMvlFile(const std::string& path, int& fileIdentifier) {
    fileIdentifier = -1;
    // The count check is a quick exit; the scan below still has to find the slot.
    if (mNumFilesInUse >= MaxNumFiles) {
        mLastError = FormatC(
            "MvlFileIO::OpenMvlFile() - Error opening file: %s.  The max number of files have been opened.  "
            "MaxNumFiles = %d",
            path.c_str(), MaxNumFiles);
        return StatusTooManyFiles;
    }
    int slot = 0;
    while (slot < MaxNumFiles && mFiles[static_cast<std::size_t>(slot)]) ++slot;
    if (slot == MaxNumFiles) {
        mLastError = FormatC(
            "MvlFileIO::OpenMvlFile() - Error opening file: %s.  An empty spot in our file list was not found.  "
            "MaxNumFiles = %d.  NumFilesInUse = %d",
            path.c_str(), MaxNumFiles, mNumFilesInUse);
        return StatusTooManyFiles;
    }

    // The nothrow new turns an allocation failure into StatusOutOfMemory instead of an exception.
    std::unique_ptr<FileReader> reader(new (std::nothrow) FileReader);
    if (!reader) {
        mLastError = FormatC(
            "MvlFileIO::OpenMvlFile() - Error allocating memory, a null pointer was returned. FilePath %s was "
            "unable to be opened.",
            path.c_str());
        return StatusOutOfMemory;
    }
    // A reader that fails to initialise is destroyed with its unique_ptr and takes no slot.
    if (const int result = reader->InitFileReader(path); result != StatusOk) {
        mLastError = reader->GetLastError();
        return result;
    }
    // The slot is filled and counted only after success, so fileIdentifier stays -1 on every
    // failure.
    mFiles[static_cast<std::size_t>(slot)] = std::move(reader);
    ++mNumFilesInUse;
    fileIdentifier = slot;
    mLastError.clear();
    return StatusOk;
}

int MvlFileIO::CloseMvlFile(int fileIdentifier) {
    if (fileIdentifier < 0 || fileIdentifier >= MaxNumFiles) {
        mLastError = FormatC(
            "MvlFileIO::CloseMvlFile() - Error, invalid parameter, parameter is out of range.  File identifier "
            "value: %d",
            fileIdentifier);
        return StatusBadParameter;
    }
    std::unique_ptr<FileReader>& reader = mFiles[static_cast<std::size_t>(fileIdentifier)];
    if (!reader) {
        mLastError = FormatC(
            "MvlFileIO::CloseMvlFile() - Error, invalid parameter, file identifier does not have a file associated "
            "with it.  File identifier value: %i",
            fileIdentifier);
        return StatusBadParameter;
    }
    int bytesReleased = 0;
    // If shutdown fails, the reader stays in its slot and both counts stay unchanged.
    if (const int result = reader->ShutdownFileReader(bytesReleased); result != StatusOk) {
        mLastError = reader->GetLastError();
        return result;
    }
    reader.reset();
    --mNumFilesInUse;
    mLastError.clear();
    mNumBytesInUse -= bytesReleased;
    // A total below zero is reset to 0, with a note in the last-error text; the close still
    // returns StatusOk.
    if (mNumBytesInUse < 0) {
        mLastError = FormatC(
            "MvlFileIO::CloseMvlFile() - Error, the current number of bytes in use is < 0.  mNumBytesInUse: %d, "
            "numBytesReleased: %d",
            mNumBytesInUse, bytesReleased);
        mNumBytesInUse = 0;
    }
    return StatusOk;
}

int MvlFileIO::CloseAllMvlFiles() {
    for (int fileIdentifier = 0; fileIdentifier < MaxNumFiles; ++fileIdentifier)
        if (mFiles[static_cast<std::size_t>(fileIdentifier)]) CloseMvlFile(fileIdentifier);
    mLastError.clear();
    return StatusOk;
}

FileReader* MvlFileIO::ReaderFor(int fileIdentifier, const char* operation) {
    if (fileIdentifier < 0 || fileIdentifier >= MaxNumFiles) {
        mLastError = FormatC(
            "MvlFileIO::%s() - Error, invalid parameter, parameter is out of range.  File identifier value: %i",
            operation, fileIdentifier);
        return nullptr;
    }
    FileReader* reader = mFiles[static_cast<std::size_t>(fileIdentifier)].get();
    // Null is returned with the text already set, and callers map it to StatusBadParameter.
    if (reader == nullptr) {
        mLastError = FormatC(
            "MvlFileIO::%s() - Error, invalid parameter, file identifier does not have a file associated with it.  "
            "File identifier value: %i",
            operation, fileIdentifier);
    }
    return reader;
}

int MvlFileIO::GetHeader(int fileIdentifier, const char*& header) {
    FileReader* reader = ReaderFor(fileIdentifier, "GetHeader");
    if (reader == nullptr) return StatusBadParameter;
    if (!reader->HeaderPresent()) {
        mLastError = FormatC(
            "MvlFileIO::GetHeader() - Error, Unable to retrieve header, a header does not exist for this file.  "
            "File identifier value: %i",
            fileIdentifier);
        return StatusNoHeader;
    }
    header = reader->Header();
    mLastError.clear();
    return StatusOk;
}

template <typename Value>
int MvlFileIO::GetValue(int fileIdentifier, const std::string& key, int argumentIndex, Value& value) {
    // One body serves both value types, so its error text names GetHeaderMetaData for either.
    FileReader* reader = ReaderFor(fileIdentifier, "GetHeaderMetaData");
    if (reader == nullptr) return StatusBadParameter;
    const int result = reader->GetHeaderMetaData(key, argumentIndex, value);
    if (result != StatusOk) {
        // On failure, the reader's status and text are passed through unchanged.
        mLastError = reader->GetLastError();
        return result;
    }
    mLastError.clear();
    return StatusOk;
}

int MvlFileIO::GetHeaderMetaData(int fileIdentifier, const std::string& key, int argumentIndex, int& value) {
    return GetValue(fileIdentifier, key, argumentIndex, value);
}

int MvlFileIO::GetHeaderMetaData(int fileIdentifier, const std::string& key, int argumentIndex, double& value) {
    return GetValue(fileIdentifier, key, argumentIndex, value);
}
