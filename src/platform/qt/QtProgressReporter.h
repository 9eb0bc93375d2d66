#pragma once
// QtProgressReporter: ProgressReporter as a QProgressDialog, modal to a parent window
// (which may be null). The dialog appears only when the work has run longer than the
// show delay, and shows the title, the elapsed time and the last text; its Cancel button
// (or Escape) asks the work to stop. Every update keeps the application alive by
// processing its pending events: before the dialog is up user input stays queued (no
// command can start in the middle of the work), afterwards the modal dialog keeps it
// from the other windows. While the dialog is up the wait cursor is lifted, so that its
// Cancel button looks as usable as it is. Owned by the application; user-interface
// thread only (updates from another thread are ignored).

#include <memory>

#include <QElapsedTimer>
#include <QPointer>
#include <QProgressDialog>
#include <QWidget>

#include "platform/ProgressReporter.h"
#include "platform/qt/OverrideCursorPause.h"

namespace platform {

class QtProgressReporter : public ProgressReporter {
public:
    static constexpr int DefaultShowDelayMs = 500;
    // The dialog's width, which the reported lines are cut to.
    static constexpr int DialogWidth = 560;

    explicit QtProgressReporter(QWidget* parent = nullptr, int showDelayMs = DefaultShowDelayMs)
        : mParent(parent), mShowDelayMs(showDelayMs) {}
    ~QtProgressReporter() override;
    void SetParent(QWidget* parent) { mParent = parent; }

    void Start(const std::string& title) override;
    void Update(const std::string& text, int percent) override;
    bool Cancelled() override;
    void Finish() override;

    // The dialog while it is shown, else null.
    QProgressDialog* Dialog() const { return mDialog; }

private:
    static bool OnGuiThread();
    void ShowDialog();

    QPointer<QWidget> mParent;
    int mShowDelayMs;
    QPointer<QProgressDialog> mDialog;
    std::unique_ptr<OverrideCursorPause> mCursorPause;   // while the dialog is up
    QElapsedTimer mElapsed;
    QString mTitle;
    int mDepth = 0;   // nested work shares the outer dialog
    bool mCancelled = false;
};

}  // namespace platform
