/*
 * Lifts every stacked Qt override cursor for its lifetime, then puts them back in reverse order so
 * the stack is restored as before.
 */
#include "platform/qt/OverrideCursorPause.h"

#include <QGuiApplication>

namespace platform {

OverrideCursorPause::OverrideCursorPause() {
    while (const QCursor* cursor = QGuiApplication::overrideCursor()) {
        mLifted.append(*cursor);
        QGuiApplication::restoreOverrideCursor();
    }
}

OverrideCursorPause::~OverrideCursorPause() {
    for (auto cursor = mLifted.crbegin(); cursor != mLifted.crend(); ++cursor) QGuiApplication::setOverrideCursor(*cursor);
}

}  // namespace platform
