/*
 * Draws every loaded spike as a point in a perspective view through the plot's own camera, with
 * the six half-axes, their letters and tick labels, the lasso being drawn, title buttons and
 * frame, all inside the plot's display list. It then draws the pick marker outside that list. The
 * rebuild saves the projection matrix, the viewport and, through SaveView, the modelview matrix.
 * ProjectToWindowD, lasso selection and spike picking all read those saved matrices, so their
 * results follow the picture last rebuilt rather than the camera's present state. Mouse handlers
 * change the camera, the lasso or the pick, and set mDirty when the list must be rebuilt.
 */
#include "plots/DisplayPlot3D.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "context/NumberText.h"
#include "context/SpikeRecord.h"
#include "context/StatusCode.h"
#include "data/SpikeDataContainerInterface.h"
#include "platform/WindowRequests.h"
#include "plots/CanvasInterface.h"
#include "render/PlotOpenGL.h"

namespace {
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kLassoSquareGrey = 0x808080;
constexpr COLORREF kPickRed = 0x0000FF;
constexpr int kPickMarkerSize = 100;
// Pick radius in window pixels, compared with the exact projected distance of the nearest spike.
constexpr double kPickRadius = 10.0;
// Degrees within which a view angle counts as edge-on; compared with the whole-degree values from
// FoldedAngle.
constexpr float kEdgeOnDegrees = 6.0f;
constexpr int kTickLength = 10;
constexpr int kLetterOffset = 20;

// Does nothing while no window-request object is installed.
void SetCursor(platform::CursorShape shape) {
    if (Ostrevant3DBase::mWindowRequests != nullptr) Ostrevant3DBase::mWindowRequests->SetCursor(shape);
}

// Degrees away from edge-on, 0..90, of an angle taken modulo 180.
int FoldedAngle(float angle) {
    // The float is truncated toward zero before the modulo. For example, 250.7 gives 250 % 180 =
    // 70, so 70. For -100, the modulo gives -100, abs gives 100, and that folds to 80.
    int a = std::abs(static_cast<int>(angle) % 180);
    return a > 90 ? 180 - a : a;
}
}  // namespace

// The plot starts visible with its title buttons shown, and with its own axis colours in place of
// the property defaults.
DisplayPlot3D::DisplayPlot3D() : mCamera(std::make_unique<Camera3D>()) {
    mShowButtons = true;
    mVisible = true;
    mProperties.mPositiveAxisColor = 0x503030;
    mProperties.mNegativeAxisColor = 0x202020;
}

int DisplayPlot3D::ProjectToWindow(float x, float y, float z, double* winX, double* winY, double* winZ) {
    return ProjectToWindowD(x, y, z, winX, winY, winZ);
}

int DisplayPlot3D::ProjectToWindowD(double x, double y, double z, double* winX, double* winY, double* winZ) {
    // The GLU status is discarded and 0 is always returned.
    gluProject(x, y, z, mModelMatrix.data(), mProjectionMatrix.data(), mViewport.data(), winX, winY, winZ);
    return 0;
}

int DisplayPlot3D::ShowPropertiesDialog() {
    mPropsDialog.EditProperties(mProperties);
    mDirty = true;   // a new point size or alpha must reach the display list
    return 0;
}

void DisplayPlot3D::ResetView() {
    // mDirty makes the next Draw rebuild the list with the reset camera.
    mCamera->Reset();
    mDirty = true;
}

bool DisplayPlot3D::AxisFeatures(int& fx, int& fy, int& fz) const {
    // A feature index counts as valid in 0..NumFeatures-1. All three axes must be valid or none is
    // written out.
    auto valid = [](int f) { return f >= 0 && f < SpikeRecord::NumFeatures; };
    if (!valid(mFeatureX) || !valid(mFeatureY) || !valid(mFeatureZ)) return false;
    fx = mFeatureX;
    fy = mFeatureY;
    fz = mFeatureZ;
    return true;
}

void DisplayPlot3D::Draw() {
    if (!mToolTip.IsCreated()) mToolTip.Create(mMainWindow, WaveformToolTip::ToolTipIdentifier);
    // Both scales are recomputed on every Draw from the AD maximum, overriding the member
    // defaults. For an AD maximum of 32768, the zoom scale is 8 and the pan scale is 2.
    mZoomScale = mADMaxValue / 4096.0;
    mPanScale = mADMaxValue / 16384.0;
    // The lambda draws the picture for the list. The saved matrices, angles and tick labels are
    // refreshed only when it runs.
    DrawThroughDisplayList(
        PlotDisplayList3D,
        [this] {
            Vec3 eye;
            Vec3 focus;
            mCamera->GetCameraPosition(&eye);
            mCamera->GetFocalPoint(&focus);
            // 45 degree field of view, near plane 1, far plane 1000000, in feature units.
            mPlotOpenGL.SetPerspectiveView(mPosition.x, mPosition.y, &eye, &focus, 45.0f, mWidth, mHeight, 1,
                                           1000000);
            // Read right after the perspective is set. The modelview is saved later in SaveView,
            // once the view transforms are applied.
            glGetDoublev(GL_PROJECTION_MATRIX, mProjectionMatrix.data());
            mPlotOpenGL.GetViewport(mViewport.data());
            // The angles must be read before DrawSpikePoints and DrawAxes3D. SaveView rotates by
            // them, and the tick-label visibility test reads them.
            mCamera->GetAngles(&mViewAngleY, &mViewAngleX);
            DrawSpikePoints();
            DrawAxes3D();
            DrawLasso();
            if (mShowButtons) DrawTitleButtons();
            DrawFrameAndTitle("3D Plot");
        },
        false);
    // Drawn after the list on every Draw, so the marker can appear or vanish with only a redraw
    // and no rebuild.
    DrawPickMarker();
}

// Moves the focal point to the origin, then rotates about X and then Y. The resulting modelview is
// saved so that lasso selection and picking use the exact transform the points are drawn with.
void DisplayPlot3D::SaveView() {
    Vec3 focus;
    mCamera->GetFocalPoint(&focus);
    glTranslatef(-focus.x, -focus.y, -focus.z);
    glRotatef(mViewAngleX, 1.0f, 0.0f, 0.0f);
    glRotatef(mViewAngleY, 0.0f, 1.0f, 0.0f);
    glGetDoublev(GL_MODELVIEW_MATRIX, mModelMatrix.data());
}

void DisplayPlot3D::DrawSpikePoints() {
    SaveView();
    const bool blending = mProperties.mAlphaBlending;
    if (blending) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glShadeModel(GL_SMOOTH);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    }
    // The property point size applies whether or not blending is on.
    glPointSize(mProperties.mPointSize);

    // The pick reads the points of the picture being drawn.
    const SpikeCoordinates* spikes = Scatter().Refresh();
    if (spikes != nullptr && mClusterEngine != nullptr) {
        SpikePointArrays::Colouring colouring;
        // Builds one colour, defined flag and mask per cluster. A mask is stored only for clusters
        // other than 0 whose number ClusterNumberToMask converts with a zero result. Cluster 0 and
        // failed conversions keep the Colouring default.
        for (int c = 0; c < SpikePointArrays::NumClusters; ++c) {
            const auto k = static_cast<std::size_t>(c);
            colouring.colors[k] = ClusterDisplayColor(c);
            colouring.defined[k] = mClusterEngine->IsClusterDefined(c);
            int mask = c;
            if (c != 0 && ClusterNumberToMask(mask) == 0) colouring.masks[k] = static_cast<std::uint32_t>(mask);
        }
        colouring.alpha = mProperties.mAlphaLevel;
        colouring.everyPass = blending;
        Scatter().Points(colouring, mPoints, mPlotOpenGL.FrameNumber()).Draw();
    } else {
        // Clears the previous arrays when there is no spike data or no cluster engine, so no stale
        // points remain.
        mPoints.Clear();
    }
    if (blending) glDisable(GL_BLEND);
}

// Example: an AD maximum of 2047 gives log10 3.31, minus 1 is 2.31, truncated to 2, so the spacing
// is 100. For 5, -0.30 truncates to 0, giving 1. Only 1 drops to -1, and lround(0.1) gives 0.
int DisplayPlot3D::TickSpacing(int adMax) {
    if (adMax <= 0) return 0;
    const int exponent = static_cast<int>(std::log10(static_cast<double>(adMax)) - 1.0);
    return static_cast<int>(std::lround(std::pow(10.0, exponent)));
}

// The Y angle near 0 (mod 180) with the X angle near 0 hides Z labels. The Y angle near 90 with
// the X angle near 0 hides X labels. The X angle near 90 hides Y labels. Example: Y 3 and X 178
// give a1 3 and a3 2, so Z is hidden.
DisplayPlot3D::TickLabelAxes DisplayPlot3D::ShownTickLabels(float viewAngleY, float viewAngleX) {
    const int a1 = FoldedAngle(viewAngleY);
    const int a2 = FoldedAngle(viewAngleY - 90.0f);
    const int a3 = FoldedAngle(viewAngleX);
    TickLabelAxes shown;
    if (a1 < kEdgeOnDegrees) {
        if (a3 < kEdgeOnDegrees) shown.z = false;
    } else if (a2 < kEdgeOnDegrees) {
        if (a3 < kEdgeOnDegrees) shown.x = false;
    }
    if (std::abs(a3 - 90) < kEdgeOnDegrees) shown.y = false;
    return shown;
}

void DisplayPlot3D::DrawAxes3D() {
    PlotOpenGL& gl = mPlotOpenGL;
    // In doubles and 64 bits: an AD maximum at the int limit must neither wrap the axis
    // ends nor the tick count.
    const std::int64_t adMax = mADMaxValue;
    const double a = static_cast<double>(adMax);
    const COLORREF pos = mProperties.mPositiveAxisColor;
    const COLORREF neg = mProperties.mNegativeAxisColor;
    mTickLabelsDrawn.clear();

    // Positive half-axes use the positive colour and negative half-axes the negative colour, each
    // with length equal to the AD maximum.
    gl.DrawLineD(0, 0, 0, a, 0, 0, pos, 1, 1.0f);
    gl.DrawLineD(0, 0, 0, 0, a, 0, pos, 1, 1.0f);
    gl.DrawLineD(0, 0, 0, 0, 0, a, pos, 1, 1.0f);
    gl.DrawLineD(0, 0, 0, -a, 0, 0, neg, 1, 1.0f);
    gl.DrawLineD(0, 0, 0, 0, -a, 0, neg, 1, 1.0f);
    gl.DrawLineD(0, 0, 0, 0, 0, -a, neg, 1, 1.0f);
    // A side plot shows only the six axis lines: no letters, ticks or labels.
    if (mSidePlot) return;

    const double o = kLetterOffset;
    // Each positive axis gets a letter past its end and a second one near the origin. The negative
    // axes get one past their far end.
    gl.DrawTextD("X", a + o, o, o, pos);
    gl.DrawTextD("X", o, 0, 0, pos);
    gl.DrawTextD("Y", o, a + o, o, pos);
    gl.DrawTextD("Y", 0, o, 0, pos);
    gl.DrawTextD("Z", o, o, a + o, pos);
    gl.DrawTextD("Z", 0, 0, o, pos);
    gl.DrawTextD("X", -a - o, -o, -o, neg);
    gl.DrawTextD("Y", -o, -a - o, -o, neg);
    gl.DrawTextD("Z", -o, -o, -a - o, neg);

    // Kept in 64 bits so k += t cannot wrap near the int limit. Ticks lie strictly inside the
    // axis. For 2047 with spacing 100, they fall at 100..2000, 20 per axis.
    const std::int64_t t = TickSpacing(mADMaxValue);
    if (t <= 0) return;
    const TickLabelAxes shown = ShownTickLabels(mViewAngleY, mViewAngleX);
    double lastX = 0.0;
    double lastY = 0.0;
    // Labels that would crowd the right edge or the previous label are left out.
    auto label = [&](bool axisShown, std::int64_t k, double x, double y, double z) {
        if (!axisShown) return;
        double wx = 0.0, wy = 0.0, wz = 0.0;
        ProjectToWindowD(x, y, z, &wx, &wy, &wz);
        if (std::fabs(wx - mWidth) <= 30.0) return;
        // A label is skipped only when it is both within 10 pixels vertically and within 30 pixels
        // horizontally of the last one drawn.
        if (std::fabs(wy - lastY) < 10.0 && std::fabs(wx - lastX) < 30.0) return;
        gl.DrawTextD(std::to_string(k), x, y, z, pos);
        lastX = wx;
        lastY = wy;
        mTickLabelsDrawn.push_back(static_cast<int>(k));
    };
    const double len = kTickLength;
    // Axis by axis, so that the crowding test compares neighbours on one axis.
    for (std::int64_t k = t; k < adMax; k += t) {
        const double d = static_cast<double>(k);
        gl.DrawLineD(d, 0, 0, d, len, 0, pos, 1, 1.0f);
        gl.DrawLineD(d, 0, 0, d, 0, len, pos, 1, 1.0f);
        label(shown.x, k, d + o, o, 0);
    }
    for (std::int64_t k = t; k < adMax; k += t) {
        const double d = static_cast<double>(k);
        gl.DrawLineD(0, d, 0, len, d, 0, pos, 1, 1.0f);
        gl.DrawLineD(0, d, 0, 0, d, len, pos, 1, 1.0f);
        label(shown.y, k, o, d + o, 0);
    }
    for (std::int64_t k = t; k < adMax; k += t) {
        const double d = static_cast<double>(k);
        gl.DrawLineD(0, 0, d, len, 0, d, pos, 1, 1.0f);
        gl.DrawLineD(0, 0, d, 0, len, d, pos, 1, 1.0f);
        label(shown.z, k, o, 0, d + o);
    }
    // Negative half-axes get crossing tick marks in two planes each, but no labels.
    for (std::int64_t k = t; k < adMax; k += t) {
        const double d = static_cast<double>(k);
        gl.DrawLineD(-d, -len, 0, -d, len, 0, neg, 1, 1.0f);
        gl.DrawLineD(-d, 0, -len, -d, 0, len, neg, 1, 1.0f);
        gl.DrawLineD(-len, -d, 0, len, -d, 0, neg, 1, 1.0f);
        gl.DrawLineD(0, -d, -len, 0, -d, len, neg, 1, 1.0f);
        gl.DrawLineD(-len, 0, -d, len, 0, -d, neg, 1, 1.0f);
        gl.DrawLineD(0, -len, -d, 0, len, -d, neg, 1, 1.0f);
    }
}

// Only drawn while a lasso is active, has points, and the current cluster and its colour can be
// read. DrawLasso runs inside the list, so each new point needs mDirty set.
void DisplayPlot3D::DrawLasso() {
    if (mClusterEngine == nullptr || !mLassoActive || mLassoPoints.empty()) return;
    int current = 0;
    COLORREF color = 0;
    if (mClusterEngine->GetCurrentCluster(current) != StatusOk) return;
    if (mClusterEngine->GetClusterColor(current, color) != StatusOk) return;

    PlotOpenGL& gl = mPlotOpenGL;
    const int h = mWindowHeight;
    // Pixel view with y upward, so each stored window y (measured from the top) is drawn at h - y.
    gl.SetOrthoView(0, 0, mWindowWidth, h, 0, mWindowWidth, 0, h, -2, 2);
    for (const IntPoint& p : mLassoPoints) gl.DrawPoint(p.x, h - p.y, 0, kWhite, 3, 1.0f);

    const double tol = mLassoTolerance;
    const double fx = mLassoPoints.front().x;
    const double fy = h - mLassoPoints.front().y;
    // A grey square of half-side equal to the tolerance around the first point marks where a click
    // closes the lasso.
    gl.DrawLineD(fx - tol, fy - tol, 0, fx + tol, fy - tol, 0, kLassoSquareGrey, 1, 1.0f);
    gl.DrawLineD(fx + tol, fy - tol, 0, fx + tol, fy + tol, 0, kLassoSquareGrey, 1, 1.0f);
    gl.DrawLineD(fx + tol, fy + tol, 0, fx - tol, fy + tol, 0, kLassoSquareGrey, 1, 1.0f);
    gl.DrawLineD(fx - tol, fy + tol, 0, fx - tol, fy - tol, 0, kLassoSquareGrey, 1, 1.0f);

    if (mLassoPoints.size() < 2) return;
    for (std::size_t i = 1; i < mLassoPoints.size(); ++i) {
        const IntPoint& p = mLassoPoints[i - 1];
        const IntPoint& q = mLassoPoints[i];
        gl.DrawLine(p.x, h - p.y, 0, q.x, h - q.y, 0, color, 1, 1.0f);
    }
    const IntPoint& last = mLassoPoints.back();
    // The closing segment is drawn at depth -1 in the cluster colour with each channel halved. For
    // example, 0xFF8040 becomes 0x7F4020.
    gl.DrawLine(last.x, h - last.y, -1, static_cast<int>(fx), static_cast<int>(fy), -1, (color >> 1) & 0x7F7F7F, 1,
                1.0f);
}

void DisplayPlot3D::DrawPickMarker() {
    if (!mPickMarker) return;
    // Pixel view with y upward, matching mPickMarker. Flushed because this runs after the list,
    // outside the rebuild.
    mPlotOpenGL.SetOrthoView(0, 0, mWindowWidth, mWindowHeight, 0, mWindowWidth, 0, mWindowHeight, -1, 1);
    mPlotOpenGL.DrawPoint(mPickMarker->x, mPickMarker->y, 0, kPickRed, kPickMarkerSize, 1.0f);
    mPlotOpenGL.Flush();
}

MouseRouteResult DisplayPlot3D::OnMouseButton(int flags, int x, int y, bool leftDown) {
    const bool alt = IsKeyDown(AsyncKey::AltOrMeta);
    const bool shift = IsKeyDown(AsyncKey::Shift);
    const bool ctrl = IsKeyDown(AsyncKey::Control);
    if (!mVisible) return MouseRouteNotHandled;
    // Any release that is not a left press discards an unfinished lasso's points and reports a
    // change. It returns NotHandled when there was nothing to discard.
    if (!leftDown) {
        if (mLassoPoints.empty()) return MouseRouteNotHandled;
        mLassoPoints.clear();
        return MouseRouteChanged;
    }
    int point[2];
    if (!WindowToPlot(x, y, point)) return MouseRouteNotHandled;
    // In a plot that is not the main one, a click inside the plot goes only to the title buttons.
    if (flags == NotMainPlotFlags) return TitleButtonClick(x, y, PlotId3D);
    if (ctrl && !alt && !shift) {
        const int result = AddLassoPoint(x, y);
        // A positive result, such as 2 for a closed lasso, goes back unchanged as the route
        // result. Otherwise the list is marked dirty so the new point shows.
        if (result > 0) return static_cast<MouseRouteResult>(result);
        mDirty = true;
    }
    return MouseRouteChanged;
}

int DisplayPlot3D::AddLassoPoint(int x, int y) {
    if (mClusterEngine == nullptr) return StatusInvalid;
    int selected = 0;
    int current = 0;
    mClusterEngine->GetNumSelectedClusters(selected);
    mClusterEngine->GetCurrentCluster(current);
    // The selection count and current cluster are used as read, without checking their statuses.
    if (selected != 1 || current == 0) return StatusInvalid;

    // After a drag has ended the lasso, leftover points are dropped and a new lasso starts.
    if (!mLassoActive) mLassoPoints.clear();
    mLassoActive = true;
    const IntPoint click{x, y};
    mLassoPoints.push_back(click);
    // The lasso can close only from the fourth click on. It closes either within the tolerance of
    // the first point on both axes, or on a click at the same pixel as the previous one. Example,
    // tolerance 5: first (100,100), click (104,97) closes.
    if (mLassoPoints.size() > 3) {
        const IntPoint& first = mLassoPoints.front();
        const bool nearFirst = std::abs(x - first.x) <= mLassoTolerance && std::abs(y - first.y) <= mLassoTolerance;
        if (nearFirst || click == mLastClick) {
            // Flipped to y upward to match the saved viewport and matrices before hulling and
            // selecting. The closing click stays in the polygon.
            for (IntPoint& p : mLassoPoints) p.y = mWindowHeight - p.y;
            mClusterEngine->ComputeConvexHull(mLassoPoints);
            mClusterEngine->SelectSpikesInPolygon(mLassoPoints, mModelMatrix, mProjectionMatrix, mViewport);
            mLassoPoints.clear();
            return MouseRouteHandled;
        }
    }
    // Not updated on the closing click, since the points are cleared there.
    mLastClick = click;
    return StatusOk;
}

MouseRouteResult DisplayPlot3D::OnMouseMove(int, int x, int y) {
    const bool alt = IsKeyDown(AsyncKey::AltOrMeta);
    const bool shift = IsKeyDown(AsyncKey::Shift);
    const bool ctrl = IsKeyDown(AsyncKey::Control);
    const bool left = IsKeyDown(AsyncKey::LeftButton);
    const bool middle = IsKeyDown(AsyncKey::MiddleButton);
    const bool right = IsKeyDown(AsyncKey::RightButton);
    Vec3 eye;
    mCamera->GetCameraPosition(&eye);
    const double z = eye.z;

    MouseRouteResult result = MouseRouteNotHandled;
    // Shift with the right button alone picks a spike. Any other move hides the tip and marker.
    if (right && !left && shift) {
        PickNearestSpike(x, y);
    } else {
        HideToolTip();
        SetCursor(platform::CursorShape::Cross);
        // A middle drag or a left+right drag ends the lasso, so the next Ctrl+click starts a new
        // one.
        if (middle || (left && right)) {
            mLassoActive = false;
            const double dx = x - mLastMouse.x;
            const double dy = y - mLastMouse.y;
            // A locked drag keeps to the direction of its first move.
            auto lock = [&] {
                // Horizontal only when |dx| is strictly greater than |dy|. A first move of (3,3)
                // locks vertical.
                if (mDragLocked) return;
                mDragHorizontal = std::fabs(dy) < std::fabs(dx);
                mDragLocked = true;
            };
            if (alt && ctrl && !shift) {
                mDragLocked = false;
                // Alt+Ctrl dollies along the view axis. The step grows with the eye's z, so
                // distant views move faster.
                mCamera->Pan(0.0f, 0.0f, static_cast<float>(dy * -mZoomScale * (z / 800.0)));
            } else if (alt && !ctrl) {
                const double a = dx * mRotateScale;
                const double b = dy * mRotateScale;
                if (shift) {
                    lock();
                    mCamera->Rotate(mDragHorizontal ? static_cast<float>(a) : 0.0f,
                                    mDragHorizontal ? 0.0f : static_cast<float>(b), 0.0f);
                } else {
                    mDragLocked = false;
                    mCamera->Rotate(static_cast<float>(a), static_cast<float>(b), 0.0f);
                }
            } else if (!alt && !ctrl) {
                const double a = dx * mPanScale * (z / 1000.0);
                const double b = dy * mPanScale * (z / 1000.0);
                if (shift) {
                    lock();
                    mCamera->Pan(mDragHorizontal ? static_cast<float>(a) : 0.0f,
                                 mDragHorizontal ? 0.0f : static_cast<float>(b), 0.0f);
                } else {
                    mDragLocked = false;
                    mCamera->Pan(static_cast<float>(a), static_cast<float>(b), 0.0f);
                }
            }
            result = MouseRouteChanged;
        } else {
            // Without a drag the lock is released, so the next Shift drag picks its direction
            // anew.
            mDragLocked = false;
        }
    }
    // Updated on every move, so each delta is measured from the previous event.
    mLastMouse = {x, y};
    return result;
}

MouseRouteResult DisplayPlot3D::OnMouseWheel(int, std::int16_t delta, int, int) {
    Vec3 eye;
    mCamera->GetCameraPosition(&eye);
    // Example: delta 120, zoom scale 8 and eye z 1500 give a dolly of 960.
    mCamera->Pan(0.0f, 0.0f, static_cast<float>(delta * mZoomScale * (eye.z / 1500.0)));
    mLassoActive = false;
    return MouseRouteChanged;
}

void DisplayPlot3D::HideToolTip() {
    mToolTip.Hide();
    // A redraw is posted only when a marker was showing, so repeated moves without a pick post
    // nothing.
    if (!mPickMarker) return;
    mPickMarker.reset();
    if (mWindowRequests != nullptr) mWindowRequests->PostRedraw();
}

DisplayPlot3D::NearestSpike DisplayPlot3D::FindNearestProjected(const SpikeCoordinates& points,
                                                                const std::array<double, 16>& model,
                                                                const std::array<double, 16>& projection,
                                                                const std::array<int, 4>& viewport, double x,
                                                                double y) {
    NearestSpike nearest;
    const int count = points.Count();
    // Only three-dimensional coordinates are searched. Anything else yields index -1.
    if (count <= 0 || points.Dims() != 3) return nearest;
    const std::int32_t* values = points.Values();

    // The exact distance of one spike, as gluProject places it; a spike it cannot
    // project counts as lying at the window's origin.
    auto exact = [&](int i, double* wx, double* wy) {
        const std::int32_t* p = values + 3 * static_cast<std::size_t>(i);
        double wz = 0.0;
        *wx = 0.0;
        *wy = 0.0;
        gluProject(p[0], p[1], p[2], model.data(), projection.data(), viewport.data(), wx, wy, &wz);
        return std::hypot(*wx - x, *wy - y);
    };

    // Every spike is first placed through the folded matrix, which rounds a little
    // differently from gluProject's two steps; only spikes that come within a safe margin
    // of the nearest so far are placed again exactly and compared as before. The margin
    // is far wider than the folding's rounding (about 1e-9 of a distance), and a spike
    // with a clip w close to 0, where the rounding grows, is always placed exactly.
    std::array<double, 16> c{};
    // Folded matrix c = projection × model in OpenGL's column-major layout, with c[column * 4 +
    // row].
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            for (int k = 0; k < 4; ++k) c[column * 4 + row] += projection[k * 4 + row] * model[column * 4 + k];
    const double magnitude = static_cast<double>(points.MaxMagnitude());
    // An upper bound on |w| for any point within MaxMagnitude. Points whose w falls below a
    // millionth of it skip the quick test.
    const double wScale = (std::fabs(c[3]) + std::fabs(c[7]) + std::fabs(c[11])) * magnitude + std::fabs(c[15]);
    const double wFloor = 1e-6 * wScale;
    const double halfWidth = 0.5 * viewport[2];
    const double halfHeight = 0.5 * viewport[3];

    double best = std::numeric_limits<double>::infinity();
    double reach = std::numeric_limits<double>::infinity();   // squared margin around best
    for (int i = 0; i < count; ++i) {
        const std::int32_t* p = values + 3 * static_cast<std::size_t>(i);
        const double px = p[0], py = p[1], pz = p[2];
        const double w = c[3] * px + c[7] * py + c[11] * pz + c[15];
        if (std::fabs(w) > wFloor) {
            const double inverse = 1.0 / w;
            // The same viewport mapping as gluProject: origin + (ndc + 1) × half the size.
            const double dx = viewport[0] + ((c[0] * px + c[4] * py + c[8] * pz + c[12]) * inverse + 1.0) * halfWidth - x;
            const double dy = viewport[1] + ((c[1] * px + c[5] * py + c[9] * pz + c[13]) * inverse + 1.0) * halfHeight - y;
            // reach starts infinite, so the first spike is always placed exactly.
            if (dx * dx + dy * dy > reach) continue;
        }
        double wx = 0.0, wy = 0.0;
        const double distance = exact(i, &wx, &wy);
        // Strictly less, so of equally near spikes the first in record order is kept.
        if (distance < best) {
            best = distance;
            nearest = {i, distance, wx, wy};
            // Example: best 4 gives a margin of 4.001004 and a reach of about 16.008.
            const double margin = best * (1.0 + 1e-6) + 1e-3;
            reach = margin * margin;
        }
    }
    return nearest;
}

int DisplayPlot3D::PickNearestSpike(int x, int y) {
    SetCursor(platform::CursorShape::Pick);
    const std::uint8_t* buffer = mSpikeData != nullptr ? mSpikeData->GetRecordBuffer() : nullptr;
    const int count = buffer != nullptr ? mSpikeData->GetNumRecords() : 0;
    int fx = 0, fy = 0, fz = 0;
    // Needs records and three valid axis features. Otherwise nothing is shown, and the tip is left
    // as it was.
    if (count <= 0 || !AxisFeatures(fx, fy, fz)) return 0;
    // Current, not Refresh, so the search runs over the points of the last picture.
    const SpikeCoordinates* spikes = Scatter().Current();
    if (spikes == nullptr) return 0;
    // The mouse y is flipped to y upward to match the saved viewport.
    const double flippedY = mWindowHeight - y;
    const NearestSpike nearest = FindNearestProjected(*spikes, mModelMatrix, mProjectionMatrix, mViewport, x, flippedY);
    if (nearest.index < 0 || nearest.distance > kPickRadius) {
        HideToolTip();
        return 0;
    }

    // The point index is used directly as the record index.
    const std::uint8_t* record = buffer + static_cast<std::size_t>(nearest.index) * mSpikeData->GetRecordSize();
    int cluster = static_cast<int>(SpikeRecord::Load<std::uint32_t>(record + mSpikeData->GetClusterMaskOffset()));
    // The record's cluster mask is reduced by MaskToLowestCluster before the colour lookup. A
    // failed lookup leaves the colour 0.
    MaskToLowestCluster(cluster);
    COLORREF color = 0;
    if (mClusterEngine != nullptr) mClusterEngine->GetClusterColor(cluster, color);
    switch (mSpikeData->GetNumChannels()) {
        case 1: mToolTip.SetSingleRecord(record, color); break;
        case 2: mToolTip.SetStereotrodeRecord(record, color); break;
        // Any channel count other than 1 or 2 uses the tetrode layout.
        default: mToolTip.SetTetrodeRecord(record, color); break;
    }
    mToolTip.MoveNear(x, y);
    // Rounded to whole pixels. The posted redraw lets Draw show it through DrawPickMarker.
    mPickMarker = IntPoint{static_cast<int>(std::lround(nearest.winX)), static_cast<int>(std::lround(nearest.winY))};
    if (mWindowRequests != nullptr) mWindowRequests->PostRedraw();
    return 0;
}
