// The canvas: visibility mask, the rectangles of every layout, the View commands, the
// order in which clicks, moves and wheel steps reach the strip and the plots, and the
// visible plots drawn into one frame.
#include <gtest/gtest.h>

#include <QDir>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "PlotFrameSupport.h"
#include "SyntheticDataSet.h"
#include "clusters/ClusterEngine.h"
#include "clusters/RColor.h"
#include "context/SpikeRecord.h"
#include "data/SpikeDataContainer.h"
#include "plots/Canvas.h"
#include "plots/DisplayPlot.h"
#include "render/PlotImageCache.h"
#include "render/PlotOpenGL.h"

namespace {

// A plot that records what reaches it, answers with scripted results and fills its
// viewport with its own colour.
class ProbePlot : public DisplayPlot {
public:
    // Holds a reference to the shared log, so the log must outlive the probe. ProbeCanvas declares
    // the log before the canvas that owns the probes, which meets this.
    ProbePlot(std::string name, std::vector<std::string>& log) : mName(std::move(name)), mLog(log) {}

    // Fills its whole viewport with its own colour so the frame tests can find each plot by pixel.
    // It logs only after the fill is flushed.
    void Draw() override {
        SetPlotOrthoView();
        mPlotOpenGL.FillRect(0, 0, 0, mWidth, mHeight, mColor, 1.0f);
        mPlotOpenGL.Flush();
        mLog.push_back(mName + " draw");
    }
    int ReservedQueryA(int, int, int, int) override { return 0; }
    int ProjectToWindow(float, float, float, double*, double*, double*) override { return -1; }
    // The canvas passes NotMainPlotFlags to every plot but the main one. Logging the difference
    // shows which plot was treated as main.
    MouseRouteResult OnMouseButton(int flags, int, int, bool) override {
        mLog.push_back(mName + (flags == NotMainPlotFlags ? " button(not main)" : " button"));
        return mButtonResult;
    }
    MouseRouteResult OnMouseMove(int, int, int) override {
        mLog.push_back(mName + " move");
        return mMoveResult;
    }
    MouseRouteResult OnMouseWheel(int, std::int16_t, int, int) override {
        mLog.push_back(mName + " wheel");
        return mWheelResult;
    }
    int ShowPropertiesDialog() override {
        mLog.push_back(mName + " properties");
        return 0;
    }
    void ResetView() override { mLog.push_back(mName + " reset"); }
    // Steps return 10 or 20 plus the plot number, so the test can tell which plot the canvas
    // asked. Plot 2 answers 12 and 22, plot 9 answers 19 and 29.
    int StepBack() override { return 10 + mPlotNumber; }
    int StepForward() override { return 20 + mPlotNumber; }

    // The defaulted equality lets EXPECT_EQ compare a whole rectangle at once.
    struct Rect {
        int x, y, width, height;
        bool operator==(const Rect&) const = default;
    };
    Rect Placed() const { return {mPosition.x, mPosition.y, mWidth, mHeight}; }
    bool ShowsButtons() const { return mShowButtons; }
    bool IsSide() const { return mSidePlot; }
    bool IsDirty() const { return mDirty; }
    // Clearing the dirty flag lets a later IsDirty show only invalidations that came after this
    // point.
    void Clean() { mDirty = false; }

    // Scripted answers for each event. By default no event is handled, so routing carries on.
    MouseRouteResult mButtonResult = MouseRouteNotHandled;
    MouseRouteResult mMoveResult = MouseRouteNotHandled;
    MouseRouteResult mWheelResult = MouseRouteNotHandled;
    COLORREF mColor = 0;
    int mPlotNumber = 0;

private:
    std::string mName;
    std::vector<std::string>& mLog;
};

// Keeps the view size and the classic flag of the context for one test.
class SavedView {
public:
    // Saves the client size and the classic flag, then sets the size. The destructor puts all
    // three back, including a classic flag a test changes later.
    SavedView(int width, int height)
        : mWidth(Ostrevant3DBase::mClientWidth), mHeight(Ostrevant3DBase::mClientHeight),
          mClassic(Ostrevant3DBase::mClassicMode) {
        Ostrevant3DBase::mClientWidth = width;
        Ostrevant3DBase::mClientHeight = height;
    }
    ~SavedView() {
        Ostrevant3DBase::mClientWidth = mWidth;
        Ostrevant3DBase::mClientHeight = mHeight;
        Ostrevant3DBase::mClassicMode = mClassic;
    }

private:
    int mWidth, mHeight;
    bool mClassic;
};

// Tetrode spikes of a few shapes, each in the cluster of its shape, installed as the
// context's data and cluster engine for one test.
class ClusteredSpikes {
public:
    // Loads spikes and installs pointers to this object's members into the context. The object
    // must therefore outlive every use, and the destructor clears both pointers. Loaded is true
    // only if both the load and the cluster definition returned 0.
    explicit ClusteredSpikes(int count) {
        SyntheticSpikes spikes;
        spikes.channels = 4;
        spikes.count = count;
        spikes.clusterByShape = true;   // one cluster a spike: no colour drawn at random
        mLoaded = LoadSyntheticSpikes(data, spikes) == 0;
        Ostrevant3DBase::mSpikeData = &data;
        Ostrevant3DBase::mClusterEngine = &engine;
        mLoaded = mLoaded && engine.DefineClustersFromSpikes() == 0;
    }
    ~ClusteredSpikes() {
        Ostrevant3DBase::mSpikeData = nullptr;
        Ostrevant3DBase::mClusterEngine = nullptr;
    }
    bool Loaded() const { return mLoaded; }

    SpikeDataContainer data;
    RColor colors;
    // The engine is built from the colours member, so colors must stay declared above engine.
    ClusterEngine engine{colors};

private:
    bool mLoaded = false;
};

// A canvas over ten probe plots (0 to 3 visible) and a probe strip.
struct ProbeCanvas {
    // Makes one probe for each plot id, with ids up to PlotIdPlaneXZ visible. Each probe gets a
    // distinct colour; for example id 0 is (20, 255, 100) and id 2 is (60, 215, 120). Raw pointers
    // are kept before ownership moves into the canvas.
    ProbeCanvas() {
        CanvasPlotList plots;
        for (int id = 0; id < PlotIdCount; ++id) {
            auto plot = std::make_unique<ProbePlot>("p" + std::to_string(id), log);
            plot->SetVisible(id <= PlotIdPlaneXZ);
            plot->mPlotNumber = id;
            plot->mColor = MakeColorRef(20 * (id + 1), 255 - 20 * id, 100 + 10 * id);
            probes.push_back(plot.get());
            plots.push_back(std::move(plot));
        }
        auto strip = std::make_unique<ProbePlot>("strip", log);
        stripProbe = strip.get();
        stripProbe->mColor = 0x00FFFF;
        canvas = std::make_unique<Canvas>(std::move(plots), std::move(strip));
    }
    // Sets probe visibility directly, without going through the canvas or its mask.
    void ShowOnly(std::initializer_list<int> ids) {
        for (int id = 0; id < PlotIdCount; ++id) probes[id]->SetVisible(false);
        for (int id : ids) probes[id]->SetVisible(true);
    }
    // Lists the visible ids in ascending order, the order the expected lists use.
    std::vector<int> Visible() const {
        std::vector<int> ids;
        for (int id = 0; id < PlotIdCount; ++id)
            if (probes[id]->IsVisible()) ids.push_back(id);
        return ids;
    }
    // Clears dirty flags and the log after arranging a case. The checks then see only what the
    // event under test did.
    void CleanAll() {
        for (ProbePlot* probe : probes) probe->Clean();
        stripProbe->Clean();
        log.clear();
    }

    // Declared first, so it is built before the probes that refer to it and destroyed after the
    // canvas that owns them.
    std::vector<std::string> log;
    std::vector<ProbePlot*> probes;
    ProbePlot* stripProbe = nullptr;
    std::unique_ptr<Canvas> canvas;
};

using Log = std::vector<std::string>;

}  // namespace

TEST(Canvas, StartsWithThePlanesAndTheMaskOf0x780) {
    Canvas canvas;   // the program's own plots
    // In the masks this file expects, plot id n sits at bit 10 - n. Plots 0 to 3 give 0x400 +
    // 0x200 + 0x100 + 0x80 = 0x780.
    EXPECT_EQ(canvas.VisibilityMask(), 0x780);
    EXPECT_EQ(canvas.MainPlotIndex(), 0);
    EXPECT_FALSE(canvas.IsClusterSummaryShown() || canvas.IsFeatureDistributionShown() || canvas.IsTimePlotShown() ||
                 canvas.IsDualScreen());
    EXPECT_FALSE(canvas.Strip().IsVisible());
    for (int id = 0; id < PlotIdCount; ++id) {
        EXPECT_EQ(canvas.IsPlotVisible(id), id <= 3) << id;
        if (id >= 1 && id <= 3) {
            EXPECT_EQ(canvas.Plot(id).GetPlotId(), id);
        }
    }
    // Only the planes learn their number from the canvas.
    ProbeCanvas probe;
    // Probe plots keep plot id 0 except ids 1 to 3, which the canvas numbers.
    for (int id = 0; id < PlotIdCount; ++id) EXPECT_EQ(probe.probes[id]->GetPlotId(), id >= 1 && id <= 3 ? id : 0) << id;
    // Ids outside 0 to 9 report hidden and do not fail.
    EXPECT_FALSE(canvas.IsPlotVisible(-1));
    EXPECT_FALSE(canvas.IsPlotVisible(10));
}

TEST(Canvas, LayoutsPlaceEveryPlotAndTheStrip) {
    using Rect = ProbePlot::Rect;
    struct Placed {
        int id;
        Rect rect;
        bool buttons;
        bool side;
    };
    struct Case {
        const char* name;
        int width, height;
        std::function<void(ProbeCanvas&)> arrange;
        int main;
        std::vector<Placed> plots;   // exactly the visible plots afterwards
        Rect strip;
    };
    // The normal case: 720 less the 20-pixel strip leaves 700. The main plot takes three quarters
    // of 1000, which is 750. The 250-wide side column splits 700 into three cells of 233, stacked
    // from y 466 down to 0 in id order.
    const Case cases[] = {
        {"normal", 1000, 720, [](ProbeCanvas&) {}, 0,
         {{0, {0, 0, 750, 700}, false, false}, {1, {750, 466, 250, 233}, true, true},
          {2, {750, 233, 250, 233}, true, true}, {3, {750, 0, 250, 233}, true, true}},
         {0, 700, 1000, 20}},
        {"main alone", 800, 600, [](ProbeCanvas& c) { c.ShowOnly({0}); }, 0, {{0, {0, 0, 800, 580}, false, false}},
         {0, 580, 800, 20}},
        {"hidden main gives way to the lowest visible plot", 800, 620,
         [](ProbeCanvas& c) { c.ShowOnly({4, 8}); }, 4,
         {{4, {0, 0, 600, 600}, false, false}, {8, {600, 400, 200, 200}, true, true}}, {0, 600, 800, 20}},
        {"five side plots", 1200, 520, [](ProbeCanvas& c) { c.ShowOnly({0, 1, 2, 5, 7, 9}); }, 0,
         {{0, {0, 0, 1000, 500}, false, false}, {1, {1000, 400, 200, 100}, true, true},
          {2, {1000, 300, 200, 100}, true, true}, {5, {1000, 200, 200, 100}, true, true},
          {7, {1000, 100, 200, 100}, true, true}, {9, {1000, 0, 200, 100}, true, true}},
         {0, 500, 1200, 20}},
        {"cluster summary", 1200, 800, [](ProbeCanvas& c) { c.canvas->ToggleClusterSummary(); }, 0,
         {{4, {760, 20, 440, 380}, false, true}, {5, {380, 20, 380, 380}, false, false},
          {7, {0, 20, 380, 380}, false, false}, {8, {0, 400, 1200, 380}, false, false}},
         {0, 0, 1200, 20}},
        {"feature distribution", 900, 500, [](ProbeCanvas& c) { c.canvas->ToggleFeatureDistribution(); }, 0,
         {{6, {0, 0, 900, 480}, false, false}}, {0, 0, 900, 20}},
        {"time plot", 1000, 600, [](ProbeCanvas& c) { c.canvas->ToggleTimePlot(); }, 0,
         {{1, {0, 20, 280, 280}, false, true}, {8, {280, 20, 720, 280}, false, false},
          {9, {0, 300, 1000, 280}, false, false}},
         {0, 0, 1000, 20}},
        {"dual screen", 1900, 620,
         [](ProbeCanvas& c) {
             // Dual screen lays the side plots out over the 3840-pixel virtual width, in two
             // columns at x 1919 and 2119. The strip keeps the 1900-pixel client width.
             c.ShowOnly({0, 1, 2, 3, 4, 5});
             c.canvas->SetVirtualScreenWidth(3840);
             c.canvas->ToggleDualScreen();
         },
         0,
         {{0, {0, 0, 1917, 600}, false, false}, {1, {1919, 400, 200, 200}, true, true},
          {2, {1919, 200, 200, 200}, true, true}, {3, {1919, 0, 200, 200}, true, true},
          {4, {2119, 400, 200, 200}, true, true}, {5, {2119, 200, 200, 200}, true, true}},
         {0, 600, 1900, 20}},
        {"a view lower than the strip", 300, 10, [](ProbeCanvas&) {}, 0,
         {{0, {0, 0, 225, 0}, false, false}, {1, {225, 0, 75, 0}, true, true}, {2, {225, 0, 75, 0}, true, true},
          {3, {225, 0, 75, 0}, true, true}},
         {0, -10, 300, 20}},
    };
    // Each case gets a fresh canvas and its own client size, which is put back when the case ends.
    for (const Case& c : cases) {
        SavedView view(c.width, c.height);
        ProbeCanvas probe;
        // The strip of the special layouts keeps its position: start it at the origin.
        c.arrange(probe);
        probe.canvas->Layout();
        EXPECT_EQ(probe.canvas->MainPlotIndex(), c.main) << c.name;
        std::vector<int> expectedVisible;
        for (const Placed& placed : c.plots) {
            expectedVisible.push_back(placed.id);
            const ProbePlot& plot = *probe.probes[placed.id];
            EXPECT_EQ(plot.Placed(), placed.rect) << c.name << " plot " << placed.id << " at " << plot.Placed().x
                                                  << "," << plot.Placed().y << " " << plot.Placed().width << "x"
                                                  << plot.Placed().height;
            EXPECT_EQ(plot.ShowsButtons(), placed.buttons) << c.name << " plot " << placed.id;
            EXPECT_EQ(plot.IsSide(), placed.side) << c.name << " plot " << placed.id;
            // Layout must invalidate every plot it places, or the new rectangle would not be
            // drawn.
            EXPECT_TRUE(plot.IsDirty()) << c.name << " plot " << placed.id;
        }
        // The placed plots must be exactly the visible ones. The last case shows that a 10-pixel
        // view still lays out, with zero heights and the strip at 10 - 20 = -10.
        EXPECT_EQ(probe.Visible(), expectedVisible) << c.name;
        EXPECT_TRUE(probe.stripProbe->IsVisible()) << c.name;
        EXPECT_EQ(probe.stripProbe->Placed(), c.strip) << c.name;
    }
}

TEST(Canvas, ShowPlotSavesTheMaskAndSpecialLayoutsDoNot) {
    SavedView view(800, 600);
    ProbeCanvas p;
    Canvas& canvas = *p.canvas;

    // Showing the waveform plot sets its bit, 0x40, in the saved mask.
    EXPECT_EQ(canvas.ShowPlot(PlotIdWaveform, true), 0);
    EXPECT_EQ(canvas.VisibilityMask(), 0x780 | 0x40);
    // Hiding the 3D plot clears 0x400. The main index then moves to the lowest visible id.
    EXPECT_EQ(canvas.ShowPlot(PlotId3D, false), 0);
    EXPECT_EQ(canvas.VisibilityMask(), 0x380 | 0x40);
    EXPECT_EQ(canvas.MainPlotIndex(), 1) << "the lowest visible plot took over";

    canvas.ToggleTimePlot();
    canvas.Layout();
    EXPECT_EQ(p.Visible(), std::vector<int>({1, 8, 9}));
    // A restore request is ignored while a special layout is on.
    canvas.ShowPlot(-1, true);   // still in the time-plot layout: nothing
    EXPECT_EQ(p.Visible(), std::vector<int>({1, 8, 9}));
    canvas.ToggleClusterSummary();   // one special layout replaces the other
    EXPECT_TRUE(canvas.IsClusterSummaryShown());
    EXPECT_FALSE(canvas.IsTimePlotShown() || canvas.IsTimeEditMode());
    canvas.ToggleClusterSummary();
    // Once no special layout is left, ShowPlot(-1, true) brings back the saved mask 0x380 | 0x40,
    // that is plots 1 to 4.
    canvas.ShowPlot(-1, true);   // the last one left: the saved plots come back
    EXPECT_EQ(p.Visible(), std::vector<int>({1, 2, 3, 4}));

    // A real plot shown during a special layout ends it.
    canvas.ToggleFeatureDistribution();
    canvas.Layout();
    // The butterfly plot's bit, 0x8, is saved, and the feature distribution layout ends.
    canvas.ShowPlot(PlotIdButterfly, true);
    EXPECT_FALSE(canvas.IsFeatureDistributionShown());
    EXPECT_EQ(p.Visible(), std::vector<int>({1, 2, 3, 4, 7}));
    EXPECT_EQ(canvas.VisibilityMask(), 0x380 | 0x40 | 0x8);

    // The dual-screen flag survives and does not block the restore.
    EXPECT_TRUE(canvas.ToggleDualScreen());
    // HideAllPlots leaves the saved mask alone, so the restore brings back the same five plots.
    canvas.HideAllPlots();
    canvas.ShowPlot(-1, true);
    EXPECT_EQ(p.Visible(), std::vector<int>({1, 2, 3, 4, 7}));
    EXPECT_TRUE(canvas.IsDualScreen());

    // Ids that name no plot change nothing.
    EXPECT_EQ(canvas.ShowPlot(10, true), -1);
    EXPECT_EQ(canvas.ShowPlot(-2, false), -1);
    EXPECT_EQ(canvas.SetMainPlot(12), -1);
    EXPECT_EQ(canvas.VisibilityMask(), 0x380 | 0x40 | 0x8);
}

TEST(Canvas, ResetWindowsAndClassicLayoutChangeVisibilityWithoutSavingIt) {
    SavedView view(800, 600);
    for (bool classic : {false, true}) {
        ProbeCanvas p;
        // The ISI bit, 0x20, is saved before the reset. After ResetWindows the mask still holds
        // it, so the reset changed visibility without saving it.
        p.canvas->ShowPlot(PlotIdIsi, true);
        p.canvas->SetMainPlot(PlotIdIsi);
        Ostrevant3DBase::mClassicMode = classic;
        p.canvas->ResetWindows();
        // Classic mode shows plots 1 and 4 with plot 1 as main. Otherwise the four default plots
        // show with plot 0 as main.
        EXPECT_EQ(p.Visible(), classic ? std::vector<int>({1, 4}) : std::vector<int>({0, 1, 2, 3})) << classic;
        EXPECT_EQ(p.canvas->MainPlotIndex(), classic ? 1 : 0);
        EXPECT_TRUE(p.stripProbe->IsVisible());
        EXPECT_EQ(p.canvas->VisibilityMask(), 0x780 | 0x20);
    }
}

TEST(Canvas, PointSizeFollowsTheMainPlotWithinOneToFive) {
    const struct {
        float main;
        bool increase;
        float expected;
    } cases[] = {{5, true, 5}, {2, true, 3}, {4.5f, true, 5}, {1, false, 1}, {3, false, 2}, {1.5f, false, 1}};
    for (const auto& c : cases) {
        ProbeCanvas p;
        for (ProbePlot* probe : p.probes) probe->SetPointSize(2.0f);
        p.probes[0]->SetPointSize(c.main);
        c.increase ? p.canvas->IncreasePointSize() : p.canvas->DecreasePointSize();
        for (ProbePlot* probe : p.probes) EXPECT_EQ(probe->GetPointSize(), c.expected) << c.main;
    }
}

TEST(Canvas, ClicksGoToTheStripThenToTheVisiblePlotsInOrder) {
    SavedView view(800, 600);
    struct Case {
        const char* name;
        std::function<void(ProbeCanvas&)> arrange;
        int result;
        Log log;
        std::vector<int> invalidated;
        bool stripInvalidated = false;
    };
    // Results compare as ints: not handled gives 0, changed gives 1, handled gives 2. The strip is
    // asked first and stops the routing only when it handled the click; a strip change carries on
    // and marks the strip dirty. Visible plots follow in id order, and the first one that answers
    // changed or handled stops it. In the cluster summary only the strip is asked, yet every plot
    // is invalidated.
    const Case cases[] = {
        {"nobody handles it", [](ProbeCanvas& c) { c.canvas->SetMainPlot(2); }, 0,
         {"strip button", "p0 button(not main)", "p1 button(not main)", "p2 button", "p3 button(not main)"}, {}},
        {"the strip handles it", [](ProbeCanvas& c) { c.stripProbe->mButtonResult = MouseRouteHandled; }, 2,
         {"strip button"}, {}},
        {"the strip changed and goes on; a plot's change stops",
         [](ProbeCanvas& c) {
             c.stripProbe->mButtonResult = MouseRouteChanged;
             c.probes[1]->mButtonResult = MouseRouteChanged;
             c.probes[2]->mButtonResult = MouseRouteHandled;
         },
         1, {"strip button", "p0 button", "p1 button(not main)"}, {1}, true},
        {"a hidden plot is skipped",
         [](ProbeCanvas& c) {
             c.probes[5]->mButtonResult = MouseRouteHandled;
             c.probes[3]->mButtonResult = MouseRouteHandled;
             c.probes[2]->SetVisible(false);
         },
         2, {"strip button", "p0 button", "p1 button(not main)", "p3 button(not main)"}, {}},
        {"cluster summary: only the strip",
         [](ProbeCanvas& c) {
             c.canvas->ToggleClusterSummary();
             c.canvas->Layout();
             c.probes[4]->mButtonResult = MouseRouteHandled;
         },
         0, {"strip button"}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
    };
    for (const Case& c : cases) {
        ProbeCanvas p;
        c.arrange(p);
        p.CleanAll();
        // Button flags 0x1 at (10, 10); the last argument is true.
        EXPECT_EQ(p.canvas->OnMouseButton(0x1, 10, 10, true), c.result) << c.name;
        EXPECT_EQ(p.log, c.log) << c.name;
        for (int id = 0; id < PlotIdCount; ++id) {
            const bool expected = std::find(c.invalidated.begin(), c.invalidated.end(), id) != c.invalidated.end();
            EXPECT_EQ(p.probes[id]->IsDirty(), expected) << c.name << " plot " << id;
        }
        EXPECT_EQ(p.stripProbe->IsDirty(), c.stripInvalidated) << c.name;
    }
}

TEST(Canvas, MovesAndWheelStepsReachTheMainOrTheTimePlot) {
    SavedView view(800, 600);
    struct Case {
        const char* name;
        std::function<void(ProbeCanvas&)> arrange;
        bool wheel;
        int result;
        Log log;
        std::vector<int> invalidated;
    };
    // A move goes only to the main plot, and in the time-plot layout only to plot 9. A wheel step
    // goes to the strip first. If the strip handled it, every plot is invalidated and the step
    // stops there. In the time-plot layout it goes on to plot 9 whatever the strip answered. The
    // feature distribution and cluster summary layouts route neither.
    const Case cases[] = {
        {"move to the main plot",
         [](ProbeCanvas& c) {
             c.canvas->SetMainPlot(3);
             c.probes[3]->mMoveResult = MouseRouteChanged;
         },
         false, 1, {"p3 move"}, {3}},
        {"move in the time-plot layout",
         [](ProbeCanvas& c) {
             c.canvas->ToggleTimePlot();
             c.probes[9]->mMoveResult = MouseRouteHandled;
         },
         false, 2, {"p9 move"}, {9}},
        {"move in the feature distribution", [](ProbeCanvas& c) { c.canvas->ToggleFeatureDistribution(); }, false, 0,
         {}, {}},
        {"wheel: strip first, then the main plot",
         [](ProbeCanvas& c) {
             c.stripProbe->mWheelResult = MouseRouteChanged;
             c.probes[0]->mWheelResult = MouseRouteChanged;
         },
         true, 1, {"strip wheel", "p0 wheel"}, {0}},
        {"wheel that changed an axis feature",
         [](ProbeCanvas& c) { c.stripProbe->mWheelResult = MouseRouteHandled; }, true, 2, {"strip wheel"},
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"wheel in the time-plot layout, whatever the strip did",
         [](ProbeCanvas& c) {
             c.canvas->SetMainPlot(2);
             c.canvas->ToggleTimePlot();
             c.stripProbe->mWheelResult = MouseRouteHandled;
             c.probes[9]->mWheelResult = MouseRouteChanged;
         },
         true, 1, {"strip wheel", "p9 wheel"}, {9}},
        {"wheel in the cluster summary", [](ProbeCanvas& c) { c.canvas->ToggleClusterSummary(); }, true, 0, {}, {}},
    };
    for (const Case& c : cases) {
        ProbeCanvas p;
        c.arrange(p);
        p.CleanAll();
        // 120 is one wheel step; the position is the same for moves and wheel steps.
        const int result = c.wheel ? p.canvas->OnMouseWheel(0, 120, 5, 5) : p.canvas->OnMouseMove(0, 5, 5);
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(p.log, c.log) << c.name;
        for (int id = 0; id < PlotIdCount; ++id) {
            const bool expected = std::find(c.invalidated.begin(), c.invalidated.end(), id) != c.invalidated.end();
            EXPECT_EQ(p.probes[id]->IsDirty(), expected) << c.name << " plot " << id;
        }
    }
}

TEST(Canvas, ViewCommandsActOnTheMainOrTheTimePlot) {
    SavedView view(800, 600);
    ProbeCanvas p;
    Canvas& canvas = *p.canvas;
    canvas.SetMainPlot(2);
    // The main plot is 2, so the steps return 10 + 2 and 20 + 2.
    EXPECT_EQ(canvas.StepBack(), 12);
    EXPECT_EQ(canvas.StepForward(), 22);
    canvas.ResetMainView();
    canvas.ShowMainPlotProperties();
    EXPECT_EQ(p.log, Log({"p2 reset", "p2 properties"}));

    canvas.ToggleTimePlot();
    p.CleanAll();
    // In the time-plot layout the view commands go to plot 9 even though plot 2 is still the main
    // plot. The reset also invalidates plot 9.
    EXPECT_EQ(canvas.StepBack(), 19);
    EXPECT_EQ(canvas.StepForward(), 29);
    canvas.ResetMainView();
    EXPECT_EQ(p.log, Log({"p9 reset"}));
    EXPECT_TRUE(p.probes[9]->IsDirty());

    // The properties of a hidden main plot stay closed.
    canvas.Layout();   // the time-plot layout hides plot 2
    p.log.clear();
    canvas.ShowMainPlotProperties();
    EXPECT_EQ(p.log, Log());
}

class CanvasFrame : public OffscreenPlotFrame {};

TEST_F(CanvasFrame, RedrawPaintsTheVisiblePlotsThenTheStripOverACleanFrame) {
    constexpr int kWidth = 400;
    constexpr int kHeight = 300;
    SavedView view(kWidth, kHeight);
    ProbeCanvas p;
    p.ShowOnly({0, 2, 6});
    p.canvas->Layout();
    p.log.clear();
    ASSERT_EQ(p.canvas->Redraw(), 0);
    // Redraw is used here in place of Begin, so the fixture's frame height is set directly before
    // Present.
    mHeight = kHeight;
    const QImage image = Present();
    // Plots draw in id order and the strip draws last, over the same frame.
    EXPECT_EQ(p.log, Log({"p0 draw", "p2 draw", "p6 draw", "strip draw"}));
    // Main plot (0, 0, 300, 280); side cells of 93 at x = 300: plot 2 on top, plot 6 below.
    EXPECT_EQ(At(image, 150, 140), p.probes[0]->mColor);
    EXPECT_EQ(At(image, 350, 230), p.probes[2]->mColor);
    EXPECT_EQ(At(image, 350, 140), p.probes[6]->mColor);
    EXPECT_EQ(At(image, 350, 50), 0u) << "the space below two side plots stays empty";
    EXPECT_EQ(At(image, 200, 290), p.stripProbe->mColor);
}

TEST_F(CanvasFrame, NothingIsDrawnWithoutAFrame) {
    // With a client width of 0, Redraw returns -1 before asking any plot to draw.
    SavedView view(0, 300);
    ProbeCanvas p;
    p.canvas->Layout();
    p.log.clear();
    EXPECT_EQ(p.canvas->Redraw(), -1);
    EXPECT_EQ(p.log, Log());
}

TEST_F(CanvasFrame, LegendNamesTheAxisFeaturesAndTheDefinedClusters) {
    constexpr int kWidth = 600;
    constexpr int kHeight = 100;
    SavedView view(kWidth, kHeight);
    RColor colors;
    ClusterEngine engine(colors);
    ASSERT_EQ(engine.NewCluster(), 0);
    ASSERT_TRUE(engine.IsClusterDefined(1));
    engine.SelectNoClusters();
    Ostrevant3DBase::mClusterEngine = &engine;
    COLORREF one = 0;
    engine.GetClusterColor(1, one);
    // Legend entries sit 15 pixels apart after the caption. Cluster 1's entry moves one step right
    // when cluster 0 is defined too.
    const int oneX = 350 + (engine.IsClusterDefined(0) ? 15 : 0);
    ProbeCanvas p;
    Begin(kWidth, kHeight);
    p.canvas->DrawLegend();
    const QImage image = Present();
    // Cleared right after drawing, so the context holds no pointer to this local engine.
    Ostrevant3DBase::mClusterEngine = nullptr;
    EXPECT_GT(Count(image, 0xB0B0B0, 0, kHeight - 20, 340, kHeight - 1), 50) << "axis labels and the caption";
    // Unselected clusters in their halved colours, 15 pixels apart after the caption.
    EXPECT_GT(Count(image, (one >> 1) & 0x7F7F7F, oneX, kHeight - 20, oneX + 14, kHeight - 1), 3);
    // Only the bottom rows carry legend grey; the rest of the frame has none.
    EXPECT_EQ(Count(image, 0xB0B0B0, 0, 0, kWidth - 1, kHeight - 25), 0);
}

// The program's own canvas over a small recording, drawn to a PNG in the build tree.
TEST_F(CanvasFrame, DrawsTheProgramsPlotsToAPicture) {
    constexpr int kWidth = 900;
    constexpr int kHeight = 600;
    SavedView view(kWidth, kHeight);
    ClusteredSpikes spikes(300);
    ASSERT_TRUE(spikes.Loaded());
    for (int cluster = 1; cluster <= 3; ++cluster) spikes.engine.SelectCluster(cluster);

    // The AD maximum and the three feature indices are global to the context, so they are saved
    // here and restored after the canvas scope.
    const int savedAdMax = Ostrevant3DBase::mADMaxValue;
    const int savedFeatures[] = {Ostrevant3DBase::mFeatureX, Ostrevant3DBase::mFeatureY, Ostrevant3DBase::mFeatureZ};
    Ostrevant3DBase::mADMaxValue = 2048;
    Ostrevant3DBase::mFeatureX = 0;
    Ostrevant3DBase::mFeatureY = 1;
    Ostrevant3DBase::mFeatureZ = 2;
    {
        // Scoped so that mCanvas is cleared before this canvas is destroyed.
        Canvas canvas;
        Ostrevant3DBase::mCanvas = &canvas;
        canvas.ShowPlot(PlotIdWaveform, true);
        canvas.ShowPlot(PlotIdFeatureHist, true);
        canvas.ShowPlot(PlotIdAvgWaveform, true);
        canvas.SetMainPlot(PlotIdWaveform);
        QDir().mkpath(OSTREVANT_SCREENSHOT_DIR);
        const struct {
            const char* file;
            // A member pointer to the toggle to apply before each picture; nullptr keeps the
            // current layout. The toggles add up: the third picture turns the time plot on over
            // the cluster summary, which replaces it.
            int (Canvas::*toggle)();
        } pictures[] = {
            {OSTREVANT_SCREENSHOT_DIR "/canvas.png", nullptr},
            {OSTREVANT_SCREENSHOT_DIR "/canvas-cluster-summary.png", &Canvas::ToggleClusterSummary},
            {OSTREVANT_SCREENSHOT_DIR "/canvas-time-plot.png", &Canvas::ToggleTimePlot},
        };
        for (const auto& picture : pictures) {
            if (picture.toggle != nullptr) (canvas.*picture.toggle)();
            canvas.Layout();
            // Invalidated so every plot is drawn for the picture, not only the ones the layout
            // changed.
            canvas.InvalidateAll();
            ASSERT_EQ(canvas.Redraw(), 0);
            mHeight = kHeight;
            const QImage image = Present();
            EXPECT_TRUE(image.save(picture.file));
            // Every visible plot has its grey frame.
            EXPECT_GT(Count(image, 0x808080, 0, 0, kWidth - 1, kHeight - 21), 100) << picture.file;
        }
        Ostrevant3DBase::mCanvas = nullptr;
    }
    Ostrevant3DBase::mADMaxValue = savedAdMax;
    Ostrevant3DBase::mFeatureX = savedFeatures[0];
    Ostrevant3DBase::mFeatureY = savedFeatures[1];
    Ostrevant3DBase::mFeatureZ = savedFeatures[2];
}

// A frame that copies the pictures of the plots that did not change must show the same
// pixels as a frame that draws every plot again, and the plots as one drawn straight
// into the frame without kept pictures.
TEST_F(CanvasFrame, KeptPlotPicturesShowTheSamePixelsAsRedrawnPlots) {
    constexpr int kWidth = 800;
    constexpr int kHeight = 500;
    SavedView view(kWidth, kHeight);
    ClusteredSpikes spikes(3000);
    ASSERT_TRUE(spikes.Loaded());
    spikes.engine.SelectCluster(2);
    const int savedAdMax = Ostrevant3DBase::mADMaxValue;
    Ostrevant3DBase::mADMaxValue = 2048;
    {
        Canvas canvas;   // the default layout: the 3D plot and the three planes
        Ostrevant3DBase::mCanvas = &canvas;
        canvas.Layout();
        auto frame = [&] {
            EXPECT_EQ(canvas.Redraw(), 0);
            mHeight = kHeight;
            return Present();
        };
        canvas.InvalidateAll();
        // The first full frame fills the kept picture of every plot.
        frame();
        // A wheel step changes the 3D plot alone; the planes come from their pictures.
        ASSERT_EQ(canvas.OnMouseWheel(0, 120, 100, 100), MouseRouteChanged);
        const QImage kept = frame();
        canvas.InvalidateAll();
        const QImage redrawn = frame();
        // With kept pictures off, plots draw straight into the frame. They are turned back on
        // before the checks, so a failure here does not leave them off.
        PlotImageCache::SetEnabled(false);
        canvas.InvalidateAll();
        const QImage direct = frame();
        PlotImageCache::SetEnabled(true);

        EXPECT_GT(Count(redrawn, 0x808080, 0, 0, kWidth - 1, kHeight - 21), 1000) << "the plots' frames";
        int keptDiffers = 0, directDiffers = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                keptDiffers += At(kept, x, y) != At(redrawn, x, y) ? 1 : 0;
                // Drawn straight into the frame, a tick label at the top of the 3D plot
                // may reach into the strip; a kept picture ends a pixel above its plot.
                if (y < kHeight - 20) directDiffers += At(direct, x, y) != At(redrawn, x, y) ? 1 : 0;
            }
        EXPECT_EQ(keptDiffers, 0);
        EXPECT_EQ(directDiffers, 0);
        Ostrevant3DBase::mCanvas = nullptr;
    }
    Ostrevant3DBase::mADMaxValue = savedAdMax;
}

// A turn, pan or zoom of the main plot redraws it from the spikes as they were read,
// without reading a record; invalidating every plot (what every change of the records,
// features or clusters is followed by) has them read again. A record changed behind the
// plots' back shows which: only a reading of the records finds it.
TEST_F(CanvasFrame, ViewChangesReadNoRecordUntilEveryPlotIsInvalidated) {
    constexpr int kWidth = 800;
    constexpr int kHeight = 500;
    SavedView view(kWidth, kHeight);
    ClusteredSpikes spikes(3000);
    ASSERT_TRUE(spikes.Loaded());
    const int savedFeatureX = Ostrevant3DBase::mFeatureX;
    HeldKeys keys;
    // Key state is read from this local HeldKeys until the pointer is cleared at the end.
    DisplayPlot::mAsyncKeyState = &keys;
    {
        Canvas canvas;
        Ostrevant3DBase::mCanvas = &canvas;
        canvas.Layout();
        auto generation = [] {
            const SpikeCoordinates* copy = DisplayPlot::Scatter().Current();
            // All ones marks that there is no scatter copy.
            return copy != nullptr ? copy->Generation() : ~std::uint64_t{0};
        };
        canvas.InvalidateAll();
        ASSERT_EQ(canvas.Redraw(), 0);
        const std::uint64_t read = generation();

        // Points at feature X of the first record: the feature offset, plus 4 bytes for each
        // feature index. The value is raised by one and written back with memcpy, and no plot is
        // told of the change.
        std::uint8_t* changed = spikes.data.GetRecordBuffer() + spikes.data.GetFeatureOffset() + 4 * Ostrevant3DBase::mFeatureX;
        const std::int32_t value = SpikeRecord::Load<std::int32_t>(changed) + 1;
        std::memcpy(changed, &value, 4);

        const struct {
            const char* name;
            int mainPlot;
            std::vector<AsyncKey> keys;   // none: a wheel step
        } steps[] = {
            {"3D turn", PlotId3D, {AsyncKey::MiddleButton, AsyncKey::Alt}},
            {"3D pan", PlotId3D, {AsyncKey::MiddleButton}},
            {"3D zoom", PlotId3D, {AsyncKey::MiddleButton, AsyncKey::Alt, AsyncKey::LeftControl}},
            {"3D wheel", PlotId3D, {}},
            {"plane pan", PlotIdPlaneXY, {AsyncKey::MiddleButton}},
            {"plane zoom", PlotIdPlaneXY, {AsyncKey::MiddleButton, AsyncKey::Alt, AsyncKey::LeftControl}},
            {"plane wheel", PlotIdPlaneXY, {}},
        };
        for (const auto& step : steps) {
            // Switching the main plot is followed by a Redraw, so each step begins from a drawn
            // plot.
            if (canvas.MainPlotIndex() != step.mainPlot) {
                canvas.SetMainPlot(step.mainPlot);
                ASSERT_EQ(canvas.Redraw(), 0);
            }
            // Keys are released and the pointer moved to (200, 200) first, so the drag that
            // follows starts from there. The keys are pressed only after that.
            keys.ReleaseAll();
            canvas.OnMouseMove(0, 200, 200);
            for (AsyncKey key : step.keys) keys.Press(key);
            // Three drags of (7, 5) pixels each, or three wheel steps. Each one must report
            // changed and redraw.
            for (int i = 1; i <= 3; ++i) {
                const int result = step.keys.empty() ? canvas.OnMouseWheel(0, 120, 200, 200)
                                                     : canvas.OnMouseMove(0, 200 + 7 * i, 200 + 5 * i);
                EXPECT_EQ(result, MouseRouteChanged) << step.name;
                ASSERT_EQ(canvas.Redraw(), 0);
            }
            EXPECT_EQ(generation(), read) << step.name << " read the records";
        }
        keys.ReleaseAll();

        // Invalidating every plot makes the next Redraw read the records again. It finds the
        // changed value and yields a newer generation.
        canvas.InvalidateAll();
        ASSERT_EQ(canvas.Redraw(), 0);
        const std::uint64_t reread = generation();
        EXPECT_GT(reread, read) << "the changed record was read";
        // Moves to the next feature index, wrapping at NumFeatures, so that another read follows.
        Ostrevant3DBase::mFeatureX = (Ostrevant3DBase::mFeatureX + 1) % SpikeRecord::NumFeatures;
        canvas.InvalidateAll();
        ASSERT_EQ(canvas.Redraw(), 0);
        EXPECT_GT(generation(), reread) << "another feature was read";
        Ostrevant3DBase::mCanvas = nullptr;
    }
    DisplayPlot::mAsyncKeyState = nullptr;
    Ostrevant3DBase::mFeatureX = savedFeatureX;
}
