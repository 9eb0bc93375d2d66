#pragma once
// SizeBarReport: the "Cluster Information Window" pane: a two-column list of the
// selected user clusters (number, spike count, isolation distance, L-ratio; "n/a" where
// a quality could not be measured) and the totals over the selection and the data,
// rebuilt completely by RefreshList on every refresh of the panes. Owned by the main
// window; user-interface thread only.

#include <QTreeWidget>

#include "context/Ostrevant3DBase.h"
#include "panes/CSizingControlBar.h"

class SizeBarReport : public CSizingControlBar, public Ostrevant3DBase {
    Q_OBJECT
public:
    // How the main window creates, names and first sizes the pane.
    static constexpr const char* Title = "Cluster Information Window";
    static constexpr int BarId = 202;
    static constexpr QSize DefaultSize{250, 250};
    static constexpr int ListId = 26885;
    // The value column's narrowest width; it widens for values that need more.
    static constexpr int ValueColumnWidth = 100;

    explicit SizeBarReport(QWidget* parent = nullptr);

    // Reads the cluster engine and the spike data of the context (either may be missing).
    void RefreshList();

    QTreeWidget* mList;
};
