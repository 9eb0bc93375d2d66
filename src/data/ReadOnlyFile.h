#pragma once
// ReadOnlyFile: one file opened for reading, shared with other readers, announced to
// the system as read sequentially; closed by Close() or with the object. 64-bit offsets
// throughout. Every file the user picks is opened through it: only a regular file
// opens, and a named pipe or a device is refused at once instead of blocking the open
// or feeding a reader without end. Owned by the one operation or reader that reads;
// one thread at a time.

#include <cstdint>
#include <cstdio>
#include <string>

class ReadOnlyFile {
public:
    ReadOnlyFile() = default;
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    // 0 when open; the system's error number when it refused; -1 when the path opened
    // but is not a regular file (a directory, for one), which is closed again.
    int Open(const std::string& path);
    void Close();
    bool IsOpen() const { return mFile != nullptr; }

    // false when the length cannot be taken.
    bool Length(std::uint64_t& length) const;
    // 0, or the system's error number.
    int SeekTo(std::int64_t offset);
    int SeekBy(std::int64_t delta);
    // The number of bytes read; fewer than asked at the end of the file or on an error.
    std::size_t Read(void* buffer, std::size_t size);
    // The next byte as an unsigned char, or EOF at the end of the file or on an error.
    int ReadChar();

private:
    std::FILE* mFile = nullptr;
};

// Opens `path` for reading, announced as read sequentially, when it is a regular file,
// without blocking on a named pipe: the stream (the caller closes it), or null with
// `error` set to the system's error number, or to -1 when the path opened but is not a
// regular file (a folder, a pipe, a device).
std::FILE* OpenRegularFile(const std::string& path, int& error);

// "errno: <number> (<text>)" for the last-error texts.
std::string SystemErrorText(int error);
