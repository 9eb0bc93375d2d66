/*
 * Tests ClientLogFile: its static formatting of level prefixes and times, its refusal to act while
 * closed, the opening and closing lines around entries, whole lines under concurrent writers, and
 * a byte cap on entries. WriteLog and WriteLine return 0 only while a file is open. Opening again
 * closes the previous file with its closing line, and each opening starts a fresh size allowance.
 * Results are read back line by line, so a trailing "\r" written by the log stays in the compared
 * strings.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "link/ClientLogFile.h"
#include "support/TempDir.h"

namespace {

// getline splits on '\n' only, which is why expected header and closing lines end in "\r".
std::vector<std::string> Lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(ClientLogFile, FormatsPrefixesAndTimes) {
    const std::vector<std::pair<int, std::string>> prefixes = {
        {0, "-* FATAL *- "}, {1, "-* ERROR *- "}, {2, "-* WARNING *- "}, {3, "-* NOTICE *- "},
        {4, "-* DATA *- "},  {7, "-* UNKNOWN *- "}, {-1, "-* UNKNOWN *- "}};
    // Levels 0–4 have names. Both 7 and -1 fall through to UNKNOWN, covering out-of-range values
    // on either side.
    for (const auto& [level, prefix] : prefixes) EXPECT_EQ(ClientLogFile::LevelPrefix(level), prefix) << level;

    std::tm time{};
    time.tm_year = 2026 - 1900;
    // tm_mon counts from zero, so 2 is March, which the opened line prints as month 3.
    time.tm_mon = 2;
    time.tm_mday = 3;
    time.tm_hour = 9;
    time.tm_min = 5;
    time.tm_sec = 7;
    // The entry time pads each field to two digits and the milliseconds to three (45 → ".045"),
    // with a leading space. The opened line pads nothing: "9:5:7.45".
    EXPECT_EQ(ClientLogFile::FormatTimeString(time, 45), " 09:05:07.045");
    EXPECT_EQ(ClientLogFile::FormatOpenedLine(time, 45), "Time Opened: (m/d/y)  3/3/2026 at time 9:5:7.45");
}

TEST(ClientLogFile, WritesNothingWhileClosed) {
    TempDir dir;
    ClientLogFile log;
    EXPECT_EQ(log.WriteLog(3, "dropped"), -1);
    EXPECT_EQ(log.WriteLine("dropped"), -1);
    EXPECT_EQ(log.CloseLogFile(), -1);
    // Opening in a folder that does not exist fails with -1 and leaves the log closed, so the
    // write after it is still dropped.
    EXPECT_EQ(log.OpenLogFile(dir.File("missing/NetLog.txt")), -1);
    EXPECT_EQ(log.WriteLog(3, "dropped"), -1);
    // The folder staying empty shows that no call while closed created a file.
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST(ClientLogFile, WritesOpeningEntriesAndClosingLines) {
    TempDir dir;
    const std::string first = dir.File("first.txt");
    const std::string second = dir.File("NetLog.txt");
    ClientLogFile log;
    ASSERT_EQ(log.OpenLogFile(first), 0);
    EXPECT_EQ(log.WriteLog(3, "hello"), 0);
    EXPECT_EQ(log.WriteLog(1, "bad"), 0);
    // Opening a second file writes the first one's closing line before switching.
    ASSERT_EQ(log.OpenLogFile(second), 0);   // closes the first with its closing line
    EXPECT_EQ(log.CloseLogFile(), 0);
    // A second close returns -1 because nothing is open any more.
    EXPECT_EQ(log.CloseLogFile(), -1);

    const auto lines = Lines(first);
    // Eight lines: file name, time opened, version, a blank line, the two entries, the closing
    // line and a final blank line.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], "Talvex Log File Opened - File Name:  " + first);
    EXPECT_TRUE(std::regex_match(lines[1], std::regex(R"(Time Opened: \(m/d/y\)  \d+/\d+/\d{4} at time \d+:\d+:\d+\.\d+)")))
        << lines[1];
    EXPECT_EQ(lines[2], "Talvex Version 1.22\r");
    EXPECT_EQ(lines[3], "");
    // The prefix ends in a space and the time string begins with one, hence the two spaces after
    // "*-".
    EXPECT_TRUE(std::regex_match(lines[4], std::regex(R"(-\* NOTICE \*-  \d\d:\d\d:\d\d\.\d\d\d - hello)"))) << lines[4];
    EXPECT_TRUE(std::regex_match(lines[5], std::regex(R"(-\* ERROR \*-  \d\d:\d\d:\d\d\.\d\d\d - bad)"))) << lines[5];
    EXPECT_EQ(lines[6], "Log File Closed - End of File\r");
    EXPECT_EQ(Lines(second).at(4), "Log File Closed - End of File\r");
}

// Seven threads each write 300 long entries at once. Every line must match one entry whole, and
// each writer's entries must appear in their own order.
TEST(ClientLogFile, SevenWritersLeaveWholeLines) {
    TempDir dir;
    const std::string path = dir.File("NetLog.txt");
    ClientLogFile log;
    ASSERT_EQ(log.OpenLogFile(path), 0);
    constexpr int kWriters = 7;
    constexpr int kEntries = 300;
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w)
        writers.emplace_back([&log, w] {
            for (int i = 0; i < kEntries; ++i)
                log.WriteLog(3, "writer " + std::to_string(w) + " entry " + std::to_string(i) + std::string(80, 'x'));
        });
    for (auto& writer : writers) writer.join();
    log.CloseLogFile();

    const std::regex entry(R"(-\* NOTICE \*-  \d\d:\d\d:\d\d\.\d\d\d - writer (\d) entry (\d+)x{80})");
    std::vector<int> perWriter(kWriters, 0);
    int entries = 0;
    for (const auto& line : Lines(path)) {
        std::smatch match;
        // Opening and closing lines are skipped; only lines starting with a level prefix are
        // entries.
        if (line.rfind("-* ", 0) != 0) continue;
        ASSERT_TRUE(std::regex_match(line, match, entry)) << line;
        // perWriter[w] counts the entries seen so far from writer w, so entry numbers must arrive
        // as 0, 1, 2… with none lost or split.
        EXPECT_EQ(std::stoi(match[2]), perWriter[std::stoi(match[1])]++);
        ++entries;
    }
    EXPECT_EQ(entries, kWriters * kEntries);
}

TEST(ClientLogFile, AFloodOfEntriesStopsAtTheSizeLimit) {
    TempDir dir;
    const std::string path = dir.File("NetLog.txt");
    ClientLogFile log;
    // The cap is set before opening, so it applies to this opening's allowance.
    log.SetSizeLimit(4096);
    ASSERT_EQ(log.OpenLogFile(path), 0);
    int written = 0;
    for (int i = 0; i < 1000; ++i)
        if (log.WriteLog(1, "invalid spike channel number " + std::to_string(i) + std::string(60, 'x')) == 0) ++written;
    // Once the cap is reached, every later entry is refused with -1.
    EXPECT_EQ(log.WriteLog(1, "after the limit"), -1);
    EXPECT_EQ(log.CloseLogFile(), 0);

    const auto lines = Lines(path);
    std::size_t entryBytes = 0;
    int entries = 0;
    int warnings = 0;
    for (const auto& line : lines) {
        if (line.find("The log has reached its size limit, later entries are dropped.  limit: 4096 bytes") !=
            std::string::npos) {
            ++warnings;
        } else if (line.rfind("-* ", 0) == 0) {
            // Plus one for the newline that getline removed. Only entry lines count toward the
            // 4096 bytes, not the header, warning or closing lines.
            entryBytes += line.size() + 1;
            ++entries;
        }
    }
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(entries, written);
    // At about 119 bytes each, at most about 34 entries fit in 4096, so more than 30 shows the cap
    // was not hit early.
    EXPECT_GT(entries, 30);
    EXPECT_LE(entryBytes, 4096u);
    // The closing line is written even after the cap, followed by its blank line.
    EXPECT_EQ(lines.back(), "");   // the closing line, still written, and its blank line
    EXPECT_EQ(lines.at(lines.size() - 2), "Log File Closed - End of File\r");

    // A new opening starts a new allowance.
    ASSERT_EQ(log.OpenLogFile(path), 0);
    // Reopening the same path resets the allowance, so a new entry is accepted.
    EXPECT_EQ(log.WriteLog(3, "again"), 0);
}

}  // namespace
