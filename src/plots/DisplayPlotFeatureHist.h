#pragma once
// DisplayPlotFeatureHist: the feature-histogram plot, eight charts of the eight feature
// values of every loaded spike (whatever its cluster) in a grid of two columns by four
// rows, chart 0 top left, chart 7 bottom right. It counts anew from the spike data
// container on every draw and keeps no display list; it has no frame, title or title
// buttons of its own and ignores the mouse. Owned by the canvas; user-interface thread
// only.

#include <array>
#include <vector>

#include "plots/DisplayPlot.h"
#include "plots/Histogram.h"

class DisplayPlotFeatureHist : public DisplayPlot {
public:
    static constexpr int kFeatureCount = 8;

    // The bins of one feature and the largest of them.
    struct FeatureCounts {
        std::vector<int> mCounts;
        int mMaxCount = 1;
    };

    DisplayPlotFeatureHist();
    ~DisplayPlotFeatureHist() override = default;

    void Draw() override;
    int ReservedQueryA(int, int, int, int) override { return 0; }
    int ProjectToWindow(float, float, float, double*, double*, double*) override { return -1; }

    // Counts every feature of every record into its bins and sets each chart's x range
    // (feature units times 1000); 0, or -1 with empty counts when nothing is loaded.
    // A feature's range reaches at least from -mRangeStart to mRangeStart unless its
    // values lie wholly on one side of that span.
    int ComputeHistograms();
    // The eight charts in their grid cells; 0.
    int DrawHistograms();

    const FeatureCounts& GetFeatureCounts(int feature) const { return mFeatureCounts[feature]; }
    const Histogram& GetHistogram(int feature) const { return mHistograms[feature]; }
    int GetBinCount() const { return mBinCount; }

private:
    std::array<FeatureCounts, kFeatureCount> mFeatureCounts;
    int mRangeStart = 4096;
    int mBinCount = 200;
    int mGridColumns = 2;
    int mGridRows = 4;
    std::array<Histogram, kFeatureCount> mHistograms;
};
