// The interval histogram plot and the correlogram plot: bin counts by width, the
// current cluster's intervals (none carried over from an earlier drawing), the drawn
// bars and the correlogram's pair counts.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <numeric>

#include "PlotFrameSupport.h"
#include "SpikeFileWriter.h"
#include "clusters/ClusterEngine.h"
#include "clusters/RColor.h"
#include "data/SpikeDataContainer.h"
#include "platform/ScriptedUserPrompts.h"
#include "plots/DisplayPlotIsi.h"
#include "plots/DisplayPlotXcr.h"

namespace {

constexpr int kWidth = 300;
constexpr int kHeight = 200;

// One spike, as its timestamp and its cluster number.
struct Spike {
    std::uint64_t timestamp;
    std::uint32_t cluster;
};

// Single-channel spikes with chosen timestamps and clusters, and both plots filling a
// 300 x 200 view.
class IntervalPlotTest : public OffscreenPlotFrame {
protected:
    // Installs prompts, data, engine and canvas in the shared context for both plots. TearDown
    // clears them again before these members are destroyed.
    void SetUp() override {
        OffscreenPlotFrame::SetUp();
        Ostrevant3DBase::mUserPrompts = &mPrompts;
        Ostrevant3DBase::mSpikeData = &mData;
        Ostrevant3DBase::mClusterEngine = &mEngine;
        Ostrevant3DBase::mCanvas = &mCanvas;
        for (DisplayPlot* plot : {static_cast<DisplayPlot*>(&mIsi), static_cast<DisplayPlot*>(&mXcr)}) {
            plot->SetVisible(true);
            plot->SetPosition(0, 0);
            plot->SetSize(kWidth, kHeight);
            plot->SetWindowSize(kWidth, kHeight);
        }
    }
    void TearDown() override {
        Ostrevant3DBase::mUserPrompts = nullptr;
        Ostrevant3DBase::mSpikeData = nullptr;
        Ostrevant3DBase::mClusterEngine = nullptr;
        Ostrevant3DBase::mCanvas = nullptr;
    }

    void Load(const std::vector<Spike>& spikes) {
        SyntheticSpikes spec;
        spec.channels = 1;
        spec.count = static_cast<int>(spikes.size());
        for (const Spike& s : spikes) spec.clusterNumbers.push_back(s.cluster);
        auto records = MakeSpikeRecords(spec);
        for (std::size_t i = 0; i < spikes.size(); ++i)
            std::memcpy(records.data() + i * 112, &spikes[i].timestamp, sizeof(std::uint64_t));
        // Cleared first, so that a second Load replaces the earlier spikes instead of adding to
        // them.
        mData.ClearData();
        std::uint8_t* place = nullptr;
        ASSERT_EQ(mData.AddRecords(spec.count, 112, place), 0);
        std::memcpy(place, records.data(), records.size());
        ASSERT_EQ(mData.PrepareAllRecords(), 0);
        // Clusters are defined from the spikes' cluster numbers once the records are prepared.
        ASSERT_EQ(mEngine.DefineClustersFromSpikes(), 0);
    }
    void SelectOnly(int cluster) {
        mEngine.SelectNoClusters();
        mEngine.SelectCluster(cluster);
    }
    static int Total(const std::vector<int>& bins) { return std::accumulate(bins.begin(), bins.end(), 0); }
    // Sum of the interval bins whose upper edge lies at or below `limit`.
    int CountBelow(double limit) {
        const auto& bins = mIsi.GetIsiData().GetBins();
        const auto& edges = mIsi.GetIsiData().GetLogEdges();
        int count = 0;
        for (std::size_t i = 0; i < bins.size(); ++i)
            if (edges[i + 1] <= limit) count += bins[i];
        return count;
    }

    platform::ScriptedUserPrompts mPrompts;
    SpikeDataContainer mData;
    RColor mColors;
    ClusterEngine mEngine{mColors};
    RecordingCanvas mCanvas;
    DisplayPlotIsi mIsi;
    DisplayPlotXcr mXcr;
};

TEST(DisplayPlotIsiBins, ThreeQuartersOfTheWidthAtMostOneHundredFifty) {
    // Three quarters of the width, truncated and capped at 150. Width 180 gives 135, and width 1
    // gives 0.
    const std::pair<int, int> cases[] = {{180, 135}, {200, 150}, {1000, 150}, {100, 75}, {1, 0}};
    for (const auto& [width, bins] : cases) EXPECT_EQ(DisplayPlotIsi::BinCountForWidth(width), bins) << width;
}

TEST_F(IntervalPlotTest, CountsTheCurrentClusterIntervalsOnALogAxis) {
    // Cluster 1 every 500 us (one pair at the same time), then cluster 2 every 3000 us.
    Load({{1000, 1}, {1500, 1}, {1500, 1}, {2000, 1}, {2500, 1}, {100000, 1}, {103000, 2}, {106000, 2},
          {109000, 2}});
    SelectOnly(1);
    // Cluster 1's intervals are 500, 0, 500, 500 and 97500. The 0 is left out of the bins, and the
    // range is 100000 - 1000 = 99000.
    ASSERT_EQ(mIsi.ComputeIsi(), 0);
    std::int64_t min = 0, max = 0;
    mIsi.GetIsiData().GetRange(&min, &max);
    EXPECT_EQ(max, 99000) << "the cluster's span";
    EXPECT_EQ(Total(mIsi.GetIsiData().GetBins()), 4) << "500 three times and 97500; the interval 0 is not shown";
    EXPECT_EQ(CountBelow(1000.0), 3) << "left of the 1 ms mark";

    // Another cluster next: its first spike adds no interval from cluster 1's last one.
    SelectOnly(2);
    // Cluster 2's intervals are two of 3000; nothing carries over from the spike before it in
    // cluster 1.
    ASSERT_EQ(mIsi.ComputeIsi(), 0);
    EXPECT_EQ(Total(mIsi.GetIsiData().GetBins()), 2);
    SelectOnly(1);
    // Computing cluster 1 again gives the same 4, so earlier bins are not kept.
    ASSERT_EQ(mIsi.ComputeIsi(), 0);
    EXPECT_EQ(Total(mIsi.GetIsiData().GetBins()), 4);

    mData.ClearData();
    // With no records left, the computation fails.
    EXPECT_EQ(mIsi.ComputeIsi(), -1);
}

TEST_F(IntervalPlotTest, DrawsTheCurrentClusterBarsOrSaysNoneIsSelected) {
    Load({{1000, 1}, {1500, 1}, {2000, 1}, {2500, 1}, {3000, 1}, {20000, 1}, {20100, 2}});
    SelectOnly(1);
    COLORREF color = 0;
    mEngine.GetClusterColor(1, color);
    Begin(kWidth, kHeight);
    mIsi.Draw();
    QImage image = Present();
    EXPECT_GT(Count(image, color, 0, 0, kWidth - 1, kHeight - 1), 20) << "bars in the cluster's colour";
    // At least one bar must pass the 1 ms mark for the red tick to show. The intervals here run
    // from 500 to 17000.
    EXPECT_GT(Count(image, 0x0000FF, 0, 0, kWidth - 1, kHeight - 1), 20) << "the red 1 ms tick";

    // With cluster 0 current nothing but the message is drawn.
    SelectOnly(0);
    Begin(kWidth, kHeight);
    mIsi.Draw();
    image = Present();
    // With cluster 0 current, neither bars nor tick are drawn, only the grey message near the top.
    EXPECT_EQ(Count(image, color, 0, 0, kWidth - 1, kHeight - 1), 0);
    EXPECT_EQ(Count(image, 0x0000FF, 0, 0, kWidth - 1, kHeight - 1), 0);
    EXPECT_GT(Count(image, 0x808080, 1, kHeight - 18, kWidth - 50, kHeight - 6), 20) << "the message";
}

TEST_F(IntervalPlotTest, CorrelogramCountsEveryOtherSpikeWithinTheWindow) {
    // 201 bins of 100: differences strictly within +-10050 count, zero in the middle bin.
    Load({{1000, 1}, {1015, 2}, {1200, 1}, {1400, 1}, {12000, 1}});
    // 201 bins of 100 give 201 * 100 / 2 = 10050.
    EXPECT_EQ(mXcr.HalfWindow(), 10050);
    SelectOnly(1);
    ASSERT_EQ(mXcr.ComputeCorrelogram(), 0);
    const auto& bins = mXcr.GetXcrData().GetBins();
    // Cluster 1's spikes at 1000, 1200 and 1400 give differences of plus and minus 200 twice each
    // and plus and minus 400 once each. Each difference of 200 falls two bins from the middle, in
    // bin 98 or 102; each difference of 400 falls in bin 96 or 104.
    EXPECT_EQ(Total(bins), 6) << "+-200 twice, +-400 once; 12000 is out of reach, cluster 2 apart";
    std::int64_t min = 0, max = 0;
    mXcr.GetXcrData().GetRange(&min, &max);
    EXPECT_EQ(min, -10050);
    EXPECT_EQ(max, 10050);
    EXPECT_EQ(mXcr.GetXcrData().GetBinSize(), 100.0);
    EXPECT_EQ(bins[100], 0) << "no spike is paired with itself";
    EXPECT_EQ(bins[98], 2);
    EXPECT_EQ(bins[96], 1);
    // Every pair is counted in both orders, so the bins are mirror images about the middle.
    for (std::size_t i = 0; i < bins.size(); ++i) EXPECT_EQ(bins[i], bins[bins.size() - 1 - i]) << i;

    // Adding cluster 2 to the selection leaves no single current cluster. The computation fails
    // and leaves the bins empty.
    mEngine.ToggleClusterSelection(2);
    EXPECT_EQ(mXcr.ComputeCorrelogram(), -1);
    EXPECT_EQ(Total(mXcr.GetXcrData().GetBins()), 0);
}

TEST_F(IntervalPlotTest, CorrelogramOfOneBinNarrowerThanTwoCountsNothingAndDraws) {
    // One bin of width 1: a half window of 0, which no difference lies strictly within.
    Load({{1000, 1}, {1000, 1}, {1001, 1}, {5000, 1}});
    SelectOnly(1);
    mXcr.SetBinCount(1);
    mXcr.SetBinWidth(1);
    // 1 * 1 / 2 truncates to 0, and differences must lie strictly within the half window, so not
    // even the equal timestamps count.
    EXPECT_EQ(mXcr.HalfWindow(), 0);
    ASSERT_EQ(mXcr.ComputeCorrelogram(), 0);
    EXPECT_EQ(Total(mXcr.GetXcrData().GetBins()), 0);
    Begin(kWidth, kHeight);
    // Drawing an all-empty single bin must still complete.
    mXcr.Draw();
    Present();
}

TEST_F(IntervalPlotTest, CorrelogramWindowOfTheWidestBinsDoesNotWrap) {
    mXcr.SetBinWidth(std::numeric_limits<int>::max());
    // 201 bins times INT_MAX, halved in 64 bits, is 100 * INT_MAX + INT_MAX / 2; in 32 bits it
    // would wrap.
    EXPECT_EQ(mXcr.HalfWindow(), 100LL * std::numeric_limits<int>::max() + std::numeric_limits<int>::max() / 2);
}

}  // namespace
