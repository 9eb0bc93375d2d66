// main() of the main-window tests: the view needs OpenGL, so a QApplication on an X
// display (run under tools/with-xvfb.sh); "offscreen" has none.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSurfaceFormat>
#include <cstdlib>
#include <memory>

#include "GlDriverPin.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    QSurfaceFormat format;
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setDepthBufferSize(24);
    QSurfaceFormat::setDefaultFormat(format);
    std::unique_ptr<QApplication> application;
    if (std::getenv("DISPLAY") != nullptr) {
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        application = std::make_unique<QApplication>(argc, argv);
    }
    const int result = RUN_ALL_TESTS();
    PinGlDrivers();
    return result;
}
