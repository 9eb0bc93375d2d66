/*
 * Drives three dialog models without any window. The data range and expand-cluster dialogs are
 * given text through OnOK, which returns whether the text was taken and leaves the stored value
 * alone on a refusal. The directory chooser is answered by scripted prompts installed as the
 * shell's prompt service.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/TempDir.h"
#include "context/Ostrevant3DBase.h"
#include "platform/ScriptedUserPrompts.h"
#include "shell/ChooseDirDlg.h"
#include "shell/DataRangeAdjustDialog.h"
#include "shell/ExpandClusterDlg.h"

namespace {

TEST(DataRangeAdjustDialogTest, ShowsTheRangeAndTakesOnlyIntegers) {
    DataRangeAdjustDialog dialog;
    dialog.mDataRange = 2048;
    dialog.OnInitDialog();
    // OnInitDialog copies mDataRange into the edit value before anything is typed.
    EXPECT_EQ(dialog.mEditValue, 2048);
    // Surrounding spaces are tolerated, but a negative number, trailing characters, a fraction,
    // empty text and a number beyond int are all refused.
    const std::pair<const char*, bool> cases[] = {
        {"4096", true}, {" 12 ", true}, {" -12 ", false}, {"", false}, {"4096x", false}, {"1.5", false}, {"99999999999", false},
    };
    for (const auto& [text, taken] : cases) {
        // Each case gets a fresh dialog preset to 7, so a refused entry can be checked to leave
        // mEditValue at that preset.
        DataRangeAdjustDialog entry;
        entry.mDataRange = 7;
        entry.OnInitDialog();
        EXPECT_EQ(entry.OnOK(text), taken) << text;
        if (!taken) {
            EXPECT_EQ(entry.mEditValue, 7) << text;
        }
    }
    ASSERT_TRUE(dialog.OnOK("4096"));
    EXPECT_EQ(dialog.mEditValue, 4096);
}

TEST(DataRangeAdjustDialogTest, TakesEveryRangeThePlotsCanDrawAsTypedAndNamesTheRangeOtherwise) {
    // The bounds of a file header's range do not apply to what the user types: any
    // positive int is kept; 0 and below are refused with the accepted range.
    const char* const outOfRange = "Enter an integer between 1 and 2147483647.";
    const struct {
        const char* text;
        bool taken;
        int range;              // mEditValue afterwards
        const char* refusal;    // the message of a refused entry
    } cases[] = {
        {"1", true, 1, nullptr},
        {"4096", true, 4096, nullptr},
        {"100000", true, 100000, nullptr},
        {"100001", true, 100001, nullptr},
        {"250000", true, 250000, nullptr},
        {"2147483647", true, 2147483647, nullptr},
        {"0", false, 7, outOfRange},
        {"-1", false, 7, outOfRange},
        {"-2147483648", false, 7, outOfRange},
        {"2147483648", false, 7, "Enter an integer."},
        {"2048 ", true, 2048, nullptr},
    };
    // 2147483648 no longer fits an int and counts as no integer at all, while -2147483648 does fit
    // and is refused with the range; a trailing space is accepted as in the first test.
    for (const auto& c : cases) {
        DataRangeAdjustDialog dialog;
        dialog.mDataRange = 7;
        dialog.OnInitDialog();
        EXPECT_EQ(dialog.OnOK(c.text), c.taken) << c.text;
        EXPECT_EQ(dialog.mEditValue, c.range) << c.text;
        if (!c.taken) {
            EXPECT_STREQ(dialog.RefusalMessage(), c.refusal) << c.text;
        }
    }
    // A refusal does not stick: the next entry is judged on its own.
    DataRangeAdjustDialog dialog;
    ASSERT_FALSE(dialog.OnOK("0"));
    ASSERT_FALSE(dialog.OnOK("zero"));
    // The message belongs to the latest refusal: the range text of "0" is replaced by the plain
    // one of "zero".
    EXPECT_STREQ(dialog.RefusalMessage(), "Enter an integer.");
    EXPECT_TRUE(dialog.OnOK("300000"));
    EXPECT_EQ(dialog.mEditValue, 300000);
}

TEST(ExpandClusterDlgTest, ShowsThePresetAndTakesOnlyNumbers) {
    ExpandClusterDlg dialog;
    dialog.mPercent = 10.0f;
    // PercentText prints 10.0f as "10", with no fraction digits.
    EXPECT_EQ(dialog.PercentText(), "10");
    // A single leading sign and exponent notation are taken; a doubled sign, a bare sign, a
    // percent sign, nan and 1e60, which is beyond float, are refused.
    const std::pair<const char*, bool> cases[] = {
        {"12.5", true}, {"-3", true}, {"+4", true}, {"1e2", true}, {"+-4", false}, {"+", false}, {"", false}, {"ten", false}, {"5%", false},
        {"nan", false}, {"1e60", false},
    };
    for (const auto& [text, taken] : cases) {
        ExpandClusterDlg entry;
        entry.mPercent = 10.0f;
        EXPECT_EQ(entry.OnOK(text), taken) << text;
        if (!taken) {
            EXPECT_EQ(entry.mPercent, 10.0f) << text;
        }
    }
    ASSERT_TRUE(dialog.OnOK("12.5"));
    EXPECT_EQ(dialog.mPercent, 12.5f);
}

TEST(ChooseDirDlgTest, StartsAtTheDirectoryAndReturnsOnlyExistingFolders) {
    TempDir dir;
    platform::ScriptedUserPrompts prompts;
    Ostrevant3DBase::mUserPrompts = &prompts;
    CChooseDirDlg chooser;
    std::string directory = dir.Path().string();

    // An empty queued path acts as a cancelled prompt; the prompt history shows the title and that
    // the chooser opened at the directory it was given.
    prompts.QueuePath(std::nullopt);
    EXPECT_FALSE(chooser.Choose(directory, 0, false, "Select a directory"));
    EXPECT_EQ(prompts.History().back().text, "Select a directory");
    EXPECT_EQ(prompts.History().back().request.initialDirectory, dir.Path().string());

    // A path that does not exist is refused, and the directory argument is left unchanged.
    prompts.QueuePath(dir.File("not-there"));
    EXPECT_FALSE(chooser.Choose(directory, 0, false, "Select a directory"));
    EXPECT_EQ(directory, dir.Path().string());

    prompts.QueuePath("/");
    EXPECT_TRUE(chooser.Choose(directory, 0, true, "Select a directory"));
    EXPECT_EQ(directory, "/");
    // This test is no fixture, so it takes the prompt service back by hand.
    Ostrevant3DBase::mUserPrompts = nullptr;
}

}  // namespace
