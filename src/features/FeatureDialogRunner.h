#pragma once
// FeatureDialogRunner: shows the "Feature Selection" window for a FeatureDialog and
// reports whether the user pressed OK. The core cannot show windows itself: the
// application installs the Qt runner in the spike data container, tests install
// ScriptedFeatureDialogRunner. Not owned by the container. User-interface thread only.

class FeatureDialog;

class FeatureDialogRunner {
public:
    virtual ~FeatureDialogRunner() = default;
    // Modal: presets the window from the dialog's members; on OK writes the user's
    // choices back into them and answers true; anything else leaves them and answers false.
    virtual bool Run(FeatureDialog& dialog) = 0;
};
