#include "plots/SpikeCoordinates.h"

#include <algorithm>
#include <cstdlib>

#include "context/SpikeRecord.h"
#include "data/SpikeDataContainerInterface.h"

bool SpikeCoordinates::Refresh(const SpikeDataContainerInterface* data, const std::array<int, 3>& features,
                               int dims) {
    Clear();
    const std::uint8_t* buffer = data != nullptr ? data->GetRecordBuffer() : nullptr;
    if (buffer == nullptr || dims < 1 || dims > 3) return false;
    const int count = data->GetNumRecords();
    const int size = data->GetRecordSize();
    const int featureOffset = data->GetFeatureOffset();
    if (count <= 0 || size <= 0 || featureOffset < 0) return false;
    std::array<int, 3> offsets{};
    for (int d = 0; d < dims; ++d) {
        const int f = features[static_cast<std::size_t>(d)];
        if (f < 0 || f >= SpikeRecord::NumFeatures || featureOffset + 4 * (f + 1) > size) return false;
        offsets[static_cast<std::size_t>(d)] = featureOffset + 4 * f;
    }

    mValues.resize(static_cast<std::size_t>(count) * dims);
    std::int32_t* out = mValues.data();
    std::int64_t largest = 0;
    for (int i = 0; i < count; ++i) {
        const std::uint8_t* record = buffer + static_cast<std::size_t>(i) * size;
        for (int d = 0; d < dims; ++d) {
            const auto value = SpikeRecord::Load<std::int32_t>(record + offsets[static_cast<std::size_t>(d)]);
            largest = std::max(largest, std::abs(static_cast<std::int64_t>(value)));
            *out++ = value;
        }
    }
    mCount = count;
    mDims = dims;
    mFeatures = features;
    mBuffer = buffer;
    mRecordSize = size;
    mMaxMagnitude = largest;
    return true;
}

bool SpikeCoordinates::IsCurrent(const SpikeDataContainerInterface* data, const std::array<int, 3>& features,
                                 int dims) const {
    if (data == nullptr || mCount == 0 || dims != mDims) return false;
    if (!std::equal(features.begin(), features.begin() + dims, mFeatures.begin())) return false;
    return data->GetRecordBuffer() == mBuffer && data->GetNumRecords() == mCount &&
           data->GetRecordSize() == mRecordSize;
}

bool SpikeCoordinates::MakeCurrent(const SpikeDataContainerInterface* data, const std::array<int, 3>& features,
                                   int dims) {
    return IsCurrent(data, features, dims) || Refresh(data, features, dims);
}

void SpikeCoordinates::Clear() {
    mValues.clear();
    mCount = 0;
    mDims = 0;
    mBuffer = nullptr;
    mRecordSize = 0;
    mMaxMagnitude = 0;
}
