#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include "platform/qt/QtUserPrompts.h"
#include "platform/qt/QtWindowRequests.h"

namespace {

using namespace platform;

TEST(QtUserPrompts, FiltersOfferUpperCaseExtensionsToo) {
    FileDialogRequest request;
    request.filters = {{"Tetrode Files", {"*.mtt"}}, {"All Files", {"*"}}};
    const QStringList filters = QtUserPrompts::NameFilters(request);
    ASSERT_EQ(filters.size(), 2);
    EXPECT_EQ(filters[0], "Tetrode Files (*.mtt *.MTT)");
    EXPECT_EQ(filters[1], "All Files (*)");

    // Labels that carry their own pattern list show only the one Qt matches.
    request.filters = {{"Timestamp Files(*.t)", {"*.t"}}, {"All Files (*.*)", {"*"}}};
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

TEST(QtWindowRequests, WaitIsAnOverrideAndCrossSetsTheView) {
    QWidget view;
    QtWindowRequests requests(&view);
    requests.SetCursor(CursorShape::Wait);
    requests.SetCursor(CursorShape::Wait);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    requests.SetCursor(CursorShape::Cross);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(view.cursor().shape(), Qt::CrossCursor);
    requests.PostRedraw();
}

}  // namespace
