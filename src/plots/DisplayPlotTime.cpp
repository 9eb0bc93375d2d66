/*
 * Draws every spike record as a point of its timestamp against one feature value, in an
 * orthographic view of a movable time window, and moves that window or a selected cluster's time
 * range from the mouse and arrow keys. Draw sets up the view relative to mTimeOrigin and saves its
 * matrices, which ProjectToWindow and UnprojectFromWindow reuse until the next drawing. DrawSpikes
 * fills the per-cluster value extremes that DrawTimeRanges reads later in the same drawing, so it
 * has to run first. mTimeStart and mTimeEnd are shared by drawing, zoom, pan and clamp; a window
 * with equal ends is rebuilt from the data at the next Draw.
 */
#include "plots/DisplayPlotTime.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "clusters/ClusterEngineInterface.h"
#include "context/NumberText.h"
#include "data/SpikeDataContainerInterface.h"
#include "plots/CanvasInterface.h"
#include "render/Camera3D.h"
#include "render/PlotOpenGL.h"

namespace {

constexpr COLORREF kTimeAxisColor = 0x401840;
constexpr COLORREF kLabelColor = 0x808080;
constexpr COLORREF kMarkColor = 0x404040;
constexpr COLORREF kNoClusterColor = 0x7F7F7F;
constexpr double kZoomFactor = 1.1;
constexpr std::int64_t kMicrosecondsPerSecond = 1000000;

// Halves each 8-bit channel: the shift moves every channel down one bit and the mask drops the bit
// that slid in from the channel above, so 0xFF8040 becomes 0x7F4020.
COLORREF Dimmed(COLORREF color) { return (color >> 1) & 0x7F7F7F; }

template <typename T>
T ReadField(const std::uint8_t* record, int offset) {
    T value;
    std::memcpy(&value, record + offset, sizeof value);
    return value;
}

}  // namespace

DisplayPlotTime::DisplayPlotTime() : mCamera(std::make_unique<Camera3D>()) {
    mPlotId = PlotIdTime;
    mShowButtons = true;
    mVisible = false;
    mProperties.mPositiveAxisColor = 0x503030;
    mProperties.mNegativeAxisColor = 0x202020;
    mCamera->SetAngles(90.0f, 0.0f);
    mCamera->SetCameraPosition(0.0f, 0.0f, 20000.0f);
    // Each cluster starts with an empty value range (minimum above maximum), which DrawTimeRanges
    // reads as no spike drawn.
    mClusterMax.fill(INT_MIN);
    mClusterMin.fill(INT_MAX);
}

DisplayPlotTime::~DisplayPlotTime() = default;

// Uses only the first and last record as the data's time extent. Example: first 1,000,000 and last
// 3,000,000 give a span of 2,000,000, a margin of 20,000 and the window 980,000 to 3,020,000; a
// span from 1 to 99 gives margin 0, a window exactly the data's.
void DisplayPlotTime::SetTimeRangeFromData() {
    SpikeDataContainerInterface* data = mSpikeData;
    if (data == nullptr || data->GetRecordBuffer() == nullptr || data->GetNumRecords() <= 0) return;
    const std::uint8_t* buffer = data->GetRecordBuffer();
    const int size = data->GetRecordSize();
    const int offset = data->GetTimestampOffset();
    // Timestamps are stored unsigned and read as signed so that differences and margins can go
    // below zero.
    mFirstTimestamp = static_cast<std::int64_t>(ReadField<std::uint64_t>(buffer, offset));
    mLastTimestamp = static_cast<std::int64_t>(
        ReadField<std::uint64_t>(buffer + static_cast<std::size_t>(data->GetNumRecords() - 1) * size, offset));
    const std::int64_t span = mLastTimestamp - mFirstTimestamp;
    // Records that all share one timestamp would leave the window empty, and an empty
    // window has no projection: give it one unit on each side.
    const std::int64_t margin = span == 0 ? 1 : span / 100;
    mTimeStart = static_cast<double>(mFirstTimestamp - margin);
    mTimeEnd = static_cast<double>(mLastTimestamp + margin);
}

void DisplayPlotTime::Draw() {
    PlotOpenGL& gl = mPlotOpenGL;
    // An empty window is refilled here, so ResetView's zeroing takes effect at the next drawing.
    if (mTimeStart == mTimeEnd) SetTimeRangeFromData();
    if (mYTop == mYBottom) SetVerticalRangeFromADMax();
    // The extremes are reset every drawing; without a view range DrawSpikes does not run and every
    // cluster stays empty, so no range bracket uses old values.
    mClusterMax.fill(INT_MIN);
    mClusterMin.fill(INT_MAX);

    // Without a window (nothing loaded) there is no projection to draw the data part in.
    if (HasViewRange()) {
        // Timestamps run to 1e12 and more; GL keeps single precision, so the picture is
        // drawn relative to the window's start and the origin added back when unprojecting.
        mTimeOrigin = static_cast<std::int64_t>(mTimeStart);
        // The x range runs from the fractional part of mTimeStart to the window width, since the
        // origin is the window start truncated.
        gl.SetOrthoView(mPosition.x, mPosition.y, mWidth, mHeight, mTimeStart - mTimeOrigin, mTimeEnd - mTimeOrigin,
                        mYBottom, mYTop, -10, 10);
        // Saved right after the view is set, with the mTimeOrigin that both projection helpers add
        // or subtract; a later drawing replaces them.
        glGetDoublev(GL_PROJECTION_MATRIX, mProjectionMatrix.data());
        mPlotOpenGL.GetViewport(mViewport.data());
        glGetDoublev(GL_MODELVIEW_MATRIX, mModelviewMatrix.data());
        mMatricesSaved = true;

        // Spikes before time ranges: DrawTimeRanges brackets each cluster between the extremes
        // DrawSpikes just collected.
        DrawSpikes();
        DrawAxes();
        DrawTimeRanges();
        glFlush();
        if (mProperties.mAlphaBlending) glDisable(GL_BLEND);
    }

    if (mShowButtons) {
        mButtonX.clear();
        mButtonY.clear();
        // The close button sits 5 pixels in from the plot's right and top edges, and the make-main
        // button one button size to its left.
        const int s = mButtonSize;
        DrawCloseButton(mWidth - s - 5, mHeight - s - 5, s);
        DrawMakeMainButton(mWidth - 2 * s - 5, mHeight - s - 5, s);
    }
    DrawFrameAndTitle("Time Plot");
    DrawWindowLabels();
    glFlush();
}

// Returns -1 without a record buffer or with a feature index outside 0..7, otherwise 0; each
// feature takes 4 bytes from the feature offset.
int DisplayPlotTime::DrawSpikes() {
    SpikeDataContainerInterface* data = mSpikeData;
    if (data == nullptr || data->GetRecordBuffer() == nullptr) return -1;
    // A feature index outside the eight would read the samples as a feature.
    if (mFeatureX < 0 || mFeatureX >= 8) return -1;
    const std::uint8_t* buffer = data->GetRecordBuffer();
    const int count = data->GetNumRecords();
    const int size = data->GetRecordSize();
    const int featureOffset = data->GetFeatureOffset() + 4 * mFeatureX;
    const int timestampOffset = data->GetTimestampOffset();
    const int maskOffset = data->GetClusterMaskOffset();
    ClusterEngineInterface* engine = mClusterEngine;

    glPointSize(mProperties.mPointSize);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBegin(GL_POINTS);
    // Declared outside the loop: when the engine gives no colour for a cluster, the spike takes
    // the colour of the spike before it, grey for the first.
    COLORREF color = kNoClusterColor;
    for (int i = 0; i < count; ++i) {
        const std::uint8_t* record = buffer + static_cast<std::size_t>(i) * size;
        int cluster = ReadField<std::int32_t>(record, maskOffset);
        // A mask with at most one bit set goes through MaskToClusterNumber; with more bits
        // PickRandomCluster sets the cluster used for colour and extremes.
        if (std::popcount(static_cast<std::uint32_t>(cluster)) <= 1)
            MaskToClusterNumber(cluster);
        else
            PickRandomCluster(cluster);
        COLORREF clusterColor = 0;
        if (engine != nullptr && engine->GetClusterColor(cluster, clusterColor) == 0)
            color = engine->IsClusterSelected(cluster) ? clusterColor : Dimmed(clusterColor);
        float r, g, b;
        PlotOpenGL::ColorToFloats(color, &r, &g, &b);
        glColor4f(r, g, b, mProperties.mAlphaLevel);
        const int value = ReadField<std::int32_t>(record, featureOffset);
        mClusterMax[cluster] = std::max(mClusterMax[cluster], value);
        mClusterMin[cluster] = std::min(mClusterMin[cluster], value);
        const auto timestamp = static_cast<std::int64_t>(ReadField<std::uint64_t>(record, timestampOffset));
        // x is relative to mTimeOrigin, matching the view set in Draw.
        glVertex3d(static_cast<double>(timestamp - mTimeOrigin), value, 0.0);
    }
    glEnd();
    return 0;
}

// Vertical lines at the first and last timestamps, up to the AD maximum in the positive colour and
// down to its negative in the other, and the time axis at value 0 between them.
void DisplayPlotTime::DrawAxes() {
    PlotOpenGL& gl = mPlotOpenGL;
    const double first = static_cast<double>(mFirstTimestamp - mTimeOrigin);
    const double last = static_cast<double>(mLastTimestamp - mTimeOrigin);
    const double ad = mADMaxValue;
    for (const double t : {first, last}) {
        gl.DrawLineD(t, 0, 0, t, ad, 0, mProperties.mPositiveAxisColor, 1, 1.0f);
        gl.DrawLineD(t, 0, 0, t, -ad, 0, mProperties.mNegativeAxisColor, 1, 1.0f);
    }
    gl.DrawLineD(first, 0, 0, last, 0, 0, kTimeAxisColor, 1, 1.0f);
}

void DisplayPlotTime::DrawTimeRanges() {
    ClusterEngineInterface* engine = mClusterEngine;
    if (engine == nullptr) return;
    PlotOpenGL& gl = mPlotOpenGL;
    // Bracket arms are 1/200 of the window: a window of 2,040,000 gives arms of 10,200.
    const int d = static_cast<int>((mTimeEnd - mTimeStart) / 200);
    // Cluster 0 gets no bracket; clusters 1 to MaxUserClusters do, when defined and with a time
    // range from the engine.
    for (int k = 1; k <= ClusterEngineInterface::MaxUserClusters; ++k) {
        std::uint64_t start = 0;
        std::uint64_t end = 0;
        if (!engine->IsClusterDefined(k) || engine->GetClusterTimeRange(k, start, end) != 0) continue;
        if (mClusterMin[k] > mClusterMax[k]) continue;   // no spike of it in this drawing
        const COLORREF color = ClusterDisplayColor(k);
        const double top = mClusterMax[k];
        const double bottom = mClusterMin[k];
        // A start of 0 draws no opening bracket, an end of AllTimeEnd no closing one; opening arms
        // point right, into the range, closing arms left.
        if (start != 0) {
            const double t = static_cast<double>(static_cast<std::int64_t>(start) - mTimeOrigin);
            gl.DrawLineD(t, top, 0, t, bottom, 0, color, 1, 1.0f);
            gl.DrawLineD(t, top, 0, t + d, top, 0, color, 1, 1.0f);
            gl.DrawLineD(t, bottom, 0, t + d, bottom, 0, color, 1, 1.0f);
        }
        if (end != ClusterEngineInterface::AllTimeEnd) {
            const double t = static_cast<double>(end) - static_cast<double>(mTimeOrigin);
            gl.DrawLineD(t, top, 0, t, bottom, 0, color, 1, 1.0f);
            gl.DrawLineD(t, top, 0, t - d, top, 0, color, 1, 1.0f);
            gl.DrawLineD(t, bottom, 0, t - d, bottom, 0, color, 1, 1.0f);
        }
    }
}

// The ends are truncated to whole units and the centre is their integer mean: 980,000 and
// 3,020,000 give centre 2,000,000 and "(2040000)".
DisplayPlotTime::WindowLabels DisplayPlotTime::MakeWindowLabels() const {
    const auto start = static_cast<long long>(mTimeStart);
    const auto end = static_cast<long long>(mTimeEnd);
    return {FormatC("%lld", start), FormatC("%lld", end), FormatC("%lld", (start + end) / 2),
            FormatC("(%lld)", end - start)};
}

void DisplayPlotTime::DrawWindowLabels() {
    PlotOpenGL& gl = mPlotOpenGL;
    const int w = mWidth;
    // Labels and corner marks are drawn in the plot's pixel view: start at the left edge, end 75
    // pixels from the right, centre and length about the middle.
    SetPlotOrthoView();
    const WindowLabels labels = MakeWindowLabels();
    gl.DrawText(labels.start, 10, 5, 0, kLabelColor);
    gl.DrawLine(1, 25, 0, 1, 15, 0, kMarkColor, 1, 1.0f);
    gl.DrawLine(1, 15, 0, 25, 15, 0, kMarkColor, 1, 1.0f);
    gl.DrawText(labels.end, w - 75, 5, 0, kLabelColor);
    gl.DrawLine(w - 1, 25, 0, w - 1, 15, 0, kMarkColor, 1, 1.0f);
    gl.DrawLine(w - 1, 15, 0, w - 25, 15, 0, kMarkColor, 1, 1.0f);
    gl.DrawText(labels.centre, w / 2 - 75, 5, 0, kLabelColor);
    gl.DrawText(labels.length, w / 2 + 5, 5, 0, kLabelColor);
    gl.DrawLine(w / 2, 25, 0, w / 2, 15, 0, kMarkColor, 1, 1.0f);
    gl.DrawLine(w / 2 - 15, 15, 0, w / 2 + 15, 15, 0, kMarkColor, 1, 1.0f);
    // DrawSecondTicks divides by the window span, so it runs only with a view range.
    if (HasViewRange()) DrawSecondTicks();
}

void DisplayPlotTime::DrawSecondTicks() {
    // A mark on the time axis at every whole second of the window, labelled in
    // microseconds when the label keeps 80 pixels from the last one and fits before the
    // plot's right edge (a label cut there reads as another number); a window with more
    // seconds than half its pixels gets none, the marks would merge.
    const double span = mTimeEnd - mTimeStart;
    // Example: a 300-second window in a 400-pixel plot has 300 seconds against 200, so no marks.
    if (span / kMicrosecondsPerSecond > mWidth / 2.0) return;
    PlotOpenGL& gl = mPlotOpenGL;
    // The pixel row of value 0: for a range -B to B it is half the height; when value 0 lies
    // outside the plot no mark is drawn.
    const double axisY = -static_cast<double>(mYBottom) * mHeight / (static_cast<double>(mYTop) - mYBottom);
    if (axisY < 0 || axisY > mHeight) return;
    const int y = static_cast<int>(axisY);
    // First whole second at or after the window start: a start of 2,500,000 gives 3,000,000.
    std::int64_t t = static_cast<std::int64_t>(std::ceil(mTimeStart / kMicrosecondsPerSecond)) * kMicrosecondsPerSecond;
    // INT_MIN / 2 puts the first label more than 80 pixels away without overflowing the
    // subtraction.
    int lastLabelX = INT_MIN / 2;
    for (; static_cast<double>(t) <= mTimeEnd; t += kMicrosecondsPerSecond) {
        const int x = static_cast<int>((static_cast<double>(t) - mTimeStart) / span * mWidth);
        gl.DrawLine(x, y - 4, 0, x, y + 4, 0, kTimeAxisColor, 1, 1.0f);
        if (x - lastLabelX <= 80) continue;
        const std::string label = FormatC("%lld", static_cast<long long>(t));
        if (x + 2 + gl.GetTextWidth(label) > mWidth) continue;
        gl.DrawText(label, x + 2, y - 14, 0, kTimeAxisColor);
        lastLabelX = x;
    }
}

int DisplayPlotTime::ProjectToWindow(float x, float y, float z, double* winX, double* winY, double* winZ) {
    if (!mMatricesSaved) return -1;
    // Times are drawn relative to mTimeOrigin, so the origin is subtracted before projecting; -1
    // before any drawing that saved matrices.
    const GLint ok = gluProject(static_cast<double>(x) - static_cast<double>(mTimeOrigin), y, z,
                                mModelviewMatrix.data(), mProjectionMatrix.data(), mViewport.data(), winX, winY, winZ);
    return ok == GL_TRUE ? 0 : -1;
}

int DisplayPlotTime::UnprojectFromWindow(double winX, double winY, double* x, double* y, double* z) {
    if (!mMatricesSaved) return -1;
    // Window y is counted from the top and GL's from the bottom, hence mWindowHeight - winY; depth
    // 0 unprojects onto the near plane.
    const GLint ok = gluUnProject(winX, mWindowHeight - winY, 0.0, mModelviewMatrix.data(), mProjectionMatrix.data(),
                                  mViewport.data(), x, y, z);
    if (ok != GL_TRUE) return -1;
    *x += static_cast<double>(mTimeOrigin);
    return 0;
}

MouseRouteResult DisplayPlotTime::OnMouseButton(int flags, int x, int y, bool leftDown) {
    int rel[2];
    // An invisible plot or a point outside it is not handled.
    if (!mVisible || !WindowToPlot(x, y, rel)) return MouseRouteNotHandled;
    if (flags == NotMainPlotFlags) {
        const ButtonHit hit = HitTestButtons(rel[0], rel[1]);
        if (hit == ButtonHitClose) {
            if (mCanvas != nullptr) mCanvas->ShowPlot(PlotIdTime, false);
            return MouseRouteChanged;
        }
        if (hit == ButtonHitMakeMain) {
            if (mCanvas != nullptr) mCanvas->SetMainPlot(PlotIdTime);
            return MouseRouteChanged;
        }
        // Anything else goes on: Ctrl-clicks count also while another plot is main.
    }
    if (IsKeyDown(AsyncKey::LeftControl)) {
        double t = 0.0;
        double value = 0.0;
        double depth = 0.0;
        // Before the first drawing there is no time under the click.
        if (UnprojectFromWindow(x, y, &t, &value, &depth) != 0) return MouseRouteNotHandled;
        ClusterEngineInterface* engine = mClusterEngine;
        if (engine == nullptr) return MouseRouteNotHandled;
        int selected = 0;
        // The engine's return codes are not checked: selected stays 0 on failure and the click is
        // not handled.
        engine->GetNumSelectedClusters(selected);
        if (selected != 1) return MouseRouteNotHandled;
        int cluster = 0;
        engine->GetFirstSelectedCluster(cluster);
        // A click left of time 0 means "from the beginning"; as an unsigned time it would
        // wrap to the far future and empty the cluster.
        const std::uint64_t time = t <= 0.0 ? 0 : static_cast<std::uint64_t>(static_cast<std::int64_t>(t));
        // leftDown chooses the start; any other call (the right release) sets the end.
        if (leftDown)
            engine->SetClusterStartTime(cluster, time);
        else
            engine->SetClusterEndTime(cluster, time);
        mDirty = true;
        return MouseRouteHandled;
    }
    // Reached without Ctrl: a title-button click from here makes this the main plot.
    if (HitTestButtons(rel[0], rel[1]) != ButtonHitNone) {
        if (mCanvas != nullptr) mCanvas->SetMainPlot(PlotIdTime);
        mDirty = true;
        return MouseRouteChanged;
    }
    return MouseRouteNotHandled;
}

void DisplayPlotTime::ZoomWindow(bool out) {
    const double width = mTimeEnd - mTimeStart;
    auto half = static_cast<std::int64_t>(width / 2.0);
    // Centre from the truncated half: for 1,000 to 1,020, half 10 and centre 1,010; zooming out
    // gives 999 to 1,021, zooming in half 9 and 1,001 to 1,019.
    const auto centre = static_cast<std::int64_t>(static_cast<double>(half) + mTimeStart);
    // Truncation alone would stall a narrow window: half 9 times 1.1 is 9 again, and
    // half 1 divided by 1.1 is an empty window, which the next drawing resets.
    if (out)
        half = std::max(static_cast<std::int64_t>(static_cast<double>(half) * kZoomFactor), half + 1);
    else
        half = std::max<std::int64_t>(static_cast<std::int64_t>(static_cast<double>(half) / kZoomFactor), 1);
    mTimeStart = static_cast<double>(centre - half);
    mTimeEnd = static_cast<double>(centre + half);
}

void DisplayPlotTime::ShiftWindow(std::int64_t delta) {
    mTimeStart += static_cast<double>(delta);
    mTimeEnd += static_cast<double>(delta);
}

// The lower bound is tested first and the upper second; when span is wider than the data plus
// margins, the upper bound wins and the start goes below the lower one.
void DisplayPlotTime::ClampKeepingWidth(std::int64_t span) {
    const std::int64_t margin = span / 100;
    if (mTimeStart < static_cast<double>(mFirstTimestamp - margin)) {
        mTimeStart = static_cast<double>(mFirstTimestamp) - span / 100.0;
        mTimeEnd = mTimeStart + static_cast<double>(span);
    }
    if (mTimeEnd > static_cast<double>(mLastTimestamp + margin)) {
        mTimeEnd = static_cast<double>(mLastTimestamp) + span / 100.0;
        mTimeStart = mTimeEnd - static_cast<double>(span);
    }
}

MouseRouteResult DisplayPlotTime::OnMouseMove(int, int x, int y) {
    const bool alt = IsKeyDown(AsyncKey::AltOrMeta);
    const bool shift = IsKeyDown(AsyncKey::Shift);
    const bool ctrl = IsKeyDown(AsyncKey::Control);
    const bool left = IsKeyDown(AsyncKey::LeftButton);
    const bool middle = IsKeyDown(AsyncKey::MiddleButton);
    const bool right = IsKeyDown(AsyncKey::RightButton);
    Vec3 cameraPos;
    mCamera->GetCameraPosition(&cameraPos);

    // Only middle-button or left-and-right drags act; any other move resets the Shift axis lock
    // and tracks the pointer so the next drag starts without a jump.
    if (!middle && !(left && right)) {
        mPanAxisLocked = false;
        mLastMouse = {x, y};
        return MouseRouteNotHandled;
    }
    const int dx = x - mLastMouse.x;
    // Dragging right zooms out, left in; each edge is then clamped on its own with the span before
    // the zoom, so the window may narrow at a bound.
    if (alt && ctrl && !shift) {
        const auto span = static_cast<std::int64_t>(mTimeEnd - mTimeStart);
        if (dx != 0) ZoomWindow(dx > 0);
        const std::int64_t margin = span / 100;
        if (mTimeStart < static_cast<double>(mFirstTimestamp - margin))
            mTimeStart = static_cast<double>(mFirstTimestamp) - span / 100.0;
        if (mTimeEnd > static_cast<double>(mLastTimestamp + margin))
            mTimeEnd = static_cast<double>(mLastTimestamp) + span / 100.0;
        mDirty = true;
        mPanAxisLocked = false;
    } else if (!alt && !shift && !ctrl) {
        const auto span = static_cast<std::int64_t>(mTimeEnd - mTimeStart);
        // One step per mouse event, whatever the distance moved: a window of 2,040,000 shifts by
        // 51,000.
        const std::int64_t step = span / 40;
        // Dragging right pulls earlier times into view.
        if (dx > 0) ShiftWindow(-step);
        if (dx < 0) ShiftWindow(step);
        ClampKeepingWidth(span);
        mDirty = true;
        mPanAxisLocked = false;
    } else if (shift && !alt && !ctrl) {
        // The first Shift move picks the axis by its larger component; the lock holds until the
        // drag ends or another branch runs.
        if (!mPanAxisLocked) {
            mPanHorizontal = std::abs(x - mLastMouse.x) > std::abs(y - mLastMouse.y);
            mPanAxisLocked = true;
        }
        // Pan scale grows with camera distance: factor 2 at z 20,000 gives 40 units per pixel.
        const double scale = mCameraPanFactor * cameraPos.z / 1000.0;
        if (mPanHorizontal)
            mCamera->Pan(static_cast<float>((x - mLastMouse.x) * scale), 0.0f, 0.0f);
        else
            mCamera->Pan(0.0f, static_cast<float>((y - mLastMouse.y) * scale), 0.0f);
        mDirty = true;
    }
    mLastMouse = {x, y};
    return MouseRouteChanged;
}

int DisplayPlotTime::StepBack() {
    // Span before the step: ClampKeepingWidth keeps the window at this width when it hits a bound.
    const auto span = static_cast<std::int64_t>(mTimeEnd - mTimeStart);
    if (IsKeyDown(AsyncKey::Control))
        ZoomWindow(true);
    else
        ShiftWindow(-(span / 100));
    ClampKeepingWidth(span);
    mDirty = true;
    // 1 for every press, shift or zoom.
    return 1;
}

int DisplayPlotTime::StepForward() {
    const auto span = static_cast<std::int64_t>(mTimeEnd - mTimeStart);
    if (IsKeyDown(AsyncKey::Control))
        ZoomWindow(false);
    else
        ShiftWindow(span / 100);
    ClampKeepingWidth(span);
    mDirty = true;
    return 1;
}

void DisplayPlotTime::ResetView() {
    mCamera->Reset();
    mCamera->SetAngles(90.0f, 0.0f);
    SetVerticalRangeFromADMax();
    // Equal ends make the next Draw rebuild the window from the data.
    mTimeStart = mTimeEnd = 0.0;
}

void DisplayPlotTime::SetVerticalRangeFromADMax() {
    // -2147483648 has no int negation: its range, like that of any AD maximum below 1,
    // is empty and shows no data.
    mYTop = mADMaxValue;
    mYBottom = mADMaxValue == INT_MIN ? INT_MAX : -mADMaxValue;
}

int DisplayPlotTime::ShowPropertiesDialog() { return mPropsDialog.EditProperties(mProperties); }
