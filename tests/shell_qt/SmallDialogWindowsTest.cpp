/*
 * Checks the Qt windows over the data range and expand-cluster dialog models. Each opens with the
 * model's value in its field. Bad text is refused: the model's message is posted through the
 * scripted prompt service and the dialog rejects. Good text is written back and the dialog
 * accepts.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include "context/Ostrevant3DBase.h"
#include "platform/ScriptedUserPrompts.h"
#include "shell/qt/SmallDialogWindows.h"

namespace {

class SmallDialogWindowsTest : public ::testing::Test {
protected:
    SmallDialogWindowsTest() { Ostrevant3DBase::mUserPrompts = &mPrompts; }
    ~SmallDialogWindowsTest() override { Ostrevant3DBase::mUserPrompts = nullptr; }
    platform::ScriptedUserPrompts mPrompts;
};

TEST_F(SmallDialogWindowsTest, DataRangeOpensWithTheRangeAndTakesAnInteger) {
    DataRangeAdjustDialog dialog;
    dialog.mDataRange = 2048;
    DataRangeAdjustWindow window(dialog);
    EXPECT_EQ(window.windowTitle(), "Data Range");
    EXPECT_EQ(window.Field()->text(), "2048");

    window.Field()->setText("20x");
    window.OkButton()->click();
    EXPECT_EQ(window.result(), QDialog::Rejected);
    // Trailing text gets the plain integer message, not the range one.
    EXPECT_EQ(mPrompts.Messages(), std::vector<std::string>{"Enter an integer."});

    window.Field()->setText("4096");
    window.OkButton()->click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.mEditValue, 4096);
}

TEST_F(SmallDialogWindowsTest, DataRangeKeepsALargeRangeAsTypedAndRefusesNoneWithTheAcceptedRange) {
    DataRangeAdjustDialog dialog;
    dialog.mDataRange = 2048;
    DataRangeAdjustWindow window(dialog);
    // Shown first so the test can see that a refusal leaves the window open.
    window.show();

    window.Field()->setText("0");
    window.OkButton()->click();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(mPrompts.Messages(), std::vector<std::string>{"Enter an integer between 1 and 2147483647."});
    // The refused text stays in the field, and mEditValue still holds the opening 2048.
    EXPECT_EQ(window.Field()->text(), "0");
    EXPECT_EQ(dialog.mEditValue, 2048);

    window.Field()->setText("250000");
    window.OkButton()->click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(dialog.mEditValue, 250000);
    // Only the one refusal was posted; the accepted entry adds no message.
    EXPECT_EQ(mPrompts.Messages().size(), 1u);
}

TEST_F(SmallDialogWindowsTest, ExpandClusterShowsThePresetAndRefusesText) {
    ExpandClusterDlg dialog;
    dialog.mPercent = 10.0f;
    ExpandClusterWindow window(dialog);
    EXPECT_EQ(window.windowTitle(), "Expand cluster");
    EXPECT_EQ(window.Field()->text(), "10");

    window.Field()->setText("lots");
    window.OkButton()->click();
    EXPECT_EQ(window.result(), QDialog::Rejected);
    EXPECT_EQ(mPrompts.Messages(), std::vector<std::string>{"Enter a number."});
    // Refused text leaves the preset percent unchanged.
    EXPECT_EQ(dialog.mPercent, 10.0f);

    window.Field()->setText("25");
    window.OkButton()->click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.mPercent, 25.0f);
}

}  // namespace
