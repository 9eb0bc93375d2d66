#pragma once
// RecordingWindowRequests: WindowRequests for tests and headless runs; it only
// remembers what was asked. User-interface thread only.

#include <vector>

#include "platform/WindowRequests.h"

namespace platform {

class RecordingWindowRequests : public WindowRequests {
public:
    void SetCursor(CursorShape shape) override { mCursors.push_back(shape); }
    void PostRedraw() override { ++mRedrawsPosted; }

    std::vector<CursorShape> mCursors;
    int mRedrawsPosted = 0;
};

}  // namespace platform
