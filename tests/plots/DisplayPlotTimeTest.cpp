// The time plot: the window taken from the data and its labels, zoom, pan and arrow
// steps within the data's limits, Ctrl-clicks that set the selected cluster's time
// range (also while another plot is main), the range brackets and the properties
// dialog.
#include <gtest/gtest.h>

#include <cstring>

#include "PlotFrameSupport.h"
#include "SpikeFileWriter.h"
#include "clusters/ClusterEngine.h"
#include "clusters/RColor.h"
#include "data/SpikeDataContainer.h"
#include "platform/ScriptedUserPrompts.h"
#include "plots/DisplayPlotTime.h"
#include "plots/ScriptedPlotPropertiesDialogRunner.h"
#include "render/Camera3D.h"

namespace {

// First and last spike times in us: 1,000,000 + 100 * 10,000 = 2,000,000.
constexpr std::uint64_t kFirst = 1000000;
constexpr std::uint64_t kLast = 2000000;
constexpr int kWidth = 400;
constexpr int kHeight = 300;

// 101 single-channel spikes, one every 10000 us from 1,000,000 to 2,000,000, in clusters
// 1 and 2 by shape, their features computed, shown by a 400 x 300 time plot that fills
// the view.
class TimePlotTest : public OffscreenPlotFrame {
protected:
    // Points the statics that the plot reads at the fixture's own prompts, data, engine, canvas
    // and key state. TearDown nulls them and restores the two saved values.
    void SetUp() override {
        OffscreenPlotFrame::SetUp();
        Ostrevant3DBase::mUserPrompts = &mPrompts;
        Ostrevant3DBase::mSpikeData = &mData;
        Ostrevant3DBase::mClusterEngine = &mEngine;
        Ostrevant3DBase::mCanvas = &mCanvas;
        DisplayPlot::mAsyncKeyState = &mKeys;
        mSavedFeatureX = Ostrevant3DBase::mFeatureX;
        mSavedADMax = Ostrevant3DBase::mADMaxValue;
        Ostrevant3DBase::mFeatureX = 0;
        // The plot's y range follows this value: the first test expects top 2048 and bottom -2048.
        Ostrevant3DBase::mADMaxValue = 2048;

        SyntheticSpikes spikes;
        spikes.channels = 1;
        spikes.count = 101;
        spikes.shapes = 2;
        spikes.clusterByShape = true;
        spikes.noise = 300.0;   // a wide value range per cluster: tall range brackets
        LoadRecords(spikes, [](int i) { return kFirst + 10000u * static_cast<std::uint64_t>(i); });

        mPlot.SetVisible(true);
        // The plot fills the window, so a window x is a plot x; only y is flipped.
        mPlot.SetPosition(0, 0);
        mPlot.SetSize(kWidth, kHeight);
        mPlot.SetWindowSize(kWidth, kHeight);
    }
    void TearDown() override {
        Ostrevant3DBase::mUserPrompts = nullptr;
        Ostrevant3DBase::mSpikeData = nullptr;
        Ostrevant3DBase::mClusterEngine = nullptr;
        Ostrevant3DBase::mCanvas = nullptr;
        DisplayPlot::mAsyncKeyState = nullptr;
        Ostrevant3DBase::mFeatureX = mSavedFeatureX;
        Ostrevant3DBase::mADMaxValue = mSavedADMax;
    }

    // Builds records from SyntheticSpikes, stamps each record's time, then runs the container in
    // order: clear, reserve, copy, prepare, default features, recalculate, define clusters from
    // spikes.
    template <typename Timestamp>
    void LoadRecords(const SyntheticSpikes& spikes, Timestamp timestamp) {
        auto records = MakeSpikeRecords(spikes);
        // Records are taken at a 112-byte stride, with each timestamp written over the first eight
        // bytes of its record.
        const int size = 112;
        for (int i = 0; i < spikes.count; ++i) {
            const std::uint64_t t = timestamp(i);
            std::memcpy(records.data() + static_cast<std::size_t>(i) * size, &t, sizeof t);
        }
        mData.ClearData();
        std::uint8_t* place = nullptr;
        // AddRecords hands back in place the storage to copy the records into.
        ASSERT_EQ(mData.AddRecords(spikes.count, size, place), 0);
        std::memcpy(place, records.data(), records.size());
        ASSERT_EQ(mData.PrepareAllRecords(), 0);
        ASSERT_EQ(mData.CreateDefaultFeatures(), 0);
        ASSERT_EQ(mData.RecalculateFeatures(), 0);
        ASSERT_EQ(mEngine.DefineClustersFromSpikes(), 0);
    }

    QImage DrawPlot() {
        Begin(kWidth, kHeight);
        mPlot.Draw();
        return Present();
    }
    void Hold(std::initializer_list<AsyncKey> keys) {
        // Replaces the whole held set: keys from an earlier call do not stay down.
        mKeys.ReleaseAll();
        for (AsyncKey key : keys) mKeys.Press(key);
    }
    // One move event dx pixels from the previous one, with the given keys held.
    MouseRouteResult Drag(int dx, std::initializer_list<AsyncKey> keys) {
        Hold({});
        mPlot.OnMouseMove(0, 200, 150);   // no button: only remembers the point
        Hold(keys);
        // The change from the remembered point (dx, 0) is what pans or zooms.
        const MouseRouteResult result = mPlot.OnMouseMove(0, 200 + dx, 150);
        // Releases everything so later steps see no held keys.
        mKeys.ReleaseAll();
        return result;
    }
    void SelectOnly(int cluster) {
        mEngine.SelectNoClusters();
        mEngine.SelectCluster(cluster);
    }
    std::uint64_t StartTime(int cluster) {
        std::uint64_t start = 0, end = 0;
        // A time that was never set reads back as 0, as the tests expect for cluster 2.
        mEngine.GetClusterTimeRange(cluster, start, end);
        return start;
    }
    std::uint64_t EndTime(int cluster) {
        std::uint64_t start = 0, end = 0;
        mEngine.GetClusterTimeRange(cluster, start, end);
        return end;
    }

    int mSavedFeatureX = 0;
    int mSavedADMax = 0;
    platform::ScriptedUserPrompts mPrompts;
    SpikeDataContainer mData;
    RColor mColors;
    // mColors is declared before mEngine, so it is built first and can be handed to the engine's
    // constructor.
    ClusterEngine mEngine{mColors};
    RecordingCanvas mCanvas;
    HeldKeys mKeys;
    DisplayPlotTime mPlot;
};

// The data span 1,000,000..2,000,000 is widened by 1/100 of its width (10,000) on each side,
// giving 990,000..2,010,000. The labels give start, end, centre (1,500,000) and the length in
// parentheses.
TEST_F(TimePlotTest, WindowComesFromTheDataWidenedByAHundredthAndIsLabelled) {
    EXPECT_EQ(mPlot.GetTimeStart(), mPlot.GetTimeEnd()) << "empty until the first drawing";
    DrawPlot();
    EXPECT_EQ(mPlot.GetTimeStart(), 990000.0);
    EXPECT_EQ(mPlot.GetTimeEnd(), 2010000.0);
    EXPECT_EQ(mPlot.GetYTop(), 2048);
    EXPECT_EQ(mPlot.GetYBottom(), -2048);
    const auto labels = mPlot.MakeWindowLabels();
    EXPECT_EQ(labels.start, "990000");
    EXPECT_EQ(labels.end, "2010000");
    EXPECT_EQ(labels.centre, "1500000");
    EXPECT_EQ(labels.length, "(1020000)");

    // Other data keeps the window until it is reset.
    SyntheticSpikes later;
    later.channels = 1;
    later.count = 11;
    // Eleven spikes from 5,000,000 to 6,000,000. The old window stays until ResetView empties it;
    // the next draw then widens the new span to 4,990,000..6,010,000.
    LoadRecords(later, [](int i) { return 5000000u + 100000u * static_cast<std::uint64_t>(i); });
    DrawPlot();
    EXPECT_EQ(mPlot.GetTimeStart(), 990000.0);
    mPlot.ResetView();
    EXPECT_EQ(mPlot.GetTimeStart(), mPlot.GetTimeEnd());
    DrawPlot();
    EXPECT_EQ(mPlot.GetTimeStart(), 4990000.0);
    EXPECT_EQ(mPlot.GetTimeEnd(), 6010000.0);
}

TEST_F(TimePlotTest, RecordsThatShareOneTimestampStillGetAWindow) {
    SyntheticSpikes one;
    one.channels = 1;
    one.count = 3;
    // Zero span: the window must still open around 7000.
    LoadRecords(one, [](int) { return std::uint64_t{7000}; });
    mPlot.SetTimeRangeFromData();
    EXPECT_LT(mPlot.GetTimeStart(), 7000.0);
    EXPECT_GT(mPlot.GetTimeEnd(), 7000.0);
}

TEST_F(TimePlotTest, DragsAndArrowStepsMoveAndZoomTheWindowWithinTheData) {
    using K = AsyncKey;
    // One scenario: the window before, the action, and the exact window expected afterwards.
    struct Case {
        const char* what;
        double start, end;   // window before
        std::function<int()> act;
        double expectStart, expectEnd;
    };
    // The window may move to the data span padded by 1/100 of the window's width. For a 200,000
    // window that is 998,000..2,002,000, which is where both limit pans land. For the full
    // 1,020,000 window it is 989,800..2,010,200, to which each zoom edge is clamped. Zooms scale
    // about the centre by 1.1 and round the edges: 1,500,000 - 100,000 / 1.1 gives 1,409,091.
    // Eighteen units widen to 19.8 and land at 1,499,990..1,500,010, while two units do not narrow
    // at all. The middle button, or left and right together, drags; the left button alone does
    // not, and Meta without Ctrl neither pans nor zooms.
    const Case cases[] = {
        {"drag right pans to earlier times by 1/40", 1400000, 1600000,
         [&] { return int(Drag(+5, {K::MiddleButton})); }, 1395000, 1595000},
        {"drag left pans to later times", 1400000, 1600000,
         [&] { return int(Drag(-5, {K::LeftButton, K::RightButton})); }, 1405000, 1605000},
        {"a pan at the left limit keeps the width", 990000, 1190000,
         [&] { return int(Drag(+5, {K::MiddleButton})); }, 998000, 1198000},
        {"a pan at the right limit keeps the width", 1810000, 2010000,
         [&] { return int(Drag(-5, {K::MiddleButton})); }, 1802000, 2002000},
        {"Ctrl+Alt drag right widens by 1.1", 1400000, 1600000,
         [&] { return int(Drag(+3, {K::MiddleButton, K::Control, K::Alt})); }, 1390000, 1610000},
        {"Ctrl+Alt drag left narrows by 1.1", 1400000, 1600000,
         [&] { return int(Drag(-3, {K::MiddleButton, K::Control, K::Alt})); }, 1409091, 1590909},
        {"Ctrl+Meta drag right widens like Ctrl+Alt", 1400000, 1600000,
         [&] { return int(Drag(+3, {K::MiddleButton, K::Control, K::Meta})); }, 1390000, 1610000},
        {"a Meta drag without Ctrl moves nothing", 1400000, 1600000,
         [&] { return int(Drag(+3, {K::MiddleButton, K::Meta})); }, 1400000, 1600000},
        {"the zoom drag clamps each edge on its own", 990000, 2010000,
         [&] { return int(Drag(+3, {K::MiddleButton, K::Control, K::Alt})); }, 989800, 2010200},
        {"Right arrow steps 1/100 forward", 1400000, 1600000, [&] { return mPlot.StepForward(); }, 1402000, 1602000},
        {"Left arrow steps 1/100 back", 1400000, 1600000, [&] { return mPlot.StepBack(); }, 1398000, 1598000},
        {"Ctrl+Right zooms in", 1400000, 1600000,
         [&] {
             Hold({K::Control});
             return mPlot.StepForward();
         },
         1409091, 1590909},
        {"Ctrl+Left zooms out", 1400000, 1600000,
         [&] {
             Hold({K::Control});
             return mPlot.StepBack();
         },
         1390000, 1610000},
        {"Ctrl+Left at the full view keeps the width", 990000, 2010000,
         [&] {
             Hold({K::Control});
             return mPlot.StepBack();
         },
         989800, 2009800},
        {"a window two units wide does not zoom in to nothing", 1499999, 1500001,
         [&] {
             Hold({K::Control});
             return mPlot.StepForward();
         },
         1499999, 1500001},
        {"a narrow window still zooms out", 1499991, 1500009,
         [&] {
             Hold({K::Control});
             return mPlot.StepBack();
         },
         1499990, 1500010},
        {"a move without a dragging button changes nothing", 1400000, 1600000,
         [&] { return int(Drag(+5, {K::LeftButton, K::Control})); }, 1400000, 1600000},
    };
    // Sets the data limits once; each case then sets its own window inside them.
    mPlot.SetTimeRangeFromData();
    for (const Case& c : cases) {
        mPlot.SetTimeWindow(c.start, c.end);
        c.act();
        // Drops the keys that the arrow-step actions held through Hold.
        mKeys.ReleaseAll();
        EXPECT_DOUBLE_EQ(mPlot.GetTimeStart(), c.expectStart) << c.what;
        EXPECT_DOUBLE_EQ(mPlot.GetTimeEnd(), c.expectEnd) << c.what;
    }
}

// With Shift and the middle button, a drag moves the camera instead of the time window. The first
// move, (10, 2), is mostly along x, and the later 38-pixel move in y still changes only the
// camera's x.
TEST_F(TimePlotTest, ShiftDragPansTheCameraAlongTheFirstAxisMoved) {
    mPlot.SetTimeRangeFromData();
    mPlot.SetTimeWindow(1400000, 1600000);
    Vec3 before;
    mPlot.GetCamera().GetCameraPosition(&before);
    // A move with no keys held, which only sets the starting point.
    mPlot.OnMouseMove(0, 100, 100);
    Hold({AsyncKey::MiddleButton, AsyncKey::Shift});
    EXPECT_EQ(mPlot.OnMouseMove(0, 110, 102), MouseRouteChanged);
    EXPECT_EQ(mPlot.OnMouseMove(0, 110, 140), MouseRouteChanged) << "the axis stays locked";
    Vec3 after;
    mPlot.GetCamera().GetCameraPosition(&after);
    EXPECT_NE(after.x, before.x);
    EXPECT_FLOAT_EQ(after.y, before.y);
    EXPECT_EQ(mPlot.GetTimeStart(), 1400000.0) << "the window stays";
}

TEST_F(TimePlotTest, CtrlClicksSetTheSelectedClusterTimeRange) {
    DrawPlot();
    SelectOnly(1);
    // 1,020,000 units over 400 pixels is 2550 per pixel. x = 200 gives 990,000 + 200 * 2550 =
    // 1,500,000, x = 300 gives 1,755,000 and x = 100 gives 1,245,000.
    const double unitsPerPixel = 1020000.0 / kWidth;

    Hold({AsyncKey::LeftControl});
    // With the last argument true the left-Ctrl click sets the start; with false it sets the end.
    EXPECT_EQ(mPlot.OnMouseButton(0, kWidth / 2, 100, true), MouseRouteHandled);
    EXPECT_NEAR(static_cast<double>(StartTime(1)), 1500000.0, unitsPerPixel);
    EXPECT_EQ(mPlot.OnMouseButton(0, kWidth * 3 / 4, 100, false), MouseRouteHandled);
    EXPECT_NEAR(static_cast<double>(EndTime(1)), 1755000.0, unitsPerPixel);

    // Not the main plot: the Ctrl-click still counts.
    EXPECT_EQ(mPlot.OnMouseButton(NotMainPlotFlags, kWidth / 4, 100, true), MouseRouteHandled);
    EXPECT_NEAR(static_cast<double>(StartTime(1)), 1245000.0, unitsPerPixel);

    // Two clusters selected: nothing happens.
    mEngine.ToggleClusterSelection(2);
    // With two clusters selected the click is not handled, and neither cluster's time changes.
    const std::uint64_t start = StartTime(1);
    EXPECT_EQ(mPlot.OnMouseButton(0, 10, 100, true), MouseRouteNotHandled);
    EXPECT_EQ(StartTime(1), start);
    EXPECT_EQ(StartTime(2), 0u);

    // The right Ctrl key is not the one.
    SelectOnly(2);
    Hold({AsyncKey::RightControl});
    EXPECT_EQ(mPlot.OnMouseButton(0, kWidth / 2, 100, true), MouseRouteNotHandled);
    EXPECT_EQ(StartTime(2), 0u);
    // None of these Ctrl-clicks promoted the plot, including the one with NotMainPlotFlags.
    EXPECT_TRUE(mCanvas.mMadeMain.empty());
}

TEST_F(TimePlotTest, SecondLabelsStayInsideThePlot) {
    // The window ends just after the second at 2,000,000 us: its mark stands a few
    // pixels from the right edge, where its label cannot fit. Beside the plot there is
    // room in the frame, so a label running past the edge would show there.
    constexpr COLORREF kTimeAxis = 0x401840;
    constexpr int kBeside = 200;
    Begin(kWidth + kBeside, kHeight);
    // The window is wider than the plot, so anything drawn past the plot's right edge would land
    // in the image.
    mPlot.SetWindowSize(kWidth + kBeside, kHeight);
    mPlot.Draw();
    const QImage image = Present();
    EXPECT_GT(Count(image, kTimeAxis, 0, 0, kWidth - 1, kHeight - 1), 0) << "the second marks and labels";
    // Columns beyond the plot's right edge hold no time-axis colour.
    EXPECT_EQ(Count(image, kTimeAxis, kWidth + 1, 0, kWidth + kBeside - 1, kHeight - 1), 0);
}

TEST_F(TimePlotTest, TimestampsFarFromZeroKeepTheirPlaceToThePixel) {
    // Timestamps of a long-running recorder: 10^12 us and on, beyond single precision.
    constexpr std::uint64_t kBase = 1000000000000ull;
    SyntheticSpikes late;
    late.channels = 1;
    late.count = 101;
    // Every spike goes to cluster 1.
    late.clusterNumbers = {1};
    LoadRecords(late, [](int i) { return kBase + 10000u * static_cast<std::uint64_t>(i); });
    const QImage image = DrawPlot();
    COLORREF color = 0;
    mEngine.GetClusterColor(1, color);
    SelectOnly(1);
    Hold({AsyncKey::LeftControl});
    EXPECT_EQ(mPlot.OnMouseButton(0, kWidth / 2, 100, true), MouseRouteHandled);
    // Half-way across the window still maps to within one pixel (2550 us) of 10^12 + 500,000.
    EXPECT_NEAR(static_cast<double>(StartTime(1) - kBase), 500000.0, 1020000.0 / kWidth);
    // The spike colour is either the cluster's own or its dimmed form, each channel halved, as
    // unselected clusters are drawn.
    EXPECT_GT(Count(image, color, 1, 30, 25, kHeight - 30) + Count(image, (color >> 1) & 0x7F7F7F, 1, 30, 25, kHeight - 30), 0)
        << "the first spikes near the left edge";
}

TEST_F(TimePlotTest, ClicksLeftOfTimeZeroStartAtZeroAndNoDrawingMeansNoTime) {
    // A plot that was never drawn has an empty window, so a Ctrl-click on it is not handled and
    // sets no time.
    DisplayPlotTime undrawn;
    undrawn.SetVisible(true);
    undrawn.SetSize(kWidth, kHeight);
    undrawn.SetWindowSize(kWidth, kHeight);
    SelectOnly(1);
    Hold({AsyncKey::LeftControl});
    EXPECT_EQ(undrawn.OnMouseButton(0, kWidth / 2, 100, true), MouseRouteNotHandled);
    EXPECT_EQ(StartTime(1), 0u);

    SyntheticSpikes early;
    early.channels = 1;
    early.count = 11;
    early.clusterNumbers = {1};
    LoadRecords(early, [](int i) { return 1u + 100000u * static_cast<std::uint64_t>(i); });   // 0 ends the records
    mPlot.ResetView();
    DrawPlot();
    // Times 1..1,000,001 widen below zero, so window x = 0 lies before time zero.
    ASSERT_LT(mPlot.GetTimeStart(), 0.0);
    SelectOnly(1);
    EXPECT_EQ(mPlot.OnMouseButton(0, 0, 100, true), MouseRouteHandled);
    // A click before zero sets the start to 0, not to a negative time.
    EXPECT_EQ(StartTime(1), 0u);
    int count = 0;
    // Recounted after the new start, so the count shows that no spike fell outside the range.
    mEngine.CountClusterSpikes(1);
    mEngine.GetClusterSpikeCount(1, count);
    EXPECT_EQ(count, 11) << "every spike stays in the cluster";
}

TEST_F(TimePlotTest, DrawsSpikesInClusterColoursAndBracketsTimeRanges) {
    // Cluster 1 is selected and drawn in its colour; cluster 2 is unselected and drawn dimmed,
    // each channel halved.
    SelectOnly(1);
    COLORREF one = 0, two = 0;
    mEngine.GetClusterColor(1, one);
    mEngine.GetClusterColor(2, two);
    QImage image = DrawPlot();
    EXPECT_GT(Count(image, one, 0, 30, kWidth - 1, kHeight - 30), 10);
    EXPECT_GT(Count(image, (two >> 1) & 0x7F7F7F, 0, 30, kWidth - 1, kHeight - 30), 10) << "unselected: dimmed";
    ASSERT_LT(mPlot.GetClusterMin(1), mPlot.GetClusterMax(1));
    // Cluster 0 keeps min above max, an empty range, because none of its spikes were drawn.
    EXPECT_GT(mPlot.GetClusterMin(0), mPlot.GetClusterMax(0)) << "no unassigned spikes drawn";

    // A start time alone: the opening bracket, a column of the cluster's colour.
    mEngine.SetClusterStartTime(1, 1500000);
    image = DrawPlot();
    double x = 0, y = 0, z = 0;
    // ProjectToWindow returns 0 on success. 1,500,000 lies at (1,500,000 - 990,000) / 2550 = 200,
    // the middle of the plot.
    ASSERT_EQ(mPlot.ProjectToWindow(1500000.0f, 0.0f, 0.0f, &x, &y, &z), 0);
    EXPECT_NEAR(x, kWidth / 2.0, 1.0);
    const int column = static_cast<int>(x);
    EXPECT_GT(Count(image, one, column - 1, 0, column + 1, kHeight - 1), 15);
    // 1,750,000 projects to about x 298; before an end time is set that column holds almost none
    // of the cluster's colour.
    ASSERT_EQ(mPlot.ProjectToWindow(1750000.0f, 0.0f, 0.0f, &x, &y, &z), 0);
    const int endColumn = static_cast<int>(x);
    EXPECT_LT(Count(image, one, endColumn - 1, 0, endColumn + 1, kHeight - 1), 5) << "no closing bracket";

    mEngine.SetClusterEndTime(1, 1750000);
    image = DrawPlot();
    // Setting the end time draws the closing bracket in that column.
    EXPECT_GT(Count(image, one, endColumn - 1, 0, endColumn + 1, kHeight - 1), 15) << "closing bracket";
}

TEST_F(TimePlotTest, NoDataDrawsOnlyFrameAndLabels) {
    mData.ClearData();
    const QImage image = DrawPlot();
    EXPECT_EQ(mPlot.GetTimeStart(), mPlot.GetTimeEnd());
    // Grey in the bottom 31 rows (y counts from the bottom) is taken as the labels, which are
    // drawn even without data.
    EXPECT_GT(Count(image, 0x808080, 0, 0, kWidth - 1, 30), 10) << "labels";
}

TEST_F(TimePlotTest, PropertiesDialogKeepsItsValuesOnlyOnOk) {
    // The action edits the PropsDialog3D and returns true for OK, so the values are kept.
    ScriptedPlotPropertiesDialogRunner runner([](PropsDialogBase& dialog) {
        auto& props = static_cast<PropsDialog3D&>(dialog);
        props.mPointSize = 3.0f;
        props.mAlphaLevel = 0.25f;
        return true;
    });
    // ShowPropertiesDialog goes through this static runner; it is set back to null at the end.
    PlotPropertiesDialogRunner::mInstalled = &runner;
    EXPECT_EQ(mPlot.ShowPropertiesDialog(), 0);
    EXPECT_EQ(mPlot.GetPointSize(), 3.0f);
    // Returning false cancels: the 9.0 is dropped, the 3.0 stays, and the call still returns 0.
    runner.SetAction([](PropsDialogBase& dialog) {
        static_cast<PropsDialog3D&>(dialog).mPointSize = 9.0f;
        return false;
    });
    EXPECT_EQ(mPlot.ShowPropertiesDialog(), 0);
    EXPECT_EQ(mPlot.GetPointSize(), 3.0f);
    PlotPropertiesDialogRunner::mInstalled = nullptr;
}

}  // namespace
