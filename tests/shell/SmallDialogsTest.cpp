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
    EXPECT_EQ(dialog.mEditValue, 2048);
    const std::pair<const char*, bool> cases[] = {
        {"4096", true}, {" -12 ", true}, {"", false}, {"4096x", false}, {"1.5", false}, {"99999999999", false},
    };
    for (const auto& [text, taken] : cases) {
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

TEST(DataRangeAdjustDialogTest, BoundsTheEnteredRangeAsEveryRangeFromOutside) {
    const std::pair<const char*, int> cases[] = {
        {"1", 1},         {"4096", 4096},        {"100000", 100000},     {"0", 2048},
        {"-1", 2048},     {"100001", 2048},      {"2147483647", 2048},   {"-2147483648", 2048},
    };
    for (const auto& [text, range] : cases) {
        DataRangeAdjustDialog dialog;
        dialog.mDataRange = 7;
        dialog.OnInitDialog();
        ASSERT_TRUE(dialog.OnOK(text)) << text;
        EXPECT_EQ(dialog.mEditValue, range) << text;
    }
}

TEST(ExpandClusterDlgTest, ShowsThePresetAndTakesOnlyNumbers) {
    ExpandClusterDlg dialog;
    dialog.mPercent = 10.0f;
    EXPECT_EQ(dialog.PercentText(), "10");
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

    prompts.QueuePath(std::nullopt);
    EXPECT_FALSE(chooser.Choose(directory, 0, false, "Select a directory"));
    EXPECT_EQ(prompts.History().back().text, "Select a directory");
    EXPECT_EQ(prompts.History().back().request.initialDirectory, dir.Path().string());

    prompts.QueuePath(dir.File("not-there"));
    EXPECT_FALSE(chooser.Choose(directory, 0, false, "Select a directory"));
    EXPECT_EQ(directory, dir.Path().string());

    prompts.QueuePath("/");
    EXPECT_TRUE(chooser.Choose(directory, 0, true, "Select a directory"));
    EXPECT_EQ(directory, "/");
    Ostrevant3DBase::mUserPrompts = nullptr;
}

}  // namespace
