#pragma once
// SpikeDataContainer: the one in-memory spike data set: the records of one spike file
// or of one pull from the acquisition program in one buffer, the file's 16384-byte
// header block, the record layout, the undo copy of the cluster masks and the feature
// set with its principal-component tables. The context's single instance
// (Ostrevant3DBase::mSpikeDataContainerInstance) is reached through
// SpikeDataContainerInterface; tests make their own. It owns its buffer, the undo
// copy and the feature set. Questions and messages go through
// Ostrevant3DBase::mUserPrompts (none shown when it is null). User-interface thread
// only; long loops over the records spread over worker threads and wait for them.
// Reading and writing a spike file show their progress through
// Ostrevant3DBase::mProgressReporter, where the user may stop them: a stopped open keeps
// the loaded data, a stopped save leaves the file as it was.

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gsl/gsl_matrix.h>

#include "context/Ostrevant3DBase.h"
#include "data/KlustaKwikDialog.h"
#include "data/MvlFileIO.h"
#include "data/SpikeDataContainerInterface.h"
#include "features/FeatureCalcSet.h"
#include "platform/UserPrompts.h"

class AtomicFileWriter;
namespace platform {
class ProgressScope;
}
class FeatureDialogRunner;
class KlustaKwikDialogRunner;

class SpikeDataContainer : public SpikeDataContainerInterface, public Ostrevant3DBase {
public:
    static constexpr int HeaderSize = 16384;
    static constexpr int MaxFeatureDefinitions = 256;

    SpikeDataContainer();
    ~SpikeDataContainer() override;
    SpikeDataContainer(const SpikeDataContainer&) = delete;
    SpikeDataContainer& operator=(const SpikeDataContainer&) = delete;

    int OpenSpikeFile(const std::string& path) override;
    int OpenSpikeFileFromDialog() override;
    int OpenTimestampFiles() override;
    int SaveSpikeFile() override;
    int SaveMultipleSpikeFiles() override;
    int SaveTimestampFiles() override;
    int SaveAsciiTimestampFiles() override;
    int SaveAvgWaveforms() override;
    int CloseSpikeFile() override;
    int ClearData() override;
    int AddRecords(unsigned count, int recordSize, std::uint8_t*& place) override;
    int PrepareRecords(int firstRecord) override;
    int PrepareAllRecords() override;
    int DeleteUnclassifiedSpikes() override;
    std::uint8_t* GetRecordBuffer() const override;
    int GetNumChannels() const override { return mNumChannels; }
    int GetRecordSize() const override { return mRecordSize; }
    int GetNumRecords() const override { return mNumRecords; }
    int GetNumFeatures() const override { return mNumFeatures; }
    int GetNumSamples() const override { return mNumSamples; }
    int GetFeatureOffset() const override { return mFeatureOffset; }
    int GetSampleOffset() const override { return mSampleOffset; }
    int GetClusterMaskOffset() const override { return mClusterMaskOffset; }
    int GetTimestampOffset() const override { return mTimestampOffset; }
    int RecalculateFeatures() override;
    int SelectFeatures() override;
    int SaveClusterMasks() override;
    int RestoreClusterMasks() override;
    int ConvertFeatureString(std::string& text) override;
    int SetFeature(const std::string& definition) override;
    int RunKlustaKwik() override;
    int CreateDefaultFeatures() override;
    int GetFeatureString(int index, std::string& text) override;
    int GetFeatureValue(unsigned record, int feature, int& value) const override;
    int GetWaveform(unsigned record, unsigned channel, std::int16_t* samples) const override;
    int GetClusterMask(unsigned record, int& mask) const override;
    int GetAcqEntType(std::string& type) const override;
    int ReadKlustaKwikClusters(const std::string& path) override;
    std::string GetFileName() const override { return mFileName; }
    std::string GetFileExtension() const override { return mFileExtension; }
    std::string GetFilePath() const override { return mFileFullPath; }
    std::string GetFileTitle() const override { return mFileTitle; }
    void SetRecalcFeaturesOnFileLoad(int mode) override { mRecalcFeaturesOnFileLoad = mode; }
    int GetRecalcFeaturesOnFileLoad() const override { return mRecalcFeaturesOnFileLoad; }
    void SetClusterQualityOnFileLoad(bool enabled) override { mClusterQualityOnFileLoad = enabled; }
    bool GetClusterQualityOnFileLoad() const override { return mClusterQualityOnFileLoad; }

    // The principal components of one channel over all records: `means` becomes the
    // S sample means, `eigenvectors` (S x S, allocated by the caller) the eigenvectors
    // of the sample covariance, column k for the k-th largest absolute eigenvalue.
    // StatusFailed without a buffer or with fewer than two records; StatusInvalid for
    // a channel the data does not have or a matrix that is not S x S; tables are
    // changed only on success. The line "3 get the eigen vectors" goes to standard
    // output before the eigenvectors are computed.
    virtual int ComputePca(int channel, gsl_matrix* eigenvectors, std::vector<double>& means);

    KlustaKwikDialog& GetKlustaKwikDialog() { return *mKlustaKwikDialog; }
    // The header block (HeaderSize bytes); its text ends at the first NUL.
    std::uint8_t* GetHeaderBlock() { return mHeader.data(); }
    FeatureCalcSet* GetFeatureCalcSet() { return mFeatureCalcSet.get(); }
    bool IsLoaded() const { return mLoaded; }
    // The window of the feature dialog; null (the start) answers every dialog with Cancel.
    // Not owned.
    void SetFeatureDialogRunner(FeatureDialogRunner* runner);
    // The window of the KlustaKwik dialog; null (the start) answers it with Cancel. Not owned.
    void SetKlustaKwikDialogRunner(KlustaKwikDialogRunner* runner) { mKlustaKwikDialogRunner = runner; }
    // The features chosen in the last KlustaKwik run, of every record, as KlustaKwik's
    // feature file; 0, or StatusFailed (with a message) when it cannot be written.
    int WriteFeatureFile(const std::string& path);
    // WriteFeatureFile into the feature file of the current data: the working directory,
    // the data name and ".fet.1".
    int WriteKlustaKwikFeatures();
    // The loaded spikes that belong to more than one cluster: a spike file keeps only the
    // lowest cluster of each.
    int CountSpikesInSeveralClusters() const;
    // Where the memory available now is read before a file is loaded ("MemAvailable"
    // line; /proc/meminfo at the start). No such file or line: the check is left out.
    void SetMemInfoPath(std::string path) { mMemInfoPath = std::move(path); }

private:
    // A "PCA" definition's channel gets its tables computed from the records and handed
    // to the feature set before the definition is set.
    void PreparePcaTables(const std::string& definition);
    // Layout of the records now held (the numbers of every spike record; 0 before).
    int SetRecordLayout();
    int ConvertMasksToClusterNumbers();
    int ClearClusterMasks();
    // Forgets the undo copy of the masks when the records it was taken from go.
    void DropMaskUndo();
    std::int32_t MaskAt(int record) const;
    void SetMaskAt(int record, std::int32_t mask);
    // Replaces the buffer; a failed allocation leaves it as it was and gives false.
    bool AllocateRecords(std::size_t bytes, std::unique_ptr<std::uint8_t[]>& buffer);
    void ShowMessage(const std::string& text) const;
    // A question; without prompts installed the answer is Cancel (or No).
    platform::PromptAnswer Ask(const std::string& question, platform::PromptButtons buttons) const;

    // Opening, saving and closing spike files. A file is read whole into an IncomingFile
    // and replaces the loaded data only when every step succeeded.
    struct IncomingFile;
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    using FilePtr = std::unique_ptr<std::FILE, FileCloser>;
    // Opens a regular file for reading, shared with other readers, and takes its length:
    // 0; the system's error number when it cannot be opened; -1 when the path is no
    // regular file (a folder, a pipe, a device), which is then not read at all.
    int OpenFileForReading(const std::string& path, FilePtr& file, std::uint64_t& length) const;
    int ChooseOpenSpikeFile(std::string& path);
    int ChooseSaveSpikeFile(std::string& path);
    // The accepted header of `path`, if any: block, settings into the context, features.
    int ReadHeader(const std::string& path, IncomingFile& incoming);
    // Header, type and records of `path`; every refusal shows its message.
    int ReadSpikeFile(const std::string& path, IncomingFile& incoming);
    // The record kind from the name (a ".dat" file from its length); StatusFailed with
    // the message for anything but single electrode, stereotrode or tetrode records.
    int DetermineFileType(const std::string& path, std::FILE* file, IncomingFile& incoming);
    // `bytes` of records from `offset` into a new buffer of `incoming`; StatusFailed with
    // a message when they do not fit into memory or cannot all be read.
    int ReadRecords(const std::string& path, std::FILE* file, std::uint64_t offset, std::size_t bytes,
                    IncomingFile& incoming);
    void TakeIncomingFile(IncomingFile& incoming);
    // Path, file name pieces, data name and working directory from an opened path.
    void TakeNames(const std::string& path);
    // The question before closing, and the save it may ask for; StatusFailed stops the caller.
    int AskToSaveBeforeClosing();
    // When some spikes are in several clusters, says how many memberships a spike file
    // cannot keep; false when the user would rather not save.
    bool ConfirmLostMemberships();
    void DropClusters();
    // The header block as every written spike file starts: the loaded one, or one made
    // for data without a header.
    std::array<std::uint8_t, HeaderSize> HeaderToWrite() const;
    // The header block (or, for data without one, a header made for it) and the records
    // with their lowest cluster numbers; false when the writer failed or the user stopped.
    // The writer is opened by OpenFileForWriting (SpikeFileWriting.h).
    bool WriteHeader(AtomicFileWriter& writer) const;
    bool WriteAllRecords(AtomicFileWriter& writer, platform::ProgressScope& progress) const;

    std::string mFilePath;          // the path opened or last saved to; empty for online data
    // No file stays open between operations: opening and saving each use their own.
    std::string mFileName;          // with extension
    std::string mFileFullPath;
    std::string mFileTitle;         // without extension
    std::string mFileExtension;     // without the dot
    std::unique_ptr<MvlFileIO> mMvlFileIO;   // the header reader, used while a file is opened
    std::uint8_t mDataFileType = 0; // 1, 2 or 4 for file data, 0 for online data
    int mNumChannels = 0;
    int mRecordSize = 0;
    std::array<std::uint8_t, HeaderSize> mHeader{};
    std::unique_ptr<std::uint8_t[]> mRecords;
    bool mLoaded = false;
    std::string mMemInfoPath = "/proc/meminfo";   // its "MemAvailable" line limits a file to load
    std::optional<std::vector<std::int32_t>> mMaskUndo;  // absent until the first SaveClusterMasks
    int mMaskUndoCount = 0;
    int mNumRecords = 0;
    int mNumFeatures = 0;
    int mNumSamples = 0;
    int mFeatureOffset = 0;
    int mSampleOffset = 0;
    int mClusterMaskOffset = 0;
    int mTimestampOffset = 0;
    std::unique_ptr<FeatureCalcSet> mFeatureCalcSet;
    std::unique_ptr<KlustaKwikDialog> mKlustaKwikDialog;   // kept for the whole run: its values persist
    std::array<bool, 8> mUseKlustaKwikFeature{};
    bool mHeaderPresent = false;
    std::array<std::string, MaxFeatureDefinitions> mFeatureDefinitions;
    int mNumFeatureDefinitions = 0;
    int mRecalcFeaturesOnFileLoad = 2;
    bool mClusterQualityOnFileLoad = true;
    FeatureDialogRunner* mFeatureDialogRunner = nullptr;
    KlustaKwikDialogRunner* mKlustaKwikDialogRunner = nullptr;
};
