/*
 * Tests KlustaKwikDialogWindow, the Qt window over a KlustaKwikDialog, under a running
 * QApplication. The window shows the dialog's members in feature check boxes and option fields,
 * and rebuilds a read-only command line as the fields change. Members are written only when Run or
 * the only-write button accepts every field. MessageCatcher answers the message box that a bad
 * field raises, so the tests need no user.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "data/qt/KlustaKwikDialogWindow.h"

namespace {

// Answers the next message box with OK and hands back its text.
class MessageCatcher {
public:
    MessageCatcher() {
        // The zero-delay timer fires inside the event loop that the message box runs, so the
        // catcher must be made before the click that shows the box; if several boxes are visible,
        // the last text is kept.
        QTimer::singleShot(0, [this] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
                    mText = box->text().toStdString();
                    box->accept();
                }
        });
    }
    const std::string& Text() const { return mText; }

private:
    std::string mText;
};

TEST(KlustaKwikDialogWindow, ShowsMembersAndSavesScreenshot) {
    KlustaKwikDialog dialog;
    dialog.SetFeatureLabel("Peak 0 0 0 31", 0);
    dialog.SetFeatureFileName("/data/tt1");
    KlustaKwikDialogWindow window(dialog);
    window.show();
    QApplication::processEvents();

    EXPECT_EQ(window.windowTitle(), "KlustaKwik Interface");
    EXPECT_EQ(window.FeatureBox(0)->text(), "Peak 0 0 0 31");
    // A box without a label shows its one-based number, so box 7 reads Feature 8.
    EXPECT_EQ(window.FeatureBox(7)->text(), "Feature 8");
    EXPECT_TRUE(window.FeatureBox(2)->isChecked());
    EXPECT_FALSE(window.FeatureBox(3)->isChecked());
    const std::pair<const char*, const char*> shown[] = {
        {"ChangedThresh", "0.5"}, {"DistThresh", "1000"}, {"FullStepEvery", "10"}, {"MaxClusters", "10"},
        {"MaxIter", "500"}, {"MaxPossibleClusters", "100"}, {"MinClusters", "2"}, {"PenaltyMix", "0"},
        {"nStarts", "1"}, {"RandomSeed", "1"}, {"SplitEvery", "50"}};
    for (const auto& [option, text] : shown) {
        ASSERT_NE(window.Field(option), nullptr) << option;
        EXPECT_EQ(window.Field(option)->text(), text) << option;
    }
    // The command that Run starts, following the fields as they are edited; the fields
    // keep the user's values.
    EXPECT_EQ(window.CommandLine()->toPlainText().toStdString(), dialog.RunCommandLine());
    EXPECT_TRUE(window.CommandLine()->isReadOnly());
    // DistThresh enters the command as its natural logarithm (ln 20 = 2.995732). PenaltyMix m
    // gives -PenaltyK 1 - m and -PenaltyKLogN m. A MaxPossibleClusters of 40 appears as 32, and a
    // bad field puts its message in place of the command.
    const struct {
        const char* option;
        const char* text;
        const char* shows;
    } edits[] = {
        {"DistThresh", "20", " -DistThresh 2.995732 "},
        {"PenaltyMix", "0.25", " -PenaltyK 0.750000 -PenaltyKLogN 0.250000 "},
        {"MaxPossibleClusters", "40", " -MaxPossibleClusters 32 "},
        {"MaxIter", "x", "MaxIter: Enter an integer."},
        {"MaxIter", "99", " -MaxIter 99 "},
    };
    for (const auto& edit : edits) {
        window.Field(edit.option)->setText(edit.text);
        EXPECT_NE(window.CommandLine()->toPlainText().toStdString().find(edit.shows), std::string::npos)
            << edit.option << ": " << window.CommandLine()->toPlainText().toStdString();
    }
    EXPECT_EQ(dialog.mDistThresh, 1000.0f);   // nothing reaches the members before Run

    // Creates the screenshot folder before the grab is saved there.
    QDir().mkpath(OSTREVANT_SCREENSHOT_DIR);
    EXPECT_TRUE(window.grab().save(OSTREVANT_SCREENSHOT_DIR "/KlustaKwikDialog.png"));
}

TEST(KlustaKwikDialogWindow, BadFieldsAreRefusedAndMembersKept) {
    struct Case {
        const char* option;
        const char* text;
        const char* message;
    };
    // 1e999 overflows even a double, 1e300 fits a double but not a float, "+-1" has two signs, and
    // DistThresh must be greater than 0.
    const Case cases[] = {
        {"MaxIter", "12x", "Enter an integer."},
        {"nStarts", "", "Enter an integer."},
        {"SplitEvery", "2.5", "Enter an integer."},
        {"PenaltyMix", "half", "Enter a number."},
        {"ChangedThresh", "1e999", "Enter a number."},
        {"PenaltyMix", "1e300", "Enter a number."},  // a double, but no float
        {"PenaltyMix", "+-1", "Enter a number."},
        {"DistThresh", "0", "Enter a number greater than 0."},
    };
    for (const auto& c : cases) {
        KlustaKwikDialog dialog;
        KlustaKwikDialogWindow window(dialog);
        // A valid edit that must not reach the members while another field is bad.
        window.Field("MinClusters")->setText("7");
        window.Field(c.option)->setText(c.text);
        MessageCatcher catcher;
        window.RunButton()->click();
        QApplication::processEvents();
        EXPECT_EQ(catcher.Text(), c.message) << c.option;
        // The window is never accepted, so the result stays Rejected.
        EXPECT_EQ(window.result(), QDialog::Rejected) << c.option;
        EXPECT_EQ(dialog.mMinClusters, 2) << "nothing is written while a field is bad";
    }
}

TEST(KlustaKwikDialogWindow, ClosingButtonsWriteTheFields) {
    for (bool onlyWrite : {false, true}) {
        KlustaKwikDialog dialog;
        // Starts opposite to what the clicked button should write, so the check below shows that
        // the button set it.
        dialog.mOnlyWriteFeatureFiles = !onlyWrite;
        KlustaKwikDialogWindow window(dialog);
        window.FeatureBox(0)->setChecked(false);
        window.FeatureBox(5)->setChecked(true);
        // Spaces around an integer and a leading plus sign on a number are accepted.
        window.Field("MaxPossibleClusters")->setText(" 50 ");
        window.Field("PenaltyMix")->setText("0.25");
        window.Field("ChangedThresh")->setText("+0.1");
        window.Field("DistThresh")->setText("500");
        (onlyWrite ? window.OnlyWriteButton() : window.RunButton())->click();
        EXPECT_EQ(window.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.mOnlyWriteFeatureFiles, onlyWrite);
        EXPECT_EQ(dialog.mMaxPossibleClusters, 50);
        EXPECT_FLOAT_EQ(dialog.mPenaltyMix, 0.25f);
        EXPECT_FLOAT_EQ(dialog.mChangedThresh, 0.1f);
        EXPECT_FLOAT_EQ(dialog.mDistThresh, 500.0f);
        EXPECT_FALSE(dialog.mUseFeature[0]);
        EXPECT_TRUE(dialog.mUseFeature[5]);
    }
}

}  // namespace
