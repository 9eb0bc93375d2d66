/*
 * Draws one feature plane of the loaded spikes (XY, YZ or XZ, chosen by mPlotId) with its axes,
 * the cluster hulls and range boxes, and any boundary the user is drawing, and turns mouse input
 * into panning, zooming, spike picking and new cluster boundaries. Draw sets the view from the
 * shared bounds mViewXMin..mViewYMax and saves the model-view, projection and viewport it used;
 * WindowToWorld and PickNearestSpike invert exactly those saved matrices, so clicks are mapped to
 * world points only after a first Draw. DrawHulls marks each hull it draws in mHullDrawn and
 * DrawRanges clears those marks, so the two must run in that order. The click handlers build a
 * boundary through mDefining, mRangeClickCount, mClickPos and mPolygon, which DrawDefinition reads
 * back, and hand the finished boundary to the cluster engine after taking an undo snapshot.
 */
#include "plots/DisplayPlot2D.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <vector>

#include "context/NumberText.h"
#include "context/SpikeRecord.h"
#include "context/StatusCode.h"
#include "data/SpikeDataContainerInterface.h"
#include "features/ParallelRecords.h"
#include "platform/WindowRequests.h"
#include "plots/CanvasInterface.h"
#include "render/PlotOpenGL.h"

namespace {

constexpr COLORREF kGrey = 0x808080;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr float kOpaque = 1.0f;
// Largest screen distance between the cursor and a projected spike that PickNearestSpike still
// accepts as a hit.
constexpr float kPickRadius = 10.0f;       // pixels
// Each wheel step multiplies or divides the half span by this: a half span of 1000 becomes 1500 or
// about 667.
constexpr double kWheelFactor = 1.5;
// Each drag-zoom move event changes the half span by 5 %.
constexpr double kDragZoomFactor = 1.05;
// World units ResetRange adds on each side of the AD maximum.
constexpr int kDefaultMargin = 60;

// Halves every 8-bit channel at once: the shift moves each channel's low bit into the next
// channel's top bit, and the mask clears those bits, e.g. 0xFF8040 becomes 0x7F4020.
COLORREF Dimmed(COLORREF color) { return (color >> 1) & 0x7F7F7F; }

// memcpy reads the integer from any byte position in a record, aligned or not, in host byte order.
std::int32_t ReadInt32(const std::uint8_t* place) {
    std::int32_t value = 0;
    std::memcpy(&value, place, sizeof value);
    return value;
}

// The records of the loaded data as the plane reads them in place.
struct Records {
    // Start of the first record; records follow each other every `size` bytes.
    const std::uint8_t* buffer = nullptr;
    int count = 0;
    int size = 0;
    int featureOffset = 0;
    int maskOffset = 0;

    // Copies the record layout from the shared spike data; returns true only for at least one
    // record whose cluster mask fits inside the record, e.g. size 40 accepts a mask offset of 36
    // but not 37.
    bool Load() {
        const SpikeDataContainerInterface* data = Ostrevant3DBase::mSpikeData;
        if (data == nullptr || data->GetRecordBuffer() == nullptr) return false;
        buffer = data->GetRecordBuffer();
        count = data->GetNumRecords();
        size = data->GetRecordSize();
        featureOffset = data->GetFeatureOffset();
        maskOffset = data->GetClusterMaskOffset();
        return count > 0 && size > 0 && maskOffset >= 0 && maskOffset + 4 <= size;
    }
    // The product is taken in size_t so that a large record index times the record size cannot
    // overflow int.
    const std::uint8_t* Record(int r) const { return buffer + static_cast<std::size_t>(r) * size; }
    int Mask(int r) const { return ReadInt32(Record(r) + maskOffset); }
    // A feature the record holds: within the eight feature slots and inside the record.
    bool HoldsFeature(int feature) const {
        // Feature f takes four bytes at featureOffset + 4 * f, e.g. offset 8 and feature 2 need
        // bytes 8 to 19, so size must be at least 20.
        return feature >= 0 && feature < SpikeRecord::NumFeatures && featureOffset >= 0 && featureOffset + 4 * (feature + 1) <= size;
    }
};

}  // namespace

// mRangeMargin is set before ResetRange because the first view is built from it and the AD
// maximum.
DisplayPlot2D::DisplayPlot2D() {
    mShowButtons = true;
    mVisible = true;
    mRangeMargin = kDefaultMargin;
    ResetRange();
    // Matching mLastADMax keeps the first Draw from resetting the view a second time.
    mLastADMax = mADMaxValue;
    // Only a starting value: every Draw recomputes it from the AD maximum and the plot width.
    mPanScale = 6;
}

DisplayPlot2D::~DisplayPlot2D() = default;

// ---- plane and view ----

bool DisplayPlot2D::PlaneFeatures(int* horizontal, int* vertical) const {
    *horizontal = HorizontalFeature();
    *vertical = VerticalFeature();
    // False when the plot id is not one of the three planes, or a plane feature index is negative.
    return *horizontal >= 0 && *vertical >= 0;
}

// The plane's horizontal axis shows Y for YZ and X for the other two planes.
int DisplayPlot2D::HorizontalFeature() const {
    switch (mPlotId) {
        case PlotIdPlaneXY: return mFeatureX;
        case PlotIdPlaneYZ: return mFeatureY;
        case PlotIdPlaneXZ: return mFeatureX;
        default: return -1;
    }
}

int DisplayPlot2D::VerticalFeature() const {
    switch (mPlotId) {
        case PlotIdPlaneXY: return mFeatureY;
        case PlotIdPlaneYZ: return mFeatureZ;
        case PlotIdPlaneXZ: return mFeatureZ;
        default: return -1;
    }
}

// An empty title marks a plot id that is no plane; Draw returns early on it.
std::string DisplayPlot2D::Title() const {
    switch (mPlotId) {
        case PlotIdPlaneXY: return "2D Plane XY";
        case PlotIdPlaneYZ: return "2D Plane YZ";
        case PlotIdPlaneXZ: return "2D Plane XZ";
        default: return "";
    }
}

// Builds a square view: both axes get the same half span around the given centre.
void DisplayPlot2D::SetViewAround(long long centreX, long long centreY, double half) {
    // A truncated 5 % step cannot grow a half span below 20 again, and a span beyond
    // the int range would wrap: keep the view where zooming can always come back from.
    half = std::clamp(half, static_cast<double>(MinHalfSpan), static_cast<double>(MaxHalfSpan));
    // The half span is truncated, so the full span is 2 * h; e.g. centre (100, -50) with half 30.7
    // gives X 70..130 and Y -80..-20.
    const auto h = static_cast<long long>(half);
    centreX = std::clamp<long long>(centreX, -MaxCentre, MaxCentre);
    centreY = std::clamp<long long>(centreY, -MaxCentre, MaxCentre);
    mViewXMin = static_cast<int>(centreX - h);
    mViewXMax = static_cast<int>(centreX + h);
    mViewYMin = static_cast<int>(centreY - h);
    mViewYMax = static_cast<int>(centreY + h);
}

// Measured on the X axis only.
double DisplayPlot2D::HalfSpan() const { return (static_cast<double>(mViewXMax) - mViewXMin) / 2.0; }

void DisplayPlot2D::SetViewAroundCentre(double half) {
    // The sum of two int bounds can exceed the int range, so the centre is computed in 64 bits.
    const long long centreX = (static_cast<long long>(mViewXMax) + mViewXMin) / 2;
    const long long centreY = (static_cast<long long>(mViewYMax) + mViewYMin) / 2;
    SetViewAround(centreX, centreY, half);
}

// Centres the view on the origin with the margin outside the AD maximum, e.g. AD maximum 1000 and
// margin 60 give -1060..1060 on both axes.
int DisplayPlot2D::ResetRange() {
    SetViewAround(0, 0, static_cast<double>(mADMaxValue) + mRangeMargin);
    return StatusOk;
}

// Unlike ResetRange, leaves no margin and flags the plot for a redraw.
void DisplayPlot2D::ResetView() {
    SetViewAround(0, 0, mADMaxValue);
    mDirty = true;
}

// Divides every bound by 1.5, shrinking the view about the world origin, then shifts it by the
// clicked world point: a view of -900..900 clicked at 300 becomes -300..900. Without saved
// matrices the view stays as it is and StatusOk is still returned.
int DisplayPlot2D::ZoomAtPoint(int x, int y) {
    int worldX = 0, worldY = 0;
    if (!WindowToWorld(x, y, &worldX, &worldY)) return StatusOk;
    auto shrink = [](int bound) { return static_cast<int>(static_cast<float>(bound) / 1.5f); };
    mViewXMin = shrink(mViewXMin) + worldX;
    mViewXMax = shrink(mViewXMax) + worldX;
    mViewYMin = shrink(mViewYMin) + worldY;
    mViewYMax = shrink(mViewYMax) + worldY;
    return StatusOk;
}

void DisplayPlot2D::ZoomIn() {
    // Refuses the step if either span would fall below twice MinHalfSpan after dividing by 1.5.
    if ((static_cast<double>(mViewXMax) - mViewXMin) / 1.5 < 2.0 * MinHalfSpan ||
        (static_cast<double>(mViewYMax) - mViewYMin) / 1.5 < 2.0 * MinHalfSpan)
        return;
    // Scales about the world origin, not the view centre: a range of 100..400 becomes 66..266.
    for (int* bound : {&mViewXMin, &mViewYMin, &mViewXMax, &mViewYMax}) *bound = static_cast<int>(*bound / 1.5);
}

void DisplayPlot2D::ZoomOut() {
    // Within the centre and span limits, so that every bound stays an int.
    constexpr double limit = static_cast<double>(MaxCentre) + MaxHalfSpan;
    // Multiplying each bound by 1.5 grows the view about the world origin.
    for (int* bound : {&mViewXMin, &mViewYMin, &mViewXMax, &mViewYMax})
        *bound = static_cast<int>(std::clamp(*bound * 1.5, -limit, limit));
}

void DisplayPlot2D::ZoomAtPixel(int px, int py) {
    if (mWidth <= 0 || mHeight <= 0) return;
    const double spanX = static_cast<double>(mViewXMax) - mViewXMin;
    const double spanY = static_cast<double>(mViewYMax) - mViewYMin;
    const auto centreX = static_cast<long long>(mViewXMin + px * spanX / mWidth);
    const auto centreY = static_cast<long long>(mViewYMin + py * spanY / mHeight);
    SetViewAround(centreX, centreY, spanX / 3.0);
}

// ---- projections ----

int DisplayPlot2D::ProjectToWindow(float x, float y, float z, double* winX, double* winY, double* winZ) {
    // Uses the matrices saved by the last Draw; the result is always StatusOk.
    gluProject(x, y, z, mModelviewMatrix.data(), mProjectionMatrix.data(), mViewport.data(), winX, winY, winZ);
    return StatusOk;
}

void DisplayPlot2D::ProjectToPixels(int x, int y, int z, double* winX, double* winY, double* winZ) const {
    gluProject(x, y, z, mModelviewMatrix.data(), mProjectionMatrix.data(), mViewport.data(), winX, winY, winZ);
}

void DisplayPlot2D::ProjectXYToPixels(int x, int y, double* winX, double* winY) const {
    double winZ = 0.0;
    ProjectToPixels(x, y, 0, winX, winY, &winZ);
}

// Window y grows downward while the viewport's y grows upward, hence mWindowHeight - y; a matrix
// gluUnProject cannot invert also yields false.
bool DisplayPlot2D::UnprojectToWorld(double x, double y, double* worldX, double* worldY) const {
    // Before the first rebuild there are no matrices to invert.
    if (!mMatricesSaved) return false;
    double objX = 0.0, objY = 0.0, objZ = 0.0;
    if (gluUnProject(x, mWindowHeight - y, 0.0, mModelviewMatrix.data(), mProjectionMatrix.data(), mViewport.data(),
                     &objX, &objY, &objZ) != GL_TRUE)
        return false;
    *worldX = objX;
    *worldY = objY;
    return true;
}

bool DisplayPlot2D::WindowToWorld(double x, double y, int* worldX, int* worldY) const {
    // Before the first rebuild there are no matrices to invert: a click then must not
    // store a boundary at some arbitrary point.
    double objX = 0.0, objY = 0.0;
    if (!UnprojectToWorld(x, y, &objX, &objY)) return false;
    *worldX = DoubleToInt32(objX);
    *worldY = DoubleToInt32(objY);
    return true;
}

// ---- drawing ----

void DisplayPlot2D::Draw() {
    if (Title().empty()) return;   // no plane: its list would be a glyph's
    // The tooltip is created on the first draw, against the main window.
    if (!mToolTip.IsCreated()) mToolTip.Create(mMainWindow, WaveformToolTip::ToolTipIdentifier);
    DrawThroughDisplayList(
        mPlotId,
        [this] {
            const int width = std::max(mWidth, 1);
            // A plot wider than the AD maximum would truncate the pan scale to 0 and the
            // pan drag would not move the view at all.
            mPanScale = std::max(1, 2 * static_cast<int>(static_cast<double>(mADMaxValue) / width));
            // A new AD maximum resets the view to the new full range with its margin.
            if (mLastADMax != mADMaxValue) {
                mLastADMax = mADMaxValue;
                ResetRange();
            }
            // Distance within which a polygon closes, and the size of the definition markers: a
            // view 1800 wide gives 10 world units.
            mCloseDistance = static_cast<float>(mViewXMax - mViewXMin) / 180.0f;
            mPlotOpenGL.SetOrthoView(mPosition.x, mPosition.y, mWidth, mHeight, mViewXMin, mViewXMax, mViewYMin,
                                     mViewYMax, -1, 1);
            // Read right after the view is set, so picks and clicks invert exactly the view on
            // screen; mMatricesSaved then allows those inversions.
            glGetDoublev(GL_MODELVIEW_MATRIX, mModelviewMatrix.data());
            glGetDoublev(GL_PROJECTION_MATRIX, mProjectionMatrix.data());
            mPlotOpenGL.GetViewport(mViewport.data());
            mMatricesSaved = true;
            DrawAxes();
            DrawSpikes();
            mPlotOpenGL.Flush();
            // Hulls go before ranges, since the hull marks decide which clusters get no range box.
            DrawHulls();
            DrawRanges();
            if (mDefining) DrawDefinition();
            if (mShowButtons) DrawTitleButtons();
            DrawFrameAndTitle(Title());
        },
        true);
}

// Draws the four half axes, the negative halves in the negative axis colour, then ticks and labels
// for the main plot.
int DisplayPlot2D::DrawAxes() {
    PlotOpenGL& gl = mPlotOpenGL;
    const int depth = static_cast<int>(mProperties.mAxisDepth);
    const COLORREF positive = mProperties.mPositiveAxisColor;
    const COLORREF negative = mProperties.mNegativeAxisColor;
    // In 64 bits and doubles: an AD maximum at the int limit must wrap neither the axis
    // ends nor the tick count.
    const std::int64_t a = mADMaxValue;
    const double ad = static_cast<double>(a);
    gl.DrawLineD(-ad, 0, depth, 0, 0, depth, negative, 1, kOpaque);
    gl.DrawLineD(0, -ad, depth, 0, 0, depth, negative, 1, kOpaque);
    gl.DrawLineD(0, 0, depth, ad, 0, depth, positive, 1, kOpaque);
    gl.DrawLineD(0, 0, depth, 0, ad, depth, positive, 1, kOpaque);
    // Side plots and a non-positive AD maximum get the axes only.
    if (mSidePlot || a <= 0) return StatusOk;

    // A step below 1 (an AD maximum under 10) would never get past the first tick.
    const std::int64_t step =
        std::max<std::int64_t>(1, static_cast<std::int64_t>(std::pow(10.0, static_cast<int>(std::log10(ad) - 1))));
    double lastX = 0.0, lastY = 0.0;
    // Ticks lie below the AD maximum, so every tick and its label's anchor fit an int.
    auto label = [&](std::int64_t value, std::int64_t x, std::int64_t y) {
        double winX = 0.0, winY = 0.0, winZ = 0.0;
        ProjectToPixels(static_cast<int>(x), static_cast<int>(y), 0, &winX, &winY, &winZ);
        // A label within 30 pixels across and 10 pixels up of the last label drawn is skipped, so
        // dense ticks do not overprint.
        if (std::abs(winY - lastY) <= 10.0 && std::abs(winX - lastX) <= 30.0) return;
        gl.DrawText(std::to_string(value), static_cast<int>(x), static_cast<int>(y), 0, positive);
        lastX = winX;
        lastY = winY;
    };
    for (std::int64_t t = step; t < a; t += step) {
        const double d = static_cast<double>(t);
        gl.DrawLineD(d, 0, depth, d, 10, depth, positive, 1, kOpaque);
        // Each label sits 20 world units right of and above its tick.
        label(t, t + 20, 20);
    }
    for (std::int64_t t = step; t < a; t += step) {
        const double d = static_cast<double>(t);
        gl.DrawLineD(0, d, depth, 10, d, depth, positive, 1, kOpaque);
        label(t, 20, t + 20);
    }
    // Negative ticks are short crossing marks on both sides of the axis, without labels.
    for (std::int64_t t = step; t < a; t += step) {
        const double d = static_cast<double>(t);
        gl.DrawLineD(-d, -10, depth, -d, 10, depth, negative, 1, kOpaque);
        gl.DrawLineD(-10, -d, depth, 10, -d, depth, negative, 1, kOpaque);
    }
    return StatusOk;
}

int DisplayPlot2D::AxisComponent(bool horizontal) const {
    // X, Y, Z are components 0, 1, 2: XY takes (0, 1), YZ (1, 2), XZ (0, 2).
    if (horizontal) return mPlotId == PlotIdPlaneYZ ? 1 : 0;
    return mPlotId == PlotIdPlaneXY ? 1 : 2;
}

int DisplayPlot2D::DrawSpikes() {
    Records records;
    if (!records.Load() || mClusterEngine == nullptr) return StatusFailed;
    int horizontal = 0, vertical = 0;
    // A feature index from outside the record (a hand-edited configuration) would read
    // past each record: show no points rather than neighbouring bytes.
    if (!PlaneFeatures(&horizontal, &vertical) || !records.HoldsFeature(horizontal) ||
        !records.HoldsFeature(vertical))
        return StatusFailed;
    // The pick reads the points of the picture being drawn.
    const SpikeCoordinates* spikes = Scatter().Refresh();

    // The generator is seeded from the current second on every draw.
    SeedRandomGenerator(static_cast<std::uint32_t>(std::time(nullptr)));
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glPointSize(mProperties.mPointSize);
    if (mProperties.mAlphaBlending) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glShadeModel(GL_FLAT);
        glClearColor(0, 0, 0, 0);
    }
    // One colour per cluster: unselected clusters are dimmed, and each cluster's mask comes from
    // converting its number in place.
    SpikePointArrays::Colouring colouring;
    for (int k = 0; k < SpikePointArrays::NumClusters; ++k) {
        const auto c = static_cast<std::size_t>(k);
        mClusterEngine->GetClusterColor(k, colouring.colors[c]);
        if (!mClusterEngine->IsClusterSelected(k)) colouring.colors[c] = Dimmed(colouring.colors[c]);
        colouring.defined[c] = mClusterEngine->IsClusterDefined(k);
        int mask = k;
        ClusterNumberToMask(mask);
        colouring.masks[c] = static_cast<std::uint32_t>(mask);
    }
    colouring.alpha = mProperties.mAlphaLevel;
    colouring.everyPass = mProperties.mAlphaBlending;
    // With no current spike coordinates nothing is drawn, but the result is still StatusOk.
    if (spikes != nullptr) {
        const SpikePointArrays& points = Scatter().Points(colouring, mPoints, mPlotOpenGL.FrameNumber());
        // The prepared plane points are used when Prepare accepts the two components; otherwise
        // the shared three-component points are drawn through a matrix.
        if (mPlanePoints.Prepare(points, AxisComponent(true), AxisComponent(false))) {
            mPlanePoints.Draw();
            // Blending is switched off on both drawing paths before returning.
            if (mProperties.mAlphaBlending) glDisable(GL_BLEND);
            return StatusOk;
        }
        // The shared points carry X, Y and Z: the plane's two axes go to x and y, depth 0.
        std::array<double, 16> axes{};
        axes[4 * AxisComponent(true)] = 1.0;
        axes[4 * AxisComponent(false) + 1] = 1.0;
        axes[15] = 1.0;
        glPushMatrix();
        glMultMatrixd(axes.data());
        points.Draw();
        glPopMatrix();
    }
    if (mProperties.mAlphaBlending) glDisable(GL_BLEND);
    return StatusOk;
}

// Outlines the convex hull each defined cluster from 1 upward holds for this feature pair; hulls
// are dimmed while a boundary is being drawn or when the cluster is not selected.
int DisplayPlot2D::DrawHulls() {
    if (mClusterEngine == nullptr) return StatusFailed;
    int horizontal = 0, vertical = 0;
    if (!PlaneFeatures(&horizontal, &vertical)) return StatusFailed;
    std::vector<int> xs, ys;
    for (int k = 1; k < NumPlaneClusters; ++k) {
        if (!mClusterEngine->IsClusterDefined(k)) continue;
        COLORREF color = 0;
        mClusterEngine->GetClusterColor(k, color);
        if (mDefining || !mClusterEngine->IsClusterSelected(k)) color = Dimmed(color);
        xs.clear();
        ys.clear();
        if (mClusterEngine->GetConvexHull(k, horizontal, vertical, xs, ys) != StatusOk) continue;
        // Coordinate lists of different lengths, or no points, draw nothing and leave the cluster
        // unmarked.
        if (xs.size() != ys.size() || xs.empty()) continue;
        // Tells DrawRanges that this cluster already has an outline this frame.
        mHullDrawn[static_cast<std::size_t>(k)] = true;
        const std::size_t n = xs.size();
        for (std::size_t i = 0; i < n; ++i) {
            // The modulo closes the outline with an edge from the last vertex back to the first.
            const std::size_t next = (i + 1) % n;
            mPlotOpenGL.DrawLine(xs[i], ys[i], 0, xs[next], ys[next], 0, color, 1, kOpaque);
        }
    }
    return StatusOk;
}

int DisplayPlot2D::DrawRanges() {
    if (mClusterEngine == nullptr) return StatusFailed;
    int horizontal = 0, vertical = 0;
    if (!PlaneFeatures(&horizontal, &vertical)) return StatusFailed;
    PlotOpenGL& gl = mPlotOpenGL;
    for (int k = 1; k < NumPlaneClusters; ++k) {
        if (!mClusterEngine->IsClusterDefined(k)) continue;
        // A cluster with a hull gets no range box, and its mark is cleared here so the next frame
        // starts unmarked.
        if (mHullDrawn[static_cast<std::size_t>(k)]) {
            mHullDrawn[static_cast<std::size_t>(k)] = false;
            continue;
        }
        COLORREF color = 0;
        mClusterEngine->GetClusterColor(k, color);
        if (mDefining || !mClusterEngine->IsClusterSelected(k)) color = Dimmed(color);
        int xMax = 0, xMin = 0, yMax = 0, yMin = 0;
        // GetRange fills the maximum before the minimum.
        const bool hasX = mClusterEngine->GetRange(k, horizontal, xMax, xMin) == StatusOk;
        const bool hasY = mClusterEngine->GetRange(k, vertical, yMax, yMin) == StatusOk;
        // Both ranges give a rectangle; a range on one axis only gives two lines across the whole
        // visible view.
        if (hasX && hasY) {
            gl.DrawLineD(xMin, yMax, 0, xMax, yMax, 0, color, 1, kOpaque);
            gl.DrawLineD(xMax, yMax, 0, xMax, yMin, 0, color, 1, kOpaque);
            gl.DrawLineD(xMax, yMin, 0, xMin, yMin, 0, color, 1, kOpaque);
            gl.DrawLineD(xMin, yMin, 0, xMin, yMax, 0, color, 1, kOpaque);
        } else if (hasX) {
            gl.DrawLineD(xMin, mViewYMin, 0, xMin, mViewYMax, 0, color, 1, kOpaque);
            gl.DrawLineD(xMax, mViewYMin, 0, xMax, mViewYMax, 0, color, 1, kOpaque);
        } else if (hasY) {
            gl.DrawLineD(mViewXMin, yMax, 0, mViewXMax, yMax, 0, color, 1, kOpaque);
            gl.DrawLineD(mViewXMin, yMin, 0, mViewXMax, yMin, 0, color, 1, kOpaque);
        }
    }
    return StatusOk;
}

int DisplayPlot2D::DrawDefinition() {
    if (mClusterEngine == nullptr) return StatusInvalid;
    int cluster = 0;
    COLORREF color = 0;
    if (mClusterEngine->GetCurrentCluster(cluster) != StatusOk) return StatusInvalid;
    if (mClusterEngine->GetClusterColor(cluster, color) != StatusOk) return StatusInvalid;
    PlotOpenGL& gl = mPlotOpenGL;
    const float d = mCloseDistance;
    auto at = [](float value) { return static_cast<int>(value); };
    // During a range definition the first corner, held in world coordinates, gets a cross with
    // arms 2 * mCloseDistance long, half grey and half white.
    if (mRangeClickCount >= 1) {
        const float cx = static_cast<float>(mClickPos[0].x);
        const float cy = static_cast<float>(mClickPos[0].y);
        gl.DrawLine(at(cx), at(cy + 2 * d), 0, at(cx), at(cy), 0, kGrey, 1, kOpaque);
        gl.DrawLine(at(cx), at(cy), 0, at(cx), at(cy - 2 * d), 0, kWhite, 1, kOpaque);
        gl.DrawLine(at(cx), at(cy), 0, at(cx - 2 * d), at(cy), 0, kGrey, 1, kOpaque);
        gl.DrawLine(at(cx + 2 * d), at(cy), 0, at(cx), at(cy), 0, kWhite, 1, kOpaque);
        return StatusOk;
    }
    if (mPolygon.empty()) return StatusOk;
    // Each vertex shows as a point, and the first gets a grey square of half side mCloseDistance,
    // the zone where PolygonClick closes the polygon.
    for (const IntPoint& vertex : mPolygon) gl.DrawPoint(vertex.x, vertex.y, 0, kWhite, 3, kOpaque);
    const float x0 = static_cast<float>(mPolygon.front().x);
    const float y0 = static_cast<float>(mPolygon.front().y);
    const int left = at(x0 - d), right = at(x0 + d), top = at(y0 + d), bottom = at(y0 - d);
    gl.DrawLine(left, top, 0, right, top, 0, kGrey, 1, kOpaque);
    gl.DrawLine(right, top, 0, right, bottom, 0, kGrey, 1, kOpaque);
    gl.DrawLine(right, bottom, 0, left, bottom, 0, kGrey, 1, kOpaque);
    gl.DrawLine(left, bottom, 0, left, top, 0, kGrey, 1, kOpaque);
    if (mPolygon.size() < 2) return StatusOk;
    for (std::size_t i = 0; i + 1 < mPolygon.size(); ++i)
        gl.DrawLine(mPolygon[i].x, mPolygon[i].y, 0, mPolygon[i + 1].x, mPolygon[i + 1].y, 0, color, 1, kOpaque);
    // The closing edge, from the last vertex back to the first, is drawn dimmed at depth -1.
    gl.DrawLine(mPolygon.back().x, mPolygon.back().y, -1, mPolygon.front().x, mPolygon.front().y, -1, Dimmed(color), 1,
                kOpaque);
    return StatusOk;
}

// ---- mouse ----

MouseRouteResult DisplayPlot2D::OnMouseButton(int flags, int x, int y, bool leftDown) {
    // While the cluster summary is shown, and for points outside the plot, the event is left to
    // others.
    if (mCanvas != nullptr && mCanvas->IsClusterSummaryShown()) return MouseRouteNotHandled;
    int rel[2] = {0, 0};
    if (!WindowToPlot(x, y, rel)) return MouseRouteNotHandled;
    // These flags route the click to the title buttons.
    if (flags == NotMainPlotFlags) return TitleButtonClick(x, y, mPlotId);

    const bool shift = IsKeyDown(AsyncKey::LeftShift);
    const bool control = IsKeyDown(AsyncKey::LeftControl);
    // A release clears any definition in progress unless both shift and control are held, so a
    // range survives the release between its two clicks.
    if (!leftDown) {
        if (!(shift && control)) {
            mDefining = false;
            mRangeClickCount = 0;
            mPolygon.clear();
        }
        return MouseRouteChanged;
    }
    // A click on a title button makes this plane the main plot.
    if (HitTestButtons(rel[0], rel[1]) != ButtonHitNone) {
        if (mCanvas != nullptr) mCanvas->SetMainPlot(mPlotId);
        return MouseRouteChanged;
    }
    const bool alt = IsKeyDown(AsyncKey::AltOrMeta);
    int r = 0;
    // Shift and control set a range, control alone adds a polygon vertex; other combinations do
    // nothing.
    if (shift && control && !alt)
        r = RangeClick(x, y);
    else if (control && !alt)
        r = PolygonClick(x, y);
    else
        return MouseRouteChanged;
    // A positive result is passed on as a route result; zero or a negative status reads as
    // changed.
    return r > 0 ? static_cast<MouseRouteResult>(r) : MouseRouteChanged;
}

// Needs exactly one selected cluster. The first click stores one world corner, the second stores
// the other and sets the cluster's ranges on both plane features.
int DisplayPlot2D::RangeClick(int x, int y) {
    if (mClusterEngine == nullptr) return StatusInvalid;
    int selected = 0;
    mClusterEngine->GetNumSelectedClusters(selected);
    if (selected != 1) return StatusInvalid;
    int horizontal = 0, vertical = 0;
    if (!PlaneFeatures(&horizontal, &vertical)) return StatusInvalid;

    if (mRangeClickCount == 0) {
        mClickPos[0] = {x, y};
        if (!WindowToWorld(x, y, &mRangeX[0], &mRangeY[0])) return MouseRouteChanged;
        // Until the unprojection succeeds mClickPos[0] holds window coordinates; afterwards it
        // holds the world corner DrawDefinition marks.
        mClickPos[0] = {mRangeX[0], mRangeY[0]};
        mRangeClickCount = 1;
        mDefining = true;
        return MouseRouteChanged;
    }
    if (mRangeClickCount == 1) {
        mClickPos[1] = {x, y};
        int cluster = 0;
        mClusterEngine->GetFirstSelectedCluster(cluster);
        if (!WindowToWorld(x, y, &mRangeX[1], &mRangeY[1])) return MouseRouteChanged;
        // Sorting the corners lets them be clicked in any order: (500, -200) then (100, 300) give
        // X 100..500 and Y -200..300.
        if (mRangeX[0] > mRangeX[1]) std::swap(mRangeX[0], mRangeX[1]);
        if (mRangeY[0] > mRangeY[1]) std::swap(mRangeY[0], mRangeY[1]);
        // The snapshot is taken before the engine changes, so undo restores the previous
        // boundaries.
        SaveUndoSnapshot();
        // SetRange takes the maximum before the minimum.
        mClusterEngine->SetRange(cluster, horizontal, mRangeX[1], mRangeX[0]);
        mClusterEngine->SetRange(cluster, vertical, mRangeY[1], mRangeY[0]);
        mClusterEngine->ApplyClusterBoundaries(cluster);
        mRangeClickCount = 0;
        mDefining = false;
        return MouseRouteHandled;
    }
    // Any other count starts over.
    mRangeClickCount = 0;
    mDefining = false;
    return MouseRouteChanged;
}

// Adds a vertex in world coordinates to the polygon of the current cluster; returns 0 while the
// polygon stays open, and cluster 0 takes no polygon.
int DisplayPlot2D::PolygonClick(int x, int y) {
    if (mClusterEngine == nullptr) return StatusInvalid;
    int selected = 0;
    mClusterEngine->GetNumSelectedClusters(selected);
    if (selected != 1) return StatusInvalid;
    int cluster = 0;
    mClusterEngine->GetCurrentCluster(cluster);
    if (cluster == 0) return 0;
    int horizontal = 0, vertical = 0;
    if (!PlaneFeatures(&horizontal, &vertical)) return StatusInvalid;
    IntPoint vertex;
    if (!WindowToWorld(x, y, &vertex.x, &vertex.y)) return 0;

    // A click while nothing is being defined starts a new polygon.
    if (!mDefining) mPolygon.clear();
    mDefining = true;
    mPolygon.push_back(vertex);
    // The closing test starts at the fourth vertex: with mCloseDistance 10 and the first vertex at
    // (0, 0), a fourth vertex at (6, -8) closes the polygon and stays in it.
    if (mPolygon.size() <= 3) return 0;
    const IntPoint first = mPolygon.front();
    // Differences are taken in 64 bits, since two int coordinates can differ by more than the int
    // range.
    const auto dx = static_cast<float>(std::abs(static_cast<long long>(vertex.x) - first.x));
    const auto dy = static_cast<float>(std::abs(static_cast<long long>(vertex.y) - first.y));
    if (dx > mCloseDistance || dy > mCloseDistance) return 0;

    // A copy with x and y swapped serves the same boundary with the features in reverse order.
    std::vector<IntPoint> transposed;
    transposed.reserve(mPolygon.size());
    for (const IntPoint& p : mPolygon) transposed.push_back({p.y, p.x});
    // The hull computation is applied to both vertex lists before they are split into coordinate
    // lists.
    mClusterEngine->ComputeConvexHull(mPolygon);
    mClusterEngine->ComputeConvexHull(transposed);
    SaveUndoSnapshot();
    std::vector<int> xs, ys;
    for (const IntPoint& p : mPolygon) {
        xs.push_back(p.x);
        ys.push_back(p.y);
    }
    // The boundary is stored twice, for (horizontal, vertical) and for (vertical, horizontal).
    mClusterEngine->SetConvexHull(cluster, horizontal, vertical, xs, ys);
    xs.clear();
    ys.clear();
    for (const IntPoint& p : transposed) {
        xs.push_back(p.x);
        ys.push_back(p.y);
    }
    mClusterEngine->SetConvexHull(cluster, vertical, horizontal, xs, ys);
    mClusterEngine->ApplyClusterBoundaries(cluster);
    mPolygon.clear();
    mDefining = false;
    return MouseRouteHandled;
}

// Keys and buttons are read from the current input state, not from the event flags.
MouseRouteResult DisplayPlot2D::OnMouseMove(int, int x, int y) {
    const bool alt = IsKeyDown(AsyncKey::AltOrMeta);
    const bool shift = IsKeyDown(AsyncKey::Shift);
    const bool control = IsKeyDown(AsyncKey::Control);
    const bool left = IsKeyDown(AsyncKey::LeftButton);
    const bool middle = IsKeyDown(AsyncKey::MiddleButton);
    const bool right = IsKeyDown(AsyncKey::RightButton);

    // Right button with shift, without the left, picks the spike nearest the cursor and leaves the
    // event to others.
    if (right && !left && shift) {
        PickNearestSpike(x, y);
        return MouseRouteNotHandled;
    }
    mToolTip.Hide();
    if (mWindowRequests != nullptr) mWindowRequests->SetCursor(platform::CursorShape::Cross);

    // The middle button, or left and right together, drag the view; a drag also ends any
    // definition in progress.
    if (middle || (left && right)) {
        mDefining = false;
        const int dx = mLastMouse.x - x;
        const int dy = mLastMouse.y - y;
        if (!alt && !shift && !control) {
            const double span = static_cast<double>(mViewXMax) - mViewXMin;
            // The move scales with the visible span, so the same mouse move shifts the same share
            // of the view at any zoom: span 2000, AD maximum 1000, pan scale 10 and a 5 pixel move
            // give 5 * 10 * 1.4 = 70 world units.
            const double scale = mADMaxValue > 0 ? span / mADMaxValue * 0.7 : 0.0;
            // Any move beyond twice the centre limit is held there anyway; the clamp keeps
            // the conversion to an integer defined.
            constexpr double kMoveLimit = 4.0 * MaxCentre;
            const double moveX = std::clamp(static_cast<double>(dx) * mPanScale * scale, -kMoveLimit, kMoveLimit);
            const double moveY = std::clamp(static_cast<double>(dy) * mPanScale * scale, -kMoveLimit, kMoveLimit);
            const long long centreX = (static_cast<long long>(mViewXMax) + mViewXMin) / 2;
            const long long centreY = (static_cast<long long>(mViewYMax) + mViewYMin) / 2;
            // Panning keeps both spans; only the centre is held inside the int range.
            const long long shiftX =
                std::clamp<long long>(centreX + static_cast<long long>(moveX), -MaxCentre, MaxCentre) - centreX;
            // Window y runs downward, so the vertical sign is reversed; both axes thus drag the
            // content along with the mouse.
            const long long shiftY =
                centreY - std::clamp<long long>(centreY - static_cast<long long>(moveY), -MaxCentre, MaxCentre);
            mViewXMin = static_cast<int>(mViewXMin + shiftX);
            mViewXMax = static_cast<int>(mViewXMax + shiftX);
            mViewYMin = static_cast<int>(mViewYMin - shiftY);
            mViewYMax = static_cast<int>(mViewYMax - shiftY);
            mDirty = true;
            mLastMouse = {x, y};
            return MouseRouteChanged;
        }
        if (alt && control && !shift) {
            const double half = HalfSpan();
            // Alt and control with a drag: moving down enlarges the half span by 5 %, moving up
            // shrinks it.
            SetViewAroundCentre(dy < 0 ? half * kDragZoomFactor : dy > 0 ? half / kDragZoomFactor : half);
            mDirty = true;
            mLastMouse = {x, y};
            return MouseRouteChanged;
        }
    }
    // Stored on every path, so the next move measures its delta from here.
    mLastMouse = {x, y};
    return MouseRouteNotHandled;
}

// Returns the index of the spike nearest the cursor within kPickRadius, or -1, and shows that
// spike's record in the tooltip.
int DisplayPlot2D::PickNearestSpike(int x, int y) {
    Records records;
    const bool loaded = records.Load();
    // The pick cursor and a redraw are requested even when the pick then fails.
    if (mWindowRequests != nullptr) {
        mWindowRequests->SetCursor(platform::CursorShape::Pick);
        mWindowRequests->PostRedraw();
    }
    int horizontal = 0, vertical = 0;
    if (!loaded || !mMatricesSaved || !PlaneFeatures(&horizontal, &vertical) || !records.HoldsFeature(horizontal) ||
        !records.HoldsFeature(vertical))
        return -1;
    const SpikeCoordinates* spikes = Scatter().Current();
    if (spikes == nullptr) return -1;

    const double cursorX = x;
    // Flips the cursor into the viewport's upward y.
    const double cursorY = static_cast<double>(mWindowHeight) - y;
    // Every spike lies at depth 0 of the same view: the projection and the model-view
    // matrix fold once into three rows, so each spike costs a few multiplications.
    std::array<double, 16> combined{};
    // Column-major product of projection and model-view; with depth 0 only columns 0, 1 and 3 are
    // read below.
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            for (int k = 0; k < 4; ++k)
                combined[column * 4 + row] += mProjectionMatrix[k * 4 + row] * mModelviewMatrix[column * 4 + k];
    const double halfWidth = mViewport[2] / 2.0;
    const double halfHeight = mViewport[3] / 2.0;
    const std::int32_t* points = spikes->Values();
    const int h = AxisComponent(true);
    const int v = AxisComponent(false);
    // Slices of the spikes are searched on the worker pool; each keeps its first nearest
    // spike, and the slices are joined in order with the same strict test, so the spike
    // chosen is the one a single walk would choose, ties included.
    struct Nearest {
        int index = -1;
        float distance = std::numeric_limits<float>::max();
    };
    const auto count = static_cast<std::size_t>(spikes->Count());
    std::vector<Nearest> slices(ParallelRecordsSlices(count));
    ParallelRecords(count, [&](std::size_t slice, std::size_t first, std::size_t end) {
        Nearest best;
        for (std::size_t r = first; r < end; ++r) {
            const double worldX = points[3 * r + h];
            const double worldY = points[3 * r + v];
            // The clip w row; a spike whose w is 0 has no screen position and is skipped.
            const double w = combined[3] * worldX + combined[7] * worldY + combined[15];
            if (w == 0.0) continue;
            const double ndcX = (combined[0] * worldX + combined[4] * worldY + combined[12]) / w;
            const double ndcY = (combined[1] * worldX + combined[5] * worldY + combined[13]) / w;
            // The same viewport mapping gluProject applies to normalized coordinates.
            const double dx = mViewport[0] + (ndcX + 1.0) * halfWidth - cursorX;
            const double dy = mViewport[1] + (ndcY + 1.0) * halfHeight - cursorY;
            const auto distance = static_cast<float>(std::sqrt(dx * dx + dy * dy));
            if (distance < best.distance) best = {static_cast<int>(r), distance};
        }
        // Each slice writes only its own entry, so the workers share no result.
        slices[slice] = best;
    });
    int nearest = -1;
    float nearestDistance = std::numeric_limits<float>::max();
    for (const Nearest& best : slices) {
        if (best.index >= 0 && best.distance < nearestDistance) {
            nearestDistance = best.distance;
            nearest = best.index;
        }
    }
    // A nearest spike beyond the radius hides the tooltip and shows nothing.
    if (nearest < 0 || nearestDistance > kPickRadius) {
        mToolTip.Hide();
        if (mWindowRequests != nullptr) mWindowRequests->PostRedraw();
        return -1;
    }

    // The spike index is used directly as the record index.
    int cluster = records.Mask(nearest);
    MaskToClusterNumber(cluster);
    COLORREF color = 0;
    if (mClusterEngine != nullptr) mClusterEngine->GetClusterColor(cluster, color);
    const std::uint8_t* record = records.Record(nearest);
    const int channels = mSpikeData->GetNumChannels();
    // The tooltip layout follows the channel count: one channel, two, or any other count as a
    // tetrode.
    if (channels == 1)
        mToolTip.SetSingleRecord(record, color);
    else if (channels == 2)
        mToolTip.SetStereotrodeRecord(record, color);
    else
        mToolTip.SetTetrodeRecord(record, color);
    mToolTip.MoveNear(x, y);
    return nearest;
}

MouseRouteResult DisplayPlot2D::OnMouseWheel(int, std::int16_t delta, int, int) {
    const double half = HalfSpan();
    // A negative delta zooms out by kWheelFactor, a positive one zooms in, zero leaves the span as
    // it is.
    SetViewAroundCentre(delta < 0 ? half * kWheelFactor : delta > 0 ? half / kWheelFactor : half);
    return MouseRouteChanged;
}

// Edits mProperties in the dialog and returns the dialog's result.
int DisplayPlot2D::ShowPropertiesDialog() { return mPropsDialog.EditProperties(mProperties); }
