// The keys of the command table, pressed on the shown main window: each reaches the
// one command it belongs to (Ctrl+C and Ctrl+Shift+C are two commands; the plane keys
// follow the planes, not the swapped labels).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QSettings>
#include <QTest>
#include <filesystem>
#include <vector>

#include "shell/qt/MainView.h"
#include "shell/qt/Ostrevant3DApp.h"
#include "support/TempDir.h"

namespace {

struct KeyCase {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int command;
};

TEST(KeyTable, EachKeyReachesItsCommand) {
    if (QApplication::instance() == nullptr) GTEST_SKIP() << "no X display: run under tools/with-xvfb.sh";
    TempDir dir;
    const auto start = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    QSettings settings(QString::fromStdString((dir.Path() / "settings.ini").string()), QSettings::IniFormat);
    std::unique_ptr<MainWindow> frame = theApp.InitInstance(settings);
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));

    const KeyCase cases[] = {
        {Qt::Key_W, Qt::NoModifier, 32783},
        {Qt::Key_F3, Qt::ShiftModifier, 32812},
        {Qt::Key_F4, Qt::ShiftModifier, 32811},
        {Qt::Key_C, Qt::ControlModifier, 32869},
        {Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier, 32844},
        {Qt::Key_E, Qt::ControlModifier, 32816},
        {Qt::Key_0, Qt::NoModifier, 32818},
        {Qt::Key_9, Qt::NoModifier, 32827},
        {Qt::Key_Equal, Qt::NoModifier, 32795},
        {Qt::Key_Minus, Qt::NoModifier, 32796},
        {Qt::Key_Plus, Qt::ShiftModifier, 32882},
        {Qt::Key_Underscore, Qt::ShiftModifier, 32883},
        {Qt::Key_Equal, Qt::ControlModifier, 32934},
        {Qt::Key_Minus, Qt::ControlModifier, 32935},
        {Qt::Key_AsciiTilde, Qt::ShiftModifier, 32828},
        {Qt::Key_QuoteLeft, Qt::NoModifier, 32829},
        {Qt::Key_Left, Qt::NoModifier, 32920},
        {Qt::Key_Right, Qt::ControlModifier, 32921},
    };
    std::vector<int> fired;
    for (const KeyCase& c : cases) {
        QObject::connect(frame->Action(c.command), &QAction::triggered, frame.get(),
                         [&fired, id = c.command] { fired.push_back(id); });
    }
    for (const KeyCase& c : cases) {
        fired.clear();
        QTest::keyClick(frame->View(), c.key, c.modifiers);
        EXPECT_EQ(fired, std::vector<int>{c.command}) << "key " << c.key << " modifiers " << c.modifiers.toInt();
        // The File Explorer key shows a pane that would take the focus from the view.
        if (c.command == 32816) frame->Action(32816)->trigger();
    }
    // Alt pressed and released alone leaves the menu bar alone and fires no command.
    fired.clear();
    QTest::keyClick(frame->View(), Qt::Key_Alt, Qt::AltModifier);
    EXPECT_EQ(frame->menuBar()->activeAction(), nullptr);
    EXPECT_TRUE(fired.empty());
    frame.reset();
    std::filesystem::current_path(start);
}

}  // namespace
