/*
 * Keeps the state of every cluster slot (whether it is defined, selected and populated, its spike
 * count, colour, time range, quality figures and its ClusterBoundarySet) and ties it to the spike
 * records. Each record's 32-bit mask holds one bit per user cluster (cluster c in bit c-1), and a
 * mask of 0 counts for cluster 0. Membership changes are written straight into the masks through
 * Records, which GetRecords fills from the spike data container and checks before every pass; each
 * move or copy then recounts and remeasures the clusters it touched. Selection is a set of flags
 * over slots 0..ExtraCluster, and mNumSelected is recounted after every change. Slots above
 * ExtraCluster hold the undo copy that SaveUndoState writes and RestoreUndoState reads back.
 */
#include "clusters/ClusterEngine.h"

#include <algorithm>
#include <limits>

#include "clusters/ClusterBoundaryCommand.h"
#include "clusters/ConvexHull.h"
#include "clusters/RColor.h"
#include "context/SpikeRecord.h"
#include "context/StatusCode.h"
#include "data/SpikeDataContainerInterface.h"
#include "platform/WindowRequests.h"

namespace {

// The fixed colour of cluster 0; ChangeCurrentClusterColor refuses slot 0, so it keeps this grey.
constexpr COLORREF UnassignedGrey = 0xA0A0A0;

// The unsigned cast turns a negative value into a huge one, so one comparison rejects both ends:
// -1 becomes 4294967295, which is not below 8.
bool ValidFeature(int feature) { return static_cast<unsigned>(feature) < 8u; }
bool ValidChannel(int channel) { return static_cast<unsigned>(channel) < 4u; }

}  // namespace

// ---------------------------------------------------------------- construction

ClusterEngine::ClusterEngine() : ClusterEngine(mRColorInstance) {}

// Slots 1 and up draw their colours from RColor in slot order, so the colours depend on how many
// colours were drawn before. Only cluster 0 starts defined.
ClusterEngine::ClusterEngine(RColor& colors) : mColors(colors) {
    mColor[0] = UnassignedGrey;
    for (int j = 1; j < NumClusterSlots; ++j) mColors.GetNextColor(mColor[j]);
    mDefined[0] = true;
    mBoundaries[0] = std::make_unique<ClusterBoundarySet>("ZeroCluster", 0);
    for (int j = 1; j < NumClusterSlots; ++j) {
        mBoundaries[j] = std::make_unique<ClusterBoundarySet>("UNK", j);
        mEndTime[j] = AllTimeEnd;
    }
}

ClusterEngine::~ClusterEngine() = default;

// Cluster 1 gets bit 0, and cluster 3 gets 1u << 2 = 4. Cluster 0 and every slot above
// MaxUserClusters get 0, which callers treat as having no mask bit.
std::uint32_t ClusterEngine::ClusterBit(int cluster) {
    if (cluster < 1 || cluster > MaxUserClusters) return 0;
    return 1u << (cluster - 1);
}

const ClusterBoundarySet* ClusterEngine::BoundarySet(int cluster) const {
    return IsSlot(cluster) ? mBoundaries[cluster].get() : nullptr;
}

// ---------------------------------------------------------------- helpers

std::uint32_t ClusterEngine::Records::Mask(int i) const {
    // Record i starts i * size bytes into the buffer. With size 112 and maskOffset 8, record 3's
    // mask is at byte 344. The size_t cast keeps the product from overflowing int.
    return SpikeRecord::Load<std::uint32_t>(buffer + static_cast<std::size_t>(i) * size + maskOffset);
}

void ClusterEngine::Records::SetMask(int i, std::uint32_t mask) const {
    SpikeRecord::Store(buffer + static_cast<std::size_t>(i) * size + maskOffset, mask);
}

// Fills the layout from the container and returns false, with the fields partly filled, when there
// is no container or the layout is unusable. Every pass over the masks starts here.
bool ClusterEngine::GetRecords(Records& records) const {
    if (mSpikeData == nullptr) return false;
    records.buffer = mSpikeData->GetRecordBuffer();
    records.count = mSpikeData->GetNumRecords();
    records.size = mSpikeData->GetRecordSize();
    records.maskOffset = mSpikeData->GetClusterMaskOffset();
    records.timestampOffset = mSpikeData->GetTimestampOffset();
    records.channels = mSpikeData->GetNumChannels();
    if (records.buffer == nullptr || records.count < 0 || records.size <= 0) return false;
    // A layout that would put the mask or the timestamp outside a record is no data.
    if (records.maskOffset < 0 || records.maskOffset + 4 > records.size) return false;
    // With size 112, a timestamp offset of 104 passes (104 + 8 = 112) and 105 fails.
    if (records.timestampOffset < 0 || records.timestampOffset + 8 > records.size) return false;
    return true;
}

void ClusterEngine::RecountSelected() {
    // Counts flags 0..ExtraCluster only; the undo slots' selection flags never count.
    mNumSelected = static_cast<int>(std::count(mSelected.begin(), mSelected.begin() + ExtraCluster + 1, true));
}

void ClusterEngine::ResetTimeRange(int cluster) {
    mStartTime[cluster] = 0;
    mEndTime[cluster] = AllTimeEnd;
}

void ClusterEngine::ShowCursor(bool wait) const {
    if (mWindowRequests != nullptr)
        mWindowRequests->SetCursor(wait ? platform::CursorShape::Wait : platform::CursorShape::Cross);
}

// Returns the index of the only selected cluster, or -1 when none or more than one is selected.
int ClusterEngine::SingleSelected() const {
    int found = -1;
    for (int i = 0; i <= ExtraCluster; ++i) {
        if (!mSelected[i]) continue;
        if (found >= 0) return -1;
        found = i;
    }
    return found;
}

// Copies the flags, count and time range but not the boundaries, colour or quality figures;
// CopyBoundaries handles the boundaries.
void ClusterEngine::CopyClusterState(int from, int to) {
    mDefined[to] = mDefined[from];
    mSelected[to] = mSelected[from];
    mPopulated[to] = mPopulated[from];
    mSpikeCount[to] = mSpikeCount[from];
    mStartTime[to] = mStartTime[from];
    mEndTime[to] = mEndTime[from];
}

// Only adds or overwrites the boundaries that `from` has; a boundary that `to` has and `from`
// lacks stays, so callers clear `to` first. It probes 8 ranges, 4 templates and 64 feature pairs.
void ClusterEngine::CopyBoundaries(int from, int to) {
    for (int feature = 0; feature < 8; ++feature) {
        int max = 0, min = 0;
        if (GetRange(from, feature, max, min) == StatusOk) SetRange(to, feature, max, min);
    }
    for (int channel = 0; channel < 4; ++channel) {
        std::vector<int> maxima, minima;
        if (GetTemplate(from, channel, maxima, minima) == StatusOk) SetTemplate(to, channel, maxima, minima);
    }
    for (int x = 0; x < 8; ++x) {
        for (int y = 0; y < 8; ++y) {
            std::vector<int> xs, ys;
            if (GetConvexHull(from, x, y, xs, ys) == StatusOk) SetConvexHull(to, x, y, xs, ys);
        }
    }
}

// ---------------------------------------------------------------- lifetime

int ClusterEngine::NewCluster() {
    // Selection is cleared first. The lowest undefined user slot becomes the only selected and
    // current cluster; when every slot is defined the call fails and the selection stays empty.
    SelectNoClusters();
    for (int i = 1; i <= MaxUserClusters; ++i) {
        if (mDefined[i]) continue;
        mDefined[i] = true;
        mSelected[i] = true;
        mPopulated[i] = false;
        mSpikeCount[i] = 0;
        mCurrentCluster = i;
        ResetTimeRange(i);
        RecountSelected();
        return StatusOk;
    }
    return StatusInvalid;
}

int ClusterEngine::DeleteCluster(int cluster) {
    if (!IsSlot(cluster)) return StatusInvalid;
    // Only the slot's state is reset; the mask bits and the spike count are left as they are, and
    // callers move the spikes themselves.
    mBoundaries[cluster]->Clear();
    ResetTimeRange(cluster);
    // Cluster 0 stands for the unassigned spikes and exists whatever is deleted.
    mDefined[cluster] = (cluster == 0);
    mSelected[cluster] = false;
    mPopulated[cluster] = false;
    RecountSelected();
    return StatusOk;
}

// Definitions and boundaries survive; only the figures that came from the closed data are reset,
// and NaN marks the quality measures as not computed.
int ClusterEngine::OnSpikeDataClosed() {
    for (int i = 0; i <= ExtraCluster; ++i) {
        mSpikeCount[i] = 0;
        mPopulated[i] = false;
        mIsolationDistance[i] = std::numeric_limits<double>::quiet_NaN();
        mLRatio[i] = std::numeric_limits<double>::quiet_NaN();
        mQualityFeaturesMeasured[i] = 0;
    }
    return StatusOk;
}

int ClusterEngine::DeleteAllClusters() {
    for (int i = 1; i <= MaxUserClusters; ++i) DeleteCluster(i);
    return StatusOk;
}

int ClusterEngine::DeleteSelectedClusters() {
    RecountSelected();
    // Cluster 0 selected alone removes the unassigned spikes from the data itself instead of
    // deleting a slot.
    if (SingleSelected() == 0) {
        if (mSpikeData != nullptr) mSpikeData->DeleteUnclassifiedSpikes();
        RecountSelected();
        // Every cluster's figures compare it with the spikes outside it, some of which
        // may be gone now.
        UpdateAllClusterStatistics();
        return StatusOk;
    }
    // Each deleted cluster's spikes lose its bit, and a spike with no other bit becomes
    // unassigned.
    for (int i = 1; i <= ExtraCluster; ++i) {
        if (!mSelected[i]) continue;
        mBoundaries[i]->Clear();
        mDefined[i] = false;
        mSelected[i] = false;
        mPopulated[i] = false;
        MoveSpikesToCluster(i, 0);
        ResetTimeRange(i);
    }
    RecountSelected();
    return StatusOk;
}

int ClusterEngine::MergeSelectedClusters() {
    // The lowest selected user cluster is the target. Each later one is deleted, and its spikes
    // get the target's bit, so a spike in both just loses the other bit.
    int target = 0;
    for (int i = 1; i <= ExtraCluster; ++i) {
        if (!mSelected[i]) continue;
        if (target == 0) {
            target = i;
            continue;
        }
        DeleteCluster(i);
        MoveSpikesToCluster(i, target);
        CountClusterSpikes(target);
        ComputeClusterQuality(target);
    }
    RecountSelected();
    return StatusOk;
}

int ClusterEngine::CopyCurrentCluster() {
    RecountSelected();
    const int source = mCurrentCluster;
    // Needs exactly one selection, and it must be the current, defined cluster.
    if (mNumSelected != 1 || !IsVisible(source) || !mDefined[source] || !mSelected[source]) return StatusInvalid;
    // Only clusters with a mask bit can receive the copied spikes.
    int target = 0;
    for (int i = 1; i <= MaxUserClusters && target == 0; ++i)
        if (!mDefined[i]) target = i;
    if (target == 0) return StatusInvalid;

    // Clearing comes first because CopyBoundaries only adds. Spikes gain the target's bit and keep
    // the source's, and both clusters end up selected.
    mBoundaries[target]->Clear();
    mDefined[target] = mDefined[source];
    mSelected[target] = mSelected[source];
    mPopulated[target] = mPopulated[source];
    ResetTimeRange(target);
    CopyBoundaries(source, target);
    CopySpikesToCluster(source, target);
    mSelected[source] = true;
    mSelected[target] = true;
    RecountSelected();
    return StatusOk;
}

// ---------------------------------------------------------------- counts and membership

int ClusterEngine::CountClusterSpikes(int cluster) {
    // Slots without a mask bit, such as those above MaxUserClusters, count 0.
    if (!IsSlot(cluster)) return StatusInvalid;
    Records records;
    if (!GetRecords(records)) return StatusFailed;
    const std::uint32_t bit = ClusterBit(cluster);
    int count = 0;
    // Cluster 0 counts the records in no cluster at all, not the records without bit 0.
    if (cluster == 0) {
        for (int i = 0; i < records.count; ++i) count += records.Mask(i) == 0 ? 1 : 0;
    } else if (bit != 0) {
        for (int i = 0; i < records.count; ++i) count += (records.Mask(i) & bit) != 0 ? 1 : 0;
    }
    mSpikeCount[cluster] = count;
    mPopulated[cluster] = count != 0;
    return StatusOk;
}

int ClusterEngine::CountAllClusterSpikes() {
    Records records;
    if (!GetRecords(records)) return StatusFailed;
    // The records were checked once above so that a missing data set reports StatusFailed instead
    // of a count of zero.
    for (int i = 0; i <= MaxUserClusters; ++i) CountClusterSpikes(i);
    return StatusOk;
}

int ClusterEngine::UpdateAllClusterStatistics() {
    Records records;
    if (!GetRecords(records)) return StatusFailed;
    // One counting pass for all clusters, then every cluster measured once.
    StoreAllCounts(records);
    // The list holds 0 through MaxUserClusters, the slots that can have members.
    std::vector<int> clusters(MaxUserClusters + 1);
    for (int i = 0; i <= MaxUserClusters; ++i) clusters[i] = i;
    MeasureClusters(clusters);
    return StatusOk;
}

int ClusterEngine::MoveSpikesToCluster(int fromCluster, int toCluster) {
    if (!IsSlot(fromCluster) || !IsSlot(toCluster)) return StatusInvalid;
    Records records;
    if (!GetRecords(records)) return StatusFailed;
    const std::uint32_t from = ClusterBit(fromCluster);
    const std::uint32_t to = ClusterBit(toCluster);
    // Moving to 0 only removes; moving to an index without a bit would silently drop
    // the spikes from their cluster, so it changes nothing.
    if (from == 0 || (toCluster != 0 && to == 0)) return StatusOk;
    ShowCursor(true);
    for (int i = 0; i < records.count; ++i) {
        const std::uint32_t mask = records.Mask(i);
        // Moving from cluster 2 to 4: mask 0b0110 becomes 0b1100; a mask without bit 0b0010 is
        // skipped. To cluster 0, `to` is 0 and the bit is only cleared.
        if (mask & from) records.SetMask(i, (mask & ~from) | to);
    }
    CountClusterSpikes(fromCluster);
    CountClusterSpikes(toCluster);
    ComputeClusterQuality(fromCluster);
    ComputeClusterQuality(toCluster);
    CountClusterSpikes(0);
    ShowCursor(false);
    return StatusOk;
}

int ClusterEngine::CopySpikesToCluster(int fromCluster, int toCluster) {
    if (!IsSlot(fromCluster) || !IsSlot(toCluster)) return StatusInvalid;
    Records records;
    if (!GetRecords(records)) return StatusFailed;
    const std::uint32_t from = ClusterBit(fromCluster);
    const std::uint32_t to = ClusterBit(toCluster);
    // Copying needs two real bits, so cluster 0 can be neither source nor target. Copying 2 to 5
    // turns 0b00010 into 0b10010.
    if (from == 0 || to == 0) return StatusOk;
    ShowCursor(true);
    for (int i = 0; i < records.count; ++i) {
        const std::uint32_t mask = records.Mask(i);
        if (mask & from) records.SetMask(i, mask | to);
    }
    CountClusterSpikes(fromCluster);
    CountClusterSpikes(toCluster);
    ComputeClusterQuality(fromCluster);
    ComputeClusterQuality(toCluster);
    CountClusterSpikes(0);
    ShowCursor(false);
    return StatusOk;
}

int ClusterEngine::DefineClustersFromSpikes() {
    Records records;
    if (!GetRecords(records)) return StatusFailed;
    // Every cluster that occurs in some mask, not one random pick per spike: a cluster
    // whose spikes all belong to another cluster too would otherwise stay invisible.
    std::uint32_t present = 0;
    // Masks 0b011 and 0b010 give 0b011, defining clusters 1 and 2. Clusters are only ever defined
    // here, never undefined.
    for (int i = 0; i < records.count; ++i) present |= records.Mask(i);
    for (int cluster = 1; cluster <= MaxUserClusters; ++cluster)
        if (present & ClusterBit(cluster)) mDefined[cluster] = true;
    return StatusOk;
}

// ---------------------------------------------------------------- selection

int ClusterEngine::SelectAllClusters() {
    // Cluster 0's flag is left as it was. The current cluster ends as the highest defined slot and
    // stays unchanged when none is defined.
    for (int i = 1; i <= ExtraCluster; ++i) {
        if (!mDefined[i]) continue;
        mSelected[i] = true;
        mCurrentCluster = i;
    }
    RecountSelected();
    return StatusOk;
}

int ClusterEngine::SelectNoClusters() {
    std::fill(mSelected.begin(), mSelected.begin() + ExtraCluster + 1, false);
    mCurrentCluster = 0;
    RecountSelected();
    return StatusOk;
}

// An undefined cluster's flag does not change, but the current cluster is still recomputed.
int ClusterEngine::ToggleClusterSelection(int cluster) {
    if (!IsVisible(cluster)) return StatusInvalid;
    if (mDefined[cluster]) mSelected[cluster] = !mSelected[cluster];
    if (mSelected[cluster]) {
        mCurrentCluster = cluster;
    } else {
        // When the cluster is deselected, the new current cluster is the nearest selected one at
        // or below it, else the highest selected one above it, else 0. With {3, 7} selected,
        // deselecting 3 makes 7 current.
        int current = -1;
        for (int i = cluster; i >= 0 && current < 0; --i)
            if (mSelected[i]) current = i;
        for (int i = MaxUserClusters; i > cluster && current < 0; --i)
            if (mSelected[i]) current = i;
        mCurrentCluster = current < 0 ? 0 : current;
    }
    RecountSelected();
    return StatusOk;
}

int ClusterEngine::SelectCluster(int cluster) {
    // Adds to the selection without clearing the other flags, and reports StatusOk even when it
    // ignores the request.
    if (IsVisible(cluster) && mDefined[cluster]) {
        mSelected[cluster] = true;
        mCurrentCluster = cluster;
        RecountSelected();
    }
    return StatusOk;
}

int ClusterEngine::SelectNextCluster() {
    RecountSelected();
    // The single selection moves; it starts from the selected cluster, which is the
    // current one unless a merge or deletion left the current number behind.
    const int c = SingleSelected();
    if (c < 0) return StatusInvalid;
    mSelected[c] = false;
    int next = -1;
    // The search runs upward and wraps from 1 up to c itself. With {2, 5, 9} defined and 9
    // selected, it finds nothing above 9, wraps, and picks 2.
    for (int i = c + 1; i <= ExtraCluster && next < 0; ++i)
        if (mDefined[i]) next = i;
    for (int i = 1; i <= c && next < 0; ++i)
        if (mDefined[i]) next = i;
    if (next < 0) {
        // Only cluster 0 was selected and nothing else exists.
        mCurrentCluster = 0;
    } else {
        mSelected[next] = true;
        mCurrentCluster = next;
    }
    RecountSelected();
    return StatusOk;
}

int ClusterEngine::SelectPreviousCluster() {
    RecountSelected();
    const int c = SingleSelected();
    if (c < 0) return StatusInvalid;
    mSelected[c] = false;
    int previous = -1;
    // The search runs downward and wraps from ExtraCluster down to c. With {2, 5, 9} defined and 2
    // selected, it picks 9. From cluster 0 the wrap reaches slot 0, which is always defined.
    for (int i = c - 1; i >= 1 && previous < 0; --i)
        if (mDefined[i]) previous = i;
    for (int i = ExtraCluster; i >= c && previous < 0; --i)
        if (mDefined[i]) previous = i;
    // When nothing else is defined, the same cluster is selected again.
    if (previous < 0) previous = c;
    mSelected[previous] = true;
    mCurrentCluster = previous;
    RecountSelected();
    return StatusOk;
}

int ClusterEngine::GetNumSelectedClusters(int& count) {
    RecountSelected();
    count = mNumSelected;
    return StatusOk;
}

int ClusterEngine::GetFirstSelectedCluster(int& cluster) {
    RecountSelected();
    // Scans only slots 0..MaxUserClusters, lowest first.
    for (int i = 0; i <= MaxUserClusters; ++i) {
        if (mSelected[i]) {
            cluster = i;
            return StatusOk;
        }
    }
    return StatusInvalid;
}

int ClusterEngine::GetCurrentCluster(int& cluster) {
    RecountSelected();
    cluster = mCurrentCluster;
    // `cluster` is always written; StatusOk only when that cluster is the sole selection.
    return (IsVisible(mCurrentCluster) && mSelected[mCurrentCluster] && mNumSelected == 1) ? StatusOk : StatusInvalid;
}

bool ClusterEngine::IsClusterSelected(int cluster) { return IsVisible(cluster) && mSelected[cluster]; }
bool ClusterEngine::IsClusterDefined(int cluster) { return IsVisible(cluster) && mDefined[cluster]; }

// ---------------------------------------------------------------- values per cluster

int ClusterEngine::GetClusterSpikeCount(int cluster, int& count) {
    if (!IsVisible(cluster)) {
        count = 0;
        return StatusInvalid;
    }
    count = mSpikeCount[cluster];
    return StatusOk;
}

int ClusterEngine::GetClusterColor(int cluster, COLORREF& color) {
    if (!IsSlot(cluster) || !mDefined[cluster]) return StatusInvalid;
    color = mColor[cluster];
    return StatusOk;
}

int ClusterEngine::ChangeCurrentClusterColor() {
    RecountSelected();
    // Returns 1 or 0 rather than a status code.
    if (mNumSelected != 1 || mCurrentCluster < 1 || mCurrentCluster > ExtraCluster) return 0;
    mColors.GetNextColor(mColor[mCurrentCluster]);
    return 1;
}

int ClusterEngine::GetIsolationDistance(int cluster, double& value) {
    if (!IsVisible(cluster)) {
        value = 0.0;
        return StatusInvalid;
    }
    value = mIsolationDistance[cluster];
    return StatusOk;
}

int ClusterEngine::GetLRatio(int cluster, double& value) {
    if (!IsVisible(cluster)) {
        value = 0.0;
        return StatusInvalid;
    }
    value = mLRatio[cluster];
    return StatusOk;
}

int ClusterEngine::GetQualityFeatureCount(int cluster, int& measured, int& offered) {
    measured = 0;
    offered = 0;
    if (!IsVisible(cluster)) return StatusInvalid;
    measured = mQualityFeaturesMeasured[cluster];
    // `offered` is the number of features switched on for quality measurement, the same for every
    // cluster.
    offered = static_cast<int>(std::count(mQualityFeatures.begin(), mQualityFeatures.end(), true));
    return StatusOk;
}

// ---------------------------------------------------------------- time ranges

int ClusterEngine::GetClusterTimeRange(int cluster, std::uint64_t& start, std::uint64_t& end) {
    // Time ranges exist only for clusters with a mask bit.
    if (cluster < 1 || cluster > MaxUserClusters) return StatusFailed;
    start = mStartTime[cluster];
    end = mEndTime[cluster];
    return StatusOk;
}

int ClusterEngine::SetClusterStartTime(int cluster, std::uint64_t start) {
    if (cluster < 1 || cluster > MaxUserClusters) return StatusFailed;
    mStartTime[cluster] = start;
    // Each change is applied to the spikes at once.
    ApplyClusterTimeRange(cluster);
    return StatusOk;
}

int ClusterEngine::SetClusterEndTime(int cluster, std::uint64_t end) {
    if (cluster < 1 || cluster > MaxUserClusters) return StatusFailed;
    mEndTime[cluster] = end;
    ApplyClusterTimeRange(cluster);
    return StatusOk;
}

int ClusterEngine::ResetSelectedTimeRanges() {
    for (int i = 1; i <= ExtraCluster; ++i)
        if (mSelected[i]) ResetTimeRange(i);
    // Reclassification follows so that spikes dropped by a range become members again.
    ReclassifyAllSpikes();
    return StatusOk;
}

// ---------------------------------------------------------------- undo

int ClusterEngine::SaveUndoState() {
    // Clears the undo slots first, because CopyBoundaries only adds, and a boundary left from an
    // earlier save would survive into the new copy. mUndoValid stays false until every slot is
    // copied.
    for (int k = ExtraCluster + 1; k <= ExtraCluster + UndoOffset; ++k) DeleteCluster(k);
    mUndoValid = false;
    for (int i = 1; i <= ExtraCluster; ++i) {
        const int k = i + UndoOffset;
        CopyClusterState(i, k);
        CopyBoundaries(i, k);
    }
    mUndoValid = true;
    RecountSelected();
    return StatusOk;
}

int ClusterEngine::RestoreUndoState() {
    // Without a save, this does nothing.
    if (!mUndoValid) return StatusOk;
    for (int i = 1; i <= ExtraCluster; ++i) {
        const int k = i + UndoOffset;
        // The slot is emptied before the copy for the same reason as in SaveUndoState. Mask bits
        // and colours are not part of the saved state, so spike membership is not restored.
        DeleteCluster(i);
        CopyClusterState(k, i);
        CopyBoundaries(k, i);
    }
    RecountSelected();
    return StatusOk;
}

// ---------------------------------------------------------------- boundaries

int ClusterEngine::GetClusterBoundaryStrings(int cluster, std::vector<std::string>& lines) {
    if (!IsSlot(cluster)) return StatusInvalid;
    return mBoundaries[cluster]->GetBoundaryStrings(lines);
}

int ClusterEngine::SetClusterBoundary(std::string line) {
    int cluster = 0;
    std::string body;
    // Splitting yields the cluster number and the body after it; a line that does not split
    // changes nothing.
    if (ClusterBoundaryCommand::SplitLine(line, cluster, body) != StatusOk) return StatusInvalid;
    // Lines come from files and the network: they may name any cluster that the user's
    // commands reach (0 to 33), never the undo copies above, which only the engine writes.
    if (cluster < 0 || cluster > ExtraCluster) return StatusInvalid;
    const int result = mBoundaries[cluster]->SetBoundaryFromString(std::move(body));
    // Only a line that parsed marks its cluster defined, so a line naming an unused slot brings
    // that cluster into existence.
    if (result == StatusOk) mDefined[cluster] = true;
    return result;
}

bool ClusterEngine::HasRange(int cluster, int feature) {
    int max = 0, min = 0;
    return GetRange(cluster, feature, max, min) == StatusOk;
}

bool ClusterEngine::HasTemplate(int cluster, int channel) {
    return IsSlot(cluster) && mBoundaries[cluster]->FindTemplate(channel) != nullptr;
}

bool ClusterEngine::HasConvexHull(int cluster, int featureX, int featureY) {
    if (!IsSlot(cluster) || !ValidFeature(featureX) || !ValidFeature(featureY)) return false;
    // A hull stored with zero vertices counts as absent.
    const ConvexHullDef* hull = mBoundaries[cluster]->FindConvexHull(featureX * 8 + featureY);
    return hull != nullptr && hull->NumVertices() > 0;
}

int ClusterEngine::SetConvexHull(int cluster, int featureX, int featureY, std::vector<int> xs, std::vector<int> ys) {
    if (!IsSlot(cluster) || !ValidFeature(featureX) || !ValidFeature(featureY)) return StatusInvalid;
    // Pairs are taken up to the shorter list: 60 xs and 55 ys give 55 vertices.
    const std::size_t count = std::min(xs.size(), ys.size());
    if (count > static_cast<std::size_t>(ConvexHullDef::MaxHullVertices)) {
        // Keeping any 50 of the vertices would cut off part of the polygon: store the
        // hull of all of them in at most 50 vertices that still hold every one.
        std::vector<IntPoint> points;
        for (std::size_t i = 0; i < count; ++i) points.push_back({xs[i], ys[i]});
        // Hulls of 50 vertices or fewer are stored as given, without wrapping.
        ConvexHull::GiftWrap(points);
        points = ConvexHull::LimitHullVertices(points, ConvexHullDef::MaxHullVertices);
        xs.clear();
        ys.clear();
        for (const IntPoint& p : points) xs.push_back(p.x), ys.push_back(p.y);
    }
    ConvexHullDef* hull = nullptr;
    mBoundaries[cluster]->GetOrCreateConvexHull(featureX * 8 + featureY, hull);
    hull->SetVertices(xs, ys);
    return StatusOk;
}

int ClusterEngine::SetRange(int cluster, int feature, int max, int min) {
    if (!IsSlot(cluster) || !ValidFeature(feature)) return StatusInvalid;
    RangeDef* range = nullptr;
    // The range is created on first use, and both bounds are stored as given.
    mBoundaries[cluster]->GetOrCreateRange(feature, range);
    range->mMax = max;
    range->mMin = min;
    return StatusOk;
}

int ClusterEngine::SetTemplateSample(int cluster, int channel, int sample, int max, int min) {
    if (!IsSlot(cluster) || !ValidChannel(channel)) return StatusInvalid;
    // The unsigned cast rejects negative samples and those from 32 up in one comparison.
    if (static_cast<unsigned>(sample) >= static_cast<unsigned>(TemplateDef::NumSamples)) return StatusInvalid;
    TemplateDef* envelope = nullptr;
    mBoundaries[cluster]->GetOrCreateTemplate(channel, envelope);
    envelope->mUpper[sample] = max;
    envelope->mLower[sample] = min;
    return StatusOk;
}

int ClusterEngine::SetTemplate(int cluster, int channel, std::vector<int> maxima, std::vector<int> minima) {
    if (!IsSlot(cluster) || !ValidChannel(channel) || maxima.size() != minima.size()) return StatusInvalid;
    TemplateDef* envelope = nullptr;
    mBoundaries[cluster]->GetOrCreateTemplate(channel, envelope);
    // The store holds 32 samples; entries beyond them have no sample to describe.
    const std::size_t count = std::min(maxima.size(), static_cast<std::size_t>(TemplateDef::NumSamples));
    // Only the given samples change: ten pairs replace samples 0..9 and leave samples 10..31 as
    // they were.
    for (std::size_t i = 0; i < count; ++i) {
        envelope->mUpper[i] = maxima[i];
        envelope->mLower[i] = minima[i];
    }
    return StatusOk;
}

int ClusterEngine::GetRange(int cluster, int feature, int& max, int& min) {
    if (!IsSlot(cluster)) return StatusInvalid;
    return mBoundaries[cluster]->GetRange(feature, max, min);
}

int ClusterEngine::GetTemplate(int cluster, int channel, std::vector<int>& maxima, std::vector<int>& minima) {
    if (!IsSlot(cluster)) return StatusInvalid;
    return mBoundaries[cluster]->GetTemplate(channel, maxima, minima);
}

int ClusterEngine::GetConvexHull(int cluster, int featureX, int featureY, std::vector<int>& xs, std::vector<int>& ys) {
    if (!IsSlot(cluster) || !ValidFeature(featureX) || !ValidFeature(featureY)) return StatusInvalid;
    // Both features are checked before forming the key, since out-of-range pairs would collide:
    // (1, 9) gives 17, the same as (2, 1).
    return mBoundaries[cluster]->GetConvexHull(featureX * 8 + featureY, xs, ys);
}
