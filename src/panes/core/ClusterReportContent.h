#pragma once
// ClusterReportContent: the rows of the cluster information pane, as label and value
// texts: four rows per selected user cluster (number, spike count, isolation distance,
// L-ratio), a separator and the totals over the selection and the data. Built anew by
// the pane on every refresh; user-interface thread (it reads the engine and the data).

#include <string>
#include <vector>

class ClusterEngineInterface;
class SpikeDataContainerInterface;

struct ClusterReportRow {
    std::string mLabel;
    std::string mValue;
};

// "Spikes in selected:" counts cluster 0 too when it is selected. A missing engine or
// container counts as nothing selected and nothing loaded.
std::vector<ClusterReportRow> BuildClusterReport(ClusterEngineInterface* engine, SpikeDataContainerInterface* data);

// Every label the report can hold, so that a view can size its label column once.
std::vector<std::string> ClusterReportLabels();

// A quality value as %g writes it (six significant digits); "n/a" when it could not be
// measured (not a number).
std::string FormatClusterQuality(double value);
// The same, marked "(3 of 4 features)" on a line of its own when it was measured on
// fewer features than offered (the quality features being linearly dependent over the
// data): as wide as the figure or the mark, the value fits a narrow pane.
std::string FormatClusterQuality(double value, int measured, int offered);
