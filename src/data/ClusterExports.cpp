#include "data/ClusterExports.h"

#include <cstring>
#include <filesystem>

#include "clusters/ClusterEngineInterface.h"
#include "context/StatusCode.h"
#include "data/AtomicFileWriter.h"
#include "data/ClusterExportFiles.h"
#include "data/SpikeDataContainerInterface.h"
#include "platform/UserPrompts.h"
#include "platform/WindowRequests.h"

namespace {

constexpr std::size_t HeaderSize = 16384;

}  // namespace

void ClusterExports::ShowMessage(const std::string& text) const {
    if (mUserPrompts != nullptr) mUserPrompts->ShowMessage(text, platform::PromptButtons::Ok);
}

std::vector<int> ClusterExports::DefinedClusters() const {
    std::vector<int> clusters;
    if (mClusterEngine == nullptr) return clusters;
    for (int k = 1; k <= ClusterEngineInterface::MaxUserClusters; ++k)
        if (mClusterEngine->IsClusterDefined(k)) clusters.push_back(k);
    return clusters;
}

RecordSpan ClusterExports::Records() const {
    RecordSpan span;
    span.buffer = mData.GetRecordBuffer();
    span.count = span.buffer ? mData.GetNumRecords() : 0;
    span.recordSize = mData.GetRecordSize();
    span.channels = mData.GetNumChannels();
    span.featureOffset = mData.GetFeatureOffset();
    span.sampleOffset = mData.GetSampleOffset();
    span.maskOffset = mData.GetClusterMaskOffset();
    span.timestampOffset = mData.GetTimestampOffset();
    return span;
}

bool ClusterExports::WriteOutput(const std::string& path, const void* bytes, std::size_t size,
                                 std::string& error) const {
    AtomicFileWriter writer(path);
    if (writer.Open() && writer.Write(bytes, size) && writer.Commit()) return true;
    error = path + ": " + writer.ErrorText();
    return false;
}

void ClusterExports::ReportFiles(const std::string& writtenText, const std::vector<std::string>& failures) const {
    if (failures.empty()) {
        ShowMessage(writtenText);
        return;
    }
    std::string text = "These files could not be written:";
    for (const auto& failure : failures) text += "\r\n" + failure;
    ShowMessage(text);
}

int ClusterExports::SaveMultipleSpikeFiles(const std::uint8_t* headerBlock) {
    const RecordSpan records = Records();
    const std::vector<std::uint8_t> header(headerBlock, headerBlock + HeaderSize);
    for (int cluster : DefinedClusters()) {
        const std::string path = ClusterExportFiles::ClusterOutputName(
            mWorkingDirectory, mDataName, cluster, ClusterExportFiles::SpikeFileExtension(records.recordSize));
        // Without anyone to ask, an existing file is never overwritten.
        std::error_code ignored;
        if (std::filesystem::exists(path, ignored) &&
            (mUserPrompts == nullptr ||
             mUserPrompts->ShowMessage("The file " + path + " exists.  Would you like to overwrite this file?",
                                       platform::PromptButtons::YesNo) != platform::PromptAnswer::Yes))
            return StatusFailed;
        const auto bytes = ClusterExportFiles::FormatClusterSpikeFile(header, records, cluster);
        std::string error;
        if (!WriteOutput(path, bytes.data(), bytes.size(), error)) {
            ReportFiles({}, {error});
            return StatusFailed;
        }
    }
    ShowMessage("Spike files written to " + mWorkingDirectory);
    return StatusOk;
}

int ClusterExports::SaveTimestampFiles() {
    if (mWindowRequests != nullptr) mWindowRequests->SetCursor(platform::CursorShape::Wait);
    const RecordSpan records = Records();
    std::vector<std::string> failures;
    for (int cluster : DefinedClusters()) {
        const auto bytes = ClusterExportFiles::FormatMClustTimestamps(records, cluster);
        std::string error;
        if (!WriteOutput(ClusterExportFiles::ClusterOutputName(mWorkingDirectory, mDataName, cluster, ".t"),
                         bytes.data(), bytes.size(), error))
            failures.push_back(error);
    }
    if (mWindowRequests != nullptr) mWindowRequests->SetCursor(platform::CursorShape::Cross);
    ReportFiles("Timestamp files written to " + mWorkingDirectory + "/", failures);
    return failures.empty() ? StatusOk : StatusFailed;
}

int ClusterExports::SaveAsciiTimestampFiles() {
    const RecordSpan records = Records();
    std::vector<std::string> failures;
    for (int cluster : DefinedClusters()) {
        const std::string text = ClusterExportFiles::FormatAsciiTimestamps(records, cluster);
        std::string error;
        if (!WriteOutput(ClusterExportFiles::ClusterOutputName(mWorkingDirectory, mDataName, cluster, ".txt"),
                         text.data(), text.size(), error))
            failures.push_back(error);
    }
    ReportFiles("Timestamp files written to " + mWorkingDirectory + "/", failures);
    return failures.empty() ? StatusOk : StatusFailed;
}

int ClusterExports::SaveAvgWaveforms() {
    return WriteAvgWaveforms(mWorkingDirectory + "/" + mDataName + "_AvgWaveforms.csv");
}

int ClusterExports::WriteAvgWaveforms(const std::string& path) {
    const std::string text =
        ClusterExportFiles::FormatAvgWaveforms(Records(), DefinedClusters(), mSamplingFrequency, mADBitVolts);
    std::string error;
    if (!WriteOutput(path, text.data(), text.size(), error)) {
        ReportFiles({}, {error});
        return StatusFailed;
    }
    ShowMessage("Average waveform files written to " + mWorkingDirectory + "/");
    return StatusOk;
}

int ClusterExports::OpenTimestampFiles() {
    const RecordSpan records = Records();
    if (records.Empty()) {
        ShowMessage("You must first open a spike file!");
        return StatusFailed;
    }
    if (mUserPrompts == nullptr) return StatusFailed;
    platform::FileDialogRequest request;
    request.title = "Open Timestamp File";
    request.defaultExtension = "t";
    request.filters = {{"Timestamp Files(*.t)", {"*.t"}}, {"All Files (*.*)", {"*"}}};
    request.initialDirectory = mWorkingDirectory;
    const std::vector<std::string> paths = mUserPrompts->ChooseOpenFiles(request);
    if (paths.empty()) return StatusFailed;

    // New memberships are a change the user may want to take back, like any other.
    if (mClusterEngine != nullptr) mClusterEngine->SaveUndoState();
    mData.SaveClusterMasks();
    std::vector<std::string> refused;
    for (const auto& path : paths) {
        // A number outside 1..32 has no mask bit; guessing one would put spikes into a
        // cluster the user never named.
        int mask = ClusterExportFiles::ClusterNumberFromFileName(path);
        if (mask < 1 || mask > ClusterEngineInterface::MaxUserClusters) {
            refused.push_back(path + " (its name must end in _1 to _32 before the extension)");
            continue;
        }
        ClusterNumberToMask(mask);
        const int error = ClusterExportFiles::MarkTimestampFile(path, records, mask);
        if (error < 0) {
            refused.push_back(path + " (it is not a regular file)");
        } else if (error > 0) {
            refused.push_back(path + " (it could not be opened: " + std::strerror(error) + ")");
        }
    }
    if (!refused.empty()) {
        std::string text = "These timestamp files were not read:";
        for (const auto& line : refused) text += "\r\n" + line;
        ShowMessage(text);
    }
    if (mClusterEngine != nullptr) {
        mClusterEngine->UpdateAllClusterStatistics();
        mClusterEngine->DefineClustersFromSpikes();
    }
    return StatusOk;
}
