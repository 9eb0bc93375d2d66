// Binning of the interval and correlogram histograms: linear and logarithmic edges, the
// running maximum, intervals between timestamps and centred difference ranges.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "plots/HistDataBase.h"
#include "plots/HistDataIsi.h"
#include "plots/HistDataXcr.h"

namespace {

// The bin a single value lands in, or -1 when it is not counted.
template <typename Data>
int BinOfOne(Data data, std::int64_t value) {
    data.Clear();
    data.AddValue(value);
    const std::vector<int>& bins = data.GetBins();
    for (size_t i = 0; i < bins.size(); ++i)
        if (bins[i] != 0) return static_cast<int>(i);
    return -1;
}

TEST(HistData, LinearBinsAreHalfOpen) {
    HistDataIsi isi;   // 0 to 50000 in 1000 bins of 50
    EXPECT_DOUBLE_EQ(isi.GetBinSize(), 50.0);
    const std::pair<std::int64_t, int> cases[] = {{49, 0}, {50, 1}, {49999, 999}, {50000, -1}, {-1, -1}};
    for (const auto& [value, bin] : cases) EXPECT_EQ(BinOfOne(isi, value), bin) << value;

    HistDataXcr xcr;   // -5050 to 5050 in 100 bins of 101
    EXPECT_DOUBLE_EQ(xcr.GetBinSize(), 101.0);
    EXPECT_EQ(BinOfOne(xcr, -5050), 0);
    EXPECT_EQ(BinOfOne(xcr, 0), 50);
    EXPECT_EQ(BinOfOne(xcr, 5049), 99);
    EXPECT_EQ(BinOfOne(xcr, 5050), -1);
}

TEST(HistData, LogarithmicEdgesRunFromOneToTheMaximum) {
    HistDataBase data;
    data.SetLogScale(1);
    data.SetRange(0, 64);
    ASSERT_EQ(data.SetBinCount(6), 0);
    const std::vector<double>& edges = data.GetLogEdges();
    const double expected[] = {1, 2, 4, 8, 16, 32, 64};
    ASSERT_EQ(edges.size(), 7u);
    for (size_t i = 0; i < edges.size(); ++i) EXPECT_NEAR(edges[i], expected[i], 1e-9);

    const std::pair<std::int64_t, int> cases[] = {{1, 0}, {3, 1}, {5, 2}, {33, 5}, {64, 5}, {0, -1}, {65, -1}};
    for (const auto& [value, bin] : cases) EXPECT_EQ(BinOfOne(data, value), bin) << value;
    // On an edge, the first bin whose closed edges hold it.
    EXPECT_EQ(BinOfOne(data, 2), edges[1] >= 2.0 ? 0 : 1);
}

TEST(HistData, ALogarithmicRangeBelowOneCountsNoPositiveValue) {
    HistDataBase data;
    data.SetLogScale(1);
    data.SetRange(0, 0);
    ASSERT_EQ(data.SetBinCount(4), 0);
    for (const std::int64_t value : {-1, 2, 1000}) EXPECT_EQ(BinOfOne(data, value), -1) << value;
}

TEST(HistData, RunningMaxGrowsAheadOfTheLargestCount) {
    HistDataXcr data;
    std::vector<double> seen;
    for (int i = 0; i < 4; ++i) {
        data.AddValue(0);
        seen.push_back(data.GetRunningMax());
    }
    EXPECT_DOUBLE_EQ(seen[0], 2.0);
    EXPECT_DOUBLE_EQ(seen[1], 3.0);
    EXPECT_DOUBLE_EQ(seen[2], 4.0);
    EXPECT_DOUBLE_EQ(seen[3], 5.32);
    data.Clear();
    EXPECT_DOUBLE_EQ(data.GetRunningMax(), 1.0);
    EXPECT_EQ(data.GetBins()[50], 0);
}

TEST(HistData, IntervalsAreMeasuredFromThePreviousTimestamp) {
    HistDataIsi isi;
    isi.SetMaxInterval(1000);
    for (const std::int64_t t : {100, 150, 150, 40}) isi.AddTimestamp(t);
    // Intervals 100 (from 0), 50, 0 and -110: the last is not counted.
    const std::vector<int>& bins = isi.GetBins();
    EXPECT_EQ(bins[100], 1);   // bin size 1
    EXPECT_EQ(bins[50], 1);
    EXPECT_EQ(bins[0], 1);
    int total = 0;
    for (const int c : bins) total += c;
    EXPECT_EQ(total, 3);

    // The first timestamp of the next series is measured against the last one.
    isi.Clear();
    isi.AddTimestamp(540);
    EXPECT_EQ(isi.GetBins()[500], 1);

    // A non-positive maximum keeps the range; far-apart timestamps do not overflow.
    isi.SetMaxInterval(0);
    EXPECT_EQ(isi.GetMaxInterval(), 1000);
    isi.AddTimestamp(std::numeric_limits<std::int64_t>::min());
    isi.AddTimestamp(std::numeric_limits<std::int64_t>::max());
}

TEST(HistData, CorrelogramRangesAreCentredOnZero) {
    HistDataXcr xcr;
    std::int64_t min = 0, max = 0;
    const struct {
        int bins, width;
        std::int64_t min, max;
    } cases[] = {{100, 100, -5050, 5050}, {200, 3, -301, 301}, {100, 0, 0, 0}};
    for (const auto& c : cases) {
        xcr.SetBinCount(c.bins);
        xcr.SetBinWidth(c.width);
        xcr.GetRange(&min, &max);
        EXPECT_EQ(min, c.min) << c.bins << " x " << c.width;
        EXPECT_EQ(max, c.max) << c.bins << " x " << c.width;
    }
    // A zero-width range counts nothing; a negative width changes nothing.
    EXPECT_EQ(BinOfOne(xcr, 0), -1);
    xcr.SetBinWidth(-5);
    EXPECT_EQ(xcr.GetWidthPerBin(), 0);
}

TEST(HistData, ABinCountBelowOneKeepsTheBins) {
    HistDataXcr xcr;
    EXPECT_EQ(xcr.SetBinCount(0), -1001);
    EXPECT_EQ(xcr.SetBinCount(-3), -1001);
    EXPECT_EQ(xcr.GetBinCount(), 100);
    EXPECT_EQ(BinOfOne(xcr, 0), 50);
    std::vector<std::string> strings;
    EXPECT_EQ(xcr.GetBinStrings(strings), 0);
    EXPECT_EQ(strings.size(), 100u);
}

}  // namespace
