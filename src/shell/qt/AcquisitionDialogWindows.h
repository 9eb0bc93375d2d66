#pragma once
// The windows of the acquisition dialogs over their plain objects: "Vistrel Spike
// Objects" (a two-column entity list, "AcqEnt" and "Type", whole rows selected, OK and
// Cancel), "Remote Host" (one host field, OK and Cancel) and "Vistrel Link" (host,
// entity and port fields, OK and Cancel), and the runner that shows the first two
// modally for the acquisition commands. User-interface thread only.

#include <QDialog>

#include "shell/AcquisitionDialogs.h"

class QLineEdit;
class QPushButton;
class QTreeWidget;

class VistrelObjectWindow : public QDialog {
    Q_OBJECT
public:
    explicit VistrelObjectWindow(VistrelObjectDialog& dialog, QWidget* parent = nullptr);

    QTreeWidget* List() const { return mList; }
    QPushButton* OkButton() const { return mOkButton; }
    void accept() override;

private:
    VistrelObjectDialog& mDialog;
    QTreeWidget* mList;
    QPushButton* mOkButton;
};

class RemoteHostWindow : public QDialog {
    Q_OBJECT
public:
    explicit RemoteHostWindow(RemoteHostDialog& dialog, QWidget* parent = nullptr);

    QLineEdit* Field() const { return mField; }
    void accept() override;

private:
    RemoteHostDialog& mDialog;
    QLineEdit* mField;
};

class VistreLinkWindow : public QDialog {
    Q_OBJECT
public:
    explicit VistreLinkWindow(VistreLinkDlg& dialog, QWidget* parent = nullptr);

    QLineEdit* HostField() const { return mHost; }
    QLineEdit* EntityField() const { return mEntity; }
    QLineEdit* PortField() const { return mPort; }
    QPushButton* OkButton() const { return mOkButton; }
    // A port that is not an integer is refused with the dialog's message; the window stays.
    void accept() override;

private:
    VistreLinkDlg& mDialog;
    QLineEdit* mHost;
    QLineEdit* mEntity;
    QLineEdit* mPort;
    QPushButton* mOkButton;
};

class QtAcquisitionDialogRunner : public AcquisitionDialogRunner {
public:
    explicit QtAcquisitionDialogRunner(QWidget* parent) : mParent(parent) {}
    bool RunObjectDialog(VistrelObjectDialog& dialog) override;
    bool RunRemoteHostDialog(RemoteHostDialog& dialog) override;

private:
    QWidget* mParent;
};
