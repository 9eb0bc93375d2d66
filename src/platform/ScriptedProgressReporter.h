#pragma once
// ScriptedProgressReporter: ProgressReporter for tests and headless runs. It records
// every start, update and finish, and answers Cancelled with true once a scripted number
// of updates has been made or a scripted text has been reported (never, unless asked). User-interface thread only.

#include <string>
#include <utility>
#include <vector>

#include "platform/ProgressReporter.h"

namespace platform {

class ScriptedProgressReporter : public ProgressReporter {
public:
    struct Step {
        std::string text;
        int percent;
    };

    void Start(const std::string& title) override {
        mTitles.push_back(title);
        mUpdatesSinceStart = 0;
        mTextSeen = false;
        mActive = true;
    }
    void Update(const std::string& text, int percent) override {
        mUpdates.push_back({text, percent});
        ++mUpdatesSinceStart;
        if (!mCancelOnText.empty() && text.find(mCancelOnText) != std::string::npos) mTextSeen = true;
    }
    bool Cancelled() override { return mTextSeen || (mCancelAfter >= 0 && mUpdatesSinceStart >= mCancelAfter); }
    void Finish() override {
        ++mFinishes;
        mActive = false;
    }

    // The user cancels once `updates` updates have been made after a start (0: at once);
    // a negative number: never.
    void CancelAfterUpdates(int updates) { mCancelAfter = updates; }
    // The user cancels once an update's text contains `text`.
    void CancelOnText(std::string text) { mCancelOnText = std::move(text); }

    std::vector<std::string> mTitles;   // one per start
    std::vector<Step> mUpdates;         // of every start
    int mFinishes = 0;
    bool mActive = false;

private:
    int mCancelAfter = -1;
    int mUpdatesSinceStart = 0;
    std::string mCancelOnText;
    bool mTextSeen = false;
};

}  // namespace platform
