/*
 * Opens a probed data file and builds its record index. InitFileReader takes the type, header copy
 * and record geometry from MvlFileAttributes, opens the file, and then runs CreateRecordStorage to
 * size the sector list and InitializeRecordStorage to fill it with timestamps read from disk.
 * Header lookups pass through GetHeaderValueText, which checks the reader's state and the index
 * before any text is parsed. ShutdownFileReader releases the records, the sectors and the file
 * once; the instance then stays shut down for good.
 */
#include "data/FileReader.h"

#include <algorithm>
#include <new>

#include "context/NumberText.h"
#include "context/StatusCode.h"
#include "data/DataFileHeader.h"
#include "data/MvlFileAttributes.h"

namespace {

// The 8 bytes are stored least significant first, so the loop starts at the last byte and shifts
// each earlier byte in below it: bytes 01 00 00 00 00 00 00 00 give 1.
std::uint64_t LittleEndianUInt64(const unsigned char* bytes) {
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = (value << 8) | bytes[i];
    return value;
}

}  // namespace

int FileReader::InitFileReader(const std::string& path) {
    // A second call is refused before anything changes, so the open file and sector list from the
    // first call stay intact.
    if (mInitialized) {
        mLastError =
            "FileReader::InitFileReader() - Error initializing class, this class has already been initialized and "
            "cannot be done again";
        return StatusInitState;
    }

    MvlFileAttributes attributes;
    int result = attributes.InitializeMvlFile(path);
    if (result != StatusOk) {
        mLastError = attributes.GetLastError();
        return result;
    }
    mFilePath = path;
    mFileType = attributes.FileType();
    mHeaderPresent = attributes.HeaderPresent();
    if (mHeaderPresent) mHeader = attributes.Header();
    mRecordCount = attributes.RecordCount();
    mRecordSize = attributes.RecordSize();
    mTimestampOffset = attributes.TimestampOffset();

    // The file is opened only after the probe succeeded; when the probe fails, its own error text
    // is passed on and nothing is opened.
    result = OpenMvlFile(path);
    if (result != StatusOk) return result;
    if (mHeaderPresent) {
        if (const int error = mFile.SeekBy(static_cast<std::int64_t>(HeaderSize)); error != 0) {
            mLastError = FormatC("FileReader::InitFileReader() - Exception seeking through file.  %s.  FilePath: %s.",
                                 SystemErrorText(error).c_str(), mFilePath.c_str());
            return StatusSeekFailed;
        }
    }
    // InitializeRecordStorage seeks back to the start and skips the header itself, so its reads do
    // not depend on this position.
    result = CreateRecordStorage();
    if (result != StatusOk) return result;
    result = InitializeRecordStorage();
    if (result != StatusOk) return result;

    // Set only after every step has succeeded; until then the header lookups answer
    // StatusInitState.
    mInitialized = true;
    mLastError.clear();
    return StatusOk;
}

int FileReader::OpenMvlFile(const std::string& path) {
    const int error = mFile.Open(path);
    if (error < 0) {
        mLastError = FormatC("FileReader::OpenMvlFile() - Error opening file.  FilePath: %s.", path.c_str());
        return StatusOpenFailed;
    }
    if (error > 0) {
        mLastError = FormatC("FileReader::OpenMvlFile() - Exception opening file.  %s.  FilePath: %s.",
                             SystemErrorText(error).c_str(), path.c_str());
        return StatusOpenFailed;
    }
    mLastError.clear();
    return StatusOk;
}

int FileReader::CreateRecordStorage() {
    if (mSectorList) {
        mLastError =
            "FileReader::CreateRecordStorage() - Error creating record storage, Sector list has already been allocated";
        return StatusStorageExists;
    }
    mLastError.clear();
    // A zero or negative count gives no sectors and success, and the timestamp pass then reads
    // nothing.
    if (mRecordCount <= 0) {
        mNumSectors = 0;
        return StatusOk;
    }
    // Rounds up to whole sectors: 12001 records give 2 full sectors plus 1 for the last record, so
    // 3.
    const int sectors = mRecordCount / RecordsPerSector + (mRecordCount % RecordsPerSector != 0 ? 1 : 0);
    // The nothrow form yields null instead of throwing, which the next line turns into
    // StatusOutOfMemory.
    mSectorList.reset(new (std::nothrow) RecordSector[static_cast<std::size_t>(sectors)]);
    if (!mSectorList) {
        mLastError =
            "FileReader::CreateRecordStorage() - Error allocating memory, a null pointer was returned. Unable to "
            "create sector list";
        return StatusOutOfMemory;
    }
    mNumSectors = sectors;
    return StatusOk;
}

int FileReader::InitializeRecordStorage() {
    const auto seekFailed = [this](int error) {
        mLastError =
            FormatC("FileReader::InitializeRecordStorage() - Exception seeking through file.  %s.  FilePath: %s.",
                    SystemErrorText(error).c_str(), mFilePath.c_str());
        return StatusSeekFailed;
    };
    const auto readFailed = [this]() {
        mLastError = FormatC(
            "FileReader::InitializeRecordStorage() - Error reading from file, unable to init sector list.  FilePath: "
            "%s.",
            mFilePath.c_str());
        return StatusReadFailed;
    };

    // Starts from byte 0 so the result does not depend on where earlier reads left the file.
    if (int error = mFile.SeekTo(0); error != 0) return seekFailed(error);
    if (mHeaderPresent) {
        if (int error = mFile.SeekBy(static_cast<std::int64_t>(HeaderSize)); error != 0) return seekFailed(error);
    }

    // Every seek is relative: after reading a timestamp the position lies 8 bytes past it.
    const std::int64_t recordSize = mRecordSize;
    unsigned char bytes[8];
    for (int a = 0; a < mNumSectors; ++a) {
        RecordSector& sector = mSectorList[static_cast<std::size_t>(a)];
        sector.firstIndex = RecordsPerSector * a;
        const std::int64_t fullLast = static_cast<std::int64_t>(RecordsPerSector) * a + RecordsPerSector - 1;
        // The last sector stops at the final record: with 12001 records, sector 2 covers indices
        // 10000 to 12000.
        sector.lastIndex = static_cast<int>(std::min<std::int64_t>(fullLast, mRecordCount - 1));

        // For sector 0, the offset is counted from the start of record 0 to its timestamp. For
        // later sectors, the position lies 8 bytes past the timestamp of the previous record, so
        // one record on, less those 8 bytes, lands on this record's timestamp.
        const std::int64_t toFirst = a == 0 ? mTimestampOffset : recordSize - 8;
        if (int error = mFile.SeekBy(toFirst); error != 0) return seekFailed(error);
        if (mFile.Read(bytes, sizeof bytes) != sizeof bytes) return readFailed();
        sector.firstTimestamp = LittleEndianUInt64(bytes);

        // Moves from just past the first timestamp to the last record's timestamp, in 64-bit
        // arithmetic. For a full sector of 304-byte records this is 4999 × 304 − 8 bytes. A
        // one-record sector seeks back 8 and reads the same timestamp again.
        const std::int64_t toLast = (sector.lastIndex - sector.firstIndex) * recordSize - 8;
        if (int error = mFile.SeekBy(toLast); error != 0) return seekFailed(error);
        if (mFile.Read(bytes, sizeof bytes) != sizeof bytes) return readFailed();
        sector.lastTimestamp = LittleEndianUInt64(bytes);
    }
    mLastError.clear();
    return StatusOk;
}

int FileReader::GetHeaderMetaDataString(const std::string& key, std::vector<std::string>& values) {
    values.clear();
    // Keys must start with "-"; anything else is refused before the header is searched.
    if (key.empty() || key[0] != '-') {
        mLastError = FormatC(
            "FileReader::GetHeaderMetaDataString() - Error getting header meta data, metaString is invalid, the "
            "first character of the string must be a '-'. metaString: %s",
            key.c_str());
        return StatusBadParameter;
    }
    // Only the first occurrence counts, even when it is the start of a longer key.
    const std::size_t position = FindHeaderKey(mHeader.data(), key);
    // A missing key is given HeaderSize as its value start, so the one check below covers both a
    // missing key and a key that ends at the end of the block, and keeps the mHeader access in
    // range.
    const std::size_t valueStart = position == std::string::npos ? HeaderSize : position + key.size();
    if (valueStart >= HeaderSize || (mHeader[valueStart] != ' ' && mHeader[valueStart] != '\t')) {
        mLastError = FormatC(
            "FileReader::GetHeaderMetaDataString() - Error, metaString not found in header.  MetaString: %s  "
            "\r\nFilePath: %s",
            key.c_str(), mFilePath.c_str());
        return StatusNoHeader;
    }
    // A key followed only by blanks yields no values, so every argument index then fails in
    // GetHeaderValueText.
    values = SplitHeaderValues(HeaderValueText(mHeader.data(), valueStart));
    mLastError.clear();
    return StatusOk;
}

int FileReader::GetHeaderValueText(const std::string& key, int argumentIndex, std::string& text) {
    if (!mInitialized) {
        mLastError = FormatC(
            "FileReader::GetHeaderMetaData() - Error, this class has not been initialized.  MetaString: %s",
            key.c_str());
        return StatusInitState;
    }
    // mInitialized stays true after shutdown, so this flag is what stops lookups on a released
    // reader.
    if (mShutDown) {
        mLastError = FormatC(
            "FileReader::GetHeaderMetaData() - Error, this class has already been shut down.  MetaString: %s  "
            "\r\nFilePath: %s",
            key.c_str(), mFilePath.c_str());
        return StatusShutDown;
    }
    std::vector<std::string> values;
    if (const int result = GetHeaderMetaDataString(key, values); result != StatusOk) return result;
    // Negative indices and indices past the last value both fail here; text is left unchanged on
    // any failure.
    if (argumentIndex < 0 || static_cast<std::size_t>(argumentIndex) >= values.size()) {
        mLastError = FormatC(
            "FileReader::GetHeaderMetaData() - Error, Invalid argumentIndex parameter, value was out of range.  "
            "ArguementIndex: %d  \r\nFilePath: %s",
            argumentIndex, mFilePath.c_str());
        return StatusBadParameter;
    }
    text = values[static_cast<std::size_t>(argumentIndex)];
    mLastError.clear();
    return StatusOk;
}

int FileReader::GetHeaderMetaData(const std::string& key, int argumentIndex, int& value) {
    std::string text;
    const int result = GetHeaderValueText(key, argumentIndex, text);
    // The value is written only on success; text with no leading number gives 0.
    if (result == StatusOk) value = ParseLeadingInt(text.c_str());
    return result;
}

int FileReader::GetHeaderMetaData(const std::string& key, int argumentIndex, double& value) {
    std::string text;
    const int result = GetHeaderValueText(key, argumentIndex, text);
    if (result == StatusOk) value = ParseLeadingDouble(text.c_str());
    return result;
}

int FileReader::ShutdownFileReader(int& bytesReleased) {
    // Only sectors with loaded records add to the count. Before initialisation, or on a repeated
    // call, nothing is freed and the result is still 0.
    bytesReleased = 0;
    if (mInitialized && !mShutDown) {
        for (int a = 0; a < mNumSectors; ++a) {
            RecordSector& sector = mSectorList[static_cast<std::size_t>(a)];
            if (sector.records) {
                sector.records.reset();
                bytesReleased += (sector.lastIndex - sector.firstIndex + 1) * mRecordSize;
            }
        }
        mSectorList.reset();
        mNumSectors = 0;
        mFile.Close();
        mShutDown = true;
    }
    mLastError.clear();
    return StatusOk;
}
