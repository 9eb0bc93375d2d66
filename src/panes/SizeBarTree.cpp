/*
 * Copies the cluster engine's tree content into the pane's CMultiTree. The tree is cleared and
 * rebuilt on each RefreshTree, and AddItems adds the children of each root at every depth.
 */
#include "panes/SizeBarTree.h"

#include "panes/PaneLook.h"
#include "panes/core/ClusterTreeContent.h"

namespace {

// Recursion follows mChildren to any depth, adding each item before its own children.
void AddItems(QTreeWidgetItem* parent, const std::vector<ClusterTreeItem>& items) {
    for (const auto& content : items) {
        auto* item = new QTreeWidgetItem(parent, QStringList{QString::fromStdString(content.mText)});
        AddItems(item, content.mChildren);
    }
}

}  // namespace

SizeBarTree::SizeBarTree(QWidget* parent) : CSizingControlBar(parent), mTree(new CMultiTree(this)) {
    mTree->setObjectName(QString::number(TreeId));
    mTree->setHeaderHidden(true);
    mTree->setRootIsDecorated(true);
    mTree->setColumnCount(1);
    // Nothing is dragged out of the pane: the tree tells of no drag.
    mTree->setDragEnabled(false);
    PaneLook::Apply(mTree, PaneLook::TreeText);
    setWidget(mTree);
    RefreshTree();
}

void SizeBarTree::RefreshTree() {
    mTree->clear();
    // The tree is cleared before this check, so a context that has lost its engine shows an empty
    // tree rather than the old clusters.
    if (mClusterEngine == nullptr) return;
    for (const auto& content : BuildClusterTree(mClusterEngine)) {
        auto* item = new QTreeWidgetItem(mTree, QStringList{QString::fromStdString(content.mText)});
        AddItems(item, content.mChildren);
    }
}
