#pragma once
// SizeBarReportEdit: the "File Explorer" pane: a strip with the ". . ." button and the
// directory line, above a list of the spike files of the working directory (name,
// record count, kind, first and last timestamp, recording length, modification date).
// The main window connects the signals: a double-clicked file is opened like Open
// Spike File, and the button lets the user choose another working directory, after
// which the window calls SetDirectory and RefreshList. Owned by the main window;
// user-interface thread only.

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "context/Ostrevant3DBase.h"
#include "panes/CSizingControlBar.h"

class SizeBarReportEdit : public CSizingControlBar, public Ostrevant3DBase {
    Q_OBJECT
public:
    // How the main window creates, names and first sizes the pane.
    static constexpr const char* Title = "File Explorer";
    static constexpr int BarId = 203;
    static constexpr QSize DefaultSize{750, 500};
    static constexpr int FileListId = 26882;
    static constexpr int DirectoryButtonId = 26883;
    static constexpr int DirectoryLineId = 26884;

    explicit SizeBarReportEdit(QWidget* parent = nullptr);

    // Only shown; RefreshList reads the context's working directory.
    void SetDirectory(const QString& text);
    // Refills the list from Ostrevant3DBase::mWorkingDirectory.
    void RefreshList();

    QTreeWidget* mFileList;
    QLineEdit* mDirectoryLine;
    QPushButton* mDirectoryButton;
    int mRowCount = 0;
    // Lists the directory's other files too, by name alone. Nothing sets it.
    bool mListOtherFiles = false;

signals:
    void directoryButtonClicked();
    // Full path of a double-clicked file row.
    void fileActivated(const QString& path);
};
