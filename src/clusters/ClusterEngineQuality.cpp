// Cluster quality of the cluster engine: isolation distance and L-ratio, NaN for a
// cluster that cannot be measured. Several clusters are measured from one copy of the
// quality features, each on its own thread.

#include <cmath>
#include <limits>

#include "clusters/ClusterEngine.h"
#include "clusters/ClusterQuality.h"
#include "clusters/RecordPasses.h"
#include "context/StatusCode.h"
#include "data/SpikeDataContainerInterface.h"

int ClusterEngine::ComputeClusterQuality(int cluster) {
    if (!IsSlot(cluster)) return StatusInvalid;
    // A cluster with a mask bit has its records fetched first, so a failure to get them returns
    // StatusFailed. A cluster with no bit skips this, and MeasureClusters marks it not measurable.
    if (ClusterBit(cluster) != 0) {
        Records records;
        if (!GetRecords(records)) return StatusFailed;
    }
    MeasureClusters({cluster});
    return StatusOk;
}

void ClusterEngine::MeasureClusters(const std::vector<int>& clusters) {
    constexpr double NotMeasurable = std::numeric_limits<double>::quiet_NaN();
    std::vector<int> measured;
    std::vector<std::uint32_t> bits;
    for (int cluster : clusters) {
        // Every requested cluster is set to NaN before anything can fail, so each early return
        // below leaves it not measurable.
        mIsolationDistance[cluster] = NotMeasurable;
        mLRatio[cluster] = NotMeasurable;
        mQualityFeaturesMeasured[cluster] = 0;
        if (ClusterBit(cluster) == 0) continue;
        measured.push_back(cluster);
        // The measured and bits lists stay in step, so figures[i] from MeasureMany belongs to
        // measured[i].
        bits.push_back(ClusterBit(cluster));
    }
    Records records;
    if (measured.empty() || !GetRecords(records)) return;
    const int featureOffset = mSpikeData->GetFeatureOffset();
    // A negative feature offset, or features whose four-byte values would reach past the end of a
    // record, leaves all figures NaN.
    if (featureOffset < 0 || featureOffset + 4 * RecordPasses::NumFeatures > records.size) return;
    const ClusterQualityMeter meter(records.buffer, records.count, records.size, records.maskOffset, featureOffset,
                                    mQualityFeatures);
    const std::vector<ClusterQualityMeter::Figures> figures = meter.MeasureMany(bits);
    for (std::size_t i = 0; i < measured.size(); ++i) {
        mIsolationDistance[measured[i]] = figures[i].isolationDistance;
        mLRatio[measured[i]] = figures[i].lRatio;
        // The feature count is kept only for a cluster whose L-ratio is a number; any other
        // cluster keeps 0.
        if (!std::isnan(figures[i].lRatio)) mQualityFeaturesMeasured[measured[i]] = meter.NumFeaturesMeasured();
    }
}
