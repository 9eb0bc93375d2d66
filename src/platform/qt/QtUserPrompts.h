#pragma once
// QtUserPrompts: UserPrompts shown with Qt message boxes and file dialogs, modal to a
// parent window (which may be null), with the normal cursor while they wait for the user
// (a command's wait cursor is lifted meanwhile). Owned by the application; user-interface thread only.

#include <QPointer>
#include <QString>
#include <QWidget>

#include "platform/UserPrompts.h"

class QFileDialog;

namespace platform {

class QtUserPrompts : public UserPrompts {
public:
    explicit QtUserPrompts(QWidget* parent = nullptr) : mParent(parent) {}
    void SetParent(QWidget* parent) { mParent = parent; }
    // The title of message boxes shown without a caption of their own: the program's
    // name. (Qt's application display name would also be appended to every window title.)
    void SetDefaultCaption(const QString& caption) { mDefaultCaption = caption; }

    PromptAnswer ShowMessage(const std::string& text, PromptButtons buttons,
                             PromptIcon icon = PromptIcon::None, const std::string& caption = {}) override;
    std::optional<std::string> ChooseOpenFile(const FileDialogRequest& request) override;
    std::optional<std::string> ChooseSaveFile(const FileDialogRequest& request) override;
    std::vector<std::string> ChooseOpenFiles(const FileDialogRequest& request) override;
    std::optional<std::string> ChooseDirectory(const std::string& title,
                                               const std::string& initialDirectory) override;

    // The Qt name filters for a request: every pattern offered in lower and upper case,
    // since Qt matches case-sensitively here.
    static QStringList NameFilters(const FileDialogRequest& request);

private:
    std::optional<std::string> RunFileDialog(QFileDialog& dialog, const FileDialogRequest& request);

    QPointer<QWidget> mParent;
    QString mDefaultCaption;
};

}  // namespace platform
