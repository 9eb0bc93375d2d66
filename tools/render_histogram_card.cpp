// render_histogram_card: draws the chart classes through the shared rendering context's
// off-screen renderer and writes the picture as a PNG, so that a reviewer can see axes,
// ticks, labels and bars without a window: four feature-histogram charts (one too narrow
// for its bins) and an interval histogram on its logarithmic axis with the red 1 ms line.
// Needs an X display with GLX (xvfb-run -a render_histogram_card out.png).
// Exit status 0 when the PNG was written.

#include <QGuiApplication>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "CardSupport.h"
#include "context/NumberText.h"
#include "context/Ostrevant3DBase.h"
#include "plots/HistDataIsi.h"
#include "plots/HistDisplay.h"
#include "plots/Histogram.h"
#include "render/ImageRenderTarget.h"
#include "render/PlotOpenGL.h"

PlotOpenGL Ostrevant3DBase::mPlotOpenGL;

namespace {

constexpr int kWidth = 900;
constexpr int kHeight = 600;
constexpr int kBins = 200;

// Counts of a two-peaked feature distribution over 200 bins.
std::vector<int> FeatureCounts(double spread) {
    std::vector<int> counts(kBins);
    for (int i = 0; i < kBins; ++i) {
        const double a = (i - 70.0) / (12.0 * spread), b = (i - 140.0) / (18.0 * spread);
        counts[i] = static_cast<int>(300.0 * std::exp(-a * a) + 120.0 * std::exp(-b * b));
    }
    return counts;
}

void DrawFeatureChart(int x, int y, int width, int height, int index, double spread, int binCount) {
    PlotOpenGL& gl = Ostrevant3DBase::mPlotOpenGL;
    gl.SetOrthoView(x, y, width, height, 0, width, 0, height, 0, 20);
    const std::vector<int> counts = FeatureCounts(spread);
    int maxCount = 1;
    for (int i = 0; i < binCount; ++i) maxCount = std::max(maxCount, counts[i]);
    Histogram chart;
    chart.SetShowBottomXTicks(1);
    chart.SetShowLeftYTicks(1);
    chart.SetXTickMode(TickFixedStep);
    chart.SetYTickMode(TickFixedStep);
    chart.SetXMin(-2047000);
    chart.SetXMax(2048000);
    chart.SetBarColor(0xFF901E);
    chart.SetShowZeroLine(index == 2);
    chart.SetAxisColor(0x808080);
    chart.SetBackgroundColor(2);
    chart.SetTitle(FormatC("Feature Histogram %d", index));
    chart.SetWidth(width);
    chart.SetHeight(height);
    chart.SetLabelWidth(gl.GetTextWidth(FormatC("%d", maxCount)));
    chart.Draw(counts.data(), binCount, 0, index == 1 ? "Peak" : "", maxCount);
}

// Intervals of a bursting cell: short gaps within bursts, long ones between.
void DrawIntervalHistogram(int x, int y, int width, int height) {
    PlotOpenGL& gl = Ostrevant3DBase::mPlotOpenGL;
    gl.SetOrthoView(x, y, width, height, 0, width, 0, height, -30, 30);
    HistDataIsi data;
    const int bins = std::min(150, static_cast<int>(width * 0.75));
    data.SetBinCount(bins);
    data.SetLogScale(1);
    data.SetMaxInterval(10000000);
    std::mt19937 random(7);
    std::lognormal_distribution<double> withinBurst(std::log(4000.0), 0.4);
    std::lognormal_distribution<double> betweenBursts(std::log(150000.0), 0.8);
    std::int64_t t = 0;
    for (int spike = 0; spike < 20000; ++spike) {
        t += static_cast<std::int64_t>(spike % 4 == 0 ? betweenBursts(random) : withinBurst(random)) + 1;
        data.AddTimestamp(t);
    }
    std::int64_t min = 0, max = 0;
    data.GetRange(&min, &max);
    HistDisplay display;
    display.SetBackgroundColor(2);
    display.SetTitle("ISI Histogram");
    display.SetAxisColor(0xFFFFFF);
    display.SetLogScale(1);
    display.SetBinCount(bins);
    display.SetPlotSize(width, height);
    display.SetYRange(0, static_cast<std::int64_t>(data.GetRunningMax()));
    display.SetXRange(min, max);
    display.SetBarColor(0x40C0FF);
    display.Draw(data.GetBins());
}

void DrawCard() {
    glClearColor(0.1f, 0.1f, 0.1f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    const int cellWidth = kWidth / 2, cellHeight = kHeight / 4;
    DrawFeatureChart(0, kHeight - cellHeight, cellWidth, cellHeight, 1, 1.0, kBins);
    DrawFeatureChart(cellWidth, kHeight - cellHeight, cellWidth, cellHeight, 2, 2.0, 40);
    DrawFeatureChart(0, kHeight - 2 * cellHeight, cellWidth, cellHeight, 3, 0.5, 60);
    DrawFeatureChart(cellWidth, kHeight - 2 * cellHeight, 220, cellHeight, 4, 1.0, kBins);   // too narrow
    DrawIntervalHistogram(0, 0, kWidth, kHeight / 2);
    Ostrevant3DBase::mPlotOpenGL.Flush();
}

}  // namespace

int main(int argc, char** argv) {
    if (!StartCard(argc, argv)) return 2;
    QGuiApplication application(argc, argv);

    PlotOpenGL& gl = Ostrevant3DBase::mPlotOpenGL;
    ImageRenderTarget target;
    int result = gl.SetupOpenGL(RenderTypeOffscreen, &target);
    if (result == 0) result = gl.BeginFrame(kWidth, kHeight);
    if (result == 0) {
        DrawCard();
        result = gl.PresentFrame();
    }
    return FinishCard("render_histogram_card", gl, target, result, argv[1]);
}
