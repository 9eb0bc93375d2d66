/*
 * Implements the behaviour shared by every plot: mapping window points into the viewport, drawing
 * the frame, title and title buttons, handling clicks on those buttons, and the kept-picture
 * redraw. Drawing a button records its corner in mButtonX/mButtonY, and HitTestButtons and
 * TitleButtonClick read those corners later, so clicks match what the last rebuild drew. A hit
 * goes back to the canvas through mCanvas as ShowPlot or SetMainPlot. DrawThroughDisplayList
 * replays the kept picture until Invalidate sets mDirty, then rebuilds it through the caller's
 * callback.
 */
#include "plots/DisplayPlot.h"

#include <GL/gl.h>

#include <algorithm>
#include <iterator>

#include "clusters/ClusterEngineInterface.h"
#include "context/NumberText.h"
#include "plots/CanvasInterface.h"
#include "render/PlotOpenGL.h"

namespace {
constexpr COLORREF kFrameColor = 0x808080;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kCloseFace = 0x0000C0;
constexpr COLORREF kMakeMainFace = 0x404040;
constexpr COLORREF kDebugTextColor = 0x00FF00;
// Room kept between the title and the make-main button, and between it and the frame.
constexpr int kTitleGap = 4;
}  // namespace

AsyncKeyState* DisplayPlot::mAsyncKeyState = nullptr;

void DisplayPlot::SetSize(int width, int height) {
    mWidth = width;
    mHeight = height;
    mSizePair = {width, height};
}

void DisplayPlot::SetWindowSize(int width, int height) {
    mWindowWidth = width;
    mWindowHeight = height;
}

ButtonHit DisplayPlot::HitTestButtons(int x, int y) {
    // Corners stay recorded while a plot shows no buttons (a main plot, a special
    // layout); a click there must not act on a button nobody can see.
    if (!mShowButtons) return ButtonHitNone;
    // Corner i maps to kOrder[i], so DrawTitleButtons must keep drawing close first and make-main
    // second; corners beyond two are ignored.
    static constexpr ButtonHit kOrder[] = {ButtonHitClose, ButtonHitMakeMain};
    const std::size_t count = std::min(mButtonX.size(), mButtonY.size());
    for (std::size_t i = 0; i < count && i < std::size(kOrder); ++i) {
        // Closed square: with mButtonSize 16 and a corner at x 100, x from 100 to 116 hits, which
        // is 17 pixels.
        if (x >= mButtonX[i] && x <= mButtonX[i] + mButtonSize && y >= mButtonY[i] && y <= mButtonY[i] + mButtonSize)
            return kOrder[i];
    }
    return ButtonHitNone;
}

bool DisplayPlot::WindowToPlot(int x, int y, int* out) const {
    // Window y counts from the top and the viewport from the bottom; with a window height of 600,
    // y 100 becomes 500.
    const int flippedY = mWindowHeight - y;
    if (x < mPosition.x || x > mPosition.x + mWidth) return false;
    if (flippedY < mPosition.y || flippedY > mPosition.y + mHeight) return false;
    out[0] = x - mPosition.x;
    out[1] = flippedY - mPosition.y;
    return true;
}

void DisplayPlot::SetPlotOrthoView() {
    // Viewport and projection both span the plot's size, so one unit is one pixel.
    mPlotOpenGL.SetOrthoView(mPosition.x, mPosition.y, mWidth, mHeight, 0, mWidth, 0, mHeight, -1, 1);
}

void DisplayPlot::DrawFrameAndTitle(const std::string& title) {
    PlotOpenGL& gl = mPlotOpenGL;
    SetPlotOrthoView();
    const int w = mWidth;
    const int h = mHeight;
    // The top and right lines lean by one pixel so that they reach into the last row
    // and column of the viewport.
    gl.DrawLine(0, 0, 0, w, 0, 0, kFrameColor, 1, 1.0f);
    gl.DrawLine(0, 0, 0, 0, h, 0, kFrameColor, 1, 1.0f);
    gl.DrawLine(0, h, 0, w, h - 1, 0, kFrameColor, 1, 1.0f);
    gl.DrawLine(w, 0, 0, w - 1, h, 0, kFrameColor, 1, 1.0f);
    // The title's right end keeps its margin, and stays clear of the make-main button
    // (the leftmost) when the buttons are shown; its left end stays inside the frame.
    int titleRight = w - (mSidePlot ? 30 : 5);
    // Example: width 300, buttons 16, not a side plot: min(295, 300 - 32 - 5 - 4) gives 259.
    if (mShowButtons) titleRight = std::min(titleRight, w - 2 * mButtonSize - 5 - kTitleGap);
    gl.DrawTextRightAligned(title, titleRight, titleRight - kTitleGap, h - 18, 0, kFrameColor);
    gl.Flush();
}

void DisplayPlot::DrawCloseButton(int x, int y, int size) {
    PlotOpenGL& gl = mPlotOpenGL;
    SetPlotOrthoView();
    // Corners accumulate across calls until DrawTitleButtons clears them.
    mButtonX.push_back(x);
    mButtonY.push_back(y);
    const int s = size;
    // The face is inset one pixel further than the white square, leaving a one-pixel white border.
    gl.FillRect(x + 1, y + 1, 0, s - 2, s - 2, kWhite, 1.0f);
    gl.FillRect(x + 2, y + 2, 0, s - 4, s - 4, kCloseFace, 1.0f);
    gl.DrawLine(x + 4, y + 4, 0, x + s - 5, y + s - 5, 0, kWhite, 2, 1.0f);
    gl.DrawLine(x + s - 5, y + 4, 0, x + 4, y + s - 5, 0, kWhite, 2, 1.0f);
    gl.Flush();
}

void DisplayPlot::DrawMakeMainButton(int x, int y, int size) {
    PlotOpenGL& gl = mPlotOpenGL;
    SetPlotOrthoView();
    mButtonX.push_back(x);
    mButtonY.push_back(y);
    const int s = size;
    gl.FillRect(x + 1, y + 1, 0, s - 2, s - 2, kWhite, 1.0f);
    gl.FillRect(x + 2, y + 2, 0, s - 4, s - 4, kMakeMainFace, 1.0f);
    // A white triangle whose tip is at x + 4 and whose base is 8 pixels high, centred vertically.
    const int xs[] = {x + 4, x + 10, x + 10};
    const int ys[] = {y + s / 2, y + s / 2 - 4, y + s / 2 + 4};
    gl.FillPolygon(xs, ys, 0, 3, kWhite, 1.0f);
    gl.Flush();
}

void DisplayPlot::DrawTitleButtons() {
    // Clearing first keeps exactly two corners, so the indices in HitTestButtons line up with
    // kOrder.
    mButtonX.clear();
    mButtonY.clear();
    // Example: width 300 and size 16 put close at x 279 and make-main just left of it at 263, both
    // 5 pixels below the top.
    const int top = mHeight - mButtonSize - 5;
    DrawCloseButton(mWidth - mButtonSize - 5, top, mButtonSize);
    DrawMakeMainButton(mWidth - 2 * mButtonSize - 5, top, mButtonSize);
}

MouseRouteResult DisplayPlot::TitleButtonClick(int x, int y, int ownPlotId) {
    int point[2];
    if (!WindowToPlot(x, y, point)) return MouseRouteNotHandled;
    const ButtonHit hit = HitTestButtons(point[0], point[1]);
    // A hit while no canvas is set is left unhandled.
    if (hit == ButtonHitNone || mCanvas == nullptr) return MouseRouteNotHandled;
    if (hit == ButtonHitClose)
        mCanvas->ShowPlot(ownPlotId, false);
    else
        mCanvas->SetMainPlot(ownPlotId);
    return MouseRouteChanged;
}

void DisplayPlot::DrawThroughDisplayList(int offset, const std::function<void()>& build, bool debugTimeAfterRebuild) {
    const Clock::time_point start = Clock::now();
    const auto list = static_cast<GLuint>(mDisplayListBase + offset);
    PlotOpenGL& gl = mPlotOpenGL;
    // The kept image reaches one pixel beyond the plot on every side, where the frame's
    // lines on the viewport's edges may land; within the frame.
    const int x = std::max(0, mPosition.x - 1);
    const int y = std::max(0, mPosition.y - 1);
    const int width = std::min(mPosition.x + mWidth + 1, gl.FrameWidth()) - x;
    const int height = std::min(mPosition.y + mHeight + 1, gl.FrameHeight()) - y;
    // When clean, a shown image or a compiled list is replayed; if neither exists, the plot is
    // rebuilt even though it is clean.
    if (!mDirty && (mImage.Show(x, y, width, height) || mListCompiled)) {
        if (mListCompiled) glCallList(list);
        gl.Flush();
        DrawDebugTime(start);
        return;
    }
    // If capturing fails, the old image is dropped and the list is compiled while executing, so
    // this frame still draws.
    if (mImage.BeginCapture(gl, x, y, width, height)) {
        build();
        mImage.EndCapture(gl);
        mImage.Show(x, y, width, height);
        mListCompiled = false;
    } else {
        mImage.Drop();
        glNewList(list, GL_COMPILE_AND_EXECUTE);
        build();
        glEndList();
        mListCompiled = true;
    }
    // Cleared only here, after a rebuild, so an Invalidate that arrives during the build is lost.
    mDirty = false;
    if (debugTimeAfterRebuild) DrawDebugTime(start);
    gl.Flush();
}

void DisplayPlot::DrawDebugTime(Clock::time_point start) {
    SetPlotOrthoView();
    if (mDebug) {
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        mPlotOpenGL.DrawText("RT(ms): " + FormatC("%lld", static_cast<long long>(elapsed)), mWidth - 75, 5, 0,
                             kDebugTextColor);
    }
    mPlotOpenGL.Flush();
}

ScatterSpikes& DisplayPlot::Scatter() {
    // Function-local static: one instance shared by every plot, created on the first call.
    static ScatterSpikes scatter;
    return scatter;
}

COLORREF DisplayPlot::ClusterDisplayColor(int cluster) {
    COLORREF color = 0;
    // With no cluster engine every cluster gets colour 0.
    if (mClusterEngine == nullptr) return color;
    mClusterEngine->GetClusterColor(cluster, color);
    // The mask clears each byte's top bit after the shift so no bit crosses channels: 0x80FF40
    // becomes 0x407F20.
    if (!mClusterEngine->IsClusterSelected(cluster)) color = (color >> 1) & 0x7F7F7F;
    return color;
}
