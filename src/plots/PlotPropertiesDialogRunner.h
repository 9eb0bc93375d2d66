#pragma once
// PlotPropertiesDialogRunner: shows a display-property dialog modally and the system
// colour chooser. The core cannot show windows: the application installs the Qt
// runner in mInstalled, tests install ScriptedPlotPropertiesDialogRunner; nobody owns
// it through the pointer. User-interface thread only.

#include "clusters/ColorRef.h"

class PropsDialogBase;

class PlotPropertiesDialogRunner {
public:
    virtual ~PlotPropertiesDialogRunner() = default;
    // Modal: presets the window from the dialog's members; on OK writes the fields back
    // into them and answers true; Cancel leaves the fields and answers false (a colour
    // chosen meanwhile stays in the dialog's member).
    virtual bool Run(PropsDialogBase& dialog) = 0;
    // The colour chooser preset with `preset`; the preset again when the user cancels.
    virtual COLORREF ChooseColor(COLORREF preset) = 0;

    static PlotPropertiesDialogRunner* mInstalled;
};
