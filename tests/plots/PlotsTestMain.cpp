// main() of the plot tests: the layout, tick and binning cases run anywhere; the drawing
// cases need a QGuiApplication on an X display with GLX, so run them under xvfb-run -a
// (the CI does). Without a display the application is not made and the drawing cases
// fail, saying so. The shared rendering context lets go of its GL objects before the
// application ends.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <cstdlib>
#include <memory>

#include "GlDriverPin.h"
#include "context/Ostrevant3DBase.h"
#include "render/PlotOpenGL.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    std::unique_ptr<QGuiApplication> application;
    if (std::getenv("DISPLAY") != nullptr) {
        setenv("QT_QPA_PLATFORM", "xcb", 1);   // "offscreen" has no OpenGL
        application = std::make_unique<QGuiApplication>(argc, argv);
    }
    const int result = RUN_ALL_TESTS();
    Ostrevant3DBase::mPlotOpenGL.ReleaseOffscreenRenderer();
    PinGlDrivers();
    return result;
}
