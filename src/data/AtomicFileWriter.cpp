/*
 * Replaces a file as a whole. Open follows the target's links, checks what is there, removes
 * temporaries whose writer process is gone and creates a fresh temporary beside the resolved file.
 * Write appends to it, and Commit flushes, closes and renames it over that file. Discard, which
 * the destructor also runs, closes and unlinks whatever temporary is still held. mFd and mTempPath
 * record what is left to clean up; once Fail sets mFailed, Write and Commit return false until the
 * next Open.
 */
#include "data/AtomicFileWriter.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// As many links as the system itself follows before it gives up.
constexpr int MaxLinksFollowed = 40;

// For a target "data.bin" this gives ".data.bin.tmp-"; Open appends the process id, a dash and a
// random number.
std::string TempPrefix(const fs::path& target) { return "." + target.filename().string() + ".tmp-"; }

// The process id of a temporary name "<prefix><pid>-<digits>"; 0 when the name is not
// of that form.
pid_t WriterOf(const std::string& name, const std::string& prefix) {
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return 0;
    const std::string rest = name.substr(prefix.size());
    const std::size_t dash = rest.find('-');
    // The process id part must be 1 to 9 digits and the part after the dash non-empty: with prefix
    // ".a.tmp-", ".a.tmp-1234-5678" gives 1234 and ".a.tmp-1234-" gives 0.
    if (dash == 0 || dash == std::string::npos || dash + 1 == rest.size() || dash > 9) return 0;
    // Only digits and a single dash may follow the prefix.
    if (rest.find_first_not_of("0123456789-") != std::string::npos || rest.find('-', dash + 1) != std::string::npos)
        return 0;
    return static_cast<pid_t>(std::stol(rest.substr(0, dash)));
}

// Signal 0 only probes the process: ESRCH means no process has that id, while EPERM (it exists
// under another user) keeps the file.
bool ProcessIsGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

}  // namespace

AtomicFileWriter::AtomicFileWriter(std::string targetPath) : mTargetPath(std::move(targetPath)) {}

AtomicFileWriter::~AtomicFileWriter() { Discard(); }

bool AtomicFileWriter::Fail(const std::string& what, int error) {
    return FailWithText(what + ": " + std::strerror(error), error);
}

bool AtomicFileWriter::FailWithText(std::string text, int error) {
    mFailed = true;
    mErrorText = std::move(text);
    mErrorNumber = error;
    return false;
}

bool AtomicFileWriter::ResolveTarget() {
    fs::path path(mTargetPath);
    // lstat ends the walk at the first path that is no link or does not exist, so a missing
    // target, or a link to a missing file, becomes the write path as it stands.
    for (int links = 0;; ++links) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) break;
        if (links == MaxLinksFollowed) return Fail("cannot follow the links to the file", ELOOP);
        std::error_code error;
        const fs::path linked = fs::read_symlink(path, error);
        if (error) return Fail("cannot follow the link to the file", error.value());
        // A relative link is taken from the link's own folder: "d/a" naming "b" gives "d/b".
        path = linked.is_absolute() ? linked : path.parent_path() / linked;
    }
    mWritePath = path.string();
    return true;
}

void AtomicFileWriter::RemoveStaleTemporaries() const {
    const fs::path target(mWritePath);
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    const std::string prefix = TempPrefix(target);
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        const pid_t writer = WriterOf(name, prefix);
        std::error_code kindError;
        // Entries of another form, a process id of 0, anything but a regular file, and links are
        // left alone.
        if (writer <= 0 || !entry->is_regular_file(kindError) || entry->is_symlink(kindError)) continue;
        // A temporary whose writer still runs is kept, so a save in progress in another process is
        // not disturbed.
        if (ProcessIsGone(writer)) ::unlink(entry->path().c_str());
    }
}

bool AtomicFileWriter::Open() {
    // A second Open drops the temporary of the first and clears its failure.
    Discard();
    mFailed = false;
    mErrorText.clear();
    mErrorNumber = 0;
    // A path ending in a slash has no file name.
    if (fs::path(mTargetPath).filename().empty()) return Fail("not a file name", EISDIR);
    if (!ResolveTarget()) return false;
    const fs::path target(mWritePath);

    // A replaced file keeps its permissions; a new one gets the usual ones less the
    // umask, which only the creation applies (fchmod would take 0666 as it stands).
    bool replacing = false;
    mode_t mode = 0666;
    struct stat existing {};
    if (::stat(mWritePath.c_str(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode)) return Fail("cannot replace a directory", EISDIR);
        // Renaming over a device or a pipe would put a plain file in its place.
        if (!S_ISREG(existing.st_mode))
            return FailWithText("it is not a regular file, so it is not replaced", EINVAL);
        replacing = true;
        mode = existing.st_mode & 07777;
    }

    RemoveStaleTemporaries();
    std::random_device random;
    const std::string prefix = TempPrefix(target) + std::to_string(::getpid()) + "-";
    // Up to 100 random names are tried; only a name already taken leads to another try.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string temp = (target.parent_path() / (prefix + std::to_string(random()))).string();
        // The copy of a replaced file is created readable only by its owner and then given the old
        // bits, which fchmod sets without the umask.
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, replacing ? 0600 : mode);
        if (fd >= 0) {
            mFd = fd;
            mTempPath = temp;
            // mFd and mTempPath are already set, so after a failure here Discard still removes the
            // file.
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
        // A write interrupted by a signal is retried, and a short write continues from the bytes
        // already written.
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
    // mFd is cleared before close, so Discard does not close it a second time when close fails.
    const int fd = mFd;
    mFd = -1;
    if (::close(fd) != 0) return Fail("closing failed", errno);
    // On failure mTempPath is kept, so Discard or the destructor removes the temporary and the
    // target stays as it was.
    if (::rename(mTempPath.c_str(), mWritePath.c_str()) != 0) return Fail("cannot replace the file", errno);
    mTempPath.clear();
    return true;
}

void AtomicFileWriter::Discard() {
    if (mFd >= 0) ::close(mFd);
    mFd = -1;
    if (!mTempPath.empty()) ::unlink(mTempPath.c_str());
    mTempPath.clear();
}
