/*
 * Exercises a writer that builds a file in a temporary beside its target and replaces the target
 * only when Commit succeeds. Tests check that an existing target keeps its mode while a new file
 * takes the umask, and that an uncommitted writer leaves the old content. Failures must report an
 * errno and text, and writing through links must replace the file they point to while the links
 * stay. Non-regular targets are refused, and temporaries left by a killed process are removed on
 * the next save.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "SpikeFileWriter.h"
#include "data/AtomicFileWriter.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Only the target may remain: no temporary file is ever left beside it.
int EntriesIn(const fs::path& directory) {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(directory)) ++count;
    return count;
}

// The target is set to 0640 before the write, and the replacement is expected to carry that mode
// over.
TEST(AtomicFileWriter, ReplacesTheTargetOnlyOnCommitAndKeepsItsPermissions) {
    TempDir dir;
    const std::string target = dir.File("cell.mtt");
    ASSERT_TRUE(WriteBytes(target, Bytes("old")));
    ::chmod(target.c_str(), 0640);

    {
        AtomicFileWriter writer(target);
        ASSERT_TRUE(writer.Open());
        ASSERT_TRUE(writer.Write("new ", 4));
        ASSERT_TRUE(writer.Write("bytes", 5));
        EXPECT_EQ(ReadBytes(target), Bytes("old"));   // nothing visible before the commit
        ASSERT_TRUE(writer.Commit()) << writer.ErrorText();
    }
    EXPECT_EQ(ReadBytes(target), Bytes("new bytes"));
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // One entry only: the temporary became the target and nothing remains beside it.
    EXPECT_EQ(EntriesIn(dir.Path()), 1);
}

TEST(AtomicFileWriter, ANewFileTakesTheUmask) {
    TempDir dir;
    // The umask is changed only around the writer and restored before any assertion, so a failing
    // ASSERT cannot leave it changed. The expected 0644 is 0666 with 022 masked off.
    const mode_t previous = ::umask(022);
    AtomicFileWriter writer(dir.File("new.mtt"));
    const bool written = writer.Open() && writer.Write("x", 1) && writer.Commit();
    ::umask(previous);
    ASSERT_TRUE(written) << writer.ErrorText();
    EXPECT_EQ(fs::status(dir.File("new.mtt")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
}

// The writer leaves scope after Write without Commit, and the test expects 'old' and a single
// entry afterwards.
TEST(AtomicFileWriter, AnAbandonedWriteLeavesTheOldFile) {
    TempDir dir;
    const std::string target = dir.File("cell.mtt");
    ASSERT_TRUE(WriteBytes(target, Bytes("old")));
    {
        AtomicFileWriter writer(target);
        ASSERT_TRUE(writer.Open());
        ASSERT_TRUE(writer.Write("partial", 7));
    }
    EXPECT_EQ(ReadBytes(target), Bytes("old"));
    EXPECT_EQ(EntriesIn(dir.Path()), 1);
}

TEST(AtomicFileWriter, FailuresNameTheReasonAndLeaveNothingBehind) {
    TempDir dir;
    // No such folder: the temporary file cannot be made.
    AtomicFileWriter missingFolder(dir.File("none/cell.mtt"));
    EXPECT_FALSE(missingFolder.Open());
    // The text includes the system's strerror wording for ENOENT.
    EXPECT_NE(missingFolder.ErrorText().find("No such file or directory"), std::string::npos);

    // A folder in the target's place is never replaced.
    fs::create_directory(dir.File("folder.mtt"));
    AtomicFileWriter folder(dir.File("folder.mtt"));
    EXPECT_FALSE(folder.Open());
    EXPECT_FALSE(folder.ErrorText().empty());

    // The rename fails when a folder takes the target's place during the write.
    const std::string target = dir.File("late.mtt");
    AtomicFileWriter late(target);
    ASSERT_TRUE(late.Open());
    ASSERT_TRUE(late.Write("data", 4));
    // A folder holding an entry is created in the target's place after Open, so the rename at
    // Commit cannot replace it. The 'keep' entry shows the folder survived as it was.
    fs::create_directory(target);
    fs::create_directory(target + "/keep");
    EXPECT_FALSE(late.Commit());
    EXPECT_FALSE(late.ErrorText().empty());
    EXPECT_TRUE(fs::is_directory(target + "/keep"));
    // Discard after the failed Commit must remove the temporary. The 2 entries left are the
    // folders folder.mtt and late.mtt.
    late.Discard();
    EXPECT_EQ(EntriesIn(dir.Path()), 2);
}

TEST(AtomicFileWriter, ALinkedFileIsReplacedAndTheLinkStays) {
    TempDir dir;
    fs::create_directory(dir.File("data"));
    const std::string real = dir.File("data/real.mcf");
    ASSERT_TRUE(WriteBytes(real, Bytes("old")));
    ::chmod(real.c_str(), 0640);
    fs::create_symlink("data/real.mcf", dir.File("link.mcf"));        // relative to the link's folder
    fs::create_symlink(dir.File("link.mcf"), dir.File("chain.mcf"));  // a link to the link
    fs::create_symlink("data/new.mcf", dir.File("dangling.mcf"));

    struct Case {
        const char* written;
        const char* text;
        const char* changed;
    };
    // Each write goes through a different link and must land in the file the chain ends at. That
    // includes data/new.mcf, which the dangling link names but which does not exist yet.
    const Case cases[] = {{"link.mcf", "first", "data/real.mcf"},
                          {"chain.mcf", "second", "data/real.mcf"},
                          {"dangling.mcf", "third", "data/new.mcf"}};
    for (const auto& c : cases) {
        AtomicFileWriter writer(dir.File(c.written));
        ASSERT_TRUE(writer.Open() && writer.Write(c.text, std::strlen(c.text)) && writer.Commit())
            << c.written << ": " << writer.ErrorText();
        EXPECT_TRUE(fs::is_symlink(dir.File(c.written))) << c.written;
        EXPECT_EQ(ReadBytes(dir.File(c.changed)), Bytes(c.text)) << c.written;
    }
    // real.mcf still has 0640 after two replacements made through links.
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // data/ holds only real.mcf and the new.mcf made through the dangling link, so no temporaries
    // remain there.
    EXPECT_EQ(EntriesIn(dir.File("data")), 2);

    // A link naming itself cannot be resolved, and Open fails with ELOOP.
    fs::create_symlink("loop.mcf", dir.File("loop.mcf"));
    AtomicFileWriter loop(dir.File("loop.mcf"));
    EXPECT_FALSE(loop.Open());
    EXPECT_EQ(loop.ErrorNumber(), ELOOP);
}

// A FIFO and a link to /dev/null are both refused with EINVAL. Afterwards both still exist as they
// were and the directory holds just those 2 entries.
TEST(AtomicFileWriter, WhatIsNoRegularFileIsNeverReplaced) {
    TempDir dir;
    const std::string pipe = dir.File("pipe.mtt");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    fs::create_symlink("/dev/null", dir.File("device.mtt"));
    for (const std::string& target : {pipe, dir.File("device.mtt")}) {
        AtomicFileWriter writer(target);
        EXPECT_FALSE(writer.Open()) << target;
        EXPECT_EQ(writer.ErrorNumber(), EINVAL) << target;
        EXPECT_NE(writer.ErrorText().find("not a regular file"), std::string::npos) << writer.ErrorText();
    }
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_TRUE(fs::is_symlink(dir.File("device.mtt")));
    EXPECT_EQ(EntriesIn(dir.Path()), 2);
}

TEST(AtomicFileWriter, TemporariesOfAKilledWriterGoWithTheNextSave) {
    TempDir dir;
    const std::string target = dir.File("cell.mtt");
    ASSERT_TRUE(WriteBytes(target, Bytes("old")));
    // A writer killed in the middle of its write never removes its temporary file.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        AtomicFileWriter writer(target);
        if (writer.Open()) writer.Write("partial", 7);
        ::raise(SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(EntriesIn(dir.Path()), 2);

    // Names of other targets, of a living writer (this process) and of other forms stay.
    const std::string self = std::to_string(::getpid());
    // Each name differs from the dead child's temporary in one way: it carries this live process's
    // pid, another target, no second number, a non-numeric suffix, or pid 0. None of them may be
    // removed.
    const std::vector<std::string> kept = {".cell.mtt.tmp-" + self + "-7", ".other.mtt.tmp-" + std::to_string(child) + "-7",
                                           ".cell.mtt.tmp-12345", ".cell.mtt.tmp-" + std::to_string(child) + "-x",
                                           ".cell.mtt.tmp-0-7"};
    for (const auto& name : kept) ASSERT_TRUE(WriteBytes(dir.File(name), Bytes("keep")));

    AtomicFileWriter writer(target);
    ASSERT_TRUE(writer.Open() && writer.Write("new", 3) && writer.Commit()) << writer.ErrorText();
    EXPECT_EQ(ReadBytes(target), Bytes("new"));
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir.Path())) left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    std::vector<std::string> expected = kept;
    expected.push_back("cell.mtt");
    std::sort(expected.begin(), expected.end());
    // The listing must be the kept names plus the target, so only the dead child's temporary for
    // this target was removed.
    EXPECT_EQ(left, expected);
}

}  // namespace
