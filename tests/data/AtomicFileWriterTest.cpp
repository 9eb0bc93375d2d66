#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sys/stat.h>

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
    EXPECT_EQ(EntriesIn(dir.Path()), 1);
}

TEST(AtomicFileWriter, ANewFileTakesTheUmask) {
    TempDir dir;
    const mode_t previous = ::umask(022);
    AtomicFileWriter writer(dir.File("new.mtt"));
    const bool written = writer.Open() && writer.Write("x", 1) && writer.Commit();
    ::umask(previous);
    ASSERT_TRUE(written) << writer.ErrorText();
    EXPECT_EQ(fs::status(dir.File("new.mtt")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
}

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
    fs::create_directory(target);
    fs::create_directory(target + "/keep");
    EXPECT_FALSE(late.Commit());
    EXPECT_FALSE(late.ErrorText().empty());
    EXPECT_TRUE(fs::is_directory(target + "/keep"));
    late.Discard();
    EXPECT_EQ(EntriesIn(dir.Path()), 2);
}

}  // namespace
