#include "platform/ScriptedUserPrompts.h"

namespace platform {

PromptAnswer ScriptedUserPrompts::ShowMessage(const std::string& text, PromptButtons buttons,
                                              PromptIcon, const std::string&) {
    mHistory.push_back({Asked::Kind::Message, text, buttons, {}});
    if (!mAnswers.empty()) {
        PromptAnswer answer = mAnswers.front();
        mAnswers.pop_front();
        return answer;
    }
    // No answer is queued, so the button that changes least is picked: Cancel, then No, then Ok.
    switch (buttons) {
    case PromptButtons::YesNoCancel: return PromptAnswer::Cancel;
    case PromptButtons::YesNo: return PromptAnswer::No;
    case PromptButtons::Ok: break;
    }
    return PromptAnswer::Ok;
}

// A queued empty optional and an empty queue both answer as a cancelled chooser.
std::optional<std::string> ScriptedUserPrompts::NextPath() {
    if (mPaths.empty()) return std::nullopt;
    auto path = mPaths.front();
    mPaths.pop_front();
    return path;
}

std::optional<std::string> ScriptedUserPrompts::ChooseOpenFile(const FileDialogRequest& request) {
    mHistory.push_back({Asked::Kind::OpenFile, request.title, PromptButtons::Ok, request});
    return NextPath();
}

std::vector<std::string> ScriptedUserPrompts::ChooseOpenFiles(const FileDialogRequest& request) {
    // Without a queued list the base class asks ChooseOpenFile. That call records the question
    // itself, so the history entry here comes after this check to avoid recording it twice.
    if (mPathLists.empty()) return UserPrompts::ChooseOpenFiles(request);
    mHistory.push_back({Asked::Kind::OpenFile, request.title, PromptButtons::Ok, request});
    auto paths = std::move(mPathLists.front());
    mPathLists.pop_front();
    return paths;
}

std::optional<std::string> ScriptedUserPrompts::ChooseSaveFile(const FileDialogRequest& request) {
    mHistory.push_back({Asked::Kind::SaveFile, request.title, PromptButtons::Ok, request});
    return NextPath();
}

std::optional<std::string> ScriptedUserPrompts::ChooseDirectory(const std::string& title,
                                                                const std::string& initialDirectory) {
    FileDialogRequest request;
    request.title = title;
    request.initialDirectory = initialDirectory;
    mHistory.push_back({Asked::Kind::Directory, title, PromptButtons::Ok, request});
    return NextPath();
}

std::vector<std::string> ScriptedUserPrompts::Messages() const {
    std::vector<std::string> texts;
    for (const auto& asked : mHistory)
        if (asked.kind == Asked::Kind::Message) texts.push_back(asked.text);
    return texts;
}

// Drops every queued answer and the history together, so scripts from one test do not leak into
// the next.
void ScriptedUserPrompts::Clear() {
    mAnswers.clear();
    mPaths.clear();
    mPathLists.clear();
    mHistory.clear();
}

}  // namespace platform
