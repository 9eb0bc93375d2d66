#pragma once
// SpikeCoordinates: the loaded spikes' values of a plot's axis features, copied out of
// the records into one compact array in record order (two or three 32-bit values a
// spike), so that a pick walks 8 or 12 bytes a spike instead of whole records. A plot
// refreshes its copy whenever it rebuilds its picture, so the copy shows what the
// picture shows; it remembers the records and features it came from, so a pick after
// the data changed under it can tell. Owned by its plot; user-interface thread only.

#include <array>
#include <cstdint>
#include <vector>

class SpikeDataContainerInterface;

class SpikeCoordinates {
public:
    // Copies features[0 .. dims-1] of every record of the data; false, and empty, without
    // records or when a feature lies outside the records' eight.
    bool Refresh(const SpikeDataContainerInterface* data, const std::array<int, 3>& features, int dims);
    // The copy was made from these records with these features.
    bool IsCurrent(const SpikeDataContainerInterface* data, const std::array<int, 3>& features, int dims) const;
    // Refreshes unless the copy is current; false when there is nothing to copy.
    bool MakeCurrent(const SpikeDataContainerInterface* data, const std::array<int, 3>& features, int dims);
    void Clear();

    int Count() const { return mCount; }
    int Dims() const { return mDims; }
    // Spike i's values at Values()[i * Dims() ...].
    const std::int32_t* Values() const { return mValues.data(); }
    // The largest absolute value in the copy.
    std::int64_t MaxMagnitude() const { return mMaxMagnitude; }

private:
    std::vector<std::int32_t> mValues;
    int mCount = 0;
    int mDims = 0;
    std::array<int, 3> mFeatures{};
    const std::uint8_t* mBuffer = nullptr;
    int mRecordSize = 0;
    std::int64_t mMaxMagnitude = 0;
};
