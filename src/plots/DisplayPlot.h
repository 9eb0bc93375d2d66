#pragma once
// DisplayPlot: the common base of every plot and of the status strip. It holds the
// viewport rectangle, the view size, visibility, the title buttons, the dirty flag of
// the plot's display list and the display properties, and it draws the frame, the
// title and the two title buttons through Ostrevant3DBase::mPlotOpenGL. Plots are
// owned by the canvas. User-interface thread only.

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "clusters/ColorRef.h"
#include "context/Ostrevant3DBase.h"
#include "plots/AsyncKeyState.h"
#include "plots/DisplayPlotInterface.h"
#include "plots/PlotDisplayProperties.h"
#include "plots/ScatterSpikes.h"
#include "render/PlotImageCache.h"

class DisplayPlot : public DisplayPlotInterface, public Ostrevant3DBase {
public:
    DisplayPlot() = default;
    ~DisplayPlot() override = default;

    bool IsVisible() override { return mVisible; }
    void SetVisible(bool visible) override { mVisible = visible; }
    void SetPosition(int x, int y) override { mPosition = {x, y}; }
    void SetSize(int width, int height) override;
    void SetWindowSize(int width, int height) override;
    void SetPlotId(int plotId) override { mPlotId = plotId; }
    int ZoomAtPoint(int, int) override { return 0; }
    int ResetRange() override { return 0; }
    // The title buttons drawn at the last rebuild, in the order drawn, each a closed
    // square; buttons that are not shown are never hit.
    ButtonHit HitTestButtons(int x, int y) override;
    int GetPlotId() override { return mPlotId; }
    float GetPointSize() override { return mProperties.mPointSize; }
    void SetPointSize(float size) override { mProperties.mPointSize = size; }
    float GetLineSize() override { return mProperties.mLineSize; }
    void SetLineSize(float size) override { mProperties.mLineSize = size; }
    void SetShowButtons(bool show) override { mShowButtons = show; }
    void SetSidePlot(bool side) override { mSidePlot = side; }
    MouseRouteResult OnMouseButton(int, int, int, bool) override { return MouseRouteNotHandled; }
    int ReservedQueryB(int, int, int) override { return 0; }
    MouseRouteResult OnMouseMove(int, int, int) override { return MouseRouteNotHandled; }
    MouseRouteResult OnMouseWheel(int, std::int16_t, int, int) override { return MouseRouteNotHandled; }
    int ShowPropertiesDialog() override { return 0; }
    void Invalidate() override { mDirty = true; }
    void ResetView() override {}
    int StepBack() override { return 0; }
    int StepForward() override { return 0; }

    // Window point (y from the top) to plot coordinates in out[0], out[1]; false, out
    // untouched, outside the viewport (both edges count as inside).
    bool WindowToPlot(int x, int y, int* out) const;

    // Frame lines and the title, in the plot's own orthographic view. The title ends left
    // of the title buttons when they are shown, and is elided when it cannot fit.
    void DrawFrameAndTitle(const std::string& title);
    // One title button with its lower-left corner at (x, y), recorded for hit tests.
    void DrawCloseButton(int x, int y, int size);
    void DrawMakeMainButton(int x, int y, int size);

    // The spikes as the scatter plots show them; the canvas tells it when the records
    // may have changed.
    static ScatterSpikes& Scatter();

    // The held keys the mouse handlers consult; null means none is down.
    static AsyncKeyState* mAsyncKeyState;

protected:
    using Clock = std::chrono::steady_clock;

    static bool IsKeyDown(AsyncKey key) { return mAsyncKeyState != nullptr && mAsyncKeyState->IsKeyDown(key); }

    // Forgets the recorded buttons and draws both in the top-right corner.
    void DrawTitleButtons();
    // A click offered to a plot that is not the main plot: close or make-main when it
    // falls on a shown title button (MouseRouteChanged), else MouseRouteNotHandled.
    MouseRouteResult TitleButtonClick(int x, int y, int ownPlotId);
    // The kept-picture drawing: rebuild through `build` when dirty, else show the picture
    // of the last rebuild. The picture is kept as an image of the plot's rectangle where
    // the context has framebuffer objects (a frame then copies the unchanged plots
    // instead of drawing them), else as the display list at mDisplayListBase + offset,
    // compiled and executed. The debug time is shown after a replay, and after a rebuild
    // when debugTimeAfterRebuild.
    void DrawThroughDisplayList(int offset, const std::function<void()>& build, bool debugTimeAfterRebuild);
    // "RT(ms): " and the time since start, at the plot's bottom right, in debug mode.
    void DrawDebugTime(Clock::time_point start);
    // The plot's orthographic view in plot coordinates, depth -1 to 1.
    void SetPlotOrthoView();
    // A cluster's colour as the plots show it: halved when the cluster is not selected.
    static COLORREF ClusterDisplayColor(int cluster);

    struct PlotPosition {
        int x = 0;
        int y = 0;
    };
    struct SizePair {
        int width = 200;
        int height = 200;
    };

    int mPlotId = 0;
    std::vector<int> mButtonX;   // close button first, make-main button second
    std::vector<int> mButtonY;
    int mButtonSize = 16;
    bool mShowButtons = false;
    bool mDirty = true;
    bool mSidePlot = false;
    bool mVisible = false;
    PlotPosition mPosition;
    int mWidth = 0;
    int mHeight = 0;
    int mWindowHeight = 0;
    int mWindowWidth = 0;
    int mRangeMargin = 20;
    SizePair mSizePair;
    PlotDisplayProperties mProperties;

private:
    PlotImageCache mImage;
    bool mListCompiled = false;   // the last rebuild went into the display list
};
