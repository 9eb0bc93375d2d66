#pragma once
// RecordingWindowRequests: WindowRequests for tests and headless runs; it remembers
// what was asked and answers the lock states a test scripts in mKeyLocks.
// User-interface thread only.

#include <vector>

#include "platform/WindowRequests.h"

namespace platform {

class RecordingWindowRequests : public WindowRequests {
public:
    void SetCursor(CursorShape shape) override { mCursors.push_back(shape); }
    void PostRedraw() override { ++mRedrawsPosted; }
    KeyLockStates GetKeyLockStates() override {
        ++mKeyLockQueries;
        return mKeyLocks;
    }

    std::vector<CursorShape> mCursors;
    int mRedrawsPosted = 0;
    KeyLockStates mKeyLocks;
    int mKeyLockQueries = 0;
};

}  // namespace platform
