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
    XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
    std::vector<unsigned long> order(children, children + count);
    if (children != nullptr) XFree(children);
    return order;
}
