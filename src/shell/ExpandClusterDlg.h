#pragma once
// ExpandClusterDlg: the members and checks of the "Expand cluster" dialog, which asks
// for a percentage. The caller presets mPercent, shows the window (shell/qt
// ExpandClusterWindow) and after OK reads mPercent. An object on the stack of the
// handler; user-interface thread only.

#include <string>

class ExpandClusterDlg {
public:
    // The field's text: a number that fits a float is taken into mPercent (true);
    // anything else is refused (false) with InvalidEntryMessage.
    bool OnOK(const std::string& fieldText);
    // mPercent as the field shows it.
    std::string PercentText() const;

    static constexpr const char* InvalidEntryMessage = "Enter a number.";

    float mPercent = 0.0f;
};
