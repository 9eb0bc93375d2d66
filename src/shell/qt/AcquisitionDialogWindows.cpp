/*
 * Builds the Qt windows of three acquisition dialogs over their plain dialog objects: each window
 * fills its widgets from the object, and its accept hands the entered values back, staying open
 * when the object refuses them. The runner shows the object-list and remote-host windows modally
 * under its parent and reports whether the user accepted.
 */
#include "shell/qt/AcquisitionDialogWindows.h"

#include <QAbstractItemView>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/qt/OverrideCursorPause.h"
#include "shell/qt/SmallDialogWindows.h"

VistrelObjectWindow::VistrelObjectWindow(VistrelObjectDialog& dialog, QWidget* parent)
    : QDialog(parent), mDialog(dialog), mList(new QTreeWidget(this)), mOkButton(new QPushButton(QStringLiteral("OK"), this)) {
    setWindowTitle(QStringLiteral("Vistrel Spike Objects"));
    mList->setRootIsDecorated(false);
    // ExtendedSelection lets Ctrl and Shift clicks choose several entities, and SelectRows makes a
    // click take both columns of a row.
    mList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    mList->setSelectionBehavior(QAbstractItemView::SelectRows);
    mList->setHeaderLabels({QStringLiteral("AcqEnt"), QStringLiteral("Type")});
    mList->setColumnWidth(0, 80);
    mList->setColumnWidth(1, 100);
    // InitDialog runs before the rows are read and before the caption and button text are looked
    // at, and its result is the row to preselect, or a negative value for none.
    const int preselected = mDialog.InitDialog();
    for (const auto& row : mDialog.Rows())
        mList->addTopLevelItem(
            new QTreeWidgetItem({QString::fromStdString(row.name), QString::fromStdString(row.type)}));
    if (!mDialog.mCaption.empty()) setWindowTitle(QString::fromStdString(mDialog.mCaption));
    if (!mDialog.mButtonText.empty()) mOkButton->setText(QString::fromStdString(mDialog.mButtonText));
    // Selected before the buttons are wired, so the first offerOk call already counts the
    // preselected row as a choice and enables OK.
    if (preselected >= 0) mList->topLevelItem(preselected)->setSelected(true);

    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    mOkButton->setDefault(true);
    // Without a chosen entity the button would do nothing: it waits for a choice, and
    // the row that merely has the focus does not count as one.
    auto offerOk = [this] { mOkButton->setEnabled(!mList->selectedItems().isEmpty()); };
    offerOk();
    connect(mList, &QTreeWidget::itemSelectionChanged, this, offerOk);
    connect(mOkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(mOkButton);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(mList);
    layout->addLayout(buttons);
}

void VistrelObjectWindow::accept() {
    std::vector<int> rows;
    // The order of selectedItems need not follow the rows, so the indices are sorted to hand OnOk
    // increasing rows; choosing row 4 and then row 1 gives [1, 4].
    for (QTreeWidgetItem* item : mList->selectedItems()) rows.push_back(mList->indexOfTopLevelItem(item));
    std::sort(rows.begin(), rows.end());
    // When OnOk refuses the rows, the window stays open with the selection as it was.
    if (mDialog.OnOk(rows)) QDialog::accept();
}

RemoteHostWindow::RemoteHostWindow(RemoteHostDialog& dialog, QWidget* parent)
    : QDialog(parent), mDialog(dialog), mField(new QLineEdit(this)) {
    setWindowTitle(QStringLiteral("Remote Host"));
    mField->setText(QString::fromStdString(mDialog.mHostName));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(mField);
    layout->addWidget(ok);
    layout->addWidget(cancel);
}

void RemoteHostWindow::accept() {
    // The field's text is stored as typed, blanks and all, and OK never refuses it; Cancel leaves
    // mHostName as the caller set it.
    mDialog.mHostName = mField->text().toStdString();
    QDialog::accept();
}

VistreLinkWindow::VistreLinkWindow(VistreLinkDlg& dialog, QWidget* parent)
    : QDialog(parent), mDialog(dialog), mHost(new QLineEdit(this)), mEntity(new QLineEdit(this)),
      mPort(new QLineEdit(this)), mOkButton(new QPushButton(QStringLiteral("OK"), this)) {
    setWindowTitle(QStringLiteral("Vistrel Link"));
    mHost->setText(QString::fromStdString(mDialog.mHost));
    mEntity->setText(QString::fromStdString(mDialog.mEntity));
    mPort->setText(QString::number(mDialog.mPort));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    mOkButton->setDefault(true);
    connect(mOkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Vistrel Host"), mHost);
    fields->addRow(QStringLiteral("Acq Entity"), mEntity);
    fields->addRow(QStringLiteral("Port (default 8888)"), mPort);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(mOkButton);
    buttons->addWidget(cancel);
    // The stretch keeps OK and Cancel at the top of their column beside the three fields.
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
}

void VistreLinkWindow::accept() {
    if (!mDialog.OnOK(mHost->text().toStdString(), mEntity->text().toStdString(), mPort->text().toStdString())) {
        ShowInvalidEntry(this, VistreLinkDlg::InvalidPortMessage);
        // The focus moves to the port field because the refusal message is about the port.
        mPort->setFocus();
        return;
    }
    QDialog::accept();
}

bool QtAcquisitionDialogRunner::RunObjectDialog(VistrelObjectDialog& dialog) {
    // The pause object lives until the function returns, so it spans the whole modal exec.
    const platform::OverrideCursorPause normalCursor;
    VistrelObjectWindow window(dialog, mParent);
    // Only an accepted window returns true; Cancel, Escape or closing the window return false.
    return window.exec() == QDialog::Accepted;
}

bool QtAcquisitionDialogRunner::RunRemoteHostDialog(RemoteHostDialog& dialog) {
    const platform::OverrideCursorPause normalCursor;
    RemoteHostWindow window(dialog, mParent);
    return window.exec() == QDialog::Accepted;
}
