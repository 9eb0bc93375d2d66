#pragma once
// X11KeyLocks: the lock states as the X server's keyboard indicators show them, for
// QtWindowRequests. Kept apart because Xlib's macros (CursorShape, None, Bool, ...)
// clash with the names of the platform headers. User-interface thread only.

#include "platform/WindowRequests.h"

namespace platform {

// All off when the application does not run on an X server.
KeyLockStates X11KeyLockStates();

}  // namespace platform
