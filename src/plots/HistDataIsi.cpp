#include "plots/HistDataIsi.h"

HistDataIsi::HistDataIsi() {
    SetRange(0, 50000);
    SetBinCount(1000);
    SetLogScale(0);
}

void HistDataIsi::SetMaxInterval(std::int64_t maxInterval) {
    if (maxInterval <= 0) return;
    SetRange(0, maxInterval);
    mMaxInterval = maxInterval;
}

void HistDataIsi::AddTimestamp(std::int64_t timestamp) {
    // Timestamps arrive as unsigned 64-bit values taken as signed: the difference wraps
    // instead of overflowing.
    const auto interval = static_cast<std::int64_t>(static_cast<std::uint64_t>(timestamp) -
                                                    static_cast<std::uint64_t>(mPreviousTimestamp));
    mPreviousTimestamp = timestamp;
    if (interval >= 0 && interval < mMaxInterval) AddValue(interval);
}
