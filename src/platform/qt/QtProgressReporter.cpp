/*
 * Runs one nested progress session on the user-interface thread: Start counts nesting and, on the
 * outermost call only, takes the title, clears the cancel flag and starts the clock. Update
 * creates the dialog lazily once the show delay has passed, refreshes its label and range, and
 * pumps pending events. Finish, on the outermost call, latches any cancellation, deletes the
 * dialog and puts the lifted cursors back. Calls from any other thread return at once.
 */
#include "platform/qt/QtProgressReporter.h"

#include <algorithm>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QThread>

namespace platform {

QtProgressReporter::~QtProgressReporter() { delete mDialog; }

bool QtProgressReporter::OnGuiThread() {
    return QCoreApplication::instance() != nullptr && QThread::currentThread() == QCoreApplication::instance()->thread();
}

void QtProgressReporter::Start(const std::string& title) {
    if (!OnGuiThread()) return;
    // Only the outermost Start takes the title and restarts the clock; nested Starts just count,
    // so inner work reports into the outer dialog.
    if (mDepth++ > 0) return;
    mTitle = QString::fromLocal8Bit(title.data(), static_cast<qsizetype>(title.size()));
    mCancelled = false;
    mElapsed.start();
}

void QtProgressReporter::ShowDialog() {
    mDialog = new QProgressDialog(mParent);
    mDialog->setWindowTitle(mTitle);
    mDialog->setWindowModality(mParent != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
    mDialog->setAutoClose(false);
    mDialog->setAutoReset(false);
    mDialog->setMinimumDuration(0);
    mDialog->setMinimumWidth(DialogWidth);
    // A 0..0 range shows a busy indicator until an Update brings a percentage.
    mDialog->setRange(0, 0);
    // The cursor pause lives exactly as long as the dialog; Finish resets it after deleting the
    // dialog.
    mCursorPause = std::make_unique<OverrideCursorPause>();
    mDialog->show();
}

void QtProgressReporter::Update(const std::string& text, int percent) {
    if (!OnGuiThread() || mDepth == 0) return;
    // With the default 500 ms delay, work that ends within half a second never creates the dialog
    // at all.
    if (mDialog == nullptr && !Cancelled() && mElapsed.elapsed() >= mShowDelayMs) ShowDialog();
    if (mDialog != nullptr && !Cancelled()) {
        const qint64 seconds = mElapsed.elapsed() / 1000;
        // Minutes, then seconds padded to two digits: 125 s shows as "2:05".
        const QString elapsed = QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
        // A long line is cut to the dialog's width: the dialog would otherwise grow with
        // every longer line, past the screen's edge.
        const QString line = QFontMetrics(mDialog->font())
                                 .elidedText(QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size())),
                                             Qt::ElideRight, DialogWidth - 80);
        mDialog->setLabelText(mTitle + QStringLiteral("\nElapsed time ") + elapsed + QStringLiteral("\n") + line);
        // A negative percent means the amount is unknown and switches back to the busy indicator;
        // the range is only reset when it is not already 0..0. A percent above 100 shows as 100.
        if (percent >= 0) {
            mDialog->setRange(0, 100);
            mDialog->setValue(std::min(percent, 100));
        } else if (mDialog->maximum() != 0) {
            mDialog->setRange(0, 0);
        }
    }
    // Only a visible modal dialog keeps input from the other windows; a cancelled one
    // has hidden itself while the work is still winding down.
    const bool modal = mDialog != nullptr && mDialog->isVisible();
    QCoreApplication::processEvents(modal ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
}

bool QtProgressReporter::Cancelled() {
    if (mDialog != nullptr && mDialog->wasCanceled()) mCancelled = true;
    return mCancelled;
}

void QtProgressReporter::Finish() {
    // A Finish without a matching Start (depth 0) is ignored, as is every inner Finish.
    if (!OnGuiThread() || mDepth == 0 || --mDepth > 0) return;
    // Read the dialog's cancel state into mCancelled before deleting it, so Cancelled() still
    // answers true after Finish.
    Cancelled();
    delete mDialog;
    mCursorPause.reset();
}

}  // namespace platform
