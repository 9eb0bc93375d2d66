// The 3D plot: tick spacing and edge-on labels, the lasso through the cluster engine,
// camera drags and wheel steps, and the spike pick with its tool tip, on a few spikes
// at known feature positions drawn off-screen.
#include <gtest/gtest.h>

#include <GL/glu.h>

#include <array>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "PlotFrameSupport.h"
#include "RecordingToolTipWindow.h"
#include "SpikeFileWriter.h"
#include "clusters/ClusterEngine.h"
#include "clusters/RColor.h"
#include "context/SpikeRecord.h"
#include "context/StatusCode.h"
#include "data/SpikeDataContainer.h"
#include "platform/RecordingWindowRequests.h"
#include "platform/ScriptedUserPrompts.h"
#include "plots/DisplayPlot3D.h"
#include "plots/ScriptedPlotPropertiesDialogRunner.h"

// At 1 the spacing would round down to nothing: no tick is drawn.
TEST(DisplayPlot3DTicks, SpacingIsATenthOfTheOrderOfTheRange) {
    // Each row pairs an AD maximum with the spacing it must give. 2048 lies in the thousands and
    // gets 100, 32768 gets 1000, and 99 drops to 1. 9 still gets 1, while 0 and the negative
    // maximum give 0 just as 1 does.
    const struct {
        int adMax, spacing;
    } cases[] = {{2048, 100}, {32768, 1000}, {100, 10}, {99, 1}, {10, 1}, {9, 1}, {1, 0}, {0, 0}, {-5, 0}};
    // Streaming adMax names the failing row when a spacing is off.
    for (const auto& c : cases) EXPECT_EQ(DisplayPlot3D::TickSpacing(c.adMax), c.spacing) << c.adMax;
}

// The angles run in degrees here, as the 90, 183 and 270 rows show.
TEST(DisplayPlot3DTicks, EdgeOnAxesLoseTheirLabels) {
    // At (0, 0) the z labels go, tilting angleX to 90 hides y, and turning angleY to 90 or 270
    // hides x. Small offsets such as (-3, 2) still count as edge-on, and (183, -178) behaves like
    // (0, 0). The 85 and 84 rows mark where the y labels come back.
    const struct {
        float angleY, angleX;
        bool x, y, z;
    } cases[] = {
        {0, 0, true, true, false},     {0, 90, true, false, true},   {90, 0, false, true, true},
        {45, 45, true, true, true},    {-3, 2, true, true, false},   {183, -178, true, true, false},
        {270, 5, false, true, true},   {90, 90, true, false, true},  {10, 0, true, true, true},
        {0, 85, true, false, true},    {0, 84, true, true, true},
    };
    for (const auto& c : cases) {
        // Each axis is checked on its own so that a failure names both the axis and the angle
        // pair.
        const auto shown = DisplayPlot3D::ShownTickLabels(c.angleY, c.angleX);
        EXPECT_EQ(shown.x, c.x) << c.angleY << " " << c.angleX;
        EXPECT_EQ(shown.y, c.y) << c.angleY << " " << c.angleX;
        EXPECT_EQ(shown.z, c.z) << c.angleY << " " << c.angleX;
    }
}

namespace {

// Four stereotrode spikes at known feature positions (features 0, 1, 2 on X, Y, Z):
// spike 0 in cluster 1 at the origin, 1 in cluster 2 up right, 2 unassigned down
// left, 3 in clusters 1 and 2 down right. A 400 x 400 view holds the 3D plot alone.
class DisplayPlot3DWithSpikes : public OffscreenPlotFrame {
protected:
    // One size serves the plot, its window and the off-screen view, so mouse positions and image
    // pixels share one scale.
    static constexpr int kSize = 400;
    // These are feature units on the same scale as the AD maximum of 2048 set below, so every
    // spike lies inside the drawn range.
    static constexpr int kPositions[4][3] = {{0, 0, 0}, {800, 800, 0}, {-800, -600, 0}, {800, -800, 300}};
    // Bit k-1 stands for cluster k, as the lasso test's 1u << (current - 1) uses. 0x3 is clusters
    // 1 and 2, and 0x0 is no cluster.
    static constexpr std::uint32_t kMasks[4] = {0x1, 0x2, 0x0, 0x3};

    void SetUp() override {
        OffscreenPlotFrame::SetUp();
        // The features and AD maximum are shared globals, so their old values are kept for
        // TearDown to put back.
        mSaved = {Ostrevant3DBase::mFeatureX, Ostrevant3DBase::mFeatureY, Ostrevant3DBase::mFeatureZ,
                  Ostrevant3DBase::mADMaxValue};
        // Each global points at a fixture member, so the plot talks to the scripted prompts,
        // recording requests, held keys and one-window tip factory of this test.
        Ostrevant3DBase::mUserPrompts = &mPrompts;
        Ostrevant3DBase::mWindowRequests = &mRequests;
        Ostrevant3DBase::mSpikeData = &mData;
        Ostrevant3DBase::mClusterEngine = &mEngine;
        DisplayPlot::mAsyncKeyState = &mKeys;
        ToolTipWindowFactory::mInstalled = &mTipFactory;
        // Features 0, 1 and 2 land on X, Y and Z, so each row of kPositions is directly a point in
        // plot space.
        Ostrevant3DBase::mFeatureX = 0;
        Ostrevant3DBase::mFeatureY = 1;
        Ostrevant3DBase::mFeatureZ = 2;
        Ostrevant3DBase::mADMaxValue = 2048;

        SyntheticSpikes spikes;
        spikes.channels = 2;
        spikes.count = 4;
        const auto records = MakeSpikeRecords(spikes);
        std::uint8_t* place = nullptr;
        // AddRecords reserves four records of 176 bytes and hands back where to write through
        // place. The synthetic bytes must be copied in before PrepareAllRecords runs on them.
        ASSERT_EQ(mData.AddRecords(4, 176, place), 0);
        std::memcpy(place, records.data(), records.size());
        ASSERT_EQ(mData.PrepareAllRecords(), 0);
        // Features and cell numbers are overwritten after preparation, so positions and cluster
        // membership are the test's own, not the synthetic ones.
        for (int i = 0; i < 4; ++i) {
            std::uint8_t* record = Record(i);
            for (int f = 0; f < 3; ++f) SpikeRecord::SetFeature(record, f, kPositions[i][f]);
            SpikeRecord::SetCellNumber(record, kMasks[i]);
        }
        // Clusters are defined only now, once every record carries its mask from kMasks.
        ASSERT_EQ(mEngine.DefineClustersFromSpikes(), 0);

        mPlot.SetPosition(0, 0);
        mPlot.SetSize(kSize, kSize);
        mPlot.SetWindowSize(kSize, kSize);
        // Size 5 makes each spike several pixels wide, which the counts of more than 4 pixels in a
        // 7-by-7 box need.
        mPlot.SetPointSize(5);
    }
    // The globals are cleared because they point at members that die with the fixture.
    void TearDown() override {
        Ostrevant3DBase::mFeatureX = mSaved[0];
        Ostrevant3DBase::mFeatureY = mSaved[1];
        Ostrevant3DBase::mFeatureZ = mSaved[2];
        Ostrevant3DBase::mADMaxValue = mSaved[3];
        Ostrevant3DBase::mUserPrompts = nullptr;
        Ostrevant3DBase::mWindowRequests = nullptr;
        Ostrevant3DBase::mSpikeData = nullptr;
        Ostrevant3DBase::mClusterEngine = nullptr;
        DisplayPlot::mAsyncKeyState = nullptr;
        ToolTipWindowFactory::mInstalled = nullptr;
    }

    // The stride of 176 has to match the record size given to AddRecords.
    std::uint8_t* Record(int i) { return mData.GetRecordBuffer() + 176 * i; }
    // The cell number is read back as the cluster mask that the lasso tests compare.
    std::uint32_t Mask(int i) { return SpikeRecord::CellNumber(Record(i)); }

    // Begin sets up the off-screen target at the plot's size, and Present returns what Draw left
    // there.
    QImage DrawPlot() {
        Begin(kSize, kSize);
        mPlot.Draw();
        return Present();
    }
    // Window position of spike i in the last picture, y from the top as the mouse has it.
    IntPoint MouseAt(int i) {
        // The projection uses the view of the last Draw, so tests draw before asking for a spike's
        // position.
        double x = 0, y = 0, z = 0;
        mPlot.ProjectToWindowD(kPositions[i][0], kPositions[i][1], kPositions[i][2], &x, &y, &z);
        // Window y counts from the bottom, so with kSize 400 a projected y of 300 becomes mouse y
        // 100.
        return {static_cast<int>(std::lround(x)), kSize - static_cast<int>(std::lround(y))};
    }
    MouseRouteResult CtrlClick(int x, int y) {
        // Ctrl is held only around this one press, so later moves and clicks see no Ctrl.
        mKeys.Press(AsyncKey::LeftControl);
        const MouseRouteResult result = mPlot.OnMouseButton(0, x, y, true);
        mKeys.Release(AsyncKey::LeftControl);
        return result;
    }
    // Shifting halves each 8-bit channel, and the mask clears the bit that slides in from the
    // channel above: 0xFF8040 becomes 0x7F4020.
    static COLORREF Halved(COLORREF color) { return (color >> 1) & 0x7F7F7F; }

    std::array<int, 4> mSaved{};
    platform::ScriptedUserPrompts mPrompts;
    platform::RecordingWindowRequests mRequests;
    SpikeDataContainer mData;
    RColor mColors;
    // mColors is declared before mEngine, so it is built first and can be handed to the engine's
    // initializer.
    ClusterEngine mEngine{mColors};
    HeldKeys mKeys;
    OneWindowFactory mTipFactory;
    DisplayPlot3D mPlot;
};

}  // namespace

TEST_F(DisplayPlot3DWithSpikes, DrawsEachSpikeInItsClusterColourWithAxesAndTickLabels) {
    // Only cluster 2 is selected. The expected colours show a selected cluster drawn at full
    // colour and every other cluster at half.
    mEngine.SelectNoClusters();
    mEngine.SelectCluster(2);
    const QImage image = DrawPlot();
    COLORREF c0 = 0, c1 = 0, c2 = 0;
    mEngine.GetClusterColor(0, c0);
    mEngine.GetClusterColor(1, c1);
    mEngine.GetClusterColor(2, c2);
    // Spike 0 is in unselected cluster 1 and so halved, spike 1 is in cluster 2 at full colour,
    // and unassigned spike 2 takes cluster 0's colour, halved.
    const COLORREF expected[3] = {Halved(c1), c2, Halved(c0)};
    for (int i = 0; i < 3; ++i) {
        const IntPoint at = MouseAt(i);
        // Count takes rows from the bottom, so the mouse y is turned back with kSize minus it.
        const int y = kSize - at.y;
        EXPECT_GT(Count(image, expected[i], at.x - 3, y - 3, at.x + 3, y + 3), 4) << "spike " << i;
    }
    // The spike in clusters 1 and 2 takes the colour of one of them.
    const IntPoint both = MouseAt(3);
    // Both candidate colours are counted in the same box and summed, since either one passes.
    EXPECT_GT(Count(image, Halved(c1), both.x - 3, kSize - both.y - 3, both.x + 3, kSize - both.y + 3) +
                  Count(image, c2, both.x - 3, kSize - both.y - 3, both.x + 3, kSize - both.y + 3),
              4);
    EXPECT_GT(Count(image, 0x503030, 0, 0, kSize - 1, kSize - 1), 100) << "positive half-axes";
    // With an AD maximum of 2048 the spacing is 100, so every label must be a multiple of it.
    ASSERT_FALSE(mPlot.TickLabelsDrawn().empty());
    for (int k : mPlot.TickLabelsDrawn()) {
        EXPECT_EQ(k % 100, 0);
        EXPECT_GE(k, 100);
        EXPECT_LE(k, 2000) << "the range's end gets no tick";
    }
    // Only the bottom 20 rows are searched for the grey.
    EXPECT_GT(Count(image, 0x808080, 0, kSize - 20, kSize - 1, kSize - 1), 20) << "frame and title";
}

TEST_F(DisplayPlot3DWithSpikes, SidePlotShowsNoTickLabels) {
    // In side-plot mode the same spikes draw with an empty list of tick labels.
    mPlot.SetSidePlot(true);
    DrawPlot();
    EXPECT_TRUE(mPlot.TickLabelsDrawn().empty());
}

TEST_F(DisplayPlot3DWithSpikes, LassoClosesNearItsFirstPointOrOnARepeatedClick) {
    DrawPlot();
    // The lasso is drawn in mouse coordinates around spike 2, which lies hundreds of feature units
    // from the others.
    const IntPoint p = MouseAt(2);
    struct Click {
        int dx, dy;
        MouseRouteResult result;
    };
    // The clicks make a 40-pixel square centred on spike 2.
    const std::vector<Click> square = {{-20, -20, MouseRouteChanged}, {20, -20, MouseRouteChanged},
                                       {20, 20, MouseRouteChanged}, {-20, 20, MouseRouteChanged}};
    const struct {
        const char* name;
        std::vector<Click> clicks;
    } cases[] = {
        {"fourth within tolerance", {{-20, -20, MouseRouteChanged}, {20, -20, MouseRouteChanged},
                                     {0, 25, MouseRouteChanged}, {-16, -15, MouseRouteHandled}}},
        {"fifth near the first", {square[0], square[1], square[2], square[3], {-22, -18, MouseRouteHandled}}},
        {"repeated click", {square[0], square[1], square[2], square[3], {-20, 20, MouseRouteHandled}}},
    };
    for (const auto& c : cases) {
        // A new cluster per case gives a fresh bit: cluster 3 would be bit 0x4.
        mEngine.NewCluster();
        int current = 0;
        mEngine.GetCurrentCluster(current);
        const std::uint32_t bit = 1u << (current - 1);
        for (const Click& click : c.clicks) EXPECT_EQ(CtrlClick(p.x + click.dx, p.y + click.dy), click.result) << c.name;
        EXPECT_TRUE(mPlot.LassoPoints().empty()) << c.name;
        // Spike 2 starts with mask 0, so after the lasso closes it holds only the new cluster's
        // bit.
        EXPECT_EQ(Mask(2), bit) << c.name << ": the spike inside joins the new cluster";
        // Spike 1 lies outside the square and keeps cluster 2 alone.
        EXPECT_EQ(Mask(1), 0x2u) << c.name;
        // Spike 2 is made unassigned again so the next case starts from the same masks.
        SpikeRecord::SetCellNumber(Record(2), 0);
    }
}

TEST_F(DisplayPlot3DWithSpikes, ThirdPointNeverClosesTheLasso) {
    DrawPlot();
    mEngine.NewCluster();
    // The third click lands exactly on the first and is not a repeat of the second, yet it is
    // still only appended. Neither closing rule applies before a fourth point.
    EXPECT_EQ(CtrlClick(100, 100), MouseRouteChanged);
    EXPECT_EQ(CtrlClick(150, 100), MouseRouteChanged);
    EXPECT_EQ(CtrlClick(100, 100), MouseRouteChanged);
    EXPECT_EQ(mPlot.LassoPoints().size(), 3u);
}

TEST_F(DisplayPlot3DWithSpikes, LassoNeedsOneSelectedClusterOtherThanZero) {
    DrawPlot();
    const struct {
        const char* name;
        // The lambdas capture the fixture by reference so they can change the engine's selection.
        std::function<void()> select;
    } cases[] = {
        {"two selected", [&] { mEngine.SelectAllClusters(); }},
        {"cluster 0 alone", [&] {
             mEngine.SelectNoClusters();
             mEngine.SelectCluster(0);
         }},
    };
    for (const auto& c : cases) {
        c.select();
        // AddLassoPoint refuses with StatusInvalid, and the Ctrl-click that follows stores no
        // point either.
        EXPECT_EQ(mPlot.AddLassoPoint(100, 100), StatusInvalid) << c.name;
        EXPECT_EQ(CtrlClick(100, 100), MouseRouteChanged) << c.name << ": the plot is redrawn";
        EXPECT_TRUE(mPlot.LassoPoints().empty()) << c.name;
    }
}

TEST_F(DisplayPlot3DWithSpikes, CameraMovesStartANewLassoAndRightClicksDropIt) {
    DrawPlot();
    mEngine.NewCluster();
    CtrlClick(100, 100);
    CtrlClick(150, 100);
    // A wheel step of 120 moves the camera and reports Changed, and it also ends the active lasso.
    EXPECT_EQ(mPlot.OnMouseWheel(0, 120, 0, 0), MouseRouteChanged);
    EXPECT_FALSE(mPlot.IsLassoActive());
    CtrlClick(120, 120);
    EXPECT_EQ(mPlot.LassoPoints().size(), 1u) << "the click after a wheel step starts anew";

    // A press with the last argument false drops the stored points and reports Changed. A second
    // one, with nothing to drop, reports NotHandled.
    EXPECT_EQ(mPlot.OnMouseButton(0, 10, 10, false), MouseRouteChanged);
    EXPECT_TRUE(mPlot.LassoPoints().empty());
    EXPECT_EQ(mPlot.OnMouseButton(0, 10, 10, false), MouseRouteNotHandled);
}

TEST_F(DisplayPlot3DWithSpikes, DragsPanRotateAndZoomTheCamera) {
    DrawPlot();   // the pan and zoom steps follow the AD maximum of 2048
    struct Move {
        int x, y;
    };
    // In the rotate rows, 10 pixels across turn angleY by 1.0 and 5 pixels down turn angleX by
    // 0.5, that is 0.1 per pixel. In the Shift rows the first move fixes the direction by its
    // larger step. So the later 10 pixels in the other direction add nothing.
    const struct {
        const char* name;
        std::vector<AsyncKey> keys;
        std::vector<Move> moves;
        Vec3 eyeChange;
        float angleYChange, angleXChange;
    } cases[] = {
        // 10 pixels x 0.125 x (4000 / 1000) = 5.0, a quarter of it after the camera's divisor.
        {"plain drag pans", {AsyncKey::MiddleButton}, {{110, 100}}, {-1.25f, 0, 0}, 0, 0},
        {"left and right together pan", {AsyncKey::LeftButton, AsyncKey::RightButton}, {{100, 110}}, {0, 1.25f, 0}, 0, 0},
        {"Shift keeps to the first direction", {AsyncKey::MiddleButton, AsyncKey::LeftShift},
         {{110, 102}, {110, 112}}, {-1.25f, 0, 0}, 0, 0},
        {"Alt rotates", {AsyncKey::MiddleButton, AsyncKey::Alt}, {{110, 105}}, {}, 1.0f, 0.5f},
        {"Alt and Shift rotate one way", {AsyncKey::MiddleButton, AsyncKey::Alt, AsyncKey::LeftShift},
         {{102, 110}, {112, 110}}, {}, 0, 1.0f},
        {"Meta rotates like Alt", {AsyncKey::MiddleButton, AsyncKey::Meta}, {{110, 105}}, {}, 1.0f, 0.5f},
        {"Meta with left and right rotates", {AsyncKey::LeftButton, AsyncKey::RightButton, AsyncKey::Meta},
         {{110, 105}}, {}, 1.0f, 0.5f},
        {"Meta and Shift rotate one way", {AsyncKey::MiddleButton, AsyncKey::Meta, AsyncKey::LeftShift},
         {{102, 110}, {112, 110}}, {}, 0, 1.0f},
        {"Ctrl alone moves nothing", {AsyncKey::MiddleButton, AsyncKey::LeftControl}, {{130, 130}}, {}, 0, 0},
        // 10 pixels down x -0.5 x (4000 / 800) = -25 along the view, a quarter of it: the
        // eye backs away from the focus (zoom out).
        {"Alt and Ctrl zoom", {AsyncKey::MiddleButton, AsyncKey::Alt, AsyncKey::LeftControl}, {{100, 110}},
         {0, 0, 6.25f}, 0, 0},
        {"Alt and Ctrl zoom in moving up", {AsyncKey::MiddleButton, AsyncKey::Alt, AsyncKey::LeftControl},
         {{100, 90}}, {0, 0, -6.25f}, 0, 0},
        {"plain drag left and up", {AsyncKey::MiddleButton}, {{90, 90}}, {1.25f, -1.25f, 0}, 0, 0},
    };
    for (const auto& c : cases) {
        // Every case starts from the reset view with no keys held, so the changes are measured
        // from the same camera.
        mPlot.ResetView();
        mKeys.ReleaseAll();
        // A move with nothing held sets the start point at (100, 100) and reports NotHandled. The
        // case's moves are measured from there.
        EXPECT_EQ(mPlot.OnMouseMove(0, 100, 100), MouseRouteNotHandled) << c.name;
        Vec3 before;
        float angleY0 = 0, angleX0 = 0;
        mPlot.Camera().GetCameraPosition(&before);
        mPlot.Camera().GetAngles(&angleY0, &angleX0);
        for (AsyncKey key : c.keys) mKeys.Press(key);
        // Every move with keys held reports Changed, even the Ctrl-alone row that moves nothing.
        for (const Move& m : c.moves) EXPECT_EQ(mPlot.OnMouseMove(0, m.x, m.y), MouseRouteChanged) << c.name;
        Vec3 after;
        float angleY1 = 0, angleX1 = 0;
        mPlot.Camera().GetCameraPosition(&after);
        mPlot.Camera().GetAngles(&angleY1, &angleX1);
        // Signed: the camera's x axis runs to -x for an eye on +z, so a drag to the right
        // moves the eye to -x and the scene with the mouse.
        EXPECT_NEAR(after.x - before.x, c.eyeChange.x, 1e-3) << c.name;
        EXPECT_NEAR(after.y - before.y, c.eyeChange.y, 1e-3) << c.name;
        EXPECT_NEAR(after.z - before.z, c.eyeChange.z, 1e-3) << c.name;
        EXPECT_NEAR(angleY1 - angleY0, c.angleYChange, 1e-4) << c.name;
        EXPECT_NEAR(angleX1 - angleX0, c.angleXChange, 1e-4) << c.name;
    }
    mKeys.ReleaseAll();

    // The wheel zooms along the view in proportion to the eye's distance.
    mPlot.ResetView();
    Vec3 before, after;
    mPlot.Camera().GetCameraPosition(&before);
    // Worked through, 120 x 0.5 x (4000 / 1500) / 4 is 40, so the eye's z falls by about 40.
    mPlot.OnMouseWheel(0, 120, 0, 0);
    mPlot.Camera().GetCameraPosition(&after);
    EXPECT_NEAR(after.z - before.z, -120 * 0.5 * (4000 / 1500.0) / 4, 1e-2) << "wheel up moves toward the focus";
}

TEST_F(DisplayPlot3DWithSpikes, ShiftRightOverASpikeShowsItsWaveformAndMarksIt) {
    DrawPlot();
    // The tip needs its window from the installed factory, which the first Draw asks for.
    ASSERT_NE(mTipFactory.mWindow, nullptr) << "the first Draw makes the tip's window";
    EXPECT_FALSE(mPlot.ToolTip().IsShown());

    const IntPoint p = MouseAt(1);
    mKeys.Press(AsyncKey::LeftShift);
    mKeys.Press(AsyncKey::RightButton);
    // The move lands 5 pixels from spike 1, by (4, -3), and still picks it. The move reports
    // NotHandled even while it shows the tip.
    EXPECT_EQ(mPlot.OnMouseMove(0, p.x + 4, p.y - 3), MouseRouteNotHandled);
    EXPECT_TRUE(mPlot.ToolTip().IsShown());
    COLORREF c2 = 0;
    mEngine.GetClusterColor(2, c2);
    // Spike 1 belongs to cluster 2 alone, so its waveform is drawn in that colour.
    EXPECT_EQ(mTipFactory.mWindow->InColor(c2).size(), 64u) << "two channels in cluster 2's colour";
    ASSERT_FALSE(mRequests.mCursors.empty());
    EXPECT_EQ(mRequests.mCursors.back(), platform::CursorShape::Pick);

    const QImage marked = DrawPlot();
    // The marker is drawn only by the next Draw, and more than 900 pixels must turn up in the
    // 61-by-61 box around the spike.
    EXPECT_GT(Count(marked, 0x0000FF, p.x - 30, kSize - p.y - 30, p.x + 30, kSize - p.y + 30), 900) << "red marker";

    // Over empty space the tip goes away, and so does the marker.
    EXPECT_EQ(mPlot.OnMouseMove(0, 390, 10), MouseRouteNotHandled);
    EXPECT_FALSE(mPlot.ToolTip().IsShown());
    const QImage cleared = DrawPlot();
    EXPECT_EQ(Count(cleared, 0x0000FF, 0, 0, kSize - 1, kSize - 1), 0);

    // An ordinary move hides a shown tip and restores the cross-hair.
    mPlot.OnMouseMove(0, p.x, p.y);
    // With Shift and the right button still held, moving back onto spike 1 shows the tip again.
    ASSERT_TRUE(mPlot.ToolTip().IsShown());
    mKeys.ReleaseAll();
    mPlot.OnMouseMove(0, p.x, p.y);
    EXPECT_FALSE(mPlot.ToolTip().IsShown());
    EXPECT_EQ(mRequests.mCursors.back(), platform::CursorShape::Cross);
}

TEST(DisplayPlot3DProperties, OkKeepsTheDialogsValuesAndCancelKeepsThePlots) {
    ScriptedPlotPropertiesDialogRunner runner;
    // The installed runner plays the dialog. Its action sees the dialog filled from the plot, and
    // its bool result is treated as OK or Cancel.
    PlotPropertiesDialogRunner::mInstalled = &runner;
    DisplayPlot3D plot;
    plot.SetPointSize(2.0f);
    // Returning false cancels: the 4.0 written into the dialog is dropped and the plot keeps 2.0.
    runner.SetAction([](PropsDialogBase& dialog) {
        auto& props = dynamic_cast<PropsDialog3D&>(dialog);
        EXPECT_EQ(props.mPointSize, 2.0f) << "the plot's value goes in";
        props.mPointSize = 4.0f;
        return false;
    });
    // The call returns 0 even when the dialog is cancelled.
    EXPECT_EQ(plot.ShowPropertiesDialog(), 0);
    EXPECT_EQ(plot.GetPointSize(), 2.0f);
    runner.SetAction([](PropsDialogBase& dialog) {
        dynamic_cast<PropsDialog3D&>(dialog).mPointSize = 4.0f;
        return true;
    });
    plot.ShowPropertiesDialog();
    EXPECT_EQ(plot.GetPointSize(), 4.0f);
    // The runner counts both showings.
    EXPECT_EQ(runner.mRuns, 2);
    // The runner is uninstalled so that later tests do not reach a destroyed object.
    PlotPropertiesDialogRunner::mInstalled = nullptr;
}

TEST_F(DisplayPlot3DWithSpikes, AsASidePlotItStartsNoLassoAndHiddenItTakesNoClick) {
    RecordingCanvas canvas;
    // A recording canvas is installed for this test's drawing and cleared again at the end.
    Ostrevant3DBase::mCanvas = &canvas;
    mEngine.NewCluster();
    DrawPlot();
    mKeys.Press(AsyncKey::LeftControl);
    // Even with Ctrl held, a press flagged NotMainPlotFlags starts no lasso and reports
    // NotHandled.
    EXPECT_EQ(mPlot.OnMouseButton(NotMainPlotFlags, 100, 100, true), MouseRouteNotHandled);
    EXPECT_TRUE(mPlot.LassoPoints().empty()) << "no lasso outside the main plot";
    mKeys.ReleaseAll();

    // Once hidden, the plot turns away even a plain left press.
    mPlot.SetVisible(false);
    EXPECT_EQ(mPlot.OnMouseButton(0, 100, 100, true), MouseRouteNotHandled) << "a hidden plot takes nothing";
    Ostrevant3DBase::mCanvas = nullptr;
}

namespace {

// The pick as it read whole records: gluProject of every spike, the first of the
// nearest by std::hypot.
DisplayPlot3D::NearestSpike ReferencePick(const SpikeDataContainer& data, const std::array<double, 16>& model,
                                          const std::array<double, 16>& projection, const std::array<int, 4>& viewport,
                                          double x, double y) {
    // The distance starts at INFINITY so the first finite distance replaces it. The strict < keeps
    // the lowest index among equal distances.
    DisplayPlot3D::NearestSpike best;
    best.distance = INFINITY;
    for (int i = 0; i < data.GetNumRecords(); ++i) {
        // The stride comes from the container's own record size, so this works for the 112-byte
        // records of the test below.
        const std::uint8_t* record = data.GetRecordBuffer() + static_cast<std::size_t>(i) * data.GetRecordSize();
        double wx = 0.0, wy = 0.0, wz = 0.0;
        // gluProject's result is not checked, and the window coordinates are used as they come,
        // for points behind the eye as well.
        gluProject(SpikeRecord::Feature(record, 0), SpikeRecord::Feature(record, 1), SpikeRecord::Feature(record, 2),
                   model.data(), projection.data(), viewport.data(), &wx, &wy, &wz);
        const double distance = std::hypot(wx - x, wy - y);
        if (distance < best.distance) best = {i, distance, wx, wy};
    }
    return best;
}

// A perspective view turned by two angles, the eye `distance` from the origin.
void PerspectiveView(double angleY, double angleX, double distance, std::array<double, 16>& model,
                     std::array<double, 16>& projection) {
    // This is the gluPerspective factor for a 45-degree field of view: 1 / tan(22.5 degrees).
    const double f = 1.0 / std::tan(45.0 * M_PI / 360.0);
    const double aspect = 1.3, zNear = 1.0, zFar = 1e6;
    // The column-major layout matches gluPerspective with aspect 1.3, near plane 1 and far plane
    // 1e6.
    projection = {f / aspect, 0, 0, 0, 0, f, 0, 0, 0, 0, (zFar + zNear) / (zNear - zFar), -1,
                  0, 0, 2 * zFar * zNear / (zNear - zFar), 0};
    const double cy = std::cos(angleY), sy = std::sin(angleY), cx = std::cos(angleX), sx = std::sin(angleX);
    // Rx(angleX) * Ry(angleY), then a step back along z; column-major.
    model = {cy, sx * sy, -cx * sy, 0, 0, cx, sx, 0, sy, -sx * cy, cx * cy, 0, 13.0, -7.0, -distance, 1};
}

}  // namespace

// The compact pick must choose what the record-by-record pick chose, to the bit, ties
// and spikes behind the eye included.
TEST(DisplayPlot3DPick, CompactPickChoosesTheSameSpikeAsTheRecordPick) {
    // The 20000 records of 112 bytes are zeroed, so every byte outside the features is defined.
    constexpr int kCount = 20000;
    constexpr int kRecordSize = 112;
    SpikeDataContainer data;
    std::uint8_t* place = nullptr;
    ASSERT_EQ(data.AddRecords(kCount, kRecordSize, place), 0);
    std::memset(place, 0, static_cast<std::size_t>(kCount) * kRecordSize);
    std::uint32_t seed = 12345;
    // A linear congruential step drives the values. Dropping the low 8 bits and taking the result
    // modulo 2 * span + 1 gives a value in [-span, span]: for 2048, modulo 4097 gives 0 to 4096,
    // shifted to -2048 to 2048.
    auto next = [&seed](int span) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(2 * span + 1)) - span;
    };
    for (int i = 0; i < kCount; ++i) {
        std::uint8_t* record = place + static_cast<std::size_t>(i) * kRecordSize;
        // Every seventh spike repeats an earlier one: exact ties.
        for (int f = 0; f < 3; ++f) {
            // Record i / 2 comes before i and is already written, so i = 6 copies record 3
            // exactly.
            std::int32_t value = i % 7 == 6 ? SpikeRecord::Feature(place + (i / 2) * kRecordSize, f) : next(2048);
            // This override comes after the tie copy and wins over it. It also applies to record
            // 0, and it gives z values of 1500, 1501 and 1502.
            if (i % 101 == 0) value = f == 2 ? 1500 + i % 3 : 0;   // at and beside the eye's plane
            std::memcpy(record + SpikeRecord::FeatureOffset + 4 * f, &value, 4);
        }
    }
    SpikeCoordinates points;
    // Refresh builds the compact coordinates of features 0, 1 and 2 that the compact pick reads
    // instead of whole records.
    ASSERT_TRUE(points.Refresh(&data, {0, 1, 2}, 3));

    // The viewport starts at (5, 20), so window coordinates carry an offset both picks must apply
    // alike.
    const std::array<int, 4> viewport = {5, 20, 800, 600};
    const struct {
        double angleY, angleX, distance;
    } views[] = {{0, 0, 4000}, {0.7, -0.3, 4000}, {2.5, 1.1, 1500}, {-1.2, 0.4, 9000}};
    int compared = 0;
    for (const auto& v : views) {
        std::array<double, 16> model{}, projection{};
        PerspectiveView(v.angleY, v.angleX, v.distance, model, projection);
        // The fixed cursors include one far outside the viewport and one at the window origin.
        std::vector<std::pair<double, double>> cursors = {{405, 320}, {-500, 9000}, {0, 0}};
        // Right on spikes, and half-way between two of them.
        for (int i = 0; i < 60; ++i) {
            // Each reference pick gives the window position of a real spike. The midpoint of two
            // such picks falls between spikes, where near-ties are likely.
            const auto a = ReferencePick(data, model, projection, viewport, 100 + 11 * i, 80 + 9 * i);
            cursors.emplace_back(a.winX, a.winY);
            const auto b = ReferencePick(data, model, projection, viewport, 700 - 10 * i, 500 - 7 * i);
            cursors.emplace_back((a.winX + b.winX) / 2, (a.winY + b.winY) / 2);
        }
        for (const auto& [x, y] : cursors) {
            const auto expected = ReferencePick(data, model, projection, viewport, x, y);
            const auto actual = DisplayPlot3D::FindNearestProjected(points, model, projection, viewport, x, y);
            // ASSERT_EQ on doubles demands bit-identical results, and the first mismatch stops the
            // test.
            ASSERT_EQ(actual.index, expected.index) << x << " " << y;
            ASSERT_EQ(actual.distance, expected.distance);
            ASSERT_EQ(actual.winX, expected.winX);
            ASSERT_EQ(actual.winY, expected.winY);
            ++compared;
        }
    }
    // Each view has 3 fixed cursors plus 60 x 2 sampled ones, 123 in all, over four views.
    EXPECT_EQ(compared, 4 * 123);
}
