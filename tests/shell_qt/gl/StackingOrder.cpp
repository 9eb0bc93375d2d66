/*
 * Reads X11 state through Qt's native X11 interface: the root window's children in the order
 * XQueryTree reports them, and one window's _NET_WM_NAME as UTF-8 bytes. Both functions return
 * empty when the application is not running on X.
 */
#include "StackingOrder.h"

#include <QGuiApplication>

#include <X11/Xlib.h>

std::vector<unsigned long> StackingOrder() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr) return {};
    Display* display = x11->display();
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // The status is not checked: if the call fails, children stays null and count stays 0, so the
    // vector built below is empty.
    XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
    std::vector<unsigned long> order(children, children + count);
    if (children != nullptr) XFree(children);
    return order;
}

std::string NativeWindowTitle(unsigned long window) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr) return {};
    Display* display = x11->display();
    const Atom name = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // This reads at most 1024 32-bit units, so a longer title is cut short. A window without the
    // property leaves data null and yields an empty title.
    if (XGetWindowProperty(display, window, name, 0, 1024, False, utf8, &type, &format, &count, &after, &data) !=
            Success ||
        data == nullptr)
        return {};
    std::string title(reinterpret_cast<const char*>(data), count);
    XFree(data);
    return title;
}
