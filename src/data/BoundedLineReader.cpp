/*
 * Reads a ReadOnlyFile one character at a time. Next keeps at most one character past the length
 * limit and counts every line, too long or not, against the line limit.
 */
#include "data/BoundedLineReader.h"

#include <cstdio>

BoundedLineReader::BoundedLineReader(const std::string& path, std::size_t maxLength, std::size_t maxLines)
    : mMaxLength(maxLength), mLinesLeft(maxLines) {
    mFile.Open(path);
}

BoundedLineReader::Result BoundedLineReader::Next(std::string& line) {
    line.clear();
    if (!mFile.IsOpen() || mLinesLeft == 0) return Result::End;
    bool tooLong = false;
    bool readAny = false;
    for (int c = mFile.ReadChar(); c != EOF; c = mFile.ReadChar()) {
        readAny = true;
        if (c == '\n') break;
        if (tooLong) continue;
        line.push_back(static_cast<char>(c));
        // One character of slack for the CR of a CR LF ending.
        if (line.size() > mMaxLength + 1) tooLong = true;
    }
    // An empty line still counts as a line; only a read that finds no character at all ends the
    // file.
    if (!readAny) return Result::End;
    --mLinesLeft;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // With a limit of 4, "abcd\r" fits the slack and leaves "abcd", while "abcdef" is marked too
    // long at its sixth character and dropped.
    if (tooLong || line.size() > mMaxLength) {
        line.clear();
        return Result::TooLong;
    }
    return Result::Line;
}

bool BoundedLineReader::RestIsBlank() {
    if (!mFile.IsOpen()) return true;
    for (int c = mFile.ReadChar(); c != EOF; c = mFile.ReadChar())
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
    return true;
}
