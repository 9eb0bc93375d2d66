#pragma once
// DisplayPlotButterfly: the butterfly plot. The spikes of the current cluster as points
// in one plane whose four half-axes carry the first four features (feature 0 up,
// 1 right, 2 down, 3 left); each quadrant is the scatter of the two features that bound
// it, drawn only where both are 0 or more. The picture is kept in a display list and
// rebuilt only when the plot is dirty. No title buttons, no property dialog, no mouse
// handling. Owned by the canvas; user-interface thread only.

#include <cstdint>

#include "plots/DisplayPlot.h"

class DisplayPlotButterfly : public DisplayPlot {
public:
    static constexpr const char* kTitle = "Butterfly graph - 1st four features";

    DisplayPlotButterfly();
    ~DisplayPlotButterfly() override = default;

    void Draw() override;
    int ReservedQueryA(int, int, int, int) override { return -1; }
    int ProjectToWindow(float, float, float, double*, double*, double*) override { return -1; }

    // The points of every record of the current cluster, in the plot's projection;
    // 0, or -1 (no point drawn) when nothing is loaded.
    int DrawButterflyPoints();

    // The membership mask of a current-cluster number; 0 (no spike matches) for
    // cluster 0 and for any number that is not a cluster 0..32.
    static std::uint32_t CurrentClusterMask(int cluster);
    // The up to four vertices of one spike, in quadrant order upper right, lower
    // right, lower left, upper left; the count.
    static int ButterflyVertices(const std::int32_t features[4], int xs[4], int ys[4]);

    int GetViewXMin() const { return mViewXMin; }
    int GetViewYMin() const { return mViewYMin; }
    int GetViewXMax() const { return mViewXMax; }
    int GetViewYMax() const { return mViewYMax; }

private:
    void BuildPicture();
    // The view ±(AD maximum + range margin), at least ±1 and within the int range.
    void SetViewFromADMax();

    int mViewXMin = 0;
    int mViewYMin = 0;
    int mViewXMax = 0;
    int mViewYMax = 0;
    double mModelviewMatrix[16] = {};
    double mProjectionMatrix[16] = {};
    int mViewport[4] = {};
};
