// Reclassification and time-range filtering of the cluster engine: boundaries and time
// ranges turned into spike membership. Whole-model operations walk the records once to
// classify (time ranges included), once to count every cluster, and measure each
// cluster once; the result is the same as classifying, filtering, counting and
// measuring cluster by cluster.

#include <numeric>

#include "clusters/ClusterEngine.h"
#include "clusters/RecordPasses.h"
#include "context/StatusCode.h"
#include "data/SpikeDataContainerInterface.h"

RecordSpan ClusterEngine::SpanOf(const Records& records) const {
    RecordSpan span;
    span.buffer = records.buffer;
    span.count = records.count;
    span.recordSize = records.size;
    span.channels = records.channels;
    span.maskOffset = records.maskOffset;
    span.timestampOffset = records.timestampOffset;
    span.featureOffset = mSpikeData->GetFeatureOffset();
    span.sampleOffset = mSpikeData->GetSampleOffset();
    return span;
}

void ClusterEngine::StoreAllCounts(const Records& records) {
    const auto counts = RecordPasses::CountMembers(SpanOf(records));
    for (int n = 0; n <= MaxUserClusters; ++n) {
        mSpikeCount[n] = counts[n];
        mPopulated[n] = counts[n] != 0;
    }
    // Index 33 has no mask bit, so no spike is ever counted for it.
    mSpikeCount[ExtraCluster] = 0;
    mPopulated[ExtraCluster] = false;
}

int ClusterEngine::ReclassifyAllSpikes() {
    Records records;
    if (!GetRecords(records)) return StatusFailed;
    ShowCursor(true);
    std::vector<RecordPasses::ClusterRule> rules;
    for (int j = 1; j <= ExtraCluster; ++j)
        if (mDefined[j] && ClusterBit(j) != 0)
            rules.push_back({mBoundaries[j].get(), ClusterBit(j), mStartTime[j], mEndTime[j]});
    RecordPasses::Reclassify(SpanOf(records), RecordPasses::TestChannelsForRecordSize(records.size), rules);
    StoreAllCounts(records);
    std::vector<int> all(ExtraCluster + 1);
    std::iota(all.begin(), all.end(), 0);
    MeasureClusters(all);
    RequestRedraw();
    ShowCursor(false);
    return StatusOk;
}

int ClusterEngine::ClassifySpikesIntoCluster(int cluster) {
    Records records;
    if (!GetRecords(records)) return StatusFailed;
    if (!IsSlot(cluster) || !mDefined[cluster]) return StatusInvalid;
    ShowCursor(true);
    RecordPasses::ClassifyInto(SpanOf(records), RecordPasses::TestChannelsForRecordSize(records.size),
                               *mBoundaries[cluster], ClusterBit(cluster));
    StoreAllCounts(records);
    MeasureClusters({cluster});
    ShowCursor(false);
    return StatusOk;
}

int ClusterEngine::ApplyClusterBoundaries(int cluster) {
    Records records;
    if (!GetRecords(records)) return StatusFailed;
    if (!IsSlot(cluster)) return StatusInvalid;
    // The first boundary of an empty cluster gathers; later changes can only shrink it.
    if (!mPopulated[cluster]) return ClassifySpikesIntoCluster(cluster);
    if (!mDefined[cluster]) return StatusInvalid;
    RecordPasses::Retest(SpanOf(records), RecordPasses::TestChannelsForRecordSize(records.size),
                         *mBoundaries[cluster], ClusterBit(cluster));
    StoreAllCounts(records);
    MeasureClusters({cluster});
    return StatusOk;
}

int ClusterEngine::ApplyClusterTimeRange(int cluster) {
    if (cluster <= 0 || cluster > ExtraCluster) return StatusOk;
    Records records;
    if (!GetRecords(records)) return StatusFailed;
    ShowCursor(true);
    RecordPasses::FilterByTime(SpanOf(records), ClusterBit(cluster), mStartTime[cluster], mEndTime[cluster]);
    // Every cluster is counted and measured anew, not only this one: the others' figures
    // may be older than the features (a feature change with quality off only counts).
    StoreAllCounts(records);
    std::vector<int> all(ExtraCluster + 1);
    std::iota(all.begin(), all.end(), 0);
    MeasureClusters(all);
    RequestRedraw();
    ShowCursor(false);
    return StatusOk;
}
