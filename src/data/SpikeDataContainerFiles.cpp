// The container's road of a spike file into and out of memory: the questions, the file
// dialogs, type detection, header and records on opening; the header block and the
// records with their lowest cluster numbers on saving; closing.
//
// A new file is read completely into a staging object first and replaces the loaded data
// only when every step succeeded, so a refused file leaves the previous data, masks,
// clusters and context settings as they were. Saving goes through a temporary file
// that replaces the target only when it is complete.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "context/DataFileType.h"
#include "context/NumberText.h"
#include "context/SpikeRecord.h"
#include "clusters/ClusterEngineInterface.h"
#include "data/AtomicFileWriter.h"
#include "data/BoundedLineReader.h"
#include "data/DataFileHeader.h"
#include "data/MvlFileIO.h"
#include "data/ReadOnlyFile.h"
#include "data/SpikeDataContainer.h"
#include "data/SpikeFileWriting.h"
#include "platform/ProgressReporter.h"
#include "platform/UserPrompts.h"

namespace {

namespace fs = std::filesystem;
using platform::PromptAnswer;
using platform::PromptButtons;

constexpr char InvalidTypeMessage[] = "Invalid File Type for File Chosen, Please select a valid Morvelant Spike File";
constexpr char UndeterminedTypeMessage[] =
    "Unable to determine File Type for File Chosen, Please select a valid Morvelant Spike File";
constexpr char NoRecordsMessage[] = "Error, file does not contain any records, please select a file that contains data";
constexpr char HeaderFirstLine[] = "######## Morvelant Data File Header\r\n";

// The context settings a header changes; put back when the file is refused after all.
class SavedHeaderSettings {
public:
    SavedHeaderSettings()
        : mADMaxValue(Ostrevant3DBase::mADMaxValue), mSamplingFrequency(Ostrevant3DBase::mSamplingFrequency) {
        std::memcpy(mADBitVolts, Ostrevant3DBase::mADBitVolts, sizeof mADBitVolts);
    }
    void Restore() const {
        Ostrevant3DBase::mADMaxValue = mADMaxValue;
        Ostrevant3DBase::mSamplingFrequency = mSamplingFrequency;
        std::memcpy(Ostrevant3DBase::mADBitVolts, mADBitVolts, sizeof mADBitVolts);
    }

private:
    int mADMaxValue;
    double mSamplingFrequency;
    double mADBitVolts[4];
};

std::vector<platform::FileFilter> SpikeFileFilters() {
    return {{"Morvelant Spike Files", {"*.m*"}}, {"All Files", {"*"}}};
}

// The extension of a spike file of this record size, without the dot; "dat" for others.
std::string ExtensionForRecordSize(int recordSize) {
    for (const DataFileTypeInfo& info : DataFileTypeTable())
        if (info.recordSize == recordSize &&
            (info.type == DataFileSingleElectrode || info.type == DataFileStereotrode || info.type == DataFileTetrode))
            return info.extension;
    return "dat";
}

// The last three letters of the lower-cased file name, as the type detection takes them.
std::string TypeExtensionOf(const std::string& path) {
    std::string name = fs::path(path).filename().string();
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name.size() >= 3 ? name.substr(name.size() - 3) : name;
}

// The computer's physical memory in bytes; 0 when the system does not say.
std::uint64_t PhysicalMemoryBytes() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

// The "MemAvailable" figure of a file in the form of /proc/meminfo, in bytes; nothing
// when the file or the line is missing (an old kernel) or unreadable.
std::optional<std::uint64_t> AvailableMemoryBytes(const std::string& memInfoPath) {
    constexpr std::string_view key = "MemAvailable:";
    BoundedLineReader reader(memInfoPath, 256, 1000);
    std::string line;
    for (auto result = reader.Next(line); result != BoundedLineReader::Result::End; result = reader.Next(line)) {
        if (result != BoundedLineReader::Result::Line || line.compare(0, key.size(), key) != 0) continue;
        std::uint64_t kilobytes = 0;
        const char* first = line.c_str() + line.find_first_not_of(' ', key.size());
        const char* last = line.c_str() + line.size();
        const auto [end, error] = std::from_chars(first, last, kilobytes);
        if (error != std::errc() || std::string_view(end, static_cast<std::size_t>(last - end)) != " kB" ||
            kilobytes > UINT64_MAX / 1024)
            return std::nullopt;
        return kilobytes * 1024;
    }
    return std::nullopt;
}

bool BlockHasHeaderMagic(const std::uint8_t* block) {
    return std::memcmp(block, HeaderMagic, HeaderMagicLength) == 0;
}

}  // namespace

struct SpikeDataContainer::IncomingFile {
    std::array<std::uint8_t, HeaderSize> header{};
    bool headerPresent = false;
    std::vector<std::string> definitions;
    std::uint8_t type = 0;
    int channels = 0;
    int recordSize = 0;
    std::unique_ptr<std::uint8_t[]> records;
    int count = 0;
};

PromptAnswer SpikeDataContainer::Ask(const std::string& question, PromptButtons buttons) const {
    // Without anyone to ask, nothing is overwritten or dropped.
    if (mUserPrompts == nullptr) return buttons == PromptButtons::YesNoCancel ? PromptAnswer::Cancel : PromptAnswer::No;
    return mUserPrompts->ShowMessage(question, buttons, platform::PromptIcon::Question);
}

void SpikeDataContainer::SetFeatureDialogRunner(FeatureDialogRunner* runner) { mFeatureDialogRunner = runner; }

int SpikeDataContainer::OpenSpikeFileFromDialog() {
    std::string path;
    if (ChooseOpenSpikeFile(path) != StatusOk) return StatusFailed;
    return OpenSpikeFile(path);
}

int SpikeDataContainer::ChooseOpenSpikeFile(std::string& path) {
    if (mUserPrompts == nullptr) return StatusFailed;
    platform::FileDialogRequest request;
    request.title = "Open Morvelant Spike File";
    request.filters = SpikeFileFilters();
    request.initialDirectory = mWorkingDirectory;
    const std::optional<std::string> chosen = mUserPrompts->ChooseOpenFile(request);
    if (!chosen) return StatusFailed;
    path = *chosen;
    return StatusOk;
}

int SpikeDataContainer::ChooseSaveSpikeFile(std::string& path) {
    if (mUserPrompts == nullptr) return StatusFailed;
    platform::FileDialogRequest request;
    request.title = "Save Morvelant Spike File";
    request.filters = SpikeFileFilters();
    request.initialDirectory = mWorkingDirectory;
    // Online data has no name of its own; its extension follows its records, so that
    // the file opens again.
    request.initialFileName = mDataFileType != 0 ? mFileName : std::string();
    request.defaultExtension = ExtensionForRecordSize(mRecordSize);
    const std::optional<std::string> chosen = mUserPrompts->ChooseSaveFile(request);
    if (!chosen) return StatusFailed;
    path = *chosen;
    return StatusOk;
}

int SpikeDataContainer::OpenSpikeFile(const std::string& path) {
    bool closeLoaded = false;
    if (mLoaded) {
        switch (Ask("Would you like to save changes to " + mFilePath + " before opening " + path + "?",
                    PromptButtons::YesNoCancel)) {
            case PromptAnswer::Yes:
                // A save that is cancelled or fails stops the open: the unsaved sorting stays.
                if (AskToSaveBeforeClosing() != StatusOk) return StatusFailed;
                closeLoaded = true;
                break;
            case PromptAnswer::No: break;
            default: return StatusFailed;
        }
    }

    const SavedHeaderSettings settings;
    IncomingFile incoming;
    if (ReadSpikeFile(path, incoming) != StatusOk) {
        settings.Restore();
        return StatusFailed;
    }

    if (closeLoaded) DropClusters();
    ClearData();
    TakeIncomingFile(incoming);
    SetRecordLayout();
    CreateDefaultFeatures();
    for (int i = 0; i < mNumFeatureDefinitions; ++i) SetFeature(mFeatureDefinitions[i]);
    PrepareAllRecords();
    if (mRecalcFeaturesOnFileLoad == 1) {
        RecalculateFeatures();
    } else if (mRecalcFeaturesOnFileLoad == 2) {
        SelectFeatures();
    }
    TakeNames(path);
    mLoaded = true;
    return StatusOk;
}

void SpikeDataContainer::TakeIncomingFile(IncomingFile& incoming) {
    mHeader = incoming.header;
    mHeaderPresent = incoming.headerPresent;
    mNumFeatureDefinitions = 0;
    for (std::string& definition : incoming.definitions) {
        if (mNumFeatureDefinitions == MaxFeatureDefinitions) break;
        mFeatureDefinitions[mNumFeatureDefinitions++] = std::move(definition);
    }
    mDataFileType = incoming.type;
    mNumChannels = incoming.channels;
    mRecordSize = incoming.recordSize;
    mRecords = std::move(incoming.records);
    mNumRecords = incoming.count;
    // The undo copy holds the masks of other records: put back onto a new file of the
    // same length it would silently re-sort that file.
    DropMaskUndo();
}

void SpikeDataContainer::TakeNames(const std::string& path) {
    const fs::path given(path);
    std::error_code error;
    fs::path full = fs::absolute(given, error);
    if (error) full = given;
    const std::string file = given.filename().string();
    mWorkingDirectory = full.parent_path().string();
    mDataName = file.substr(0, file.find('.'));
    mFilePath = path;
    mFileName = file;
    mFileFullPath = full.string();
    const std::size_t lastDot = file.rfind('.');
    mFileTitle = file.substr(0, lastDot);
    mFileExtension = lastDot == std::string::npos ? std::string() : file.substr(lastDot + 1);
}

int SpikeDataContainer::ReadHeader(const std::string& path, IncomingFile& incoming) {
    int file = -1;
    if (mMvlFileIO->OpenMvlFile(path, file) != StatusOk) {
        // No accepted header: the records start at offset 0 (or the file is refused below).
        // Nothing says how these records were sampled: the previous file's volts per bit
        // and sampling frequency would be a guess presented as fact.
        for (double& volts : mADBitVolts) volts = 0.0;
        mSamplingFrequency = 0.0;
        mMvlFileIO->CloseAllMvlFiles();
        return StatusOk;
    }
    const char* block = nullptr;
    if (mMvlFileIO->GetHeader(file, block) != StatusOk) {
        mMvlFileIO->CloseAllMvlFiles();
        return StatusFailed;
    }
    incoming.headerPresent = true;
    // Kept byte for byte: a text that fills the whole block is text to its last byte,
    // and is written back as it came.
    std::memcpy(incoming.header.data(), block, HeaderSize);
    ReadHeaderSettings(*mMvlFileIO, file);
    ExtractFeatureDefinitions(HeaderText(block), [this](std::string& text) { return ConvertFeatureString(text); },
                              incoming.definitions);
    mMvlFileIO->CloseAllMvlFiles();
    return StatusOk;
}

int SpikeDataContainer::OpenFileForReading(const std::string& path, FilePtr& file, std::uint64_t& length) const {
    // Folders, pipes and devices are refused before anything reads from them.
    int error = 0;
    file.reset(OpenRegularFile(path, error));
    struct stat status {};
    if (file != nullptr && ::fstat(fileno(file.get()), &status) != 0) {
        error = errno;
        file.reset();
    }
    length = file != nullptr ? static_cast<std::uint64_t>(status.st_size) : 0;
    return error;
}

int SpikeDataContainer::ReadSpikeFile(const std::string& path, IncomingFile& incoming) {
    FilePtr file;
    std::uint64_t length = 0;
    const int error = OpenFileForReading(path, file, length);
    if (error < 0) {
        ShowMessage("Error, " + path + " is not a file, please select a valid Morvelant Spike File");
        return StatusFailed;
    }
    if (error > 0) {
        ShowMessage("Error opening file " + path + ": " + std::strerror(error));
        return StatusFailed;
    }
    if (ReadHeader(path, incoming) != StatusOk) return StatusFailed;

    if (DetermineFileType(path, file.get(), incoming) != StatusOk) return StatusFailed;

    std::uint64_t offset = 0;
    if (incoming.headerPresent) {
        offset = HeaderSize;
    } else if (FileHasHeader(file.get())) {
        // Reading such a file from offset 0 would turn its header text into spikes.
        ShowMessage("Error, the header of file " + path +
                    " does not fit the file (it is shorter than a header, or its record size is not that of its "
                    "extension), please select a valid Morvelant Spike File");
        return StatusFailed;
    }
    const std::uint64_t dataLength = length > offset ? length - offset : 0;
    const std::uint64_t count = dataLength / static_cast<std::uint64_t>(incoming.recordSize);
    if (count == 0) {
        ShowMessage(NoRecordsMessage);
        return StatusFailed;
    }
    if (count > static_cast<std::uint64_t>(INT_MAX)) {
        ShowMessage("Error, file " + path + " holds " + std::to_string(count) +
                    " records, more than can be loaded at once; please select a smaller file");
        return StatusFailed;
    }
    const std::size_t bytes = static_cast<std::size_t>(count) * static_cast<std::size_t>(incoming.recordSize);
    if (ReadRecords(path, file.get(), offset, bytes, incoming) != StatusOk) return StatusFailed;
    // The data ends at the first record without a timestamp: without a first one there
    // is nothing to load.
    if (SpikeRecord::Timestamp(incoming.records.get()) == 0) {
        ShowMessage(NoRecordsMessage);
        return StatusFailed;
    }
    incoming.count = static_cast<int>(count);
    return StatusOk;
}

int SpikeDataContainer::DetermineFileType(const std::string& path, std::FILE* file, IncomingFile& incoming) {
    DataFileType type = DataFileInvalid;
    if (GetFileType(path, file, type) != StatusOk) {
        ShowMessage(UndeterminedTypeMessage);
        return StatusFailed;
    }
    switch (type) {
        case DataFileSingleElectrode: incoming.channels = 1; break;
        case DataFileStereotrode: incoming.channels = 2; break;
        case DataFileTetrode: incoming.channels = 4; break;
        default: ShowMessage(InvalidTypeMessage); return StatusFailed;
    }
    incoming.type = type;
    incoming.recordSize = SpikeRecord::RecordSizeForChannels(incoming.channels);
    return StatusOk;
}

int SpikeDataContainer::ReadRecords(const std::string& path, std::FILE* file, std::uint64_t offset, std::size_t bytes,
                                    IncomingFile& incoming) {
    // With memory overcommitted the allocation may well succeed, and reading into it
    // would then exhaust the computer: such a file is refused before anything is read.
    if (const std::uint64_t memory = PhysicalMemoryBytes(); memory != 0 && bytes > memory) {
        ShowMessage("Error, file " + path + " holds " + std::to_string(bytes) + " bytes of spike records, more than the " +
                    std::to_string(memory) + " bytes of memory of this computer; please select a smaller file");
        return StatusFailed;
    }
    // Physical memory is not all free: past what is available now, the system would take
    // the pages from others, or end this process without a word. The loaded records are
    // not counted as free, because they stay until the new file has been read whole.
    if (const std::optional<std::uint64_t> available = AvailableMemoryBytes(mMemInfoPath);
        available && bytes > *available) {
        ShowMessage("Error, file " + path + " holds " + std::to_string(bytes) + " bytes of spike records, more than the " +
                    std::to_string(*available) +
                    " bytes of memory available on this computer now; please close the loaded data or other "
                    "programs, or select a smaller file");
        return StatusFailed;
    }
    if (!AllocateRecords(bytes, incoming.records)) {
        ShowMessage("Error allocating spike data buffer, pointer returned a NULL value.  Unable to proceed.");
        return StatusFailed;
    }
    if (std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0) {
        ShowMessage("Error reading from file, unable to read intended amount of data, bytes read = 0");
        return StatusFailed;
    }
    // Read in pieces, so that a large file shows its progress and can be given up; the
    // loaded data is not touched meanwhile.
    platform::ProgressScope progress(mProgressReporter, "Opening " + path);
    std::size_t read = 0;
    while (read < bytes) {
        ReportFileProgress(progress, read, bytes, "read");
        if (progress.Cancelled()) return StatusFailed;
        const std::size_t piece = std::min(FilePieceBytes, bytes - read);
        const std::size_t got = std::fread(incoming.records.get() + read, 1, piece, file);
        read += got;
        if (got != piece) break;
    }
    if (read != bytes) {
        ShowMessage("Error reading from file, unable to read intended amount of data, bytes read = " +
                    std::to_string(read));
        return StatusFailed;
    }
    return StatusOk;
}

int SpikeDataContainer::AskToSaveBeforeClosing() {
    switch (Ask("Would you like to save this data before closing?", PromptButtons::YesNoCancel)) {
        case PromptAnswer::Yes: return SaveSpikeFile() == StatusOk ? StatusOk : StatusFailed;
        case PromptAnswer::No: return StatusOk;
        default: return StatusFailed;
    }
}

void SpikeDataContainer::DropClusters() {
    if (mClusterEngine == nullptr) return;
    mClusterEngine->DeleteAllClusters();
    mClusterEngine->OnSpikeDataClosed();
}

int SpikeDataContainer::CloseSpikeFile() {
    if (AskToSaveBeforeClosing() != StatusOk) return StatusFailed;
    DropClusters();
    return ClearData();
}

int SpikeDataContainer::SaveSpikeFile() {
    if (mRecords == nullptr || mNumRecords <= 0) {
        ShowMessage("Error, there is no spike data to save");
        return StatusFailed;
    }
    if (!ConfirmLostMemberships()) return StatusFailed;
    std::string path;
    if (ChooseSaveSpikeFile(path) != StatusOk) return StatusFailed;

    // A spike extension of another record kind would make the file unreadable.
    const DataFileTypeInfo* named = FindDataFileType(TypeExtensionOf(path));
    if (named != nullptr && named->recordSize != mRecordSize) {
        ShowMessage("Error, the name " + path + " is that of another kind of data file; please save this data as a ." +
                    ExtensionForRecordSize(mRecordSize) + " file");
        return StatusFailed;
    }
    AtomicFileWriter writer(path);
    const int opened = OpenFileForWriting(writer);
    if (opened == StatusFailed) return StatusFailed;
    platform::ProgressScope progress(mProgressReporter, "Saving " + path);
    if (opened != StatusOk || !WriteHeader(writer) || !WriteAllRecords(writer, progress) || !writer.Commit()) {
        // A save the user stopped leaves the file as it was, which is all there is to say.
        if (progress.Cancelled()) return StatusFailed;
        ShowMessage("Error saving spike file " + path + ": " + writer.ErrorText() + ".  The file was not changed.");
        return StatusFailed;
    }
    // The data is now that file's: the title, the next question before closing and the
    // names of the per-cluster outputs follow it.
    TakeNames(path);
    return StatusOk;
}

int SpikeDataContainer::CountSpikesInSeveralClusters() const {
    int count = 0;
    for (int r = 0; r < mNumRecords; ++r) {
        const std::uint32_t mask = static_cast<std::uint32_t>(MaskAt(r));
        if ((mask & (mask - 1)) != 0) ++count;
    }
    return count;
}

bool SpikeDataContainer::ConfirmLostMemberships() {
    const int several = CountSpikesInSeveralClusters();
    if (several == 0) return true;
    const std::string spikes = several == 1 ? "1 spike belongs" : std::to_string(several) + " spikes belong";
    return Ask(spikes + " to more than one cluster.  A spike file keeps only the lowest cluster of each spike, so "
                        "the other memberships will be lost when the file is opened again.  Save anyway?",
               PromptButtons::YesNo) == PromptAnswer::Yes;
}

bool SpikeDataContainer::WriteHeader(AtomicFileWriter& writer) const {
    const auto block = HeaderToWrite();
    return writer.Write(block.data(), HeaderSize);
}

std::array<std::uint8_t, SpikeDataContainer::HeaderSize> SpikeDataContainer::HeaderToWrite() const {
    if (BlockHasHeaderMagic(mHeader.data())) return mHeader;

    // Data without a header of its own (pulled online, or an old file of records only)
    // gets one, so that the file is read with its record size and features again.
    std::string text = HeaderFirstLine;
    text += "\t-RecordSize " + std::to_string(mRecordSize) + "\r\n";
    text += "\t-ADMaxValue " + std::to_string(mADMaxValue) + "\r\n";
    for (int i = 0; i < SpikeRecord::NumFeatures && mFeatureCalcSet; ++i) {
        std::string definition;
        if (mFeatureCalcSet->GetFeature(i, definition) == StatusOk) text += "\t-Feature " + definition + "\r\n";
    }
    std::array<std::uint8_t, HeaderSize> block{};
    std::memcpy(block.data(), text.data(), std::min<std::size_t>(text.size(), HeaderSize - 1));
    return block;
}

bool SpikeDataContainer::WriteAllRecords(AtomicFileWriter& writer, platform::ProgressScope& progress) const {
    // The records in memory and the undo copy of the masks stay as they are.
    return WriteRecordsAsClusterNumbers(writer, RecordSpanOf(*this), std::nullopt, &progress);
}
