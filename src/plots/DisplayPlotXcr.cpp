/*
 * Builds the autocorrelogram of the one selected cluster from the loaded spike records and draws
 * it as a histogram. Bin count and width are kept here and pushed into both the data histogram and
 * the display, and the width setter recomputes a symmetric x range each time. Each Draw recomputes
 * the counts from scratch, so the bars follow the current selection.
 */
#include "plots/DisplayPlotXcr.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "clusters/ClusterEngineInterface.h"
#include "data/SpikeDataContainerInterface.h"
#include "render/PlotOpenGL.h"

DisplayPlotXcr::DisplayPlotXcr() {
    mShowButtons = true;
    mXcrData.SetBinCount(mXcrBinCount);
    mXcrDisplay.SetBinCount(mXcrBinCount);
    mXcrDisplay.SetTitle("");
    mXcrDisplay.SetBarColor(0xFFFFFF);
    SetBinWidth(mXcrBinWidth);
}

void DisplayPlotXcr::SetBinCount(int n) {
    if (n < 1) return;
    mXcrBinCount = n;
    mXcrData.SetBinCount(n);
    mXcrDisplay.SetBinCount(n);
    // The range depends on the count: keep it centred with the same bin width.
    SetBinWidth(mXcrBinWidth);
}

void DisplayPlotXcr::SetBinWidth(int width) {
    if (width < 1) return;
    mXcrBinWidth = width;
    const int n = mXcrData.GetBinCount();
    // With the defaults, 201 bins of 100 give half = 100*100 + 50 = 10050: a range of
    // -10050..10050 whose 20100 units split into 201 bins of exactly 100, with zero in the middle
    // of bin 100.
    const std::int64_t half = static_cast<std::int64_t>(n / 2) * width + width / 2;
    mXcrDisplay.SetXRange(-half, half);
    mXcrData.SetBinWidth(width);
}

int DisplayPlotXcr::ComputeCorrelogram() {
    mXcrData.Clear();
    ClusterEngineInterface* engine = mClusterEngine;
    SpikeDataContainerInterface* data = mSpikeData;
    if (engine == nullptr || data == nullptr || data->GetRecordBuffer() == nullptr) return -1;
    int selected = 0;
    engine->GetNumSelectedClusters(selected);
    if (selected != 1) return -1;
    int mask = 0;
    engine->GetFirstSelectedCluster(mask);
    // ClusterNumberToMask must report 0 and leave a nonzero mask; otherwise -1, with the histogram
    // already cleared.
    if (ClusterNumberToMask(mask) != 0 || mask == 0) return -1;

    const std::uint8_t* buffer = data->GetRecordBuffer();
    const int size = data->GetRecordSize();
    const int maskOffset = data->GetClusterMaskOffset();
    const int timestampOffset = data->GetTimestampOffset();
    std::vector<std::int64_t> times;
    for (int i = 0; i < data->GetNumRecords(); ++i) {
        const std::uint8_t* record = buffer + static_cast<std::size_t>(i) * size;
        std::int32_t recordMask;
        // Fields are read with memcpy at their byte offsets, so records need no alignment; a spike
        // counts when its mask shares any bit with the cluster's.
        std::memcpy(&recordMask, record + maskOffset, sizeof recordMask);
        if ((recordMask & mask) == 0) continue;
        std::uint64_t timestamp;
        std::memcpy(&timestamp, record + timestampOffset, sizeof timestamp);
        times.push_back(static_cast<std::int64_t>(timestamp));
    }
    std::sort(times.begin(), times.end());

    // Sorted times: the partners of spike i within the window form one run, whose start
    // only moves forward as i does. A window of one bin narrower than 2 has a half width
    // of 0, which nothing lies strictly within; the run never starts beyond spike i.
    const std::int64_t w = HalfWindow();
    std::size_t low = 0;
    for (std::size_t i = 0; i < times.size(); ++i) {
        while (low < i && times[i] - times[low] >= w) ++low;
        for (std::size_t j = low; j < times.size() && times[j] - times[i] < w; ++j)
            if (j != i) mXcrData.AddDifference(times[i] - times[j]);
    }
    return 0;
}

void DisplayPlotXcr::Draw() {
    ComputeCorrelogram();
    DrawFrameAndTitle("Correlation");
    mPlotOpenGL.SetOrthoView(mPosition.x, mPosition.y, mWidth, mHeight, 0, mWidth, 0, mHeight, -30, 30);
    mXcrDisplay.SetPlotSize(mSizePair.width, mSizePair.height);
    mXcrDisplay.SetYRange(0, static_cast<std::int64_t>(mXcrData.GetRunningMax()));
    mXcrDisplay.Draw(mXcrData.GetBins());
    glFlush();
    if (mShowButtons) DrawTitleButtons();
}

MouseRouteResult DisplayPlotXcr::OnMouseButton(int flags, int x, int y, bool leftDown) {
    int rel[2];
    // Only a left press while another plot is main, landing inside the plot, can reach the title
    // buttons.
    if (!leftDown || flags != NotMainPlotFlags || !WindowToPlot(x, y, rel)) return MouseRouteNotHandled;
    return HitTestButtons(rel[0], rel[1]) != ButtonHitNone ? MouseRouteChanged : MouseRouteNotHandled;
}
