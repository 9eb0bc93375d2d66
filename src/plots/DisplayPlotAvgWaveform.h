#pragma once
// DisplayPlotAvgWaveform: the average waveform plot (plot 8, "Avg Waveform"). For each
// selected cluster it draws the mean waveform of the cluster's member spikes on every
// channel, and for a single selected cluster also bars of one and two standard
// deviations around the mean at every sample, with the value axes, labels and click
// readout of the waveform plot. Every channel shows the whole AD range; the inherited
// pan and zoom change nothing it draws. A wide plot puts all channels in one row. Its
// picture lives in display list base + 8. Owned by the canvas. User-interface thread only.

#include <array>

#include "plots/DisplayPlotWaveform.h"

class DisplayPlotAvgWaveform : public DisplayPlotWaveform {
public:
    DisplayPlotAvgWaveform();
    ~DisplayPlotAvgWaveform() override = default;

    void Draw() override;
    // Title buttons when not the main plot; else readout clicks. No template clicks.
    MouseRouteResult OnMouseButton(int flags, int x, int y, bool leftDown) override;

    // Mean and population standard deviation of every sample of every channel over the
    // members of cluster k (cluster 0: the unassigned spikes). Member count out, or -1
    // without records; with no members the arrays are left as they were.
    int ComputeMeanAndDeviation(int cluster);
    // The waveform plot's sample grid (without highlighted lines) over every channel in
    // this plot's projection, as wide channels have it; the plot itself does not draw it.
    void DrawSampleGrid();
    float Mean(int channel, int sample) const { return mMeanWaveform[channel][sample]; }
    double Deviation(int channel, int sample) const { return mStdDevWaveform[channel][sample]; }

protected:
    // Like the waveform plot's, except that a plot wider than 1.5 times its height puts
    // all channels side by side.
    void ComputeChannelViewports();
    void DrawChannelDividers();

    std::array<std::array<float, SamplesShown>, MaxChannels> mMeanWaveform{};
    std::array<std::array<double, SamplesShown>, MaxChannels> mStdDevWaveform{};
    int mHalfRange = 0;

private:
    void Rebuild();
    // The AD maximum and its margin, at least 1 and within the waveform plot's span limit.
    int HalfRangeOfADMax() const;
    void DrawMean(int cluster);
    void DrawDeviation();
    bool IsWide() const { return mWidth > 1.5 * mHeight; }
    // Sets blending, line width and the projection of one channel for the curves.
    void BeginChannelCurves(int channel);
    void EndChannelCurves();
};
