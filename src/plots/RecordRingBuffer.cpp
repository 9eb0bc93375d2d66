/*
 * Stores each added record by copying it into the current ring and, once that ring fills, picks
 * the next current ring in MoveToFreeRing: an expired full ring, or one newly allocated.
 * mNewestTimestamp, set by AddRecord, is what expiry is measured against. Lookups scan all rings,
 * first for one whose timestamp span covers the asked time, then for the nearest ring outside it.
 * ClearRingBuffer must run first, since it sets the record size and offset that every copy and
 * timestamp read uses.
 */
#include "plots/RecordRingBuffer.h"

#include <cstring>
#include <new>
#include <stdexcept>

#include "context/Ostrevant3DBase.h"
#include "context/StatusCode.h"
#include "platform/UserPrompts.h"

namespace {

// b - a for b > a, exact over the whole 64-bit range.
std::uint64_t Gap(std::int64_t a, std::int64_t b) {
    // Unsigned subtraction wraps modulo 2^64, so the difference is exact where a signed b - a
    // would overflow: a = -2^63, b = 2^63 - 1 gives 2^64 - 1.
    return static_cast<std::uint64_t>(b) - static_cast<std::uint64_t>(a);
}

}  // namespace

int RecordRingBuffer::ClearRingBuffer(int recordSize, int timestampOffset) {
    // The timestamp is read from every record: it must lie inside one.
    if (recordSize <= 0 || timestampOffset < 0 ||
        static_cast<std::int64_t>(timestampOffset) + static_cast<std::int64_t>(sizeof(std::int64_t)) > recordSize)
        return StatusFailed;
    // Set before ResetRings so each buffer is reallocated for the new layout; rings already
    // present stay in number and are only emptied.
    mRecordSize = recordSize;
    mTimestampOffset = timestampOffset;
    if (ResetRings() != StatusOk) return StatusFailed;
    mCurrentRing = 0;
    // On the first call there is no ring yet, because ResetRings looped over none.
    if (mRings.empty()) {
        Ring ring;
        if (!MakeEmpty(ring)) {
            ShowMessage(ClearAllocationMessage);
            return StatusFailed;
        }
        mRings.push_back(std::move(ring));
    }
    return StatusOk;
}

int RecordRingBuffer::ResetRings() {
    for (Ring& ring : mRings) {
        if (!MakeEmpty(ring)) {
            // A ring without its buffer must take no record.
            mCurrentRing = -1;
            ShowMessage(ClearAllocationMessage);
            return StatusFailed;
        }
    }
    return StatusOk;
}

int RecordRingBuffer::AddRecord(const std::uint8_t* record) {
    if (mCurrentRing < 0) {
        ShowMessage(NegativeRingMessage);
        return StatusFailed;
    }
    // Still full after a ring could not be added: try again before writing past it.
    if (mRings[static_cast<std::size_t>(mCurrentRing)].mCount >= RecordsPerRing && MoveToFreeRing() != StatusOk)
        return StatusFailed;
    // mNewestTimestamp is what MoveToFreeRing measures expiry against.
    const std::int64_t t = TimestampOf(record);
    mNewestTimestamp = t;
    Ring& current = mRings[static_cast<std::size_t>(mCurrentRing)];
    std::memcpy(current.mData.data() + static_cast<std::size_t>(current.mCount) * mRecordSize, record,
                static_cast<std::size_t>(mRecordSize));
    if (current.mCount == 0) current.mFirstTimestamp = t;
    ++current.mCount;
    current.mLastTimestamp = t;
    // The ring has just filled; if no next ring can be had, this record is still stored and -1 is
    // returned.
    if (current.mCount < RecordsPerRing) return StatusOk;
    return MoveToFreeRing();
}

int RecordRingBuffer::MoveToFreeRing() {
    // Reuse the first full ring that has outlived the retention time, or else add one.
    for (std::size_t i = 0; i < mRings.size(); ++i) {
        Ring& ring = mRings[i];
        // The ring that just filled ends at the newest timestamp and is skipped. With retention
        // 50000 and newest 120000, a full ring ending at 60000 (gap 60000) is reused; one ending
        // at 70000 (gap 50000) is not.
        if (ring.mCount < RecordsPerRing || ring.mLastTimestamp >= mNewestTimestamp ||
            Gap(ring.mLastTimestamp, mNewestTimestamp) <= static_cast<std::uint64_t>(mRetention))
            continue;
        ring.mCount = 0;
        ring.mFirstTimestamp = ring.mLastTimestamp = 0;
        std::memset(ring.mData.data(), 0, ring.mData.size());
        mCurrentRing = static_cast<int>(i);
        return StatusOk;
    }
    Ring ring;
    bool added = MakeEmpty(ring);
    if (added) {
        try {
            mRings.push_back(std::move(ring));
        } catch (const std::bad_alloc&) {
            added = false;
        }
    }
    // On failure mCurrentRing still names the full ring, which is why AddRecord checks for a full
    // ring before writing.
    if (!added) {
        ShowMessage(AddRecordAllocationMessage);
        return StatusFailed;
    }
    mCurrentRing = static_cast<int>(mRings.size()) - 1;
    return StatusOk;
}

int RecordRingBuffer::GetRecordAfter(std::int64_t t, std::uint8_t* out) const {
    for (const Ring& ring : mRings) {
        // t in [first, last) means the ring's last record is later than t, so the scan finds one;
        // the first such ring in storage order wins.
        if (ring.mCount == 0 || ring.mFirstTimestamp > t || t >= ring.mLastTimestamp) continue;
        for (int i = 0; i < ring.mCount; ++i) {
            if (TimestampAt(ring, i) > t) {
                CopyOut(ring, i, out);
                return StatusOk;
            }
        }
    }
    // An empty ring holds no record, whatever its zeroed timestamps say.
    const Ring* soonest = nullptr;
    for (const Ring& ring : mRings) {
        if (ring.mCount == 0 || ring.mFirstTimestamp <= t) continue;
        // Ties keep the earlier ring. With t 100 and rings starting at 150 and 130, the ring at
        // 130 gives its first record.
        if (soonest == nullptr || Gap(t, ring.mFirstTimestamp) < Gap(t, soonest->mFirstTimestamp)) soonest = &ring;
    }
    if (soonest == nullptr) return StatusFailed;
    CopyOut(*soonest, 0, out);
    return StatusOk;
}

int RecordRingBuffer::GetRecordBefore(std::int64_t t, std::uint8_t* out) const {
    for (const Ring& ring : mRings) {
        // t in (first, last] means a record earlier than t exists, found by scanning backward.
        if (ring.mCount == 0 || ring.mFirstTimestamp >= t || t > ring.mLastTimestamp) continue;
        for (int i = ring.mCount - 1; i >= 0; --i) {
            if (TimestampAt(ring, i) < t) {
                CopyOut(ring, i, out);
                return StatusOk;
            }
        }
    }
    const Ring* latest = nullptr;
    for (const Ring& ring : mRings) {
        if (ring.mCount == 0 || ring.mLastTimestamp >= t) continue;
        if (latest == nullptr || Gap(ring.mLastTimestamp, t) < Gap(latest->mLastTimestamp, t)) latest = &ring;
    }
    if (latest == nullptr) return StatusFailed;
    CopyOut(*latest, latest->mCount - 1, out);
    return StatusOk;
}

std::int64_t RecordRingBuffer::TimestampOf(const std::uint8_t* record) const {
    std::int64_t t = 0;
    // memcpy reads the value at any alignment, in the machine's byte order.
    std::memcpy(&t, record + mTimestampOffset, sizeof t);
    return t;
}

std::int64_t RecordRingBuffer::TimestampAt(const Ring& ring, int index) const {
    return TimestampOf(ring.mData.data() + static_cast<std::size_t>(index) * mRecordSize);
}

void RecordRingBuffer::CopyOut(const Ring& ring, int index, std::uint8_t* out) const {
    std::memcpy(out, ring.mData.data() + static_cast<std::size_t>(index) * mRecordSize,
                static_cast<std::size_t>(mRecordSize));
}

bool RecordRingBuffer::MakeEmpty(Ring& ring) const {
    ring.mCount = 0;
    ring.mFirstTimestamp = ring.mLastTimestamp = 0;
    try {
        // Either failure leaves the ring with no buffer.
        ring.mData.assign(static_cast<std::size_t>(RecordsPerRing) * static_cast<std::size_t>(mRecordSize), 0);
    } catch (const std::bad_alloc&) {
        ring.mData.clear();
        return false;
    } catch (const std::length_error&) {
        ring.mData.clear();
        return false;
    }
    return true;
}

void RecordRingBuffer::ShowMessage(const char* text) const {
    // Without installed prompts the text is dropped and only the return code tells of the failure.
    if (Ostrevant3DBase::mUserPrompts != nullptr)
        Ostrevant3DBase::mUserPrompts->ShowMessage(text, platform::PromptButtons::Ok);
}
