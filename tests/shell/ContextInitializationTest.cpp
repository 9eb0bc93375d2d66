/*
 * Tests how the shared static context starts up. InitializeContextWith takes pointers to the
 * fixture's canvas, data, engine, tokeniser and client, together with a start directory. It resets
 * the drawing and data settings, sets the working and configuration directories, creates
 * NetLog.txt and then applies the start directory's configuration file over those values. Other
 * tests cover which spelling of the configuration file is read, reading long current directories,
 * and InitializeContext starting from the process's own directory.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "ShellFixture.h"
#include "link/TalvexClient.h"
#include "shell/ContextSingles.h"

namespace {

class ContextInitializationTest : public ShellFixture {
protected:
    // Points the context at the fixture's objects, so tests can compare the pointers it stores.
    ContextSingles Singles() {
        ContextSingles singles;
        singles.canvas = &mCanvas;
        singles.spikeData = &mData;
        singles.clusterEngine = &mEngine;
        singles.tokeniser = &mTokens;
        singles.talvexClient = &mClient;
        return singles;
    }
    TalvexClient mClient;
};

TEST_F(ContextInitializationTest, StartValuesThenTheStartDirectorysConfiguration) {
    // These fields are given values that differ from the start values, so the test can see that
    // initialization resets them.
    Ostrevant3DBase::mCanvas = nullptr;
    Ostrevant3DBase::mSpikeData = nullptr;
    Ostrevant3DBase::mPointSize = 7;
    Ostrevant3DBase::mFeatureY = 5;
    Ostrevant3DBase::mOnlineData = true;
    Ostrevant3DBase::mADBitVolts[3] = 1.5;
    Ostrevant3DBase::mDataName = "old";
    WriteText("ostrevant.cfg", "-RemoteHost rig2\n-ClassicMode\n");
    const std::string start = mDir.Path().string();

    InitializeContextWith(Singles(), start);

    EXPECT_EQ(Ostrevant3DBase::mCanvas, &mCanvas);
    EXPECT_EQ(Ostrevant3DBase::mSpikeData, &mData);
    EXPECT_EQ(Ostrevant3DBase::mClusterEngine, &mEngine);
    EXPECT_EQ(Ostrevant3DBase::mArgcArgvProcessor, &mTokens);
    EXPECT_EQ(Ostrevant3DBase::mPointSize, 1);
    EXPECT_EQ(Ostrevant3DBase::mDisplayListBase, 256);
    EXPECT_EQ(Ostrevant3DBase::mFeatureY, 1);
    EXPECT_EQ(Ostrevant3DBase::mFeatureZ, 2);
    EXPECT_EQ(Ostrevant3DBase::mADMaxValue, 2048);
    EXPECT_EQ(Ostrevant3DBase::mADBitVolts[3], 0.0);
    EXPECT_FALSE(Ostrevant3DBase::mOnlineData);
    EXPECT_TRUE(Ostrevant3DBase::mDataName.empty());
    EXPECT_EQ(Ostrevant3DBase::mWorkingDirectory, start);
    EXPECT_EQ(Ostrevant3DBase::mConfigDirectory, start);
    EXPECT_TRUE(std::filesystem::exists(mDir.File("NetLog.txt")));
    // From the configuration file, applied on the start values.
    EXPECT_EQ(Ostrevant3DBase::mRemoteHost, "rig2");
    EXPECT_TRUE(Ostrevant3DBase::mClassicMode);
    EXPECT_EQ(mCanvas.classicLayoutCalls, 1);
}

TEST_F(ContextInitializationTest, WithoutConfigurationTheStartValuesStay) {
    Ostrevant3DBase::mRemoteHost = "old";
    InitializeContextWith(Singles(), mDir.Path().string());
    // Without a configuration file the host falls back to "localhost", whatever it was before.
    EXPECT_EQ(Ostrevant3DBase::mRemoteHost, "localhost");
    EXPECT_FALSE(Ostrevant3DBase::mDebug);
}

TEST_F(ContextInitializationTest, TheFormerSpellingOfTheFileIsReadOnlyWhenTheFileIsMissing) {
    struct Case {
        bool current;   // "ostrevant.cfg" present
        bool former;    // "Ostrevant.cfg" present
        const char* host;
    };
    // The lowercase name is always read when present. The capitalized name is read only when the
    // lowercase one is missing, and with neither the start value stays.
    const Case cases[] = {
        {true, false, "current"},
        {false, true, "former"},
        {true, true, "current"},
        {false, false, "localhost"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        TempDir start;
        if (c.current) std::ofstream(start.File("ostrevant.cfg")) << "-RemoteHost current\n";
        if (c.former) std::ofstream(start.File("Ostrevant.cfg")) << "-RemoteHost former\n";
        InitializeContextWith(Singles(), start.Path().string());
        EXPECT_EQ(Ostrevant3DBase::mRemoteHost, c.host);
    }
}

TEST(CurrentDirectoryTest, LongDirectoriesAreReadWhole) {
    TempDir dir;
    std::filesystem::path deep = dir.Path();
    // Six levels of 60 characters add 360 characters below the temporary directory.
    for (int i = 0; i < 6; ++i) deep /= std::string(60, static_cast<char>('a' + i));
    std::filesystem::create_directories(deep);
    const auto before = std::filesystem::current_path();
    std::filesystem::current_path(deep);
    const std::string read = CurrentDirectory();
    // The process's directory is restored right after reading, so later tests run from where they
    // started.
    std::filesystem::current_path(before);
    EXPECT_GT(read.size(), 360u);
    EXPECT_EQ(std::filesystem::path(read), deep);
}

}  // namespace

// The application's singles, for the one program here that links InitializeContext.
ContextSingles ApplicationSingles() {
    // The objects are static, so the pointers stay valid after the function returns. Canvas, data
    // and engine are left unset, which is why InitializeContextTest expects a null canvas.
    static TalvexClient client;
    static ArgcArgvProcessor tokeniser;
    ContextSingles singles;
    singles.tokeniser = &tokeniser;
    singles.talvexClient = &client;
    return singles;
}

TEST(InitializeContextTest, StartsInTheProcesssCurrentDirectory) {
    TempDir dir;
    std::ofstream(dir.File("ostrevant.cfg")) << "-Debug\n";
    const auto before = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    // Starts from the process's current directory and reads the -Debug line from ostrevant.cfg
    // there.
    Ostrevant3DBase::InitializeContext();
    std::filesystem::current_path(before);
    EXPECT_EQ(std::filesystem::path(Ostrevant3DBase::mConfigDirectory), dir.Path());
    EXPECT_TRUE(Ostrevant3DBase::mDebug);
    EXPECT_TRUE(std::filesystem::exists(dir.File("NetLog.txt")));
    EXPECT_EQ(Ostrevant3DBase::mCanvas, nullptr);
    // Clears the statics this test set, so later tests do not start with them.
    Ostrevant3DBase::mArgcArgvProcessor = nullptr;
    Ostrevant3DBase::mDebug = false;
    Ostrevant3DBase::mWorkingDirectory.clear();
    Ostrevant3DBase::mConfigDirectory.clear();
    Ostrevant3DBase::mRemoteHost.clear();
}
