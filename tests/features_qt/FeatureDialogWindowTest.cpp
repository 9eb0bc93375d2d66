/*
 * Tests the feature-selection window against a FeatureDialog model preset with eight rows, and the
 * runner that shows it and copies the choices back. TetrodeDialog builds the model, and the
 * window's accessors for each row (feature list, electrode, first and last sample, parameter) are
 * checked against it. QtFeatureDialogRunner::Run blocks while the window is open. So each test
 * queues zero-delay timers before calling it. They fire inside the window's event loop, find the
 * window among the top-level widgets, edit rows and press Ok or Cancel. Timers fire in the order
 * they were queued, so the edits always come before the button press.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "features/FeatureDialog.h"
#include "features/qt/FeatureDialogWindow.h"
#include "features/qt/QtFeatureDialogRunner.h"

namespace {

// The tetrode defaults as the container presets them.
FeatureDialog TetrodeDialog() {
    FeatureDialog dialog;
    dialog.mFeatureNames = FeatureDialog::FeatureNames();
    dialog.mNumSamples = 32;
    dialog.mNumChannels = 4;
    // Rows 0–3 get "Peak" and rows 4–7 get "Valley", with electrode row % 4 and samples 0 to 31.
    // Row 6, for example, reads "Valley 6 2 0 31", which the Ok test later extends with a
    // parameter.
    for (int row = 0; row < 8; ++row)
        dialog.PresetRow(row, (row < 4 ? "Peak " : "Valley ") + std::to_string(row) + " " + std::to_string(row % 4) + " 0 31");
    // Overrides row 5 with electrode 1 and the single sample 16, which gives the exceptions
    // checked at 48, 55 and 57.
    dialog.PresetRow(5, "NthSample 5 1 16");
    return dialog;
}

// Presses a button of the first feature window that shows up.
void PressWhenShown(QDialogButtonBox::StandardButton which) {
    // A zero-delay timer only runs once an event loop processes it, here the loop Run starts, so
    // it must be queued before Run. The button is clicked on each FeatureDialogWindow that is
    // top-level at that moment.
    QTimer::singleShot(0, [which] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<FeatureDialogWindow*>(widget))
                window->findChild<QDialogButtonBox*>()->button(which)->click();
    });
}

TEST(FeatureDialogWindow, ShowsThePresetRows) {
    FeatureDialog dialog = TetrodeDialog();
    FeatureDialogWindow window(dialog);
    EXPECT_EQ(window.windowTitle(), "Feature Selection");
    for (int row = 0; row < 8; ++row) {
        // Every row lists the same 12 features. The electrode count follows mNumChannels (4) and
        // the last-sample count follows mNumSamples (32).
        ASSERT_EQ(window.FeatureList(row)->count(), 12);
        EXPECT_EQ(window.Electrode(row)->count(), 4);
        EXPECT_EQ(window.LastSample(row)->count(), 32);
        EXPECT_EQ(window.Electrode(row)->currentIndex(), row == 5 ? 1 : row % 4);
        EXPECT_EQ(window.FeatureList(row)->property("controlId").toInt(), FeatureDialog::ControlIds()[row].featureList);
        EXPECT_TRUE(window.Parameter(row)->text().isEmpty());
    }
    EXPECT_EQ(window.FeatureList(0)->currentItem()->text(), "Peak");
    EXPECT_EQ(window.FeatureList(7)->currentItem()->text(), "Valley");
    EXPECT_EQ(window.FeatureList(5)->currentItem()->text(), "NthSample");
    EXPECT_EQ(window.FirstSample(5)->currentText(), "16");
    // NthSample needs only one sample, so only the first-sample box is enabled. Row 4, a Valley,
    // keeps both enabled.
    EXPECT_TRUE(window.FirstSample(5)->isEnabled());
    EXPECT_FALSE(window.LastSample(5)->isEnabled());
    EXPECT_TRUE(window.LastSample(4)->isEnabled());

    // Sizing to the hint makes grab render the window at its natural size. The PNG goes next to
    // the test binary, and a failed save fails the test.
    window.resize(window.sizeHint());
    const QString shot = QCoreApplication::applicationDirPath() + "/feature_dialog.png";
    EXPECT_TRUE(window.grab().save(shot));
}

TEST(FeatureDialogWindow, ChoosingAFeatureFollowsTheEnablingRules) {
    FeatureDialog dialog = TetrodeDialog();
    // Cleared before the window reads the model, so the first check shows the flag is honoured.
    // Choosing a feature then re-applies that feature's own rule.
    dialog.mEnableSamples[2] = false;
    FeatureDialogWindow window(dialog);
    EXPECT_FALSE(window.FirstSample(2)->isEnabled());
    window.FeatureList(2)->setCurrentRow(4);   // NthSample
    EXPECT_TRUE(window.FirstSample(2)->isEnabled());
    EXPECT_FALSE(window.LastSample(2)->isEnabled());
    window.FeatureList(2)->setCurrentRow(8);   // Width
    EXPECT_TRUE(window.LastSample(2)->isEnabled());
}

TEST(FeatureDialogWindow, OkReturnsTheChoicesAndCancelKeepsTheMembers) {
    FeatureDialog dialog = TetrodeDialog();
    QtFeatureDialogRunner runner;

    // Cancel after changing a row: the members stay.
    QTimer::singleShot(0, [] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<FeatureDialogWindow*>(widget)) window->FeatureList(2)->setCurrentRow(8);
    });
    // Queued after the editing timer, so row 2 has already changed to Width when Cancel is
    // pressed.
    PressWhenShown(QDialogButtonBox::Cancel);
    EXPECT_FALSE(runner.Run(dialog));
    // Index 0 is the preset Peak, so the edit made before Cancel never reached the model.
    EXPECT_EQ(dialog.mFeatureIndex[2], 0);

    QTimer::singleShot(0, [] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<FeatureDialogWindow*>(widget)) {
                window->FeatureList(2)->setCurrentRow(8);
                window->FirstSample(2)->setCurrentIndex(5);
                window->LastSample(2)->setCurrentIndex(20);
                window->Electrode(2)->setCurrentIndex(3);
                window->FeatureList(6)->setCurrentRow(7);
                window->Parameter(6)->setText("1 2 3");
            }
    });
    PressWhenShown(QDialogButtonBox::Ok);
    ASSERT_TRUE(runner.Run(dialog));
    // Row 2 composes as name, row, electrode, first sample, last sample: the indexes 3, 5 and 20
    // chosen above come back as those numbers.
    EXPECT_EQ(dialog.ComposeFeatureString(2), "Width 2 3 5 20");
    // Row 6 keeps its preset electrode 2 and range 0–31, and the parameter text is appended after
    // them.
    EXPECT_EQ(dialog.ComposeFeatureString(6), "DotProduct 6 2 0 31 1 2 3");
    // Rows that were not touched compose exactly as preset, including row 5 with its single
    // sample.
    EXPECT_EQ(dialog.ComposeFeatureString(0), "Peak 0 0 0 31");
    EXPECT_EQ(dialog.ComposeFeatureString(5), "NthSample 5 1 16");
}

}  // namespace
