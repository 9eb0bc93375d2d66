#pragma once
// AtomicFileWriter: writes one file so that the target is either the old file, untouched,
// or the complete new one: the bytes go to a fresh temporary file in the target's
// directory, every write is checked, and Commit flushes it to disk, closes it and
// renames it over the target. Anything short of a successful Commit (a failed write,
// the object going out of scope) removes the temporary file. The new file takes the
// permission bits of the file it replaces. Owned by the one operation that writes;
// one thread per object.
//
// A target that is a symbolic link is followed: the file it names is replaced (its
// temporary made beside it) and the link stays. A target that exists but is no regular
// file (a folder, a device, a named pipe) is refused. The temporary file is named
// ".<name>.tmp-<process id>-<random>"; one left behind by a writer whose process is
// gone (killed during a save) is removed when the same target is written again.

#include <cstddef>
#include <string>

class AtomicFileWriter {
public:
    explicit AtomicFileWriter(std::string targetPath);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Creates the temporary file; false (with ErrorText) when it cannot be made.
    bool Open();
    // Appends bytes; false (with ErrorText) when not all of them were written. After a
    // failure further writes fail too, so a caller may check only the last one.
    bool Write(const void* data, std::size_t size);
    // Flushes, closes and renames over the target; false (with ErrorText) on any failure,
    // the target then being as it was.
    bool Commit();
    // Drops the temporary file; the target stays as it was.
    void Discard();

    // Why the last operation failed, e.g. "No space left on device".
    const std::string& ErrorText() const { return mErrorText; }
    // The system's error number of that failure (EINVAL for a target that is no regular
    // file); 0 without one.
    int ErrorNumber() const { return mErrorNumber; }
    const std::string& TargetPath() const { return mTargetPath; }

private:
    bool Fail(const std::string& what, int error);
    bool FailWithText(std::string text, int error);
    // The file the target path names, symbolic links followed; false (with ErrorText)
    // for a loop of links.
    bool ResolveTarget();
    void RemoveStaleTemporaries() const;

    std::string mTargetPath;
    std::string mWritePath;   // the target, symbolic links followed
    std::string mTempPath;
    int mFd = -1;
    bool mFailed = false;
    std::string mErrorText;
    int mErrorNumber = 0;
};
