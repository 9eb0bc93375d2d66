/*
 * Tests platform::QtProgressReporter, which puts up a QProgressDialog for work once the delay
 * given to its constructor has passed and processes pending Qt events on each update. It shares
 * one dialog among nested Start/Finish pairs and keeps a cancel flag that only a new Start clears.
 * While its dialog is up, the application's override cursor is lifted, and it comes back after
 * Finish.
 */
#include <gtest/gtest.h>

#include <string>

#include <QGuiApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include "platform/qt/QtProgressReporter.h"

namespace {

using platform::ProgressReporter;
using platform::QtProgressReporter;

TEST(QtProgressReporter, QuickWorkShowsNoDialogButKeepsTheApplicationAlive) {
    // With an hour's delay the dialog never appears during the test; with 0 it appears at once in
    // the other tests.
    QtProgressReporter reporter(nullptr, 60 * 60 * 1000);
    bool timerRan = false;
    // A zero-delay timer runs only from the event loop, so timerRan proves that Start or Update
    // processed events.
    QTimer::singleShot(0, [&timerRan] { timerRan = true; });
    reporter.Start("Reading");
    reporter.Update("half", 50);
    EXPECT_TRUE(timerRan) << "pending events are processed during the work";
    EXPECT_EQ(reporter.Dialog(), nullptr);
    EXPECT_FALSE(reporter.Cancelled());
    reporter.Finish();
}

TEST(QtProgressReporter, DialogShowsTitleElapsedTimeAndTextAndItsCancelStopsTheWork) {
    QWidget window;
    QtProgressReporter reporter(&window, 0);
    reporter.Start("Running KlustaKwik");
    // The nested Start keeps the outer title; the dialog shows "Running KlustaKwik".
    reporter.Start("nested work shares the dialog");
    reporter.Update("Starting from 3 clusters...", ProgressReporter::UnknownPercent);
    QProgressDialog* dialog = reporter.Dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), "Running KlustaKwik");
    EXPECT_TRUE(dialog->labelText().contains("Elapsed time 0:0"));
    EXPECT_TRUE(dialog->labelText().endsWith("Starting from 3 clusters..."));
    // A maximum of 0 gives QProgressDialog's busy indicator, for unknown percent.
    EXPECT_EQ(dialog->maximum(), 0) << "no end in sight: a busy bar";
    reporter.Update("40 of 80 records", 50);
    EXPECT_EQ(dialog->maximum(), 100);
    EXPECT_EQ(dialog->value(), 50);

    // The cancel button is found as the dialog's QPushButton child and clicked as a user would
    // click it.
    auto* cancel = dialog->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    EXPECT_TRUE(reporter.Cancelled());
    // Updates after a cancel leave it set, so work that is winding down still sees it.
    reporter.Update("still winding down", ProgressReporter::UnknownPercent);
    EXPECT_TRUE(reporter.Cancelled());
    reporter.Finish();
    // The first Finish only closes the inner Start, so the dialog stays until the outer one ends.
    EXPECT_EQ(reporter.Dialog(), dialog) << "the outer work has not finished";
    reporter.Finish();
    EXPECT_EQ(reporter.Dialog(), nullptr);

    reporter.Start("Again");
    EXPECT_FALSE(reporter.Cancelled()) << "a new start forgets the cancel";
    reporter.Finish();
}

TEST(QtProgressReporter, ALongLineIsShortenedInsteadOfWideningTheDialog) {
    // KlustaKwik's lines run to over a hundred characters, and some run together.
    QWidget window;
    QtProgressReporter reporter(&window, 0);
    reporter.Start("Running KlustaKwik");
    reporter.Update("short", ProgressReporter::UnknownPercent);
    QProgressDialog* dialog = reporter.Dialog();
    ASSERT_NE(dialog, nullptr);
    // Width is measured after a short line, so any growth from the long line would show.
    const int width = dialog->width();
    const std::string line = "ConsiderDeletion: ComputeScore: Raw -82910.620881 + Penalty 160.000000 = "
                             "-82750.620881Iteration 101Q: 9 clusters Score -82750.62 nChanged 3 " +
                             std::string(200, 'x');
    reporter.Update(line, ProgressReporter::UnknownPercent);
    EXPECT_EQ(dialog->width(), width);
    EXPECT_TRUE(dialog->labelText().contains("ConsiderDeletion: ComputeScore"));
    // U+2026 is the horizontal ellipsis, which marks where the text was cut.
    EXPECT_TRUE(dialog->labelText().endsWith(QChar(0x2026))) << "the cut is shown";
    reporter.Finish();
}

TEST(QtProgressReporter, TheWaitCursorMakesWayForTheDialogAndComesBackAfter) {
    QtProgressReporter reporter(nullptr, 0);
    // A wait cursor is pushed before Start; the dialog lifts it and Finish puts it back. The test
    // pops it at the end to leave the cursor stack empty.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    reporter.Start("Saving");
    reporter.Update("0.0 of 1.2 MB written", 0);
    ASSERT_NE(reporter.Dialog(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    reporter.Finish();
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QGuiApplication::restoreOverrideCursor();
}

}  // namespace
