#pragma once
// RecordSpan: a view of the container's record buffer for the file writers and readers
// of the KlustaKwik exchange and the per-cluster exports: where the records are, how
// many, how large, and where their fields lie. It owns nothing; it is valid only while
// the buffer it was taken from is. The thread that owns the buffer uses it.

#include <cstdint>

#include "context/SpikeRecord.h"

class SpikeDataContainerInterface;

struct RecordSpan {
    std::uint8_t* buffer = nullptr;
    int count = 0;
    int recordSize = 0;
    int channels = 0;
    int featureOffset = SpikeRecord::FeatureOffset;
    int sampleOffset = SpikeRecord::SampleOffset;
    int maskOffset = SpikeRecord::ClusterMaskOffset;
    int timestampOffset = SpikeRecord::TimestampOffset;

    bool Empty() const { return buffer == nullptr || count <= 0; }
    std::uint8_t* Record(int i) const { return buffer + static_cast<std::size_t>(i) * recordSize; }
    std::uint64_t Timestamp(int i) const { return SpikeRecord::Load<std::uint64_t>(Record(i) + timestampOffset); }
    int Mask(int i) const { return SpikeRecord::Load<std::int32_t>(Record(i) + maskOffset); }
    void SetMask(int i, int mask) const { SpikeRecord::Store<std::int32_t>(Record(i) + maskOffset, mask); }
    std::int32_t Feature(int i, int f) const { return SpikeRecord::Load<std::int32_t>(Record(i) + featureOffset + 4 * f); }
    std::int16_t Sample(int i, int sample, int channel) const {
        return SpikeRecord::Load<std::int16_t>(Record(i) + sampleOffset + 2 * (sample * channels + channel));
    }
};

// The records `data` holds now, with their layout; empty without a buffer.
RecordSpan RecordSpanOf(const SpikeDataContainerInterface& data);
