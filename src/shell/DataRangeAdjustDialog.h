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
    // The field's text: an integer the plots can scale by (SmallestRange and up) is
    // taken into mEditValue as typed (true). Anything else is refused (false) and
    // RefusalMessage says why; the dialog stays open and mEditValue keeps its value.
    bool OnOK(const std::string& fieldText);
    // What the last refused entry is told: InvalidEntryMessage for text that is not an
    // integer, OutOfRangeMessage for an integer below SmallestRange.
    const char* RefusalMessage() const { return mRefusal; }

    static constexpr int SmallestRange = 1;
    static constexpr const char* InvalidEntryMessage = "Enter an integer.";
    static constexpr const char* OutOfRangeMessage = "Enter an integer between 1 and 2147483647.";

    int mEditValue = 0;
    int mDataRange = 0;

private:
    const char* mRefusal = InvalidEntryMessage;
};
