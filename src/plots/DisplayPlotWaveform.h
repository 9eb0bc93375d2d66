#pragma once
// DisplayPlotWaveform: the waveform plot (plot 4, "Waveform"). It overlays the sampled
// waveforms of the spikes of the shown clusters, one viewport per channel, each line in
// its cluster's colour, over a sample grid and value axes labelled in AD units or volts;
// a click shows a readout of value and time, and in it the user sets the template (the
// per-sample maximum and minimum envelope) of the selected cluster with pairs of
// Ctrl-clicks on one sample. Its picture lives in display list base + 4. Owned by the
// canvas; DisplayPlotAvgWaveform derives from it. User-interface thread only.

#include <array>
#include <cstdint>
#include <string>

#include "plots/DisplayPlot.h"
#include "plots/PlotPropertiesDialogs.h"

class DisplayPlotWaveform : public DisplayPlot {
public:
    // Key flags of a mouse message that the template clicks look at.
    static constexpr int MouseFlagControl = 0x0008;

    static constexpr int MaxChannels = 4;
    static constexpr int SamplesShown = 32;

    DisplayPlotWaveform();
    ~DisplayPlotWaveform() override = default;

    void Draw() override;
    int ReservedQueryA(int, int, int, int) override { return 0; }
    int ProjectToWindow(float, float, float, double*, double*, double*) override { return -1; }
    // Title buttons when not the main plot; else readout clicks, and Ctrl-clicks that set
    // the selected cluster's template sample by sample (-1 without exactly one selected).
    MouseRouteResult OnMouseButton(int flags, int x, int y, bool leftDown) override;
    // Middle-button (or left+right) drags move the traces or, with Ctrl+Alt, zoom them.
    MouseRouteResult OnMouseMove(int flags, int x, int y) override;
    // Zooms the vertical span by 1.2 per step, snapping to the common AD ranges.
    MouseRouteResult OnMouseWheel(int flags, std::int16_t delta, int x, int y) override;
    // The waveform dialog on line width, axis depth, subsampling and alpha; OK keeps them.
    int ShowPropertiesDialog() override { return mPropsDialog.EditProperties(mProperties); }
    void ResetView() override;

    // A value-axis label: the value in AD units when the channel's volts per bit is 0,
    // else in "V", "mV" or "uV" with two decimals.
    static std::string ValueLabel(int value, double voltsPerBit);
    // The readout's value and time texts.
    static std::string ReadoutValueText(float value, double voltsPerBit);
    static std::string ReadoutTimeText(double seconds, double samplingFrequency);

    // The vertical span never shrinks below this (each zoom step must still change it)
    // nor grows beyond the other bound (its products stay in int range).
    static constexpr int MinVerticalSpan = 20;
    static constexpr int MaxVerticalSpan = 1 << 26;

protected:
    struct ChannelOrigin {
        int x = 0;
        int y = 0;
    };
    // A click inside a channel viewport: sample position (limited to 0..31, so that
    // (int)sample is the nearest sample) and value in AD units.
    struct ChannelClick {
        int channel = 0;
        float sample = 0;
        float value = 0;
    };

    // Viewports of the plot's channels: one, two side by side, or quadrants with
    // channel 0 top left.
    void ComputeChannelViewports();
    // Orthographic projection of channel c showing values bottom..top.
    void SetChannelProjection(int channel, double bottom, double top);
    // Window click (y from the top) to the channel it falls in and its sample and value
    // in the projection bottom..top; false when no channel viewport holds it.
    bool ConvertClick(int x, int y, double bottom, double top, ChannelClick& click) const;
    // Sets the readout to a click.
    void ShowReadout(const ChannelClick& click);

    // The grid line of every sample of the channel across the AD range, in the current
    // projection; nothing in a channel viewport of 150 pixels or less. The template and
    // sample-7 lines are highlighted when highlight is set.
    void DrawChannelSampleGrid(int channel, bool highlight);
    // Grid, axes, value labels and readout of every channel, in channel projections
    // showing bottom..top; labels cover labelLow..labelHigh. Template and sample-7
    // lines are highlighted when highlight is set.
    void DrawChannelAxes(double bottom, double top, int span, int labelLow, int labelHigh, bool highlight);
    // Lines between the channel viewports, in plot pixels.
    void DrawChannelDividers();
    // A cluster's own colour, undimmed; grey for a cluster that has none.
    static COLORREF ClusterColorOrGrey(int cluster);

    int mChannelCount = 0;
    int mChannelWidth = 0;
    int mChannelHeight = 0;
    int mCapMinWidth = 400;
    float mCapHalfWidth = 0.2f;
    std::array<ChannelOrigin, MaxChannels> mChannelOrigin{};
    int mLastMouseY = 0;
    PropsDialogWF mPropsDialog;
    float mTemplateValue1 = 0;
    float mTemplateValue2 = 0;
    int mTemplateSample = 0;
    bool mTemplatePending = false;
    int mTemplateChannel = 0;
    int mTemplateCluster = 0;
    int mSamplesShown = SamplesShown;
    int mVerticalSpan = 0;
    int mVerticalCentre = 0;
    int mLastADMax = 0;
    bool mCursorShown = false;
    float mCursorSample = 0;
    float mCursorValue = 0;
    int mCursorChannel = 0;
    double mCursorTime = 0;

private:
    void Rebuild();
    int DrawSpikeWaveforms();
    int DrawTemplates();
    int DrawTemplateMarker();
    MouseRouteResult TemplateClick(int x, int y);
    void SetVerticalSpan(double span);
    // Twice the AD maximum and margin, within the span limits.
    int FullVerticalSpan() const;
    int ViewBottom() const { return mVerticalCentre - mVerticalSpan / 2; }
    int ViewTop() const { return mVerticalCentre + mVerticalSpan / 2; }
};
