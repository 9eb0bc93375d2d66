#pragma once
// ClusterEngineInterface: what the plots, panes, commands, the spike data container and
// the acquisition commands may ask of the cluster model (the single ClusterEngine,
// reached through Ostrevant3DBase::mClusterEngine). Clusters are indexed 0..67: 0 the
// unassigned spikes, 1..32 the user's clusters (bit n-1 of a spike's ClusterMask), 33 an
// extra index without a mask bit, 34..66 the undo copy of 1..33, 67 spare.
// Results are status codes (0, StatusFailed -1 without spike data, StatusInvalid -1001
// for a bad index, a wrong selection or nothing to do) unless stated.
// User-interface thread only.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "clusters/ColorRef.h"
#include "context/StatusCode.h"

// One point of a polygon in feature space or in window coordinates.
struct IntPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const IntPoint&, const IntPoint&) = default;
};

class ClusterEngineInterface {
public:
    static constexpr int NumClusterSlots = 68;
    static constexpr int MaxUserClusters = 32;
    static constexpr int ExtraCluster = 33;
    static constexpr int UndoOffset = 33;  // cluster i is copied to i + 33
    static constexpr std::uint64_t AllTimeEnd = 0xFFFFFFFFFFFFFFFFull;

    virtual ~ClusterEngineInterface() = default;

    // Lifetime of clusters.
    // The lowest undefined cluster 1..32 becomes defined, selected alone and current.
    virtual int NewCluster() = 0;
    // Deletes the selected clusters, or the unassigned spikes when cluster 0 alone is selected.
    virtual int DeleteSelectedClusters() = 0;
    // All time for each selected cluster, then reclassification.
    virtual int ResetSelectedTimeRanges() = 0;
    // Empties boundaries, flags and time range of one cluster 0..67; spikes keep their bits.
    virtual int DeleteCluster(int cluster) = 0;
    virtual int DeleteAllClusters() = 0;
    // Every further selected cluster merged into the lowest selected one.
    virtual int MergeSelectedClusters() = 0;
    // The current cluster's boundaries and spikes copied to the lowest undefined cluster.
    virtual int CopyCurrentCluster() = 0;

    // Counts and quality.
    virtual int UpdateAllClusterStatistics() = 0;
    virtual int CountClusterSpikes(int cluster) = 0;
    virtual int CountAllClusterSpikes() = 0;

    // One level of undo of the engine's half of the model.
    virtual int SaveUndoState() = 0;
    virtual int RestoreUndoState() = 0;

    virtual int ComputeClusterQuality(int cluster) = 0;
    // Rebuilds every spike's mask from the boundaries of the defined clusters.
    virtual int ReclassifyAllSpikes() = 0;

    // Membership.
    virtual int MoveSpikesToCluster(int fromCluster, int toCluster) = 0;
    virtual int CopySpikesToCluster(int fromCluster, int toCluster) = 0;
    // The lasso: spikes whose 3D projection falls inside the window polygon.
    virtual int SelectSpikesInPolygon(const std::vector<IntPoint>& polygon,
                                      const std::array<double, 16>& modelview,
                                      const std::array<double, 16>& projection,
                                      const std::array<int, 4>& viewport) = 0;
    // Every cluster that occurs in some spike's mask becomes defined.
    virtual int DefineClustersFromSpikes() = 0;
    virtual int ApplyClusterBoundaries(int cluster) = 0;
    virtual int ClassifySpikesIntoCluster(int cluster) = 0;
    virtual int ApplyClusterTimeRange(int cluster) = 0;

    // Selection.
    virtual int SelectAllClusters() = 0;
    virtual int SelectNoClusters() = 0;
    virtual int ToggleClusterSelection(int cluster) = 0;
    virtual int SelectCluster(int cluster) = 0;
    virtual int SelectNextCluster() = 0;
    virtual int SelectPreviousCluster() = 0;
    virtual int GetNumSelectedClusters(int& count) = 0;
    virtual int GetFirstSelectedCluster(int& cluster) = 0;

    virtual int GetClusterSpikeCount(int cluster, int& count) = 0;
    // Appends one line per boundary of the cluster (templates, ranges, hulls); a hull
    // without vertices writes none, as a file or peer could not read it back.
    virtual int GetClusterBoundaryStrings(int cluster, std::vector<std::string>& lines) = 0;
    virtual int GetClusterColor(int cluster, COLORREF& color) = 0;
    virtual int ReservedOperation1(int, int) = 0;
    // Hands out the current cluster; 0 only when it is selected and alone selected.
    virtual int GetCurrentCluster(int& cluster) = 0;
    // Applies one "-SetClusterBoundary" line to cluster 0..33 (never to the undo copy).
    virtual int SetClusterBoundary(std::string line) = 0;
    // 1 when the current cluster took the next colour, else 0.
    virtual int ChangeCurrentClusterColor() = 0;
    virtual int GetIsolationDistance(int cluster, double& value) = 0;
    virtual int GetLRatio(int cluster, double& value) = 0;

    // Time ranges (inclusive, in the records' timestamp units).
    virtual int GetClusterTimeRange(int cluster, std::uint64_t& start, std::uint64_t& end) = 0;
    virtual int SetClusterStartTime(int cluster, std::uint64_t start) = 0;
    virtual int SetClusterEndTime(int cluster, std::uint64_t end) = 0;

    virtual int ExpandCluster(int percentage) = 0;
    virtual int OnSpikeDataClosed() = 0;
    virtual bool IsClusterSelected(int cluster) = 0;
    virtual bool IsClusterDefined(int cluster) = 0;
    virtual bool HasRange(int cluster, int feature) = 0;
    virtual bool HasTemplate(int cluster, int channel) = 0;
    virtual bool HasConvexHull(int cluster, int featureX, int featureY) = 0;

    // Boundaries made from the spikes a cluster holds.
    virtual int CreateAllBoundariesFromAssignments() = 0;
    virtual int CreateTemplatesForDefinedClusters() = 0;
    virtual int CreateRangesForDefinedClusters() = 0;
    virtual int CreateConvexHullsForDefinedClusters() = 0;
    virtual int ReservedOperation2(int, int, int) = 0;
    virtual int CreateConvexHullsFromAssignments(int cluster) = 0;
    virtual int CreateConvexHullsForSelectedClusters() = 0;
    virtual int ReservedOperation3(int, int) = 0;
    virtual int CreateRangesFromAssignments(int cluster) = 0;
    virtual int CreateRangesForSelectedClusters() = 0;
    virtual int ReservedOperation4(int, int) = 0;
    virtual int CreateTemplatesFromAssignments(int cluster) = 0;
    virtual int CreateTemplatesForSelectedClusters() = 0;

    // Boundary accessors: cluster 0..67, feature 0..7, channel 0..3, sample 0..31.
    // Creates the hull when absent and replaces its vertices (count = shorter list, at most 50).
    virtual int SetConvexHull(int cluster, int featureX, int featureY, std::vector<int> xs,
                              std::vector<int> ys) = 0;
    virtual int ReservedOperation5(int, int, int, int) = 0;
    // Creates the range when absent; any two values are stored.
    virtual int SetRange(int cluster, int feature, int max, int min) = 0;
    virtual int ReservedOperation6(int, int, int, int, int) = 0;
    virtual int SetTemplateSample(int cluster, int channel, int sample, int max, int min) = 0;
    // Creates the template when absent; both lists of one length, entry i to sample i.
    virtual int SetTemplate(int cluster, int channel, std::vector<int> maxima, std::vector<int> minima) = 0;
    virtual int GetRange(int cluster, int feature, int& max, int& min) = 0;
    // Both lists are replaced by the 32 upper and the 32 lower bounds.
    virtual int GetTemplate(int cluster, int channel, std::vector<int>& maxima, std::vector<int>& minima) = 0;
    // Appends the vertices; StatusInvalid when the hull is absent or has none.
    virtual int GetConvexHull(int cluster, int featureX, int featureY, std::vector<int>& xs,
                              std::vector<int>& ys) = 0;
    // Replaces the points by their convex hull; StatusInvalid for an empty list.
    virtual int ComputeConvexHull(std::vector<IntPoint>& points) = 0;
    virtual int ReservedOperation7(int, int) = 0;

    // The number of features a cluster's isolation distance and L-ratio were measured on
    // (`measured`, 0 when they could not be measured) and the number of quality features
    // (`offered`). Fewer are measured when the quality features are linearly dependent
    // over the data. StatusInvalid, with both 0, for an index outside 0..33.
    virtual int GetQualityFeatureCount(int cluster, int& measured, int& offered) {
        (void)cluster;
        measured = 0;
        offered = 0;
        return StatusInvalid;
    }
};
