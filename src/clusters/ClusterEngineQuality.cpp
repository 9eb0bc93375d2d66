// Cluster quality of the cluster engine (isolation distance and L-ratio). Not built yet:
// the measures stay 0 and the operation refuses with StatusInvalid.

#include "clusters/ClusterEngine.h"
#include "context/StatusCode.h"

int ClusterEngine::ComputeClusterQuality(int) { return StatusInvalid; }
