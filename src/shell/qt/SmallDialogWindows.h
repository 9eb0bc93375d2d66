#pragma once
// The windows of the two small dialogs, each over the plain dialog object that holds
// its members and checks: "Data Range" (label "Adjust Data Range", one integer field,
// OK and Cancel) and "Expand cluster" (one number field, label "Percent", OK and
// Cancel). OK refuses an entry the dialog does not take with the dialog's message
// (through the context's UserPrompts when one is installed) and stays open. Each lives on the
// stack of the handler that shows it; user-interface thread only.

#include <QDialog>

#include "shell/DataRangeAdjustDialog.h"
#include "shell/ExpandClusterDlg.h"

class QLineEdit;
class QPushButton;

// The message of a refused entry, with the window as parent.
void ShowInvalidEntry(QWidget* window, const char* message);

class DataRangeAdjustWindow : public QDialog {
    Q_OBJECT
public:
    explicit DataRangeAdjustWindow(DataRangeAdjustDialog& dialog, QWidget* parent = nullptr);

    QLineEdit* Field() const { return mField; }
    QPushButton* OkButton() const { return mOkButton; }
    void accept() override;

private:
    DataRangeAdjustDialog& mDialog;
    QLineEdit* mField;
    QPushButton* mOkButton;
};

class ExpandClusterWindow : public QDialog {
    Q_OBJECT
public:
    explicit ExpandClusterWindow(ExpandClusterDlg& dialog, QWidget* parent = nullptr);

    QLineEdit* Field() const { return mField; }
    QPushButton* OkButton() const { return mOkButton; }
    void accept() override;

private:
    ExpandClusterDlg& mDialog;
    QLineEdit* mField;
    QPushButton* mOkButton;
};
