/*
 * Opens a path for reading only when it is a regular file and wraps the stream in ReadOnlyFile.
 * OpenRegularFile returns the stream, or null with an error code, and ReadOnlyFile::Open keeps the
 * result. The other members act on that one stream: with no stream they return EBADF, 0 or EOF and
 * never touch it.
 */
#include "data/ReadOnlyFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "context/NumberText.h"

ReadOnlyFile::~ReadOnlyFile() { Close(); }

std::FILE* OpenRegularFile(const std::string& path, int& error) {
    // Without O_NONBLOCK a named pipe would hang the open until a writer appears; it is
    // refused below like any other file that is not regular.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        // Falls back to EIO so a failed open never reports 0, which callers read as success.
        error = errno != 0 ? errno : EIO;
        return nullptr;
    }
    struct stat status {};
    // fstat on the descriptor rather than the path checks the very file that was opened.
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        // -1 cannot be an errno value, since those are positive, so callers can tell "not a
        // regular file" from a system refusal.
        error = -1;
        return nullptr;
    }
    // Clears the non-blocking flag once the file is known to be regular, so later reads block as
    // usual.
    fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    // A length of 0 makes the hint cover the whole file; its result is ignored because the open
    // already succeeded.
    posix_fadvise(descriptor, 0, 0, POSIX_FADV_SEQUENTIAL);
    std::FILE* file = fdopen(descriptor, "rb");
    if (file == nullptr) {
        // errno is taken before close, which may change it.
        error = errno != 0 ? errno : EIO;
        ::close(descriptor);
        return nullptr;
    }
    error = 0;
    return file;
}

int ReadOnlyFile::Open(const std::string& path) {
    // Closing first releases any earlier stream, so a failed reopen leaves the object closed
    // rather than still holding the old file.
    Close();
    int error = 0;
    mFile = OpenRegularFile(path, error);
    return error;
}

void ReadOnlyFile::Close() {
    // fclose also closes the descriptor; setting the pointer to null afterwards lets Close run
    // twice safely.
    if (mFile != nullptr) std::fclose(mFile);
    mFile = nullptr;
}

bool ReadOnlyFile::Length(std::uint64_t& length) const {
    struct stat status {};
    if (mFile == nullptr || fstat(fileno(mFile), &status) != 0) return false;
    // The size is taken from the open file at call time, so growth after opening shows up.
    length = static_cast<std::uint64_t>(status.st_size);
    return true;
}

int ReadOnlyFile::SeekTo(std::int64_t offset) {
    if (mFile == nullptr) return EBADF;
    return fseeko(mFile, static_cast<off_t>(offset), SEEK_SET) == 0 ? 0 : errno;
}

int ReadOnlyFile::SeekBy(std::int64_t delta) {
    if (mFile == nullptr) return EBADF;
    return fseeko(mFile, static_cast<off_t>(delta), SEEK_CUR) == 0 ? 0 : errno;
}

std::size_t ReadOnlyFile::Read(void* buffer, std::size_t size) {
    if (mFile == nullptr) return 0;
    // Item size 1 makes fread's return value the byte count.
    return std::fread(buffer, 1, size, mFile);
}

int ReadOnlyFile::ReadChar() { return mFile == nullptr ? EOF : std::getc(mFile); }

std::string SystemErrorText(int error) {
    return FormatC("errno: %i (%s)", error, std::strerror(error));
}
