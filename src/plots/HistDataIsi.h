#pragma once
// HistDataIsi: the histogram of intervals between successive timestamps (microseconds).
// Owned by the interval plot, which feeds it a cluster's timestamps in file order.
// User-interface thread only.
//
// The previous timestamp is never reset: the first timestamp of a new series is measured
// against the last one of the series before.

#include <cstdint>

#include "plots/HistDataBase.h"

class HistDataIsi : public HistDataBase {
public:
    HistDataIsi();

    // Only for m > 0: range 0 to m, and intervals from m on are no longer counted.
    void SetMaxInterval(std::int64_t maxInterval);
    // Counts the interval since the previous timestamp when 0 <= interval < max interval.
    void AddTimestamp(std::int64_t timestamp);

    std::int64_t GetMaxInterval() const { return mMaxInterval; }

private:
    std::int64_t mPreviousTimestamp = 0;
    std::int64_t mMaxInterval = 50000;
};
