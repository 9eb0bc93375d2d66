#pragma once
// BoundedLineReader: reads a text file line by line with a fixed limit on the length
// of a line, so that a hostile or broken file cannot make a reader hold an unbounded
// line. A longer line is consumed to its end and reported as too long, so the caller
// can skip it whole instead of acting on a cut-off piece. Line ends (LF, CR LF) are
// removed. Owned by the one operation that reads; one thread per object.

#include <cstddef>
#include <cstdio>
#include <string>

class BoundedLineReader {
public:
    enum class Result { Line, TooLong, End };

    BoundedLineReader(const std::string& path, std::size_t maxLength);
    ~BoundedLineReader();
    BoundedLineReader(const BoundedLineReader&) = delete;
    BoundedLineReader& operator=(const BoundedLineReader&) = delete;

    bool IsOpen() const { return mFile != nullptr; }
    // The next line in `line` (Line), a line over the limit (TooLong, `line` empty),
    // or the end of the file or a read error (End).
    Result Next(std::string& line);

private:
    std::FILE* mFile = nullptr;
    std::size_t mMaxLength;
};
