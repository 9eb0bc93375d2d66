// The plots of the canvas, one per PlotId.
#include "plots/Canvas.h"
#include "plots/DisplayPlot2D.h"
#include "plots/DisplayPlot3D.h"
#include "plots/DisplayPlotAvgWaveform.h"
#include "plots/DisplayPlotButterfly.h"
#include "plots/DisplayPlotFeatureHist.h"
#include "plots/DisplayPlotIsi.h"
#include "plots/DisplayPlotTime.h"
#include "plots/DisplayPlotWaveform.h"

// Builds the list whose index is the PlotId, so the order of the pushes must follow the enum; the
// canvas expects exactly PlotIdCount entries.
CanvasPlotList CreateCanvasPlots() {
    CanvasPlotList plots;
    plots.push_back(std::make_unique<DisplayPlot3D>());
    // Three identical 2D plots for ids 1, 2 and 3; nothing here tells them which plane they show.
    for (int plane = PlotIdPlaneXY; plane <= PlotIdPlaneXZ; ++plane) plots.push_back(std::make_unique<DisplayPlot2D>());
    plots.push_back(std::make_unique<DisplayPlotWaveform>());
    plots.push_back(std::make_unique<DisplayPlotIsi>());
    plots.push_back(std::make_unique<DisplayPlotFeatureHist>());
    plots.push_back(std::make_unique<DisplayPlotButterfly>());
    plots.push_back(std::make_unique<DisplayPlotAvgWaveform>());
    plots.push_back(std::make_unique<DisplayPlotTime>());
    // Only ids 0 to 3, the 3D plot and the three planes, start visible.
    for (int id = 0; id < PlotIdCount; ++id) plots[id]->SetVisible(id <= PlotIdPlaneXZ);
    return plots;
}
