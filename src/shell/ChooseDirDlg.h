#pragma once
// CChooseDirDlg: the directory chooser of the File Explorer's directory button. It
// asks the context's UserPrompts for a folder, starting at the given one; this
// platform has one folder chooser, so the old-style picker and the browse root of
// the original interface select nothing different. Stateless; user-interface thread.

#include <string>

class CChooseDirDlg {
public:
    virtual ~CChooseDirDlg() = default;

    // True, with the chosen folder in `directory`, when the user picked an existing
    // folder; false, `directory` unchanged, on Cancel or a choice that is no folder.
    bool Choose(std::string& directory, int root, bool forceOld, const std::string& title);
};
