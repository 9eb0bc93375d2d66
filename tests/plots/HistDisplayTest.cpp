// Layout and ticks of the interval-histogram display, without GL.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plots/HistDisplay.h"

namespace {

using Labels = std::vector<std::string>;
using Positions = std::vector<int>;

TEST(HistDisplay, MarginsMakeRoomForTheYLabelsAndCentreTheBars) {
    HistDisplay display;
    display.SetPlotSize(600, 200);
    display.SetBinCount(200);
    display.SetYRange(0, 1000);
    display.Layout();
    EXPECT_EQ(display.GetBinWidth(), 2);
    EXPECT_EQ(display.GetBarsWidth(), 400);
    EXPECT_EQ(display.GetMarginLeft(), 114);
    EXPECT_EQ(display.GetMarginRight(), 85);
    EXPECT_EQ(display.GetMarginBottom(), 20);
    // The height left after the margins is 165, which is odd, so the plot keeps 164 rows and the
    // spare row lifts the top margin from 5 to 6.
    EXPECT_EQ(display.GetPlotHeight(), 200 - 5 - 20 - 10 - 1);   // odd: top gains a row
    EXPECT_EQ(display.GetMarginTop(), 6);

    display.SetPlotSize(150, 200);   // available width below the bin count
    display.Layout();
    EXPECT_EQ(display.GetBinWidth(), 0);
}

// 20000 over 200 one-pixel bins is 100 a pixel, so 50 pixels is 5000, labelled 5; with four
// 60-pixel bins of 5000 each, the ticks fall on bin edges, 60 apart.
TEST(HistDisplay, LinearXTicksFallAboutFiftyPixelsApart) {
    struct Case {
        int width, bins;
        Positions firstPositions;
        Labels firstLabels;
    };
    // Width 21 + bins * bin width: margins 16 (y maximum "1") and 5, no extra.
    const Case cases[] = {
        {21 + 200, 200, {0, 50, 100}, {"0", "5", "10"}},
        {21 + 4 * 60, 4, {0, 60, 120}, {"0", "5", "10"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bins);
        HistDisplay display;
        display.SetPlotSize(c.width, 100);
        display.SetBinCount(c.bins);
        display.SetXRange(0, 20000);
        display.Layout();
        display.ComputeXTicks();
        // Checked first, so the three-element slices below never read past the end.
        ASSERT_GE(display.GetXTickPositions().size(), 3u);
        EXPECT_EQ(Positions(display.GetXTickPositions().begin(), display.GetXTickPositions().begin() + 3), c.firstPositions);
        EXPECT_EQ(Labels(display.GetXLabels().begin(), display.GetXLabels().begin() + 3), c.firstLabels);
    }
}

TEST(HistDisplay, LogarithmicXTicksAreDecadesOfMicroseconds) {
    HistDisplay display;
    display.SetPlotSize(339, 100);   // bars width 300
    display.SetBinCount(150);
    display.SetLogScale(1);
    display.SetXRange(0, 10000000);
    display.Layout();
    ASSERT_EQ(display.GetBarsWidth(), 300);
    display.ComputeXTicks();
    EXPECT_EQ(display.GetXLabels(), (Labels{"1\xB5s", "10", "100", "1000", "1e+4", "1e+5", "1e+6", "1e+7\xB5s"}));
    EXPECT_EQ(display.GetXTickPositions(), (Positions{0, 42, 85, 128, 171, 214, 257, 300}));

    // The axis now spans three decades of 100 pixels each, but 1000 is above the maximum 999, so
    // the last tick is 100, at 200, and it takes the unit.
    display.SetXRange(0, 999);
    display.ComputeXTicks();
    EXPECT_EQ(display.GetXLabels(), (Labels{"1\xB5s", "10", "100\xB5s"}));
    EXPECT_EQ(display.GetXTickPositions(), (Positions{0, 100, 200}));

    display.SetXRange(0, 1);   // one decade only: its unit once
    display.ComputeXTicks();
    EXPECT_EQ(display.GetXLabels(), (Labels{"1\xB5s"}));
    EXPECT_EQ(display.GetXTickPositions(), (Positions{0}));
}

TEST(HistDisplay, LabelsTooCloseToTheNextKeptOneAreLeftOut) {
    const struct {
        std::vector<int> centres, widths;
        std::vector<bool> shown;
    } cases[] = {
        {{0, 42, 85, 128}, {20, 20, 20, 20}, {true, true, true, true}},
        {{0, 21, 42, 63, 84}, {24, 24, 24, 24, 24}, {true, false, true, false, true}},
        {{0, 10, 20, 90}, {30, 6, 6, 40}, {false, true, true, true}},   // by width, not by count
        {{0, 24}, {20, 20}, {true, true}},                              // exactly the gap apart
        {{0, 23}, {20, 20}, {false, true}},                             // the last, with the unit, stays
        {{5}, {500}, {true}},
        {{}, {}, {}},
    };
    // Labels are kept from the last one backwards: one stays only if its right edge plus the gap
    // of 4 reaches no further than the left edge of the next kept label. For centres 0 and 24 with
    // widths 20, 10 + 10 + 4 = 24 fits exactly, while at 23 the first label goes.
    for (const auto& c : cases)
        EXPECT_EQ(HistDisplay::ThinLabels(c.centres, c.widths, 4), c.shown) << testing::PrintToString(c.centres);
}

TEST(HistDisplay, YTicksTakeWholeCountsUpToTheMaximum) {
    struct Case {
        long long min, max;
        Positions positions;
        Labels labels;
    };
    const Case cases[] = {
        {0, 7, {0, 40, 80, 140}, {"0", "2", "4", "7"}},
        {10, 12, {0, 70, 140}, {"10", "11", "12"}},
        {5, 5, {0}, {"5"}},   // no range: the origin alone
    };
    // At 140 pixels for 0..7 a count is 20 pixels; the ticks step by 2 counts (40 pixels), and the
    // maximum 7 closes the axis at 140 with no tick at 6.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.max);
        HistDisplay display;
        // Without the title the margins take 25 rows, which the height adds back so that the plot
        // is exactly 140.
        display.SetShowTitle(0);
        display.SetPlotSize(300, 140 + 25);   // plot height 140
        display.SetYRange(c.min, c.max);
        display.Layout();
        ASSERT_EQ(display.GetPlotHeight(), 140);
        display.ComputeYTicks();
        EXPECT_EQ(display.GetYTickPositions(), c.positions);
        EXPECT_EQ(display.GetYLabels(), c.labels);
    }
}

}  // namespace
