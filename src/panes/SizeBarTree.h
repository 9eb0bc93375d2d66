#pragma once
// SizeBarTree: the "Cluster Definition Window" pane: a read-only tree of the defined
// clusters and the boundaries of each user cluster, mirrored from the cluster engine
// of the context and rebuilt completely by RefreshTree whenever the main window
// refreshes its panes. Selecting items changes nothing in the clusters. Owned by the
// main window; user-interface thread only.

#include "context/Ostrevant3DBase.h"
#include "panes/CSizingControlBar.h"
#include "panes/CMultiTree.h"

class SizeBarTree : public CSizingControlBar, public Ostrevant3DBase {
    Q_OBJECT
public:
    // How the main window creates, names and first sizes the pane.
    static constexpr const char* Title = "Cluster Definition Window";
    static constexpr int BarId = 201;
    static constexpr QSize DefaultSize{250, 500};
    static constexpr int TreeId = 26881;

    explicit SizeBarTree(QWidget* parent = nullptr);

    // Without a cluster engine in the context the tree stays empty. Items start collapsed.
    void RefreshTree();

    CMultiTree* mTree;
};
