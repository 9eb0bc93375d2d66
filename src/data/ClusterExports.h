#pragma once
// ClusterExports: the per-cluster outputs of the spike data container (one spike file,
// one MClust timestamp file and one ASCII timestamp file per defined cluster, the
// average-waveform table) and the reading of MClust timestamp files into the masks.
// Outputs go to the working directory under names built from the data name; the
// clusters are those 1..32 the cluster engine reports as defined. Every file is written
// whole to a temporary file and renamed, so a failure never leaves a half-written file
// under its name, and every failure is told to the user, never counted as written.
// The container makes one per call and forwards to it; it owns nothing.
// User-interface thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "context/Ostrevant3DBase.h"
#include "data/RecordSpan.h"

class SpikeDataContainerInterface;

class ClusterExports : public Ostrevant3DBase {
public:
    explicit ClusterExports(SpikeDataContainerInterface& data) : mData(data) {}

    // Each file is `headerBlock` (16384 bytes) and the cluster's records. Asks before
    // overwriting; stops at the first refusal or failure (StatusFailed). A failure is
    // told, with the file and the clusters whose files were not written.
    int SaveMultipleSpikeFiles(const std::uint8_t* headerBlock);
    // Each returns StatusFailed when some file could not be written (after writing the rest).
    int SaveTimestampFiles();
    int SaveAsciiTimestampFiles();
    int SaveAvgWaveforms();
    int WriteAvgWaveforms(const std::string& path);
    // Marks the spikes named by the chosen MClust files with the cluster of each file's
    // name, after taking the undo snapshot.
    int OpenTimestampFiles();

private:
    // The multi-file chooser of timestamp files: 0 with the chosen paths, StatusFailed
    // (and no paths) when it is cancelled or there is nobody to ask.
    int ChooseTimestampFiles(std::vector<std::string>& paths) const;
    std::vector<int> DefinedClusters() const;
    // Writes through a temporary file and a rename; false (with a message) on failure.
    bool WriteOutput(const std::string& path, const void* bytes, std::size_t size, std::string& error) const;
    void ShowMessage(const std::string& text) const;
    // The closing message of a set of files: what was written where, and what failed.
    void ReportFiles(const std::string& writtenText, const std::vector<std::string>& failures) const;

    SpikeDataContainerInterface& mData;
};
