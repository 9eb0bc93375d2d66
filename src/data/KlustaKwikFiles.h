#pragma once
// KlustaKwikFiles: the two files exchanged with KlustaKwik, as text over a record span:
// the feature file (".fet.1") we write and the cluster file (".clu.1") it writes back.
// Free functions, no state; the caller writes or reads the file itself.

#include <array>
#include <string>
#include <vector>

#include "data/RecordSpan.h"

namespace KlustaKwikFiles {

// The feature file: the number of used features, CR LF, then per record the value of
// every used feature (increasing index) followed by one blank, then CR LF.
std::string FormatFeatureFile(const RecordSpan& records, const std::array<bool, 8>& useFeature);

// A cluster file read whole: line 1 (the cluster count) is skipped; every further line
// is the KlustaKwik cluster v of one record, turned into a mask (v - 1 outside 1..31
// becomes unassigned, mask 0; otherwise bit v - 2). A final line end ends the last line
// and adds none.
struct ClusterAssignments {
    std::vector<int> masks;   // one per value line, in file order
};
ClusterAssignments ParseClusterFile(const std::string& text);

// The mask of one KlustaKwik cluster value.
int MaskOfKlustaKwikCluster(int value);

}  // namespace KlustaKwikFiles
