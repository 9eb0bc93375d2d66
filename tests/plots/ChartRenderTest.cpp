// The chart classes drawn through the shared rendering context, pixels read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "PlotFrameSupport.h"
#include "plots/HistDisplay.h"
#include "plots/Histogram.h"
#include "render/PlotOpenGL.h"

namespace {

// COLORREF keeps red in the low byte, so kRed is 0x0000FF; every pixel read back with At or Count
// is compared against values in this form.
constexpr COLORREF kBackground = 0x303030;
constexpr COLORREF kBars = 0xFF901E;
constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kWhite = 0xFFFFFF;

// Begin opens an off-screen frame and Present returns what was drawn as a QImage; At and Count
// address it with y counting up from the bottom row, as the title band at kHeight - 14 and above
// shows.
class ChartDrawing : public OffscreenPlotFrame {
protected:
    // A frame of the chart's size with the projection the feature-histogram plot sets.
    void BeginChart(int width, int height, double zNear, double zFar) {
        // Begin must come first: the ortho view is set on the shared Ostrevant3DBase::mPlotOpenGL
        // context for the frame just opened.
        Begin(width, height);
        // World x 0..width and y 0..height map one to one onto the viewport, so the chart's
        // margins and bin widths are also picture pixels.
        Ostrevant3DBase::mPlotOpenGL.SetOrthoView(0, 0, width, height, 0, width, 0, height, zNear, zFar);
    }
};

// Uses the shared context to measure the label width, so call it only after BeginChart has opened
// the frame.
Histogram FeatureChart(int width, int height) {
    Histogram chart;
    chart.SetWidth(width);
    chart.SetHeight(height);
    chart.SetLabelWidth(Ostrevant3DBase::mPlotOpenGL.GetTextWidth("40"));
    chart.SetXTickMode(TickFixedStep);
    chart.SetYTickMode(TickFixedStep);
    // An x range of -2047000..2048000 for every chart this helper builds; the raster test
    // overrides it.
    chart.SetXMin(-2047000);
    chart.SetXMax(2048000);
    chart.SetBackgroundColor(kBackground);
    chart.SetBarColor(kBars);
    chart.SetAxisColor(0x808080);
    // With the zero line off, no extra line crosses the bars that the probes below read.
    chart.SetShowZeroLine(0);
    chart.SetTitle("Feature Histogram 1");
    return chart;
}

TEST_F(ChartDrawing, HistogramBarsRiseFromTheAxisToTheirCounts) {
    constexpr int kWidth = 320, kHeight = 160, kBins = 20;
    BeginChart(kWidth, kHeight, 0, 20);
    Histogram chart = FeatureChart(kWidth, kHeight);
    std::vector<int> counts(kBins, 0);
    counts[2] = 20;    // half the y range
    counts[5] = 40;    // the y maximum
    counts[9] = 400;   // far above it: drawn at full height
    // The last argument, 40, is the y maximum, so counts[5] fills the plot row and counts[9] is
    // clipped to the same height.
    chart.Draw(counts.data(), kBins, 0, "", 40);
    const QImage image = Present();

    // The margins, bin width and plot row height are read back from the chart so the probes follow
    // its layout.
    const int left = chart.GetMarginLeft();
    const int bottom = chart.GetMarginBottom();
    const int bin = chart.GetBinWidth();
    const int row = chart.GetRowHeight();
    // At least 3 pixels per bin, so a bin's centre and the pixels one to either side of it are
    // distinct.
    ASSERT_GE(bin, 3);
    // With left 30 and bin 12, for example, centre(2) = 30 + 24 + 6 = 60.
    auto centre = [&](int i) { return left + i * bin + bin / 2; };
    // Pixel (2, 2) lies in the margin, so it shows the chart background.
    EXPECT_EQ(At(image, 2, 2), kBackground);
    // 20 of 40 fills half the row: a quarter of the way up is bar colour, three quarters is not.
    EXPECT_EQ(At(image, centre(2), bottom + row / 4), kBars);
    EXPECT_NE(At(image, centre(2), bottom + row * 3 / 4), kBars);
    // row - 2 stays just inside the top of a full-height bar.
    EXPECT_EQ(At(image, centre(5), bottom + row - 2), kBars);
    EXPECT_EQ(At(image, centre(9), bottom + row - 2), kBars);
    // Two pixels above the row the clipped 400 bar shows no bar colour.
    EXPECT_NE(At(image, centre(9), bottom + row + 2), kBars);
    // Empty bins draw nothing; the bars' outlines keep neighbours apart.
    EXPECT_EQ(Count(image, kBars, centre(0) - 1, bottom + 2, centre(1) + 1, bottom + row - 2), 0);
    // At least row / 2 - 2 pixels of colour 2 stand in the strip that covers bin 2's edges up to
    // its half-height top.
    EXPECT_GE(Count(image, COLORREF{2}, left + 2 * bin - 1, bottom + 1, left + 3 * bin + 1, bottom + row / 2), row / 2 - 2);
    // Title in white in the top band, labels in the axis colour beside and below the bars.
    EXPECT_GT(Count(image, kWhite, 0, kHeight - 14, kWidth - 1, kHeight - 1), 10);
    // The left margin below the title band holds the y labels; the next check covers the band
    // below the bars, which holds the x labels.
    EXPECT_GT(Count(image, 0x808080, 0, 0, left - 1, kHeight - 14), 10);
    EXPECT_GT(Count(image, 0x808080, left, 0, kWidth - 1, bottom - 1), 10);
}

// 200 bins cannot fit in a 220-pixel chart, so no bars are drawn, red text appears in the bottom
// 31 rows and the title is still drawn.
TEST_F(ChartDrawing, AHistogramWithoutRoomForItsBinsSaysSo) {
    constexpr int kWidth = 220, kHeight = 120, kBins = 200;
    BeginChart(kWidth, kHeight, 0, 20);
    Histogram chart = FeatureChart(kWidth, kHeight);
    std::vector<int> counts(kBins, 5);
    chart.Draw(counts.data(), kBins, 0, "", 5);
    const QImage image = Present();
    EXPECT_EQ(Count(image, kBars, 0, 0, kWidth - 1, kHeight - 1), 0);
    EXPECT_GT(Count(image, kRed, 0, 0, kWidth - 1, 30), 20);
    EXPECT_GT(Count(image, kWhite, 0, kHeight - 14, kWidth - 1, kHeight - 1), 10);
}

TEST_F(ChartDrawing, HistogramMarkersAreDrawnAndHit) {
    constexpr int kWidth = 320, kHeight = 160;
    BeginChart(kWidth, kHeight, 0, 20);
    Histogram chart = FeatureChart(kWidth, kHeight);
    chart.SetShowMarkers(1);
    chart.SetOrigin(100, 50);
    std::vector<int> counts(10, 1);
    chart.Draw(counts.data(), 10, 0, "", 2);
    // PlaceMarkers runs after Draw and must yield exactly two positions for the loop below.
    chart.PlaceMarkers();
    const QImage image = Present();
    ASSERT_EQ(chart.GetMarkerPositions().size(), 2u);
    for (int i = 0; i < 2; ++i) {
        const ChartPoint p = chart.GetMarkerPositions()[i];
        // One pixel in from the marker's corner, after the origin is removed, must be white.
        EXPECT_EQ(At(image, p.x - 100 + 1, p.y - 50 + 1), kWhite);   // the square's corner
        int index = -1;
        // A point 5 pixels right of and above marker i hits it, returns 1 and reports index i.
        EXPECT_EQ(chart.HitTestMarkers(p.x + 5, p.y + 5, &index), 1);
        EXPECT_EQ(index, i);
    }
    // (0, 0) is clear of both markers, and a null index pointer is accepted.
    EXPECT_EQ(chart.HitTestMarkers(0, 0, nullptr), 0);
}

TEST_F(ChartDrawing, IntervalDisplayMarksOneMillisecondInRed) {
    constexpr int kWidth = 400, kHeight = 200, kBins = 150;
    // HistDisplay is drawn with the depth range -30..30 rather than the 0..20 used for Histogram.
    BeginChart(kWidth, kHeight, -30, 30);
    HistDisplay display;
    display.SetPlotSize(kWidth, kHeight);
    display.SetBinCount(kBins);
    // On the log x scale the eight decade labels share seven equal gaps, so "1000", the fourth
    // label, sits 3/7 of the way across the bars.
    display.SetLogScale(1);
    display.SetXRange(0, 10000000);
    display.SetYRange(0, 10);
    display.SetBarColor(kBars);
    display.SetAxisColor(kWhite);
    display.SetTitle("");
    std::vector<int> counts(kBins, 0);
    counts[30] = 8;
    display.Draw(counts);
    const QImage image = Present();

    const int left = display.GetMarginLeft();
    const int bottom = display.GetMarginBottom();
    const int bin = display.GetBinWidth();
    EXPECT_EQ(At(image, 2, 2), COLORREF{2});
    EXPECT_EQ(At(image, left + 30 * bin + bin / 2, bottom + 10), kBars);
    // Bins 31 to 39 are empty, so no bar pixel lies right of bin 30's outline.
    EXPECT_EQ(Count(image, kBars, left + 31 * bin + 1, bottom + 1, left + 40 * bin, bottom + 100), 0);
    // The 1000 µs tick crosses the plot area in red, at three sevenths of the bars.
    const auto& labels = display.GetXLabels();
    // If "1000" is missing, find returns end, the index equals labels.size() and the ASSERT stops
    // the test.
    const auto redTick = std::find(labels.begin(), labels.end(), "1000") - labels.begin();
    ASSERT_LT(redTick, static_cast<long>(labels.size()));
    // Tick positions are relative to the left margin.
    const int xp = left + display.GetXTickPositions()[redTick];
    EXPECT_EQ(xp - left, 3 * display.GetBarsWidth() / 7);
    // A column 3 pixels wide around the tick holds red over more than half the plot height.
    EXPECT_GT(Count(image, kRed, xp - 1, bottom + 1, xp + 1, bottom + display.GetPlotHeight() - 1),
              display.GetPlotHeight() / 2);
    // The peak's count above its bar, in the axis colour.
    EXPECT_GT(Count(image, kWhite, left + 30 * bin, bottom + 8 * display.GetPlotHeight() / 10,
                    left + 30 * bin + 20, bottom + 8 * display.GetPlotHeight() / 10 + 14), 3);
}

TEST_F(ChartDrawing, ANarrowIntervalDisplayThinsItsDecadeLabels) {
    // As narrow as a side plot's: a decade every 14 pixels.
    constexpr int kWidth = 140, kHeight = 120, kBins = 100;
    BeginChart(kWidth, kHeight, -30, 30);
    HistDisplay display;
    display.SetPlotSize(kWidth, kHeight);
    display.SetBinCount(kBins);
    display.SetLogScale(1);
    display.SetXRange(0, 10000000);
    // A y range of 0..0 with all-zero bins leaves only axes, ticks and labels to draw.
    display.SetYRange(0, 0);
    display.SetAxisColor(kWhite);
    display.SetTitle("");
    display.Draw(std::vector<int>(kBins, 0));
    const QImage image = Present();

    // The labels kept stand apart, with nothing drawn between them: the band under the
    // axis (clear of the y axis's "0") has no glyph pixel in the gaps.
    PlotOpenGL& gl = Ostrevant3DBase::mPlotOpenGL;
    const auto& labels = display.GetXLabels();
    const auto& shown = display.GetXLabelsShown();
    // There must be one shown flag per label, even for labels that are thinned out.
    ASSERT_EQ(shown.size(), labels.size());
    EXPECT_TRUE(shown.back()) << "the last label carries the unit";
    const int left = display.GetMarginLeft();
    const int bottom = display.GetMarginBottom();
    int kept = 0;
    int previousRight = -1;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        // Thinned labels are skipped; the gap is measured between consecutive labels that are
        // kept.
        if (!shown[i]) continue;
        ++kept;
        const int width = gl.GetTextWidth(labels[i]);
        // Each label is centred on its tick: with the tick at 50 and width 20 the label spans
        // 40..60, and previousRight becomes 60.
        const int start = left + display.GetXTickPositions()[i] - width / 2;
        if (previousRight >= 0) {
            // Kept labels stand at least 4 pixels apart.
            EXPECT_GE(start - previousRight, 4) << labels[i];
            // Rows bottom - 14..bottom - 8 lie under the axis; between previousRight + 1 and start
            // - 2 they must hold neither the white axis colour nor the red tick colour.
            const int ink = Count(image, kWhite, previousRight + 1, bottom - 14, start - 2, bottom - 8) +
                            Count(image, kRed, previousRight + 1, bottom - 14, start - 2, bottom - 8);
            EXPECT_EQ(ink, 0) << "drawn before " << labels[i];
        }
        previousRight = start + width;
    }
    // Thinning keeps at least two labels, but not every one.
    EXPECT_GE(kept, 2);
    EXPECT_LT(kept, static_cast<int>(labels.size()));
    // The ticks of every decade stay.
    EXPECT_EQ(display.GetXLabels().size(), 8u);
    // Index 3 is the millisecond tick; its red crosses the plot just above the axis.
    const int millisecond = display.GetMarginLeft() + display.GetXTickPositions()[3];
    EXPECT_GT(Count(image, kRed, millisecond - 1, bottom + 5, millisecond + 1, bottom + 20), 10);
}

// 150 bins in 100 pixels: nothing is drawn, so every one of the 100 * 80 pixels stays 0x000000,
// not even the background colour set here.
TEST_F(ChartDrawing, AnIntervalDisplayTooNarrowForItsBinsDrawsNothing) {
    BeginChart(100, 80, -30, 30);
    HistDisplay display;
    display.SetPlotSize(100, 80);
    display.SetBinCount(150);
    display.SetBackgroundColor(kBackground);
    display.Draw(std::vector<int>(150, 3));
    const QImage image = Present();
    EXPECT_EQ(Count(image, 0x000000, 0, 0, 99, 79), 100 * 80);
}

}  // namespace

TEST_F(ChartDrawing, RasterPointsAtTheIntLimitsLieAcrossTheBars) {
    constexpr int kWidth = 320, kHeight = 160;
    BeginChart(kWidth, kHeight, 0, 20);
    Histogram chart = FeatureChart(kWidth, kHeight);
    chart.SetXMin(0);
    // With x running 0..INT_MAX, a point at INT_MAX must map to the end of the bars without
    // overflowing.
    chart.SetXMax(INT_MAX);
    // One row: the middle of the x range and its end.
    chart.DrawRaster({{INT_MAX / 2, INT_MAX}}, nullptr);
    const QImage image = Present();
    const int left = chart.GetMarginLeft();
    const int bars = chart.GetBarsWidth();
    // Bars over 100 pixels wide keep the ±1 probes at the middle apart from those at the end.
    ASSERT_GT(bars, 100);
    // The single row is drawn at half the plot height.
    const int y = chart.GetMarginBottom() + chart.GetPlotHeight() / 2;
    EXPECT_GT(Count(image, kBars, left + bars / 2 - 1, y - 1, left + bars / 2 + 1, y + 1), 0) << "the middle";
    EXPECT_GT(Count(image, kBars, left + bars - 1, y - 1, left + bars + 1, y + 1), 0) << "the end";
}
