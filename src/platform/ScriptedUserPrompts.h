#pragma once
// ScriptedUserPrompts: UserPrompts for tests and headless runs. Answers come from
// queues filled by the test; every question asked is recorded. When a queue is empty
// a message is answered with its most cautious button (Cancel, No or Ok) and a
// chooser with "cancelled". User-interface thread only.

#include <deque>
#include <string>
#include <vector>

#include "platform/UserPrompts.h"

namespace platform {

class ScriptedUserPrompts : public UserPrompts {
public:
    struct Asked {
        enum class Kind { Message, OpenFile, SaveFile, Directory } kind;
        std::string text;             // the message, or the chooser's title
        PromptButtons buttons = PromptButtons::Ok;
        FileDialogRequest request;    // choosers only
    };

    PromptAnswer ShowMessage(const std::string& text, PromptButtons buttons,
                             PromptIcon icon = PromptIcon::None, const std::string& caption = {}) override;
    std::optional<std::string> ChooseOpenFile(const FileDialogRequest& request) override;
    std::optional<std::string> ChooseSaveFile(const FileDialogRequest& request) override;
    // Answers with the next queued list (QueuePaths), else with the next single path.
    std::vector<std::string> ChooseOpenFiles(const FileDialogRequest& request) override;
    std::optional<std::string> ChooseDirectory(const std::string& title,
                                               const std::string& initialDirectory) override;

    void QueueAnswer(PromptAnswer answer) { mAnswers.push_back(answer); }
    // An empty optional scripts a cancelled chooser.
    void QueuePath(std::optional<std::string> path) { mPaths.push_back(std::move(path)); }
    // A multi-file chooser's answer; an empty list scripts a cancelled one.
    void QueuePaths(std::vector<std::string> paths) { mPathLists.push_back(std::move(paths)); }

    const std::vector<Asked>& History() const { return mHistory; }
    std::vector<std::string> Messages() const;   // the texts of the messages shown, in order
    void Clear();

private:
    std::optional<std::string> NextPath();

    std::deque<PromptAnswer> mAnswers;
    std::deque<std::optional<std::string>> mPaths;
    std::deque<std::vector<std::string>> mPathLists;
    std::vector<Asked> mHistory;
};

}  // namespace platform
