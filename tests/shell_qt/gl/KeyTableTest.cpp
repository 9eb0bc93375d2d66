// The command table of the shown main window: every key of the accelerator table,
// pressed on the view, reaches the one command it belongs to (Ctrl+C and Ctrl+Shift+C
// are two commands; the plane keys follow the planes, not the swapped labels; a digit
// with Shift is no digit's command), and the menus hold every title and item text in
// order, so that a slip anywhere in the table shows.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QTest>
#include <filesystem>
#include <vector>

#include "shell/qt/MainView.h"
#include "shell/qt/Ostrevant3DApp.h"
#include "support/TempDir.h"

namespace {

// The main window as the program opens it, in a start directory of its own.
class KeyTable : public ::testing::Test {
protected:
    void SetUp() override {
        if (QApplication::instance() == nullptr) GTEST_SKIP() << "no X display: run under tools/with-xvfb.sh";
        mStart = std::filesystem::current_path();
        std::filesystem::current_path(mDir.Path());
        mSettings = std::make_unique<QSettings>(QString::fromStdString((mDir.Path() / "settings.ini").string()),
                                                QSettings::IniFormat);
        mFrame = theApp.InitInstance(*mSettings);
        ASSERT_NE(mFrame, nullptr);
        // Keys reach the commands of the active window only. Each case has an X server of
        // its own, so no other program takes the focus; bounded at 30 s rather than Qt's 5,
        // as a busy machine can take seconds to activate it, and the bound only ends a test
        // that has already failed.
        ASSERT_TRUE(QTest::qWaitForWindowActive(mFrame.get(), 30000));
    }
    void TearDown() override {
        mFrame.reset();
        if (!mStart.empty()) std::filesystem::current_path(mStart);
    }

    TempDir mDir;
    std::filesystem::path mStart;
    std::unique_ptr<QSettings> mSettings;
    std::unique_ptr<MainWindow> mFrame;
};

struct KeyCase {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int command;   // the action it fires; 0: none
};

constexpr Qt::KeyboardModifiers None = Qt::NoModifier;
constexpr Qt::KeyboardModifiers Shift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers Ctrl = Qt::ControlModifier;

TEST_F(KeyTable, EachKeyReachesItsCommand) {
    // The 61 entries of the accelerator table, menu by menu, then the keys without a
    // menu item. Where the table gives a key-only id for a menu command (Ctrl+E 32867,
    // Ctrl+C 32855, Ctrl+Left 32922, Ctrl+Right 32923), the key fires the menu command.
    const std::vector<KeyCase> cases = {
        // File
        {Qt::Key_O, Ctrl, 32774}, {Qt::Key_S, Ctrl, 32776}, {Qt::Key_E, Ctrl, 32816},
        // Cluster
        {Qt::Key_Insert, None, 32793}, {Qt::Key_Delete, None, 32794}, {Qt::Key_Equal, None, 32795},
        {Qt::Key_Minus, None, 32796}, {Qt::Key_M, Ctrl, 32840}, {Qt::Key_C, Ctrl, 32869},
        {Qt::Key_T, Ctrl, 32854}, {Qt::Key_H, Ctrl, 32853}, {Qt::Key_R, Ctrl, 32852},
        {Qt::Key_C, Ctrl | Shift, 32844}, {Qt::Key_A, Ctrl, 32851}, {Qt::Key_AsciiTilde, Shift, 32828},
        {Qt::Key_QuoteLeft, None, 32829}, {Qt::Key_Backspace, Shift, 32865},
        // Features
        {Qt::Key_W, None, 32783}, {Qt::Key_Q, None, 32786}, {Qt::Key_S, None, 32784}, {Qt::Key_A, None, 32787},
        {Qt::Key_X, None, 32785}, {Qt::Key_Z, None, 32788}, {Qt::Key_F, Ctrl, 32846},
        // View
        {Qt::Key_F1, Ctrl, 32894}, {Qt::Key_F1, Shift, 32874}, {Qt::Key_F2, Shift, 32810},
        {Qt::Key_F4, Shift, 32811}, {Qt::Key_F3, Shift, 32812}, {Qt::Key_F5, Shift, 32813},
        {Qt::Key_F6, Shift, 32814}, {Qt::Key_F7, Shift, 32932}, {Qt::Key_F2, Ctrl, 32888},
        {Qt::Key_F3, Ctrl, 32817}, {Qt::Key_F4, Ctrl, 32925}, {Qt::Key_P, Ctrl, 32886},
        {Qt::Key_O, Shift, 32836}, {Qt::Key_Escape, Shift, 32898}, {Qt::Key_Space, None, 32860},
        // Tools
        {Qt::Key_Z, Ctrl, 32841},
        // Keys without a menu item
        {Qt::Key_Alt, Qt::AltModifier, 0}, {Qt::Key_Plus, Shift, 32882}, {Qt::Key_Underscore, Shift, 32883},
        {Qt::Key_Equal, Ctrl, 32934}, {Qt::Key_Minus, Ctrl, 32935}, {Qt::Key_F1, None, 57670},
        {Qt::Key_0, None, 32818}, {Qt::Key_1, None, 32819}, {Qt::Key_2, None, 32820}, {Qt::Key_3, None, 32821},
        {Qt::Key_4, None, 32822}, {Qt::Key_5, None, 32823}, {Qt::Key_6, None, 32824}, {Qt::Key_7, None, 32825},
        {Qt::Key_8, None, 32826}, {Qt::Key_9, None, 32827}, {Qt::Key_Left, None, 32920},
        {Qt::Key_Left, Ctrl, 32920}, {Qt::Key_Right, None, 32921}, {Qt::Key_Right, Ctrl, 32921},
        {Qt::Key_F8, Shift, 32872},
    };
    ASSERT_EQ(cases.size(), 61u);
    // Keys that are no entry of the table fire nothing.
    const std::vector<KeyCase> others = {
        {Qt::Key_1, Shift, 0}, {Qt::Key_W, Ctrl, 0}, {Qt::Key_C, Shift, 0}, {Qt::Key_F8, None, 0},
    };

    // Only the routing counts here: the commands' own work is tested with them.
    std::vector<int> fired;
    for (QAction* action : mFrame->findChildren<QAction*>()) {
        QObject::disconnect(action, nullptr, mFrame.get(), nullptr);
        QObject::connect(action, &QAction::triggered, mFrame.get(), [this, action, &fired] {
            for (int id = 0; id < 65536; ++id)
                if (mFrame->Action(id) == action) fired.push_back(id);
        });
    }
    for (const auto* table : {&cases, &others}) {
        for (const KeyCase& c : *table) {
            fired.clear();
            QTest::keyClick(mFrame->View(), c.key, c.modifiers);
            EXPECT_EQ(fired, c.command != 0 ? std::vector<int>{c.command} : std::vector<int>{})
                << "key " << c.key << " modifiers " << c.modifiers.toInt();
        }
    }
    // Alt pressed and released alone leaves the menu bar alone, and the view's Alt
    // command (which does nothing) is there but reached by no key.
    QTest::keyClick(mFrame->View(), Qt::Key_Alt, Qt::AltModifier);
    EXPECT_EQ(mFrame->menuBar()->activeAction(), nullptr);
    ASSERT_NE(mFrame->Action(32930), nullptr);
    EXPECT_TRUE(mFrame->Action(32930)->shortcuts().isEmpty());
}

TEST_F(KeyTable, MenusHoldEveryItemInOrder) {
    using Items = std::vector<QString>;
    const QString sep = QStringLiteral("-");
    const std::vector<std::pair<QString, Items>> menus = {
        {"&File",
         {"Open Spike File\tCtrl O", "Save Spike File\tCtrl S", "Close Spike File", sep, "Open Configuration",
          "Save Configuration", sep, "File Explorer\tCtrl E", sep, "Open Timestamp File", "Save Timestamp Files",
          "Save ASCII Timestamp Files", "Save Multiple Spike Files", sep, "Open Cluster File", "Save Cluster File", sep,
          "Save ASCII Avg Waveforms", sep, "E&xit"}},
        {"Cluster",
         {"New Cluster\tInsert", "Delete Cluster\tDelete", sep, "Next Cluster\t+", "Previous Cluster\t-", sep,
          "Merge Selected\tCtrl M", "Copy Cluster\tCtrl C", sep, "Create Templates from Assignements\tCtrl T",
          "Create Convex Hulls from Assignments\tCtrl H", "Create Rectangles from Assignments\tCtrl R",
          "Create All Boundaries from Assignments\tCtrl Shift C", sep, "Reclassify Using Current Boundaries\tCtrl A",
          sep, "Select All Clusters\tShift ~", "Select None\t~", sep, "Change Color\tShift Backspace", sep,
          "Autocluster using KlustaKwik"}},
        {"Features",
         {"Next Feature X Axis\tW", "Previous Feature X Axis\tQ", sep, "Next Feature Y Axis\tS",
          "Previous Feature Y Axis\tA", sep, "Next Feature Z Axis\tX", "Previous Feature Z Axis\tZ", sep,
          "Select Features\tCtrl F"}},
        {"&View",
         {"Main View\tCtrl F1", sep, "3D Display\tShift F1", "2D XY Plane Display\tShift F2",
          "2D YZ Plane Display\tShift F3", "2D XZ Plane Display\tShift F4", "Waveform Display\tShift F5",
          "ISI Histogram\tShift F6", "Average Waveforms\tShift F7", sep, sep, "Cluster Summary\tCtrl F2",
          "Feature Distribution\tCtrl F3", "Time Plot\tCtrl F4", sep, sep, "Display Properties\tCtrl P",
          "Reset Main View\tShift O", sep, "Increase Point Size\tShift +", "Decrease Point Size\tShift -", sep,
          "Reset Windows\tShift ESC", "Redraw All\tSpace", sep, "Set Data Range", "Dual Screen"}},
        {"&Tools",
         {"Cluster Information Window", "Cluster Definition Window", sep, "&Status Bar", sep, "Undo\tCtrl Z"}},
        {"Vistrel Interface", {"Get Vistrel Data", "Send Cluster", sep, "Set Remote Host", sep, "Disconnect From Server"}},
        {"&Help", {"&About Ostrevant3D..."}},
    };
    const QList<QAction*> bar = mFrame->menuBar()->actions();
    ASSERT_EQ(bar.size(), static_cast<qsizetype>(menus.size()));
    for (std::size_t m = 0; m < menus.size(); ++m) {
        EXPECT_EQ(bar[m]->text(), menus[m].first);
        ASSERT_NE(bar[m]->menu(), nullptr) << menus[m].first.toStdString();
        Items items;
        for (QAction* item : bar[m]->menu()->actions()) {
            items.push_back(item->isSeparator() ? sep : item->text());
            // A separator the menu collapses into its neighbour has no place in it.
            EXPECT_FALSE(bar[m]->menu()->actionGeometry(item).isEmpty())
                << menus[m].first.toStdString() << " " << items.size();
        }
        EXPECT_EQ(items, menus[m].second) << menus[m].first.toStdString();
    }
}

}  // namespace
