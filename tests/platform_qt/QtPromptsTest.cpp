/*
 * Checks the Qt prompt layer: QtUserPrompts building file-dialog name filters and showing message
 * and file dialogs, OverrideCursorPause lifting and restoring the override-cursor stack, and
 * QtWindowRequests mapping cursor shapes to an override or the view's cursor. Modal dialogs are
 * answered by QTimer::singleShot(0, …) callbacks queued before the blocking call. These run inside
 * the dialog's own event loop once it is up and close it. Each test leaves the override-cursor
 * stack empty.
 */
#include <gtest/gtest.h>

#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include "platform/qt/OverrideCursorPause.h"
#include "platform/qt/QtUserPrompts.h"
#include "platform/qt/QtWindowRequests.h"

namespace {

using namespace platform;

TEST(QtUserPrompts, FiltersOfferUpperCaseExtensionsToo) {
    FileDialogRequest request;
    request.filters = {{"Tetrode Files", {"*.mtt"}}, {"All Files", {"*"}}};
    // Each pattern gains an upper-case twin, so "*.mtt" becomes "*.mtt *.MTT"; "*" has no letters
    // and stays alone.
    const QStringList filters = QtUserPrompts::NameFilters(request);
    ASSERT_EQ(filters.size(), 2);
    EXPECT_EQ(filters[0], "Tetrode Files (*.mtt *.MTT)");
    EXPECT_EQ(filters[1], "All Files (*)");

    // Labels that carry their own pattern list show only the one Qt matches.
    request.filters = {{"Timestamp Files(*.t)", {"*.t"}}, {"All Files (*.*)", {"*"}}};
    // A label's own "(…)" part is dropped and rebuilt from the patterns, with a blank before the
    // list.
    EXPECT_EQ(QtUserPrompts::NameFilters(request), (QStringList{"Timestamp Files (*.t *.T)", "All Files (*)"}));
}

TEST(QtUserPrompts, MessageAnswersWithTheButtonPressed) {
    QtUserPrompts prompts;
    // Press "No" on the box once it is up.
    QTimer::singleShot(0, [] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(widget)) box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(prompts.ShowMessage("Save changes?", PromptButtons::YesNoCancel), PromptAnswer::No);
}

TEST(QtUserPrompts, MessagesCarryTheProgramsNameUnlessACaptionIsGiven) {
    QtUserPrompts prompts;
    prompts.SetDefaultCaption(QStringLiteral("Ostrevant3D"));
    // An empty caption falls back to the one set by SetDefaultCaption.
    for (const std::string caption : {"", "Own caption"}) {
        QString title;
        QTimer::singleShot(0, [&title] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
                    title = box->windowTitle();
                    box->accept();
                }
        });
        // ShowMessage blocks until the queued callback accepts the box.
        prompts.ShowMessage("Done.", PromptButtons::Ok, PromptIcon::None, caption);
        EXPECT_EQ(title.toStdString(), caption.empty() ? "Ostrevant3D" : caption);
    }
}

TEST(QtUserPrompts, DialogsShowTheNormalCursorAndTheWaitCursorComesBack) {
    QtUserPrompts prompts;
    QWidget view;
    QtWindowRequests requests(&view);
    // Wait pushes an override cursor, which every dialog below must lift while it is up.
    requests.SetCursor(CursorShape::Wait);
    // Each dialog, once up, records whether an override cursor is set, then closes.
    std::vector<bool> overridden;
    auto closeWhenUp = [&overridden] {
        QTimer::singleShot(0, [&overridden] {
            overridden.push_back(QGuiApplication::overrideCursor() != nullptr);
            // activeModalWidget finds the message box and the file dialogs alike; rejecting a file
            // dialog yields no path.
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
        });
    };
    closeWhenUp();
    prompts.ShowMessage("Error", PromptButtons::Ok);
    closeWhenUp();
    EXPECT_FALSE(prompts.ChooseOpenFile(FileDialogRequest{}).has_value());
    closeWhenUp();
    EXPECT_FALSE(prompts.ChooseSaveFile(FileDialogRequest{}).has_value());
    EXPECT_EQ(overridden, (std::vector<bool>{false, false, false}));
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // Cross removes the wait override.
    requests.SetCursor(CursorShape::Cross);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(OverrideCursorPause, LiftsEveryOverrideAndRestoresThemInOrder) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    {
        // While the pause lives, no override is set; when it ends, both are pushed back with Busy
        // above Wait, as the pops below check.
        const OverrideCursorPause pause;
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
    QGuiApplication::restoreOverrideCursor();
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QGuiApplication::restoreOverrideCursor();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(QtWindowRequests, WaitIsAnOverrideAndCrossSetsTheView) {
    QWidget view;
    QtWindowRequests requests(&view);
    requests.SetCursor(CursorShape::Wait);
    // Two Wait requests followed by one Cross still leave no override at all.
    requests.SetCursor(CursorShape::Wait);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    requests.SetCursor(CursorShape::Cross);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(view.cursor().shape(), Qt::CrossCursor);
    // PostRedraw is only called here; nothing is expected of it.
    requests.PostRedraw();
}

}  // namespace
