#pragma once
// The link's tests: a stand-in acquisition server on loopback with ports chosen by the
// system, a client with short time-outs and its log in a temporary folder, scripted
// message boxes, and a check that no thread and no descriptor (a listening or a
// connected socket, the log) outlives the test.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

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

inline int ThreadCount() { return EntryCount("/proc/self/task"); }
inline int DescriptorCount() { return EntryCount("/proc/self/fd"); }

class LinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Sanitizer runtimes start a helper thread at the first thread creation.
        std::thread([] {}).join();
        mThreadsBefore = ThreadCount();
        mDescriptorsBefore = DescriptorCount();
        Ostrevant3DBase::mUserPrompts = &mPrompts;
    }

    void TearDown() override {
        mClient.reset();
        mServer.reset();
        Ostrevant3DBase::mUserPrompts = nullptr;
        // A joined thread can still be listed for a moment while the kernel releases it,
        // longer on a loaded machine: only one that stays counts.
        for (int wait = 0; wait < 1000 && ThreadCount() > mThreadsBefore; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(ThreadCount(), mThreadsBefore) << "a thread outlived the test";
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
    int mThreadsBefore = 0;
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
};
