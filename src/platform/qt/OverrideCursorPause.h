#pragma once
// OverrideCursorPause: lifts the application's override cursors (the wait cursor of a
// command at work) while a dialog or message waits for the user, and puts them back
// when it goes. Made on the stack around each modal dialog; user-interface thread only.

#include <QCursor>
#include <QList>

namespace platform {

class OverrideCursorPause {
public:
    OverrideCursorPause();
    ~OverrideCursorPause();
    OverrideCursorPause(const OverrideCursorPause&) = delete;
    OverrideCursorPause& operator=(const OverrideCursorPause&) = delete;

private:
    QList<QCursor> mLifted;   // the top of the override stack first
};

}  // namespace platform
