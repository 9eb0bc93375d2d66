#pragma once
// WindowRequests: what the core and the shell ask of the windowing system without
// knowing it: the mouse cursor shape, a later redraw and the keyboard's lock states.
// Installed in the context by the shell; tests install RecordingWindowRequests.
// User-interface thread only.

namespace platform {

// Pick: the 3D plot's cursor while it shows the spike under the mouse.
enum class CursorShape { Arrow, Wait, Cross, Pick };

// The lock keys as the keyboard's indicators show them.
struct KeyLockStates {
    bool capsLock = false;
    bool numLock = false;
    bool scrollLock = false;
};

class WindowRequests {
public:
    virtual ~WindowRequests() = default;
    virtual void SetCursor(CursorShape shape) = 0;
    // Queues a repaint of the main window; it happens later, from the event loop.
    virtual void PostRedraw() = 0;
    // The lock states now; all off where the windowing system does not tell them.
    virtual KeyLockStates GetKeyLockStates() = 0;
};

}  // namespace platform
