#pragma once
// Ostrevant3DApp: the application object. It creates the main window (pointing the
// context at it before the window initialises the context), gives the application its
// icon, maximises the window over the desktop's work area with the floating panes above
// it, and shows the About box. The process-wide instance is theApp,
// a single object; the window it creates belongs to the caller (main), which must
// delete it before the QApplication ends. User-interface thread only.

#include <QDialog>
#include <QIcon>
#include <QSettings>
#include <memory>

#include "context/Ostrevant3DBase.h"
#include "shell/qt/MainWindow.h"

class QLabel;

class Ostrevant3DApp : public Ostrevant3DBase {
public:
    // The main window, created, shown and covering the work area; null (after the
    // window's own message) when it could not be created.
    std::unique_ptr<MainWindow> InitInstance(QSettings& settings);
    // The About box, modal over `parent`.
    void OnAppAbout(QWidget* parent);
    // The program's icon (a spike over three clusters), from the program's resources.
    static QIcon ApplicationIcon();
};

extern Ostrevant3DApp theApp;

// The About box: the icon, "Ostrevant 3D", the version and the build date, wide enough
// for its whole title.
class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
    // "Build Date:  " and the date of the build, as in "Build Date:  Mar  9 2018".
    static QString BuildDateText();
    QLabel* BuildDateLabel() const { return mBuildDate; }
    QLabel* IconLabel() const { return mIcon; }
    // The width the title bar needs to show the whole title: the box is never narrower.
    int TitleWidth() const;

private:
    QLabel* mBuildDate;
    QLabel* mIcon;
};
