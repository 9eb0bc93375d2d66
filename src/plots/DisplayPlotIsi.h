#pragma once
// DisplayPlotIsi: the inter-spike-interval histogram of the current cluster, on a
// logarithmic time axis from 1 us to the cluster's time span, with the 1 ms tick in red.
// Rebuilt from the spike data on every drawing (no display list). Owned by the canvas;
// user-interface thread only.

#include <cstdint>

#include "plots/DisplayPlot.h"
#include "plots/HistDataIsi.h"
#include "plots/HistDisplay.h"

class DisplayPlotIsi : public DisplayPlot {
public:
    static constexpr int MaxBinCount = 150;

    DisplayPlotIsi();

    void Draw() override;
    int ReservedQueryA(int, int, int, int) override { return 0; }
    int ProjectToWindow(float, float, float, double*, double*, double*) override { return -1; }
    // Only title-button clicks while another plot is main (MouseRouteChanged).
    MouseRouteResult OnMouseButton(int flags, int x, int y, bool leftDown) override;

    virtual void ClearHistogram() { mIsiData.Clear(); }
    virtual void SetBinCount(int n);
    // Counts intervals below m and spans the x axis 0 to m; m of 0 or below is ignored.
    virtual void SetMaxInterval(std::int64_t maxInterval);

    // The current cluster's intervals into the histogram: 0, or -1 without data.
    int ComputeIsi();
    // Bins for a plot of this width: three quarters of it, at most MaxBinCount.
    static int BinCountForWidth(int width);

    const HistDataIsi& GetIsiData() const { return mIsiData; }
    const HistDisplay& GetIsiDisplay() const { return mIsiDisplay; }

private:
    HistDataIsi mIsiData;
    HistDisplay mIsiDisplay;
};
