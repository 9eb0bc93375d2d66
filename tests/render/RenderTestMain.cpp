// main() of the render tests: the headless cases (vector math, camera, pixel-format
// choice) run anywhere; the drawing cases need a QGuiApplication on an X display with
// GLX, so run them under xvfb-run -a (the CI does). Without a display the application
// is not made and the drawing cases fail, saying so.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <cstdlib>
#include <memory>

#include "GlDriverPin.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    std::unique_ptr<QGuiApplication> application;
    if (std::getenv("DISPLAY") != nullptr) {
        setenv("QT_QPA_PLATFORM", "xcb", 1);   // "offscreen" has no OpenGL
        application = std::make_unique<QGuiApplication>(argc, argv);
    }
    const int result = RUN_ALL_TESTS();
    PinGlDrivers();
    return result;
}
