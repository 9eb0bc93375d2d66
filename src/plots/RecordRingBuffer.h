#pragma once
// RecordRingBuffer: keeps the recent fixed-size records of one stream in rings of
// RecordsPerRing records and finds the record just after or just before a time. A full
// ring is reused once its newest record is older than the retention time; until then a
// new ring is added. Rings are not kept in time order: a reused ring can sit anywhere.
// Owned by the correlogram plot, which keeps one per stream it pairs; user-interface
// thread only.
//
// A record's timestamp is the signed 64-bit value at the timestamp offset within it.
// The records of one ring are expected in the order of their timestamps.

#include <cstdint>
#include <vector>

class RecordRingBuffer {
public:
    static constexpr int RecordsPerRing = 1000;
    static constexpr std::int64_t DefaultRetention = 50000;

    static constexpr const char* NegativeRingMessage = "Error adding record to ring buffer, current ring is negative";
    static constexpr const char* AddRecordAllocationMessage =
        "Error allocating memory in RecordRingBuffer::AddRecord(), cannot create ring buffers";
    static constexpr const char* ClearAllocationMessage =
        "Error allocating memory in RecordRingBuffer::ClearRingBuffer(), cannot create ring buffers";

    virtual ~RecordRingBuffer() = default;

    // Sets the record layout and empties every ring. -1 for a size below 1 or a
    // timestamp that does not lie within the record (with a message when the rings
    // cannot be allocated); else 0.
    int ClearRingBuffer(int recordSize, int timestampOffset);
    // Copies one record (of the size given to ClearRingBuffer) in. 0, or -1 before the
    // first ClearRingBuffer or when no ring can be added (each with its message).
    int AddRecord(const std::uint8_t* record);
    // The first record later than t into out: from the ring whose span holds t, else the
    // first record of the ring starting soonest after t. 0, or -1 when there is none.
    int GetRecordAfter(std::int64_t t, std::uint8_t* out) const;
    // The last record earlier than t into out: from the ring whose span holds t, else
    // the newest record of the ring ending latest before t. 0, or -1 when there is none.
    int GetRecordBefore(std::int64_t t, std::uint8_t* out) const;
    // Every ring emptied and its buffer made anew for the current record size. 0, or -1
    // (with a message) when a buffer cannot be allocated.
    int ResetRings();

    int RingCount() const { return static_cast<int>(mRings.size()); }
    int CurrentRing() const { return mCurrentRing; }

private:
    struct Ring {
        std::vector<std::uint8_t> mData;
        std::int64_t mFirstTimestamp = 0;
        std::int64_t mLastTimestamp = 0;
        int mCount = 0;
    };

    std::int64_t TimestampOf(const std::uint8_t* record) const;
    std::int64_t TimestampAt(const Ring& ring, int index) const;
    void CopyOut(const Ring& ring, int index, std::uint8_t* out) const;
    // A zeroed ring for the current record size; false when it cannot be allocated.
    bool MakeEmpty(Ring& ring) const;
    // After the current ring filled: the next current ring. 0, or -1 (with a message).
    int MoveToFreeRing();
    void ShowMessage(const char* text) const;

    std::int64_t mRetention = DefaultRetention;
    std::int64_t mNewestTimestamp = 0;
    int mRecordSize = 0;
    int mTimestampOffset = 0;
    int mCurrentRing = -1;
    std::vector<Ring> mRings;
};
