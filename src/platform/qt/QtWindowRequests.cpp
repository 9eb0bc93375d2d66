/*
 * Maps the platform's cursor, redraw and lock-state requests onto Qt: the wait cursor is an
 * application override, any other shape clears every override and then sets the view's own cursor.
 */
#include "platform/qt/QtWindowRequests.h"

#include <QGuiApplication>

#include "platform/qt/X11KeyLocks.h"

namespace platform {

void QtWindowRequests::SetCursor(CursorShape shape) {
    if (shape == CursorShape::Wait) {
        // Pushes at most one override, however many Wait requests arrive.
        if (QGuiApplication::overrideCursor() == nullptr) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        return;
    }
    while (QGuiApplication::overrideCursor() != nullptr) QGuiApplication::restoreOverrideCursor();
    if (!mView) return;
    switch (shape) {
        case CursorShape::Cross: mView->setCursor(Qt::CrossCursor); break;
        case CursorShape::Pick: mView->setCursor(Qt::PointingHandCursor); break;
        default: mView->setCursor(Qt::ArrowCursor); break;
    }
}

KeyLockStates QtWindowRequests::GetKeyLockStates() { return X11KeyLockStates(); }

void QtWindowRequests::PostRedraw() {
    if (mView) mView->update();  // coalesced and painted later from the event loop
}

}  // namespace platform
