/*
 * Builds the Qt windows of the data-range and expand-cluster dialogs over dialog objects passed by
 * reference, which hold the value and judge the entry. Each constructor lays out a field, a label
 * and an OK/Cancel row, then fills the field from its dialog object. OK reaches accept, which
 * hands the field's text to that object's OnOK, and only a true result closes the window.
 */
#include "shell/qt/SmallDialogWindows.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include "context/Ostrevant3DBase.h"
#include "platform/UserPrompts.h"

namespace {

// OK as the default button, Cancel beside it, both wired to the window.
QHBoxLayout* OkCancelRow(QDialog* window, QPushButton*& okButton) {
    auto* row = new QHBoxLayout;
    okButton = new QPushButton(QObject::tr("OK"), window);
    // As the default button, OK also fires on Enter in the field, so that path goes through the
    // same accept check.
    okButton->setDefault(true);
    auto* cancelButton = new QPushButton(QObject::tr("Cancel"), window);
    QObject::connect(okButton, &QPushButton::clicked, window, &QDialog::accept);
    QObject::connect(cancelButton, &QPushButton::clicked, window, &QDialog::reject);
    row->addWidget(okButton);
    row->addWidget(cancelButton);
    return row;
}

}  // namespace

void ShowInvalidEntry(QWidget* window, const char* message) {
    // An installed UserPrompts shows the message; otherwise a Qt warning box titled like the
    // window does, with the text read as Latin-1.
    if (platform::UserPrompts* prompts = Ostrevant3DBase::mUserPrompts) {
        prompts->ShowMessage(message, platform::PromptButtons::Ok, platform::PromptIcon::Warning);
    } else {
        QMessageBox::warning(window, window->windowTitle(), QString::fromLatin1(message));
    }
}

DataRangeAdjustWindow::DataRangeAdjustWindow(DataRangeAdjustDialog& dialog, QWidget* parent)
    : QDialog(parent), mDialog(dialog), mField(new QLineEdit(this)), mOkButton(nullptr) {
    setWindowTitle(tr("Data Range"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(tr("Adjust Data Range"), this), 0, 0);
    layout->addWidget(mField, 0, 1);
    layout->addLayout(OkCancelRow(this, mOkButton), 1, 0, 1, 2);
    // OnInitDialog runs before the field is filled, so the field shows mEditValue as it stands
    // after that call.
    mDialog.OnInitDialog();
    mField->setText(QString::number(mDialog.mEditValue));
}

void DataRangeAdjustWindow::accept() {
    // On refusal the window stays open with the dialog's own text and the cursor back in the
    // field; QDialog::accept runs only when OnOK agrees.
    if (!mDialog.OnOK(mField->text().toStdString())) {
        ShowInvalidEntry(this, mDialog.RefusalMessage());
        mField->setFocus();
        return;
    }
    QDialog::accept();
}

ExpandClusterWindow::ExpandClusterWindow(ExpandClusterDlg& dialog, QWidget* parent)
    : QDialog(parent), mDialog(dialog), mField(new QLineEdit(this)), mOkButton(nullptr) {
    setWindowTitle(tr("Expand cluster"));
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(mField);
    layout->addWidget(new QLabel(tr("Percent"), this));
    layout->addLayout(OkCancelRow(this, mOkButton));
    mField->setText(QString::fromStdString(mDialog.PercentText()));
}

void ExpandClusterWindow::accept() {
    if (!mDialog.OnOK(mField->text().toStdString())) {
        // Here the refusal text is the class's fixed message rather than one asked of the dialog
        // object.
        ShowInvalidEntry(this, ExpandClusterDlg::InvalidEntryMessage);
        mField->setFocus();
        return;
    }
    QDialog::accept();
}
