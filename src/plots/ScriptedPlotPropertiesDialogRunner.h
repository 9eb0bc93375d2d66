#pragma once
// ScriptedPlotPropertiesDialogRunner: a PlotPropertiesDialogRunner for tests and
// headless runs. Run counts the runs and answers with the scripted action, which may
// change the dialog's members like a user would and returns true for OK (no action:
// Cancel). ChooseColor answers mChosenColor, or the preset when none is set.
// User-interface thread only.

#include <functional>
#include <optional>

#include "plots/PlotPropertiesDialogRunner.h"
#include "plots/PlotPropertiesDialogs.h"

class ScriptedPlotPropertiesDialogRunner : public PlotPropertiesDialogRunner {
public:
    using Action = std::function<bool(PropsDialogBase&)>;

    explicit ScriptedPlotPropertiesDialogRunner(Action action = {}) : mAction(std::move(action)) {}
    void SetAction(Action action) { mAction = std::move(action); }

    bool Run(PropsDialogBase& dialog) override {
        ++mRuns;
        return mAction ? mAction(dialog) : false;
    }
    COLORREF ChooseColor(COLORREF preset) override { return mChosenColor.value_or(preset); }

    int mRuns = 0;
    std::optional<COLORREF> mChosenColor;

private:
    Action mAction;
};
