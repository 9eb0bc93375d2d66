// The plots of the canvas, one per PlotId. A plot whose class is not in the program yet
// is stood in for by a bare frame with its title and title buttons.
#include <string>

#include "plots/Canvas.h"
#include "plots/DisplayPlot.h"
#include "plots/DisplayPlot2D.h"
#include "plots/DisplayPlot3D.h"
#include "plots/DisplayPlotAvgWaveform.h"
#include "plots/DisplayPlotButterfly.h"
#include "plots/DisplayPlotFeatureHist.h"
#include "plots/DisplayPlotWaveform.h"

namespace {

class PlaceholderPlot : public DisplayPlot {
public:
    PlaceholderPlot(int ownPlotId, std::string title) : mOwnPlotId(ownPlotId), mTitle(std::move(title)) {}

    void Draw() override {
        if (mShowButtons) DrawTitleButtons();
        DrawFrameAndTitle(mTitle);
    }
    int ReservedQueryA(int, int, int, int) override { return 0; }
    int ProjectToWindow(float, float, float, double*, double*, double*) override { return -1; }
    MouseRouteResult OnMouseButton(int flags, int x, int y, bool) override {
        return flags == NotMainPlotFlags ? TitleButtonClick(x, y, mOwnPlotId) : MouseRouteNotHandled;
    }

private:
    int mOwnPlotId;
    std::string mTitle;
};

}  // namespace

CanvasPlotList CreateCanvasPlots() {
    static const char* const kTitles[PlotIdCount] = {
        "3D", "XY", "YZ", "XZ", "Waveforms", "ISI", "Feature Histograms", "Butterfly", "Average Waveforms", "Time",
    };
    CanvasPlotList plots;
    for (int id = 0; id < PlotIdCount; ++id) {
        switch (id) {
        case PlotId3D:
            plots.push_back(std::make_unique<DisplayPlot3D>());
            break;
        case PlotIdPlaneXY:
        case PlotIdPlaneYZ:
        case PlotIdPlaneXZ:
            plots.push_back(std::make_unique<DisplayPlot2D>());
            break;
        case PlotIdWaveform:
            plots.push_back(std::make_unique<DisplayPlotWaveform>());
            break;
        case PlotIdAvgWaveform:
            plots.push_back(std::make_unique<DisplayPlotAvgWaveform>());
            break;
        case PlotIdFeatureHist:
            plots.push_back(std::make_unique<DisplayPlotFeatureHist>());
            break;
        case PlotIdButterfly:
            plots.push_back(std::make_unique<DisplayPlotButterfly>());
            break;
        default:
            plots.push_back(std::make_unique<PlaceholderPlot>(id, kTitles[id]));
        }
        plots.back()->SetVisible(id <= PlotIdPlaneXZ);
    }
    return plots;
}
