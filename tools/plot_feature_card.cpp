// plot_feature_card: draws the feature-histogram plot and the butterfly plot of a
// synthetic tetrode recording (three spike shapes, stored as clusters 1 to 3, cluster 2
// current) through the shared rendering context, off-screen, and writes the picture as
// a PNG for review. Needs an X display with GLX (xvfb-run -a plot_feature_card out.png).
// Exit status 0 when the PNG was written.

#include <GL/gl.h>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "CardSupport.h"
#include "SyntheticDataSet.h"
#include "clusters/ClusterEngine.h"
#include "data/SpikeDataContainer.h"
#include "plots/DisplayPlotButterfly.h"
#include "plots/DisplayPlotFeatureHist.h"
#include "render/ImageRenderTarget.h"
#include "render/PlotOpenGL.h"

PlotOpenGL Ostrevant3DBase::mPlotOpenGL;

namespace {

constexpr int kWidth = 1540;
constexpr int kHeight = 840;

void Place(DisplayPlotInterface& plot, int x, int y, int width, int height) {
    plot.SetVisible(true);
    plot.SetPosition(x, y);
    plot.SetSize(width, height);
    plot.SetWindowSize(kWidth, kHeight);
}

}  // namespace

int main(int argc, char** argv) {
    if (!StartCard(argc, argv)) return 2;
    QGuiApplication application(argc, argv);

    SpikeDataContainer data;
    ClusterEngine engine(Ostrevant3DBase::mRColorInstance);
    SyntheticSpikes spikes;
    spikes.channels = 4;
    spikes.count = 3000;
    spikes.clusterByShape = true;
    LoadSyntheticSpikes(data, spikes);
    Ostrevant3DBase::mSpikeData = &data;
    Ostrevant3DBase::mClusterEngine = &engine;
    Ostrevant3DBase::mADMaxValue = 2047;
    engine.DefineClustersFromSpikes();
    engine.SelectNoClusters();
    engine.SelectCluster(2);

    DisplayPlotFeatureHist featureHist;
    DisplayPlotButterfly butterfly;
    Place(featureHist, 10, 10, 1000, 820);
    Place(butterfly, 1020, 310, 510, 520);
    butterfly.SetPointSize(2.0f);

    PlotOpenGL& gl = Ostrevant3DBase::mPlotOpenGL;
    ImageRenderTarget target;
    int result = gl.SetupOpenGL(RenderTypeOffscreen, &target);
    if (result == 0) result = gl.BeginFrame(kWidth, kHeight);
    if (result == 0) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        featureHist.Draw();
        butterfly.Draw();
        result = gl.PresentFrame();
    }
    Ostrevant3DBase::mSpikeData = nullptr;
    Ostrevant3DBase::mClusterEngine = nullptr;
    return FinishCard("plot_feature_card", gl, target, result, argv[1]);
}
