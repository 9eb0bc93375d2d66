#include "platform/qt/QtWindowRequests.h"

#include <QGuiApplication>

namespace platform {

void QtWindowRequests::SetCursor(CursorShape shape) {
    if (shape == CursorShape::Wait) {
        if (QGuiApplication::overrideCursor() == nullptr) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        return;
    }
    while (QGuiApplication::overrideCursor() != nullptr) QGuiApplication::restoreOverrideCursor();
    if (mView) mView->setCursor(shape == CursorShape::Cross ? Qt::CrossCursor : Qt::ArrowCursor);
}

void QtWindowRequests::PostRedraw() {
    if (mView) mView->update();  // coalesced and painted later from the event loop
}

}  // namespace platform
