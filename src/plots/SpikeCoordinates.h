#pragma once
// SpikeCoordinates: the loaded spikes' values of a plot's axis features and their
// cluster masks, copied out of the records into compact arrays in record order (two or
// three 32-bit values a spike, and the mask), so that a pick walks 8 or 12 bytes a
// spike instead of whole records and a picture is drawn from one vertex array. Its
// owner refreshes it whenever the records may have changed, before a picture is drawn
// from it, so the copy shows what the picture shows; it remembers the records and
// features it came from, so a pick after the data changed under it can tell, and counts
// the refreshes that found anything changed. Owned by ScatterSpikes or a test;
// user-interface thread only.

#include <array>
#include <cstdint>
#include <vector>

class SpikeDataContainerInterface;

class SpikeCoordinates {
public:
    // Copies features[0 .. dims-1] and the mask of every record of the data; false, and
    // empty, without records or when a feature or the mask lies outside the records.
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
    const std::uint32_t* Masks() const { return mMasks.data(); }
    // The largest absolute value in the copy.
    std::int64_t MaxMagnitude() const { return mMaxMagnitude; }
    // Goes up whenever a refresh or clear changed the copy's values, masks or shape; the
    // values of dimension d alone (ValuesGeneration) or the masks alone (MasksGeneration)
    // keep the other parts' generations where they are.
    std::uint64_t Generation() const { return mGeneration; }
    std::uint64_t ValuesGeneration(int d) const { return mValuesGeneration.at(static_cast<std::size_t>(d)); }
    std::uint64_t MasksGeneration() const { return mMasksGeneration; }

private:
    std::vector<std::int32_t> mValues;
    std::vector<std::uint32_t> mMasks;
    int mCount = 0;
    int mDims = 0;
    std::array<int, 3> mFeatures{};
    const std::uint8_t* mBuffer = nullptr;
    int mRecordSize = 0;
    std::int64_t mMaxMagnitude = 0;
    std::uint64_t mGeneration = 0;
    std::array<std::uint64_t, 3> mValuesGeneration{};
    std::uint64_t mMasksGeneration = 0;
};
