/*
 * Reads the file opened in binary mode one character at a time, so a CR of a CR LF ending reaches
 * Next, which strips it itself.
 */
#include "shell/BoundedLineReader.h"

BoundedLineReader::BoundedLineReader(const std::string& path, std::size_t maxLength)
    : mFile(std::fopen(path.c_str(), "rb")), mMaxLength(maxLength) {}

BoundedLineReader::~BoundedLineReader() {
    if (mFile != nullptr) std::fclose(mFile);
}

BoundedLineReader::Result BoundedLineReader::Next(std::string& line) {
    line.clear();
    // A file that failed to open reads as empty.
    if (mFile == nullptr) return Result::End;
    bool tooLong = false;
    bool readAny = false;
    for (int c = std::fgetc(mFile); c != EOF; c = std::fgetc(mFile)) {
        readAny = true;
        if (c == '\n') break;
        // Past the limit the rest of the line is still consumed, so the next call starts on the
        // next line.
        if (tooLong) continue;
        line.push_back(static_cast<char>(c));
        // One character of slack for the CR of a CR LF ending.
        if (line.size() > mMaxLength + 1) tooLong = true;
    }
    // A last line without LF still counts as a line.
    if (!readAny) return Result::End;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (tooLong || line.size() > mMaxLength) {
        line.clear();
        return Result::TooLong;
    }
    return Result::Line;
}
