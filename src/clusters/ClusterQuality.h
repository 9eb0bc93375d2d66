#pragma once
// ClusterQualityMeter: isolation distance and L-ratio of clusters, from squared
// Mahalanobis distances to a cluster's own mean and covariance over the quality features
// (Schmitzer-Torbert et al., 2005). The meter copies the quality features and the
// ClusterMask of every record once, so that measuring many clusters walks the spike
// records only once; it owns that copy and nothing else. A cluster that cannot be
// measured (no mask bit, at most 4 members, more than half of all records, a covariance
// entry of exactly 0, a singular or ill-conditioned covariance) gets NaN for both
// figures: 0 would read as a perfect L-ratio.
// Quality features that are linearly dependent over all the records (Height is Peak
// minus Valley, for example) would make every cluster's covariance singular: the meter
// then measures on the largest independent subset, chosen greedily in feature order,
// and the chi-square degrees of freedom are the size of that subset. GSL's error handler is off during each
// measurement and every GSL status is checked, so no data can end the process.
// GSL's handler is process-wide, so only the calling thread switches it: MeasureMany
// spreads clusters over the worker pool inside one switched-off span. Not for concurrent callers.

#include <array>
#include <cstdint>
#include <cstddef>
#include <limits>
#include <span>
#include <vector>

class ClusterQualityMeter {
public:
    struct Figures {
        double isolationDistance = std::numeric_limits<double>::quiet_NaN();
        double lRatio = std::numeric_limits<double>::quiet_NaN();
    };

    // Reads the features flagged in `usedFeatures` (the signed 32-bit features from
    // `featureOffset`) and the mask of each of `count` records of `recordSize` bytes.
    ClusterQualityMeter(const std::uint8_t* records, int count, int recordSize, int maskOffset, int featureOffset,
                        const std::array<bool, 8>& usedFeatures);

    // The figures of the cluster whose members carry `clusterBit` in their mask.
    Figures Measure(std::uint32_t clusterBit) const;
    // The figures of several clusters at once, spread over the worker pool; entry i for bits[i].
    std::vector<Figures> MeasureMany(const std::vector<std::uint32_t>& clusterBits) const;

    int NumRecords() const { return static_cast<int>(mMasks.size()); }
    // The features the figures are measured on, and the features asked for; fewer are
    // measured when those asked for are linearly dependent.
    int NumFeaturesMeasured() const { return mNumFeatures; }
    int NumFeaturesOffered() const { return mNumFeaturesOffered; }

private:
    // Measure with GSL's error handler already off.
    Figures MeasureQuietly(std::uint32_t clusterBit) const;

    int mNumFeatures = 0;
    int mNumFeaturesOffered = 0;
    std::vector<std::int32_t> mValues;  // record-major: the measured features of record 0, 1, ...
    std::vector<std::uint32_t> mMasks;
};

// 1 - (chi-square CDF with the given degrees of freedom) at x: the probability that a
// member lies further out than x. Closed form for even degrees of freedom (the four
// quality features), GSL otherwise.
double ChiSquareSurvival(double x, int degreesOfFreedom);

// Inserts `value` into the ascending first `count` values of `values` (whose size is the
// capacity), shifting the larger values up by one place; equal values stay before it.
// In a full array the largest value drops off the end, and a value not below all of them
// is not taken. A NaN goes after every number. Returns the new count (a `count` above
// the capacity counts as full). Nothing in the program calls it: the isolation distance
// keeps its nearest distances in a buffer that is not kept sorted.
std::size_t InsertIntoAscendingArray(std::span<double> values, std::size_t count, double value);
