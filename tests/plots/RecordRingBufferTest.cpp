// The correlogram's ring buffer of recent records: its layout checks, the reuse of full
// rings past the retention time, and the lookups just after and just before a time.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "context/Ostrevant3DBase.h"
#include "platform/ScriptedUserPrompts.h"
#include "plots/RecordRingBuffer.h"

namespace {

// 16-byte records: a sequence number, then the timestamp at offset 8.
struct Record {
    std::int64_t sequence = 0;
    std::int64_t timestamp = 0;
};

class RecordRingBufferTest : public testing::Test {
protected:
    void SetUp() override { Ostrevant3DBase::mUserPrompts = &mPrompts; }
    void TearDown() override { Ostrevant3DBase::mUserPrompts = nullptr; }

    int Add(std::int64_t timestamp) {
        Record record{mNext++, timestamp};
        return mRings.AddRecord(reinterpret_cast<const std::uint8_t*>(&record));
    }
    // The timestamp of the record found, or -1 when there is none.
    std::int64_t After(std::int64_t t) const { return Found(mRings.GetRecordAfter(t, Out())); }
    std::int64_t Before(std::int64_t t) const { return Found(mRings.GetRecordBefore(t, Out())); }

    std::uint8_t* Out() const { return reinterpret_cast<std::uint8_t*>(&mOut); }
    std::int64_t Found(int result) const { return result == 0 ? mOut.timestamp : -1; }

    platform::ScriptedUserPrompts mPrompts;
    RecordRingBuffer mRings;
    std::int64_t mNext = 0;
    mutable Record mOut;
};

}  // namespace

TEST_F(RecordRingBufferTest, RefusesALayoutWhoseTimestampIsNotInsideTheRecord) {
    const struct {
        int size, offset, result;
    } cases[] = {{0, 0, -1}, {-16, 0, -1}, {16, -1, -1}, {16, 9, -1}, {7, 0, -1}, {16, 8, 0}, {8, 0, 0}};
    for (const auto& c : cases) {
        RecordRingBuffer rings;
        EXPECT_EQ(rings.ClearRingBuffer(c.size, c.offset), c.result) << c.size << " " << c.offset;
        EXPECT_EQ(rings.RingCount(), c.result == 0 ? 1 : 0);
        EXPECT_EQ(rings.CurrentRing(), c.result == 0 ? 0 : -1);
    }
    EXPECT_TRUE(mPrompts.Messages().empty());
}

TEST_F(RecordRingBufferTest, TakesNoRecordBeforeItsLayoutIsSet) {
    EXPECT_EQ(Add(100), -1);
    EXPECT_EQ(mPrompts.Messages(), std::vector<std::string>{RecordRingBuffer::NegativeRingMessage});
    EXPECT_EQ(After(0), -1);
    EXPECT_EQ(Before(1000), -1);
}

TEST_F(RecordRingBufferTest, AnEmptyRingYieldsNoRecord) {
    ASSERT_EQ(mRings.ClearRingBuffer(sizeof(Record), 8), 0);
    // The empty ring's timestamps read 0: neither lookup may take its zeroed bytes.
    EXPECT_EQ(After(-1), -1);
    EXPECT_EQ(Before(1), -1);
    ASSERT_EQ(Add(50), 0);
    EXPECT_EQ(After(-1), 50);
    EXPECT_EQ(Before(51), 50);
    EXPECT_EQ(After(50), -1);
    EXPECT_EQ(Before(50), -1);
}

// One record every 10 us fills a ring every 10000 us; with a retention of 50000 us the
// first ring is reused once a ring fills more than 50000 us after the first's last record.
TEST_F(RecordRingBufferTest, ReusesTheFirstFullRingPastTheRetentionTime) {
    ASSERT_EQ(mRings.ClearRingBuffer(sizeof(Record), 8), 0);
    for (std::int64_t t = 0; t < 69990; t += 10) ASSERT_EQ(Add(t), 0) << t;
    // Ring 5 filled at 59990, exactly 50000 after ring 0's last record: a new ring.
    EXPECT_EQ(mRings.RingCount(), 7);
    EXPECT_EQ(mRings.CurrentRing(), 6);
    ASSERT_EQ(Add(69990), 0);
    EXPECT_EQ(mRings.RingCount(), 7);
    EXPECT_EQ(mRings.CurrentRing(), 0) << "ring 0 (last record 9990) is reused";
    EXPECT_EQ(Before(10000), -1) << "ring 0 was emptied; ring 1 starts at 10000";

    ASSERT_EQ(Add(70000), 0);   // ring 0 now holds the newest record, ahead of ring 6
    const struct {
        std::int64_t t, after, before;
    } cases[] = {
        {15005, 15010, 15000},   // inside ring 1
        {10000, 10010, -1},
        {19995, 20000, 19990},   // between rings 1 and 2
        {-5, 10000, -1},
        {69990, 70000, 69980},   // the end of ring 6; the next record sits in ring 0
        {69995, 70000, 69990},
        {70000, -1, 69990},
        {1000000, -1, 70000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(After(c.t), c.after) << c.t;
        EXPECT_EQ(Before(c.t), c.before) << c.t;
    }
    EXPECT_EQ(mOut.sequence, 7000) << "the whole record is copied out";

    // Clearing keeps the rings but empties them all.
    ASSERT_EQ(mRings.ClearRingBuffer(sizeof(Record), 8), 0);
    EXPECT_EQ(mRings.RingCount(), 7);
    EXPECT_EQ(After(-5), -1);
    EXPECT_EQ(Before(1000000), -1);
    EXPECT_TRUE(mPrompts.Messages().empty());
}
