#include "plots/DisplayPlotFeatureHist.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "context/NumberText.h"
#include "data/SpikeDataContainerInterface.h"
#include "render/PlotOpenGL.h"

namespace {
constexpr COLORREF kBarColor = 0xFF901E;
constexpr COLORREF kAxisColor = 0x808080;
constexpr COLORREF kBackgroundColor = 2;

// The axis labels count in thousandths; a feature beyond +-2147483 would overflow the
// axis's int range, so such ends are pinned to it.
int ToAxisValue(std::int64_t featureValue) {
    constexpr std::int64_t lowest = std::numeric_limits<int>::min();
    constexpr std::int64_t highest = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(featureValue * 1000, lowest, highest));
}
}  // namespace

DisplayPlotFeatureHist::DisplayPlotFeatureHist() {
    for (FeatureCounts& counts : mFeatureCounts) counts.mCounts.assign(static_cast<std::size_t>(mBinCount), 0);
    for (int i = 0; i < kFeatureCount; ++i) {
        Histogram& chart = mHistograms[i];
        chart.SetShowBottomXTicks(1);
        chart.SetShowLeftYTicks(1);
        chart.SetShowTopXTicks(0);
        chart.SetShowRightYTicks(0);
        chart.SetXTickMode(TickFixedStep);
        chart.SetYTickMode(TickFixedStep);
        chart.SetXMin(-2047000);
        chart.SetXMax(2048000);
        chart.SetYMin(0);
        chart.SetYMax(1);
        chart.SetMode(HistogramBars);
        chart.SetBarColor(kBarColor);
        chart.SetShowTitle(1);
        chart.SetTitle("Feature Histogram " + FormatC("%d", i + 1));
        chart.SetShowLegend(1);
        chart.SetShowMarkers(0);
        chart.SetShowZeroLine(0);
        chart.SetAxisColor(kAxisColor);
        chart.SetBackgroundColor(kBackgroundColor);
    }
}

void DisplayPlotFeatureHist::Draw() {
    ComputeHistograms();
    DrawHistograms();
}

int DisplayPlotFeatureHist::ComputeHistograms() {
    for (FeatureCounts& counts : mFeatureCounts) {
        std::fill(counts.mCounts.begin(), counts.mCounts.end(), 0);
        counts.mMaxCount = 0;
    }
    if (mSpikeData == nullptr || mSpikeData->GetRecordBuffer() == nullptr) return -1;
    const int n = mSpikeData->GetNumRecords();
    // Without records the search span would stay inverted; keep the last ranges.
    if (n <= 0) return -1;

    std::array<int, kFeatureCount> testMax;
    std::array<int, kFeatureCount> testMin;
    testMax.fill(-mRangeStart);
    testMin.fill(mRangeStart);
    int value = 0;
    for (int r = 0; r < n; ++r) {
        for (int f = 0; f < kFeatureCount; ++f) {
            mSpikeData->GetFeatureValue(static_cast<unsigned>(r), f, value);
            testMax[f] = std::max(testMax[f], value);
            testMin[f] = std::min(testMin[f], value);
        }
    }
    for (int f = 0; f < kFeatureCount; ++f) {
        mHistograms[f].SetXMin(ToAxisValue(testMin[f]));
        mHistograms[f].SetXMax(ToAxisValue(testMax[f]));
    }

    // In 64 bits: (value - minimum) * bins overflows 32 bits for ranges above about
    // ten million. A feature whose values are all one number has an empty range; they
    // all count in the first bin.
    for (int r = 0; r < n; ++r) {
        for (int f = 0; f < kFeatureCount; ++f) {
            mSpikeData->GetFeatureValue(static_cast<unsigned>(r), f, value);
            const std::int64_t span = static_cast<std::int64_t>(testMax[f]) - testMin[f];
            std::int64_t bin = 0;
            if (span > 0) bin = (static_cast<std::int64_t>(value) - testMin[f]) * mBinCount / span;
            bin = std::min<std::int64_t>(bin, mBinCount - 1);   // the maximum itself
            FeatureCounts& counts = mFeatureCounts[f];
            const int count = ++counts.mCounts[static_cast<std::size_t>(bin)];
            counts.mMaxCount = std::max(counts.mMaxCount, count);
        }
    }
    return 0;
}

int DisplayPlotFeatureHist::DrawHistograms() {
    PlotOpenGL& gl = mPlotOpenGL;
    const int cellWidth = mWidth / mGridColumns;
    const int cellHeight = mHeight / mGridRows;
    // A view squeezed below one pixel per cell has no room for a chart, and an empty
    // projection would only raise GL errors.
    if (cellWidth <= 0 || cellHeight <= 0) return 0;
    int i = 0;
    for (int j = 0; j < mGridRows; ++j) {
        for (int k = 0; k < mGridColumns && i < kFeatureCount; ++k, ++i) {
            gl.SetOrthoView(mPosition.x + k * cellWidth, mPosition.y + mHeight - (j + 1) * cellHeight, cellWidth,
                            cellHeight, 0, cellWidth, 0, cellHeight, 0, 20);
            const FeatureCounts& counts = mFeatureCounts[i];
            Histogram& chart = mHistograms[i];
            chart.SetWidth(cellWidth);
            chart.SetHeight(cellHeight);
            chart.SetLabelWidth(gl.GetTextWidth(FormatC("%d", counts.mMaxCount)));
            chart.Draw(counts.mCounts.data(), mBinCount, 0, "", counts.mMaxCount);
        }
    }
    gl.Flush();
    return 0;
}
