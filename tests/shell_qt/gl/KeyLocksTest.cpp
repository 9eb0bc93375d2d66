// The lock states as the X server keeps them: locking Caps Lock on the server's
// keyboard lights its indicator, and the window requests report it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QtGui/qguiapplication_platform.h>

#include "platform/qt/QtWindowRequests.h"

// After the Qt headers: Xlib's macros would break them.
#include <X11/XKBlib.h>
#include <X11/keysym.h>

namespace {

TEST(KeyLocks, FollowTheXServersKeyboard) {
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 == nullptr || x11->display() == nullptr) GTEST_SKIP() << "no X display: run under tools/with-xvfb.sh";
    Display* display = x11->display();
    platform::QtWindowRequests requests;
    struct Case {
        unsigned int locked;   // modifiers locked on the server
        bool caps, num;
    };
    const unsigned int numLock = XkbKeysymToModifiers(display, XK_Num_Lock);
    ASSERT_NE(numLock, 0u);
    const Case cases[] = {{LockMask, true, false}, {numLock, false, true}, {LockMask | numLock, true, true}, {0, false, false}};
    for (const Case& c : cases) {
        ASSERT_TRUE(XkbLockModifiers(display, XkbUseCoreKbd, LockMask | numLock, c.locked));
        XSync(display, False);
        const platform::KeyLockStates states = requests.GetKeyLockStates();
        EXPECT_EQ(states.capsLock, c.caps) << c.locked;
        EXPECT_EQ(states.numLock, c.num) << c.locked;
        EXPECT_FALSE(states.scrollLock) << c.locked;
    }
}

}  // namespace
