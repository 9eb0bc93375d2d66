/*
 * Tests a line reader that opens only regular files, following links, and returns each line
 * without its LF or CR LF. Lines over the length limit are reported as too long instead of
 * returned, reading stops after a maximum count, and the reader can say whether what is left
 * unread is only whitespace.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "SpikeFileWriter.h"
#include "data/BoundedLineReader.h"
#include "support/TempDir.h"

namespace {

// Every result of the reader as text: the line, "<long>" for a line over the limit.
std::vector<std::string> ReadAll(BoundedLineReader& reader) {
    std::vector<std::string> results;
    std::string line;
    for (auto result = reader.Next(line); result != BoundedLineReader::Result::End; result = reader.Next(line))
        results.push_back(result == BoundedLineReader::Result::Line ? line : "<long>");
    return results;
}

TEST(BoundedLineReader, LinesAreCutAtTheirLengthAndTheirCount) {
    struct Case {
        std::string text;
        std::size_t maxLines;
        std::vector<std::string> results;
        bool restIsBlank;
    };
    // With a limit of 4 characters 'abcde' is too long while 'abcd' fits, since the CR of CR LF is
    // not counted. RestIsBlank holds when the unread text is empty or only blanks, tabs and line
    // ends. A count of 0 reads nothing and leaves text unread.
    const Case cases[] = {
        {"ab\r\nabcd\nabcde\nx", 10, {"ab", "abcd", "<long>", "x"}, true},   // limit 4 characters
        {"abcd\r\n\r\n", 10, {"abcd", ""}, true},
        {"a\nb\nc\n", 2, {"a", "b"}, false},
        {"a\nb\n \t\r\n\n", 2, {"a", "b"}, true},
        {"a\nb\n\n\nc", 2, {"a", "b"}, false},
        {"", 3, {}, true},
        {"a\nb\n", 0, {}, false},
    };
    TempDir dir;
    const std::string path = dir.File("lines.txt");
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteBytes(path, {c.text.begin(), c.text.end()}));
        BoundedLineReader reader(path, 4, c.maxLines);
        ASSERT_TRUE(reader.IsOpen());
        EXPECT_EQ(ReadAll(reader), c.results) << c.text;
        EXPECT_EQ(reader.RestIsBlank(), c.restIsBlank) << c.text;
    }
}

TEST(BoundedLineReader, OnlyARegularFileOpens) {
    TempDir dir;
    const std::string pipe = dir.File("pipe");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::string real = dir.File("real");
    ASSERT_TRUE(WriteBytes(real, {'x', '\n'}));
    const std::string link = dir.File("link");
    std::filesystem::create_symlink(real, link);
    // A FIFO, a character device, a directory and a missing path all leave the reader closed, and
    // Next then reports End at once.
    for (const std::string& path : {pipe, std::string("/dev/zero"), dir.Path().string(), dir.File("none")}) {
        BoundedLineReader reader(path, 10, 10);
        EXPECT_FALSE(reader.IsOpen()) << path;
        EXPECT_TRUE(ReadAll(reader).empty()) << path;
    }
    // A link to a regular file opens and is read like the file.
    BoundedLineReader reader(link, 10, 10);
    EXPECT_EQ(ReadAll(reader), std::vector<std::string>{"x"});
}

}  // namespace
