/*
 * Implements the spike data interface over one zero-filled byte vector of fixed-size records, so
 * that code reading records through the global Ostrevant3DBase::mSpikeData can run without files.
 * The constructor sizes the buffer from the channel count, gives each record a timestamp, and
 * registers the object as the global container. The destructor sets the global back to null.
 * Record, Mask, SetMask, SetMasks and Masks read and write each record's cell-number field through
 * SpikeRecord helpers. Layout queries answer from SpikeRecord constants, DeleteUnclassifiedSpikes
 * only counts its calls, and every other operation returns StatusFailed or StatusInvalid.
 */
#pragma once
// FakeSpikeData: the spike data container's record access over an in-memory buffer,
// enough for the cluster engine; every file, feature and KlustaKwik operation refuses.
// Install() points the context at it and Uninstall() (or destruction) puts it back.

#include <cstdint>
#include <vector>

#include "context/Ostrevant3DBase.h"
#include "context/SpikeRecord.h"
#include "context/StatusCode.h"
#include "data/SpikeDataContainerInterface.h"

class FakeSpikeData : public SpikeDataContainerInterface {
public:
    // The size_t cast comes before the multiply, so count times record size is not computed in
    // int. Record i gets timestamp 1000 * (i + 1): record 0 is 1000 and record 2 is 3000.
    // Registration is unconditional, so a second instance replaces the first, and destroying
    // either one leaves the global null.
    FakeSpikeData(int channels, int count)
        : mChannels(channels), mRecordSize(SpikeRecord::RecordSizeForChannels(channels)),
          mRecords(static_cast<std::size_t>(count) * mRecordSize, 0) {
        for (int i = 0; i < count; ++i) SpikeRecord::SetTimestamp(Record(i), 1000u * (i + 1));
        Ostrevant3DBase::mSpikeData = this;
    }
    ~FakeSpikeData() override { Ostrevant3DBase::mSpikeData = nullptr; }

    // No bounds check: i must be below GetNumRecords(), and after DropRecords no index is valid.
    std::uint8_t* Record(int i) { return mRecords.data() + static_cast<std::size_t>(i) * mRecordSize; }
    std::uint32_t Mask(int i) { return SpikeRecord::CellNumber(Record(i)); }
    void SetMask(int i, std::uint32_t mask) { SpikeRecord::SetCellNumber(Record(i), mask); }
    // Writes masks[i] into record i, so masks.size() must not exceed GetNumRecords(). Records past
    // the end of masks keep their current value.
    void SetMasks(const std::vector<std::uint32_t>& masks) {
        for (std::size_t i = 0; i < masks.size(); ++i) SetMask(static_cast<int>(i), masks[i]);
    }
    // One entry per record, in buffer order.
    std::vector<std::uint32_t> Masks() {
        std::vector<std::uint32_t> masks;
        for (int i = 0; i < GetNumRecords(); ++i) masks.push_back(Mask(i));
        return masks;
    }
    // Keeps the channel count and record size. GetNumRecords() becomes 0 and GetRecordBuffer()
    // returns nullptr.
    void DropRecords() { mRecords.clear(); }

    // Incremented by DeleteUnclassifiedSpikes, which leaves every record untouched.
    int mDeleteUnclassifiedCalls = 0;

    int OpenSpikeFile(const std::string&) override { return StatusFailed; }
    int OpenSpikeFileFromDialog() override { return StatusFailed; }
    int OpenTimestampFiles() override { return StatusFailed; }
    int SaveSpikeFile() override { return StatusFailed; }
    int SaveMultipleSpikeFiles() override { return StatusFailed; }
    int SaveTimestampFiles() override { return StatusFailed; }
    int SaveAsciiTimestampFiles() override { return StatusFailed; }
    int SaveAvgWaveforms() override { return StatusFailed; }
    int CloseSpikeFile() override { return StatusFailed; }
    int ClearData() override { return StatusFailed; }
    // Reports StatusInvalid rather than StatusFailed, and never touches the buffer reference.
    int AddRecords(unsigned, int, std::uint8_t*&) override { return StatusInvalid; }
    int PrepareRecords(int) override { return StatusFailed; }
    int PrepareAllRecords() override { return StatusFailed; }
    int DeleteUnclassifiedSpikes() override {
        ++mDeleteUnclassifiedCalls;
        return StatusOk;
    }
    // Returns null for an empty buffer instead of vector::data(). The const_cast is there because
    // the interface hands out a writable pointer from a const method.
    std::uint8_t* GetRecordBuffer() const override {
        return mRecords.empty() ? nullptr : const_cast<std::uint8_t*>(mRecords.data());
    }
    int GetNumChannels() const override { return mChannels; }
    int GetRecordSize() const override { return mRecordSize; }
    // Integer division of the byte count by the stride: 3 * mRecordSize bytes gives 3.
    int GetNumRecords() const override { return static_cast<int>(mRecords.size() / mRecordSize); }
    // Feature and sample counts and field offsets are fixed SpikeRecord constants. Only the record
    // size depends on the channel count.
    int GetNumFeatures() const override { return SpikeRecord::NumFeatures; }
    int GetNumSamples() const override { return SpikeRecord::NumSamples; }
    int GetFeatureOffset() const override { return SpikeRecord::FeatureOffset; }
    int GetSampleOffset() const override { return SpikeRecord::SampleOffset; }
    int GetClusterMaskOffset() const override { return SpikeRecord::ClusterMaskOffset; }
    int GetTimestampOffset() const override { return SpikeRecord::TimestampOffset; }
    int RecalculateFeatures() override { return StatusFailed; }
    int SelectFeatures() override { return StatusFailed; }
    int SaveClusterMasks() override { return StatusFailed; }
    int RestoreClusterMasks() override { return StatusFailed; }
    int ConvertFeatureString(std::string&) override { return StatusFailed; }
    int SetFeature(const std::string&) override { return StatusFailed; }
    int RunKlustaKwik() override { return StatusFailed; }
    int CreateDefaultFeatures() override { return StatusFailed; }
    int GetFeatureString(int, std::string&) override { return StatusFailed; }
    int GetFeatureValue(unsigned, int, int&) const override { return StatusFailed; }
    int GetWaveform(unsigned, unsigned, std::int16_t*) const override { return StatusFailed; }
    int GetClusterMask(unsigned, int&) const override { return StatusFailed; }
    int GetAcqEntType(std::string&) const override { return StatusInvalid; }
    int ReadKlustaKwikClusters(const std::string&) override { return StatusFailed; }
    std::string GetFileName() const override { return {}; }
    std::string GetFileExtension() const override { return {}; }
    std::string GetFilePath() const override { return {}; }
    std::string GetFileTitle() const override { return {}; }
    void SetRecalcFeaturesOnFileLoad(int) override {}
    int GetRecalcFeaturesOnFileLoad() const override { return 0; }
    void SetClusterQualityOnFileLoad(bool) override {}
    bool GetClusterQualityOnFileLoad() const override { return false; }

private:
    // Value given at construction. GetNumChannels() returns it unchanged, even after DropRecords.
    int mChannels;
    int mRecordSize;
    // count * mRecordSize bytes, with record i starting at byte i * mRecordSize.
    std::vector<std::uint8_t> mRecords;
};
