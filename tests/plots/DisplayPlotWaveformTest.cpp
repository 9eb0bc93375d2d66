// The waveform plot: value labels and readouts, the vertical view under wheel and
// drags, channel viewports and dividers, the sample grid, subsampling, the unassigned
// spikes under a new empty cluster and template clicks with their undo snapshot; drawn
// off-screen and read back.
#include <gtest/gtest.h>

#include <cstring>

#include "DisplayPlotWaveformFixture.h"
#include "plots/DisplayPlotAvgWaveform.h"
#include "plots/DisplayPlotWaveform.h"
#include "plots/ScriptedPlotPropertiesDialogRunner.h"

namespace {

// The colour of the lines drawn between channel viewports, as the layout test counts them.
constexpr COLORREF kDividerGrey = 0x808080;
// COLORREF keeps red in its low byte, so this is a dark red; the drawing tests expect it on sample
// seven only where the grid fits and no click is pending.
constexpr COLORREF kSampleSevenRed = 0x000040;
constexpr COLORREF kGridGrey = 0x202020;
// A click with this flag places template bounds instead of showing a readout.
constexpr int kCtrl = DisplayPlotWaveform::MouseFlagControl;

// Lifts the plot's protected view state into public reach, so tests can set the span and centre
// directly and read back the channel layout and cursor after a click.
class WaveformProbe : public DisplayPlotWaveform {
public:
    using DisplayPlotWaveform::mChannelCount;
    using DisplayPlotWaveform::mChannelHeight;
    using DisplayPlotWaveform::mChannelOrigin;
    using DisplayPlotWaveform::mChannelWidth;
    using DisplayPlotWaveform::mCursorChannel;
    using DisplayPlotWaveform::mCursorSample;
    using DisplayPlotWaveform::mCursorShown;
    using DisplayPlotWaveform::mCursorTime;
    using DisplayPlotWaveform::mCursorValue;
    using DisplayPlotWaveform::mTemplatePending;
    using DisplayPlotWaveform::mVerticalCentre;
    using DisplayPlotWaveform::mVerticalSpan;
    // Returns a reference, so a test can change drawing options such as blending or subsampling
    // before the next DrawOnce.
    PlotDisplayProperties& Properties() { return mProperties; }

    // The window point (y from the top) of a sample and value in channel c, for a view
    // of the given height; exact when a sample is a whole number of pixels wide and a
    // pixel a whole number of AD units high.
    std::pair<int, int> WindowPoint(int c, int sample, int value, int viewHeight) const {
        // Samples step across the channel in mSamplesShown + 1 equal parts, so sample 0 sits one
        // step in from the origin. With two channels in 660 pixels the width is 330 and each step
        // is 10, so sample 12 of channel 1 lands at 330 + 13 * 10 = 460.
        const int x = mChannelOrigin[c].x + (sample + 1) * mChannelWidth / (mSamplesShown + 1);
        // Integer halving: a span of 1000 centred on 0 starts at -500.
        const int bottom = mVerticalCentre - mVerticalSpan / 2;
        // Height above the channel origin. With span 1000, centre 0 and a channel 500 high, value
        // 300 gives (300 + 500) * 500 / 1000 = 400.
        const int y = mChannelOrigin[c].y + (value - bottom) * mChannelHeight / mVerticalSpan;
        // Mouse handlers take y from the top of the window, while the plot measures up from the
        // bottom, so the point is flipped.
        return {x, viewHeight - y};
    }
};

// Keeps the AD maximum the plots are constructed with.
class ADMaxScope {
public:
    // Sets the global for the whole block and restores it in the destructor, so a plot built
    // inside the block sees the value, and later tests start from the old one even after a failed
    // check.
    explicit ADMaxScope(int value) : mSaved(Ostrevant3DBase::mADMaxValue) { Ostrevant3DBase::mADMaxValue = value; }
    ~ADMaxScope() { Ostrevant3DBase::mADMaxValue = mSaved; }

private:
    int mSaved;
};

}  // namespace

// A volts-per-bit of 0 gives plain AD units. Otherwise the value is scaled and given a unit: 2000
// * 0.000001 = 0.002 V reads "2.00 mV", and 2000 * 0.001 reads "2.00 V".
TEST(DisplayPlotWaveformText, LabelsInADUnitsOrScaledVolts) {
    const struct {
        int value;
        double voltsPerBit;
        const char* expected;
    } labels[] = {
        {2000, 0.000001, "2.00 mV"},   {1000, 0.000001, "1000.00 uV"},   // 1000 uV is not above 1000
        {-1500, 0.000001, "-1.50 mV"}, {2000, 0.001, "2.00 V"},
        {300, 0.0, "300"},             {-40, 0.0, "-40"},
    };
    for (const auto& l : labels) EXPECT_EQ(DisplayPlotWaveform::ValueLabel(l.value, l.voltsPerBit), l.expected);
    // The readout truncates 12.7 to "12" when unscaled, and prints 500 * 0.000004 = 0.002 V with
    // six decimals. Time 12 / 32000 s becomes 375 microseconds, and a zero sampling frequency
    // gives no text.
    EXPECT_EQ(DisplayPlotWaveform::ReadoutValueText(12.7f, 0.0), "12");
    EXPECT_EQ(DisplayPlotWaveform::ReadoutValueText(500.0f, 0.000004), "2.000000 mV");
    EXPECT_EQ(DisplayPlotWaveform::ReadoutTimeText(12 / 32000.0, 32000), "375.00 us");
    EXPECT_EQ(DisplayPlotWaveform::ReadoutTimeText(0.5, 0), "");
}

TEST(DisplayPlotWaveformView, WheelZoomsSnapsAndStaysUsable) {
    ADMaxScope adMax(2048);
    const struct {
        int span;
        std::int16_t delta;
        int expected;
    } steps[] = {
        {4136, 120, 3446},   {4136, -120, 4963},   {4136, 0, 4136},
        {27400, -120, 32788},                      // within 500 of 32768: margin + 32768
        {1720, -120, 2068},                        // within 50 of 2048: margin + 2048
        {20, 120, 20},                             // never down to a span no step can grow
        {20, -120, 24},
        {DisplayPlotWaveform::MaxVerticalSpan, -120, DisplayPlotWaveform::MaxVerticalSpan},
    };
    // A fresh plot per case, so its default span of 4136 under an AD maximum of 2048 is checked
    // before the case overrides it.
    for (const auto& s : steps) {
        WaveformProbe plot;
        EXPECT_EQ(plot.mVerticalSpan, 4136);
        plot.mVerticalSpan = s.span;
        EXPECT_EQ(plot.OnMouseWheel(0, s.delta, 10, 10), MouseRouteChanged);
        EXPECT_EQ(plot.mVerticalSpan, s.expected) << s.span << " " << s.delta;
    }
    // ResetView returns both span and centre to their constructed defaults, whatever the wheel or
    // drags left.
    WaveformProbe plot;
    plot.mVerticalSpan = 100;
    plot.mVerticalCentre = 700;
    plot.ResetView();
    EXPECT_EQ(plot.mVerticalSpan, 4136);
    EXPECT_EQ(plot.mVerticalCentre, 0);
}

// Each drag starts at y 100. A middle-button or left+right drag pans: 50 pixels down moves the
// centre to 500, and 40 up moves it to -400. Control with Alt or Meta zooms instead: 5000 * 1.05 =
// 5250 and 5000 / 1.05 = 4761. Adding Shift, or using the left button alone, leaves the view
// untouched and unhandled.
TEST(DisplayPlotWaveformView, DragsPanOrZoomOnlyWithTheirButtonsAndKeys) {
    ADMaxScope adMax(2048);
    const struct {
        std::vector<AsyncKey> held;
        int toY;
        MouseRouteResult result;
        int centre;
        int span;
    } drags[] = {
        {{AsyncKey::MiddleButton}, 150, MouseRouteChanged, 500, 5000},   // the traces follow the mouse down
        {{AsyncKey::LeftButton, AsyncKey::RightButton}, 60, MouseRouteChanged, -400, 5000},
        {{AsyncKey::MiddleButton, AsyncKey::Control, AsyncKey::Alt}, 150, MouseRouteChanged, 0, 5250},
        {{AsyncKey::MiddleButton, AsyncKey::Control, AsyncKey::Alt}, 60, MouseRouteChanged, 0, 4761},
        {{AsyncKey::MiddleButton, AsyncKey::Control, AsyncKey::Meta}, 150, MouseRouteChanged, 0, 5250},
        {{AsyncKey::MiddleButton, AsyncKey::Control, AsyncKey::Meta, AsyncKey::Shift}, 150, MouseRouteNotHandled, 0, 5000},
        {{AsyncKey::MiddleButton, AsyncKey::Control, AsyncKey::Alt, AsyncKey::Shift}, 150, MouseRouteNotHandled, 0, 5000},
        {{AsyncKey::LeftButton}, 150, MouseRouteNotHandled, 0, 5000},
        {{}, 150, MouseRouteNotHandled, 0, 5000},
    };
    // The plot reads held keys through a global, so each case gets its own HeldKeys and clears the
    // pointer afterwards.
    for (const auto& d : drags) {
        HeldKeys keys;
        DisplayPlot::mAsyncKeyState = &keys;
        WaveformProbe plot;
        plot.mVerticalSpan = 5000;
        plot.OnMouseMove(0, 40, 100);   // remembers where the drag starts
        // Keys are pressed only after the first move, so only the second move counts as the drag.
        for (AsyncKey key : d.held) keys.Press(key);
        EXPECT_EQ(plot.OnMouseMove(0, 40, d.toY), d.result) << d.toY;
        EXPECT_EQ(plot.mVerticalCentre, d.centre) << d.toY;
        EXPECT_EQ(plot.mVerticalSpan, d.span) << d.toY;
        DisplayPlot::mAsyncKeyState = nullptr;
    }
}

// mPlot is built after the fixture's constructor has set the AD maximum to 2048 and the frequency
// to 32000, which its defaults depend on.
class WaveformPlotDrawing : public WaveformPlotFixture {
protected:
    // Pixels of a colour in the rows around a value of a single channel's viewport,
    // away from the axes at its sides.
    int CountAtValue(const QImage& image, WaveformProbe& plot, COLORREF color, int value) {
        // Uses WaveformPoint's height formula without the flip, in channel 0's plot coordinates,
        // so it is meaningful only for one-channel layouts. The band is five rows tall and inset
        // 40 pixels from each side.
        const int y = plot.mChannelOrigin[0].y + (value - (plot.mVerticalCentre - plot.mVerticalSpan / 2)) *
                                                     plot.mChannelHeight / plot.mVerticalSpan;
        return Count(image, color, 40, y - 2, plot.mChannelWidth - 40, y + 2);
    }
    WaveformProbe mPlot;
};

// Four channels form a 2x2 grid with channels 0 and 1 in the upper half. Two channels sit side by
// side at full height, and one fills the view.
TEST_F(WaveformPlotDrawing, ChannelsGetViewportsAndDividersByTheirCount) {
    constexpr int kWidth = 400, kHeight = 300;
    const struct {
        int channels;
        std::vector<std::pair<int, int>> origins;
        int channelHeight;
        bool horizontalDivider;
    } layouts[] = {
        {4, {{0, 150}, {200, 150}, {0, 0}, {200, 0}}, 150, true},
        {2, {{0, 0}, {200, 0}}, 300, false},
        {1, {{0, 0}}, 300, false},
    };
    for (const auto& l : layouts) {
        // Each layout needs a different channel count, so it gets its own container and engine,
        // installed in the globals. The fixture's own pair is reinstalled after the loop.
        SpikeDataContainer data;
        ClusterEngine engine{mColors};
        Ostrevant3DBase::mSpikeData = &data;
        Ostrevant3DBase::mClusterEngine = &engine;
        std::uint8_t* place = nullptr;
        SyntheticSpikes spikes;
        spikes.channels = l.channels;
        spikes.count = 3;
        const auto records = MakeSpikeRecords(spikes);
        // The record size follows from the bytes written for three spikes.
        ASSERT_EQ(data.AddRecords(3, static_cast<int>(records.size() / 3), place), 0);
        std::memcpy(place, records.data(), records.size());
        ASSERT_EQ(data.PrepareAllRecords(), 0);
        ASSERT_EQ(engine.DefineClustersFromSpikes(), 0);

        WaveformProbe plot;
        Place(plot, kWidth, kHeight);
        const QImage image = DrawOnce(plot, kWidth, kHeight);
        ASSERT_EQ(plot.mChannelCount, l.channels);
        for (int c = 0; c < l.channels; ++c) {
            EXPECT_EQ(plot.mChannelOrigin[c].x, l.origins[c].first) << l.channels << " " << c;
            EXPECT_EQ(plot.mChannelOrigin[c].y, l.origins[c].second) << l.channels << " " << c;
        }
        EXPECT_EQ(plot.mChannelHeight, l.channelHeight);
        // A three-pixel column at the centre must be divider grey for all but 40 rows whenever
        // there are at least two channels. A horizontal divider is expected only in the grid
        // layout.
        const int vertical = Count(image, kDividerGrey, kWidth / 2 - 1, 20, kWidth / 2 + 1, kHeight - 20);
        EXPECT_EQ(vertical >= kHeight - 40, l.channels >= 2) << l.channels;
        const int horizontal = Count(image, kDividerGrey, 20, kHeight / 2 - 1, kWidth / 2 - 20, kHeight / 2 + 1);
        EXPECT_EQ(horizontal >= kWidth / 2 - 60, l.horizontalDivider) << l.channels << " " << horizontal;   // labels cross it
    }
    Ostrevant3DBase::mSpikeData = &mData;
    Ostrevant3DBase::mClusterEngine = &mEngine;
}

TEST_F(WaveformPlotDrawing, ValueLabelsAreWholeOrNotDrawn) {
    // The highest label of the default view stands a few pixels below a channel's top,
    // where the plot's edge, or the channel above, would cut it to its lower half. The
    // rows under a channel's top, right of the ticks, hold nothing else.
    Load(4, {1}, [](int, int, int) { return std::int16_t{0}; });
    constexpr int kWidth = 400, kHeight = 300;
    Place(mPlot, kWidth, kHeight);
    const QImage image = DrawOnce(mPlot, kWidth, kHeight);
    const COLORREF positive = mPlot.Properties().mPositiveAxisColor;
    // Starts the search window past the axis, so only label pixels can match the positive-axis
    // colour.
    const int left = mPlot.mChannelWidth / 20 + 2;   // right of the axis and its ticks
    // Channels 0 and 2 form the left column. Their tops are the plot's top edge and the row just
    // under channel 0.
    for (int c : {0, 2}) {
        const int top = mPlot.mChannelOrigin[c].y + mPlot.mChannelHeight - 1;
        EXPECT_GT(Count(image, positive, left, top - 60, left + 50, top), 0) << c << ": the labels are drawn";
        EXPECT_EQ(Count(image, positive, left, top - 1, left + 50, top), 0) << c << ": a label cut by the top";
    }
}

// Two channels in 400 pixels get 200 each, where the grid and red sample are drawn. In 300 pixels
// they get 150 each and neither is drawn.
TEST_F(WaveformPlotDrawing, SampleSevenIsMarkedRedOnlyWhereTheGridFits) {
    Load(2, {1}, [](int, int, int) { return std::int16_t{0}; });
    const struct {
        int width;
        bool grid;
    } widths[] = {{400, true}, {300, false}};   // channels of 200 and 150 pixels
    for (const auto& w : widths) {
        WaveformProbe plot;
        Place(plot, w.width, 200);
        const QImage image = DrawOnce(plot, w.width, 200);
        EXPECT_EQ(Count(image, kSampleSevenRed, 0, 0, w.width - 1, 199) > 100, w.grid) << w.width;
        EXPECT_EQ(Count(image, kGridGrey, 0, 0, w.width - 1, 199) > 1000, w.grid) << w.width;
    }
}

TEST_F(WaveformPlotDrawing, SubsamplingDrawsEveryStrideThSpikeOfTheShownClusters) {
    // Two spikes of cluster 1, the first flat at +1000, the second at -1000.
    Load(1, {1, 1}, [](int r, int, int) { return std::int16_t(r == 0 ? 1000 : -1000); });
    // Only cluster 1 is selected, so its two spikes are all the plot can draw.
    mEngine.SelectNoClusters();
    mEngine.SelectCluster(1);
    const struct {
        bool subsample;
        int maxLines;
        bool first;
        bool second;
    } cases[] = {
        {true, 1, false, true},   // stride 2: the second spike only
        {true, 2, true, true},
        {true, 0, false, false},  // a maximum of 0 lines draws none
        {true, -3, false, true},  // a negative maximum counts as 1
        {false, 0, true, true},
    };
    for (const auto& c : cases) {
        WaveformProbe plot;
        Place(plot, 330, 500);
        // A span of 4000 keeps both +1000 and -1000 in view. With blending off, traces carry the
        // exact cluster colour that CountAtValue matches.
        plot.mVerticalSpan = 4000;
        plot.Properties().mAlphaBlending = false;
        plot.Properties().mSubsample = c.subsample;
        plot.Properties().mMaxPoints = c.maxLines;
        const QImage image = DrawOnce(plot, 330, 500);
        const COLORREF color = ColorOf(1);
        EXPECT_EQ(CountAtValue(image, plot, color, 1000) > 200, c.first) << c.subsample << " " << c.maxLines;
        EXPECT_EQ(CountAtValue(image, plot, color, -1000) > 200, c.second) << c.subsample << " " << c.maxLines;
    }
}

TEST_F(WaveformPlotDrawing, ANewEmptyClusterShowsTheUnassignedSpikesUntilItHasOne) {
    // Unassigned spikes flat at +1000, a spike of cluster 2 at -1000.
    Load(1, {0, 0, 2}, [](int r, int, int) { return std::int16_t(r < 2 ? 1000 : -1000); });
    // NewCluster leaves the new empty cluster selected, as the nonzero first selection confirms.
    ASSERT_EQ(mEngine.NewCluster(), 0);
    int fresh = 0;
    ASSERT_EQ(mEngine.GetFirstSelectedCluster(fresh), 0);
    ASSERT_NE(fresh, 0);
    mPlot.Properties().mAlphaBlending = false;
    Place(mPlot, 330, 500);
    mPlot.mVerticalSpan = 4000;
    // Unassigned traces are drawn at half cluster 0's colour. The shift halves each byte, and the
    // mask clears bits carried in from the next byte up, e.g. 0xFF8040 becomes 0x7F4020.
    const COLORREF unassigned = (ColorOf(0) >> 1) & 0x7F7F7F;
    QImage image = DrawOnce(mPlot, 330, 500);
    EXPECT_GT(CountAtValue(image, mPlot, unassigned, 1000), 200);
    EXPECT_EQ(CountAtValue(image, mPlot, (ColorOf(2) >> 1) & 0x7F7F7F, -1000), 0);

    // The first spike joins the new cluster: only it is left to show.
    int mask = fresh;
    // ClusterNumberToMask converts in place. Writing at the buffer's start gives the new cluster
    // to record 0 only, and the recount lets the engine see that the cluster is no longer empty.
    Ostrevant3DBase::ClusterNumberToMask(mask);
    std::memcpy(mData.GetRecordBuffer() + mData.GetClusterMaskOffset(), &mask, sizeof mask);
    mEngine.CountAllClusterSpikes();
    image = DrawOnce(mPlot, 330, 500);
    EXPECT_EQ(CountAtValue(image, mPlot, unassigned, 1000), 0);
    EXPECT_GT(CountAtValue(image, mPlot, ColorOf(fresh), 1000), 200);
}

// Samples rise by 10 per index. With span 1000 over 500 rows and 330-pixel channels, a click maps
// exactly to a sample and value.
TEST_F(WaveformPlotDrawing, TwoCtrlClicksOnOneSampleSetItsTemplateBoundsAfterAnUndoSnapshot) {
    constexpr int kWidth = 660, kHeight = 500;
    Load(2, {1, 1, 2}, [](int, int, int i) { return std::int16_t(i * 10); });
    mEngine.SelectNoClusters();
    mEngine.SelectCluster(1);
    Place(mPlot, kWidth, kHeight);
    mPlot.mVerticalSpan = 1000;   // 2 AD units a pixel; 10 pixels a sample
    DrawOnce(mPlot, kWidth, kHeight);
    ASSERT_FALSE(mEngine.HasTemplate(1, 1));

    const auto [x1, y1] = mPlot.WindowPoint(1, 12, 300, kHeight);
    const auto [x2, y2] = mPlot.WindowPoint(1, 12, -200, kHeight);
    // The first Ctrl-click is held as pending. The second on the same sample sets that sample's
    // maximum and minimum for the selected cluster and channel only.
    EXPECT_EQ(mPlot.OnMouseButton(kCtrl, x1, y1, true), MouseRouteChanged);
    EXPECT_TRUE(mPlot.mTemplatePending);
    EXPECT_EQ(mPlot.OnMouseButton(kCtrl, x2, y2, true), MouseRouteHandled);
    EXPECT_FALSE(mPlot.mTemplatePending);
    std::vector<int> maxima, minima;
    ASSERT_EQ(mEngine.GetTemplate(1, 1, maxima, minima), 0);
    ASSERT_EQ(maxima.size(), 32u);
    EXPECT_EQ(maxima[12], 300);
    EXPECT_EQ(minima[12], -200);
    EXPECT_FALSE(mEngine.HasTemplate(1, 0));
    EXPECT_FALSE(mEngine.HasTemplate(2, 1));

    // Restoring the snapshot taken by the second click removes the template again.
    Ostrevant3DBase::RestoreUndoSnapshot();
    EXPECT_FALSE(mEngine.HasTemplate(1, 1)) << "the snapshot was taken before the template changed";
}

// One pending click is kept per sample and cluster. A click at another sample, a release or a
// change of cluster starts it over, and none of these sets a template.
TEST_F(WaveformPlotDrawing, APendingTemplateClickMovesOrDropsAndNeedsOneSelectedUserCluster) {
    constexpr int kWidth = 660, kHeight = 500;
    Load(2, {1, 2}, [](int, int, int) { return std::int16_t{0}; });
    mEngine.SelectNoClusters();
    mEngine.SelectCluster(1);
    Place(mPlot, kWidth, kHeight);
    mPlot.mVerticalSpan = 1000;
    DrawOnce(mPlot, kWidth, kHeight);
    const auto [ax, ay] = mPlot.WindowPoint(0, 4, 100, kHeight);
    const auto [bx, by] = mPlot.WindowPoint(0, 5, -100, kHeight);

    EXPECT_EQ(mPlot.OnMouseButton(kCtrl, ax, ay, true), MouseRouteChanged);
    EXPECT_EQ(mPlot.OnMouseButton(kCtrl, bx, by, true), MouseRouteChanged) << "another sample restarts";
    EXPECT_EQ(mPlot.OnMouseButton(0, bx, by, false), MouseRouteChanged);   // right release drops it
    EXPECT_EQ(mPlot.OnMouseButton(kCtrl, bx, by, true), MouseRouteChanged);
    mEngine.SelectNoClusters();
    mEngine.SelectCluster(2);
    EXPECT_EQ(mPlot.OnMouseButton(kCtrl, bx, by, true), MouseRouteChanged)
        << "a click pending for another cluster starts over";
    EXPECT_FALSE(mEngine.HasTemplate(1, 0));
    EXPECT_FALSE(mEngine.HasTemplate(2, 0));

    mEngine.SelectCluster(1);   // two selected
    // With two clusters selected the click returns -1. With only cluster 0 selected it is not
    // handled.
    EXPECT_EQ(mPlot.OnMouseButton(kCtrl, bx, by, true), static_cast<MouseRouteResult>(-1));
    mEngine.SelectNoClusters();
    mEngine.SelectCluster(0);
    EXPECT_EQ(mPlot.OnMouseButton(kCtrl, bx, by, true), MouseRouteNotHandled);
    EXPECT_FALSE(mEngine.HasTemplate(1, 0));
    EXPECT_FALSE(mEngine.HasTemplate(2, 0));
}

// Clicking 4 pixels right of sample 12, less than half of its 10-pixel step, still picks sample
// 12. The value 300 and time 12 / 32000 s come from WindowPoint's mapping.
TEST_F(WaveformPlotDrawing, AClickShowsTheReadoutOfTheNearestSample) {
    constexpr int kWidth = 660, kHeight = 500;
    Load(2, {1}, [](int, int, int) { return std::int16_t{0}; });
    Place(mPlot, kWidth, kHeight);
    mPlot.mVerticalSpan = 1000;
    DrawOnce(mPlot, kWidth, kHeight);
    const auto [x, y] = mPlot.WindowPoint(1, 12, 300, kHeight);
    EXPECT_EQ(mPlot.OnMouseButton(0, x + 4, y, true), MouseRouteChanged);   // less than half a sample right
    EXPECT_TRUE(mPlot.mCursorShown);
    EXPECT_EQ(mPlot.mCursorChannel, 1);
    EXPECT_EQ(static_cast<int>(mPlot.mCursorSample), 12);
    EXPECT_FLOAT_EQ(mPlot.mCursorValue, 300.0f);
    EXPECT_DOUBLE_EQ(mPlot.mCursorTime, 12 / 32000.0);
    const QImage image = DrawOnce(mPlot, kWidth, kHeight);
    // Sample 12 of channel 1 sits at x 460 and value 300 at row 400, so the text is sought right
    // of it and the point around it.
    EXPECT_GT(Count(image, 0xFFFFFF, 330 + 13 * 10, 400, 330 + 13 * 10 + 60, 430), 5) << "readout texts";
    EXPECT_GT(Count(image, 0xFFFFFF, 330 + 13 * 10 - 2, 398, 330 + 13 * 10 + 1, 402), 0) << "the readout point";
    // Releasing hides the readout, and a press beyond the window's width is not handled.
    EXPECT_EQ(mPlot.OnMouseButton(0, x, y, false), MouseRouteChanged);
    EXPECT_FALSE(mPlot.mCursorShown);
    EXPECT_EQ(mPlot.OnMouseButton(0, kWidth + 5, y, true), MouseRouteNotHandled);
}

// The two waveform plots side by side over three tetrode spike shapes, one cluster
// each, the third selected with its template and a readout, written as "waveform-plots.png" in the working directory for review.
TEST_F(WaveformPlotDrawing, CardOfTetrodeShapes) {
    constexpr int kWidth = 1000, kHeight = 440;
    SyntheticSpikes spikes;
    spikes.channels = 4;
    spikes.count = 600;
    spikes.shapes = 3;
    spikes.clusterByShape = true;
    const auto records = MakeSpikeRecords(spikes);
    std::uint8_t* place = nullptr;
    // The record size of 304 bytes has to agree with what MakeSpikeRecords writes for four
    // channels.
    ASSERT_EQ(mData.AddRecords(600, 304, place), 0);
    std::memcpy(place, records.data(), records.size());
    ASSERT_EQ(mData.PrepareAllRecords(), 0);
    ASSERT_EQ(mEngine.DefineClustersFromSpikes(), 0);
    mEngine.CountAllClusterSpikes();
    mEngine.SelectNoClusters();
    mEngine.SelectCluster(3);
    // Builds cluster 3's template from its own spikes, so the waveform plot draws its envelope.
    ASSERT_EQ(mEngine.CreateTemplatesFromAssignments(3), 0);

    DisplayPlotAvgWaveform average;
    // Both plots share one 1000-pixel window, the waveform on the left 600 pixels and the average
    // on the right 400, and both draw into one frame before Present.
    Place(mPlot, 600, kHeight);
    mPlot.SetWindowSize(kWidth, kHeight);
    Place(average, 400, kHeight);
    average.SetPosition(600, 0);
    average.SetWindowSize(kWidth, kHeight);
    average.SetShowButtons(true);
    average.SetSidePlot(true);
    Begin(kWidth, kHeight);
    mPlot.Draw();
    // The readout needs a drawn layout to map the click, so the plot is drawn, clicked,
    // invalidated and drawn again.
    mPlot.OnMouseButton(0, 100, 100, true);   // a readout in channel 0
    mPlot.Invalidate();
    mPlot.Draw();
    average.Draw();
    const QImage image = Present();
    EXPECT_TRUE(image.save("waveform-plots.png"));
    EXPECT_GT(Count(image, 0xB3B3B3, 0, 0, 599, kHeight - 1), 500) << "the template envelope";
    EXPECT_GT(Count(image, ColorOf(3), 600, 0, kWidth - 1, kHeight - 1), 20);
}

TEST(DisplayPlotWaveformProperties, TheDialogEditsTheWaveformFieldsAndOnlyOKKeepsThem) {
    WaveformProbe plot;
    // The dialog opens with line size 1, 5000 lines and blending on. Returning true accepts the
    // edits.
    ScriptedPlotPropertiesDialogRunner runner([](PropsDialogBase& dialog) {
        auto& wf = dynamic_cast<PropsDialogWF&>(dialog);
        EXPECT_FLOAT_EQ(wf.mLineSize, 1.0f);
        EXPECT_EQ(wf.mMaxLines, 5000);
        EXPECT_TRUE(wf.mAlphaBlending);
        wf.mLineSize = 3.0f;
        wf.mMaxLines = 800;
        wf.mAlphaBlending = false;
        return true;
    });
    // The plot finds the runner through this global, which is cleared at the end so later tests
    // are unaffected.
    PlotPropertiesDialogRunner::mInstalled = &runner;
    EXPECT_EQ(plot.ShowPropertiesDialog(), 0);
    EXPECT_FLOAT_EQ(plot.Properties().mWaveformLineWidth, 3.0f);
    // The dialog's line size is copied into the waveform line width, not into mLineSize.
    EXPECT_FLOAT_EQ(plot.Properties().mLineSize, 2.0f) << "the plot's line size is not the dialog's";
    EXPECT_EQ(plot.Properties().mMaxPoints, 800);
    EXPECT_FALSE(plot.Properties().mAlphaBlending);

    runner.SetAction([](PropsDialogBase& dialog) {
        dynamic_cast<PropsDialogWF&>(dialog).mMaxLines = 1;
        return false;
    });
    // A runner returning false leaves the earlier accepted values in place.
    EXPECT_EQ(plot.ShowPropertiesDialog(), 0);
    EXPECT_EQ(plot.Properties().mMaxPoints, 800);
    PlotPropertiesDialogRunner::mInstalled = nullptr;
}

TEST_F(WaveformPlotDrawing, APendingClickIsMarkedAndTemplatesAreBarsOnlyInWideChannels) {
    constexpr COLORREF kTemplateGrey = 0xB3B3B3;
    constexpr COLORREF kPendingGrey = 0x404040;
    Load(1, {1}, [](int, int, int) { return std::int16_t{-1500}; });
    mEngine.SelectNoClusters();
    mEngine.SelectCluster(1);
    // Channel 0 of cluster 1 gets bounds of +-400 on every sample.
    ASSERT_EQ(mEngine.SetTemplate(1, 0, std::vector<int>(32, 400), std::vector<int>(32, -400)), 0);
    const struct {
        int width;
        bool bars;
    } widths[] = {{396, false}, {429, true}};   // 12 and 13 pixels a sample
    for (const auto& w : widths) {
        constexpr int kHeight = 500;
        WaveformProbe plot;
        Place(plot, w.width, kHeight);
        plot.mVerticalSpan = 2000;   // 4 AD units a pixel
        QImage image = DrawOnce(plot, w.width, kHeight);
        // One channel fills the width, so sample s sits at (s + 1) * perSample. Value 400 is at
        // row (400 + 1000) / 4 = 350.
        const int perSample = w.width / 33;
        const int x10 = (10 + 1) * perSample;
        // The envelope's rows at +-400, and at 0 only a bar between them.
        EXPECT_GT(Count(image, kTemplateGrey, x10 - 2, 349, x10 + 2, 351), 0) << w.width;
        EXPECT_EQ(Count(image, kTemplateGrey, x10 - 1, 300, x10 + 1, 330) > 0, w.bars) << w.width;

        // Value 600 maps to row (600 + 1000) / 4 = 400, where the white mark is sought.
        const auto [x, y] = plot.WindowPoint(0, 20, 600, kHeight);
        EXPECT_EQ(plot.OnMouseButton(DisplayPlotWaveform::MouseFlagControl, x, y, true), MouseRouteChanged);
        image = DrawOnce(plot, w.width, kHeight);
        const int x20 = (20 + 1) * perSample;
        EXPECT_GT(Count(image, kPendingGrey, x20 - 1, 20, x20 + 1, 480), 200) << "the pending sample's grid line";
        // While a click is pending, no red sample-seven mark is drawn at either width.
        EXPECT_EQ(Count(image, kSampleSevenRed, 0, 0, w.width - 1, kHeight - 1), 0);
        EXPECT_GT(Count(image, 0xFFFFFF, x20 - 3, 399, x20 + 3, 401), 2) << "the white mark at the first click (600)";
    }
}
