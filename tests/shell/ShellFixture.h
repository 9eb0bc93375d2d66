/*
 * Gives each shell test a full shell context. The constructor points every static service pointer
 * of Ostrevant3DBase at a member of the fixture, so code under test reaches these objects through
 * the base class. The destructor puts those pointers, the mode flags and the path and name strings
 * back to null, false or empty, so no test sees another's state.
 */
#pragma once
// ShellFixture: the context as the shell sees it, made of real objects (container,
// cluster engine, tokeniser, scripted prompts, recorded window requests) and a
// recording canvas, in a fresh directory; everything is unset again afterwards.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "RecordingCanvas.h"
#include "support/TempDir.h"
#include "clusters/ClusterEngine.h"
#include "clusters/RColor.h"
#include "context/ArgcArgvProcessor.h"
#include "context/Ostrevant3DBase.h"
#include "data/SpikeDataContainer.h"
#include "platform/RecordingWindowRequests.h"
#include "platform/ScriptedUserPrompts.h"

class ShellFixture : public ::testing::Test {
protected:
    ShellFixture() {
        Ostrevant3DBase::mCanvas = &mCanvas;
        Ostrevant3DBase::mSpikeData = &mData;
        Ostrevant3DBase::mClusterEngine = &mEngine;
        Ostrevant3DBase::mArgcArgvProcessor = &mTokens;
        Ostrevant3DBase::mUserPrompts = &mPrompts;
        Ostrevant3DBase::mWindowRequests = &mWindow;
    }
    // Runs before the members are destroyed, so the statics never point at a dead object.
    ~ShellFixture() override {
        Ostrevant3DBase::mCanvas = nullptr;
        Ostrevant3DBase::mSpikeData = nullptr;
        Ostrevant3DBase::mClusterEngine = nullptr;
        Ostrevant3DBase::mArgcArgvProcessor = nullptr;
        Ostrevant3DBase::mUserPrompts = nullptr;
        Ostrevant3DBase::mWindowRequests = nullptr;
        Ostrevant3DBase::mClassicMode = false;
        Ostrevant3DBase::mDebug = false;
        Ostrevant3DBase::mWorkingDirectory.clear();
        Ostrevant3DBase::mConfigDirectory.clear();
        Ostrevant3DBase::mRemoteHost.clear();
        Ostrevant3DBase::mDataName.clear();
    }

    std::string WriteText(const std::string& name, const std::string& text) {
        const std::string path = mDir.File(name);
        // The stream is a temporary, so the text is written and the file closed before the path is
        // returned; an existing file of that name is replaced.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    static std::string ReadText(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        // A file that cannot be opened reads as an empty string.
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    TempDir mDir;
    RecordingCanvas mCanvas;
    SpikeDataContainer mData;
    RColor mColors;
    // Takes mColors, which is declared above and so is constructed first; the two must keep this
    // order.
    ClusterEngine mEngine{mColors};
    ArgcArgvProcessor mTokens;
    platform::ScriptedUserPrompts mPrompts;
    platform::RecordingWindowRequests mWindow;
};
