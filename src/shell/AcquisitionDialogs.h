#pragma once
// The dialogs of the acquisition commands, as plain objects: VistrelObjectDialog
// (pick one or more acquisition entities from the list the acquisition program
// reported), RemoteHostDialog (the host name of the acquisition program) and
// VistreLinkDlg (host, entity and port of a link; nothing in the program opens it). The
// windows live in shell/qt; the core shows the first two through an
// AcquisitionDialogRunner. User-interface thread only.

#include <string>
#include <vector>

class VistrelObjectDialog {
public:
    struct Row {
        std::string name;
        std::string type;
    };

    // Fills the rows from the in-members (only offered entities, in list order) and
    // answers the row to preselect, or -1.
    int InitDialog();
    const std::vector<Row>& Rows() const { return mRows; }
    // OK pressed with the given rows selected (ascending indices into Rows()). True:
    // mSelectedObjects holds the chosen names and the dialog closes; false: it stays open.
    bool OnOk(const std::vector<int>& selectedRows);

    std::vector<std::string> mObjectNames;      // in: the entity names offered
    std::vector<std::string> mObjectTypes;      // in: the type of each name, same order
    std::vector<std::string> mSelectedObjects;  // in: one name to preselect; out: the chosen names
    std::string mTypeFilter;                    // empty: the three spike-entity types
    std::string mCaption;                       // window caption when not empty
    std::string mButtonText;                    // OK button text when not empty
    bool mAllowMultiple = true;

private:
    std::vector<Row> mRows;
};

class RemoteHostDialog {
public:
    std::string mHostName;
};

class VistreLinkDlg {
public:
    // The three fields' texts: a port that is an integer sets all three members (true);
    // any other port is refused (false, nothing changes) with InvalidPortMessage.
    bool OnOK(const std::string& host, const std::string& entity, const std::string& portText);

    static constexpr const char* InvalidPortMessage = "Enter an integer.";

    std::string mHost;
    std::string mEntity;
    int mPort = 0;
};

// Shows the dialogs' windows modally. The application installs the Qt runner, tests a
// scripted one. True: the user pressed OK (and the dialog's out-members are set).
class AcquisitionDialogRunner {
public:
    virtual ~AcquisitionDialogRunner() = default;
    virtual bool RunObjectDialog(VistrelObjectDialog& dialog) = 0;
    virtual bool RunRemoteHostDialog(RemoteHostDialog& dialog) = 0;
};
