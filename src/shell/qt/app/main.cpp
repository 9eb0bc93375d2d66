// The workstation's entry point. It takes no command-line arguments: any are ignored,
// Qt's own options (-style, -platform, -reverse ...) included.
#include <QApplication>
#include <QSettings>
#include <QSurfaceFormat>

#include "data/SpikeDataContainer.h"
#include "data/qt/QtKlustaKwikDialogRunner.h"
#include "features/qt/QtFeatureDialogRunner.h"
#include "platform/PosixProcessRunner.h"
#include "platform/qt/QtProgressReporter.h"
#include "platform/qt/QtUserPrompts.h"
#include "platform/qt/QtWindowRequests.h"
#include "plots/qt/QtPlotPropertiesDialogRunner.h"
#include "plots/qt/QtToolTipWindow.h"
#include "render/PlotOpenGL.h"
#include "shell/qt/MainView.h"
#include "shell/qt/Ostrevant3DApp.h"

// Sets the default OpenGL format (a compatibility profile with a 24-bit depth buffer) before the
// QApplication exists. That application is built from the program name alone, using a fallback
// name when argv[0] is null. The Qt services live on the stack and are installed into static hooks
// on Ostrevant3DBase, the spike data container and the dialog and tool-tip factories. Each is then
// parented to the window InitInstance returns, and the event loop runs; without a window the exit
// status stays 1. The window dies at the end of its block, and the hooks are reset to null while
// the services still exist.
int main(int, char** argv) {
    // The plots draw with the fixed-function pipeline.
    QSurfaceFormat format;
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setDepthBufferSize(24);
    QSurfaceFormat::setDefaultFormat(format);
    static char fallbackName[] = "ostrevant3d";
    int programNameOnly = 1;
    char* programName[] = {argv[0] != nullptr ? argv[0] : fallbackName, nullptr};
    QApplication application(programNameOnly, programName);
    // Ties the windows to the installed desktop entry (its icon and name in the dock).
    QGuiApplication::setDesktopFileName(QStringLiteral("ostrevant3d"));

    platform::QtUserPrompts prompts;
    prompts.SetDefaultCaption(QStringLiteral("Ostrevant3D"));
    platform::QtWindowRequests windowRequests;
    platform::PosixProcessRunner processRunner;
    platform::QtProgressReporter progressReporter;
    QtFeatureDialogRunner featureDialogRunner;
    QtKlustaKwikDialogRunner klustaKwikDialogRunner;
    QtPlotPropertiesDialogRunner plotPropertiesRunner;
    QtToolTipWindowFactory toolTipFactory;
    Ostrevant3DBase::mUserPrompts = &prompts;
    Ostrevant3DBase::mWindowRequests = &windowRequests;
    Ostrevant3DBase::mProcessRunner = &processRunner;
    Ostrevant3DBase::mProgressReporter = &progressReporter;
    Ostrevant3DBase::mSpikeDataContainerInstance.SetFeatureDialogRunner(&featureDialogRunner);
    Ostrevant3DBase::mSpikeDataContainerInstance.SetKlustaKwikDialogRunner(&klustaKwikDialogRunner);
    PlotPropertiesDialogRunner::mInstalled = &plotPropertiesRunner;
    ToolTipWindowFactory::mInstalled = &toolTipFactory;

    QSettings settings(MainWindow::RegistryKey, QStringLiteral("Ostrevant3D"));
    int result = 1;
    {
        std::unique_ptr<MainWindow> frame = theApp.InitInstance(settings);
        if (frame != nullptr) {
            prompts.SetParent(frame.get());
            progressReporter.SetParent(frame.get());
            windowRequests.SetView(frame->View());
            featureDialogRunner.SetParent(frame.get());
            klustaKwikDialogRunner.SetParent(frame.get());
            plotPropertiesRunner.SetParent(frame.get());
            toolTipFactory.SetParent(frame->View());
            result = application.exec();
        }
    }

    // Nothing may reach the Qt objects above once they are gone.
    ToolTipWindowFactory::mInstalled = nullptr;
    PlotPropertiesDialogRunner::mInstalled = nullptr;
    Ostrevant3DBase::mSpikeDataContainerInstance.SetKlustaKwikDialogRunner(nullptr);
    Ostrevant3DBase::mSpikeDataContainerInstance.SetFeatureDialogRunner(nullptr);
    Ostrevant3DBase::mProgressReporter = nullptr;
    Ostrevant3DBase::mProcessRunner = nullptr;
    Ostrevant3DBase::mWindowRequests = nullptr;
    Ostrevant3DBase::mUserPrompts = nullptr;
    Ostrevant3DBase::mPlotOpenGL.ReleaseOffscreenRenderer();
    return result;
}
