// plot_3d_card: draws the 3D plot of a synthetic tetrode recording (clusters by spike
// shape, cluster 2 selected, the view turned a little) as the main plot with a lasso
// in progress, and the same plot small as a side plot, through the shared rendering
// context, off-screen, and writes the picture as a PNG for review. Needs an X display
// with GLX (xvfb-run -a plot_3d_card out.png). Exit status 0 when the PNG was written.

#include <GL/gl.h>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "CardSupport.h"
#include "SyntheticDataSet.h"
#include "clusters/ClusterEngine.h"
#include "data/SpikeDataContainer.h"
#include "plots/DisplayPlot3D.h"
#include "render/ImageRenderTarget.h"
#include "render/PlotOpenGL.h"

PlotOpenGL Ostrevant3DBase::mPlotOpenGL;

namespace {
constexpr int kWidth = 720;
constexpr int kHeight = 480;
constexpr int kSide = 200;
}  // namespace

int main(int argc, char** argv) {
    if (!StartCard(argc, argv)) return 2;
    QGuiApplication application(argc, argv);

    SpikeDataContainer data;
    ClusterEngine engine(Ostrevant3DBase::mRColorInstance);
    SyntheticSpikes spikes;
    spikes.channels = 4;
    spikes.count = 3000;
    spikes.shapes = 4;
    spikes.clusterByShape = true;
    LoadSyntheticSpikes(data, spikes);
    Ostrevant3DBase::mSpikeData = &data;
    Ostrevant3DBase::mClusterEngine = &engine;
    Ostrevant3DBase::mADMaxValue = 2048;
    engine.DefineClustersFromSpikes();
    engine.SelectNoClusters();
    engine.SelectCluster(2);
    Ostrevant3DBase::mFeatureX = 0;
    Ostrevant3DBase::mFeatureY = 1;
    Ostrevant3DBase::mFeatureZ = 2;

    DisplayPlot3D mainPlot;
    DisplayPlot3D sidePlot;
    mainPlot.SetPosition(0, 0);
    mainPlot.SetSize(kWidth - kSide, kHeight);
    mainPlot.SetWindowSize(kWidth, kHeight);
    mainPlot.SetShowButtons(false);
    mainPlot.SetPointSize(2);
    mainPlot.Camera().Rotate(300, 200, 0);
    sidePlot.SetPosition(kWidth - kSide, kHeight - kSide);
    sidePlot.SetSize(kSide, kSide);
    sidePlot.SetWindowSize(kWidth, kHeight);
    sidePlot.SetSidePlot(true);

    PlotOpenGL& gl = Ostrevant3DBase::mPlotOpenGL;
    ImageRenderTarget target;
    int result = gl.SetupOpenGL(RenderTypeOffscreen, &target);
    auto frame = [&] {
        if (result == 0) result = gl.BeginFrame(kWidth, kHeight);
        if (result != 0) return;
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        // Both plots keep their picture in the one 3D display list: each rebuilds.
        mainPlot.Invalidate();
        mainPlot.Draw();
        sidePlot.Invalidate();
        sidePlot.Draw();
        result = gl.PresentFrame();
    };
    frame();   // the first picture fixes the projection the lasso works in
    for (const auto& [x, y] : {std::pair{200, 150}, std::pair{330, 170}, std::pair{360, 300}}) {
        mainPlot.AddLassoPoint(x, y);
    }
    frame();

    Ostrevant3DBase::mSpikeData = nullptr;
    Ostrevant3DBase::mClusterEngine = nullptr;
    return FinishCard("plot_3d_card", gl, target, result, argv[1]);
}
