#pragma once
// SpikeRecord: the fixed layout of one spike as it lies in spike files and, unchanged,
// in the container's record buffer: u64 timestamp (microseconds), u32 scNumber,
// u32 cellNumber (cluster number in files, ClusterMask in memory), s32 features[8],
// then s16 samples[32][channels], interleaved by channel; little-endian, no gaps.
// The accessors copy through memcpy, so any byte position is safe. Any thread.

#include <cstdint>
#include <cstring>

namespace SpikeRecord {

constexpr int NumFeatures = 8;
constexpr int NumSamples = 32;
constexpr int TimestampOffset = 0;
constexpr int ScNumberOffset = 8;
constexpr int ClusterMaskOffset = 12;
constexpr int FeatureOffset = 16;
constexpr int SampleOffset = 48;
constexpr int MaxUserClusters = 32;

constexpr int RecordSizeForChannels(int channels) { return SampleOffset + 2 * NumSamples * channels; }
constexpr int SingleElectrodeRecordSize = RecordSizeForChannels(1);  // 112
constexpr int StereotrodeRecordSize = RecordSizeForChannels(2);      // 176
constexpr int TetrodeRecordSize = RecordSizeForChannels(4);          // 304

// Byte position of sample s of channel c inside a record of the given channel count.
constexpr int SamplePosition(int channels, int sample, int channel) {
    return SampleOffset + 2 * (sample * channels + channel);
}

template <typename T>
inline T Load(const std::uint8_t* at) {
    T value;
    std::memcpy(&value, at, sizeof(T));
    return value;
}
template <typename T>
inline void Store(std::uint8_t* at, T value) {
    std::memcpy(at, &value, sizeof(T));
}

inline std::uint64_t Timestamp(const std::uint8_t* record) { return Load<std::uint64_t>(record + TimestampOffset); }
inline void SetTimestamp(std::uint8_t* record, std::uint64_t t) { Store(record + TimestampOffset, t); }
inline std::uint32_t ScNumber(const std::uint8_t* record) { return Load<std::uint32_t>(record + ScNumberOffset); }
inline std::uint32_t CellNumber(const std::uint8_t* record) { return Load<std::uint32_t>(record + ClusterMaskOffset); }
inline void SetCellNumber(std::uint8_t* record, std::uint32_t v) { Store(record + ClusterMaskOffset, v); }
inline std::int32_t Feature(const std::uint8_t* record, int index) {
    return Load<std::int32_t>(record + FeatureOffset + 4 * index);
}
inline void SetFeature(std::uint8_t* record, int index, std::int32_t v) { Store(record + FeatureOffset + 4 * index, v); }
inline std::int16_t Sample(const std::uint8_t* record, int channels, int sample, int channel) {
    return Load<std::int16_t>(record + SamplePosition(channels, sample, channel));
}
inline void SetSample(std::uint8_t* record, int channels, int sample, int channel, std::int16_t v) {
    Store(record + SamplePosition(channels, sample, channel), v);
}

}  // namespace SpikeRecord
