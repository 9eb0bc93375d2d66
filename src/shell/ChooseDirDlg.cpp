/*
 * Asks UserPrompts for a folder, starting at the given one, and accepts the answer only if it is
 * an existing directory; root and forceOld change nothing.
 */
#include "shell/ChooseDirDlg.h"

#include <filesystem>

#include "context/Ostrevant3DBase.h"
#include "platform/UserPrompts.h"

bool CChooseDirDlg::Choose(std::string& directory, int /*root*/, bool /*forceOld*/, const std::string& title) {
    platform::UserPrompts* prompts = Ostrevant3DBase::mUserPrompts;
    if (prompts == nullptr) return false;
    const auto chosen = prompts->ChooseDirectory(title, directory);
    if (!chosen) return false;
    std::error_code error;
    // The error_code overload turns an unreadable path into a refusal instead of an exception.
    if (!std::filesystem::is_directory(*chosen, error)) return false;
    directory = *chosen;
    return true;
}
