/*
 * Computes the tick sets and draws one chart's axes. Draw draws the bottom and left axis lines,
 * recomputes the x and y ticks from the box, ranges, modes and steps, then draws tick marks with
 * labels on the enabled sides and the grid lines. Tick positions are pixel offsets from the left
 * or bottom edge, each with the label at the same index. StepsOf screens the fixed and automatic
 * modes, so an unusable step leaves only the origin tick.
 */
#include "plots/AxisOpenGl.h"

#include <cmath>

#include "context/NumberText.h"
#include "render/PlotOpenGL.h"

namespace {

constexpr int kDepth = -10;
constexpr int kTickLength = 7;

// How far apart ticks lie and how many follow the origin tick.
struct TickSteps {
    int count = 0;            // ticks after the first
    double valueStep = 0.0;
    double pixelStep = 0.0;
};

// Steps for `extent` pixels, or the origin tick alone when the step is not a usable
// pixel distance (zero, below one pixel, not a number): such an axis shows its origin.
TickSteps StepsOf(int extent, double count, double valueStep, double pixelStep) {
    // The !(count >= 0.0) test rejects both NaN and the -1 passed for a non-positive pixel step. A
    // count above the extent in pixels is also rejected, as is a pixel step below one pixel; width
    // 400 with step 0.5 gives the origin tick alone.
    if (!std::isfinite(pixelStep) || pixelStep < 1.0 || !(count >= 0.0) || count > extent) return {};
    return {static_cast<int>(count), valueStep, pixelStep};
}

std::string IntText(int value) { return FormatC("%d", value); }

}  // namespace

int AxisOpenGl::SetLabels(const std::vector<std::string>& labels) {
    mStringLabels = labels;
    return static_cast<int>(labels.size());
}

void AxisOpenGl::ComputeXTicks() {
    mXLabels.clear();
    mXTickPositions.clear();
    if (mXTickMode == TickCentred) {
        ComputeCentredXTicks();
        return;
    }
    const int width = mRect.right - mRect.left;
    TickSteps steps;
    if (mXTickMode == TickFixedStep) {
        // Width 400 with a 50-pixel step gives trunc(8) = 8 ticks after the origin, nine in all at
        // offsets 0 to 400.
        steps = StepsOf(width, mXPixelStep > 0.0 ? std::trunc(width / mXPixelStep) : -1.0, mXValueStep, mXPixelStep);
    } else if (mXTickMode == TickAutomatic) {
        // One tick per 100 pixels: width 450 gives n = 4 and pixel step 112.5, ticks at 0, 112,
        // 225, 337 and 450, and the value range is split into four equal steps.
        const int n = static_cast<int>(width * 0.01);
        if (n > 0)
            steps = StepsOf(width, n, (static_cast<double>(mXMax) - mXMin) / n, static_cast<double>(width) / n);
    }
    for (int i = 0; i <= steps.count; ++i) {
        mXTickPositions.push_back(static_cast<int>(i * steps.pixelStep));
        // x values are in thousandths, so mXMin 2000 labels the origin tick "2".
        mXLabels.push_back(IntText(DoubleToInt32((mXMin + i * steps.valueStep) / 1000.0)));
    }
}

void AxisOpenGl::ComputeCentredXTicks() {
    const int width = mRect.right - mRect.left;
    const int centre = width / 2;
    // The sum in 64 bits: two large ends of one sign would overflow an int.
    const auto middle = static_cast<int>((static_cast<long long>(mXMin) + mXMax) / 2);
    mXTickPositions.push_back(centre);
    // The centre label uses integer division, while the outer labels go through DoubleToInt32.
    mXLabels.push_back(IntText(middle / 1000));
    // One pair per 50 pixels on each side: width 300 gives centre 150 and three pairs 50 pixels
    // apart, stored as 150, 200, 100, 250, 50, 300, 0, with the value range split into six steps.
    const int pairs = (width / 2) / 50;
    if (pairs <= 0) return;
    const double pixelStep = width / 2.0 / pairs;
    const double valueStep = (static_cast<double>(mXMax) - mXMin) / (pairs * 2.0);
    for (int i = 1; i <= pairs; ++i) {
        mXTickPositions.push_back(static_cast<int>(centre + i * pixelStep));
        mXLabels.push_back(IntText(DoubleToInt32((middle + i * valueStep) / 1000.0)));
        mXTickPositions.push_back(static_cast<int>(centre - i * pixelStep));
        mXLabels.push_back(IntText(DoubleToInt32((middle - i * valueStep) / 1000.0)));
    }
}

void AxisOpenGl::ComputeYTicks() {
    mYLabels.clear();
    mYTickPositions.clear();
    // Top is the larger y, so this is positive for a proper box.
    const int height = mRect.top - mRect.bottom;
    if (mYTickMode == TickStringLabels) {
        // The blanks at both ends go into the computed labels only: the owner's strings
        // stay as given, so drawing twice shows the same axis.
        std::vector<std::string> padded;
        padded.reserve(mStringLabels.size() + 2);
        padded.push_back(" ");
        padded.insert(padded.end(), mStringLabels.begin(), mStringLabels.end());
        // n counts the leading blank and the labels; the trailing blank added next lands on index
        // n, the top edge. Three labels over 120 pixels give step 30, ticks 0, 30, 60, 90, 120
        // labelled " ", a, b, c, " ".
        const int n = static_cast<int>(padded.size());
        const double pixelStep = static_cast<double>(height) / n;
        padded.push_back(" ");
        for (int i = 0; i <= n; ++i) {
            mYTickPositions.push_back(static_cast<int>(i * pixelStep));
            mYLabels.push_back(padded[i]);
        }
        return;
    }
    TickSteps steps;
    if (mYTickMode == TickFixedStep) {
        steps = StepsOf(height, mYPixelStep > 0.0 ? std::trunc(height / mYPixelStep) : -1.0, mYValueStep, mYPixelStep);
    } else if (mYTickMode == TickAutomatic) {
        // Three ticks per 100 pixels: height 200 gives n = 6.
        const int n = static_cast<int>(height * 0.03);
        if (n > 0)
            steps = StepsOf(height, n, (static_cast<double>(mYMax) - mYMin) / n, static_cast<double>(height) / n);
    }
    for (int i = 0; i <= steps.count; ++i) {
        mYTickPositions.push_back(static_cast<int>(i * steps.pixelStep));
        // y labels are not scaled, unlike the x labels.
        mYLabels.push_back(IntText(DoubleToInt32(mYMin + i * steps.valueStep)));
    }
}

void AxisOpenGl::Draw() {
    PlotOpenGL& gl = mPlotOpenGL;
    // The bottom and left axis lines are drawn whatever the tick sides.
    gl.DrawLine(mRect.left, mRect.bottom, kDepth, mRect.right, mRect.bottom, kDepth, mAxisColor, 1, 1.0f);
    gl.DrawLine(mRect.left, mRect.bottom, kDepth, mRect.left, mRect.top, kDepth, mAxisColor, 1, 1.0f);
    // The ticks are computed before drawing, so DrawTicks and DrawGrid use this draw's box and
    // ranges.
    if (mComputeXTicks) ComputeXTicks();
    if (mComputeYTicks) ComputeYTicks();
    DrawTicks();
    DrawGrid();
}

void AxisOpenGl::DrawTicks() {
    PlotOpenGL& gl = mPlotOpenGL;
    const AxisRect& r = mRect;
    auto line = [&](int x1, int y1, int x2, int y2) { gl.DrawLine(x1, y1, kDepth, x2, y2, kDepth, mAxisColor, 1, 1.0f); };
    auto text = [&](const std::string& label, int x, int y) { gl.DrawText(label, x, y, kDepth, mAxisColor); };

    // The top side also closes the box with a line along the top edge, as the right side does
    // along the right edge.
    if (mShowTopXTicks) {
        line(r.left, r.top, r.right, r.top);
        for (size_t i = 0; i < mXLabels.size(); ++i) {
            const int xp = r.left + mXTickPositions[i];
            line(xp, r.top, xp, r.top + kTickLength);
            // Each x label is centred on its tick by half its text width: 8 pixels above the top
            // edge, 15 below the bottom edge.
            text(mXLabels[i], xp - gl.GetTextWidth(mXLabels[i]) / 2, r.top + 8);
        }
    }
    if (mShowBottomXTicks) {
        for (size_t i = 0; i < mXLabels.size(); ++i) {
            const int xp = r.left + mXTickPositions[i];
            line(xp, r.bottom, xp, r.bottom - kTickLength);
            text(mXLabels[i], xp - gl.GetTextWidth(mXLabels[i]) / 2, r.bottom - 15);
        }
    }
    // A negative first index counts as 0. It skips tick marks and labels on the y sides only; the
    // grid still uses every tick after the first.
    const size_t firstY = mFirstYLabel > 0 ? static_cast<size_t>(mFirstYLabel) : 0;
    if (mShowLeftYTicks) {
        for (size_t i = firstY; i < mYLabels.size(); ++i) {
            const int yp = r.bottom + mYTickPositions[i];
            line(r.left, yp, r.left - kTickLength, yp);
            // The label ends where the tick mark ends, and is drawn 4 pixels below the tick's y.
            text(mYLabels[i], r.left - gl.GetTextWidth(mYLabels[i]) - kTickLength, yp - 4);
        }
    }
    if (mShowRightYTicks) {
        line(r.right, r.bottom, r.right, r.top);
        for (size_t i = firstY; i < mYLabels.size(); ++i) {
            const int yp = r.bottom + mYTickPositions[i];
            line(r.right, yp, r.right + kTickLength, yp);
            text(mYLabels[i], r.right + 9, yp - 4);
        }
    }
}

void AxisOpenGl::DrawGrid() {
    PlotOpenGL& gl = mPlotOpenGL;
    // The first tick lies on an axis line.
    if (mShowXGrid)
        for (size_t i = 1; i < mXTickPositions.size(); ++i) {
            const int xp = mRect.left + mXTickPositions[i];
            gl.DrawLine(xp, mRect.bottom, kDepth, xp, mRect.top, kDepth, mGridColor, 1, 1.0f);
        }
    if (mShowYGrid)
        for (size_t i = 1; i < mYTickPositions.size(); ++i) {
            const int yp = mRect.bottom + mYTickPositions[i];
            gl.DrawLine(mRect.left, yp, kDepth, mRect.right, yp, kDepth, mGridColor, 1, 1.0f);
        }
}
