/*
 * Runs the external clustering program over the container's spikes and applies what it writes
 * back. Run fills the dialog with feature labels, the file base and the program path from
 * FindProgram. Once the user accepts, it writes the feature file, deletes any old cluster file and
 * starts the program through the process runner inside a progress scope. Only after a zero exit
 * status and an existing cluster file does it hand that file to ReadClusters. ReadClusters judges
 * the whole file against the record count before it saves undo state, clears the clusters and sets
 * every record's mask. Failures are reported through ShowMessage, which does nothing without user
 * prompts.
 */
#include "data/KlustaKwikExchange.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "clusters/ClusterEngineInterface.h"
#include "context/NumberText.h"
#include "context/StatusCode.h"
#include "data/AtomicFileWriter.h"
#include "data/KlustaKwikDialog.h"
#include "data/KlustaKwikDialogRunner.h"
#include "data/KlustaKwikFiles.h"
#include "data/SpikeDataContainerInterface.h"
#include "platform/ProcessRunner.h"
#include "platform/ProgressReporter.h"
#include "platform/UserPrompts.h"
#include "platform/WindowRequests.h"

namespace {

// How many trailing lines of the program's output LastLines puts into the exit-status message.
constexpr int OutputLinesShown = 12;

// The child starts in the working directory, so a relative path handed to it (a
// relative PATH entry, a relative working directory) would be resolved a second time there.
std::string Absolute(const std::filesystem::path& path) {
    std::error_code error;
    const auto absolute = std::filesystem::absolute(path, error);
    // When the path cannot be made absolute, it is returned as given, so a lookup failure never
    // empties it.
    return error ? path.string() : absolute.string();
}

bool IsExecutableFile(const std::filesystem::path& path) {
    std::error_code error;
    // Directories carry execute permission for searching, so the access check alone would take a
    // directory of that name for the program.
    return std::filesystem::is_regular_file(path, error) && access(path.c_str(), X_OK) == 0;
}

// The last lines of a program's output, for a message.
std::string LastLines(const std::string& output, int lines) {
    // Trailing CR and LF are dropped first; output made only of line breaks gives an empty text.
    const std::size_t end = output.find_last_not_of("\r\n");
    if (end == std::string::npos) return {};
    std::size_t start = end;
    // Walks back, counting newlines, until the requested count is reached. For "a\nb\nc\n" and 2
    // lines, end is at 'c', the second newline found is the one after 'a', start becomes 2, and
    // "b\nc" is returned. With fewer lines than asked, start reaches 0 and the whole output is
    // returned.
    for (int found = 0; start > 0; --start)
        if (output[start - 1] == '\n' && ++found == lines) break;
    return output.substr(start, end + 1 - start);
}

// Used both when no program was found and when the start failed; the command text shows the user
// exactly what was to be started.
std::string FailedStartMessage(const std::string& command) {
    return std::string("Failed to create ") + KlustaKwikDialog::ProgramName + " child process.  Is " +
           KlustaKwikDialog::ProgramName + " in the same directory as Ostrevant?" +
           "\r\n\r\n---- Command line used ---- \r\n" + command;
}

}  // namespace

void KlustaKwikExchange::ShowMessage(const std::string& text) const {
    // Without user prompts, messages are dropped, and every caller still returns its status.
    if (mUserPrompts != nullptr) mUserPrompts->ShowMessage(text, platform::PromptButtons::Ok);
}

std::string KlustaKwikExchange::ExecutableDirectory() {
    std::error_code error;
    // /proc/self/exe is the Linux link to the running binary; any read failure gives an empty
    // directory, which FindProgram then skips.
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : self.parent_path().string();
}

std::string KlustaKwikExchange::FindProgram(const std::string& besideDirectory, const std::string& searchPath) {
    const std::string name = KlustaKwikDialog::ProgramName;
    // The executable's own directory is tried before any PATH entry.
    if (!besideDirectory.empty() && IsExecutableFile(std::filesystem::path(besideDirectory) / name))
        return Absolute(std::filesystem::path(besideDirectory) / name);
    std::size_t at = 0;
    // The `<=` lets the loop visit the segment after a trailing colon. An empty segment (leading,
    // trailing or "::") means the current directory, as in shell PATH rules; ":/usr/bin" tries "."
    // and then "/usr/bin".
    while (at <= searchPath.size()) {
        std::size_t end = searchPath.find(':', at);
        if (end == std::string::npos) end = searchPath.size();
        const std::string directory = end > at ? searchPath.substr(at, end - at) : std::string(".");
        // Without the emptiness check, an empty list would be one empty segment and search ".";
        // here it searches nothing.
        if (!searchPath.empty() && IsExecutableFile(std::filesystem::path(directory) / name))
            return Absolute(std::filesystem::path(directory) / name);
        // end + 1 steps past the colon; after the last segment it exceeds the size and ends the
        // loop.
        at = end + 1;
    }
    return {};
}

std::string KlustaKwikExchange::CommandText(const std::string& program, const std::vector<std::string>& arguments) {
    std::string text = program;
    for (const auto& argument : arguments) {
        // Empty arguments and those holding a blank, tab or double quote are quoted. Program p
        // with {"a b", "c"} gives p "a b" c.
        const bool quote = argument.empty() || argument.find_first_of(" \t\"") != std::string::npos;
        text += quote ? " \"" + argument + "\"" : " " + argument;
    }
    return text;
}

int KlustaKwikExchange::WriteFeatureFile(const std::string& path) {
    const std::string text = KlustaKwikFiles::FormatFeatureFile(RecordSpanOf(mData), mUseFeature);
    AtomicFileWriter writer(path);
    // Short-circuit order matters: Write runs only after Open succeeds, and Commit only after
    // Write, so the first failing step ends the chain and its ErrorText is shown.
    if (writer.Open() && writer.Write(text.data(), text.size()) && writer.Commit()) return StatusOk;
    ShowMessage("The feature file " + path + " could not be written: " + writer.ErrorText());
    return StatusFailed;
}

int KlustaKwikExchange::ReadClusters(const std::string& path) {
    const RecordSpan records = RecordSpanOf(mData);
    // An empty span means no spike file is loaded, so there are no records to put the values on.
    if (records.Empty()) {
        ShowMessage("You must first open the corresponding spike file to apply these cluster assignments.");
        return StatusFailed;
    }
    // The whole file is judged before anything changes: a file for other data must not
    // wipe the clusters the user has.
    const auto assignments = KlustaKwikFiles::ReadClusterFile(path, records.count);
    // A file that cannot be opened, or is not a regular file, fails without a message.
    if (!assignments) return StatusFailed;
    if (assignments->fit == KlustaKwikFiles::ClusterAssignments::Fit::TooMany) {
        ShowMessage("The KlustaKwik output contained more spikes than the current data.\r\n"
                    "Most likely this is the wrong .clu file for the current data set.");
        return StatusFailed;
    }
    if (assignments->fit == KlustaKwikFiles::ClusterAssignments::Fit::TooFew) {
        ShowMessage("The KlustaKwik file was incomplete.");
        return StatusFailed;
    }

    // Both snapshots are taken before DeleteAllClusters and the mask writes, so they capture the
    // clusters as they were.
    if (mClusterEngine != nullptr) mClusterEngine->SaveUndoState();
    mData.SaveClusterMasks();
    if (mClusterEngine != nullptr) mClusterEngine->DeleteAllClusters();
    // A Complete fit means there is one mask per record, so the index stays in range.
    for (int i = 0; i < records.count; ++i) records.SetMask(i, assignments->masks[static_cast<std::size_t>(i)]);
    if (mClusterEngine != nullptr) {
        // Statistics are recomputed from the new masks before the clusters are rebuilt from the
        // spikes.
        mClusterEngine->UpdateAllClusterStatistics();
        mClusterEngine->DefineClustersFromSpikes();
    }
    return StatusOk;
}

std::string KlustaKwikExchange::FileBase() const { return Absolute(mWorkingDirectory + "/" + mDataName); }

int KlustaKwikExchange::WriteKlustaKwikFeatures() { return WriteFeatureFile(FileBase() + ".fet.1"); }

int KlustaKwikExchange::Run(KlustaKwikDialog& dialog, KlustaKwikDialogRunner* runner) {
    const std::string base = FileBase();
    const std::string clusterFile = base + ".clu.1";
    for (int i = 0; i < KlustaKwikDialog::NumFeatures; ++i) {
        std::string label;
        // Labels come from the data, so each of the NumFeatures dialog entries shows the current
        // feature name.
        mData.GetFeatureString(i, label);
        dialog.SetFeatureLabel(label, i);
    }
    dialog.SetFeatureFileName(base);
    // An unset PATH is searched as empty, so only the executable's directory is tried.
    const char* path = std::getenv("PATH");
    const std::string program = FindProgram(ExecutableDirectory(), path ? path : "");
    // Without a found program the dialog shows the bare name, and the start is still refused
    // later.
    dialog.SetProgram(program.empty() ? KlustaKwikDialog::ProgramName : program);
    // A missing runner or a cancelled dialog ends here, before anything is written.
    if (runner == nullptr || !runner->Run(dialog)) return StatusOk;

    dialog.CapMaxPossibleClusters();
    // Copied into the container's array before writing, because WriteFeatureFile formats with
    // mUseFeature.
    mUseFeature = dialog.mUseFeature;
    // A failed write has already shown its message; Run returns 0 either way.
    if (WriteKlustaKwikFeatures() != StatusOk) return StatusOk;
    if (dialog.mOnlyWriteFeatureFiles) return StatusOk;
    // The threshold is checked only after the feature file is written, so that file exists even
    // when the threshold is refused.
    if (!dialog.HasValidDistThresh()) {
        ShowMessage("DistThresh must be a number above 0.");
        return StatusOk;
    }

    const std::vector<std::string> arguments = dialog.RunArguments();
    const std::string command = dialog.RunCommandLine();
    // Checked this late so that the feature file is written and the message can show the exact
    // command that could not start.
    if (program.empty() || mProcessRunner == nullptr) {
        ShowMessage(FailedStartMessage(command));
        return StatusOk;
    }

    std::error_code error;
    std::filesystem::remove(clusterFile, error);   // no error when there is none to remove
    if (error) {
        ShowMessage("The old cluster file " + clusterFile + " could not be deleted, so " +
                    KlustaKwikDialog::ProgramName + " was not started.");
        return StatusOk;
    }

    // The wait cursor covers the whole blocking run, and the cross cursor is restored before any
    // result is judged.
    if (mWindowRequests != nullptr) mWindowRequests->SetCursor(platform::CursorShape::Wait);
    platform::ProcessResult result;
    {
        // The inner block closes the progress scope before any message below is shown.
        platform::ProgressScope progress(mProgressReporter, std::string("Running ") + KlustaKwikDialog::ProgramName);
        result = mProcessRunner->Run(program, arguments, mWorkingDirectory, progress.Reporter());
    }
    if (mWindowRequests != nullptr) mWindowRequests->SetCursor(platform::CursorShape::Cross);

    if (result.cancelled) {
        // Whatever the stopped run wrote is no result: it must not be opened as one later.
        std::filesystem::remove(clusterFile, error);
        return StatusOk;
    }
    if (!result.started) {
        ShowMessage(FailedStartMessage(command) + "\r\n\r\n" + result.startError);
        return StatusOk;
    }
    // A nonzero exit keeps the clusters; the message carries the last OutputLinesShown lines of
    // output and the command.
    if (result.exitCode != 0) {
        ShowMessage(FormatC("%s ended with exit status %d; the clusters were not changed.", KlustaKwikDialog::ProgramName,
                            result.exitCode) +
                    "\r\n\r\n---- Last output ---- \r\n" + LastLines(result.output, OutputLinesShown) +
                    "\r\n\r\n---- Command line used ---- \r\n" + command);
        return StatusOk;
    }
    // Exit status 0 without a cluster file still changes nothing.
    if (!std::filesystem::exists(clusterFile, error)) {
        ShowMessage(std::string(KlustaKwikDialog::ProgramName) + " wrote no cluster file " + clusterFile +
                    "; the clusters were not changed.");
        return StatusOk;
    }
    // ReadClusters shows its own failures; Run returns 0 regardless.
    ReadClusters(clusterFile);
    return StatusOk;
}
