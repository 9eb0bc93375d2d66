// A 2D feature plane over a million tetrode spikes: the rebuild of its picture after a
// change of the data (the spikes read from the records again, every spike a point in
// the pass of cluster 0 and again in the pass of its cluster) and one Shift+right-button
// pick, which projects every spike to find the nearest.
// Off-screen GL: run under xvfb-run -a.
#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <QGuiApplication>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "GlDriverPin.h"
#include "SyntheticDataSet.h"
#include "clusters/ClusterEngine.h"
#include "clusters/RColor.h"
#include "data/SpikeDataContainer.h"
#include "plots/DisplayPlot2D.h"
#include "plots/ScatterSpikes.h"
#include "render/ImageRenderTarget.h"
#include "render/PlotOpenGL.h"

PlotOpenGL Ostrevant3DBase::mPlotOpenGL;

namespace {

constexpr int kSize = 800;

struct Scene {
    SpikeDataContainer data;
    RColor colors;
    ClusterEngine engine{colors};
    ImageRenderTarget target;
    std::unique_ptr<DisplayPlot2D> plane;

    explicit Scene(int count) {
        SyntheticSpikes spikes;
        spikes.channels = 4;
        spikes.count = count;
        spikes.shapes = 5;
        spikes.clusterByShape = true;
        LoadSyntheticSpikes(data, spikes);
        Ostrevant3DBase::mSpikeData = &data;
        Ostrevant3DBase::mClusterEngine = &engine;
        Ostrevant3DBase::mADMaxValue = 2048;
        Ostrevant3DBase::mFeatureX = 0;
        Ostrevant3DBase::mFeatureY = 1;
        Ostrevant3DBase::mFeatureZ = 2;
        engine.DefineClustersFromSpikes();
        plane = std::make_unique<DisplayPlot2D>();
        plane->SetPlotId(1);
        plane->SetSize(kSize, kSize);
        plane->SetWindowSize(kSize, kSize);
        Ostrevant3DBase::mPlotOpenGL.SetupOpenGL(RenderTypeOffscreen, &target);
    }
    void Frame() {
        PlotOpenGL& gl = Ostrevant3DBase::mPlotOpenGL;
        gl.BeginFrame(kSize, kSize);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        plane->Draw();
        gl.PresentFrame();
    }
};

Scene& TheScene() {
    static Scene scene(1000000);
    return scene;
}

void BM_Rebuild(benchmark::State& state) {
    Scene& scene = TheScene();
    for (auto _ : state) {
        // As the canvas invalidates after a change of the data: the records are read again.
        DisplayPlot::Scatter().Invalidate();
        scene.plane->Invalidate();
        scene.Frame();
    }
    state.SetItemsProcessed(state.iterations() * scene.data.GetNumRecords());
}
BENCHMARK(BM_Rebuild)->Unit(benchmark::kMillisecond);

void BM_Replay(benchmark::State& state) {
    Scene& scene = TheScene();
    scene.Frame();
    for (auto _ : state) scene.Frame();
    state.SetItemsProcessed(state.iterations() * scene.data.GetNumRecords());
}
BENCHMARK(BM_Replay)->Unit(benchmark::kMillisecond);

void BM_PickNearestSpike(benchmark::State& state) {
    Scene& scene = TheScene();
    scene.Frame();
    for (auto _ : state) benchmark::DoNotOptimize(scene.plane->PickNearestSpike(kSize / 2, kSize / 2));
    state.SetItemsProcessed(state.iterations() * scene.data.GetNumRecords());
}
BENCHMARK(BM_PickNearestSpike)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "xcb", 1);   // "offscreen" has no OpenGL
    auto application = std::make_unique<QGuiApplication>(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Ostrevant3DBase::mSpikeData = nullptr;
    Ostrevant3DBase::mClusterEngine = nullptr;
    Ostrevant3DBase::mPlotOpenGL.ReleaseOffscreenRenderer();
    PinGlDrivers();
    return 0;
}
