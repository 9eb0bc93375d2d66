// Layout of the feature-histogram chart and the tick steps it hands its axis, without GL.
#include <gtest/gtest.h>

#include "plots/Histogram.h"

namespace {

// Labels 20 wide on the left only, with fixed-step ticks on both axes; each test starts from this
// chart and changes only what it needs.
Histogram Chart(int width, int height) {
    Histogram chart;
    chart.SetWidth(width);
    chart.SetHeight(height);
    chart.SetLabelWidth(20);
    chart.SetShowLeftYTicks(1);
    chart.SetShowRightYTicks(0);
    chart.SetXTickMode(TickFixedStep);
    chart.SetYTickMode(TickFixedStep);
    return chart;
}

TEST(HistogramLayout, BarsSitAgainstTheLabelledSide) {
    Histogram chart = Chart(420, 200);
    // With labels on the left alone the bars sit against the left margin of 34, and the width they
    // leave goes to the right margin.
    chart.Layout(200);
    EXPECT_EQ(chart.GetMarginLeft(), 34);
    EXPECT_EQ(chart.GetMarginRight(), 185);
    EXPECT_EQ(chart.GetBinWidth(), 1);
    EXPECT_EQ(chart.GetBarsWidth(), 200);

    // Both margins start at 34 here, and the 152 pixels that 420 - 68 - 200 leaves are halved, 76
    // a side.
    chart.SetShowRightYTicks(1);   // labels on both sides: centred
    chart.Layout(200);
    EXPECT_EQ(chart.GetMarginLeft(), 34 + 76);
    EXPECT_EQ(chart.GetMarginRight(), 34 + 76);

    // Mirrored: the labelled right side keeps 34, and the left, whose own margin is 15, takes the
    // spare width.
    chart.SetShowLeftYTicks(0);   // right labels only
    chart.Layout(200);
    EXPECT_EQ(chart.GetMarginLeft(), 15 + 2 * 85);
    EXPECT_EQ(chart.GetMarginRight(), 34);
}

TEST(HistogramLayout, TooNarrowAChartHasNoBinWidth) {
    Histogram chart = Chart(220, 200);
    // 220 - 49 leaves 171 pixels, fewer than the 200 bins, so no whole pixel fits a bin.
    chart.Layout(200);
    EXPECT_EQ(chart.GetBinWidth(), 0);
    EXPECT_LT(chart.GetBarsWidth(), 200);
}

TEST(HistogramLayout, AnOddPlotHeightGivesItsTopRowToTheMargin) {
    Histogram chart = Chart(420, 143);   // 143 - 6 - 20 - 12 = 105
    // The odd 105 loses its top row to the margin, 6 becoming 7; with a single row, the row height
    // is the whole plot.
    chart.Layout(200);
    EXPECT_EQ(chart.GetMarginTop(), 7);
    EXPECT_EQ(chart.GetPlotHeight(), 104);
    EXPECT_EQ(chart.GetRowHeight(), 104);
}

TEST(HistogramLayout, XTicksFallAboutFiftyPixelsApart) {
    struct Case {
        int width, bins, binWidth;
        double pixelStep, valueStep;
    };
    // Chart width 49 + bins * bin width: margins 34 + 15 and no extra.
    const Case cases[] = {
        {249, 200, 1, 50, 50 * 4095000.0 / 200},
        {49 + 7 * 10, 10, 7, 49, 7 * 4095000.0 / 10},
        {49 + 60 * 3, 3, 60, 60, 4095000.0 / 3},
    };
    // The pixel step is a whole number of bins: one-pixel bins give 50, 7-pixel bins give 7 bins
    // or 49 pixels, and 60-pixel bins give one bin. The value step is those bins times the span
    // 4095000 over the bin count.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.binWidth);
        Histogram chart = Chart(c.width, 200);
        chart.SetXMin(-2047000);
        chart.SetXMax(2048000);
        chart.SetYMax(10);
        chart.Layout(c.bins);
        chart.ComputeAxisSteps(c.bins);
        EXPECT_EQ(chart.GetBinWidth(), c.binWidth);
        EXPECT_DOUBLE_EQ(chart.GetAxis().GetXPixelStep(), c.pixelStep);
        EXPECT_DOUBLE_EQ(chart.GetAxis().GetXValueStep(), c.valueStep);
    }
}

TEST(HistogramLayout, YTicksFallAboutFiftyPixelsApart) {
    struct Case {
        int yMax;
        double countsPerTick, pixelStep;
    };
    // Over 100 rows, a maximum of 1000 counts gives 500 a tick at 50 pixels; a maximum of 1 keeps
    // one count a tick, the full 100 pixels; 0 gives no step at all.
    const Case cases[] = {{1000, 500, 50}, {10, 5, 50}, {1, 1, 100}, {0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yMax);
        Histogram chart = Chart(420, 138);   // plot height 138 - 6 - 20 - 12 = 100
        chart.SetYMax(c.yMax);
        chart.Layout(200);
        ASSERT_EQ(chart.GetRowHeight(), 100);
        chart.ComputeAxisSteps(200);
        EXPECT_DOUBLE_EQ(chart.GetAxis().GetYValueStep(), c.countsPerTick);
        EXPECT_DOUBLE_EQ(chart.GetAxis().GetYPixelStep(), c.pixelStep);
    }
}

}  // namespace
