#pragma once
// Canvas: the single plot-layout manager and input router. It owns the ten plots (in
// PlotId order) and the status strip, places them inside the one view (the size the
// view wrote to Ostrevant3DBase::mClientWidth / mClientHeight) in the normal layout or
// one of the special layouts (cluster summary, feature distribution, time plot, dual
// screen), draws the visible ones, offers mouse and wheel input to the strip first and
// then to the plots, and carries the View commands. The process-wide instance is
// Ostrevant3DBase::mCanvasInstance; everyone else reaches it through CanvasInterface.
// Construction touches neither OpenGL nor the rest of the context. User-interface
// thread only.
//
// Visibility mask: plot p sits in bit 10 - p, bit 0 stays 0. It is saved at
// construction and by ShowPlot of a real plot only; special layouts, ResetWindows and
// SetClassicLayout change visibility without saving it.

#include <memory>
#include <vector>

#include "context/Ostrevant3DBase.h"
#include "plots/CanvasInterface.h"
#include "plots/DisplayPlotInterface.h"

using CanvasPlotList = std::vector<std::unique_ptr<DisplayPlotInterface>>;

// The ten plots in PlotId order, 0 to 3 visible, the others hidden (CanvasPlots.cpp).
CanvasPlotList CreateCanvasPlots();

class Canvas : public CanvasInterface, public Ostrevant3DBase {
public:
    static constexpr int StatusHeight = 20;

    // The plots of CreateCanvasPlots and a hidden StatusPlot.
    Canvas();
    // Given plots (exactly PlotIdCount, in PlotId order) and strip, e.g. for tests.
    Canvas(CanvasPlotList plots, std::unique_ptr<DisplayPlotInterface> statusPlot);
    ~Canvas() override;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // Without a frame from the rendering context nothing is drawn and the result is -1.
    int Redraw() override;
    int Layout() override;
    // An id outside 0..9 changes nothing: -1.
    int SetMainPlot(int plotId) override;
    // Also has the scatter plots' shared copy of the spikes read from the records again at
    // the next drawing: this is the call that follows every change of the records.
    int InvalidateAll() override;
    int OnMouseButton(int flags, int x, int y, bool leftDown) override;
    int OnMouseMove(int flags, int x, int y) override;
    int OnMouseWheel(int flags, std::int16_t delta, int x, int y) override;
    int GetMainPlotId() override;
    int GetStateValue() override { return mStateValue; }
    int SetStateLimit(int limit) override;
    int ProjectOnMainPlot(float x, float y, float z, double* winX, double* winY, double* winZ) override;
    // False for an id outside 0..9.
    bool IsPlotVisible(int plotId) override;
    // An id outside -1..9 changes nothing: -1.
    int ShowPlot(int plotId, bool show) override;
    int SaveVisibility() override;
    int RestoreVisibility() override;
    int HideAllPlots() override;
    int SetClassicLayout() override;
    int ShowMainPlotProperties() override;
    int IncreasePointSize() override;
    int DecreasePointSize() override;
    int OnCtrlPlus() override { return 0; }
    int OnCtrlMinus() override { return 0; }
    int ResetWindows() override;
    int ToggleClusterSummary() override;
    int ToggleFeatureDistribution() override;
    int ToggleTimePlot() override;
    bool IsClusterSummaryShown() override { return mClusterSummaryShown; }
    bool IsFeatureDistributionShown() override { return mFeatureDistributionShown; }
    bool IsTimePlotShown() override { return mTimePlotShown; }
    int ResetMainView() override;
    int StepBack() override;
    int StepForward() override;
    bool ToggleDualScreen() override;
    bool IsDualScreen() override { return mDualScreen; }
    bool IsTimeEditMode() override { return mTimePlotShown; }
    bool IsStateValue(int value) override { return value == mStateValue; }

    void LayoutClusterSummary();
    void LayoutFeatureDistribution();
    void LayoutTimePlot();
    void LayoutDualScreen();
    // Hides every plot and the strip.
    void HideAllWithStatus();
    // The axis features and the defined clusters in their colours along the top line.
    void DrawLegend();

    // Width of the whole virtual desktop, which the dual-screen layout splits; the shell
    // sets it (0, the default, stands for the view's width).
    void SetVirtualScreenWidth(int width) { mVirtualScreenWidth = width; }

    DisplayPlotInterface& Plot(int plotId) { return *mPlots.at(static_cast<std::size_t>(plotId)); }
    DisplayPlotInterface& Strip() { return *mStatusPlot; }
    int MainPlotIndex() const { return mMainPlotId; }
    int VisibilityMask() const { return mVisibilityMask; }

private:
    static bool IsPlotIndex(int plotId) { return plotId >= 0 && plotId < PlotIdCount; }
    bool InSummaryOrDistribution() const { return mClusterSummaryShown || mFeatureDistributionShown; }
    DisplayPlotInterface& MainPlot() { return *mPlots[static_cast<std::size_t>(mMainPlotId)]; }
    // The view height below the strip; never negative, so a tiny view gives empty
    // plots instead of negative sizes.
    int PlotAreaHeight() const;
    // The main plot becomes the first visible one when it is hidden; buttons on every
    // visible plot but the main one. The number of visible plots besides the main one.
    int PrepareMainPlot();
    void PlaceStrip();
    void Place(DisplayPlotInterface& plot, int x, int y, int width, int height);

    CanvasPlotList mPlots;
    std::unique_ptr<DisplayPlotInterface> mStatusPlot;
    int mMainPlotId = 0;
    int mStateValue = 0;
    int mStateLimit = 360;
    int mStatusHeight = StatusHeight;
    bool mClusterSummaryShown = false;
    bool mFeatureDistributionShown = false;
    bool mTimePlotShown = false;
    bool mDualScreen = false;
    int mVisibilityMask = 0;
    int mVirtualScreenWidth = 0;
};
