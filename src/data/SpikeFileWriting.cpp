/*
 * Carries records to disk behind an overwrite question. OpenFileForWriting asks before replacing
 * an existing regular file, then hands off to CreateFileForWriting. WriteRecordsAsClusterNumbers
 * copies records piece by piece into a scratch buffer, swaps each mask for its lowest cluster
 * number, and appends the kept ones. ReportFileProgress turns byte counts into the step text and
 * percentage.
 */
#include "data/SpikeFileWriting.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "context/NumberText.h"
#include "context/Ostrevant3DBase.h"
#include "context/StatusCode.h"
#include "platform/ProgressReporter.h"
#include "platform/UserPrompts.h"

void ReportFileProgress(platform::ProgressScope& progress, std::size_t done, std::size_t total, const char* verb) {
    // A total of 0 counts as finished, which also avoids a division by zero. Otherwise 3 MB done
    // of 12 MB gives 25.
    const int percent =
        total == 0 ? 100 : static_cast<int>(static_cast<double>(done) * 100.0 / static_cast<double>(total));
    progress.Update(FormatC("%.1f of %.1f MB %s", static_cast<double>(done) / 1048576.0,
                            static_cast<double>(total) / 1048576.0, verb),
                    percent);
}

int OpenFileForWriting(AtomicFileWriter& writer) {
    const std::string& path = writer.TargetPath();
    struct stat status {};
    // Only an existing regular file gets the question. A missing path, or a folder, goes straight
    // to creation.
    if (::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
        platform::UserPrompts* prompts = Ostrevant3DBase::mUserPrompts;
        // Without anyone to ask, nothing is overwritten.
        if (prompts == nullptr ||
            prompts->ShowMessage("The file " + path + " exists.  Would you like to overwrite this file?",
                                 platform::PromptButtons::YesNo,
                                 platform::PromptIcon::Question) != platform::PromptAnswer::Yes)
            return StatusFailed;
    }
    return CreateFileForWriting(writer);
}

int CreateFileForWriting(AtomicFileWriter& writer) {
    if (writer.Open()) return StatusOk;
    // A failed open with no recorded error number still gives EIO. A failure is therefore always a
    // positive number.
    return writer.ErrorNumber() > 0 ? writer.ErrorNumber() : EIO;
}

bool WriteRecordsAsClusterNumbers(AtomicFileWriter& writer, const RecordSpan& records, std::optional<int> onlyCluster,
                                  platform::ProgressScope* progress) {
    // The masks become cluster numbers in a copy, piece by piece.
    const std::size_t recordSize = static_cast<std::size_t>(records.recordSize);
    const std::size_t count = records.Empty() ? 0 : static_cast<std::size_t>(records.count);
    // Both max calls keep the piece at one record or more, and a record size of 0 cannot divide by
    // zero. For example, 100-byte records give 1048576 / 100 = 10485 records per piece.
    const std::size_t perPiece = std::max<std::size_t>(1, FilePieceBytes / std::max<std::size_t>(1, recordSize));
    const std::size_t total = count * recordSize;
    std::vector<std::uint8_t> piece(perPiece * recordSize);
    for (std::size_t first = 0; first < count; first += perPiece) {
        if (progress != nullptr) {
            // The step is reported before each piece, with the bytes handled so far. Cancelling at
            // that point stops before the piece is written.
            ReportFileProgress(*progress, first * recordSize, total, "written");
            if (progress->Cancelled()) return false;
        }
        const std::size_t end = std::min(count, first + perPiece);
        std::size_t kept = 0;
        for (std::size_t r = first; r < end; ++r) {
            int cluster = records.Mask(static_cast<int>(r));
            Ostrevant3DBase::MaskToLowestCluster(cluster);
            // Records of other clusters are skipped without leaving gaps. `kept` packs the chosen
            // ones at the front of the piece.
            if (onlyCluster && cluster != *onlyCluster) continue;
            std::uint8_t* record = piece.data() + kept * recordSize;
            std::memcpy(record, records.Record(static_cast<int>(r)), recordSize);
            // Only the copy in `piece` gets the cluster number, so the caller's records keep their
            // masks.
            SpikeRecord::Store<std::int32_t>(record + records.maskOffset, cluster);
            ++kept;
        }
        // A piece in which no record matched writes nothing.
        if (kept > 0 && !writer.Write(piece.data(), kept * recordSize)) return false;
    }
    return true;
}

bool WriteClusterRecords(AtomicFileWriter& writer, const RecordSpan& records, int cluster) {
    return WriteRecordsAsClusterNumbers(writer, records, cluster, nullptr);
}
