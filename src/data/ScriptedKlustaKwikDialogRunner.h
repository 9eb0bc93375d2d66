#pragma once
// ScriptedKlustaKwikDialogRunner: a KlustaKwikDialogRunner for tests and headless runs.
// It keeps a copy of every dialog it was shown (as the caller prepared it) and answers
// with the scripted action, which may change the members like a user would and returns
// true for a closing button. Without an action it answers Cancel. User-interface thread only.

#include <functional>
#include <vector>

#include "data/KlustaKwikDialog.h"
#include "data/KlustaKwikDialogRunner.h"

class ScriptedKlustaKwikDialogRunner : public KlustaKwikDialogRunner {
public:
    using Action = std::function<bool(KlustaKwikDialog&)>;

    explicit ScriptedKlustaKwikDialogRunner(Action action = {}) : mAction(std::move(action)) {}
    void SetAction(Action action) { mAction = std::move(action); }

    bool Run(KlustaKwikDialog& dialog) override {
        dialog.OnInitDialog();
        mShown.push_back(dialog);
        return mAction ? mAction(dialog) : false;
    }

    // The two closing buttons, unchanged values.
    static bool PressRun(KlustaKwikDialog& dialog) {
        dialog.OnBnClickedOk();
        return true;
    }
    static bool PressOnlyWriteFeatureFiles(KlustaKwikDialog& dialog) {
        dialog.OnOnlyWriteFeatureFiles();
        return true;
    }

    std::vector<KlustaKwikDialog> mShown;

private:
    Action mAction;
};
