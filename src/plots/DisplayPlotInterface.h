#pragma once
// DisplayPlotInterface: what the canvas asks of every plot and of the status strip
// (draw, place, show, route mouse input, point and line sizes, view steps). DisplayPlot
// implements most of it; the canvas owns the plots through this interface.
// User-interface thread only.
//
// Plot coordinates: x from the left edge of the plot's viewport, y from its bottom
// edge, in pixels. Mouse positions arrive as window pixels, y counted from the top.

#include <cstdint>

// What HitTestButtons found under a point.
enum ButtonHit : int { ButtonHitNone = 0, ButtonHitClose = 2, ButtonHitMakeMain = 4 };

// What a mouse operation did: the canvas invalidates a plot that answers
// MouseRouteChanged, and stops offering the event after MouseRouteHandled.
enum MouseRouteResult : int { MouseRouteNotHandled = 0, MouseRouteChanged = 1, MouseRouteHandled = 2 };

// The flags of a click the canvas offers to a visible plot that is not the main plot:
// such a plot only tests its title buttons.
constexpr int NotMainPlotFlags = static_cast<int>(0xBAADC0DEu);

// Offsets from Ostrevant3DBase::mDisplayListBase of the plots that keep their picture
// in a display list (the 2D planes use their plot number 1, 2 or 3).
enum PlotDisplayListId : int {
    PlotDisplayListPlaneXY = 1,
    PlotDisplayListPlaneYZ = 2,
    PlotDisplayListPlaneXZ = 3,
    PlotDisplayListWaveform = 4,
    PlotDisplayListButterfly = 7,
    PlotDisplayListAvgWaveform = 8,
    PlotDisplayList3D = 10,
};

class DisplayPlotInterface {
public:
    virtual ~DisplayPlotInterface() = default;

    virtual bool IsVisible() = 0;
    virtual void SetVisible(bool visible) = 0;
    // Lower-left corner of the viewport in window pixels, y upward.
    virtual void SetPosition(int x, int y) = 0;
    virtual void SetSize(int width, int height) = 0;
    // Size of the whole view (flips mouse y).
    virtual void SetWindowSize(int width, int height) = 0;
    virtual void Draw() = 0;
    virtual int ReservedQueryA(int, int, int, int) = 0;
    virtual void SetPlotId(int plotId) = 0;
    virtual int ZoomAtPoint(int x, int y) = 0;
    virtual int ResetRange() = 0;
    // x, y in plot coordinates.
    virtual ButtonHit HitTestButtons(int x, int y) = 0;
    // Object coordinates to window coordinates with the matrices of the last picture;
    // -1 for plots without a projection.
    virtual int ProjectToWindow(float x, float y, float z, double* winX, double* winY, double* winZ) = 0;
    virtual int GetPlotId() = 0;
    virtual float GetPointSize() = 0;
    virtual void SetPointSize(float size) = 0;
    virtual float GetLineSize() = 0;
    virtual void SetLineSize(float size) = 0;
    virtual void SetShowButtons(bool show) = 0;
    // A side plot keeps its title clear of the title buttons.
    virtual void SetSidePlot(bool side) = 0;
    virtual MouseRouteResult OnMouseButton(int flags, int x, int y, bool leftDown) = 0;
    virtual int ReservedQueryB(int, int, int) = 0;
    virtual MouseRouteResult OnMouseMove(int flags, int x, int y) = 0;
    virtual MouseRouteResult OnMouseWheel(int flags, std::int16_t delta, int x, int y) = 0;
    virtual int ShowPropertiesDialog() = 0;
    // The picture must be rebuilt at the next Draw.
    virtual void Invalidate() = 0;
    virtual void ResetView() = 0;
    virtual int StepBack() = 0;
    virtual int StepForward() = 0;
};
