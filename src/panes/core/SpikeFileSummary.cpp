/*
 * Builds the file explorer's rows for one directory. ListDirectory picks entries by their last
 * four characters through FindListedKind, sorts them by name and gives each known spike file a
 * full row through SpikeFileRowFor. That row reads the file itself: its size gives the record
 * count through CountRecords, ReadFirstLastTimestamps gives the first and last timestamps, and
 * stat gives the date. The file is opened again for each of these reads, and nothing is kept
 * between calls.
 */
#include "panes/core/SpikeFileSummary.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

#include "context/DataFileType.h"
#include "context/NumberText.h"
#include "context/SpikeRecord.h"
#include "context/StatusCode.h"

namespace {

// One known file kind: the upper-case name ending it is matched by, its record size and the text
// shown in the "File Type" column.
struct ListedKind {
    const char* ending;
    int recordSize;  // 0: an older file whose records are not read
    const char* typeText;
};

constexpr ListedKind ListedKinds[] = {
    {".MTT", SpikeRecord::TetrodeRecordSize, "Tetrode"},
    {".MST", SpikeRecord::StereotrodeRecordSize, "Stereotrode"},
    {".MSE", SpikeRecord::SingleElectrodeRecordSize, "Electrode"},
    {".DAT", 0, "Old MVL"},
};

// Matches case-insensitively on exactly the last four characters, so "a.mtt" and "A.MTT" both give
// the Tetrode kind. Names shorter than four characters, and any other ending, give null.
const ListedKind* FindListedKind(const std::string& name) {
    if (name.size() < 4) return nullptr;
    std::string ending = name.substr(name.size() - 4);
    for (char& c : ending) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const ListedKind& kind : ListedKinds)
        if (ending == kind.ending) return &kind;
    return nullptr;
}

// Leaves hasHeader untouched and returns false when the file cannot be opened or is empty.
// Otherwise a leading '#' marks a header.
bool ReadFirstByte(const std::string& path, bool& hasHeader) {
    std::ifstream file(path, std::ios::binary);
    char first = 0;
    if (!file.read(&first, 1)) return false;
    hasHeader = first == '#';
    return true;
}

// Kinds with record size 0 get only their name, "Unk" and their type. For the others each column
// is filled where its read succeeds and is left empty where it fails.
SpikeFileRow SpikeFileRowFor(const std::filesystem::path& path, const ListedKind& kind) {
    SpikeFileRow row;
    row.mPath = path.string();
    row.mColumns[0] = path.filename().string();
    row.mColumns[2] = kind.typeText;
    if (kind.recordSize == 0) {
        row.mColumns[1] = "Unk";
        return row;
    }
    std::error_code sizeError;
    const std::uint64_t size = std::filesystem::file_size(path, sizeError);
    bool hasHeader = false;
    // An empty file shows "0" without reading a byte. A size or first-byte failure shows "Unk".
    if (sizeError)
        row.mColumns[1] = "Unk";
    else if (size == 0)
        row.mColumns[1] = "0";
    else if (!ReadFirstByte(row.mPath, hasHeader))
        row.mColumns[1] = "Unk";
    else
        row.mColumns[1] = std::to_string(SpikeFileSummary::CountRecords(size, hasHeader, kind.recordSize));
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    // The timestamp columns stay empty unless both timestamps could be read. The file with no
    // whole record is one such case.
    if (SpikeFileSummary::ReadFirstLastTimestamps(row.mPath, kind.recordSize, first, last) == StatusOk) {
        // Shown signed, as the time plot shows timestamps; the length is reckoned unsigned.
        row.mColumns[3] = std::to_string(static_cast<std::int64_t>(first));
        row.mColumns[4] = std::to_string(static_cast<std::int64_t>(last));
        SpikeFileSummary::FormatDuration(first, last, row.mColumns[5]);
    }
    struct stat info {};
    // The "Modified" column comes from stat's modification time and stays empty when stat fails.
    if (::stat(row.mPath.c_str(), &info) == 0) SpikeFileSummary::FormatDate(info.st_mtime, row.mColumns[6]);
    return row;
}

}  // namespace

// A directory that cannot be opened leaves `listed` empty, so the single "no files" row is
// returned.
std::vector<SpikeFileRow> SpikeFileSummary::ListDirectory(const std::string& directory, bool listOtherFiles) {
    struct Entry {
        std::filesystem::path path;
        const ListedKind* kind;  // null: another file, listed by name alone
    };
    std::vector<Entry> listed;
    std::error_code error;
    std::filesystem::directory_iterator entries(directory, error);
    if (!error) {
        for (const auto& entry : entries) {
            std::error_code kindError;
            // A failed regular-file check counts as "not a regular file". The entry then appears
            // only under listOtherFiles, as directories do.
            const ListedKind* kind =
                entry.is_regular_file(kindError) ? FindListedKind(entry.path().filename().string()) : nullptr;
            if (kind != nullptr || listOtherFiles) listed.push_back({entry.path(), kind});
        }
    }
    // Plain string comparison orders by byte value, so "B.mtt" comes before "a.mtt".
    std::sort(listed.begin(), listed.end(),
              [](const Entry& a, const Entry& b) { return a.path.filename().string() < b.path.filename().string(); });

    std::vector<SpikeFileRow> rows;
    for (const Entry& entry : listed) {
        if (entry.kind != nullptr) {
            rows.push_back(SpikeFileRowFor(entry.path, *entry.kind));
        } else {
            SpikeFileRow row;
            row.mPath = entry.path.string();
            row.mColumns[0] = entry.path.filename().string();
            rows.push_back(std::move(row));
        }
    }
    if (rows.empty()) {
        SpikeFileRow none;
        none.mColumns[0] = NoFilesText;
        rows.push_back(std::move(none));
    }
    return rows;
}

// Example: recordSize 100 without a header turns a 250-byte file into 2 records, and the 50-byte
// tail is ignored. A non-positive record size gives 0.
std::uint64_t SpikeFileSummary::CountRecords(std::uint64_t fileSize, bool hasHeader, int recordSize) {
    if (recordSize <= 0) return 0;
    if (hasHeader) {
        if (fileSize < HeaderSize) return 0;
        fileSize -= HeaderSize;
    }
    return fileSize / static_cast<std::uint64_t>(recordSize);
}

int SpikeFileSummary::ReadFirstLastTimestamps(const std::string& path, int recordSize, std::uint64_t& first,
                                              std::uint64_t& last) {
    // A record must hold at least the eight timestamp bytes.
    if (recordSize < static_cast<int>(sizeof(std::uint64_t))) return StatusInvalid;
    // Opening at the end lets tellg give the file length.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) return StatusInvalid;
    const std::streamoff length = file.tellg();
    if (length < 1) return StatusInvalid;
    bool hasHeader = false;
    if (!ReadFirstByte(path, hasHeader)) return StatusInvalid;
    const std::uint64_t records = CountRecords(static_cast<std::uint64_t>(length), hasHeader, recordSize);
    if (records == 0) return StatusInvalid;
    const std::uint64_t dataStart = hasHeader ? HeaderSize : 0;
    // Example: no header, recordSize 100, 3 records gives lastStart 200, the start of the third
    // record.
    const std::uint64_t lastStart = dataStart + (records - 1) * static_cast<std::uint64_t>(recordSize);

    std::uint8_t bytes[sizeof(std::uint64_t)];
    // Each read takes the first eight bytes of the record at `offset`, and SpikeRecord::Timestamp
    // turns them into the value.
    auto readAt = [&](std::uint64_t offset, std::uint64_t& value) {
        file.seekg(static_cast<std::streamoff>(offset));
        if (!file.read(reinterpret_cast<char*>(bytes), sizeof bytes)) return false;
        value = SpikeRecord::Timestamp(bytes);
        return true;
    };
    std::uint64_t firstValue = 0;
    std::uint64_t lastValue = 0;
    // The outputs are written only after both reads succeed, so a failure leaves the caller's
    // values as they were.
    if (!readAt(dataStart, firstValue) || !readAt(lastStart, lastValue)) return StatusInvalid;
    first = firstValue;
    last = lastValue;
    return StatusOk;
}

int SpikeFileSummary::FormatDuration(std::uint64_t start, std::uint64_t stop, std::string& out) {
    out.clear();
    if (start > stop) return StatusInvalid;
    // d is counted in millionths of a second. Example: d = 3723456789 gives s = 3723 and
    // "01:02:03.456".
    const std::uint64_t d = stop - start;
    const std::uint64_t s = d / 1000000;
    out = FormatC("%02llu:%02llu:%02llu.%03llu", static_cast<unsigned long long>(s / 3600),
                  static_cast<unsigned long long>((s / 60) % 60), static_cast<unsigned long long>(s % 60),
                  static_cast<unsigned long long>((d / 1000) % 1000));
    return StatusOk;
}

int SpikeFileSummary::FormatDate(std::time_t time, std::string& out) {
    std::tm local{};
    localtime_r(&time, &local);
    // tm_mon counts from 0 and tm_year from 1900. "%2d" pads a single digit with a space, not a
    // zero.
    out = FormatC("%2d/%2d/%4d", local.tm_mon + 1, local.tm_mday, local.tm_year + 1900);
    return StatusOk;
}
