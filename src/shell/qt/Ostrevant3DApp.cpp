#include "shell/qt/Ostrevant3DApp.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

std::unique_ptr<MainWindow> Ostrevant3DApp::InitInstance(QSettings& settings) {
    auto frame = std::make_unique<MainWindow>(settings);
    // Set before creation: the configuration file read during it may ask for a redraw.
    mMainWindow = frame.get();
    if (frame->OnCreate() != 0) {
        mMainWindow = nullptr;
        return nullptr;
    }
    QObject::connect(frame.get(), &MainWindow::aboutRequested, frame.get(),
                     [window = frame.get()] { theApp.OnAppAbout(window); });
    frame->show();
    if (QScreen* screen = frame->screen()) frame->setGeometry(screen->availableGeometry());
    frame->raise();
    frame->activateWindow();
    return frame;
}

void Ostrevant3DApp::OnAppAbout(QWidget* parent) {
    CAboutDlg about(parent);
    about.exec();
}

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("About Ostrevant3D"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Ostrevant 3D"), this));
    layout->addWidget(new QLabel(QStringLiteral("Version 2.5.4"), this));
    mBuildDate = new QLabel(BuildDateText(), this);
    layout->addWidget(mBuildDate);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

QString CAboutDlg::BuildDateText() {
    // __DATE__ is already "Mmm dd yyyy" with the day right-aligned in two characters.
    return QStringLiteral("Build Date:  ") + QStringLiteral(__DATE__);
}

// Its meta-object code stays in this object: programs that link the library without the
// main window (and so without the single objects it uses) must not pull it in.
#include "moc_Ostrevant3DApp.cpp"
