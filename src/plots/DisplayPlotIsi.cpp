/*
 * Draws the inter-spike-interval histogram of the current cluster. Draw sizes the bins to the plot
 * width and calls ComputeIsi, which walks the record buffer twice. The first pass finds the first
 * and last member timestamps to set the interval range, and the second feeds every member
 * timestamp to the interval data in record order. The display then draws the bins over the data's
 * range, with the running maximum as y range and the cluster's colour.
 */
#include "plots/DisplayPlotIsi.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstring>

#include "clusters/ClusterEngineInterface.h"
#include "data/SpikeDataContainerInterface.h"
#include "plots/CanvasInterface.h"
#include "render/PlotOpenGL.h"

namespace {

// Fields are copied byte-wise, so they can be read at any offset in a record.
std::int64_t TimestampAt(const std::uint8_t* record, int offset) {
    std::uint64_t value;
    std::memcpy(&value, record + offset, sizeof value);
    return static_cast<std::int64_t>(value);
}

std::int32_t MaskAt(const std::uint8_t* record, int offset) {
    std::int32_t value;
    std::memcpy(&value, record + offset, sizeof value);
    return value;
}

}  // namespace

DisplayPlotIsi::DisplayPlotIsi() {
    mPlotId = PlotIdIsi;
    mShowButtons = true;
    SetBinCount(200);
    mIsiData.SetLogScale(0);
    mIsiData.SetMaxInterval(10000000);
    mIsiDisplay.SetBackgroundColor(2);
    mIsiDisplay.SetTitle("");
    mIsiDisplay.SetShowTitle(1);
    mIsiDisplay.SetAxisColor(0xFFFFFF);
    mIsiDisplay.SetLogScale(1);
}

void DisplayPlotIsi::SetBinCount(int n) {
    mIsiData.SetBinCount(n);
    mIsiDisplay.SetBinCount(n);
}

void DisplayPlotIsi::SetMaxInterval(std::int64_t maxInterval) {
    if (maxInterval <= 0) return;
    mIsiData.SetMaxInterval(maxInterval);
    mIsiDisplay.SetXRange(0, maxInterval);
}

// Three bins per four pixels, capped: a width of 400 gives 300 bins unless MaxBinCount is lower.
int DisplayPlotIsi::BinCountForWidth(int width) { return std::min(static_cast<int>(width * 0.75), MaxBinCount); }

int DisplayPlotIsi::ComputeIsi() {
    int cluster = 0;
    if (mClusterEngine != nullptr) mClusterEngine->GetCurrentCluster(cluster);
    mIsiData.Clear();
    // The constructor sets a linear scale, but each computation switches the data to logarithmic.
    mIsiData.SetLogScale(1);
    SpikeDataContainerInterface* data = mSpikeData;
    if (data == nullptr || data->GetRecordBuffer() == nullptr) return -1;
    const std::uint8_t* buffer = data->GetRecordBuffer();
    const int count = data->GetNumRecords();
    const int size = data->GetRecordSize();
    const int maskOffset = data->GetClusterMaskOffset();
    const int timestampOffset = data->GetTimestampOffset();
    int mask = cluster;
    // A cluster number without a mask bit must not be read as a mask of other clusters.
    if (ClusterNumberToMask(mask) != 0) return -1;

    auto record = [&](int i) { return buffer + static_cast<std::size_t>(i) * size; };
    bool found = false;
    std::int64_t start = 0;
    std::int64_t end = 0;
    // Records are read in buffer order, so start is the first member's timestamp and end the
    // last's.
    for (int i = 0; i < count; ++i) {
        if ((MaskAt(record(i), maskOffset) & mask) == 0) continue;
        end = TimestampAt(record(i), timestampOffset);
        if (!found) start = end;
        found = true;
    }
    if (!found) return 0;
    // The first-to-last span bounds the intervals; a lone spike gives 0, which SetMaxInterval
    // ignores, keeping the previous range.
    SetMaxInterval(end - start);

    // The interval data measures each timestamp against the one before, across
    // computations too: start the series at its own first spike, so that the last spike
    // of the previous drawing (perhaps another cluster's) adds no interval.
    mIsiData.AddTimestamp(start);
    mIsiData.Clear();
    // Second pass: every member's timestamp is added in the same buffer order.
    for (int i = 0; i < count; ++i)
        if ((MaskAt(record(i), maskOffset) & mask) != 0) mIsiData.AddTimestamp(TimestampAt(record(i), timestampOffset));
    return 0;
}

void DisplayPlotIsi::Draw() {
    const int binCount = BinCountForWidth(mSizePair.width);
    int cluster = 0;
    COLORREF color = 0;
    int selected = 0;
    if (mClusterEngine != nullptr) {
        mClusterEngine->GetCurrentCluster(cluster);
        mClusterEngine->GetClusterColor(cluster, color);
        mClusterEngine->GetNumSelectedClusters(selected);
    }
    // Nothing is computed when no cluster is selected or the current one is cluster 0; the title
    // says so instead.
    if (selected == 0 || cluster == 0) {
        DrawFrameAndTitle("ISI Histogram - No clusters selected.");
    } else {
        SetBinCount(binCount);
        ComputeIsi();
        DrawFrameAndTitle("");
        mPlotOpenGL.SetOrthoView(mPosition.x, mPosition.y, mWidth, mHeight, 0, mWidth, 0, mHeight, -30, 30);
        std::int64_t min = 0;
        std::int64_t max = 0;
        mIsiData.GetRange(&min, &max);
        mIsiDisplay.SetPlotSize(mSizePair.width, mSizePair.height);
        // The y range runs from 0 to the data's running maximum.
        mIsiDisplay.SetYRange(0, static_cast<std::int64_t>(mIsiData.GetRunningMax()));
        mIsiDisplay.SetXRange(min, max);
        mIsiDisplay.SetBarColor(color);
        mIsiDisplay.Draw(mIsiData.GetBins());
        glFlush();
    }
    if (mShowButtons) DrawTitleButtons();
}

MouseRouteResult DisplayPlotIsi::OnMouseButton(int flags, int x, int y, bool leftDown) {
    // Only a press on a plot that is not the main one is handled, and then only by its title
    // buttons.
    if (!leftDown || flags != NotMainPlotFlags) return MouseRouteNotHandled;
    return TitleButtonClick(x, y, PlotIdIsi);
}
