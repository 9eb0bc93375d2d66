// Opening and saving a spike file in pieces: the progress each shows, and what a stop
// leaves behind.

#include "SpikeFileFixture.h"
#include "platform/ScriptedProgressReporter.h"

namespace spikefiletest {
namespace {

// Sends the progress of opens and saves to a ScriptedProgressReporter, which records each title,
// update and finish and can stop the work after a set number of updates.
class SpikeFileProgressTest : public SpikeFileTest {
protected:
    void SetUp() override {
        SpikeFileTest::SetUp();
        // The reporter is a static shared by every container, so it is set after the base SetUp
        // and cleared in TearDown before the base runs, leaving no pointer to this member.
        Ostrevant3DBase::mProgressReporter = &mProgress;
    }
    void TearDown() override {
        Ostrevant3DBase::mProgressReporter = nullptr;
        SpikeFileTest::TearDown();
    }
    // Clears what has been recorded, so later checks see only the next operation.
    void ForgetProgress() {
        mProgress.mTitles.clear();
        mProgress.mUpdates.clear();
        mProgress.mFinishes = 0;
    }

    platform::ScriptedProgressReporter mProgress;
};

TEST_F(SpikeFileProgressTest, AStoppedOpenOrSaveChangesNothing) {
    const std::string sorted = LoadSortedFile();
    const auto records = Records();
    // 4000 tetrode records: 1.2 MB, read in two pieces.
    const std::string big = WriteFile("big.mtt", 4, 4000);

    ForgetProgress();
    // The second update comes after the first piece; stopping there fails the open, and the
    // reporter is still finished once.
    mProgress.CancelAfterUpdates(2);   // after the first piece
    mPrompts.QueueAnswer(PromptAnswer::No);
    EXPECT_EQ(mData.OpenSpikeFile(big), StatusFailed);
    ExpectStillSorted(sorted, records);
    // The stop itself shows no message.
    EXPECT_EQ(mPrompts.Messages().size(), 1u) << "only the question before opening";
    EXPECT_EQ(mProgress.mTitles, std::vector<std::string>{"Opening " + big});
    EXPECT_EQ(mProgress.mUpdates.size(), 2u);
    EXPECT_EQ(mProgress.mFinishes, 1);

    const std::string target = mDir.File("target.mtt");
    ASSERT_TRUE(WriteBytes(target, {1, 2, 3}));
    mPrompts.Clear();
    mPrompts.QueuePath(target);
    mPrompts.QueueAnswer(PromptAnswer::Yes);   // overwrite
    // Stopping the save after its first update must keep the old target bytes and leave no .tmp
    // file in the folder.
    mProgress.CancelAfterUpdates(1);
    EXPECT_EQ(mData.SaveSpikeFile(), StatusFailed);
    EXPECT_EQ(ReadBytes(target), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(mPrompts.Messages().size(), 1u) << "only the question before overwriting";
    EXPECT_EQ(mProgress.mTitles.back(), "Saving " + target);
    ExpectStillSorted(sorted, records);
    for (const auto& entry : fs::directory_iterator(mDir.Path()))
        EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << "no temporary file is left";
}

TEST_F(SpikeFileProgressTest, LargeFilesShowHowFarTheyHaveGot) {
    const std::string big = WriteFile("big.mtt", 4, 4000);
    ASSERT_EQ(mData.OpenSpikeFile(big), StatusOk);
    EXPECT_EQ(mData.GetNumRecords(), 4000);
    EXPECT_EQ(mProgress.mTitles, std::vector<std::string>{"Opening " + big});
    ASSERT_EQ(mProgress.mUpdates.size(), 2u);
    // 4000 records of 304 bytes are 1,216,000 bytes, shown as 1.2 MB. One update comes before
    // reading, at 0 percent, and one after the first piece of about 1.0 MB, at 86 percent.
    EXPECT_EQ(mProgress.mUpdates[0].text, "0.0 of 1.2 MB read");
    EXPECT_EQ(mProgress.mUpdates[0].percent, 0);
    EXPECT_EQ(mProgress.mUpdates[1].text, "1.0 of 1.2 MB read");
    EXPECT_EQ(mProgress.mUpdates[1].percent, 86);

    ForgetProgress();
    const std::string copy = mDir.File("copy.mtt");
    mPrompts.QueuePath(copy);
    ASSERT_EQ(mData.SaveSpikeFile(), StatusOk);
    EXPECT_EQ(ReadBytes(copy).size(), 16384u + 4000u * 304u);
    EXPECT_EQ(mProgress.mTitles, std::vector<std::string>{"Saving " + copy});
    ASSERT_EQ(mProgress.mUpdates.size(), 2u);
    EXPECT_EQ(mProgress.mUpdates[1].text, "1.0 of 1.2 MB written");
    EXPECT_EQ(mProgress.mFinishes, 1);
}

}  // namespace
}  // namespace spikefiletest
