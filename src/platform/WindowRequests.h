#pragma once
// WindowRequests: what the core asks of the main window without knowing it: the
// mouse cursor shape and a later redraw. Installed in the context by the shell;
// tests install RecordingWindowRequests. User-interface thread only.

namespace platform {

// Pick: the 3D plot's cursor while it shows the spike under the mouse.
enum class CursorShape { Arrow, Wait, Cross, Pick };

class WindowRequests {
public:
    virtual ~WindowRequests() = default;
    virtual void SetCursor(CursorShape shape) = 0;
    // Queues a repaint of the main window; it happens later, from the event loop.
    virtual void PostRedraw() = 0;
};

}  // namespace platform
