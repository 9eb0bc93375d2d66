#pragma once
// RecordingCanvas: a CanvasInterface that only keeps what the shell's readers and
// writers touch: the visibility of each plot and the classic-layout requests.

#include <array>

#include "support/NullCanvas.h"

class RecordingCanvas : public NullCanvas {
public:
    std::array<bool, PlotIdCount> visible{};
    int classicLayoutCalls = 0;
    int showPlotCalls = 0;

    bool IsPlotVisible(int plotId) override { return visible.at(static_cast<std::size_t>(plotId)); }
    int ShowPlot(int plotId, bool show) override {
        ++showPlotCalls;
        visible.at(static_cast<std::size_t>(plotId)) = show;
        return 0;
    }
    int SetClassicLayout() override {
        ++classicLayoutCalls;
        return 0;
    }
};
