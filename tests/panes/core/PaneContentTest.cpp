/*
 * Checks the pure content builders behind two panes: the cluster tree built from a ClusterEngine's
 * defined clusters and their boundaries, the report of selected clusters followed by totals, and
 * FormatClusterQuality's number text. Each fixture test gets a fresh RColor, an engine built on it
 * and an empty SpikeDataContainer. Boundaries are added through the engine's own calls, and the
 * built items are flattened to strings so that whole results compare in one expectation. The
 * report test sets the global Ostrevant3DBase::mSpikeData only around CountAllClusterSpikes and
 * clears it straight after.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "clusters/ClusterEngine.h"
#include "clusters/RColor.h"
#include "context/SpikeRecord.h"
#include "data/SpikeDataContainer.h"
#include "panes/core/ClusterReportContent.h"
#include "panes/core/ClusterTreeContent.h"

namespace {

// The tree as indented lines, two blanks per level, for comparing whole trees at once.
void Flatten(const std::vector<ClusterTreeItem>& items, int depth, std::vector<std::string>& lines) {
    for (const auto& item : items) {
        lines.push_back(std::string(2 * depth, ' ') + item.mText);
        // Children follow their parent at once, so the lines come out in depth-first order, each
        // parent above its whole subtree.
        Flatten(item.mChildren, depth + 1, lines);
    }
}
std::vector<std::string> Flatten(const std::vector<ClusterTreeItem>& items) {
    std::vector<std::string> lines;
    Flatten(items, 0, lines);
    return lines;
}

// Builds a command line for SetClusterBoundary that adds a Range boundary; RangeLine(2, 5) gives
// -SetClusterBoundary "UNK" 2 "Range 5 10 -10 ".
std::string RangeLine(int cluster, int feature) {
    return "-SetClusterBoundary \"UNK\" " + std::to_string(cluster) + " \"Range " + std::to_string(feature) +
           " 10 -10 \"";
}

class PaneContentTest : public ::testing::Test {
protected:
    RColor mColors;
    // Members are initialised in declaration order, so mColors exists before the engine that is
    // built from it.
    ClusterEngine mEngine{mColors};
    SpikeDataContainer mData;
};

}  // namespace

TEST_F(PaneContentTest, TreeListsDefinedClustersAndTheirBoundaries) {
    // A null engine yields no items, while a fresh engine already lists Cluster 0, with no
    // children.
    EXPECT_TRUE(BuildClusterTree(nullptr).empty());
    EXPECT_EQ(Flatten(BuildClusterTree(&mEngine)), (std::vector<std::string>{"Cluster 0"}));

    // Features, electrodes and clusters are added out of order (range 5 before 2, template 3
    // before 1, cluster 5 before 4) so that the expected tree shows the sorting.
    ASSERT_EQ(mEngine.SetClusterBoundary(RangeLine(2, 5)), 0);
    ASSERT_EQ(mEngine.SetRange(2, 2, 1, -1), 0);
    ASSERT_EQ(mEngine.SetConvexHull(2, 1, 3, {0, 5, 0}, {0, 0, 5}), 0);
    ASSERT_EQ(mEngine.SetConvexHull(2, 4, 2, {0, 5, 0}, {0, 0, 5}), 0);  // larger feature on x: not listed
    ASSERT_EQ(mEngine.SetTemplate(2, 3, std::vector<int>(32, 5), std::vector<int>(32, -5)), 0);
    ASSERT_EQ(mEngine.SetTemplate(2, 1, std::vector<int>(32, 5), std::vector<int>(32, -5)), 0);
    ASSERT_EQ(mEngine.SetClusterBoundary(RangeLine(4, 0)), 0);
    ASSERT_EQ(mEngine.SetConvexHull(5, 0, 1, {0, 5, 0}, {0, 0, 5}), 0);  // boundaries of an undefined cluster

    // Clusters appear in ascending number, with groups in the order Range, Template, Convex Hull
    // and entries ascending within a group. Cluster 4 shows only its Range group, so empty groups
    // are left out, and cluster 5 never appears.
    EXPECT_EQ(Flatten(BuildClusterTree(&mEngine)), (std::vector<std::string>{
                                                       "Cluster 0",
                                                       "Cluster 2",
                                                       "  Range",
                                                       "    Range (Feature: 2)",
                                                       "    Range (Feature: 5)",
                                                       "  Template",
                                                       "    Template (Electrode: 1)",
                                                       "    Template (Electrode: 3)",
                                                       "  Convex Hull",
                                                       "    ConvexHull (Feat: 3,1)",
                                                       "Cluster 4",
                                                       "  Range",
                                                       "    Range (Feature: 0)",
                                                   }));
}

TEST_F(PaneContentTest, ReportListsSelectedClustersThenTotals) {
    using Rows = std::vector<std::string>;
    // Joins label and value with one blank, so that label "Clusters selected:" with value "0"
    // compares as "Clusters selected: 0".
    auto flat = [](const std::vector<ClusterReportRow>& rows) {
        Rows lines;
        for (const auto& row : rows) lines.push_back(row.mLabel + " " + row.mValue);
        return lines;
    };
    // A dashed separator, then four totals. This is the whole report both with no engine and data
    // and with an engine that has nothing selected.
    const Rows totalsOnly = {"---------------------- ------------", "Clusters selected: 0", "Spikes in selected: 0",
                             "Unclustered spikes: 0", "Total spikes: 0"};
    EXPECT_EQ(flat(BuildClusterReport(nullptr, nullptr)), totalsOnly);
    mEngine.SelectNoClusters();
    EXPECT_EQ(flat(BuildClusterReport(&mEngine, &mData)), totalsOnly);

    // Defines clusters 2, 5 and 3, each by a Range boundary on feature 0.
    for (int c : {2, 5, 3}) ASSERT_EQ(mEngine.SetClusterBoundary(RangeLine(c, 0)), 0);
    mEngine.SelectNoClusters();
    // Toggled as 5 then 2, yet cluster 2 is reported first, so rows follow cluster number. 13 rows
    // = 2 clusters × 4 rows (Cluster, Spike count, Isolation Distance, Lratio) + 5 totals rows,
    // which puts "Clusters selected" at index 9.
    mEngine.ToggleClusterSelection(5);
    mEngine.ToggleClusterSelection(2);
    const auto rows = BuildClusterReport(&mEngine, &mData);
    ASSERT_EQ(rows.size(), 13u);
    EXPECT_EQ(flat(rows)[0], "Cluster: 2");
    EXPECT_EQ(rows[1].mLabel, "Spike count:");
    EXPECT_EQ(rows[2].mLabel, "Isolation Distance:");
    EXPECT_EQ(rows[3].mLabel, "Lratio:");
    EXPECT_EQ(flat(rows)[4], "Cluster: 5");
    EXPECT_EQ(flat(rows)[9], "Clusters selected: 2");

    // Cluster 0 gets no rows of its own but counts as selected.
    mEngine.SelectNoClusters();
    mEngine.ToggleClusterSelection(3);
    mEngine.ToggleClusterSelection(0);
    const auto withZero = flat(BuildClusterReport(&mEngine, &mData));
    // 9 rows = cluster 3's four rows + 5 totals, so "Clusters selected: 2" lands at index 5.
    ASSERT_EQ(withZero.size(), 9u);
    EXPECT_EQ(withZero[0], "Cluster: 3");
    EXPECT_EQ(withZero[5], "Clusters selected: 2");

    // Three unassigned spikes: they count among the selected while cluster 0 is selected.
    std::uint8_t* place = nullptr;
    // AddRecords sets place to the storage of the three new records, which is then zeroed so that
    // their content is known.
    ASSERT_EQ(mData.AddRecords(3, SpikeRecord::SingleElectrodeRecordSize, place), 0);
    std::fill_n(place, 3 * SpikeRecord::SingleElectrodeRecordSize, 0);
    // The count runs with the global pointing at this fixture's data, and the global is reset to
    // null at once so that nothing later reads the container after the fixture is destroyed.
    Ostrevant3DBase::mSpikeData = &mData;
    mEngine.CountAllClusterSpikes();
    Ostrevant3DBase::mSpikeData = nullptr;
    const auto counted = flat(BuildClusterReport(&mEngine, &mData));
    // Skips cluster 3's four rows, the separator and "Clusters selected", leaving the three spike
    // totals.
    EXPECT_EQ(Rows(counted.begin() + 6, counted.end()),
              (Rows{"Spikes in selected: 3", "Unclustered spikes: 3", "Total spikes: 3"}));
}

TEST(ClusterReportContent, QualityValuesAsShortestOfSixDigitsOrNotMeasurable) {
    // Values are shown with at most six significant digits and no trailing zeros. 12.3456789
    // rounds to 12.3457, while 1e-7 and 1234567 switch to exponent form.
    const std::pair<double, const char*> cases[] = {
        {12.3456789, "12.3457"}, {0.0, "0"}, {2.5, "2.5"}, {1e-7, "1e-07"}, {1234567.0, "1.23457e+06"},
        {std::numeric_limits<double>::quiet_NaN(), "n/a"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(FormatClusterQuality(value), text);
}

TEST(ClusterReportContent, FiguresOnFewerFeaturesThanOfferedAreMarked) {
    const double notMeasured = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double value;
        int measured, offered;
        const char* text;
    } cases[] = {
        {12.3456789, 3, 4, "12.3457\n(3 of 4 features)"},
        {0.5, 1, 4, "0.5\n(1 of 4 features)"},
        {12.3456789, 4, 4, "12.3457"},
        {notMeasured, 0, 4, "n/a"},
        {notMeasured, 3, 4, "n/a"},
        {2.5, 0, 0, "2.5"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatClusterQuality(c.value, c.measured, c.offered), c.text);
}
