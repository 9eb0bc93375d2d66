/*
 * Copies each record's chosen feature values and its cluster mask out of the data's record buffer
 * into compact arrays. As it writes, it compares against the previous copy, so the generation
 * counters rise only for the parts that really changed. Refresh checks every offset first, reads
 * the records in parallel slices, and afterwards merges each slice's differences and largest
 * magnitude. IsCurrent compares the remembered buffer pointer, count, record size, dims and
 * features, and MakeCurrent uses it to skip a read. Clear empties the copy and bumps the
 * generations only if something was there.
 */
#include "plots/SpikeCoordinates.h"

#include <algorithm>
#include <cstdlib>

#include "context/SpikeRecord.h"
#include "data/SpikeDataContainerInterface.h"
#include "features/ParallelRecords.h"

bool SpikeCoordinates::Refresh(const SpikeDataContainerInterface* data, const std::array<int, 3>& features,
                               int dims) {
    // Without a buffer, the sizes below are 0 and the offsets -1, so usable turns false and the
    // copy is cleared.
    const std::uint8_t* buffer = data != nullptr ? data->GetRecordBuffer() : nullptr;
    const int count = buffer != nullptr ? data->GetNumRecords() : 0;
    const int size = buffer != nullptr ? data->GetRecordSize() : 0;
    const int featureOffset = buffer != nullptr ? data->GetFeatureOffset() : -1;
    const int maskOffset = buffer != nullptr ? data->GetClusterMaskOffset() : -1;
    std::array<int, 3> offsets{};
    // The mask is a 4-byte value that must end inside the record: with a record size of 64,
    // maskOffset may be at most 60.
    bool usable = count > 0 && size > 0 && featureOffset >= 0 && maskOffset >= 0 && maskOffset + 4 <= size &&
                  dims >= 1 && dims <= 3;
    for (int d = 0; usable && d < dims; ++d) {
        const int f = features[static_cast<std::size_t>(d)];
        // Feature f occupies bytes featureOffset+4f to featureOffset+4f+4, and all of them must
        // lie inside the record.
        usable = f >= 0 && f < SpikeRecord::NumFeatures && featureOffset + 4 * (f + 1) <= size;
        offsets[static_cast<std::size_t>(d)] = featureOffset + 4 * f;
    }
    if (!usable) {
        Clear();
        return false;
    }

    // Values that are already there are compared as they are copied, so that a picture
    // drawn from them knows whether anything moved.
    const std::size_t total = static_cast<std::size_t>(count) * dims;
    // A new count or number of dims counts as a change, even where the values happen to match.
    bool changed = mValues.size() != total || mMasks.size() != static_cast<std::size_t>(count);
    mValues.resize(total);
    mMasks.resize(static_cast<std::size_t>(count));
    // Slices of the records on the worker pool: a pass over a large buffer waits on
    // memory, and several cores keep more of it on the way.
    const std::size_t slices = ParallelRecordsSlices(static_cast<std::size_t>(count));
    // What differs, by dimension and in the masks (the last).
    using Differs = std::array<std::uint32_t, 4>;
    // Each slice writes only its own entry, so the workers share no accumulator; the entries are
    // merged after the pass.
    std::vector<Differs> sliceDiffers(slices, Differs{});
    std::vector<std::int64_t> sliceLargest(slices, 0);
    ParallelRecords(static_cast<std::size_t>(count), [&](std::size_t slice, std::size_t first, std::size_t end) {
        // Slice ranges are disjoint, so each worker writes its own part of mValues and mMasks,
        // starting at record first.
        std::int32_t* out = mValues.data() + first * dims;
        std::uint32_t* masks = mMasks.data();
        Differs differs{};
        std::int64_t largest = 0;
        for (std::size_t i = first; i < end; ++i) {
            const std::uint8_t* record = buffer + i * size;
            for (int d = 0; d < dims; ++d) {
                const auto value = SpikeRecord::Load<std::int32_t>(record + offsets[static_cast<std::size_t>(d)]);
                // The value is widened to 64 bits before abs, so the most negative 32-bit value
                // gives 2147483648 without overflow.
                largest = std::max(largest, std::abs(static_cast<std::int64_t>(value)));
                // The XOR of the old and new value is nonzero exactly when they differ, and OR-ing
                // keeps any difference seen in the slice.
                differs[static_cast<std::size_t>(d)] |= static_cast<std::uint32_t>(*out ^ value);
                *out++ = value;
            }
            const auto mask = SpikeRecord::Load<std::uint32_t>(record + maskOffset);
            differs[3] |= masks[i] ^ mask;
            masks[i] = mask;
        }
        sliceDiffers[slice] = differs;
        sliceLargest[slice] = largest;
    });
    Differs differs{};
    std::int64_t largest = 0;
    for (std::size_t slice = 0; slice < slices; ++slice) {
        for (std::size_t part = 0; part < differs.size(); ++part) differs[part] |= sliceDiffers[slice][part];
        largest = std::max(largest, sliceLargest[slice]);
    }
    // A new shape changes every part.
    for (int d = 0; d < 3; ++d)
        if (changed || differs[static_cast<std::size_t>(d)] != 0) ++mValuesGeneration[static_cast<std::size_t>(d)];
    if (changed || differs[3] != 0) ++mMasksGeneration;
    // The whole array is compared, so the overall generation rises if any dimension or the masks
    // differed.
    if (changed || differs != Differs{}) ++mGeneration;
    mCount = count;
    mDims = dims;
    mFeatures = features;
    // IsCurrent compares these fields, so contents rewritten in the same buffer with the same
    // count and size need Refresh rather than MakeCurrent.
    mBuffer = buffer;
    mRecordSize = size;
    mMaxMagnitude = largest;
    return true;
}

bool SpikeCoordinates::IsCurrent(const SpikeDataContainerInterface* data, const std::array<int, 3>& features,
                                 int dims) const {
    // An empty copy is never current, so after a failed refresh or a Clear, MakeCurrent always
    // tries Refresh again.
    if (data == nullptr || mCount == 0 || dims != mDims) return false;
    // Only the first dims features are compared, and unused axis entries are ignored.
    if (!std::equal(features.begin(), features.begin() + dims, mFeatures.begin())) return false;
    return data->GetRecordBuffer() == mBuffer && data->GetNumRecords() == mCount &&
           data->GetRecordSize() == mRecordSize;
}

bool SpikeCoordinates::MakeCurrent(const SpikeDataContainerInterface* data, const std::array<int, 3>& features,
                                   int dims) {
    return IsCurrent(data, features, dims) || Refresh(data, features, dims);
}

void SpikeCoordinates::Clear() {
    // Clearing an already empty copy leaves the generations alone, so repeated failed refreshes do
    // not make the arrays drawn from it be rebuilt.
    if (mCount != 0 || !mValues.empty()) {
        ++mGeneration;
        ++mMasksGeneration;
        for (std::uint64_t& generation : mValuesGeneration) ++generation;
    }
    mValues.clear();
    mMasks.clear();
    mCount = 0;
    mDims = 0;
    mBuffer = nullptr;
    mRecordSize = 0;
    mMaxMagnitude = 0;
}
