#include "panes/core/ClusterTreeContent.h"

#include "clusters/ClusterEngineInterface.h"

namespace {

// Appends `text` under the group named `group`, creating the group on its first child.
void AddToGroup(ClusterTreeItem& cluster, ClusterTreeItem*& groupItem, const char* group, std::string text) {
    if (groupItem == nullptr) {
        cluster.mChildren.push_back(ClusterTreeItem{group, {}});
        groupItem = &cluster.mChildren.back();
    }
    groupItem->mChildren.push_back(ClusterTreeItem{std::move(text), {}});
}

}  // namespace

std::vector<ClusterTreeItem> BuildClusterTree(ClusterEngineInterface* engine) {
    std::vector<ClusterTreeItem> roots;
    if (engine == nullptr) return roots;
    for (int n = 0; n <= 32; ++n) {
        if (!engine->IsClusterDefined(n)) continue;
        ClusterTreeItem cluster{"Cluster " + std::to_string(n), {}};
        if (n != 0) {
            // The groups are created in display order, so each pointer stays valid
            // until the next group is appended after it.
            ClusterTreeItem* group = nullptr;
            for (int f = 0; f < 8; ++f)
                if (engine->HasRange(n, f)) AddToGroup(cluster, group, "Range", "Range (Feature: " + std::to_string(f) + ")");
            group = nullptr;
            for (int c = 0; c < 4; ++c)
                if (engine->HasTemplate(n, c))
                    AddToGroup(cluster, group, "Template", "Template (Electrode: " + std::to_string(c) + ")");
            group = nullptr;
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < y; ++x)
                    if (engine->HasConvexHull(n, x, y))
                        AddToGroup(cluster, group, "Convex Hull",
                                   "ConvexHull (Feat: " + std::to_string(y) + "," + std::to_string(x) + ")");
        }
        roots.push_back(std::move(cluster));
    }
    return roots;
}
