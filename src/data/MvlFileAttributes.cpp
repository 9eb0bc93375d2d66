/*
 * Probes a data file and, on success, records its type, header block and record layout.
 * InitializeMvlFile resets all state and takes the type, record size and timestamp offset from the
 * extension. It then opens the file, requires at least HeaderSize bytes and the header magic, and
 * compares any -RecordSize value in the header with the extension's record size. Each failure
 * closes the file, leaves a last-error text and returns a status, with the fields other than the
 * path still at their reset values. Only full success fills them, and the file is closed either
 * way.
 */
#include "data/MvlFileAttributes.h"

#include <climits>
#include <cstring>

#include "context/NumberText.h"
#include "context/StatusCode.h"
#include "data/DataFileHeader.h"

namespace {

constexpr char RecordSizeKey[] = "-RecordSize";

std::string LastThreeLowerCase(const std::string& path) {
    // The last three characters are taken whether or not they start with a dot, and a path of
    // three or fewer characters is used whole: "Run1.TT" gives ".tt".
    std::string tail = path.size() > 3 ? path.substr(path.size() - 3) : path;
    // Only ASCII A to Z are folded, so the locale plays no part.
    for (char& c : tail)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return tail;
}

}  // namespace

// Returns every field to its constructed state, so a second InitializeMvlFile sees nothing of the
// first.
void MvlFileAttributes::Reset() {
    mLastError.clear();
    mFile.Close();
    mFileLength = 0;
    mDataLength = 0;
    mFilePath.clear();
    mFileType = DataFileInvalid;
    mHeaderPresent = false;
    mHeader.fill(0);
    mRecordCount = 0;
    mRecordSize = 0;
    mTimestampOffset = 0;
}

int MvlFileAttributes::InitializeMvlFile(const std::string& path) {
    Reset();
    mFilePath = path;
    // Results stay in locals and reach the members only after every check passes, so a failed
    // probe leaves the reset values.
    DataFileType type = DataFileInvalid;
    int recordSize = 0;
    int timestampOffset = 0;
    int result = GetFileTypeFromExtension(path, type, recordSize, timestampOffset);
    if (result != StatusOk) return result;
    result = OpenMvlFile(path);
    if (result != StatusOk) return result;

    std::uint64_t fileLength = 0;
    // A length that cannot be read is treated like a file too short for a header.
    if (!mFile.Length(fileLength) || fileLength < HeaderSize) {
        mFile.Close();
        mLastError = FormatC(
            "MvlFileAttributes::InitializeMvlFile - Error, size of file is too small to contain a header and "
            "therefore is invalid.  FilePath: %s",
            path.c_str());
        return StatusBadParameter;
    }

    bool headerPresent = false;
    std::array<char, HeaderSize> block{};
    result = CheckForHeader(headerPresent, block);
    if (result != StatusOk) {
        mFile.Close();
        return result;
    }
    if (!headerPresent) {
        mFile.Close();
        mLastError = FormatC(
            "MvlFileAttributes::InitializeMvlFile - Error, the file does not contain a valid Morvelant header and "
            "is therefore invalid.  FilePath: %s",
            path.c_str());
        return StatusBadParameter;
    }

    int headerRecordSize = 0;
    // A header without the key passes, because GetRecordSizeFromHeader then returns StatusNoHeader
    // and the condition ignores it; only a present, different value rejects the file.
    if (GetRecordSizeFromHeader(block.data(), headerRecordSize) == StatusOk && headerRecordSize != recordSize) {
        mFile.Close();
        mLastError = FormatC(
            "MvlFileAttributes::InitializeMvlFile - Error, record size from file extension does not equal the "
            "record size found in the header.  recordSizeExt: %d, recordSizeHeader: %d",
            recordSize, headerRecordSize);
        return StatusBadParameter;
    }

    mFileLength = fileLength;
    mDataLength = fileLength - HeaderSize;
    // The division drops trailing bytes short of a whole record: HeaderSize + 1000 bytes with
    // 300-byte records give 3 records.
    const std::uint64_t count = mDataLength / static_cast<std::uint64_t>(recordSize);
    // Counts beyond INT_MAX are clamped rather than wrapped.
    mRecordCount = count > static_cast<std::uint64_t>(INT_MAX) ? INT_MAX : static_cast<int>(count);
    mFileType = type;
    mHeaderPresent = true;
    mHeader = block;
    mRecordSize = recordSize;
    mTimestampOffset = timestampOffset;
    // Closed even on success, so the probe keeps no handle.
    mFile.Close();
    mLastError.clear();
    return StatusOk;
}

int MvlFileAttributes::GetFileTypeFromExtension(const std::string& path, DataFileType& type, int& recordSize,
                                                int& timestampOffset) {
    type = DataFileInvalid;
    recordSize = 0;
    timestampOffset = 0;
    const DataFileTypeInfo* info = FindDataFileType(LastThreeLowerCase(path));
    if (info == nullptr) {
        mLastError = FormatC(
            "MvlFileAttributes::GetFileTypeFromExtension() - Error, unknown filePath extension encountered.  "
            "FilePath: %s",
            path.c_str());
        return StatusBadParameter;
    }
    type = info->type;
    recordSize = info->recordSize;
    timestampOffset = info->timestampOffset;
    mLastError.clear();
    return StatusOk;
}

int MvlFileAttributes::OpenMvlFile(const std::string& path) {
    const int error = mFile.Open(path);
    // A negative result carries no system detail; a positive one is a system error number that
    // SystemErrorText turns into text.
    if (error < 0) {
        mLastError = FormatC("MvlFileAttributes::OpenMvlFile() - Error opening file.  FilePath: %s.", path.c_str());
        return StatusOpenFailed;
    }
    if (error > 0) {
        mLastError = FormatC("MvlFileAttributes::OpenMvlFile() - Exception opening file.  %s.  FilePath: %s.",
                             SystemErrorText(error).c_str(), path.c_str());
        return StatusOpenFailed;
    }
    mLastError.clear();
    return StatusOk;
}

int MvlFileAttributes::CheckForHeader(bool& headerPresent, std::array<char, HeaderSize>& block) {
    headerPresent = false;
    block.fill(0);
    char magic[HeaderMagicLength];
    // Only the magic is read first, so a file without it costs one short read.
    if (mFile.SeekTo(0) != 0 || mFile.Read(magic, sizeof magic) != sizeof magic) {
        mLastError = FormatC("MvlFileAttributes::CheckForHeader() - Error reading majic cookie from file. FilePath: %s",
                             mFilePath.c_str());
        return StatusReadFailed;
    }
    mLastError.clear();
    // A missing magic is not an error: the call returns StatusOk with headerPresent false.
    if (std::memcmp(magic, HeaderMagic, HeaderMagicLength) != 0) return StatusOk;

    headerPresent = true;
    // The block is reread from offset 0, so it includes the magic bytes.
    if (mFile.SeekTo(0) != 0 || mFile.Read(block.data(), block.size()) != block.size()) {
        mLastError = FormatC("MvlFileAttributes::CheckForHeader() - Error reading header from file. FilePath: %s",
                             mFilePath.c_str());
        return StatusReadFailed;
    }
    return StatusOk;
}

int MvlFileAttributes::GetRecordSizeFromHeader(const char* block, int& recordSize) {
    if (block == nullptr) {
        mLastError = "MvlFileAttributes::GetRecordSizeFromHeader() - Error, pointer to header was equall to NULL.";
        return StatusBadParameter;
    }
    const std::size_t position = FindHeaderKey(block, RecordSizeKey);
    if (position == std::string::npos) {
        mLastError = FormatC(
            "MvlFileAttributes::GetRecordSizeFromHeader() - Error, metaString not found in header.  MetaString: %s",
            RecordSizeKey);
        return StatusNoHeader;
    }
    // ParseLeadingInt reads the leading integer of the text that HeaderValueText takes just after
    // the key.
    recordSize = ParseLeadingInt(HeaderValueText(block, position + std::strlen(RecordSizeKey)).c_str());
    mLastError.clear();
    return StatusOk;
}
