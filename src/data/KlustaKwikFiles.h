#pragma once
// KlustaKwikFiles: the two files exchanged with KlustaKwik, as text over a record span:
// the feature file (".fet.1") we write and the cluster file (".clu.1") it writes back.
// Free functions, no state; the caller writes the feature file itself.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "data/RecordSpan.h"

namespace KlustaKwikFiles {

// The feature file: the number of used features, CR LF, then per record the value of
// every used feature (increasing index) followed by one blank, then CR LF.
std::string FormatFeatureFile(const RecordSpan& records, const std::array<bool, 8>& useFeature);

// A cluster file for `records` spikes, read with bounds (the file is opened through
// ReadOnlyFile, so only a regular file is read): line 1 (the cluster count) is skipped;
// each of the next `records` lines is the KlustaKwik cluster v of one record, turned
// into a mask (v - 1 outside 1..31 becomes unassigned, mask 0; otherwise bit v - 2).
// Blank lines after the last record change nothing; anything else there, or a value
// line longer than KlustaKwik writes, makes the file one for more spikes.
struct ClusterAssignments {
    enum class Fit { Complete, TooFew, TooMany };
    Fit fit = Fit::TooFew;
    std::vector<int> masks;   // one per value line read, in file order
};
// Nothing when the file cannot be opened or is not a regular file.
std::optional<ClusterAssignments> ReadClusterFile(const std::string& path, int records);

// The mask of one KlustaKwik cluster value.
int MaskOfKlustaKwikCluster(int value);

}  // namespace KlustaKwikFiles
