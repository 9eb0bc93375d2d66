#pragma once
// ScriptedFeatureDialogRunner: a FeatureDialogRunner for tests and headless runs. It
// keeps a copy of every dialog it was shown (as preset by the caller) and answers with
// the scripted action: the action may change the members like a user would and returns
// true for OK. Without an action it answers Cancel. User-interface thread only.

#include <functional>
#include <vector>

#include "features/FeatureDialog.h"
#include "features/FeatureDialogRunner.h"

class ScriptedFeatureDialogRunner : public FeatureDialogRunner {
public:
    using Action = std::function<bool(FeatureDialog&)>;

    explicit ScriptedFeatureDialogRunner(Action action = {}) : mAction(std::move(action)) {}
    void SetAction(Action action) { mAction = std::move(action); }

    bool Run(FeatureDialog& dialog) override {
        mShown.push_back(dialog);
        return mAction ? mAction(dialog) : false;
    }

    // OK without changing anything.
    static bool PressOk(FeatureDialog&) { return true; }

    std::vector<FeatureDialog> mShown;

private:
    Action mAction;
};
