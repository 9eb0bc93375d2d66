#pragma once
// SpikeFileSummary: what the file explorer pane shows of the spike files of one
// directory, read from the files themselves (size, first byte, first and last
// timestamp), independently of the spike data container. Stateless; any thread, though
// the pane calls it on the user-interface thread.

#include <array>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

// One row of the file list: the seven column texts ("Filename", "Num Spikes",
// "File Type", "Start TS", "Stop TS", "Length (h:m:s.ms)", "Modified") and the file's
// full path (empty for the "No files found or invalid directory." row).
struct SpikeFileRow {
    std::string mPath;
    std::array<std::string, 7> mColumns;
};

class SpikeFileSummary {
public:
    static constexpr const char* NoFilesText = "No files found or invalid directory.";

    // Rows for the ".mtt", ".mst", ".mse" and ".dat" files of `directory` (any letter
    // case), with `listOtherFiles` also a row holding only the name for every other
    // entry, ordered by name; the single "no files" row when there is none or the
    // directory cannot be read.
    static std::vector<SpikeFileRow> ListDirectory(const std::string& directory, bool listOtherFiles);

    // Timestamps of the first and the last whole record, past the 16384-byte header when
    // the first byte is "#". StatusInvalid when the file cannot be read or holds no
    // whole record.
    static int ReadFirstLastTimestamps(const std::string& path, int recordSize, std::uint64_t& first,
                                       std::uint64_t& last);
    // Whole records of a file of `fileSize` bytes; a header that is not complete counts
    // as no records.
    static std::uint64_t CountRecords(std::uint64_t fileSize, bool hasHeader, int recordSize);
    // "hh:mm:ss.mmm", hours not reduced; StatusInvalid (out empty) when start > stop.
    static int FormatDuration(std::uint64_t start, std::uint64_t stop, std::string& out);
    // "%2d/%2d/%4d": month, day, year in local time. 0.
    static int FormatDate(std::time_t time, std::string& out);
};
