#pragma once
// AxisOpenGl: the axes of one histogram chart: the axis lines along the bottom and left
// edge of a box, tick marks with labels on any of the four sides, and grid lines. A
// member of its Histogram, which sets the box, ranges and tick steps before each draw.
// Draws through Ostrevant3DBase::mPlotOpenGL in the chart's orthographic projection
// (integer pixels, y upward) at depth -10. The tick computation touches no GL.
// User-interface thread only.
//
// x values are kept in thousandths: x labels show them divided by 1000.

#include <string>
#include <vector>

#include "clusters/ColorRef.h"
#include "context/Ostrevant3DBase.h"

// A box in chart pixels, OpenGL orientation: top is the larger y.
struct AxisRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

enum AxisTickMode {
    TickFixedStep = 20,      // ticks every pixel step, labels advance by the value step
    TickAutomatic = 21,      // x: one tick per 100 pixels; y: three per 100 pixels
    TickStringLabels = 22,   // y: one tick per string label, a blank one at each end
    TickCentred = 23,        // x: a tick at the centre value, then pairs outwards
};

class AxisOpenGl : public Ostrevant3DBase {
public:
    AxisOpenGl() = default;
    virtual ~AxisOpenGl() = default;

    void Draw();

    // Replaces the string labels with copies of the given ones; the number given.
    int SetLabels(const std::vector<std::string>& labels);
    void SetRect(AxisRect rect) { mRect = rect; }

    void SetAxisColor(COLORREF color) { mAxisColor = color; }
    void SetXMin(int value) { mXMin = value; }
    void SetXMax(int value) { mXMax = value; }
    void SetYMin(int value) { mYMin = value; }
    void SetYMax(int value) { mYMax = value; }
    void SetXTickMode(int mode) { mXTickMode = mode; }
    void SetYTickMode(int mode) { mYTickMode = mode; }
    void SetXValueStep(double step) { mXValueStep = step; }
    void SetYValueStep(double step) { mYValueStep = step; }
    void SetXPixelStep(double step) { mXPixelStep = step; }
    void SetYPixelStep(double step) { mYPixelStep = step; }
    // Index of the first y tick that gets a tick mark and a label.
    void SetFirstYLabel(int index) { mFirstYLabel = index; }
    void SetShowTopXTicks(int show) { mShowTopXTicks = show; }
    void SetShowBottomXTicks(int show) { mShowBottomXTicks = show; }
    void SetShowLeftYTicks(int show) { mShowLeftYTicks = show; }
    void SetShowRightYTicks(int show) { mShowRightYTicks = show; }

    int GetXMin() const { return mXMin; }
    int GetXMax() const { return mXMax; }
    int GetYMin() const { return mYMin; }
    int GetYMax() const { return mYMax; }
    int GetShowTopXTicks() const { return mShowTopXTicks; }
    int GetShowBottomXTicks() const { return mShowBottomXTicks; }
    int GetShowLeftYTicks() const { return mShowLeftYTicks; }
    int GetShowRightYTicks() const { return mShowRightYTicks; }

    // The tick sets, as Draw computes them: offsets from the left / bottom edge, one
    // label per tick.
    void ComputeXTicks();
    void ComputeYTicks();
    const AxisRect& GetRect() const { return mRect; }
    const std::vector<std::string>& GetXLabels() const { return mXLabels; }
    const std::vector<std::string>& GetYLabels() const { return mYLabels; }
    const std::vector<int>& GetXTickPositions() const { return mXTickPositions; }
    const std::vector<int>& GetYTickPositions() const { return mYTickPositions; }
    double GetXValueStep() const { return mXValueStep; }
    double GetYValueStep() const { return mYValueStep; }
    double GetXPixelStep() const { return mXPixelStep; }
    double GetYPixelStep() const { return mYPixelStep; }

private:
    void ComputeCentredXTicks();
    void DrawTicks();
    void DrawGrid();

    AxisRect mRect;
    int mShowTopXTicks = 0;
    int mShowBottomXTicks = 1;
    int mShowLeftYTicks = 1;
    int mShowRightYTicks = 0;
    COLORREF mAxisColor = 2;
    COLORREF mGridColor = 0x404040;
    int mXMin = 0;
    int mXMax = 0;
    int mYMin = 0;
    int mYMax = 0;
    int mXTickMode = 0;
    int mYTickMode = 0;
    int mShowYGrid = 1;
    int mShowXGrid = 0;
    double mXValueStep = 0.0;
    double mYValueStep = 0.0;
    double mXPixelStep = 0.0;
    double mYPixelStep = 0.0;
    int mFirstYLabel = 0;
    std::vector<std::string> mStringLabels;
    int mComputeXTicks = 1;
    int mComputeYTicks = 1;
    std::vector<std::string> mXLabels;
    std::vector<std::string> mYLabels;
    std::vector<int> mXTickPositions;
    std::vector<int> mYTickPositions;
};
