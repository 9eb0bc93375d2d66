#pragma once
// KlustaKwikDialogRunner: shows the "KlustaKwik Interface" window for a KlustaKwikDialog
// and reports how it was closed. The core cannot show windows itself: the application
// installs the Qt runner in the spike data container, tests install
// ScriptedKlustaKwikDialogRunner. Not owned by the container. User-interface thread only.

class KlustaKwikDialog;

class KlustaKwikDialogRunner {
public:
    virtual ~KlustaKwikDialogRunner() = default;
    // Modal: fills the window from the dialog's members; on "Run" or "Only write feature
    // files" writes the fields back (with mOnlyWriteFeatureFiles telling which) and
    // answers true; Cancel leaves the members and answers false.
    virtual bool Run(KlustaKwikDialog& dialog) = 0;
};
