#pragma once
// CanvasInterface: what the view, the main window's commands, the configuration reader
// and the plots' title buttons may ask of the single Canvas (reached through
// Ostrevant3DBase::mCanvas), which owns, lays out, draws and routes input to the plots
// and the status strip. Results are int unless stated. User-interface thread only.

#include <cstdint>

// The fixed numbering of the plots: the index into the canvas's plot list.
enum PlotId : int {
    PlotId3D = 0,
    PlotIdPlaneXY = 1,
    PlotIdPlaneYZ = 2,
    PlotIdPlaneXZ = 3,
    PlotIdWaveform = 4,
    PlotIdIsi = 5,
    PlotIdFeatureHist = 6,
    PlotIdButterfly = 7,
    PlotIdAvgWaveform = 8,
    PlotIdTime = 9,
    PlotIdCount = 10,
};

class CanvasInterface {
public:
    virtual ~CanvasInterface() = default;

    virtual int Redraw() = 0;
    virtual int Layout() = 0;
    virtual int SetMainPlot(int plotId) = 0;
    virtual int InvalidateAll() = 0;
    virtual int OnMouseButton(int flags, int x, int y, bool leftDown) = 0;
    virtual int OnMouseMove(int flags, int x, int y) = 0;
    virtual int OnMouseWheel(int flags, std::int16_t delta, int x, int y) = 0;
    virtual int GetMainPlotId() = 0;
    virtual int GetStateValue() = 0;
    virtual int SetStateLimit(int limit) = 0;
    virtual int ProjectOnMainPlot(float x, float y, float z, double* winX, double* winY, double* winZ) = 0;
    virtual bool IsPlotVisible(int plotId) = 0;
    // plotId -1 restores the saved visibility (outside the special layouts).
    virtual int ShowPlot(int plotId, bool show) = 0;
    virtual int SaveVisibility() = 0;
    virtual int RestoreVisibility() = 0;
    virtual int HideAllPlots() = 0;
    virtual int SetClassicLayout() = 0;
    virtual int ShowMainPlotProperties() = 0;
    virtual int IncreasePointSize() = 0;
    virtual int DecreasePointSize() = 0;
    virtual int OnCtrlPlus() = 0;
    virtual int OnCtrlMinus() = 0;
    virtual int ResetWindows() = 0;
    virtual int ToggleClusterSummary() = 0;
    virtual int ToggleFeatureDistribution() = 0;
    virtual int ToggleTimePlot() = 0;
    virtual bool IsClusterSummaryShown() = 0;
    virtual bool IsFeatureDistributionShown() = 0;
    virtual bool IsTimePlotShown() = 0;
    virtual int ResetMainView() = 0;
    virtual int StepBack() = 0;
    virtual int StepForward() = 0;
    virtual bool ToggleDualScreen() = 0;
    virtual bool IsDualScreen() = 0;
    // While set, Delete Cluster resets the selected clusters' time ranges instead.
    virtual bool IsTimeEditMode() = 0;
    virtual bool IsStateValue(int value) = 0;
};
