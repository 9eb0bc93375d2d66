#pragma once
// SpikeDataContainerInterface: how every other part reaches the one in-memory spike
// data set (the records of one spike file or of one pull from the acquisition
// program): opening, saving and exports, record access and the record layout, the
// eight features, KlustaKwik, and the undo copy of the cluster masks. Abstract, no
// data; the context holds the single implementation (Ostrevant3DBase::mSpikeData),
// which owns the records. User-interface thread only.
//
// Results are StatusCode values (context/StatusCode.h) unless stated. Record access
// is in place: callers take the buffer, count, size and offsets once per operation and
// read and write records directly; AddRecords, ClearData, CloseSpikeFile,
// OpenSpikeFile and DeleteUnclassifiedSpikes replace or release the buffer, so no
// caller keeps the pointer across them. The slot order of the operations is fixed.

#include <cstdint>
#include <string>

class SpikeDataContainerInterface {
public:
    virtual ~SpikeDataContainerInterface() = default;

    // Opening, saving and closing.
    virtual int OpenSpikeFile(const std::string& path) = 0;
    virtual int OpenSpikeFileFromDialog() = 0;
    virtual int OpenTimestampFiles() = 0;              // MClust timestamp files into the masks
    virtual int SaveSpikeFile() = 0;
    virtual int SaveMultipleSpikeFiles() = 0;          // one spike file per defined cluster
    virtual int SaveTimestampFiles() = 0;              // MClust timestamp files
    virtual int SaveAsciiTimestampFiles() = 0;
    virtual int SaveAvgWaveforms() = 0;
    virtual int CloseSpikeFile() = 0;                  // asks to save, then drops data and clusters
    virtual int ClearData() = 0;                       // drops the records without a question

    // Online records: room for `count` records of `recordSize` bytes; `place` receives
    // the first new byte (appended when records of that size are already held).
    virtual int AddRecords(unsigned count, int recordSize, std::uint8_t*& place) = 0;
    // Stored cluster numbers become masks from record `firstRecord` on; the data ends
    // at the first record whose timestamp is 0.
    virtual int PrepareRecords(int firstRecord) = 0;
    virtual int PrepareAllRecords() = 0;
    // After the user confirms, keeps only the records that belong to some cluster.
    virtual int DeleteUnclassifiedSpikes() = 0;

    // Record access and layout; the layout values are 0 until records exist.
    virtual std::uint8_t* GetRecordBuffer() const = 0;  // null without records
    virtual int GetNumChannels() const = 0;
    virtual int GetRecordSize() const = 0;
    virtual int GetNumRecords() const = 0;
    virtual int GetNumFeatures() const = 0;
    virtual int GetNumSamples() const = 0;              // samples per channel
    virtual int GetFeatureOffset() const = 0;
    virtual int GetSampleOffset() const = 0;
    virtual int GetClusterMaskOffset() const = 0;
    virtual int GetTimestampOffset() const = 0;

    // Features.
    virtual int RecalculateFeatures() = 0;              // the eight features of every record
    virtual int SelectFeatures() = 0;                   // the feature dialog

    // The spike half of the one-level undo snapshot.
    virtual int SaveClusterMasks() = 0;
    virtual int RestoreClusterMasks() = 0;

    // An older, 1-based feature definition rewritten in the current form, in place.
    virtual int ConvertFeatureString(std::string& text) = 0;
    virtual int SetFeature(const std::string& definition) = 0;
    virtual int RunKlustaKwik() = 0;                    // the KlustaKwik dialog and run
    virtual int CreateDefaultFeatures() = 0;            // a new feature set with the defaults
    virtual int GetFeatureString(int index, std::string& text) = 0;
    // -1 for a record index not below the record count (feature must be 0..7).
    virtual int GetFeatureValue(unsigned record, int feature, int& value) const = 0;
    // The 32 samples of one channel into `samples` (room for 32); -1 for a bad
    // record or channel.
    virtual int GetWaveform(unsigned record, unsigned channel, std::int16_t* samples) const = 0;
    virtual int GetClusterMask(unsigned record, int& mask) const = 0;
    // "SEScAcqEnt", "STScAcqEnt" or "TTScAcqEnt" by record size; StatusInvalid otherwise.
    virtual int GetAcqEntType(std::string& type) const = 0;
    virtual int ReadKlustaKwikClusters(const std::string& path) = 0;

    // The pieces of the last opened file's name.
    virtual std::string GetFileName() const = 0;        // with extension
    virtual std::string GetFileExtension() const = 0;   // without the dot
    virtual std::string GetFilePath() const = 0;        // full path
    virtual std::string GetFileTitle() const = 0;       // without extension

    // Load options: after-load mode (1 recompute features, 2 feature dialog, else
    // neither) and whether cluster quality is computed on load.
    virtual void SetRecalcFeaturesOnFileLoad(int mode) = 0;
    virtual int GetRecalcFeaturesOnFileLoad() const = 0;
    virtual void SetClusterQualityOnFileLoad(bool enabled) = 0;
    virtual bool GetClusterQualityOnFileLoad() const = 0;
};
