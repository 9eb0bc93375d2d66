// main() for test programs that need a QApplication. Widgets-only tests run on the
// "offscreen" platform unless the caller chose one (GL tests run under Xvfb with "xcb").
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr && std::getenv("OSTREVANT_TEST_NEEDS_DISPLAY") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
