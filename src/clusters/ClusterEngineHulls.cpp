// Convex hulls, the lasso and boundaries made from the spikes a cluster holds. Not built
// yet: each operation refuses with StatusInvalid and changes nothing.

#include "clusters/ClusterEngine.h"
#include "context/StatusCode.h"

int ClusterEngine::ComputeConvexHull(std::vector<IntPoint>&) { return StatusInvalid; }

int ClusterEngine::SelectSpikesInPolygon(const std::vector<IntPoint>&, const std::array<double, 16>&,
                                         const std::array<double, 16>&, const std::array<int, 4>&) {
    return StatusInvalid;
}

int ClusterEngine::CreateAllBoundariesFromAssignments() { return StatusInvalid; }
int ClusterEngine::CreateTemplatesForDefinedClusters() { return StatusInvalid; }
int ClusterEngine::CreateRangesForDefinedClusters() { return StatusInvalid; }
int ClusterEngine::CreateConvexHullsForDefinedClusters() { return StatusInvalid; }
int ClusterEngine::CreateConvexHullsFromAssignments(int) { return StatusInvalid; }
int ClusterEngine::CreateConvexHullsForSelectedClusters() { return StatusInvalid; }
int ClusterEngine::CreateRangesFromAssignments(int) { return StatusInvalid; }
int ClusterEngine::CreateRangesForSelectedClusters() { return StatusInvalid; }
int ClusterEngine::CreateTemplatesFromAssignments(int) { return StatusInvalid; }
int ClusterEngine::CreateTemplatesForSelectedClusters() { return StatusInvalid; }
