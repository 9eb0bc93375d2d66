/*
 * Builds Qt message boxes and file dialogs from the platform's requests and maps their results
 * back. Text crosses in the local 8-bit encoding both ways, and chosen files leave with native
 * separators. Each dialog runs modally inside an OverrideCursorPause, so a command's wait cursor
 * is lifted while the user chooses. The three file choosers set the accept and file modes, then
 * share RunFileDialog for the title, filters, default suffix and starting place.
 */
#include "platform/qt/QtUserPrompts.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

#include "platform/qt/OverrideCursorPause.h"

namespace platform {

namespace {

// ToQ and FromQ both use the local 8-bit encoding, so a path passed in and handed back goes
// through the same conversion.
QString ToQ(const std::string& text) { return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size())); }
std::string FromQ(const QString& text) { return text.toLocal8Bit().toStdString(); }

PromptAnswer ShowMessageBox(QWidget* parent, const std::string& text, PromptButtons buttons, PromptIcon icon,
                            const QString& caption) {
    // Made before the box exists and destroyed on return, so the lift covers the whole exec.
    const OverrideCursorPause normalCursor;
    QMessageBox box(parent);
    box.setWindowTitle(caption);
    box.setText(ToQ(text));
    switch (icon) {
    case PromptIcon::Information: box.setIcon(QMessageBox::Information); break;
    case PromptIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case PromptIcon::Error: box.setIcon(QMessageBox::Critical); break;
    case PromptIcon::Question: box.setIcon(QMessageBox::Question); break;
    case PromptIcon::None: break;
    }
    // Escape answers No in a Yes/No box and Cancel in a Yes/No/Cancel box.
    switch (buttons) {
    case PromptButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case PromptButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
        break;
    case PromptButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    }
    // Any result other than Yes, No or Cancel, including Ok, counts as Ok.
    switch (box.exec()) {
    case QMessageBox::Yes: return PromptAnswer::Yes;
    case QMessageBox::No: return PromptAnswer::No;
    case QMessageBox::Cancel: return PromptAnswer::Cancel;
    default: return PromptAnswer::Ok;
    }
}

}  // namespace

PromptAnswer QtUserPrompts::ShowMessage(const std::string& text, PromptButtons buttons, PromptIcon icon,
                                        const std::string& caption) {
    // An empty caption falls back to the default caption set with SetDefaultCaption.
    return ShowMessageBox(mParent, text, buttons, icon, caption.empty() ? mDefaultCaption : ToQ(caption));
}

QStringList QtUserPrompts::NameFilters(const FileDialogRequest& request) {
    QStringList filters;
    for (const auto& filter : request.filters) {
        QStringList patterns;
        for (const auto& pattern : filter.patterns) {
            const QString p = ToQ(pattern);
            patterns << p;
            // "*.txt" yields "*.txt *.TXT"; a pattern already in upper case, or with no letters
            // such as "*", is added once.
            if (p.toUpper() != p) patterns << p.toUpper();
        }
        // A label that names its patterns itself ("Timestamp Files(*.t)") drops them:
        // Qt shows the list it matches, and the list would otherwise appear twice.
        QString label = ToQ(filter.label).trimmed();
        // The parenthesis must come after the first character, so a label that is only "(...)"
        // keeps its text. "Timestamp Files(*.t)" with the pattern "*.t" becomes "Timestamp Files
        // (*.t *.T)".
        if (label.endsWith(')') && label.lastIndexOf('(') > 0) label = label.left(label.lastIndexOf('(')).trimmed();
        filters << label + " (" + patterns.join(' ') + ")";
    }
    return filters;
}

std::optional<std::string> QtUserPrompts::RunFileDialog(QFileDialog& dialog, const FileDialogRequest& request) {
    dialog.setWindowTitle(ToQ(request.title));
    dialog.setNameFilters(NameFilters(request));
    if (!request.defaultExtension.empty()) dialog.setDefaultSuffix(ToQ(request.defaultExtension));
    if (!request.initialDirectory.empty()) dialog.setDirectory(ToQ(request.initialDirectory));
    if (!request.initialFileName.empty()) dialog.selectFile(ToQ(request.initialFileName));
    // The pause starts after the setup and lasts until the function returns, which covers exec.
    const OverrideCursorPause normalCursor;
    // Both a rejected dialog and an accepted one with no selection give nullopt.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return FromQ(QDir::toNativeSeparators(dialog.selectedFiles().first()));
}

std::optional<std::string> QtUserPrompts::ChooseOpenFile(const FileDialogRequest& request) {
    QFileDialog dialog(mParent);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return RunFileDialog(dialog, request);
}

std::vector<std::string> QtUserPrompts::ChooseOpenFiles(const FileDialogRequest& request) {
    QFileDialog dialog(mParent);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    std::vector<std::string> paths;
    // Only whether RunFileDialog chose anything matters here; the full selection is read from the
    // dialog after it closes, and a cancel leaves the vector empty.
    if (!RunFileDialog(dialog, request)) return paths;
    for (const QString& file : dialog.selectedFiles()) paths.push_back(FromQ(QDir::toNativeSeparators(file)));
    return paths;
}

std::optional<std::string> QtUserPrompts::ChooseSaveFile(const FileDialogRequest& request) {
    QFileDialog dialog(mParent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // AnyFile accepts a name that does not exist yet.
    dialog.setFileMode(QFileDialog::AnyFile);
    // The caller asks about overwriting itself.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    return RunFileDialog(dialog, request);
}

std::optional<std::string> QtUserPrompts::ChooseDirectory(const std::string& title, const std::string& initialDirectory) {
    const OverrideCursorPause normalCursor;
    const QString chosen = QFileDialog::getExistingDirectory(mParent, ToQ(title), ToQ(initialDirectory));
    // The dialog returns an empty string when the user cancels.
    if (chosen.isEmpty()) return std::nullopt;
    return FromQ(chosen);
}

}  // namespace platform
