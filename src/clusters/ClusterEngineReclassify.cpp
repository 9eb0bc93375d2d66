// Reclassification and time-range filtering of the cluster engine: turning boundaries
// and time ranges into spike membership. Not built yet: each operation refuses with
// StatusInvalid and changes nothing.

#include "clusters/ClusterEngine.h"
#include "context/StatusCode.h"

int ClusterEngine::ReclassifyAllSpikes() { return StatusInvalid; }

int ClusterEngine::ApplyClusterBoundaries(int) { return StatusInvalid; }

int ClusterEngine::ClassifySpikesIntoCluster(int) { return StatusInvalid; }

int ClusterEngine::ApplyClusterTimeRange(int) { return StatusInvalid; }
