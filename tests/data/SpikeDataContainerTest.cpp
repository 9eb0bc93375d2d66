/*
 * Tests SpikeDataContainer on synthetic tetrode, stereotrode and single-electrode records, without
 * files. Records go in through AddRecords, which returns a pointer into the container's buffer;
 * the tests copy records there. Before masks are read, saved or used to delete spikes,
 * PrepareAllRecords turns stored cluster numbers into masks. The fixture points the shared prompts
 * pointer at scripted prompts, so messages and yes/no answers can be read back or queued.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "SpikeFileWriter.h"
#include "context/SpikeRecord.h"
#include "data/SpikeDataContainer.h"
#include "platform/ScriptedUserPrompts.h"

namespace {

// Installs scripted prompts in the context for one test and removes them after.
class ContainerTest : public ::testing::Test {
protected:
    // The prompts pointer is static and shared, so each test installs its own member. TearDown
    // resets it to null so no later test is left holding a pointer to a destroyed fixture.
    void SetUp() override { Ostrevant3DBase::mUserPrompts = &mPrompts; }
    void TearDown() override { Ostrevant3DBase::mUserPrompts = nullptr; }

    // Fills the container with `records` through the online path.
    void Load(const std::vector<std::uint8_t>& records, int recordSize) {
        // The record count comes from integer division, so a partial trailing record would be
        // dropped while memcpy still wrote all the bytes past the reserved space.
        ASSERT_EQ(records.size() % recordSize, 0u);
        std::uint8_t* place = nullptr;
        // AddRecords only makes room (the next test sees the new bytes filled with 0x61), so the
        // records are copied in afterwards.
        ASSERT_EQ(mData.AddRecords(static_cast<unsigned>(records.size() / recordSize), recordSize, place), 0);
        std::memcpy(place, records.data(), records.size());
    }
    std::vector<int> Masks() {
        std::vector<int> masks;
        for (int i = 0; i < mData.GetNumRecords(); ++i) {
            // -5 is never a real mask from these records, so a call that failed without writing
            // would show up in the result.
            int mask = -5;
            EXPECT_EQ(mData.GetClusterMask(i, mask), 0);
            masks.push_back(mask);
        }
        return masks;
    }

    platform::ScriptedUserPrompts mPrompts;
    SpikeDataContainer mData;
};

TEST_F(ContainerTest, EmptyContainerAnswersNothing) {
    EXPECT_EQ(mData.GetRecordBuffer(), nullptr);
    EXPECT_EQ(mData.GetNumRecords(), 0);
    // With no records, every layout query answers 0 rather than a tetrode default.
    for (int value : {mData.GetNumChannels(), mData.GetRecordSize(), mData.GetNumFeatures(), mData.GetNumSamples(),
                      mData.GetFeatureOffset(), mData.GetSampleOffset(), mData.GetClusterMaskOffset(),
                      mData.GetTimestampOffset()}) {
        EXPECT_EQ(value, 0);
    }
    int value = 0;
    std::int16_t samples[32];
    std::string type = "unchanged";
    EXPECT_EQ(mData.GetFeatureValue(0, 0, value), StatusFailed);
    EXPECT_EQ(mData.GetWaveform(0, 0, samples), StatusFailed);
    EXPECT_EQ(mData.GetClusterMask(0, value), StatusFailed);
    // GetAcqEntType returns StatusInvalid rather than StatusFailed, and it leaves the caller's
    // string untouched.
    EXPECT_EQ(mData.GetAcqEntType(type), StatusInvalid);
    EXPECT_EQ(type, "unchanged");
    EXPECT_EQ(mData.SaveClusterMasks(), StatusFailed);
    EXPECT_EQ(mData.RestoreClusterMasks(), StatusFailed);
    EXPECT_EQ(mData.PrepareAllRecords(), StatusFailed);
    EXPECT_EQ(mData.RecalculateFeatures(), StatusFailed);
    // The default mode is 2; the after-load test shows that this mode recomputes features and also
    // opens the feature dialog.
    EXPECT_EQ(mData.GetRecalcFeaturesOnFileLoad(), 2);
    EXPECT_TRUE(mData.GetClusterQualityOnFileLoad());
}

TEST_F(ContainerTest, AddRecordsMakesRoomAndAppends) {
    std::uint8_t* place = nullptr;
    // 304 is the tetrode size. Timestamp at 0, mask at 12, 8 four-byte features from 16 to 48,
    // then 32 samples × 4 channels × 2 bytes = 256, giving 48 + 256 = 304.
    ASSERT_EQ(mData.AddRecords(100, 304, place), 0);
    EXPECT_EQ(place, mData.GetRecordBuffer());
    EXPECT_EQ(mData.GetNumRecords(), 100);
    EXPECT_EQ(mData.GetNumChannels(), 4);
    // 100 records × 304 bytes = 30400 new bytes.
    for (int i = 0; i < 30400; ++i) ASSERT_EQ(place[i], 0x61) << i;
    EXPECT_EQ(mData.GetNumFeatures(), 8);
    EXPECT_EQ(mData.GetNumSamples(), 32);
    EXPECT_EQ(mData.GetFeatureOffset(), 16);
    EXPECT_EQ(mData.GetSampleOffset(), 48);
    EXPECT_EQ(mData.GetClusterMaskOffset(), 12);
    EXPECT_EQ(mData.GetTimestampOffset(), 0);
    std::string text;
    EXPECT_EQ(mData.GetFeatureString(5, text), 0);
    // Feature 5 is a Valley on channel 1 over samples 0–31. In the tetrode defaults, rows 4–7 are
    // Valleys on channels 0–3.
    EXPECT_EQ(text, "Valley 5 1 0 31");
    EXPECT_FALSE(mData.IsLoaded());
    EXPECT_EQ(mData.GetHeaderBlock()[0], 0);

    // This marks the first record so the later append can show that growing the buffer keeps what
    // was held.
    place[0] = 0x11;  // the held records move with the buffer
    std::uint8_t* other = nullptr;
    // 176 is a stereotrode record (48 + 128), so it does not match the held 304-byte data. It is
    // refused with a message and the count stays 100.
    EXPECT_EQ(mData.AddRecords(100, 176, other), StatusInvalid);
    EXPECT_EQ(mPrompts.Messages(),
              std::vector<std::string>{
                  "The current data is of a different type.  You must close it before importing new data."});
    EXPECT_EQ(mData.GetNumRecords(), 100);
    // A size that is no spike record at all is of a different type just the same.
    mPrompts.Clear();
    EXPECT_EQ(mData.AddRecords(100, 1044, other), StatusInvalid);
    EXPECT_EQ(mPrompts.Messages().size(), 1u);
    EXPECT_EQ(mData.GetNumRecords(), 100);

    // A matching size appends. The returned pointer is 100 × 304 bytes into the buffer, just after
    // the first batch.
    ASSERT_EQ(mData.AddRecords(100, 304, other), 0);
    EXPECT_EQ(mData.GetNumRecords(), 200);
    EXPECT_EQ(other, mData.GetRecordBuffer() + 100 * 304);
    EXPECT_EQ(mData.GetRecordBuffer()[0], 0x11);
}

TEST_F(ContainerTest, AddRecordsRefusesSizesThatAreNotSpikeRecords) {
    // None of these sizes equals 48 + 64 × channels for 1, 2 or 4 channels (112, 176, 304).
    for (int size : {0, -304, 8, 1044, 305}) {
        std::uint8_t* place = nullptr;
        EXPECT_EQ(mData.AddRecords(10, size, place), StatusInvalid) << size;
        EXPECT_EQ(mData.GetNumRecords(), 0);
    }
}

TEST_F(ContainerTest, AcquisitionTypeAndRecordAccessFollowTheRecordSize) {
    const struct {
        int channels;
        const char* type;
    } cases[] = {{1, "SEScAcqEnt"}, {2, "STScAcqEnt"}, {4, "TTScAcqEnt"}};
    for (const auto& c : cases) {
        SpikeDataContainer data;
        SyntheticSpikes spec;
        spec.channels = c.channels;
        spec.count = 5;
        const std::vector<std::uint8_t> records = MakeSpikeRecords(spec);
        const int size = SpikeRecord::RecordSizeForChannels(c.channels);
        std::uint8_t* place = nullptr;
        ASSERT_EQ(data.AddRecords(5, size, place), 0);
        std::memcpy(place, records.data(), records.size());
        std::string type;
        EXPECT_EQ(data.GetAcqEntType(type), 0);
        EXPECT_EQ(type, c.type);

        const std::uint8_t* record4 = records.data() + 4 * size;
        std::int16_t samples[32];
        // The last valid channel is channels − 1. Channel == channels and record 5 (one past the
        // last) both fail.
        ASSERT_EQ(data.GetWaveform(4, c.channels - 1, samples), 0);
        for (int s = 0; s < 32; ++s) EXPECT_EQ(samples[s], SpikeRecord::Sample(record4, c.channels, s, c.channels - 1));
        EXPECT_EQ(data.GetWaveform(4, c.channels, samples), StatusFailed);
        EXPECT_EQ(data.GetWaveform(5, 0, samples), StatusFailed);
        int value = 0;
        ASSERT_EQ(data.GetFeatureValue(4, 7, value), 0);
        EXPECT_EQ(value, SpikeRecord::Feature(record4, 7));
        EXPECT_EQ(data.GetFeatureValue(5, 0, value), StatusFailed);
        // A feature index past the eighth gives StatusInvalid, while a record out of range gives
        // StatusFailed.
        EXPECT_EQ(data.GetFeatureValue(4, 8, value), StatusInvalid);
        EXPECT_EQ(data.GetClusterMask(5, value), StatusFailed);
    }
}

TEST_F(ContainerTest, PrepareRecordsTurnsNumbersIntoMasksAndStopsAtZeroTime) {
    SyntheticSpikes spec;
    spec.count = 12;
    // Traced to masks: 0→0, 1→1, 3→4, 32→INT32_MIN, 7→64, 9→256. This is 1 << (n − 1) for n in
    // 1..32. 33, 0xFFFFFFFF and 0x80000000 give 0.
    spec.clusterNumbers = {0, 1, 3, 32, 33, 0xFFFFFFFFu, 0x80000000u, 2, 7, 9, 4, 5};
    std::vector<std::uint8_t> records = MakeSpikeRecords(spec);
    // Record 10's zero timestamp ends the data, so records 10 and 11 are dropped and the count
    // becomes 10.
    SpikeRecord::SetTimestamp(records.data() + 10 * 304, 0);
    Load(records, 304);
    ASSERT_EQ(mData.PrepareAllRecords(), 0);
    EXPECT_EQ(mData.GetNumRecords(), 10);
    EXPECT_EQ(Masks(), (std::vector<int>{0, 1, 4, INT32_MIN, 0, 0, 0, 2, 64, 256}));

    // From a later record on, the earlier masks are left alone.
    for (int i = 0; i < 10; ++i) SpikeRecord::SetCellNumber(mData.GetRecordBuffer() + i * 304, 3);
    // Only records 8 and 9 are converted (3→4). Records 0–7 read back the raw 3 written by
    // SetCellNumber, so the cell number and the mask share one field.
    ASSERT_EQ(mData.PrepareRecords(8), 0);
    EXPECT_EQ(Masks(), (std::vector<int>{3, 3, 3, 3, 3, 3, 3, 3, 4, 4}));
    // A negative start is refused. A start past the end is accepted.
    EXPECT_EQ(mData.PrepareRecords(-1), StatusInvalid);
    EXPECT_EQ(mData.PrepareRecords(50), 0);
}

TEST_F(ContainerTest, MaskUndoCopyRestoresAndSurvivesARestore) {
    SyntheticSpikes spec;
    spec.count = 6;
    spec.clusterNumbers = {0, 1, 2};
    Load(MakeSpikeRecords(spec), 304);
    mData.PrepareAllRecords();
    // Restoring before any save is refused.
    EXPECT_EQ(mData.RestoreClusterMasks(), StatusInvalid);  // no copy yet
    ASSERT_EQ(mData.SaveClusterMasks(), 0);
    const std::vector<int> saved = Masks();
    for (int i = 0; i < 6; ++i) SpikeRecord::SetCellNumber(mData.GetRecordBuffer() + i * 304, 9);
    ASSERT_EQ(mData.RestoreClusterMasks(), 0);
    EXPECT_EQ(Masks(), saved);
    for (int i = 0; i < 6; ++i) SpikeRecord::SetCellNumber(mData.GetRecordBuffer() + i * 304, 9);
    // The copy is not used up by a restore, so a second restore gives the same masks again.
    ASSERT_EQ(mData.RestoreClusterMasks(), 0);
    EXPECT_EQ(Masks(), saved);
}

TEST_F(ContainerTest, MaskUndoCopyGoesWithTheRecordsItWasTakenFrom) {
    SyntheticSpikes spec;
    spec.count = 6;
    spec.clusterNumbers = {1, 2, 3};
    Load(MakeSpikeRecords(spec), 304);
    mData.PrepareAllRecords();
    ASSERT_EQ(mData.SaveClusterMasks(), 0);

    // A new pull of the same size must not take the old data's masks on Undo.
    mData.ClearData();
    spec.clusterNumbers = {0};
    Load(MakeSpikeRecords(spec), 304);
    mData.PrepareAllRecords();
    EXPECT_EQ(mData.RestoreClusterMasks(), StatusInvalid);
    EXPECT_EQ(Masks(), std::vector<int>(6, 0));

    ASSERT_EQ(mData.SaveClusterMasks(), 0);
    // A copy taken after the second load is also dropped by ClearData.
    mData.ClearData();
    Load(MakeSpikeRecords(spec), 304);
    EXPECT_EQ(mData.RestoreClusterMasks(), StatusInvalid);
}

TEST_F(ContainerTest, DeleteUnclassifiedSpikesAsksFirst) {
    SyntheticSpikes spec;
    spec.count = 6;
    spec.clusterNumbers = {0, 1, 0, 2, 0, 3};
    const std::vector<std::uint8_t> records = MakeSpikeRecords(spec);
    Load(records, 304);
    mData.PrepareAllRecords();
    mData.SaveClusterMasks();

    // Answering No leaves all six records.
    mPrompts.QueueAnswer(platform::PromptAnswer::No);
    EXPECT_EQ(mData.DeleteUnclassifiedSpikes(), 0);
    ASSERT_EQ(mPrompts.History().size(), 1u);
    // The prompt text is compared literally, wording included.
    EXPECT_EQ(mPrompts.History()[0].text,
              "You have chosen to deleted all unclassifieds spikes.\nThis function cannot be undone, are you sure?");
    EXPECT_EQ(mPrompts.History()[0].buttons, platform::PromptButtons::YesNo);
    EXPECT_EQ(mData.GetNumRecords(), 6);

    mPrompts.QueueAnswer(platform::PromptAnswer::Yes);
    EXPECT_EQ(mData.DeleteUnclassifiedSpikes(), 0);
    ASSERT_EQ(mData.GetNumRecords(), 3);
    // Records with numbers 1, 2 and 3 are kept, with masks 1, 2 and 4. The unassigned ones (0) are
    // removed.
    EXPECT_EQ(Masks(), (std::vector<int>{1, 2, 4}));
    // The kept records are whole and in order: compare their samples with the originals.
    for (int k = 0; k < 3; ++k) {
        const std::uint8_t* original = records.data() + (2 * k + 1) * 304;
        // The comparison starts at offset 16, skipping timestamp and mask, because the mask was
        // rewritten by PrepareAllRecords.
        EXPECT_EQ(std::memcmp(mData.GetRecordBuffer() + k * 304 + 16, original + 16, 304 - 16), 0);
    }
    // The undo copy no longer fits the records: refused, nothing changes.
    EXPECT_EQ(mData.RestoreClusterMasks(), StatusInvalid);
    EXPECT_EQ(Masks(), (std::vector<int>{1, 2, 4}));
}

TEST_F(ContainerTest, DeleteUnclassifiedSpikesOfOnlyUnassignedLeavesNothing) {
    SyntheticSpikes spec;
    spec.count = 4;
    spec.channels = 1;
    Load(MakeSpikeRecords(spec), 112);
    mData.PrepareAllRecords();
    mPrompts.QueueAnswer(platform::PromptAnswer::Yes);
    EXPECT_EQ(mData.DeleteUnclassifiedSpikes(), 0);
    // With every record unassigned, all are deleted and the buffer is released to null.
    EXPECT_EQ(mData.GetNumRecords(), 0);
    EXPECT_EQ(mData.GetRecordBuffer(), nullptr);
}

TEST_F(ContainerTest, WithoutPromptsNothingIsDeleted) {
    SyntheticSpikes spec;
    spec.count = 4;
    spec.channels = 1;
    Load(MakeSpikeRecords(spec), 112);
    // With no prompts installed, the deletion cannot be confirmed and nothing is removed.
    Ostrevant3DBase::mUserPrompts = nullptr;
    EXPECT_EQ(mData.DeleteUnclassifiedSpikes(), 0);
    EXPECT_EQ(mData.GetNumRecords(), 4);
    std::uint8_t* place = nullptr;
    EXPECT_EQ(mData.AddRecords(1, 304, place), StatusInvalid);  // the message goes nowhere
}

TEST_F(ContainerTest, ClearDataDropsTheRecords) {
    SyntheticSpikes spec;
    spec.count = 4;
    spec.channels = 2;
    Load(MakeSpikeRecords(spec), 176);
    EXPECT_EQ(mData.ClearData(), 0);
    EXPECT_EQ(mData.GetNumRecords(), 0);
    EXPECT_EQ(mData.GetRecordBuffer(), nullptr);
    std::uint8_t* place = nullptr;
    // After clearing, a different record size (single electrode, 112) is accepted.
    EXPECT_EQ(mData.AddRecords(2, 112, place), 0);  // a new kind of data after clearing
    EXPECT_EQ(mData.GetNumChannels(), 1);
}

TEST_F(ContainerTest, RecalculateFeaturesOverManyRecordsMatchesOneRecordAtATime) {
    SyntheticSpikes spec;
    spec.count = 40000;  // enough to be spread over several threads
    spec.shapes = 5;
    const std::vector<std::uint8_t> records = MakeSpikeRecords(spec);
    Load(records, 304);
    ASSERT_EQ(mData.SetFeature("Energy 1 2"), 0);
    ASSERT_EQ(mData.SetFeature("Width 6 3 0 31"), 0);
    // This recalculates every record with feature 1 replaced by Energy and feature 6 by Width.
    ASSERT_EQ(mData.RecalculateFeatures(), 0);

    FeatureCalcSet reference;
    // The reference starts from the tetrode defaults and applies the same two changes, matching
    // the container's set.
    reference.SetDefaultFeaturesTT();
    reference.SetFeature("Energy 1 2");
    reference.SetFeature("Width 6 3 0 31");
    std::vector<std::uint8_t> expected = records;
    for (int i = 0; i < spec.count; ++i) {
        std::uint8_t* record = expected.data() + i * 304;
        // Features are written at the record start, and samples are read from offset 48.
        reference.ProcessSpike(record, record + 48);
    }
    EXPECT_EQ(std::memcmp(mData.GetRecordBuffer(), expected.data(), expected.size()), 0);
}

TEST_F(ContainerTest, FeatureOperationsDelegateToTheSet) {
    std::string text = "NthSample 5 1 17";
    EXPECT_EQ(mData.ConvertFeatureString(text), 0);
    // The numbers in the string come back one lower: 5 1 17 → 4 0 16.
    EXPECT_EQ(text, "NthSample 4 0 16");
    EXPECT_EQ(mData.SetFeature("Peaks 0 0"), StatusFeatureError);
    std::string out;
    // Index 9 is past the 8 features, yet the call returns 0 with an empty string.
    EXPECT_EQ(mData.GetFeatureString(9, out), 0);  // the set's refusal is not passed on
    EXPECT_EQ(out, "");
}

TEST_F(ContainerTest, KlustaKwikWithoutADialogWindowIsCancelled) {
    // Without a dialog window the run counts as cancelled: StatusOk and no prompt.
    EXPECT_EQ(mData.RunKlustaKwik(), StatusOk);
    EXPECT_TRUE(mPrompts.History().empty());
}

}  // namespace
