#pragma once
// UserPrompts: the questions and messages the core puts to the user (message boxes,
// file choosers, folder choosers). The core owns none; the shell installs one
// implementation (Qt) in the context, tests install ScriptedUserPrompts.
// User-interface thread only.

#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class PromptButtons { Ok, YesNo, YesNoCancel };
enum class PromptAnswer { Ok, Yes, No, Cancel };
enum class PromptIcon { None, Information, Warning, Error, Question };

// One entry of a file chooser's type list, e.g. {"Tetrode Files (*.mtt)", {"*.mtt"}}.
struct FileFilter {
    std::string label;
    std::vector<std::string> patterns;
};

struct FileDialogRequest {
    std::string title;
    std::vector<FileFilter> filters;
    std::string defaultExtension;   // without the dot; appended when the user types none
    std::string initialDirectory;
    std::string initialFileName;
};

class UserPrompts {
public:
    virtual ~UserPrompts() = default;

    // A modal message with the given buttons; the answer is the button pressed
    // (closing the box counts as Cancel, or No without a Cancel button, or Ok).
    virtual PromptAnswer ShowMessage(const std::string& text, PromptButtons buttons,
                                     PromptIcon icon = PromptIcon::None,
                                     const std::string& caption = {}) = 0;

    // The chosen path, or nothing when the user cancelled. The save chooser never
    // asks about overwriting: callers that care ask themselves.
    virtual std::optional<std::string> ChooseOpenFile(const FileDialogRequest& request) = 0;
    virtual std::optional<std::string> ChooseSaveFile(const FileDialogRequest& request) = 0;
    // Several existing files at once, in the order chosen; empty when the user cancelled.
    // Without an override the user chooses one.
    virtual std::vector<std::string> ChooseOpenFiles(const FileDialogRequest& request) {
        auto path = ChooseOpenFile(request);
        return path ? std::vector<std::string>{*path} : std::vector<std::string>{};
    }
    virtual std::optional<std::string> ChooseDirectory(const std::string& title,
                                                       const std::string& initialDirectory) = 0;
};

}  // namespace platform
