/*
 * Writes the per-cluster outputs of the loaded data into the working folder and reads timestamp
 * files back as cluster memberships. Clusters come from the cluster engine and bytes from
 * ClusterExportFiles. Each file goes through its own AtomicFileWriter, so a file that fails leaves
 * no temporary and its target untouched. Spike files stop at the first failure, while timestamp
 * files collect their failures and report them together. Messages go through the user prompts and
 * are dropped when there are none.
 */
#include "data/ClusterExports.h"

#include <cstring>

#include "clusters/ClusterEngineInterface.h"
#include "context/StatusCode.h"
#include "data/AtomicFileWriter.h"
#include "data/ClusterExportFiles.h"
#include "data/SpikeFileWriting.h"
#include "data/SpikeDataContainerInterface.h"
#include "platform/UserPrompts.h"
#include "platform/WindowRequests.h"

namespace {

// The size of the header block written first into every spike file; headerBlock must hold at least
// this many bytes.
constexpr std::size_t HeaderSize = 16384;

// "the spike file of cluster 3 was not written." or "the spike files of clusters 3, 5 and
// 7 were not written."
std::string SpikeFilesNotWritten(const std::vector<int>& clusters) {
    // Called with a non-empty list: {3, 5, 7} gives "3, 5 and 7", and {3, 5} gives "3 and 5".
    if (clusters.size() == 1) return "the spike file of cluster " + std::to_string(clusters[0]) + " was not written.";
    std::string text = "the spike files of clusters ";
    for (std::size_t i = 0; i < clusters.size(); ++i) {
        if (i > 0) text += i + 1 == clusters.size() ? " and " : ", ";
        text += std::to_string(clusters[i]);
    }
    return text + " were not written.";
}

}  // namespace

void ClusterExports::ShowMessage(const std::string& text) const {
    if (mUserPrompts != nullptr) mUserPrompts->ShowMessage(text, platform::PromptButtons::Ok);
}

// The cluster numbers 1 to MaxUserClusters that the engine has defined, in rising order; none
// without an engine.
std::vector<int> ClusterExports::DefinedClusters() const {
    std::vector<int> clusters;
    if (mClusterEngine == nullptr) return clusters;
    for (int k = 1; k <= ClusterEngineInterface::MaxUserClusters; ++k)
        if (mClusterEngine->IsClusterDefined(k)) clusters.push_back(k);
    return clusters;
}

bool ClusterExports::WriteOutput(const std::string& path, const void* bytes, std::size_t size,
                                 std::string& error) const {
    AtomicFileWriter writer(path);
    // The steps stop at the first failure, and ErrorText then belongs to that step; the writer
    // removes its temporary as it goes out of scope.
    if (CreateFileForWriting(writer) == StatusOk && writer.Write(bytes, size) && writer.Commit()) return true;
    error = path + ": " + writer.ErrorText();
    return false;
}

// writtenText is shown only when nothing failed; otherwise only the list of failures is shown.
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
    const RecordSpan records = RecordSpanOf(mData);
    const std::vector<int> clusters = DefinedClusters();
    for (std::size_t i = 0; i < clusters.size(); ++i) {
        const std::string path = ClusterExportFiles::ClusterOutputName(
            mWorkingDirectory, mDataName, clusters[i], ClusterExportFiles::SpikeFileExtension(records.recordSize));
        AtomicFileWriter writer(path);
        const int opened = OpenFileForWriting(writer);
        // No to the overwrite question stops without a word: the user knows where.
        if (opened == StatusFailed) return StatusFailed;
        // Unlike the timestamp saves, this one stops at the first failing file, and files already
        // written for earlier clusters stay.
        if (opened != StatusOk || !writer.Write(headerBlock, HeaderSize) ||
            !WriteClusterRecords(writer, records, clusters[i]) || !writer.Commit()) {
            // The files of the clusters from here on are not written; the user must know
            // which of the files in the folder are of this save.
            ShowMessage("These files could not be written:\r\n" + path + ": " + writer.ErrorText() +
                        "\r\nSaving stopped there: " + SpikeFilesNotWritten({clusters.begin() + i, clusters.end()}));
            return StatusFailed;
        }
    }
    ShowMessage("Spike files written to " + mWorkingDirectory);
    return StatusOk;
}

int ClusterExports::SaveTimestampFiles() {
    // The wait cursor stays for the whole loop and is set back to the cross before any message
    // appears.
    if (mWindowRequests != nullptr) mWindowRequests->SetCursor(platform::CursorShape::Wait);
    const RecordSpan records = RecordSpanOf(mData);
    std::vector<std::string> failures;
    for (int cluster : DefinedClusters()) {
        const auto bytes = ClusterExportFiles::FormatMClustTimestamps(records, cluster);
        std::string error;
        // A failing cluster does not stop the others; each failure is kept as "path: reason".
        if (!WriteOutput(ClusterExportFiles::ClusterOutputName(mWorkingDirectory, mDataName, cluster, ".t"),
                         bytes.data(), bytes.size(), error))
            failures.push_back(error);
    }
    if (mWindowRequests != nullptr) mWindowRequests->SetCursor(platform::CursorShape::Cross);
    ReportFiles("Timestamp files written to " + mWorkingDirectory + "/", failures);
    return failures.empty() ? StatusOk : StatusFailed;
}

int ClusterExports::SaveAsciiTimestampFiles() {
    const RecordSpan records = RecordSpanOf(mData);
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
    // One table for all defined clusters, at "<folder>/<name>_AvgWaveforms.csv".
    return WriteAvgWaveforms(mWorkingDirectory + "/" + mDataName + "_AvgWaveforms.csv");
}

int ClusterExports::WriteAvgWaveforms(const std::string& path) {
    const std::string text =
        ClusterExportFiles::FormatAvgWaveforms(RecordSpanOf(mData), DefinedClusters(), mSamplingFrequency, mADBitVolts);
    std::string error;
    if (!WriteOutput(path, text.data(), text.size(), error)) {
        // An empty written text with one failure shows just that failure.
        ReportFiles({}, {error});
        return StatusFailed;
    }
    ShowMessage("Average waveform files written to " + mWorkingDirectory + "/");
    return StatusOk;
}

int ClusterExports::ChooseTimestampFiles(std::vector<std::string>& paths) const {
    paths.clear();
    // Without prompts, or when the user picks nothing, paths stays empty and StatusFailed is
    // returned.
    if (mUserPrompts == nullptr) return StatusFailed;
    platform::FileDialogRequest request;
    request.title = "Open Timestamp File";
    request.defaultExtension = "t";
    request.filters = {{"Timestamp Files(*.t)", {"*.t"}}, {"All Files (*.*)", {"*"}}};
    request.initialDirectory = mWorkingDirectory;
    paths = mUserPrompts->ChooseOpenFiles(request);
    return paths.empty() ? StatusFailed : StatusOk;
}

int ClusterExports::OpenTimestampFiles() {
    const RecordSpan records = RecordSpanOf(mData);
    if (records.Empty()) {
        ShowMessage("You must first open a spike file!");
        return StatusFailed;
    }
    std::vector<std::string> paths;
    if (ChooseTimestampFiles(paths) != StatusOk) return StatusFailed;

    // New memberships are a change the user may want to take back, like any other.
    if (mClusterEngine != nullptr) mClusterEngine->SaveUndoState();
    // Both saves happen before any file changes a mask.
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
        // The number is passed to ClusterNumberToMask before being ORed into the records.
        ClusterNumberToMask(mask);
        // A file that cannot be opened changes no mask, and the remaining files are still read.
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
    // Statistics and clusters are rebuilt even when every file was refused, and the call returns
    // StatusOk either way.
    if (mClusterEngine != nullptr) {
        mClusterEngine->UpdateAllClusterStatistics();
        mClusterEngine->DefineClustersFromSpikes();
    }
    return StatusOk;
}
