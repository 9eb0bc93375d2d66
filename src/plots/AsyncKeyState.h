#pragma once
// AsyncKeyState: the keys and mouse buttons held down at the moment a plot asks, for
// the mouse handlers and command keys that look at modifier keys when they run rather
// than at an event's own flags. The view keeps one HeldKeys current from every key
// event of the application (wherever the focus is) and from its mouse events, and
// installs it as DisplayPlot::mAsyncKeyState; tests install their own.
// With none installed no key counts as down. User-interface thread only.
//
// The plots turn and zoom with Alt held; AltOrMeta lets the Meta (Super) key stand in for
// Alt, for desktops whose window manager keeps one of them for moving windows.

#include <bitset>

enum class AsyncKey {
    LeftControl,
    RightControl,
    LeftShift,
    RightShift,
    Alt,
    Meta,      // the Meta or Super key
    LeftButton,
    MiddleButton,
    RightButton,
    // The keys below name more than one key: asking counts any of them; pressing one
    // presses the first.
    Control,   // either Ctrl key; pressed without a side it counts as the left one
    Shift,     // either Shift key; likewise
    AltOrMeta, // Alt or Meta; pressed as such it counts as Alt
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
            case AsyncKey::AltOrMeta: return Held(AsyncKey::Alt) || Held(AsyncKey::Meta);
            default: return Held(key);
        }
    }

private:
    static constexpr AsyncKey Sided(AsyncKey key) {
        switch (key) {
            case AsyncKey::Control: return AsyncKey::LeftControl;
            case AsyncKey::Shift: return AsyncKey::LeftShift;
            case AsyncKey::AltOrMeta: return AsyncKey::Alt;
            default: return key;
        }
    }
    static constexpr std::size_t Index(AsyncKey key) { return static_cast<std::size_t>(key); }
    bool Held(AsyncKey key) const { return mHeld.test(Index(key)); }

    std::bitset<static_cast<std::size_t>(AsyncKey::Control)> mHeld;   // the single keys only
};
