// plot_frame_card: draws the status strip over a main plot and two side plots (bare
// frames with their titles and title buttons) through the shared rendering context,
// off-screen, and writes the picture as a PNG for review. The strip shows the default
// features of a synthetic two-channel recording and its clusters 0, 2, 3, 5 and 9, with
// clusters 3 and 5 selected and the Y axis armed. Needs an X display with GLX
// (xvfb-run -a plot_frame_card out.png). Exit status 0 when the PNG was written.

#include <GL/gl.h>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "CardSupport.h"
#include "SyntheticDataSet.h"
#include "clusters/ClusterEngine.h"
#include "data/SpikeDataContainer.h"
#include "plots/StatusPlot.h"
#include "render/ImageRenderTarget.h"
#include "render/PlotOpenGL.h"

PlotOpenGL Ostrevant3DBase::mPlotOpenGL;

namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 420;
constexpr int kStatusHeight = 20;

// A plot with nothing inside its frame.
class BareFramePlot : public DisplayPlot {
public:
    explicit BareFramePlot(std::string title) : mTitle(std::move(title)) {}
    void Draw() override {
        if (mShowButtons) DrawTitleButtons();
        DrawFrameAndTitle(mTitle);
    }
    int ReservedQueryA(int, int, int, int) override { return 0; }
    int ProjectToWindow(float, float, float, double*, double*, double*) override { return -1; }

private:
    std::string mTitle;
};

void Place(DisplayPlotInterface& plot, int x, int y, int width, int height, bool side) {
    plot.SetVisible(true);
    plot.SetPosition(x, y);
    plot.SetSize(width, height);
    plot.SetWindowSize(kWidth, kHeight);
    plot.SetShowButtons(side);
    plot.SetSidePlot(side);
}

}  // namespace

int main(int argc, char** argv) {
    if (!StartCard(argc, argv)) return 2;
    QGuiApplication application(argc, argv);

    SpikeDataContainer data;
    ClusterEngine engine(Ostrevant3DBase::mRColorInstance);
    SyntheticSpikes spikes;
    spikes.channels = 2;
    spikes.count = 50;
    spikes.clusterNumbers = {0, 2, 3, 5, 9};
    LoadSyntheticSpikes(data, spikes, false);
    Ostrevant3DBase::mSpikeData = &data;
    Ostrevant3DBase::mClusterEngine = &engine;
    engine.DefineClustersFromSpikes();
    engine.SelectNoClusters();
    engine.SelectCluster(3);
    engine.ToggleClusterSelection(5);
    Ostrevant3DBase::mFeatureX = 0;
    Ostrevant3DBase::mFeatureY = 1;
    Ostrevant3DBase::mFeatureZ = 6;
    Ostrevant3DBase::mSelectedAxis = 2;

    StatusPlot strip;
    BareFramePlot mainPlot("Main Plot");
    BareFramePlot upperSide("Side Plot");
    BareFramePlot lowerSide("Another Side Plot");
    const int plotsHeight = kHeight - kStatusHeight;
    Place(strip, 0, plotsHeight, kWidth, kStatusHeight, false);
    Place(mainPlot, 0, 0, kWidth * 3 / 4, plotsHeight, false);
    Place(upperSide, kWidth * 3 / 4, plotsHeight / 2, kWidth / 4, plotsHeight / 2, true);
    Place(lowerSide, kWidth * 3 / 4, 0, kWidth / 4, plotsHeight / 2, true);

    PlotOpenGL& gl = Ostrevant3DBase::mPlotOpenGL;
    ImageRenderTarget target;
    int result = gl.SetupOpenGL(RenderTypeOffscreen, &target);
    if (result == 0) result = gl.BeginFrame(kWidth, kHeight);
    if (result == 0) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        for (DisplayPlotInterface* plot : {static_cast<DisplayPlotInterface*>(&mainPlot),
                                           static_cast<DisplayPlotInterface*>(&upperSide),
                                           static_cast<DisplayPlotInterface*>(&lowerSide),
                                           static_cast<DisplayPlotInterface*>(&strip)})
            plot->Draw();
        result = gl.PresentFrame();
    }
    Ostrevant3DBase::mSpikeData = nullptr;
    Ostrevant3DBase::mClusterEngine = nullptr;
    return FinishCard("plot_frame_card", gl, target, result, argv[1]);
}
