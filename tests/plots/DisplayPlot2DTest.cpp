// The 2D feature planes: plane choice, view zoom and pan with their limits, range boxes
// and hulls drawn with the mouse, the spike pick, the property dialog,
// and the picture read back from an off-screen frame.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

#include "PlotFrameSupport.h"
#include "RecordingToolTipWindow.h"
#include "SpikeFileWriter.h"
#include "SyntheticDataSet.h"
#include "clusters/ClusterEngine.h"
#include "clusters/RColor.h"
#include "context/SpikeRecord.h"
#include "data/SpikeDataContainer.h"
#include "platform/RecordingWindowRequests.h"
#include "platform/ScriptedUserPrompts.h"
#include "plots/DisplayPlot2D.h"
#include "plots/ScriptedPlotPropertiesDialogRunner.h"

namespace {

// Keeps the context values the planes read, for one test.
class SavedContext {
public:
    // The constructor saves the feature indices and the AD maximum, then sets features 0, 1, 2 and
    // 2048, which all the expected bounds below assume.
    SavedContext()
        : mX(Ostrevant3DBase::mFeatureX), mY(Ostrevant3DBase::mFeatureY), mZ(Ostrevant3DBase::mFeatureZ),
          mADMax(Ostrevant3DBase::mADMaxValue) {
        Ostrevant3DBase::mFeatureX = 0;
        Ostrevant3DBase::mFeatureY = 1;
        Ostrevant3DBase::mFeatureZ = 2;
        Ostrevant3DBase::mADMaxValue = 2048;
    }
    // Restores the saved values and clears every static pointer a test may have installed, so none
    // outlives the locals it points to.
    ~SavedContext() {
        Ostrevant3DBase::mFeatureX = mX;
        Ostrevant3DBase::mFeatureY = mY;
        Ostrevant3DBase::mFeatureZ = mZ;
        Ostrevant3DBase::mADMaxValue = mADMax;
        Ostrevant3DBase::mSpikeData = nullptr;
        Ostrevant3DBase::mClusterEngine = nullptr;
        Ostrevant3DBase::mCanvas = nullptr;
        Ostrevant3DBase::mWindowRequests = nullptr;
        Ostrevant3DBase::mUserPrompts = nullptr;
        DisplayPlot::mAsyncKeyState = nullptr;
        PlotPropertiesDialogRunner::mInstalled = nullptr;
        ToolTipWindowFactory::mInstalled = nullptr;
    }

private:
    int mX, mY, mZ, mADMax;
};

// Argument order matches ViewBounds: both minima, then both maxima.
DisplayPlot2D::ViewBounds Bounds(int xMin, int yMin, int xMax, int yMax) { return {xMin, yMin, xMax, yMax}; }

}  // namespace

// Plot ids 1 to 3 take their feature pair from the context's X, Y and Z features; id 0 gives an
// empty title and -1 for both features.
TEST(DisplayPlot2DPlane, PlotIdChoosesTitleAndFeatures) {
    SavedContext saved;
    Ostrevant3DBase::mFeatureX = 4;
    Ostrevant3DBase::mFeatureY = 6;
    Ostrevant3DBase::mFeatureZ = 7;
    const struct {
        int plotId;
        const char* title;
        int horizontal;
        int vertical;
    } cases[] = {{1, "2D Plane XY", 4, 6}, {2, "2D Plane YZ", 6, 7}, {3, "2D Plane XZ", 4, 7}, {0, "", -1, -1}};
    for (const auto& c : cases) {
        DisplayPlot2D plane;
        plane.SetPlotId(c.plotId);
        EXPECT_EQ(plane.Title(), c.title);
        EXPECT_EQ(plane.HorizontalFeature(), c.horizontal) << c.plotId;
        EXPECT_EQ(plane.VerticalFeature(), c.vertical) << c.plotId;
    }
    DisplayPlot2D plane;
    // A new plane is visible, and ReservedQueryA answers -1 for zero arguments.
    EXPECT_TRUE(plane.IsVisible());
    EXPECT_EQ(plane.ReservedQueryA(0, 0, 0, 0), -1);
}

// The first view runs 60 beyond the AD maximum of 2048 (±2108); ResetView gives exactly ±2048, and
// ResetRange brings back the margin.
TEST(DisplayPlot2DView, StartsWithMarginAndResetsToTheADMaximum) {
    SavedContext saved;
    DisplayPlot2D plane;
    EXPECT_EQ(plane.GetViewBounds(), Bounds(-2108, -2108, 2108, 2108));
    // A wheel step first, so ResetView is seen undoing a zoom.
    plane.OnMouseWheel(0, 120, 0, 0);
    plane.ResetView();
    EXPECT_EQ(plane.GetViewBounds(), Bounds(-2048, -2048, 2048, 2048));
    plane.ResetRange();
    EXPECT_EQ(plane.GetViewBounds(), Bounds(-2108, -2108, 2108, 2108));
}

TEST(DisplayPlot2DView, WheelZoomsAboutTheCentreAndComesBack) {
    SavedContext saved;
    HeldKeys keys;
    DisplayPlot::mAsyncKeyState = &keys;
    DisplayPlot2D plane;
    // A notch of 120 divides the half span by 1.5 about the centre: 2108 / 1.5 = 1405.3, kept as
    // 1405.
    EXPECT_EQ(plane.OnMouseWheel(0, 120, 0, 0), MouseRouteChanged);
    EXPECT_EQ(plane.GetViewBounds(), Bounds(-1405, -1405, 1405, 1405));   // 2108 / 1.5
    plane.OnMouseWheel(0, -120, 0, 0);
    EXPECT_EQ(plane.GetViewBounds(), Bounds(-2107, -2107, 2107, 2107));   // 1405 * 1.5, truncated
    // A delta of 0 leaves the view unchanged.
    plane.OnMouseWheel(0, 0, 0, 0);
    EXPECT_EQ(plane.GetViewBounds(), Bounds(-2107, -2107, 2107, 2107));

    // Off centre: a middle-button drag moves the view, the wheel keeps its centre.
    plane.OnMouseMove(0, 100, 100);
    keys.Press(AsyncKey::MiddleButton);
    // A drag of 10 pixels right and 5 up moves the view the opposite way.
    EXPECT_EQ(plane.OnMouseMove(0, 110, 95), MouseRouteChanged);
    keys.ReleaseAll();
    // Each pixel pans 6 * scale world units, with scale = full span 4214 / 2048 * 0.7 ≈ 1.4404; so
    // shiftX = int(-86.4) = -86 and shiftY = int(43.2) = 43.
    const double scale = 4214.0 / 2048.0 * 0.7;
    const int shiftX = static_cast<int>(-10 * 6 * scale);
    const int shiftY = static_cast<int>(5 * 6 * scale);
    const auto panned = plane.GetViewBounds();
    EXPECT_EQ(panned, Bounds(-2107 + shiftX, -2107 - shiftY, 2107 + shiftX, 2107 - shiftY));
    // Zooming after the pan keeps the centre where it was and keeps the view square.
    plane.OnMouseWheel(0, 120, 0, 0);
    const auto zoomed = plane.GetViewBounds();
    EXPECT_EQ(zoomed.xMin + zoomed.xMax, panned.xMin + panned.xMax);
    EXPECT_EQ(zoomed.yMin + zoomed.yMax, panned.yMin + panned.yMax);
    EXPECT_EQ(zoomed.xMax - zoomed.xMin, zoomed.yMax - zoomed.yMin);
}

TEST(DisplayPlot2DView, ZoomStaysWhereItCanComeBackFrom) {
    SavedContext saved;
    HeldKeys keys;
    DisplayPlot::mAsyncKeyState = &keys;
    DisplayPlot2D plane;
    // Forty notches reach the smallest view, ±20, and go no further.
    for (int i = 0; i < 40; ++i) plane.OnMouseWheel(0, 120, 0, 0);
    EXPECT_EQ(plane.GetViewBounds(), Bounds(-20, -20, 20, 20));
    // The 5 % drag zoom still grows the smallest view.
    plane.OnMouseMove(0, 50, 50);
    keys.Press(AsyncKey::MiddleButton);
    keys.Press(AsyncKey::Alt);
    keys.Press(AsyncKey::LeftControl);
    // Middle button with Alt and Ctrl makes the drag a 5 % zoom: moving 10 down gives 20 * 1.05 =
    // 21, and moving back up divides by 1.05 again.
    EXPECT_EQ(plane.OnMouseMove(0, 50, 60), MouseRouteChanged);   // moved down: out
    EXPECT_EQ(plane.GetViewBounds(), Bounds(-21, -21, 21, 21));
    plane.OnMouseMove(0, 50, 40);                                   // moved up: in
    EXPECT_EQ(plane.GetViewBounds(), Bounds(-20, -20, 20, 20));
    keys.ReleaseAll();

    // Zooming out stops at MaxHalfSpan on each side.
    for (int i = 0; i < 200; ++i) plane.OnMouseWheel(0, -120, 0, 0);
    const auto far = plane.GetViewBounds();
    EXPECT_EQ(far, Bounds(-DisplayPlot2D::MaxHalfSpan, -DisplayPlot2D::MaxHalfSpan, DisplayPlot2D::MaxHalfSpan,
                          DisplayPlot2D::MaxHalfSpan));
    // Panning far out keeps the spans and holds the centre inside the int range.
    keys.Press(AsyncKey::MiddleButton);
    // Each pair of moves resets the drag start to (0, 0) and then pans by (-30000, 30000);
    // repeated, this drives both centres to the MaxCentre clamp.
    for (int i = 0; i < 100; ++i) {
        plane.OnMouseMove(0, 0, 0);
        plane.OnMouseMove(0, -30000, 30000);
    }
    keys.ReleaseAll();
    const auto moved = plane.GetViewBounds();
    EXPECT_EQ(moved.xMax - moved.xMin, far.xMax - far.xMin);
    EXPECT_EQ(moved.yMax - moved.yMin, far.yMax - far.yMin);
    // A sum of 2 * MaxCentre puts the centre exactly at the clamp.
    EXPECT_EQ(moved.xMin + moved.xMax, 2 * DisplayPlot2D::MaxCentre);
    EXPECT_EQ(moved.yMin + moved.yMax, 2 * DisplayPlot2D::MaxCentre);
}

TEST(DisplayPlot2DView, ZoomStepsScaleTheBoundsOrCentreOnAPixel) {
    SavedContext saved;
    // Each case starts from a fresh 400 x 400 plane at ±2108: ZoomOut multiplies by 1.5 (3162),
    // and in-then-out loses one unit to truncation (2107).
    const struct {
        const char* name;
        std::function<void(DisplayPlot2D&)> zoom;
        DisplayPlot2D::ViewBounds bounds;
    } cases[] = {
        {"in", [](DisplayPlot2D& p) { p.ZoomIn(); }, Bounds(-1405, -1405, 1405, 1405)},   // 2108 / 1.5
        {"out", [](DisplayPlot2D& p) { p.ZoomOut(); }, Bounds(-3162, -3162, 3162, 3162)},
        // Pixel (300, 100) of 400: world (1054, -1054) becomes the centre, 4216 / 3 either side.
        {"at a pixel", [](DisplayPlot2D& p) { p.ZoomAtPixel(300, 100); }, Bounds(-351, -2459, 2459, 351)},
        {"in, then out", [](DisplayPlot2D& p) { p.ZoomIn(); p.ZoomOut(); }, Bounds(-2107, -2107, 2107, 2107)},
    };
    for (const auto& c : cases) {
        DisplayPlot2D plane;
        plane.SetSize(400, 400);
        c.zoom(plane);
        EXPECT_EQ(plane.GetViewBounds(), c.bounds) << c.name;
    }

    DisplayPlot2D plane;
    // Forty ZoomIn steps stop at the MinHalfSpan floor, and the view keeps a positive width.
    for (int i = 0; i < 40; ++i) plane.ZoomIn();
    const auto near = plane.GetViewBounds();
    EXPECT_GE(near.xMax - near.xMin, 2 * DisplayPlot2D::MinHalfSpan);
    EXPECT_GT(near.xMax - near.xMin, 0) << "the view keeps an area";
    // A hundred ZoomOut steps leave the view reaching ±(MaxCentre + MaxHalfSpan).
    for (int i = 0; i < 100; ++i) plane.ZoomOut();
    EXPECT_EQ(plane.GetViewBounds().xMax, DisplayPlot2D::MaxCentre + DisplayPlot2D::MaxHalfSpan);
    EXPECT_EQ(plane.GetViewBounds().yMin, -(DisplayPlot2D::MaxCentre + DisplayPlot2D::MaxHalfSpan));
}

TEST(DisplayPlot2DMouse, ClicksBeforeTheFirstPictureStoreNothing) {
    SavedContext saved;
    HeldKeys keys;
    DisplayPlot::mAsyncKeyState = &keys;
    RColor colors;
    ClusterEngine engine(colors);
    Ostrevant3DBase::mClusterEngine = &engine;
    // A current cluster exists, so only the missing first picture keeps these clicks from being
    // stored.
    ASSERT_EQ(engine.NewCluster(), 0);
    DisplayPlot2D plane;
    plane.SetPlotId(PlotIdPlaneXY);
    plane.SetSize(200, 200);
    plane.SetWindowSize(200, 200);
    keys.Press(AsyncKey::LeftShift);
    keys.Press(AsyncKey::LeftControl);
    // The click still reports a change, but no corner is stored.
    EXPECT_EQ(plane.OnMouseButton(0, 50, 50, true), MouseRouteChanged);
    EXPECT_EQ(plane.RangeClickCount(), 0);
    EXPECT_FALSE(plane.IsDefining());
    keys.Release(AsyncKey::LeftShift);
    EXPECT_EQ(plane.OnMouseButton(0, 50, 50, true), MouseRouteChanged);
    EXPECT_TRUE(plane.Polygon().empty());
}

// A plane filling a 400 x 400 view over four two-channel spikes with chosen features:
// spike 0 unassigned at (-1000, -1000), spike 1 in cluster 2 at (1000, 1000), spike 2
// in cluster 5 at (1000, -1000), spike 3 in clusters 2 and 5 at (-1000, 1000).
class DisplayPlot2DWithSpikes : public OffscreenPlotFrame {
protected:
    static constexpr int kSize = 400;

    // Installs the members in the static context; mSaved clears those pointers again when the
    // fixture is destroyed.
    void SetUp() override {
        OffscreenPlotFrame::SetUp();
        Ostrevant3DBase::mUserPrompts = &mPrompts;
        Ostrevant3DBase::mSpikeData = &mData;
        Ostrevant3DBase::mClusterEngine = &mEngine;
        Ostrevant3DBase::mCanvas = &mCanvas;
        Ostrevant3DBase::mWindowRequests = &mWindow;
        DisplayPlot::mAsyncKeyState = &mKeys;

        SyntheticSpikes spikes;
        spikes.channels = 2;
        spikes.count = 4;
        spikes.clusterNumbers = {0, 2, 5, 2};
        auto records = MakeSpikeRecords(spikes);
        // Three 4-byte features per 176-byte record, at FeatureOffset; for example, record 3's
        // first feature starts at 528 + FeatureOffset.
        const int features[4][3] = {{-1000, -1000, 500}, {1000, 1000, 500}, {1000, -1000, -500}, {-1000, 1000, 0}};
        for (int r = 0; r < 4; ++r)
            for (int f = 0; f < 3; ++f)
                std::memcpy(records.data() + r * 176 + SpikeRecord::FeatureOffset + 4 * f, &features[r][f], 4);
        std::uint8_t* place = nullptr;
        // AddRecords makes room for four 176-byte records and hands back where to copy them.
        ASSERT_EQ(mData.AddRecords(4, 176, place), 0);
        std::memcpy(place, records.data(), records.size());
        ASSERT_EQ(mData.PrepareAllRecords(), 0);
        // Bits 1 and 4, which the fixture comment pairs with clusters 2 and 5, are written over
        // record 3's mask after the records are prepared.
        const int both = 0b10010;
        std::memcpy(mData.GetRecordBuffer() + 3 * 176 + SpikeRecord::ClusterMaskOffset, &both, 4);
        // Clusters are defined from the spikes only after the two-cluster mask is in place.
        ASSERT_EQ(mEngine.DefineClustersFromSpikes(), 0);
        mEngine.SelectNoClusters();

        mPlane = MakePlane(PlotIdPlaneXY);
    }

    // A plane covering the whole 400-pixel window, with title buttons and 3-pixel points.
    std::unique_ptr<DisplayPlot2D> MakePlane(int plotId) {
        auto plane = std::make_unique<DisplayPlot2D>();
        plane->SetPlotId(plotId);
        plane->SetPosition(0, 0);
        plane->SetSize(kSize, kSize);
        plane->SetWindowSize(kSize, kSize);
        plane->SetShowButtons(true);
        plane->SetPointSize(3.0f);
        return plane;
    }

    // Invalidate makes Draw render the full picture even when nothing has changed since the last
    // one.
    QImage DrawPlane(DisplayPlot2D& plane) {
        Begin(kSize, kSize);
        plane.Invalidate();
        plane.Draw();
        return Present();
    }

    // The window pixel (y downward) of a world point, after a picture.
    IntPoint WindowOf(DisplayPlot2D& plane, int x, int y) {
        // Projection uses the matrices of the last picture; GL y runs upward, so the window row is
        // kSize - wy.
        double wx = 0, wy = 0, wz = 0;
        plane.ProjectToWindow(static_cast<float>(x), static_cast<float>(y), 0, &wx, &wy, &wz);
        return {static_cast<int>(wx), kSize - static_cast<int>(wy)};
    }
    // Whether a pixel of the colour lies within 2 pixels of the world point.
    bool ColorNear(const QImage& image, DisplayPlot2D& plane, COLORREF color, int x, int y) {
        const IntPoint w = WindowOf(plane, x, y);
        // Count's rows run upward too, so this turns the window row back into wy.
        const int py = kSize - w.y;
        return Count(image, color, w.x - 2, py - 2, w.x + 2, py + 2) > 0;
    }
    // Unselected clusters are drawn dimmed: every channel is halved, and the mask drops the bit
    // carried in from the byte above, so 0x01FF00 becomes 0x007F00.
    COLORREF ColorOf(int cluster, bool selected) {
        COLORREF color = 0;
        mEngine.GetClusterColor(cluster, color);
        return selected ? color : (color >> 1) & 0x7F7F7F;
    }
    MouseRouteResult Click(DisplayPlot2D& plane, IntPoint p, bool left = true) {
        return plane.OnMouseButton(0, p.x, p.y, left);
    }

    SavedContext mSaved;
    platform::ScriptedUserPrompts mPrompts;
    platform::RecordingWindowRequests mWindow;
    RecordingCanvas mCanvas;
    SpikeDataContainer mData;
    RColor mColors;
    ClusterEngine mEngine{mColors};
    HeldKeys mKeys;
    std::unique_ptr<DisplayPlot2D> mPlane;
};

// Only cluster 2 is selected, so it alone is drawn in full colour.
TEST_F(DisplayPlot2DWithSpikes, DrawsEachSpikeInItsClusterColour) {
    mEngine.SelectCluster(2);
    const QImage image = DrawPlane(*mPlane);
    EXPECT_TRUE(ColorNear(image, *mPlane, ColorOf(0, false), -1000, -1000));
    EXPECT_TRUE(ColorNear(image, *mPlane, ColorOf(2, true), 1000, 1000));
    EXPECT_TRUE(ColorNear(image, *mPlane, ColorOf(5, false), 1000, -1000));
    const bool eitherColour = ColorNear(image, *mPlane, ColorOf(2, true), -1000, 1000) ||
                              ColorNear(image, *mPlane, ColorOf(5, false), -1000, 1000);
    EXPECT_TRUE(eitherColour) << "a spike of two clusters takes the colour of one of them";
    EXPECT_FALSE(ColorNear(image, *mPlane, ColorOf(0, false), -1000, 1000));
    // Axes: positive half-axes to the right and up, negative ones to the left and down.
    EXPECT_TRUE(ColorNear(image, *mPlane, 0x373737, 1500, 0));
    EXPECT_TRUE(ColorNear(image, *mPlane, 0x202020, -1500, 0));
    // CloseDistance is the 4216-unit view span divided by 180.
    EXPECT_EQ(mPlane->CloseDistance(), 4216.0f / 180.0f);

    // The YZ plane shows features 1 and 2.
    auto yz = MakePlane(PlotIdPlaneYZ);
    const QImage side = DrawPlane(*yz);
    EXPECT_TRUE(ColorNear(side, *yz, ColorOf(2, true), 1000, 500));
    EXPECT_TRUE(ColorNear(side, *yz, ColorOf(5, false), -1000, -500));
}

TEST_F(DisplayPlot2DWithSpikes, SidePlotsShowTheAxesWithoutLabels) {
    for (bool side : {false, true}) {
        mPlane->SetSidePlot(side);
        const QImage image = DrawPlane(*mPlane);
        // The band just above the positive x half-axis, where its labels stand.
        const int labelPixels = Count(image, 0x373737, 220, 203, 360, 214);
        if (side)
            EXPECT_EQ(labelPixels, 0);
        else
            EXPECT_GT(labelPixels, 20);
        EXPECT_TRUE(ColorNear(image, *mPlane, 0x373737, 1000, 0)) << side;
    }
}

TEST_F(DisplayPlot2DWithSpikes, RangeBoxFromTwoClicksIsStoredAscendingAndDrawn) {
    // NewCluster makes the current cluster that receives the box.
    ASSERT_EQ(mEngine.NewCluster(), 0);
    int cluster = 0;
    mEngine.GetCurrentCluster(cluster);
    // A picture comes first: without one, clicks store nothing (see
    // ClicksBeforeTheFirstPictureStoreNothing).
    DrawPlane(*mPlane);
    mKeys.Press(AsyncKey::LeftShift);
    mKeys.Press(AsyncKey::LeftControl);
    const IntPoint first = WindowOf(*mPlane, 1500, -500);
    // The corners arrive in descending order; the range is still stored as min and max.
    const IntPoint second = WindowOf(*mPlane, 500, 1500);   // up and to the left
    EXPECT_EQ(Click(*mPlane, first), MouseRouteChanged);
    EXPECT_EQ(mPlane->RangeClickCount(), 1);
    EXPECT_TRUE(mPlane->IsDefining());
    // The second click completes the box and reports Handled instead of Changed.
    EXPECT_EQ(Click(*mPlane, second), MouseRouteHandled);
    EXPECT_FALSE(mPlane->IsDefining());
    mKeys.ReleaseAll();

    int max = 0, min = 0;
    ASSERT_EQ(mEngine.GetRange(cluster, 0, max, min), 0);
    // A tolerance of 12 allows for pixel rounding, since one pixel is 4216 / 400 ≈ 10.5 world
    // units.
    EXPECT_NEAR(min, 500, 12);
    EXPECT_NEAR(max, 1500, 12);
    ASSERT_EQ(mEngine.GetRange(cluster, 1, max, min), 0);
    EXPECT_NEAR(min, -500, 12);
    EXPECT_NEAR(max, 1500, 12);
    int count = 0;
    mEngine.GetClusterSpikeCount(cluster, count);
    // The box spans x 500..1500 and y -500..1500, so it holds only spike 1 at (1000, 1000).
    EXPECT_EQ(count, 1) << "the box took spike 1";

    const QImage image = DrawPlane(*mPlane);
    const COLORREF color = ColorOf(cluster, true);
    // Probes on the box's edges: x = 1000 at both y limits, then both x limits at y 500.
    EXPECT_TRUE(ColorNear(image, *mPlane, color, 1000, min));
    EXPECT_TRUE(ColorNear(image, *mPlane, color, 1000, max));
    EXPECT_TRUE(ColorNear(image, *mPlane, color, 1500, 500));
    EXPECT_TRUE(ColorNear(image, *mPlane, color, 500, 500));

    // The snapshot was taken before the box.
    Ostrevant3DBase::RestoreUndoSnapshot();
    EXPECT_FALSE(mEngine.HasRange(cluster, 0));
}

TEST_F(DisplayPlot2DWithSpikes, PolygonClosesOnTheFourthClickNearTheFirstVertex) {
    ASSERT_EQ(mEngine.NewCluster(), 0);
    int cluster = 0;
    mEngine.GetCurrentCluster(cluster);
    DrawPlane(*mPlane);
    // Ctrl alone starts a polygon; no Shift.
    mKeys.Press(AsyncKey::LeftControl);
    const IntPoint p0 = WindowOf(*mPlane, 0, 0);
    const IntPoint p1 = WindowOf(*mPlane, 1500, 0);
    const IntPoint p2 = WindowOf(*mPlane, 1500, 1500);
    // A third click back on p0 is stored as a vertex, because a polygon of three vertices never
    // closes.
    for (IntPoint p : {p0, p1, p0}) EXPECT_EQ(Click(*mPlane, p), MouseRouteChanged);
    EXPECT_EQ(mPlane->Polygon().size(), 3u) << "three vertices never close";
    EXPECT_FALSE(mEngine.HasConvexHull(cluster, 0, 1));
    // Drawn while open: the vertices in white, the closing zone in grey.
    const QImage open = DrawPlane(*mPlane);
    EXPECT_TRUE(ColorNear(open, *mPlane, 0xFFFFFF, 1500, 0));

    // The fourth vertex at (1500, 1500).
    mPlane->OnMouseButton(0, p2.x, p2.y, true);
    // Two pixels off p0 is within CloseDistance (≈ 23.4 world units), so this click closes the
    // polygon.
    const IntPoint last{p0.x - 2, p0.y + 2};   // left of and below the first vertex
    int lastX = 0, lastY = 0;
    // The closing click's world point must itself appear among the hull's vertices.
    ASSERT_TRUE(mPlane->WindowToWorld(last.x, last.y, &lastX, &lastY));
    ASSERT_LE(std::abs(lastX), mPlane->CloseDistance());
    EXPECT_EQ(Click(*mPlane, last), MouseRouteHandled);
    EXPECT_TRUE(mPlane->Polygon().empty());
    EXPECT_FALSE(mPlane->IsDefining());

    std::vector<int> xs, ys;
    ASSERT_EQ(mEngine.GetConvexHull(cluster, 0, 1, xs, ys), 0);
    bool lastIsVertex = false;
    for (std::size_t i = 0; i < xs.size(); ++i) lastIsVertex |= xs[i] == lastX && ys[i] == lastY;
    EXPECT_TRUE(lastIsVertex) << "the closing click is itself a vertex";
    std::vector<int> txs, tys;
    // The hull is also stored for the swapped feature pair (1, 0), with x and y exchanged and the
    // same vertex count.
    ASSERT_EQ(mEngine.GetConvexHull(cluster, 1, 0, txs, tys), 0);
    bool transposed = false;
    for (std::size_t i = 0; i < txs.size(); ++i) transposed |= txs[i] == lastY && tys[i] == lastX;
    EXPECT_TRUE(transposed);
    EXPECT_EQ(txs.size(), xs.size());
    int count = 0;
    mEngine.GetClusterSpikeCount(cluster, count);
    EXPECT_EQ(count, 1) << "the triangle holds spike 1 at (1000, 1000)";
}

TEST_F(DisplayPlot2DWithSpikes, HullHidesRangesInItsPlaneOnly) {
    ASSERT_EQ(mEngine.NewCluster(), 0);
    int cluster = 0;
    mEngine.GetCurrentCluster(cluster);
    // Arguments run max before min, so both features get the range 1200..1800.
    mEngine.SetRange(cluster, 0, 1800, 1200);
    mEngine.SetRange(cluster, 1, 1800, 1200);
    // A hull in the XY plane, in the lower-left corner.
    mEngine.SetConvexHull(cluster, 0, 1, {-1800, -1200, -1500}, {-1800, -1800, -1200});
    const COLORREF color = ColorOf(cluster, true);

    const QImage xy = DrawPlane(*mPlane);
    EXPECT_TRUE(ColorNear(xy, *mPlane, color, -1500, -1800));
    // In XY the hull takes the place of the range box.
    EXPECT_FALSE(ColorNear(xy, *mPlane, color, 1500, 1800)) << "no range box where the hull is";

    // XZ has no hull and only the horizontal range: two vertical lines across the view.
    auto xz = MakePlane(PlotIdPlaneXZ);
    const QImage side = DrawPlane(*xz);
    for (int y : {-2000, 0, 1500}) {   // clear of the title buttons
        EXPECT_TRUE(ColorNear(side, *xz, color, 1200, y)) << y;
        EXPECT_TRUE(ColorNear(side, *xz, color, 1800, y)) << y;
    }
    EXPECT_FALSE(ColorNear(side, *xz, color, -1500, -1800));
}

TEST_F(DisplayPlot2DWithSpikes, AltOrMetaWithCtrlZoomsAndNeverDrawsABoundary) {
    DrawPlane(*mPlane);
    // A current cluster exists, so without Alt or Meta these clicks would start a boundary.
    mEngine.NewCluster();
    const IntPoint p = WindowOf(*mPlane, 100, 100);
    for (AsyncKey turn : {AsyncKey::Alt, AsyncKey::Meta}) {
        mPlane->ResetView();
        const auto before = mPlane->GetViewBounds();
        mKeys.ReleaseAll();
        // Sets the drag start; moving up 10 with Middle, Ctrl and the key held zooms in and does
        // not pan.
        mPlane->OnMouseMove(0, 50, 50);
        mKeys.Press(AsyncKey::MiddleButton);
        mKeys.Press(AsyncKey::LeftControl);
        mKeys.Press(turn);
        EXPECT_EQ(mPlane->OnMouseMove(0, 50, 40), MouseRouteChanged) << static_cast<int>(turn);
        const auto after = mPlane->GetViewBounds();
        EXPECT_LT(after.xMax - after.xMin, before.xMax - before.xMin) << "moved up: zoomed in";
        EXPECT_EQ(after.xMin + after.xMax, before.xMin + before.xMax) << "not panned";

        // Ctrl clicks and Shift+Ctrl clicks draw nothing while the key is held.
        mKeys.ReleaseAll();
        mKeys.Press(AsyncKey::LeftControl);
        mKeys.Press(turn);
        EXPECT_EQ(Click(*mPlane, p), MouseRouteChanged);
        EXPECT_TRUE(mPlane->Polygon().empty()) << static_cast<int>(turn);
        mKeys.Press(AsyncKey::LeftShift);
        EXPECT_EQ(Click(*mPlane, p), MouseRouteChanged);
        EXPECT_EQ(mPlane->RangeClickCount(), 0) << static_cast<int>(turn);
    }
    mKeys.ReleaseAll();
}

TEST_F(DisplayPlot2DWithSpikes, ClicksNeedExactlyOneSelectedClusterAndRightReleaseCancels) {
    DrawPlane(*mPlane);
    const IntPoint p = WindowOf(*mPlane, 100, 100);
    mKeys.Press(AsyncKey::LeftControl);
    mEngine.SelectAllClusters();
    // With every cluster selected PolygonClick returns StatusInvalid; the routed click still
    // reports a change, but adds no vertex.
    EXPECT_EQ(mPlane->PolygonClick(p.x, p.y), StatusInvalid);
    EXPECT_EQ(Click(*mPlane, p), MouseRouteChanged);
    EXPECT_TRUE(mPlane->Polygon().empty());
    mEngine.SelectNoClusters();
    mEngine.SelectCluster(0);
    // Cluster 0 alone returns 0 and still stores no vertex.
    EXPECT_EQ(mPlane->PolygonClick(p.x, p.y), 0);
    EXPECT_TRUE(mPlane->Polygon().empty()) << "cluster 0 takes no polygon";

    mEngine.NewCluster();
    Click(*mPlane, p);
    Click(*mPlane, WindowOf(*mPlane, 900, 100));
    ASSERT_EQ(mPlane->Polygon().size(), 2u);
    mKeys.Press(AsyncKey::LeftShift);
    EXPECT_EQ(Click(*mPlane, p, false), MouseRouteChanged);
    EXPECT_EQ(mPlane->Polygon().size(), 2u) << "Shift+Ctrl keeps the definition";
    mKeys.ReleaseAll();
    EXPECT_EQ(Click(*mPlane, p, false), MouseRouteChanged);
    EXPECT_TRUE(mPlane->Polygon().empty());
    EXPECT_FALSE(mPlane->IsDefining());

    // A pan drag only stops drawing the definition: the started box keeps its corner.
    mKeys.Press(AsyncKey::LeftShift);
    mKeys.Press(AsyncKey::LeftControl);
    Click(*mPlane, p);
    mKeys.ReleaseAll();
    mKeys.Press(AsyncKey::MiddleButton);
    // A middle-button drag stops the definition but keeps the box corner already stored.
    mPlane->OnMouseMove(0, 10, 10);
    mKeys.ReleaseAll();
    EXPECT_FALSE(mPlane->IsDefining());
    EXPECT_EQ(mPlane->RangeClickCount(), 1);
}

// Over many spikes the pick is searched in slices on the worker pool: the spike chosen
// must still be the first of the nearest, as one walk would choose, even when the nearest
// ones lie in later slices and tie with each other.
TEST_F(DisplayPlot2DWithSpikes, APickOverManySpikesChoosesTheFirstOfTheNearest) {
    // The 60000 spikes follow the fixture's four, so extra spike r has index 4 + r.
    constexpr int extra = 60000;
    SyntheticSpikes spikes;
    spikes.channels = 2;
    spikes.count = extra;
    auto records = MakeSpikeRecords(spikes);
    for (int r = 0; r < extra; ++r) {
        // Three spikes tie at (500, -500); every other extra spike sits at (-1000, 1000).
        const bool tied = r == 41000 || r == 41001 || r == 52000;
        const int features[3] = {tied ? 500 : -1000, tied ? -500 : 1000, 0};
        // 12 bytes: the three 4-byte features.
        std::memcpy(records.data() + static_cast<std::size_t>(r) * 176 + SpikeRecord::FeatureOffset, features, 12);
    }
    std::uint8_t* place = nullptr;
    ASSERT_EQ(mData.AddRecords(extra, 176, place), 0);
    std::memcpy(place, records.data(), records.size());
    ASSERT_EQ(mData.PrepareAllRecords(), 0);
    DrawPlane(*mPlane);
    const IntPoint tie = WindowOf(*mPlane, 500, -500);
    // Among the tied spikes the lowest index, 41000, is picked, even though spike 52000 lies in a
    // later slice.
    EXPECT_EQ(mPlane->PickNearestSpike(tie.x + 2, tie.y + 1), 4 + 41000);
    const IntPoint near = WindowOf(*mPlane, 1000, -1000);
    // Spike 2 at (1000, -1000) is still found as the nearest, among all the extra spikes.
    EXPECT_EQ(mPlane->PickNearestSpike(near.x + 1, near.y), 2);
}

TEST_F(DisplayPlot2DWithSpikes, ShiftAndRightButtonPickTheNearestSpike) {
    DrawPlane(*mPlane);
    const IntPoint near = WindowOf(*mPlane, 1000, -1000);
    // An offset of (3, -4) is 5 pixels and picks the spike; (8, 8) is about 11.3 pixels, beyond
    // the 10-pixel limit.
    EXPECT_EQ(mPlane->PickNearestSpike(near.x + 3, near.y - 4), 2);
    EXPECT_EQ(mPlane->PickNearestSpike(near.x + 8, near.y + 8), -1) << "beyond 10 pixels";
    // The centre pixel maps to world (0, 0), far from every spike.
    EXPECT_EQ(mPlane->PickNearestSpike(200, 200), -1);

    mWindow.mCursors.clear();
    // Right button with right Shift is pick mode: the cursor becomes Pick and the move is not
    // handled.
    mKeys.Press(AsyncKey::RightButton);
    mKeys.Press(AsyncKey::RightShift);
    EXPECT_EQ(mPlane->OnMouseMove(0, near.x, near.y), MouseRouteNotHandled);
    ASSERT_FALSE(mWindow.mCursors.empty());
    EXPECT_EQ(mWindow.mCursors.back(), platform::CursorShape::Pick);
    mKeys.ReleaseAll();
    // Once the keys are released, an ordinary move sets the Cross cursor again.
    mPlane->OnMouseMove(0, near.x, near.y);
    EXPECT_EQ(mWindow.mCursors.back(), platform::CursorShape::Cross);
}

TEST_F(DisplayPlot2DWithSpikes, PickShowsTheSpikeInTheToolTipUntilTheMouseMovesOn) {
    // The factory must be installed before the first Draw, which creates the tip's window.
    OneWindowFactory factory;
    ToolTipWindowFactory::mInstalled = &factory;
    DrawPlane(*mPlane);   // makes the tip's window
    ASSERT_NE(factory.mWindow, nullptr);
    const IntPoint near = WindowOf(*mPlane, 1000, -1000);
    mKeys.Press(AsyncKey::RightButton);
    mKeys.Press(AsyncKey::LeftShift);
    mPlane->OnMouseMove(0, near.x, near.y);
    EXPECT_TRUE(factory.mWindow->IsShown());
    // Spike 2 of cluster 5 in its own colour, undimmed, as a two-channel trace.
    const auto trace = factory.mWindow->InColor(ColorOf(5, true));
    // Two channels of 32 points each.
    EXPECT_EQ(trace.size(), 2u * 32u);
    mPlane->OnMouseMove(0, 200, 200);
    EXPECT_FALSE(factory.mWindow->IsShown()) << "nothing within 10 pixels";
    mPlane->OnMouseMove(0, near.x, near.y);
    mKeys.ReleaseAll();
    mPlane->OnMouseMove(0, near.x, near.y);
    EXPECT_FALSE(factory.mWindow->IsShown()) << "an ordinary move hides the tip";
}

TEST_F(DisplayPlot2DWithSpikes, WidePlotStillPans) {
    // With an AD maximum of 300 the view becomes ±360, the same 60 beyond it.
    Ostrevant3DBase::mADMaxValue = 300;   // narrower than the plot's 400 pixels
    DrawPlane(*mPlane);
    EXPECT_EQ(mPlane->GetViewBounds(), Bounds(-360, -360, 360, 360)) << "a new AD maximum resets the range";
    // PanScale stays at least 1, so a drag still moves the view.
    EXPECT_GE(mPlane->PanScale(), 1);
    mPlane->OnMouseMove(0, 100, 100);
    // Left and right buttons together pan; dragging 10 left raises xMin.
    mKeys.Press(AsyncKey::LeftButton);
    mKeys.Press(AsyncKey::RightButton);
    EXPECT_EQ(mPlane->OnMouseMove(0, 90, 100), MouseRouteChanged);
    EXPECT_GT(mPlane->GetViewBounds().xMin, -360);
}

TEST_F(DisplayPlot2DWithSpikes, UnusualSettingsDrawWithoutPoints) {
    // A tiny AD maximum and a feature index beyond the record's eight: axes and frame,
    // no spikes, no endless tick loop.
    Ostrevant3DBase::mADMaxValue = 1;
    Ostrevant3DBase::mFeatureX = 9;
    const QImage image = DrawPlane(*mPlane);
    // DrawSpikes reports StatusFailed for these settings, yet the frame is drawn.
    EXPECT_EQ(mPlane->DrawSpikes(), StatusFailed);
    EXPECT_GT(Count(image, 0x808080, 0, 0, kSize - 1, kSize - 1), 100) << "the frame";
    EXPECT_EQ(mPlane->PickNearestSpike(200, 200), -1);
}

TEST_F(DisplayPlot2DWithSpikes, PropertiesDialogKeepsValuesOnlyOnOk) {
    ScriptedPlotPropertiesDialogRunner runner;
    PlotPropertiesDialogRunner::mInstalled = &runner;
    // Returning false cancels: the edited values must not reach the plane.
    runner.SetAction([](PropsDialogBase& dialog) {
        auto& d = dynamic_cast<PropsDialog2D&>(dialog);
        EXPECT_EQ(d.mPointSize, 3.0f);
        d.mPointSize = 5.0f;
        d.mPositiveAxisColor = 0x00FF00;
        return false;
    });
    EXPECT_EQ(mPlane->ShowPropertiesDialog(), 0);
    EXPECT_EQ(mPlane->Properties().mPointSize, 3.0f);
    EXPECT_EQ(mPlane->Properties().mPositiveAxisColor, 0x373737u);
    // Returning true keeps the edits, and the next picture uses the new axis colour.
    runner.SetAction([](PropsDialogBase& dialog) {
        auto& d = dynamic_cast<PropsDialog2D&>(dialog);
        d.mPointSize = 5.0f;
        d.mPositiveAxisColor = 0x00FF00;
        return true;
    });
    EXPECT_EQ(mPlane->ShowPropertiesDialog(), 0);
    EXPECT_EQ(mPlane->Properties().mPointSize, 5.0f);
    EXPECT_EQ(mPlane->Properties().mPositiveAxisColor, 0x00FF00u);
    EXPECT_EQ(runner.mRuns, 2);

    const QImage image = DrawPlane(*mPlane);
    EXPECT_TRUE(ColorNear(image, *mPlane, 0x00FF00, 1500, 0)) << "the new axis colour";
}

TEST_F(DisplayPlot2DWithSpikes, ShapedSpikesFormOneCloudPerCluster) {
    // 600 four-channel spikes in 3 shapes, with clusters assigned by shape.
    SyntheticSpikes spikes;
    spikes.channels = 4;
    spikes.count = 600;
    spikes.shapes = 3;
    spikes.clusterByShape = true;
    SpikeDataContainer data;
    ASSERT_EQ(LoadSyntheticSpikes(data, spikes), 0);
    Ostrevant3DBase::mSpikeData = &data;
    // Deletes the fixture's clusters before redefining them from the new data.
    mEngine.DeleteAllClusters();
    ASSERT_EQ(mEngine.DefineClustersFromSpikes(), 0);
    mEngine.SelectNoClusters();
    mEngine.SelectCluster(2);
    mPlane->SetPointSize(2.0f);
    // ResetView fits the view to the new data set.
    mPlane->ResetView();

    const QImage image = DrawPlane(*mPlane);
    // Each of clusters 1..3 colours more than 20 pixels; only cluster 2 is in full colour.
    for (int cluster = 1; cluster <= 3; ++cluster)
        EXPECT_GT(Count(image, ColorOf(cluster, cluster == 2), 1, 1, kSize - 2, kSize - 2), 20) << cluster;
    // A look at the picture: OSTREVANT_PLANE_PNG=file.png
    if (const char* path = std::getenv("OSTREVANT_PLANE_PNG")) image.save(path);
}

TEST_F(DisplayPlot2DWithSpikes, PlanePointsProjectToPixelsAndBack) {
    double x = 0, y = 0;
    // Before the first picture there are no matrices, so UnprojectToWorld returns false.
    EXPECT_FALSE(mPlane->UnprojectToWorld(300, 300, &x, &y)) << "no matrices before the first picture";
    DrawPlane(*mPlane);
    // The view is +-2108 over 400 pixels: world (1054, -1054) lies at pixel (300, 100).
    // GL keeps the matrices in single precision.
    mPlane->ProjectXYToPixels(1054, -1054, &x, &y);
    EXPECT_NEAR(x, 300.0, 1e-3);
    EXPECT_NEAR(y, 100.0, 1e-3);
    // The same point from the mouse, whose y runs downward from the view's top.
    ASSERT_TRUE(mPlane->UnprojectToWorld(300, kSize - 100, &x, &y));
    EXPECT_NEAR(x, 1054.0, 1e-3);
    EXPECT_NEAR(y, -1054.0, 1e-3);
    // Pixel (201, 200) is one right of the centre, so x = 4216 / 400 = 10.54.
    ASSERT_TRUE(mPlane->UnprojectToWorld(201, 200, &x, &y));
    EXPECT_NEAR(x, 4216.0 / 400, 1e-3) << "one pixel right of the centre, untruncated";
}
