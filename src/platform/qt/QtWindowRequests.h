#pragma once
// QtWindowRequests: WindowRequests on a Qt view. The wait cursor is an application-wide
// override cursor (it must show over every window while the work runs); the cross-hair
// and arrow are the view's own cursor. Redraws are queued to the view. The lock states
// are the X keyboard's indicators (all off on other platforms). Owned by the
// application; user-interface thread only. The view may be null (nothing to draw on yet).

#include <QPointer>
#include <QWidget>

#include "platform/WindowRequests.h"

namespace platform {

class QtWindowRequests : public WindowRequests {
public:
    explicit QtWindowRequests(QWidget* view = nullptr) : mView(view) {}
    void SetView(QWidget* view) { mView = view; }

    void SetCursor(CursorShape shape) override;
    void PostRedraw() override;
    KeyLockStates GetKeyLockStates() override;

private:
    QPointer<QWidget> mView;
};

}  // namespace platform
