#pragma once
// DataRangeAdjustDialog: the members and checks of the "Data Range" dialog (View/Set
// Data Range), which edits the AD range that scales the plots. The caller fills
// mDataRange, shows the window (shell/qt DataRangeAdjustWindow) and after OK reads
// mEditValue. An object on the stack of the handler; user-interface thread only.

#include <string>

class DataRangeAdjustDialog {
public:
    // The field shows the caller's range.
    void OnInitDialog();
    // The field's text: an integer is taken into mEditValue (true), bounded as every AD
    // range from outside (Ostrevant3DBase::BoundedADMaxValue); anything else is refused
    // (false) with InvalidEntryMessage, and the dialog stays open.
    bool OnOK(const std::string& fieldText);

    static constexpr const char* InvalidEntryMessage = "Enter an integer.";

    int mEditValue = 0;
    int mDataRange = 0;
};
