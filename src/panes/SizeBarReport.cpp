#include "panes/SizeBarReport.h"

#include <QHeaderView>

#include "panes/PaneLook.h"
#include "panes/core/ClusterReportContent.h"

SizeBarReport::SizeBarReport(QWidget* parent) : CSizingControlBar(parent), mList(new QTreeWidget(this)) {
    mList->setObjectName(QString::number(ListId));
    mList->setRootIsDecorated(false);
    mList->setColumnCount(2);
    mList->setHeaderLabels({QString(), QString()});
    mList->header()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
    mList->setColumnWidth(0, 100);
    mList->setColumnWidth(1, 100);
    mList->setSelectionMode(QAbstractItemView::SingleSelection);
    PaneLook::Apply(mList, PaneLook::ReportText);
    setWidget(mList);
    RefreshList();
}

void SizeBarReport::RefreshList() {
    mList->clear();
    for (const auto& row : BuildClusterReport(mClusterEngine, mSpikeData)) {
        auto* item = new QTreeWidgetItem(mList, {QString::fromStdString(row.mLabel), QString::fromStdString(row.mValue)});
        item->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    }
}
