#include "data/AtomicFileWriter.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

AtomicFileWriter::AtomicFileWriter(std::string targetPath) : mTargetPath(std::move(targetPath)) {}

AtomicFileWriter::~AtomicFileWriter() { Discard(); }

bool AtomicFileWriter::Fail(const char* what, int error) {
    mFailed = true;
    mErrorText = std::string(what) + ": " + std::strerror(error);
    return false;
}

bool AtomicFileWriter::Open() {
    Discard();
    mFailed = false;
    mErrorText.clear();
    const std::filesystem::path target(mTargetPath);
    if (target.filename().empty()) return Fail("not a file name", EISDIR);

    // A replaced file keeps its permissions; a new one gets the usual ones less the
    // umask, which only the creation applies (fchmod would take 0666 as it stands).
    bool replacing = false;
    mode_t mode = 0666;
    struct stat existing {};
    if (::stat(mTargetPath.c_str(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode)) return Fail("cannot replace a directory", EISDIR);
        replacing = true;
        mode = existing.st_mode & 07777;
    }

    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = "." + target.filename().string() + ".tmp-" + std::to_string(random());
        const std::string temp = (target.parent_path() / name).string();
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, replacing ? 0600 : mode);
        if (fd >= 0) {
            mFd = fd;
            mTempPath = temp;
            if (replacing && ::fchmod(fd, mode) != 0)
                return Fail("cannot set the permissions of the temporary file", errno);
            return true;
        }
        if (errno != EEXIST) return Fail("cannot create a file in the target's folder", errno);
    }
    return Fail("cannot create a file in the target's folder", EEXIST);
}

bool AtomicFileWriter::Write(const void* data, std::size_t size) {
    if (mFailed) return false;
    if (mFd < 0) return Fail("the file is not open", EBADF);
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(mFd, bytes, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return Fail("write failed", errno);
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool AtomicFileWriter::Commit() {
    if (mFailed) return false;
    if (mFd < 0) return Fail("the file is not open", EBADF);
    // Flushed before the rename, so that a crash never leaves a short file in the
    // target's place.
    if (::fsync(mFd) != 0) return Fail("flushing to disk failed", errno);
    const int fd = mFd;
    mFd = -1;
    if (::close(fd) != 0) return Fail("closing failed", errno);
    if (::rename(mTempPath.c_str(), mTargetPath.c_str()) != 0) return Fail("cannot replace the file", errno);
    mTempPath.clear();
    return true;
}

void AtomicFileWriter::Discard() {
    if (mFd >= 0) ::close(mFd);
    mFd = -1;
    if (!mTempPath.empty()) ::unlink(mTempPath.c_str());
    mTempPath.clear();
}
