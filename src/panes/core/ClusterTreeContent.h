#pragma once
// ClusterTreeContent: what the cluster definition pane shows, as plain data: one root
// item per defined cluster 0..32 and, under each user cluster, a group per boundary
// kind ("Range", "Template", "Convex Hull") with one item per boundary. Built anew by
// the pane on every refresh; user-interface thread (it reads the cluster engine).

#include <string>
#include <vector>

class ClusterEngineInterface;

struct ClusterTreeItem {
    std::string mText;
    std::vector<ClusterTreeItem> mChildren;
};

// Empty without an engine. Hulls are listed only in planes with x feature < y feature.
std::vector<ClusterTreeItem> BuildClusterTree(ClusterEngineInterface* engine);
