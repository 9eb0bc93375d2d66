/*
 * Runs the configuration file choosers through the context's prompts and hands the chosen path to
 * the context's reader or writer, turning their status into true or false.
 */
#include "shell/ConfigurationCommands.h"

#include <cstring>

#include "context/Ostrevant3DBase.h"
#include "context/StatusCode.h"
#include "platform/UserPrompts.h"
#include "shell/ContextSingles.h"

namespace {

platform::FileDialogRequest ConfigurationRequest(const char* title, const char* fileName) {
    platform::FileDialogRequest request;
    request.title = title;
    request.filters = {{"Ostrevant Configuration Files(*.cfg)", {"*.cfg"}}, {"All Files (*.*)", {"*"}}};
    request.defaultExtension = "cfg";
    request.initialDirectory = Ostrevant3DBase::mConfigDirectory;
    request.initialFileName = fileName;
    return request;
}

}  // namespace

bool ConfigurationCommands::OpenConfiguration() {
    platform::UserPrompts* prompts = Ostrevant3DBase::mUserPrompts;
    // Without prompts, as in a headless context, neither command can ask for a file, and both
    // return false at once.
    if (prompts == nullptr) return false;
    const auto chosen = prompts->ChooseOpenFile(ConfigurationRequest("Open Ostrevant Configuration File", ""));
    if (!chosen) return false;
    // Open tells the user nothing when it fails, and only StatusOk counts as success.
    return Ostrevant3DBase::ReadConfigFile(*chosen) == StatusOk;
}

bool ConfigurationCommands::SaveConfiguration() {
    platform::UserPrompts* prompts = Ostrevant3DBase::mUserPrompts;
    if (prompts == nullptr) return false;
    const auto chosen = prompts->ChooseSaveFile(ConfigurationRequest("Save As", ConfigFileName));
    if (!chosen) return false;
    // The writer returns an errno value, or EIO when it has none, so strerror can word the failure
    // for the user.
    if (const int error = Ostrevant3DBase::WriteConfigFile(*chosen); error != StatusOk) {
        prompts->ShowMessage("Error saving configuration file " + *chosen + ": " + std::strerror(error) +
                                 ".  The file was not changed.",
                             platform::PromptButtons::Ok, platform::PromptIcon::Error);
        return false;
    }
    return true;
}
