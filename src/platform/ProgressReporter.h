#pragma once
// ProgressReporter: how long work keeps the user informed and learns that the user
// wants it stopped. The work calls Start once, Update as it goes (as often as it likes:
// the reporter decides what to show and when, and keeps the window alive meanwhile),
// Cancelled to ask whether to stop, and Finish at the end. The shell installs the Qt
// reporter in the context (Ostrevant3DBase::mProgressReporter), tests install
// ScriptedProgressReporter; the core reaches it through ProgressScope, which copes with
// none installed. User-interface thread only.
//
// Update may run the event loop: the window repaints while the work runs, so the work
// must keep the data the window shows consistent whenever it calls Update.

#include <string>

namespace platform {

class ProgressReporter {
public:
    static constexpr int UnknownPercent = -1;

    virtual ~ProgressReporter() = default;
    virtual void Start(const std::string& title) = 0;
    // `text` describes the state now (the last output line, the bytes so far);
    // `percent` is 0..100, or UnknownPercent when the end cannot be foreseen.
    virtual void Update(const std::string& text, int percent) = 0;
    // True once the user asked to stop; it stays true until the next Start.
    virtual bool Cancelled() = 0;
    virtual void Finish() = 0;
};

// Start on construction, Finish on destruction, over the given reporter or none.
class ProgressScope {
public:
    ProgressScope(ProgressReporter* reporter, const std::string& title) : mReporter(reporter) {
        if (mReporter != nullptr) mReporter->Start(title);
    }
    ~ProgressScope() {
        if (mReporter != nullptr) mReporter->Finish();
    }
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

    void Update(const std::string& text, int percent = ProgressReporter::UnknownPercent) {
        if (mReporter != nullptr) mReporter->Update(text, percent);
    }
    bool Cancelled() { return mReporter != nullptr && mReporter->Cancelled(); }
    ProgressReporter* Reporter() const { return mReporter; }

private:
    ProgressReporter* mReporter;
};

}  // namespace platform
