#pragma once
// StackingOrder: the top-level windows of the X display as the server stacks them,
// bottom first (empty off X). NativeWindowTitle: the title a window manager shows for
// a window, its _NET_WM_NAME (empty off X). Kept apart because Xlib's macros clash with
// other names.
#include <string>
#include <vector>

std::vector<unsigned long> StackingOrder();
std::string NativeWindowTitle(unsigned long window);
