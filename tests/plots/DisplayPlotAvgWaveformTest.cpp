// The average waveform plot: means and population deviations, the deviation bars of a
// single selected cluster, the means of several, the one-row layout of a wide plot, the
// fixed vertical range and the readout; drawn off-screen and read back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "DisplayPlotWaveformFixture.h"
#include "plots/DisplayPlotAvgWaveform.h"

namespace {

// Grey that the tests look for in the channel dividers, the zero line, the frame and the title.
constexpr COLORREF kDividerGrey = 0x808080;
// Axis colour; the tests count it to tell whether a plot drew its axes at all.
constexpr COLORREF kPositiveAxis = 0x503030;

// Opens the plot's protected layout, range and cursor fields to the tests, which read them after
// Place, DrawOnce or a mouse call.
class AvgProbe : public DisplayPlotAvgWaveform {
public:
    using DisplayPlotAvgWaveform::mChannelOrigin;
    using DisplayPlotAvgWaveform::mChannelWidth;
    using DisplayPlotAvgWaveform::mCursorSample;
    using DisplayPlotAvgWaveform::mCursorShown;
    using DisplayPlotAvgWaveform::mCursorValue;
    using DisplayPlotAvgWaveform::mHalfRange;
    using DisplayPlotAvgWaveform::mVerticalSpan;
};

// The deviation bars' colour: each component of the cluster colour divided, then lifted.
COLORREF Tint(COLORREF color, double divisor, double lift) {
    // Each of the three low bytes is one colour component. For a component of 255 with divisor 7
    // and lift 0.45: 1/7 + 0.45 = 0.5929, times 255 rounds to 151. With divisor 15 and lift 0.2
    // the same component gives 68.
    COLORREF out = 0;
    for (int i = 0; i < 3; ++i) {
        const double v = ((color >> (8 * i)) & 0xFF) / 255.0 / divisor + lift;
        out |= static_cast<COLORREF>(std::lround(v * 255.0)) << (8 * i);
    }
    return out;
}

class AvgWaveformPlotDrawing : public WaveformPlotFixture {
protected:
    // The single channel's pixel row of an AD value, for a plot of kHeight.
    int Row(int value) const { return (value + mPlot.mHalfRange) * kHeight / (2 * mPlot.mHalfRange); }
    // Pixels of a colour around sample i's column at an AD value.
    int CountAt(const QImage& image, COLORREF color, int sample, int value) {
        // Sample columns are a 33rd of the width apart, and sample 0 sits one step in from the
        // left. At 330 pixels, sample 5 lies at x 60.
        const int x = (sample + 1) * kWidth / 33;
        // Counts a 3 x 3 box, so a line one pixel off its computed row or column is still found.
        return Count(image, color, x - 1, Row(value) - 1, x + 1, Row(value) + 1);
    }

    static constexpr int kWidth = 330;   // 10 pixels a sample
    static constexpr int kHeight = 517;  // 8 AD units a pixel over -2068 .. 2068
    // Each test configures this plot through the fixture's Place and DrawOnce.
    AvgProbe mPlot;
};

}  // namespace

TEST_F(AvgWaveformPlotDrawing, OneClusterShowsItsMeanWithOneAndTwoDeviationBars) {
    // Sample 5 of channel 0 is 100, 200 and 300 in the three spikes of cluster 1.
    Load(1, {1, 1, 1, 2}, [](int r, int c, int i) { return std::int16_t(c == 0 && i == 5 && r < 3 ? 100 * (r + 1) : 0); });
    mEngine.SelectNoClusters();
    mEngine.SelectCluster(1);
    // Returns the number of spikes that were averaged.
    ASSERT_EQ(mPlot.ComputeMeanAndDeviation(1), 3);
    EXPECT_FLOAT_EQ(mPlot.Mean(0, 5), 200.0f);
    EXPECT_NEAR(mPlot.Deviation(0, 5), 81.6497, 1e-4);   // divided by n, not n - 1
    EXPECT_FLOAT_EQ(mPlot.Mean(0, 4), 0.0f);
    EXPECT_DOUBLE_EQ(mPlot.Deviation(0, 4), 0.0);

    Place(mPlot, kWidth, kHeight);
    // The fixed half range holds no matter which values were loaded.
    ASSERT_EQ(mPlot.mHalfRange, 2068);
    const QImage image = DrawOnce(mPlot, kWidth, kHeight);
    const COLORREF inner = Tint(ColorOf(1), 7, 0.45);
    const COLORREF outer = Tint(ColorOf(1), 15, 0.2);
    // Inner bar 118 .. 281, outer bar 36 .. 363.
    EXPECT_GT(CountAt(image, inner, 5, 250), 0);
    EXPECT_GT(CountAt(image, inner, 5, 140), 0);
    EXPECT_EQ(CountAt(image, inner, 5, 330), 0);
    EXPECT_GT(CountAt(image, outer, 5, 330), 0);
    EXPECT_GT(CountAt(image, outer, 5, 60), 0);
    EXPECT_EQ(CountAt(image, outer, 5, 390), 0);
    EXPECT_EQ(CountAt(image, inner, 5, 390), 0);
    // Sample 15 has mean 0 and deviation 0 in every spike, so the mean line itself is found there
    // in the cluster colour.
    EXPECT_GT(CountAt(image, ColorOf(1), 15, 0), 0) << "the mean, flat elsewhere";
    // At 330 x 517 the plot is narrow, not wide, so its axes are drawn.
    EXPECT_GT(Count(image, kPositiveAxis, 0, 0, kWidth - 1, kHeight - 1), 50) << "a narrow plot has its axes";
}

TEST_F(AvgWaveformPlotDrawing, SeveralClustersShowTheirMeansWithoutDeviationBars) {
    // Records 0 and 2 (cluster 1) are 800 everywhere and records 1 and 3 (cluster 2) are -800, so
    // each mean is a flat line at its value.
    Load(1, {1, 2, 1, 2}, [](int r, int, int) { return std::int16_t(r % 2 == 0 ? 800 : -800); });
    mEngine.SelectNoClusters();
    mEngine.SelectCluster(1);
    mEngine.SelectCluster(2);
    Place(mPlot, kWidth, kHeight);
    const QImage image = DrawOnce(mPlot, kWidth, kHeight);
    // More than 200 of the roughly 290 columns along the row carry the colour, so the mean runs
    // across the plot.
    EXPECT_GT(Count(image, ColorOf(1), 20, Row(800) - 1, kWidth - 20, Row(800) + 1), 200);
    EXPECT_GT(Count(image, ColorOf(2), 20, Row(-800) - 1, kWidth - 20, Row(-800) + 1), 200);
    // With two clusters selected, neither tinted bar colour appears anywhere.
    for (int k : {1, 2}) {
        EXPECT_EQ(Count(image, Tint(ColorOf(k), 7, 0.45), 0, 0, kWidth - 1, kHeight - 1), 0) << k;
        EXPECT_EQ(Count(image, Tint(ColorOf(k), 15, 0.2), 0, 0, kWidth - 1, kHeight - 1), 0) << k;
    }
}

TEST_F(AvgWaveformPlotDrawing, ClusterZeroAveragesTheUnassignedSpikes) {
    // Records 0 and 1 are unassigned, with 400 and 600. Record 2 is in cluster 3 and stays out of
    // cluster 0's mean, so the mean is 500 and the population deviation is 100.
    Load(1, {0, 0, 3}, [](int r, int, int) { return std::int16_t(r == 0 ? 400 : r == 1 ? 600 : -900); });
    ASSERT_EQ(mPlot.ComputeMeanAndDeviation(0), 2);
    EXPECT_FLOAT_EQ(mPlot.Mean(0, 20), 500.0f);
    EXPECT_DOUBLE_EQ(mPlot.Deviation(0, 20), 100.0);
    // A defined cluster without spikes has no mean.
    ASSERT_EQ(mEngine.NewCluster(), 0);
    int fresh = 0;
    mEngine.GetFirstSelectedCluster(fresh);
    // The new cluster has no spikes, so 0 spikes are averaged and no mean is drawn in its colour.
    EXPECT_EQ(mPlot.ComputeMeanAndDeviation(fresh), 0);
    Place(mPlot, kWidth, kHeight);
    const QImage image = DrawOnce(mPlot, kWidth, kHeight);
    EXPECT_GT(Count(image, kDividerGrey, 20, Row(0) - 1, kWidth - 20, Row(0) + 1), 200) << "its zero line";
    EXPECT_EQ(Count(image, ColorOf(fresh), 0, 0, kWidth - 1, kHeight - 1), 0);
}

TEST_F(AvgWaveformPlotDrawing, AWidePlotPutsTheChannelsInOneRowWithoutAxes) {
    constexpr int kWide = 800, kLow = 200;
    // Channel c is flat at 200 * (c + 1) in both spikes.
    Load(4, {1, 1}, [](int, int c, int) { return std::int16_t(200 * (c + 1)); });
    mEngine.SelectNoClusters();
    mEngine.SelectCluster(1);
    // 800 x 200 is wider than 1.5 times its height, so the four channels share one row of 200
    // pixels each.
    Place(mPlot, kWide, kLow);
    const QImage image = DrawOnce(mPlot, kWide, kLow);
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(mPlot.mChannelOrigin[c].x, 200 * c);
        EXPECT_EQ(mPlot.mChannelOrigin[c].y, 0);
    }
    for (int c = 1; c < 4; ++c)
        EXPECT_GE(Count(image, kDividerGrey, 200 * c - 1, 20, 200 * c + 1, kLow - 20), kLow - 40) << c;
    EXPECT_EQ(Count(image, kPositiveAxis, 0, 0, kWide - 1, kLow - 1), 0);
}

TEST_F(AvgWaveformPlotDrawing, WheelAndDragsLeaveTheRangeAsItIs) {
    // Spike r holds r * 300 + i * 20 at sample i, which gives a sloped mean.
    Load(1, {1, 1}, [](int r, int, int i) { return std::int16_t(r * 300 + i * 20); });
    mEngine.SelectNoClusters();
    mEngine.SelectCluster(1);
    Place(mPlot, kWidth, kHeight);
    const QImage before = DrawOnce(mPlot, kWidth, kHeight);
    // A wheel step, then a middle-button drag of 100 pixels.
    mPlot.OnMouseWheel(0, 120, 50, 50);
    mKeys.Press(AsyncKey::MiddleButton);
    mPlot.OnMouseMove(0, 50, 50);
    mPlot.OnMouseMove(0, 50, 150);
    mKeys.ReleaseAll();
    // The gestures do change the vertical span field. Yet the picture below is identical pixel for
    // pixel, so drawing ignores the span and keeps the fixed range.
    EXPECT_NE(mPlot.mVerticalSpan, 2 * 2068);
    const QImage after = DrawOnce(mPlot, kWidth, kHeight);
    EXPECT_EQ(before, after);
}

TEST_F(AvgWaveformPlotDrawing, ClicksShowAndClearTheReadout) {
    Load(1, {1}, [](int, int, int) { return std::int16_t{0}; });
    Place(mPlot, kWidth, kHeight);
    // Every sample is 0, and the click below is checked only for the readout it sets.
    mPlot.SetShowButtons(true);
    DrawOnce(mPlot, kWidth, kHeight);
    // Sample 7 at value 800: 80 pixels right, (800 + 2068) / 8 up.
    EXPECT_EQ(mPlot.OnMouseButton(DisplayPlotWaveform::MouseFlagControl, 80, kHeight - (2868 / 8), true),
              MouseRouteChanged);
    EXPECT_TRUE(mPlot.mCursorShown);
    EXPECT_EQ(static_cast<int>(mPlot.mCursorSample), 7);
    // One pixel is 8 AD units, so the value read back from a pixel row can be off by up to 8.
    EXPECT_NEAR(mPlot.mCursorValue, 800, 8);
    EXPECT_FALSE(mEngine.HasTemplate(1, 0)) << "no template clicks here";
    // A call with no flags and false hides the readout again, and it also reports a change.
    EXPECT_EQ(mPlot.OnMouseButton(0, 80, 100, false), MouseRouteChanged);
    EXPECT_FALSE(mPlot.mCursorShown);

}

TEST_F(AvgWaveformPlotDrawing, AnADMaximumOfZeroStillLeavesARangeToShow) {
    Load(1, {1}, [](int, int, int) { return std::int16_t{0}; });
    mEngine.SelectCluster(1);
    Place(mPlot, kWidth, kHeight);
    // The maximum is set after Place, so Draw must derive the range itself. The half range comes
    // out as 1 rather than 0, and no GL error follows.
    Ostrevant3DBase::mADMaxValue = 0;
    const QImage image = DrawOnce(mPlot, kWidth, kHeight);
    EXPECT_EQ(mPlot.mHalfRange, 1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Even with that range, the grey frame and title cover more pixels than one full column.
    EXPECT_GT(Count(image, kDividerGrey, 0, 0, kWidth - 1, kHeight - 1), kHeight) << "the frame and title";
}

TEST_F(AvgWaveformPlotDrawing, SampleGridAppearsOnlyWhenAskedForAndInWideChannels) {
    constexpr COLORREF kGridGrey = 0x202020;
    Load(1, {1}, [](int, int, int) { return std::int16_t{0}; });
    mEngine.SelectNoClusters();
    // A wide plot (above 1.5 times its height) draws no axes, whose grid would cover the
    // one asked for; a channel of 150 pixels or less has no grid.
    constexpr int kLow = 200;
    // At height 200, width 330 is a wide plot with one channel of 330 pixels, so it gets a grid.
    // Width 140 gives a channel of 140 pixels, too narrow for one.
    const struct {
        int width;
        bool grid;
    } cases[] = {{kWidth, true}, {140, false}};
    for (const auto& c : cases) {
        Place(mPlot, c.width, kLow);
        // Matches CountAt's spacing, (3 + 1) * width / 33, which is x 40 at width 330.
        const int x = 4 * c.width / 33;   // sample 3's column
        const QImage plain = DrawOnce(mPlot, c.width, kLow);
        // Draw alone never paints the grid grey; only the separate grid call adds it.
        EXPECT_EQ(Count(plain, kGridGrey, x - 1, 0, x + 1, kLow - 1), 0) << c.width << ": not drawn by the plot";
        Begin(c.width, kLow);
        // The draw, then the grid call, go into one frame so that the grid is drawn over the plot
        // before it is read back.
        mPlot.Invalidate();
        mPlot.Draw();
        mPlot.DrawSampleGrid();
        const QImage image = Present();
        if (c.grid) {
            // The grid line at sample 3 fills more than half of the plot's height.
            EXPECT_GT(Count(image, kGridGrey, x - 1, 0, x + 1, kLow - 1), kLow / 2) << c.width;
        } else {
            EXPECT_EQ(Count(image, kGridGrey, 0, 0, c.width - 1, kLow - 1), 0) << c.width;
        }
    }
}
