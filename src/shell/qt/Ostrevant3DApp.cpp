#include "shell/qt/Ostrevant3DApp.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

std::unique_ptr<MainWindow> Ostrevant3DApp::InitInstance(QSettings& settings) {
    // The application's icon goes on every window it opens: the messages of a failed
    // start, the frame, the panes and the About box.
    QApplication::setWindowIcon(ApplicationIcon());
    auto frame = std::make_unique<MainWindow>(settings);
    // Set before creation: the configuration file read during it may ask for a redraw.
    mMainWindow = frame.get();
    if (frame->OnCreate() != 0) {
        mMainWindow = nullptr;
        return nullptr;
    }
    QObject::connect(frame.get(), &MainWindow::aboutRequested, frame.get(),
                     [window = frame.get()] { theApp.OnAppAbout(window); });
    frame->setWindowIcon(ApplicationIcon());
    // Over the work area, frame included: the window manager maximises the window within
    // it. Sized to the work area alone, the frame would push the title bar or the status
    // bar off the screen. Without a window manager the window simply fills the area.
    if (QScreen* screen = frame->screen()) frame->setGeometry(screen->availableGeometry());
    frame->showMaximized();
    frame->raise();
    frame->activateWindow();
    // A pane that floated when the program last ended is a window of its own; it must not
    // come back hidden behind the frame.
    frame->RaiseFloatingPanes();
    return frame;
}

QIcon Ostrevant3DApp::ApplicationIcon() { return QIcon(QStringLiteral(":/icons/ostrevant3d.svg")); }

void Ostrevant3DApp::OnAppAbout(QWidget* parent) {
    CAboutDlg about(parent);
    about.exec();
}

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("About Ostrevant3D"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    mIcon = new QLabel(this);
    mIcon->setPixmap(Ostrevant3DApp::ApplicationIcon().pixmap(48, 48));
    top->addWidget(mIcon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->addWidget(new QLabel(QStringLiteral("Ostrevant 3D"), this));
    texts->addWidget(new QLabel(QStringLiteral("Version 2.5.4"), this));
    mBuildDate = new QLabel(BuildDateText(), this);
    texts->addWidget(mBuildDate);
    top->addLayout(texts);
    layout->addLayout(top);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    setMinimumWidth(TitleWidth());
}

int CAboutDlg::TitleWidth() const {
    // The window manager's title bar holds the icon, the title (often in a bolder font)
    // and three buttons: about two text heights each beside the title.
    QFont titleFont = font();
    titleFont.setBold(true);
    const QFontMetrics metrics(titleFont);
    return metrics.horizontalAdvance(windowTitle()) + 10 * metrics.height();
}

QString CAboutDlg::BuildDateText() {
    // __DATE__ is already "Mmm dd yyyy" with the day right-aligned in two characters.
    return QStringLiteral("Build Date:  ") + QStringLiteral(__DATE__);
}

// Its meta-object code stays in this object: programs that link the library without the
// main window (and so without the single objects it uses) must not pull it in.
#include "moc_Ostrevant3DApp.cpp"
