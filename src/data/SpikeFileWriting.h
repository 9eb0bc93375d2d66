#pragma once
// SpikeFileWriting: the steps that every spike file and per-cluster output of the spike
// data container goes through on its way to disk: the question before an existing file
// is replaced, the creation of the file (an AtomicFileWriter, so a failure never leaves
// a half-written file under the name), and the records written with their lowest cluster
// number in place of the mask. Free functions without state of their own; questions go
// through Ostrevant3DBase::mUserPrompts. User-interface thread only.

#include <cstddef>
#include <optional>

#include "data/AtomicFileWriter.h"
#include "data/RecordSpan.h"

namespace platform {
class ProgressScope;
}

// Spike files are read and written in pieces of this size, each a step of the progress shown.
inline constexpr std::size_t FilePieceBytes = std::size_t{1} << 20;

// "3.0 of 12.5 MB <verb>" and its percentage, as the next step of `progress`.
void ReportFileProgress(platform::ProgressScope& progress, std::size_t done, std::size_t total, const char* verb);

// When the writer's target is an existing file, the user is asked "The file <path>
// exists.  Would you like to overwrite this file?"; No, or nobody to ask, gives
// StatusFailed and leaves the file alone. A target that is no file (a folder, say) is not
// asked about: creating fails on it. Then CreateFileForWriting.
int OpenFileForWriting(AtomicFileWriter& writer);
// Creates the writer's file without a question: StatusOk, or the system's error number
// (above 0) with the writer's ErrorText telling why.
int CreateFileForWriting(AtomicFileWriter& writer);

// Appends the records in record order, every one or only those whose lowest cluster is
// `onlyCluster`, each with that lowest cluster number (0 for none) in place of its mask;
// the records themselves stay as they are. Written a piece at a time; with a progress
// scope each piece is a step of it, and stopping it stops the writing. False when the
// writer failed or the user stopped.
bool WriteRecordsAsClusterNumbers(AtomicFileWriter& writer, const RecordSpan& records, std::optional<int> onlyCluster,
                                  platform::ProgressScope* progress);
// The records of one cluster, as above.
bool WriteClusterRecords(AtomicFileWriter& writer, const RecordSpan& records, int cluster);
