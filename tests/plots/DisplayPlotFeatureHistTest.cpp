// The feature-histogram plot: binning and ranges counted from a real container, the
// charts' grid order and the too-narrow message read back from the frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <utility>
#include <functional>
#include <vector>

#include "PlotFrameSupport.h"
#include "context/SpikeRecord.h"
#include "data/SpikeDataContainer.h"
#include "plots/DisplayPlotFeatureHist.h"

namespace {

// Bins in each feature's histogram.
constexpr int kBins = 200;
// Colour of the histogram bars.
constexpr COLORREF kBars = 0xFF901E;
// Colour of the too-narrow message.
constexpr COLORREF kRed = 0x0000FF;
// Colour of each chart's title.
constexpr COLORREF kWhite = 0xFFFFFF;

// Single-electrode records whose feature f of record r is value(r, f); installed as
// the context's container while it lives.
class FeatureData {
public:
    // Timestamps are written before the records are prepared. The eight features are written
    // afterwards into the buffer that GetRecordBuffer returns.
    FeatureData(int count, const std::function<int(int, int)>& value) {
        std::uint8_t* place = nullptr;
        EXPECT_EQ(mData.AddRecords(static_cast<unsigned>(count), SpikeRecord::SingleElectrodeRecordSize, place), 0);
        for (int r = 0; r < count; ++r) SpikeRecord::SetTimestamp(place + r * SpikeRecord::SingleElectrodeRecordSize, 1000u + r);
        EXPECT_EQ(mData.PrepareAllRecords(), 0);
        std::uint8_t* records = mData.GetRecordBuffer();
        for (int r = 0; r < count; ++r)
            for (int f = 0; f < 8; ++f)
                SpikeRecord::SetFeature(records + r * SpikeRecord::SingleElectrodeRecordSize, f, value(r, f));
        Ostrevant3DBase::mSpikeData = &mData;
    }
    // Clears the context pointer so that nothing refers to the container once it is destroyed.
    ~FeatureData() { Ostrevant3DBase::mSpikeData = nullptr; }

    SpikeDataContainer mData;
};

// A histogram with a count of 1 in each bin from first to last inclusive.
std::vector<int> Ones(int first, int last) {
    std::vector<int> bins(kBins, 0);
    for (int b = first; b <= last; ++b) bins[b] = 1;
    return bins;
}

}  // namespace

TEST(DisplayPlotFeatureHistCounts, BinsAndRangesOfOneFeature) {
    struct Case {
        const char* name;
        std::vector<int> values;
        int xMin, xMax;        // the chart's x range, thousandths
        std::vector<int> bins;
    };
    std::vector<int> halfBins(kBins, 0);
    // 101 values from 0 to 100 over 200 bins put value v in bin 2v. Value 100 would land in bin
    // 200 and goes to the last bin instead.
    for (int b = 0; b < kBins; b += 2) halfBins[b] = 1;
    halfBins[199] = 1;
    std::vector<int> above(kBins, 0);   // 5000 and 6000 over the range 4096..6000
    // 5000 lands in bin 904 * 200 / 1904 = 94, and 6000, the top of the range, lands in the last
    // bin.
    above[(5000 - 4096) * kBins / (6000 - 4096)] = 1;
    above[199] = 1;
    std::vector<int> below(kBins, 0);   // -6000 and -5000 over -6000..-4096
    below[0] = 1;
    // -6000 is the bottom, bin 0; -5000 is 1000 above it, bin 105.
    below[1000 * kBins / 1904] = 1;
    std::vector<int> single(kBins, 0);
    // All three values are equal, so the range is empty and every one falls in bin 0.
    single[0] = 3;
    std::vector<int> wide(kBins, 0);    // (value - min) * 200 overflows 32 bits here
    wide[0] = 1;
    // Binning this span needs 64-bit arithmetic. The range in thousandths exceeds int, and the
    // test expects the axis limits at INT_MIN and INT_MAX.
    wide[(999999999LL + 2000000000LL) * kBins / 4000000000LL] = 1;   // bin 149
    wide[199] = 1;

    std::vector<int> from0To199;
    for (int v = 0; v < 200; ++v) from0To199.push_back(v);
    std::vector<int> from0To100;
    for (int v = 0; v <= 100; ++v) from0To100.push_back(v);

    const Case cases[] = {
        {"0..199", from0To199, 0, 199000, Ones(0, 199)},
        {"0..100", from0To100, 0, 100000, halfBins},
        {"above 4096", {5000, 6000}, 4096000, 6000000, above},
        {"below -4096", {-6000, -5000}, -6000000, -4096000, below},
        {"one value", {7, 7, 7}, 7000, 7000, single},
        {"beyond the axis range", {-2000000000, 999999999, 2000000000}, INT_MIN, INT_MAX, wide},
    };
    for (const Case& c : cases) {
        // Only feature 3 carries the case's values; every other feature is 0.
        FeatureData data(static_cast<int>(c.values.size()), [&](int r, int f) { return f == 3 ? c.values[r] : 0; });
        DisplayPlotFeatureHist plot;
        ASSERT_EQ(plot.ComputeHistograms(), 0) << c.name;
        const auto& counts = plot.GetFeatureCounts(3);
        EXPECT_EQ(counts.mCounts, c.bins) << c.name;
        // The stored maximum must equal the largest bin of the expected counts.
        int expectedMax = 0;
        for (int n : c.bins) expectedMax = std::max(expectedMax, n);
        EXPECT_EQ(counts.mMaxCount, expectedMax) << c.name;
        EXPECT_EQ(plot.GetHistogram(3).GetAxis().GetXMin(), c.xMin) << c.name;
        EXPECT_EQ(plot.GetHistogram(3).GetAxis().GetXMax(), c.xMax) << c.name;
        // The other features are all 0: an empty range, every record in the first bin.
        EXPECT_EQ(plot.GetFeatureCounts(0).mCounts[0], static_cast<int>(c.values.size())) << c.name;
    }
}

TEST(DisplayPlotFeatureHistCounts, WithoutRecordsTheCountsAreEmptyAndTheLastRangesStay) {
    DisplayPlotFeatureHist plot;
    EXPECT_FALSE(plot.IsVisible());
    for (int f = 0; f < 8; ++f) {
        // Before any count, each maximum is 1 and each axis runs from -2047000 to 2048000 in
        // thousandths.
        EXPECT_EQ(plot.GetFeatureCounts(f).mMaxCount, 1) << "before the first count";
        EXPECT_EQ(plot.GetHistogram(f).GetAxis().GetXMin(), -2047000);
        EXPECT_EQ(plot.GetHistogram(f).GetAxis().GetXMax(), 2048000);
    }
    // Without a container the count fails and the maximum drops to 0, but the axis keeps its
    // range.
    EXPECT_EQ(plot.ComputeHistograms(), -1);
    EXPECT_EQ(plot.GetFeatureCounts(5).mMaxCount, 0);
    EXPECT_EQ(plot.GetHistogram(5).GetAxis().GetXMax(), 2048000);
    {
        FeatureData data(2, [](int r, int) { return r == 0 ? -5000 : 9000; });
        EXPECT_EQ(plot.ComputeHistograms(), 0);
        EXPECT_EQ(plot.GetFeatureCounts(5).mMaxCount, 1);
        // An emptied container fails just as a missing one does.
        data.mData.ClearData();
        EXPECT_EQ(plot.ComputeHistograms(), -1);
    }
    EXPECT_EQ(plot.ComputeHistograms(), -1);
    // After failures the counts are zero, but each axis keeps the range from the last successful
    // count, -5000 to 9000.
    EXPECT_EQ(plot.GetFeatureCounts(5).mCounts, std::vector<int>(kBins, 0));
    EXPECT_EQ(plot.GetHistogram(5).GetAxis().GetXMin(), -5000000);
    EXPECT_EQ(plot.GetHistogram(5).GetAxis().GetXMax(), 9000000);
    // A plot of this kind answers these queries with fixed results, whatever the arguments.
    EXPECT_EQ(plot.ReservedQueryA(0, 0, 0, 0), 0);
    EXPECT_EQ(plot.ProjectToWindow(0, 0, 0, nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(plot.OnMouseButton(0, 10, 10, true), MouseRouteNotHandled);
}

class DisplayPlotFeatureHistDrawing : public OffscreenPlotFrame {
protected:
    // Draws the plot so that it fills the frame, and records the GL error before the frame is read
    // back.
    QImage DrawPlot(DisplayPlotFeatureHist& plot, int width, int height) {
        Begin(width, height);
        plot.SetVisible(true);
        plot.SetPosition(0, 0);
        plot.SetSize(width, height);
        plot.SetWindowSize(width, height);
        plot.Draw();
        mGlError = glGetError();
        return Present();
    }

    GLenum mGlError = GL_NO_ERROR;
};

TEST_F(DisplayPlotFeatureHistDrawing, ChartsRunLeftToRightThenDownFeatureOrder) {
    constexpr int kWidth = 1000, kHeight = 800;
    // Feature 7 spreads over every bin; the others put all records in their first bin.
    FeatureData data(200, [](int r, int f) { return f == 7 ? r : 0; });
    DisplayPlotFeatureHist plot;
    const QImage image = DrawPlot(plot, kWidth, kHeight);
    // Eight charts in two columns and four rows. Feature i sits in column i % 2 and row i / 2,
    // counted from the top.
    const int cellWidth = kWidth / 2, cellHeight = kHeight / 4;
    for (int i = 0; i < 8; ++i) {
        const int x0 = (i % 2) * cellWidth, y0 = kHeight - (i / 2 + 1) * cellHeight;
        // Every chart shows its title and bars; only the last one has bars in its right half.
        EXPECT_GT(Count(image, kWhite, x0, y0 + cellHeight - 14, x0 + cellWidth - 1, y0 + cellHeight - 1), 10) << i;
        EXPECT_GT(Count(image, kBars, x0, y0, x0 + cellWidth / 2, y0 + cellHeight - 1), 0) << i;
        // Feature 7 takes values 0 to 199, one record in each bin, so its bars reach the right
        // half. Every other feature has all records in bin 0.
        EXPECT_EQ(Count(image, kBars, x0 + cellWidth / 2, y0, x0 + cellWidth - 1, y0 + cellHeight - 1) > 0, i == 7) << i;
    }
}

TEST_F(DisplayPlotFeatureHistDrawing, NothingLoadedDrawsTitledChartsWithoutBars) {
    DisplayPlotFeatureHist plot;
    const QImage image = DrawPlot(plot, 1000, 800);
    EXPECT_EQ(Count(image, kBars, 0, 0, 999, 799), 0);
    // The first chart's title, top left, is drawn even with nothing loaded.
    EXPECT_GT(Count(image, kWhite, 0, 800 - 14, 499, 799), 10);
    EXPECT_GT(Count(image, 0x808080, 500, 0, 999, 199), 10) << "the last chart's axes";
}

TEST_F(DisplayPlotFeatureHistDrawing, ATooNarrowPlotSaysSoInEveryChart) {
    FeatureData data(200, [](int r, int) { return r; });
    DisplayPlotFeatureHist plot;
    // At 440 x 600 each cell is 220 x 150, too narrow for bars, so each cell shows the red message
    // in its bottom 30 rows.
    const QImage image = DrawPlot(plot, 440, 600);
    EXPECT_EQ(Count(image, kBars, 0, 0, 439, 599), 0);
    for (int i = 0; i < 8; ++i) {
        const int x0 = (i % 2) * 220, y0 = 600 - (i / 2 + 1) * 150;
        EXPECT_GT(Count(image, kRed, x0, y0, x0 + 219, y0 + 30), 20) << i;
    }
}

TEST_F(DisplayPlotFeatureHistDrawing, APlotWithoutRoomForItsCellsDrawsNothingAndRaisesNoGlError) {
    FeatureData data(3, [](int r, int) { return r; });
    // A width of 1 or a height of 3 leaves no room for a cell. The frame must stay all black, and
    // no GL error may be raised.
    for (auto [width, height] : std::vector<std::pair<int, int>>{{1, 400}, {400, 3}}) {
        DisplayPlotFeatureHist plot;
        const QImage image = DrawPlot(plot, width, height);
        EXPECT_EQ(mGlError, static_cast<GLenum>(GL_NO_ERROR)) << width << " x " << height;
        EXPECT_EQ(Count(image, 0, 0, 0, image.width() - 1, image.height() - 1), image.width() * image.height());
    }
}
