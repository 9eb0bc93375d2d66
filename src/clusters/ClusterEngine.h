#pragma once
// ClusterEngine: the cluster model. Which clusters exist, which are selected, which is
// current, how many spikes each holds, their colours, time ranges, boundaries and
// quality, and one level of undo of all that. Membership itself lives in the spike
// records' ClusterMask fields, read and written in place through the spike data
// container (Ostrevant3DBase::mSpikeData). One instance for the whole run
// (Ostrevant3DBase::mClusterEngineInstance), reached through mClusterEngine.
//
// Only clusters 1..32 own a mask bit. Index 33 takes part in selection and undo but has
// no bit, so no operation ever counts, moves or copies spikes for it; indices 34..66
// hold the undo copy of 1..33 and are never selected or current.
// Wait and cross-hair cursors go through Ostrevant3DBase::mWindowRequests (may be null).
// User-interface thread only.

#include <array>
#include <cstdint>
#include <memory>

#include "clusters/ClusterBoundarySet.h"
#include "clusters/ClusterEngineInterface.h"
#include "context/Ostrevant3DBase.h"

class RColor;
struct RecordSpan;

class ClusterEngine : public ClusterEngineInterface, public Ostrevant3DBase {
public:
    // Takes the first 67 colours of the process's colour generator.
    ClusterEngine();
    // Takes its colours from `colors`, which must outlive the engine.
    explicit ClusterEngine(RColor& colors);
    ~ClusterEngine() override;
    ClusterEngine(const ClusterEngine&) = delete;
    ClusterEngine& operator=(const ClusterEngine&) = delete;

    int NewCluster() override;
    int DeleteSelectedClusters() override;
    int ResetSelectedTimeRanges() override;
    int DeleteCluster(int cluster) override;
    int DeleteAllClusters() override;
    int MergeSelectedClusters() override;
    int CopyCurrentCluster() override;
    int UpdateAllClusterStatistics() override;
    int CountClusterSpikes(int cluster) override;
    int CountAllClusterSpikes() override;
    int SaveUndoState() override;
    int RestoreUndoState() override;
    int ComputeClusterQuality(int cluster) override;
    int ReclassifyAllSpikes() override;
    int MoveSpikesToCluster(int fromCluster, int toCluster) override;
    int CopySpikesToCluster(int fromCluster, int toCluster) override;
    int SelectSpikesInPolygon(const std::vector<IntPoint>& polygon, const std::array<double, 16>& modelview,
                              const std::array<double, 16>& projection, const std::array<int, 4>& viewport) override;
    int DefineClustersFromSpikes() override;
    int ApplyClusterBoundaries(int cluster) override;
    int ClassifySpikesIntoCluster(int cluster) override;
    int ApplyClusterTimeRange(int cluster) override;
    int SelectAllClusters() override;
    int SelectNoClusters() override;
    int ToggleClusterSelection(int cluster) override;
    int SelectCluster(int cluster) override;
    int SelectNextCluster() override;
    int SelectPreviousCluster() override;
    int GetNumSelectedClusters(int& count) override;
    int GetFirstSelectedCluster(int& cluster) override;
    int GetClusterSpikeCount(int cluster, int& count) override;
    int GetClusterBoundaryStrings(int cluster, std::vector<std::string>& lines) override;
    int GetClusterColor(int cluster, COLORREF& color) override;
    int ReservedOperation1(int, int) override { return 0; }
    int GetCurrentCluster(int& cluster) override;
    int SetClusterBoundary(std::string line) override;
    int ChangeCurrentClusterColor() override;
    int GetIsolationDistance(int cluster, double& value) override;
    int GetLRatio(int cluster, double& value) override;
    int GetClusterTimeRange(int cluster, std::uint64_t& start, std::uint64_t& end) override;
    int SetClusterStartTime(int cluster, std::uint64_t start) override;
    int SetClusterEndTime(int cluster, std::uint64_t end) override;
    int ExpandCluster(int) override { return 0; }
    // No records, so no spikes in any cluster and nothing measured.
    int OnSpikeDataClosed() override;
    bool IsClusterSelected(int cluster) override;
    bool IsClusterDefined(int cluster) override;
    bool HasRange(int cluster, int feature) override;
    bool HasTemplate(int cluster, int channel) override;
    bool HasConvexHull(int cluster, int featureX, int featureY) override;
    int CreateAllBoundariesFromAssignments() override;
    int CreateTemplatesForDefinedClusters() override;
    int CreateRangesForDefinedClusters() override;
    int CreateConvexHullsForDefinedClusters() override;
    int ReservedOperation2(int, int, int) override { return 0; }
    int CreateConvexHullsFromAssignments(int cluster) override;
    int CreateConvexHullsForSelectedClusters() override;
    int ReservedOperation3(int, int) override { return 0; }
    int CreateRangesFromAssignments(int cluster) override;
    int CreateRangesForSelectedClusters() override;
    int ReservedOperation4(int, int) override { return 0; }
    int CreateTemplatesFromAssignments(int cluster) override;
    int CreateTemplatesForSelectedClusters() override;
    int SetConvexHull(int cluster, int featureX, int featureY, std::vector<int> xs, std::vector<int> ys) override;
    int ReservedOperation5(int, int, int, int) override { return 0; }
    int SetRange(int cluster, int feature, int max, int min) override;
    int ReservedOperation6(int, int, int, int, int) override { return 0; }
    int SetTemplateSample(int cluster, int channel, int sample, int max, int min) override;
    int SetTemplate(int cluster, int channel, std::vector<int> maxima, std::vector<int> minima) override;
    int GetRange(int cluster, int feature, int& max, int& min) override;
    int GetTemplate(int cluster, int channel, std::vector<int>& maxima, std::vector<int>& minima) override;
    int GetConvexHull(int cluster, int featureX, int featureY, std::vector<int>& xs, std::vector<int>& ys) override;
    int ComputeConvexHull(std::vector<IntPoint>& points) override;
    int ReservedOperation7(int, int) override { return 0; }
    int GetQualityFeatureCount(int cluster, int& measured, int& offered) override;

    // The 56 hulls of distinct feature pairs from a cluster's members by the monotone
    // chain (the whole-model command's hulls): for one cluster (StatusFailed without
    // data, StatusInvalid for an index outside 0..67), or for every defined cluster.
    int CreateMonotoneHulls(int cluster);
    int CreateMonotoneHullsForDefinedClusters();

    // The boundary set of one index 0..67 (null for any other), for the operations
    // that walk records with it.
    const ClusterBoundarySet* BoundarySet(int cluster) const;
    // The mask bit of a cluster: bit n-1 for n in 1..32, 0 for every other index.
    static std::uint32_t ClusterBit(int cluster);

private:
    // The loaded records as the container describes them; false without data.
    struct Records {
        std::uint8_t* buffer = nullptr;
        int count = 0;
        int size = 0;
        int maskOffset = 0;
        int timestampOffset = 0;
        int channels = 0;
        std::uint32_t Mask(int i) const;
        void SetMask(int i, std::uint32_t mask) const;
    };
    bool GetRecords(Records& records) const;

    static bool IsSlot(int cluster) { return cluster >= 0 && cluster < NumClusterSlots; }
    static bool IsVisible(int cluster) { return cluster >= 0 && cluster <= ExtraCluster; }
    void RecountSelected();
    void ResetTimeRange(int cluster);
    // Boundaries of `from` copied to `to` through the public setters.
    void CopyBoundaries(int from, int to);
    // Takes flags, count and time range of `from` into `to`.
    void CopyClusterState(int from, int to);
    void ShowCursor(bool wait) const;
    // The single selected cluster among 0..33, or -1.
    int SingleSelected() const;

    // ---- walks over all records shared by reclassification, quality and hulls
    // The container's records as a span (layout offsets from the container).
    RecordSpan SpanOf(const Records& records) const;
    // Counts and populated flags of 0..32 from one pass; 33 has no bit and counts 0.
    void StoreAllCounts(const Records& records);
    // Isolation distance and L-ratio of the listed clusters (0..67), measured together;
    // NaN for those that cannot be measured.
    void MeasureClusters(const std::vector<int>& clusters);
    // Which boundaries to make from the members of clusters.
    struct BoundaryKinds {
        bool ranges = false;
        bool templates = false;
        bool giftWrappedHulls = false;
        bool monotoneHulls = false;
    };
    // Boundaries of the listed clusters made from their members, in one pass for all.
    void CreateBoundariesFromMembers(const std::vector<int>& clusters, BoundaryKinds kinds);
    int CreateForOneCluster(int cluster, BoundaryKinds kinds);
    // The defined (or the selected) clusters 1..32, ascending.
    std::vector<int> UserClusters(bool selectedOnly) const;

    RColor& mColors;
    int mCurrentCluster = 0;
    int mNumSelected = 0;
    std::array<COLORREF, NumClusterSlots> mColor{};
    std::array<int, NumClusterSlots> mSpikeCount{};
    std::array<double, NumClusterSlots> mIsolationDistance{};
    std::array<double, NumClusterSlots> mLRatio{};
    std::array<int, NumClusterSlots> mQualityFeaturesMeasured{};   // 0: not measured
    std::array<bool, NumClusterSlots> mDefined{};
    std::array<bool, NumClusterSlots> mSelected{};
    std::array<bool, NumClusterSlots> mPopulated{};
    std::array<std::unique_ptr<ClusterBoundarySet>, NumClusterSlots> mBoundaries;
    std::array<std::uint64_t, NumClusterSlots> mStartTime{};
    std::array<std::uint64_t, NumClusterSlots> mEndTime{};
    bool mUndoValid = false;
    std::array<bool, 8> mQualityFeatures{true, true, true, true, false, false, false, false};
};
