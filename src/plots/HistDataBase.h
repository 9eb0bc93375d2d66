#pragma once
// HistDataBase: counts 64-bit values into int bins over a configured range, with linear
// or logarithmic bin edges, and keeps a y maximum that grows ahead of the largest count.
// The data side of the interval and correlogram plots, which own one each; it draws
// nothing (HistDisplay draws the bins). User-interface thread only.
//
// Linear bins are half-open: [min + i * size, min + (i + 1) * size). Logarithmic edges run
// from 1 to the range's maximum (q^i with q = max^(1 / bins)); the minimum plays no part
// there, and a value counts in the first bin whose closed edges hold it.

#include <cstdint>
#include <string>
#include <vector>

class HistDataBase {
public:
    HistDataBase() = default;
    virtual ~HistDataBase() = default;

    // Replaces the bins with n zeroed ones. 0; -1001 (bins unchanged) for n below 1;
    // -1 when they cannot be allocated, which leaves no bins.
    int SetBinCount(int n);
    void SetLogScale(int logScale);
    void SetRange(std::int64_t min, std::int64_t max);
    void GetRange(std::int64_t* min, std::int64_t* max) const;
    // Zeroes the bins and restarts the running maximum at 1.0.
    void Clear();
    void AddValue(std::int64_t value);
    // Each count as decimal text: 0, or -1 without bins.
    int GetBinStrings(std::vector<std::string>& strings) const;

    const std::vector<int>& GetBins() const { return mBins; }
    int GetBinCount() const { return mBinCount; }
    double GetRunningMax() const { return mRunningMax; }
    double GetBinSize() const { return mBinSize; }
    int GetLogScale() const { return mLogScale; }
    const std::vector<double>& GetLogEdges() const { return mLogEdges; }

protected:
    void ComputeBinSize();
    void AllocateLogEdges();
    void ComputeLogEdges();

private:
    // The bin of a value, or -1 when it is not counted.
    int BinOf(std::int64_t value) const;
    int LogBinOf(std::int64_t value) const;

    std::vector<int> mBins;
    std::vector<double> mLogEdges;
    bool mLogEdgesAscending = false;
    int mBinCount = 1;
    std::int64_t mMin = 0;
    std::int64_t mMax = 1;
    double mBinSize = 0.0;
    int mLogScale = 1;
    double mRunningMax = 1.0;
};
