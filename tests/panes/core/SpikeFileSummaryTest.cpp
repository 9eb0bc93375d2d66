/*
 * Tests SpikeFileSummary, which lists a directory's spike files as rows of seven text columns
 * (name, record count, type, first and last timestamp, duration, and a ten-character date) with
 * each file's path. It also tests the helpers that read the first and last timestamps and that
 * format durations and dates. WriteSpikes builds each file in a TempDir from bytes the test
 * controls. One test grows a sparse file past 4 GiB to check that counts and offsets survive that
 * size.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "context/SpikeRecord.h"
#include "context/StatusCode.h"
#include "panes/core/SpikeFileSummary.h"
#include "support/TempDir.h"

namespace {

// Writes a spike file: an optional 16384-byte block opening with "#", then one record of
// `recordSize` bytes per timestamp, then `tail` stray bytes.
void WriteSpikes(const std::string& path, bool header, int recordSize, const std::vector<std::uint64_t>& timestamps,
                 int tail = 0) {
    std::vector<std::uint8_t> bytes;
    if (header) {
        // The header block is blanks with "#" as its first byte.
        bytes.assign(16384, ' ');
        bytes[0] = '#';
    }
    for (std::uint64_t t : timestamps) {
        // Each record is zero apart from the timestamp that SetTimestamp writes into it.
        std::vector<std::uint8_t> record(recordSize, 0);
        SpikeRecord::SetTimestamp(record.data(), t);
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    bytes.insert(bytes.end(), tail, 0x55);
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // anything reads it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Returns a pointer into rows, valid only while rows lives, or null when no first column equals
// name.
const SpikeFileRow* FindRow(const std::vector<SpikeFileRow>& rows, const std::string& name) {
    for (const auto& row : rows)
        if (row.mColumns[0] == name) return &row;
    return nullptr;
}

}  // namespace

TEST(SpikeFileSummary, ListsSpikeFilesWithCountsTimestampsAndLength) {
    TempDir dir;
    WriteSpikes(dir.File("a.mtt"), true, 304, {1000000, 2000000, 3000000});
    // 100 stray bytes after two 176-byte records are less than a record, so the count stays 2.
    WriteSpikes(dir.File("B.MST"), true, 176, {5, 7}, 100);  // a partial record at the end
    // Without a header the records start at byte 0, for the count as for the timestamps.
    WriteSpikes(dir.File("c.Mse"), false, 112, {10, 20, 4000000030ull});
    WriteSpikes(dir.File("d.mse"), true, 112, {});
    // Timestamps are signed 64-bit numbers: these two read -5 and -1.
    WriteSpikes(dir.File("e.mtt"), true, 304, {0xFFFFFFFFFFFFFFFBull, 0xFFFFFFFFFFFFFFFFull});
    // The names old.DAT, other.mcs and times.t, together with the directory folder.mtt, test which
    // entries count as spike files.
    WriteSpikes(dir.File("old.DAT"), false, 304, {1, 2});
    WriteSpikes(dir.File("other.mcs"), false, 304, {1});
    WriteSpikes(dir.File("times.t"), false, 8, {1});
    std::filesystem::create_directory(dir.Path() / "folder.mtt");

    const auto rows = SpikeFileSummary::ListDirectory(dir.Path().string(), false);
    std::vector<std::string> names;
    for (const auto& row : rows) names.push_back(row.mColumns[0]);
    // Extensions match whatever their case. The order is case-sensitive, so "B.MST" sorts before
    // "a.mtt". Only the six spike files appear when other entries are not asked for.
    EXPECT_EQ(names, (std::vector<std::string>{"B.MST", "a.mtt", "c.Mse", "d.mse", "e.mtt", "old.DAT"}));

    struct Expected {
        std::string name, count, type, start, stop, length;
        bool dated;
    };
    const Expected table[] = {
        {"a.mtt", "3", "Tetrode", "1000000", "3000000", "00:00:02.000", true},
        {"B.MST", "2", "Stereotrode", "5", "7", "00:00:00.000", true},
        {"c.Mse", "3", "Electrode", "10", "4000000030", "01:06:40.000", true},
        {"d.mse", "0", "Electrode", "", "", "", true},
        {"e.mtt", "2", "Tetrode", "-5", "-1", "00:00:00.000", true},
        {"old.DAT", "Unk", "Old MVL", "", "", "", false},
    };
    for (const auto& want : table) {
        SCOPED_TRACE(want.name);
        const SpikeFileRow* row = FindRow(rows, want.name);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->mPath, dir.File(want.name));
        EXPECT_EQ(row->mColumns[1], want.count);
        EXPECT_EQ(row->mColumns[2], want.type);
        EXPECT_EQ(row->mColumns[3], want.start);
        EXPECT_EQ(row->mColumns[4], want.stop);
        EXPECT_EQ(row->mColumns[5], want.length);
        // A dated row has a ten-character date and an undated row has none; the column is printed
        // on failure.
        EXPECT_EQ(row->mColumns[6].size(), want.dated ? 10u : 0u) << row->mColumns[6];
    }

    // Listing the other entries too: each by its name alone, among the spike files.
    const auto all = SpikeFileSummary::ListDirectory(dir.Path().string(), true);
    names.clear();
    for (const auto& row : all) names.push_back(row.mColumns[0]);
    EXPECT_EQ(names, (std::vector<std::string>{"B.MST", "a.mtt", "c.Mse", "d.mse", "e.mtt", "folder.mtt",
                                               "old.DAT", "other.mcs", "times.t"}));
    for (const char* name : {"folder.mtt", "other.mcs", "times.t"}) {
        const SpikeFileRow* row = FindRow(all, name);
        ASSERT_NE(row, nullptr) << name;
        EXPECT_EQ(row->mPath, dir.File(name));
        for (int column = 1; column < 7; ++column) EXPECT_EQ(row->mColumns[column], "") << name << " " << column;
    }
    // The spike files keep their full details in this longer listing.
    EXPECT_EQ(FindRow(all, "a.mtt")->mColumns[3], "1000000");
}

TEST(SpikeFileSummary, EmptyOrMissingDirectoryGivesTheNoFilesRow) {
    TempDir dir;
    // An existing empty directory and a path that does not exist give the same single placeholder
    // row, with an empty path.
    for (const std::string& path : {dir.Path().string(), dir.File("absent")}) {
        const auto rows = SpikeFileSummary::ListDirectory(path, false);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].mColumns[0], "No files found or invalid directory.");
        EXPECT_TRUE(rows[0].mPath.empty());
    }
}

TEST(SpikeFileSummary, TimestampsNeedOneWholeRecord) {
    TempDir dir;
    // 303 bytes after the header fall one byte short of a 304-byte record.
    WriteSpikes(dir.File("short.mtt"), true, 304, {}, 303);
    WriteSpikes(dir.File("headeronly.mtt"), true, 304, {});
    std::uint64_t first = 11;
    std::uint64_t last = 12;
    for (const char* name : {"short.mtt", "headeronly.mtt", "absent.mtt"}) {
        EXPECT_EQ(SpikeFileSummary::ReadFirstLastTimestamps(dir.File(name), 304, first, last), StatusInvalid) << name;
    }
    // A failing read leaves both outputs untouched, which the sentinel values 11 and 12 show.
    EXPECT_EQ(first, 11u);
    EXPECT_EQ(last, 12u);
}

TEST(SpikeFileSummary, FilesBeyondFourGigabytesKeepTheirCountAndLastRecord) {
    TempDir dir;
    const std::string path = dir.File("long.mtt");
    WriteSpikes(path, true, 304, {5});
    // Sparse: only the first and the last record take space on disk.
    const std::uint64_t records = (std::uint64_t{1} << 32) / 304 + 10;
    const std::uint64_t size = 16384 + records * 304;
    std::filesystem::resize_file(path, size);
    {
        std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
        std::uint8_t last[8];
        SpikeRecord::Store<std::uint64_t>(last, 7200000005ull);
        // Seeks to the start of the last record and writes only its eight-byte timestamp. The rest
        // stays as zeros from resize_file.
        file.seekp(static_cast<std::streamoff>(size - 304));
        file.write(reinterpret_cast<const char*>(last), sizeof last);
    }
    const auto rows = SpikeFileSummary::ListDirectory(dir.Path().string(), false);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].mColumns[1], std::to_string(records));
    EXPECT_EQ(rows[0].mColumns[3], "5");
    EXPECT_EQ(rows[0].mColumns[4], "7200000005");
    // 7200000005 - 5 = 7200000000 µs = 7200 s, which is two hours.
    EXPECT_EQ(rows[0].mColumns[5], "02:00:00.000");
}

TEST(SpikeFileSummary, FormatsDurations) {
    struct Case {
        std::uint64_t start, stop;
        const char* text;
    };
    const Case cases[] = {
        {1000000, 3000000, "00:00:02.000"},
        {0, 1999, "00:00:00.001"},  // microseconds below a millisecond are dropped
        {0, (3 * 24 + 1) * 3600000000ull, "73:00:00.000"},
        {5, 5 + 100 * 3600000000ull + 61500000, "100:01:01.500"},
    };
    for (const auto& c : cases) {
        // Starting from "x" shows that the call replaces the text and does not append to it.
        std::string text = "x";
        EXPECT_EQ(SpikeFileSummary::FormatDuration(c.start, c.stop, text), StatusOk);
        EXPECT_EQ(text, c.text);
    }
    std::string text = "x";
    // A stop before the start is rejected, and the text is cleared to empty.
    EXPECT_EQ(SpikeFileSummary::FormatDuration(2, 1, text), StatusInvalid);
    EXPECT_EQ(text, "");
}

TEST(SpikeFileSummary, FormatsDatesWithBlankPadding) {
    std::tm march{};
    march.tm_year = 2018 - 1900;
    march.tm_mon = 2;
    march.tm_mday = 9;
    march.tm_hour = 12;
    // tm_isdst = -1 lets mktime decide whether daylight saving applies; the time is noon, clear of
    // midnight.
    march.tm_isdst = -1;
    std::tm december = march;
    december.tm_mon = 11;
    december.tm_mday = 24;
    std::string text;
    EXPECT_EQ(SpikeFileSummary::FormatDate(std::mktime(&march), text), StatusOk);
    // The format is month/day/year, with a one-digit month or day padded by a blank to two places.
    EXPECT_EQ(text, " 3/ 9/2018");
    SpikeFileSummary::FormatDate(std::mktime(&december), text);
    EXPECT_EQ(text, "12/24/2018");
}
