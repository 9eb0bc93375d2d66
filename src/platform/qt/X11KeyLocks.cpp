#include "platform/qt/X11KeyLocks.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

// After the Qt headers: Xlib's macros would break them.
#include <X11/XKBlib.h>

namespace platform {

KeyLockStates X11KeyLockStates() {
    KeyLockStates states;
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 != nullptr ? x11->display() : nullptr;
    if (display == nullptr) return states;
    // By name, not by index: which indicator stands for which lock is the keymap's choice.
    auto lit = [display](const char* name) {
        const Atom atom = XInternAtom(display, name, True);
        Bool on = False;
        return atom != None && XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr) && on == True;
    };
    states.capsLock = lit("Caps Lock");
    states.numLock = lit("Num Lock");
    states.scrollLock = lit("Scroll Lock");
    return states;
}

}  // namespace platform
