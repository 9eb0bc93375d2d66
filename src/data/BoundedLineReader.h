#pragma once
// BoundedLineReader: reads a text file the user chose line by line, with a fixed limit
// on the length of a line and on the number of lines, so that a hostile or broken file
// cannot make a reader hold an unbounded line or read without end. The file is opened
// through ReadOnlyFile, so a named pipe, a device or a folder is refused at once.
// A longer line is consumed to its end and reported as too long, so the caller can skip
// it whole instead of acting on a cut-off piece; it counts as a line. Line ends (LF,
// CR LF) are removed. Owned by the one operation that reads; one thread per object.

#include <cstddef>
#include <string>

#include "data/ReadOnlyFile.h"

class BoundedLineReader {
public:
    enum class Result { Line, TooLong, End };

    BoundedLineReader(const std::string& path, std::size_t maxLength, std::size_t maxLines);
    BoundedLineReader(const BoundedLineReader&) = delete;
    BoundedLineReader& operator=(const BoundedLineReader&) = delete;

    bool IsOpen() const { return mFile.IsOpen(); }
    // The next line in `line` (Line), a line over the limit (TooLong, `line` empty), or
    // End: the end of the file, a read error, or `maxLines` lines already handed out.
    Result Next(std::string& line);
    // True when nothing but blanks, tabs and line ends follows the lines read so far;
    // reads no further than the first other character.
    bool RestIsBlank();

private:
    ReadOnlyFile mFile;
    std::size_t mMaxLength;
    std::size_t mLinesLeft;
};
