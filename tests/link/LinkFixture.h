#pragma once
// The link's tests: a stand-in acquisition server on loopback with ports chosen by the
// system, a client with short time-outs and its log in a temporary folder, scripted
// message boxes, and a check that no thread and no descriptor (a listening or a
// connected socket, the log) outlives the test. Threads are compared by id, not
// counted: a thread already joined can still be listed for a while as the kernel
// releases it, longer on a loaded machine, and a count taken then is one too high.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "StandInAcquisitionServer.h"
#include "context/Ostrevant3DBase.h"
#include "link/NetworkNodeClient.h"
#include "link/TalvexClient.h"
#include "platform/ScriptedUserPrompts.h"
#include "support/TempDir.h"

inline int EntryCount(const char* directory) {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(directory)) ++count;
    return count;
}

inline int DescriptorCount() { return EntryCount("/proc/self/fd"); }

// The ids of the threads the process lists now.
inline std::set<std::string> ThreadIds() {
    std::set<std::string> ids;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ids.insert(entry.path().filename().string());
    return ids;
}

// The threads listed now that were not listed in `before`.
inline std::vector<std::string> ThreadsNotIn(const std::set<std::string>& before) {
    std::vector<std::string> added;
    for (const std::string& id : ThreadIds())
        if (before.count(id) == 0) added.push_back(id);
    return added;
}

class LinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Sanitizer runtimes start a helper thread at the first thread creation. The
        // joined thread may still be listed below; it is not one the test starts.
        std::thread([] {}).join();
        mThreadsBefore = ThreadIds();
        mDescriptorsBefore = DescriptorCount();
        Ostrevant3DBase::mUserPrompts = &mPrompts;
    }

    void TearDown() override {
        mClient.reset();
        mServer.reset();
        Ostrevant3DBase::mUserPrompts = nullptr;
        // A joined thread can still be listed for a while as the kernel releases it:
        // only one that stays counts. The bound (10 s) only ends a test that failed.
        for (int wait = 0; wait < 1000 && !ThreadsNotIn(mThreadsBefore).empty(); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(ThreadsNotIn(mThreadsBefore), std::vector<std::string>{}) << "a thread outlived the test";
        EXPECT_EQ(DescriptorCount(), mDescriptorsBefore) << "a socket or file outlived the test";
    }

    StandInAcquisitionServer& StartServer(StandInAcquisitionServer::Options options = {}) {
        mServer = std::make_unique<StandInAcquisitionServer>(options);
        EXPECT_TRUE(mServer->Start());
        return *mServer;
    }

    TalvexClient& MakeClient(int portServicePort = -1) {
        LinkSettings settings;
        settings.portServicePort = portServicePort >= 0 ? portServicePort : mServer->ServicePort();
        settings.messagePort = mServer->MessagePort();
        settings.receiveTimeoutMs = mReceiveTimeoutMs;
        settings.connectTimeoutMs = 2000;
        settings.messageDeadlineMs = mMessageDeadlineMs;
        settings.maxLogBytes = mMaxLogBytes;
        settings.verbose = mVerbose;
        mClient = std::make_unique<TalvexClient>(settings);
        EXPECT_TRUE(mClient->OpenLogFile(LogPath()));
        return *mClient;
    }

    std::string LogPath() const { return mDir.File("NetLog.txt"); }

    std::string LogText() const {
        std::ifstream in(LogPath());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Waits until the log holds `needle` `times` times; the bound (30 s) only ends a
    // test that has already failed, so a loaded machine cannot make it flake.
    bool WaitForLog(const std::string& needle, int times = 1) const {
        for (int attempt = 0; attempt < 3000; ++attempt) {
            const std::string text = LogText();
            int found = 0;
            for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++found;
            if (found >= times) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    TempDir mDir;
    platform::ScriptedUserPrompts mPrompts;
    std::unique_ptr<StandInAcquisitionServer> mServer;
    std::unique_ptr<TalvexClient> mClient;
    std::set<std::string> mThreadsBefore;
    int mDescriptorsBefore = 0;
    // Generous, so that a loaded machine never fails a reply that is coming; tests
    // that wait for silence shorten it, still far above the moment a loopback reply
    // takes, since their connect runs under the short time-out too.
    int mReceiveTimeoutMs = 3000;
    static constexpr int kShortTimeoutMs = 1000;
    // Whole-reply deadline; tests of a trickling peer shorten it, keeping it far below
    // the time the trickle takes and far above a loopback reply.
    int mMessageDeadlineMs = 10000;
    std::int64_t mMaxLogBytes = ClientLogFile::DefaultSizeLimit;
    bool mVerbose = false;
};
