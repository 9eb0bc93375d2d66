/*
 * Turns the cluster engine's figures into label and value text rows for the report pane.
 * BuildClusterReport asks the engine about each cluster 0..32 and adds rows for the selected ones,
 * then adds totals. FormatClusterQuality turns each quality value into text. ClusterReportLabels
 * lists the same label texts the builder uses.
 */
#include "panes/core/ClusterReportContent.h"

#include <cmath>

#include "clusters/ClusterEngineInterface.h"
#include "context/NumberText.h"
#include "data/SpikeDataContainerInterface.h"

// These texts must match the labels pushed in BuildClusterReport, separator included, or a view
// that sizes its column from them may cut a label.
std::vector<std::string> ClusterReportLabels() {
    return {"Cluster:",           "Spike count:",        "Isolation Distance:", "Lratio:",      "----------------------",
            "Clusters selected:", "Spikes in selected:", "Unclustered spikes:", "Total spikes:"};
}

std::string FormatClusterQuality(double value) {
    if (std::isnan(value)) return "n/a";
    return FormatC("%g", value);
}

std::string FormatClusterQuality(double value, int measured, int offered) {
    std::string text = FormatClusterQuality(value);
    // Example: 12.5 measured on 3 of 4 features gives "12.5" with "(3 of 4 features)" on the next
    // line. With measured 0, or measured equal to offered, the figure stands alone.
    if (!std::isnan(value) && measured > 0 && measured < offered)
        text += "\n(" + std::to_string(measured) + " of " + std::to_string(offered) + " features)";
    return text;
}

std::vector<ClusterReportRow> BuildClusterReport(ClusterEngineInterface* engine, SpikeDataContainerInterface* data) {
    std::vector<ClusterReportRow> rows;
    long long selectedSpikes = 0;
    int selectedClusters = 0;
    int unclustered = 0;
    if (engine != nullptr) {
        for (int n = 0; n <= 32; ++n) {
            if (!engine->IsClusterSelected(n)) continue;
            double isolation = 0.0;
            double lRatio = 0.0;
            int count = 0;
            engine->GetIsolationDistance(n, isolation);
            engine->GetLRatio(n, lRatio);
            engine->GetClusterSpikeCount(n, count);
            // This runs before the skip of cluster 0, so a selected cluster 0 adds its spikes to
            // the total but gets no rows of its own.
            selectedSpikes += count;
            if (n == 0) continue;
            rows.push_back({"Cluster:", std::to_string(n)});
            rows.push_back({"Spike count:", std::to_string(count)});
            int measured = 0;
            int offered = 0;
            engine->GetQualityFeatureCount(n, measured, offered);
            rows.push_back({"Isolation Distance:", FormatClusterQuality(isolation, measured, offered)});
            rows.push_back({"Lratio:", FormatClusterQuality(lRatio, measured, offered)});
        }
        // The selected-cluster count comes from the engine, not from this loop's count.
        engine->GetNumSelectedClusters(selectedClusters);
        engine->GetClusterSpikeCount(0, unclustered);
    }
    rows.push_back({"----------------------", "------------"});
    rows.push_back({"Clusters selected:", std::to_string(selectedClusters)});
    rows.push_back({"Spikes in selected:", std::to_string(selectedSpikes)});
    rows.push_back({"Unclustered spikes:", std::to_string(unclustered)});
    // Without a data container the total is 0.
    rows.push_back({"Total spikes:", std::to_string(data != nullptr ? data->GetNumRecords() : 0)});
    return rows;
}
