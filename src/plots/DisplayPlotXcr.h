#pragma once
// DisplayPlotXcr: the autocorrelogram of the one selected cluster: the differences
// between the timestamps of every ordered pair of its spikes (a spike is not paired
// with itself) that lie strictly within the window around zero, in bins of
// mXcrBinWidth timestamp units. Nothing in the application creates it; it is built like
// the interval plot and drawn directly. User-interface thread only.

#include <cstdint>

#include "plots/DisplayPlot.h"
#include "plots/HistDataXcr.h"
#include "plots/HistDisplay.h"
#include "plots/RecordRingBuffer.h"

class DisplayPlotXcr : public DisplayPlot {
public:
    DisplayPlotXcr();

    void Draw() override;
    int ReservedQueryA(int, int, int, int) override { return 0; }
    int ProjectToWindow(float, float, float, double*, double*, double*) override { return -1; }
    // A title-button click while another plot is main: MouseRouteChanged, nothing done.
    MouseRouteResult OnMouseButton(int flags, int x, int y, bool leftDown) override;

    virtual void ClearHistogram() { mXcrData.Clear(); }
    virtual void SetBinCount(int n);
    // Bins of width w centred on zero; the x axis follows. Ignored for w below 1.
    virtual void SetBinWidth(int width);

    // The selected cluster's pair differences into the histogram: 0, or -1 unless data
    // is loaded and exactly one cluster is selected.
    int ComputeCorrelogram();
    // Half the window: differences d with -w < d < w are counted.
    std::int64_t HalfWindow() const {
        return static_cast<std::int64_t>(mXcrBinCount / 2) * mXcrBinWidth + mXcrBinWidth / 2;
    }

    const HistDataXcr& GetXcrData() const { return mXcrData; }

private:
    HistDataXcr mXcrData;
    HistDisplay mXcrDisplay;
    // The recent records of the two streams a cross-correlogram pairs; the
    // autocorrelogram reads the loaded data instead and leaves them empty.
    RecordRingBuffer mRecordsA;
    RecordRingBuffer mRecordsB;
    // 0.1 ms bins: a window of about +-20 ms, wide enough for refractory gaps and
    // bursts, whose axis labels (in thousandths) read as milliseconds.
    int mXcrBinWidth = 100;
    // Odd, so that the range of the histogram data, centred on zero, splits into bins of
    // exactly mXcrBinWidth with zero in the middle of one (200 would make them 1/200 wider).
    int mXcrBinCount = 201;
};
