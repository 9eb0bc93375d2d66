#include "panes/SizeBarReportEdit.h"

#include <QHeaderView>
#include <QVBoxLayout>

#include "panes/PaneLook.h"
#include "panes/core/SpikeFileSummary.h"

namespace {

constexpr int PathRole = Qt::UserRole;

constexpr const char* Headings[7] = {"Filename", "Num Spikes", "File Type", "Start TS",
                                     "Stop TS",  "Length (h:m:s.ms)", "Modified"};

}  // namespace

SizeBarReportEdit::SizeBarReportEdit(QWidget* parent)
    : CSizingControlBar(parent),
      mFileList(new QTreeWidget),
      mDirectoryLine(new QLineEdit),
      mDirectoryButton(new QPushButton(QStringLiteral(". . ."))) {
    auto* content = new QWidget(this);
    auto* strip = new QWidget(content);
    strip->setFixedHeight(22);
    mDirectoryButton->setParent(strip);
    mDirectoryButton->setObjectName(QString::number(DirectoryButtonId));
    mDirectoryButton->setGeometry(0, 2, 30, 18);
    mDirectoryLine->setParent(strip);
    mDirectoryLine->setObjectName(QString::number(DirectoryLineId));
    mDirectoryLine->setGeometry(32, 2, 203, 18);
    mDirectoryLine->setReadOnly(true);
    PaneLook::Apply(mDirectoryLine, PaneLook::TreeText);

    mFileList->setObjectName(QString::number(FileListId));
    mFileList->setRootIsDecorated(false);
    mFileList->setColumnCount(7);
    QStringList headings;
    for (const char* heading : Headings) headings << QString::fromLatin1(heading);
    mFileList->setHeaderLabels(headings);
    mFileList->header()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
    PaneLook::Apply(mFileList, PaneLook::TreeText);

    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(strip);
    layout->addWidget(mFileList);
    setWidget(content);

    connect(mDirectoryButton, &QPushButton::clicked, this, &SizeBarReportEdit::directoryButtonClicked);
    connect(mFileList, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        const QString path = item->data(0, PathRole).toString();
        if (!path.isEmpty()) emit fileActivated(path);
    });
    RefreshList();
}

void SizeBarReportEdit::SetDirectory(const QString& text) {
    mDirectoryLine->setText(text);
    mDirectoryLine->setToolTip(text);
    mDirectoryLine->setCursorPosition(0);
}

void SizeBarReportEdit::RefreshList() {
    mFileList->clear();
    mRowCount = 0;
    for (const SpikeFileRow& row : SpikeFileSummary::ListDirectory(mWorkingDirectory, mListOtherFiles)) {
        auto* item = new QTreeWidgetItem(mFileList);
        for (int i = 0; i < 7; ++i) {
            item->setText(i, QString::fromStdString(row.mColumns[i]));
            item->setTextAlignment(i, Qt::AlignRight | Qt::AlignVCenter);
        }
        item->setData(0, PathRole, QString::fromStdString(row.mPath));
        if (!row.mPath.empty()) {
            ++mRowCount;
        } else {
            // The message row is a sentence, not a file name: it runs across the columns
            // rather than being cut to the first one's width.
            item->setFirstColumnSpanned(true);
            item->setTextAlignment(0, Qt::AlignLeft | Qt::AlignVCenter);
        }
    }
    // Each column as wide as its heading and its values, so that none is cut and all
    // seven fit the pane's first width in the desktop's fonts; past the pane's width the
    // list scrolls. The message row runs across the columns and widens none.
    for (int i = 0; i < 7; ++i) mFileList->resizeColumnToContents(i);
}
