#include "panes/SizeBarReport.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <algorithm>

#include "panes/PaneLook.h"
#include "panes/core/ClusterReportContent.h"

SizeBarReport::SizeBarReport(QWidget* parent) : CSizingControlBar(parent), mList(new QTreeWidget(this)) {
    mList->setObjectName(QString::number(ListId));
    mList->setRootIsDecorated(false);
    mList->setColumnCount(2);
    mList->setHeaderLabels({QString(), QString()});
    mList->header()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
    mList->setColumnWidth(0, 100);
    mList->setColumnWidth(1, ValueColumnWidth);
    mList->setSelectionMode(QAbstractItemView::SingleSelection);
    PaneLook::Apply(mList, PaneLook::ReportText);
    setWidget(mList);
    // The label column fits the longest label the report can hold, whatever is selected,
    // so no label is ever cut and the column does not jump between refreshes.
    const QFontMetrics metrics(mList->font());
    int widest = 0;
    for (const auto& label : ClusterReportLabels())
        widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(label)));
    const int margin = mList->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, mList) + 1;
    mList->setColumnWidth(0, std::max(mList->columnWidth(0), widest + 2 * margin + 1));
    RefreshList();
}

void SizeBarReport::RefreshList() {
    mList->clear();
    for (const auto& row : BuildClusterReport(mClusterEngine, mSpikeData)) {
        auto* item = new QTreeWidgetItem(mList, {QString::fromStdString(row.mLabel), QString::fromStdString(row.mValue)});
        item->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    }
    // A figure measured on fewer features carries a note that the default width cuts.
    mList->resizeColumnToContents(1);
    if (mList->columnWidth(1) < ValueColumnWidth) mList->setColumnWidth(1, ValueColumnWidth);
}
