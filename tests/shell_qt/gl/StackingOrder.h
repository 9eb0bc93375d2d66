#pragma once
// StackingOrder: the top-level windows of the X display as the server stacks them,
// bottom first (empty off X). Kept apart because Xlib's macros clash with other names.
#include <vector>

std::vector<unsigned long> StackingOrder();
