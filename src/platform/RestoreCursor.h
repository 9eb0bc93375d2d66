#pragma once
// RestoreCursor: puts the cross-hair cursor back when it goes out of scope, so that a
// command that shows the wait cursor never leaves it on, whichever way it returns (a
// failure reported with a message, a cancelled dialog, an early end). Lives on the
// stack of the command; the WindowRequests (may be null) outlive it. User-interface
// thread only.

#include "platform/WindowRequests.h"

namespace platform {

class RestoreCursor {
public:
    explicit RestoreCursor(WindowRequests* requests) : mRequests(requests) {}
    ~RestoreCursor() {
        if (mRequests != nullptr) mRequests->SetCursor(CursorShape::Cross);
    }
    RestoreCursor(const RestoreCursor&) = delete;
    RestoreCursor& operator=(const RestoreCursor&) = delete;

private:
    WindowRequests* mRequests;
};

}  // namespace platform
