/*
 * Provides a do-nothing implementation of every CanvasInterface member, so a test canvas compiles
 * with only the handful of overrides it cares about, and code under test sees a canvas that
 * accepts each call and reports nothing shown, selected or changed.
 */
#pragma once
// NullCanvas: a CanvasInterface for tests in which every operation does nothing and
// answers 0 or false. Test canvases derive from it and override only what they record.

#include <cstdint>

#include "plots/CanvasInterface.h"

// Each member is defined inline, so a subclass that overrides a few members still gets these zero
// or false defaults for all the others.
class NullCanvas : public CanvasInterface {
public:
    int Redraw() override { return 0; }
    int Layout() override { return 0; }
    int SetMainPlot(int) override { return 0; }
    int InvalidateAll() override { return 0; }
    int OnMouseButton(int, int, int, bool) override { return 0; }
    int OnMouseMove(int, int, int) override { return 0; }
    int OnMouseWheel(int, std::int16_t, int, int) override { return 0; }
    int GetMainPlotId() override { return 0; }
    int GetStateValue() override { return 0; }
    int SetStateLimit(int) override { return 0; }
    // This returns 0 without writing through any of the three output pointers, so a caller's
    // doubles keep whatever values they held before the call.
    int ProjectOnMainPlot(float, float, float, double*, double*, double*) override { return 0; }
    // Every plot reads as hidden, and IsStateValue and the Is...Shown queries below likewise
    // answer false for every argument.
    bool IsPlotVisible(int) override { return false; }
    int ShowPlot(int, bool) override { return 0; }
    int SaveVisibility() override { return 0; }
    int RestoreVisibility() override { return 0; }
    int HideAllPlots() override { return 0; }
    int SetClassicLayout() override { return 0; }
    int ShowMainPlotProperties() override { return 0; }
    int IncreasePointSize() override { return 0; }
    int DecreasePointSize() override { return 0; }
    int OnCtrlPlus() override { return 0; }
    int OnCtrlMinus() override { return 0; }
    int ResetWindows() override { return 0; }
    int ToggleClusterSummary() override { return 0; }
    int ToggleFeatureDistribution() override { return 0; }
    int ToggleTimePlot() override { return 0; }
    bool IsClusterSummaryShown() override { return false; }
    bool IsFeatureDistributionShown() override { return false; }
    bool IsTimePlotShown() override { return false; }
    int ResetMainView() override { return 0; }
    int StepBack() override { return 0; }
    int StepForward() override { return 0; }
    bool ToggleDualScreen() override { return false; }
    bool IsDualScreen() override { return false; }
    bool IsTimeEditMode() override { return false; }
    bool IsStateValue(int) override { return false; }
};
