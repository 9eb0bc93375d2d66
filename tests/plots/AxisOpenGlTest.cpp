// Tick sets of the chart axis: positions and labels, computed without GL.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "plots/AxisOpenGl.h"

namespace {

using Labels = std::vector<std::string>;
using Positions = std::vector<int>;

// Builds an axis whose rectangle is exactly width by height pixels, given with the larger y first.
// Every test reads tick positions as offsets from the rectangle's origin, so they run from 0 to
// width or height.
AxisOpenGl AxisInBox(int width, int height) {
    AxisOpenGl axis;
    axis.SetRect({10, 20 + height, 10 + width, 20});
    return axis;
}

// Fixed steps on x: a pixel step of 40 over 200 pixels gives six ticks, 0 to 200. Their values go
// up by 500 (0, 500, ..., 2500) and are labelled in thousandths, truncated: 0, 0, 1, 1, 2, 2.
TEST(AxisOpenGl, FixedStepsLabelXInTruncatedThousandths) {
    AxisOpenGl axis = AxisInBox(200, 100);
    axis.SetXTickMode(TickFixedStep);
    axis.SetXPixelStep(40);
    axis.SetXValueStep(500);
    axis.ComputeXTicks();
    EXPECT_EQ(axis.GetXTickPositions(), (Positions{0, 40, 80, 120, 160, 200}));
    EXPECT_EQ(axis.GetXLabels(), (Labels{"0", "0", "1", "1", "2", "2"}));

    // Truncation toward zero: -1500 reads -1, 999 reads 0.
    axis.SetXMin(-1500);
    // With the minimum at -1500 and a step of 2499, the first two values are -1500 and 999.
    // Truncated thousandths give "-1" and "0".
    axis.SetXValueStep(2499);
    axis.ComputeXTicks();
    EXPECT_EQ(axis.GetXLabels()[0], "-1");
    EXPECT_EQ(axis.GetXLabels()[1], "0");
}

// On y the values are labelled as they are. The minimum 3 plus steps of 500 gives 3, 503 and 1003
// at 0, 50 and 100 pixels.
TEST(AxisOpenGl, FixedStepsOnYAreNotScaled) {
    AxisOpenGl axis = AxisInBox(100, 100);
    axis.SetYTickMode(TickFixedStep);
    axis.SetYMin(3);
    axis.SetYPixelStep(50);
    axis.SetYValueStep(500);
    axis.ComputeYTicks();
    EXPECT_EQ(axis.GetYTickPositions(), (Positions{0, 50, 100}));
    EXPECT_EQ(axis.GetYLabels(), (Labels{"3", "503", "1003"}));
}

// SetLabels returns how many labels it took. Three labels plus a blank at each end make five
// ticks. The 120 pixels are cut into four gaps of 30.
TEST(AxisOpenGl, StringLabelsGetABlankAtEachEndAndStayAsGiven) {
    AxisOpenGl axis = AxisInBox(100, 120);
    axis.SetYTickMode(TickStringLabels);
    EXPECT_EQ(axis.SetLabels({"L1", "L2", "L3"}), 3);
    // A second computation must not add the blanks again.
    for (int draw = 0; draw < 2; ++draw) {   // a second layout shows the same axis
        axis.ComputeYTicks();
        EXPECT_EQ(axis.GetYTickPositions(), (Positions{0, 30, 60, 90, 120}));
        EXPECT_EQ(axis.GetYLabels(), (Labels{" ", "L1", "L2", "L3", " "}));
    }
}

// Centred ticks on 250 pixels start at the centre, 125. They then go out in pairs, 125 + 62 and
// 125 - 62, then to the two ends. The values are 0, ±2500 and ±5000, which read as thousandths 0,
// 2, -2, 5, -5.
TEST(AxisOpenGl, CentredTicksGoOutwardsInPairs) {
    AxisOpenGl axis = AxisInBox(250, 100);
    axis.SetXTickMode(TickCentred);
    axis.SetXMin(-5000);
    axis.SetXMax(5000);
    axis.ComputeXTicks();
    EXPECT_EQ(axis.GetXTickPositions(), (Positions{125, 187, 62, 250, 0}));
    EXPECT_EQ(axis.GetXLabels(), (Labels{"0", "2", "-2", "5", "-5"}));

    // At 99 pixels only the centre tick, 99 / 2 = 49, is left.
    AxisOpenGl narrow = AxisInBox(99, 100);
    narrow.SetXTickMode(TickCentred);
    narrow.ComputeXTicks();
    EXPECT_EQ(narrow.GetXTickPositions(), (Positions{49}));
}

// On 300 pixels up to 3000 the automatic ticks fall 100 pixels apart and x reads in thousandths.
// On y, up to 30, the labels stay as the values; only the count of y positions is checked.
TEST(AxisOpenGl, AutomaticTicksSpreadTheRangeEvenly) {
    AxisOpenGl axis = AxisInBox(300, 100);
    axis.SetXTickMode(TickAutomatic);
    axis.SetYTickMode(TickAutomatic);
    axis.SetXMax(3000);
    axis.SetYMax(30);
    axis.ComputeXTicks();
    axis.ComputeYTicks();
    EXPECT_EQ(axis.GetXTickPositions(), (Positions{0, 100, 200, 300}));
    EXPECT_EQ(axis.GetXLabels(), (Labels{"0", "1", "2", "3"}));
    ASSERT_EQ(axis.GetYTickPositions().size(), 4u);
    EXPECT_EQ(axis.GetYLabels(), (Labels{"0", "10", "20", "30"}));
}

// Axes without a usable step show one tick at the origin labelled with the minimum.
TEST(AxisOpenGl, AxesWithoutAStepShowTheirOriginAlone) {
    struct Case {
        const char* name;
        int width, height, mode;
        double pixelStep;
    };
    const Case cases[] = {
        {"no mode", 200, 200, 0, 0.0},
        {"automatic, narrow", 99, 33, TickAutomatic, 0.0},
        {"fixed, zero step", 200, 200, TickFixedStep, 0.0},
        {"fixed, step not a number", 200, 200, TickFixedStep, std::nan("")},
    };
    // Every case must end with one tick at 0. The x minimum of -7000 reads as "-7" in thousandths,
    // and the y minimum of -7 reads as "-7" unchanged. Mode 0 is not one of the tick modes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AxisOpenGl axis = AxisInBox(c.width, c.height);
        axis.SetXMin(-7000);
        axis.SetYMin(-7);
        axis.SetXTickMode(c.mode);
        axis.SetYTickMode(c.mode);
        axis.SetXPixelStep(c.pixelStep);
        axis.SetYPixelStep(c.pixelStep);
        axis.ComputeXTicks();
        axis.ComputeYTicks();
        EXPECT_EQ(axis.GetXTickPositions(), (Positions{0}));
        EXPECT_EQ(axis.GetXLabels(), (Labels{"-7"}));
        EXPECT_EQ(axis.GetYTickPositions(), (Positions{0}));
        EXPECT_EQ(axis.GetYLabels(), (Labels{"-7"}));
    }
}

}  // namespace
