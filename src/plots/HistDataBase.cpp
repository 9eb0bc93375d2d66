/*
 * Keeps the counts of an integer-valued histogram over mMin..mMax, in equal bins or, with log
 * scale, between geometric edges, and a running maximum that gives the display headroom. Each
 * accepted change of count, range or scale recomputes the bin size and zeroes the counts, so
 * earlier values never mix with a new binning. AddValue drops values that BinOf places in no bin.
 */
#include "plots/HistDataBase.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "context/NumberText.h"
#include "context/StatusCode.h"

int HistDataBase::SetBinCount(int n) {
    // A bin count below 1 has no bin size; the bins stay as they are.
    if (n < 1) return StatusInvalid;
    // The old storage is released before the new one is taken; if that allocation fails, there are
    // no bins and a count of 0, and every value is dropped.
    mBins.clear();
    mBins.shrink_to_fit();
    mBinCount = 0;
    try {
        mBins.assign(static_cast<size_t>(n), 0);
    } catch (const std::bad_alloc&) {
        mBins.clear();
        return StatusFailed;
    }
    mBinCount = n;
    ComputeBinSize();
    Clear();
    if (mLogScale) {
        AllocateLogEdges();
        ComputeLogEdges();
    }
    return StatusOk;
}

void HistDataBase::SetLogScale(int logScale) {
    mLogScale = logScale;
    ComputeBinSize();
    Clear();
    if (mLogScale) {
        AllocateLogEdges();
        ComputeLogEdges();
    }
}

void HistDataBase::SetRange(std::int64_t min, std::int64_t max) {
    mMin = min;
    mMax = max;
    ComputeBinSize();
    Clear();
    if (mLogScale) ComputeLogEdges();
}

void HistDataBase::GetRange(std::int64_t* min, std::int64_t* max) const {
    if (min != nullptr) *min = mMin;
    if (max != nullptr) *max = mMax;
}

void HistDataBase::Clear() {
    if (mBins.empty()) return;
    std::fill(mBins.begin(), mBins.end(), 0);
    mRunningMax = 1.0;
}

void HistDataBase::ComputeBinSize() {
    // Computed in double so that mMax - mMin cannot overflow; -10050..10050 over 201 bins gives
    // 100.
    mBinSize = mBinCount > 0 ? (static_cast<double>(mMax) - static_cast<double>(mMin)) / mBinCount : 0.0;
}

void HistDataBase::AllocateLogEdges() {
    if (!mLogScale) return;
    mLogEdges.assign(static_cast<size_t>(mBinCount) + 1, 0.0);
    mLogEdgesAscending = false;
}

void HistDataBase::ComputeLogEdges() {
    if (!mLogScale || mLogEdges.empty() || mBinCount <= 0) return;
    // Edges run geometrically from 1 to mMax, and mMin takes no part: mMax = 1000 with 3 bins
    // gives ratio 10 and edges 1, 10, 100, 1000. Only ascending edges allow the binary search in
    // LogBinOf.
    const double ratio = std::pow(static_cast<double>(mMax), 1.0 / mBinCount);
    for (size_t i = 0; i < mLogEdges.size(); ++i) mLogEdges[i] = std::pow(ratio, static_cast<double>(i));
    mLogEdgesAscending = std::is_sorted(mLogEdges.begin(), mLogEdges.end());
}

int HistDataBase::LogBinOf(std::int64_t value) const {
    const size_t bins = std::min(mBins.size(), mLogEdges.empty() ? 0 : mLogEdges.size() - 1);
    const auto v = static_cast<double>(value);
    if (mLogEdgesAscending) {
        // The first edge from index 1 on that reaches v closes the first bin holding it.
        const auto upper = std::lower_bound(mLogEdges.begin() + 1, mLogEdges.begin() + 1 + bins, v);
        if (upper == mLogEdges.begin() + 1 + bins) return -1;
        const auto i = static_cast<int>(upper - mLogEdges.begin()) - 1;
        // With edges 1, 10, 100, 1000: v = 10 lands in bin 0, v = 0.5 finds the same edge but lies
        // below edge 0 and gives -1, and v = 1001 passes every edge.
        return mLogEdges[i] <= v ? i : -1;
    }
    for (size_t i = 0; i < bins; ++i)
        if (mLogEdges[i] <= v && v <= mLogEdges[i + 1]) return static_cast<int>(i);
    return -1;
}

int HistDataBase::BinOf(std::int64_t value) const {
    if (value < mMin || mBins.empty()) return -1;
    if (mLogScale) return LogBinOf(value);
    if (!(mBinSize > 0.0)) return -1;
    // value >= mMin, so the unsigned difference is exact where the signed one could overflow.
    const double offset = static_cast<double>(static_cast<std::uint64_t>(value) - static_cast<std::uint64_t>(mMin));
    const double bin = offset / mBinSize;
    // Truncation picks the bin: with mMin = -10050 and size 100, value 0 gives 100.5, so bin 100;
    // value 10050 gives 201, past the end, so mMax itself is never counted.
    if (!(bin < static_cast<double>(mBins.size()))) return -1;
    return static_cast<int>(bin);
}

void HistDataBase::AddValue(std::int64_t value) {
    const int bin = BinOf(value);
    if (bin < 0) return;
    const int count = ++mBins[static_cast<size_t>(bin)];
    if (count >= mRunningMax) {
        // Growing by a third, at least 1, whenever a bin reaches the maximum keeps mRunningMax
        // above every count: from 1.0 it steps to 2, 3, 4, then 5.32.
        const double growth = 0.33 * mRunningMax;
        mRunningMax += growth > 1.0 ? growth : 1.0;
    }
}

int HistDataBase::GetBinStrings(std::vector<std::string>& strings) const {
    if (mBins.empty()) return StatusFailed;
    strings.clear();
    for (const int count : mBins) strings.push_back(FormatC("%d", count));
    return StatusOk;
}
