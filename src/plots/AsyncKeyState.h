#pragma once
// AsyncKeyState: the keys and mouse buttons held down at the moment a plot asks, for
// the mouse handlers that look at modifier keys when an event arrives rather than at
// the event's own flags. The view keeps one HeldKeys current from its key and mouse
// events and installs it as DisplayPlot::mAsyncKeyState; tests install their own.
// With none installed no key counts as down. User-interface thread only.

#include <bitset>

enum class AsyncKey {
    LeftControl,
    RightControl,
    LeftShift,
    RightShift,
    Alt,
    LeftButton,
    MiddleButton,
    RightButton,
    Control,   // either Ctrl key; pressed without a side it counts as the left one
    Shift,     // either Shift key; likewise
};

class AsyncKeyState {
public:
    virtual ~AsyncKeyState() = default;
    virtual bool IsKeyDown(AsyncKey key) const = 0;
};

// The held keys as the owner reports them with Press and Release.
class HeldKeys : public AsyncKeyState {
public:
    void Press(AsyncKey key) { mHeld.set(Index(Sided(key))); }
    void Release(AsyncKey key) { mHeld.reset(Index(Sided(key))); }
    void ReleaseAll() { mHeld.reset(); }

    bool IsKeyDown(AsyncKey key) const override {
        switch (key) {
            case AsyncKey::Control: return Held(AsyncKey::LeftControl) || Held(AsyncKey::RightControl);
            case AsyncKey::Shift: return Held(AsyncKey::LeftShift) || Held(AsyncKey::RightShift);
            default: return Held(key);
        }
    }

private:
    static constexpr AsyncKey Sided(AsyncKey key) {
        return key == AsyncKey::Control ? AsyncKey::LeftControl : key == AsyncKey::Shift ? AsyncKey::LeftShift : key;
    }
    static constexpr std::size_t Index(AsyncKey key) { return static_cast<std::size_t>(key); }
    bool Held(AsyncKey key) const { return mHeld.test(Index(key)); }

    std::bitset<8> mHeld;
};
