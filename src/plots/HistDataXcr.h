#pragma once
// HistDataXcr: the histogram of timestamp differences between pairs of spikes, on a range
// centred on zero. Owned by the correlogram plot. User-interface thread only.

#include <cstdint>

#include "plots/HistDataBase.h"

class HistDataXcr : public HistDataBase {
public:
    HistDataXcr();

    void AddDifference(std::int64_t difference) { AddValue(difference); }
    // Bins of width w centred on zero: with n bins the range is
    // -((n / 2) * w) - w / 2 to (n / 2) * w + w / 2 (integer divisions). Nothing for w < 0.
    void SetBinWidth(int width);

    int GetWidthPerBin() const { return mWidthPerBin; }

private:
    int mWidthPerBin = 100;
};
