#include "plots/HistDataXcr.h"

HistDataXcr::HistDataXcr() {
    SetRange(-5050, 5050);
    SetBinCount(100);
    SetLogScale(0);
}

void HistDataXcr::SetBinWidth(int width) {
    if (width < 0) return;
    mWidthPerBin = width;
    // In 64 bits: wide bins times half the bin count can pass the int range.
    const std::int64_t half = static_cast<std::int64_t>(GetBinCount() / 2) * width + width / 2;
    SetRange(-half, half);
}
