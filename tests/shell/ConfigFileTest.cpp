/*
 * Tests writing, reading and applying configuration files, which are lines of keyword and value
 * that set shared static settings, plot visibility on a recording canvas and what happens after
 * spike data loads. Each read is checked by what it changes: fields, the canvas's visibility array
 * and call counts, and posted redraws. Other tests cover the parsing of state words and plot names
 * on their own, and the Open and Save commands that take their path from queued prompts. A missing
 * file or one that is not a regular file must fail and change nothing.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "ShellFixture.h"
#include "context/StatusCode.h"
#include "shell/ConfigFileRules.h"
#include "shell/ConfigurationCommands.h"

namespace {

using ConfigFileTest = ShellFixture;

TEST_F(ConfigFileTest, WrittenFileReadsBackTheSameSettings) {
    Ostrevant3DBase::mWorkingDirectory = "/data/my rat,7";
    Ostrevant3DBase::mDebug = true;
    Ostrevant3DBase::mRemoteHost = "acq-host";
    // Plots 0, 2, 4 and 8 are shown. The file lists 3D, XY, YZ, XZ, Waveform, ISI and AvgWaveform,
    // indexes 0 to 5 and 8, in that order; plots 6 and 7 get no line.
    for (int plot : {0, 2, 4, 8}) mCanvas.visible[static_cast<std::size_t>(plot)] = true;
    mData.SetRecalcFeaturesOnFileLoad(1);
    mData.SetClusterQualityOnFileLoad(true);
    const std::string path = mDir.File("saved.cfg");
    ASSERT_EQ(Ostrevant3DBase::WriteConfigFile(path), StatusOk);
    // The directory holds a blank and a comma, so it is written in quotes. The remote host is
    // written bare.
    EXPECT_EQ(ReadText(path),
              "-WorkingDir \"/data/my rat,7\"\r\n-Debug\r\n-RemoteHost acq-host\r\n"
              "-Window 3DPlot On\r\n-Window XYPlot Off\r\n-Window YZPlot On\r\n-Window XZPlot Off\r\n"
              "-Window WaveformPlot On\r\n-Window ISIPlot Off\r\n-Window AvgWaveformPlot On\r\n"
              "-RecalcFeaturesOnFileLoad 1\r\n-ClusterQualityOnFileLoad On\r\n");

    const auto written = mCanvas.visible;
    // Every setting is changed before reading, so each match afterwards comes from the file.
    mCanvas.visible.fill(false);
    mCanvas.visible[1] = true;
    Ostrevant3DBase::mWorkingDirectory = "elsewhere";
    Ostrevant3DBase::mRemoteHost = "other";
    mData.SetRecalcFeaturesOnFileLoad(2);
    mData.SetClusterQualityOnFileLoad(false);
    ASSERT_EQ(Ostrevant3DBase::ReadConfigFile(path), StatusOk);
    // Quoted, neither the blank nor the comma ends the directory.
    EXPECT_EQ(Ostrevant3DBase::mWorkingDirectory, "/data/my rat,7");
    EXPECT_TRUE(Ostrevant3DBase::mDebug);
    EXPECT_EQ(Ostrevant3DBase::mRemoteHost, "acq-host");
    EXPECT_EQ(mCanvas.visible, written);
    EXPECT_EQ(mData.GetRecalcFeaturesOnFileLoad(), 1);
    EXPECT_TRUE(mData.GetClusterQualityOnFileLoad());
    // One read posts one redraw, not one per line.
    EXPECT_EQ(mWindow.mRedrawsPosted, 1);
}

TEST_F(ConfigFileTest, EmptySettingsAreLeftOut) {
    const std::string path = mDir.File("bare.cfg");
    ASSERT_EQ(Ostrevant3DBase::WriteConfigFile(path), StatusOk);
    const std::string text = ReadText(path);
    EXPECT_EQ(text.find("-WorkingDir"), std::string::npos);
    EXPECT_EQ(text.find("-Debug"), std::string::npos);
    EXPECT_EQ(text.find("-RemoteHost"), std::string::npos);
    // With nothing set, the file starts straight with the first window line.
    EXPECT_EQ(text.rfind("-Window 3DPlot Off\r\n", 0), 0u);
}

TEST_F(ConfigFileTest, WindowLinesSwitchPlotsByLooseNamesAndStates) {
    struct Case {
        const char* line;
        int plot;       // -1: no plot changes
        bool shown;
    };
    // Keywords and names match in any case, and a name can be shortened or reordered, for example
    // Waveform, AverageWaveform and XYZ, which selects plot 1. A state that is not a known word, a
    // missing state or an unknown plot name must leave the canvas untouched.
    const Case cases[] = {
        {"-window avgwaveformplot yes", 8, true},
        {"-Window Waveform On", 4, true},
        {"-WINDOW XYZ On", 1, true},
        {"-Window 3DPlot None", 0, true},  // NONE holds ON, tested before NO
        {"-Window YZ 1", 2, true},
        {"-Window XZ true", 3, true},
        {"-Window ISI on", 5, true},
        {"-Window AverageWaveform TRUE", 8, true},
        {"-Window 3DPlot 2", -1, false},
        {"-Window 3DPlot", -1, false},
        {"-Window TimePlot On", -1, false},
        {"-Window Butterfly On", -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Each case starts every plot in the opposite state, so a call that sets the expected
        // state also has to change it.
        mCanvas.visible.fill(!c.shown);
        mCanvas.showPlotCalls = 0;
        ASSERT_EQ(Ostrevant3DBase::ReadConfigFile(WriteText("w.cfg", std::string(c.line) + "\r\n")), StatusOk);
        if (c.plot < 0) {
            EXPECT_EQ(mCanvas.showPlotCalls, 0);
            continue;
        }
        EXPECT_EQ(mCanvas.showPlotCalls, 1);
        EXPECT_EQ(mCanvas.visible[static_cast<std::size_t>(c.plot)], c.shown);
    }
    mCanvas.visible.fill(true);
    // The words false, 0 and off each hide a plot.
    Ostrevant3DBase::ReadConfigFile(WriteText("off.cfg", "-Window 3D false\n-Window XY 0\n-Window ISI off\n"));
    EXPECT_FALSE(mCanvas.visible[0]);
    EXPECT_FALSE(mCanvas.visible[1]);
    EXPECT_FALSE(mCanvas.visible[5]);
}

TEST_F(ConfigFileTest, StateAndPlotNameRules) {
    // Unknown values, including "2" and the empty string, give no state rather than false.
    const std::pair<const char*, std::optional<bool>> states[] = {
        {"1", true}, {"ON", true}, {"NONE", true}, {"YES", true}, {"0", false}, {"NO", false},
        {"OFF", false}, {"FALSE", false}, {"2", std::nullopt}, {"", std::nullopt}, {"MAYBE", std::nullopt},
    };
    for (const auto& [value, expected] : states) EXPECT_EQ(ConfigStateValue(value), expected) << value;
    EXPECT_EQ(ConfigPlotId("WAVEFORMAVG"), 8);
    EXPECT_EQ(ConfigPlotId("3DXY"), 0);
    // An empty name matches no plot and gives -1.
    EXPECT_EQ(ConfigPlotId(""), -1);
}

TEST_F(ConfigFileTest, AfterLoadSettings) {
    struct Case {
        const char* text;
        int recalc;
        bool quality;
    };
    // Each case starts from 2 and true. "x" gives 0 for recalculation, while an unknown word
    // leaves cluster quality unchanged.
    const Case cases[] = {
        {"-RecalcFeaturesOnFileLoad 1", 1, true},
        {"-RECALCFEATURESONFILELOAD x", 0, true},
        {"-ClusterQualityOnFileLoad off", 2, false},
        {"-ClusterQualityOnFileLoad maybe", 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        mData.SetRecalcFeaturesOnFileLoad(2);
        mData.SetClusterQualityOnFileLoad(true);
        Ostrevant3DBase::ReadConfigFile(WriteText("a.cfg", c.text));
        EXPECT_EQ(mData.GetRecalcFeaturesOnFileLoad(), c.recalc);
        EXPECT_EQ(mData.GetClusterQualityOnFileLoad(), c.quality);
    }
}

TEST_F(ConfigFileTest, ClassicModeIsClearedByEveryReadAndDebugIsNot) {
    // Comment and blank lines are skipped. -ClassicMode sets the flag and asks the canvas for the
    // classic layout once.
    Ostrevant3DBase::ReadConfigFile(WriteText("c.cfg", "# layout\n\n-ClassicMode\n-Debug\n"));
    EXPECT_TRUE(Ostrevant3DBase::mClassicMode);
    EXPECT_TRUE(Ostrevant3DBase::mDebug);
    EXPECT_EQ(mCanvas.classicLayoutCalls, 1);

    // A file without -ClassicMode clears the flag and makes no further layout call, but -Debug
    // stays set.
    Ostrevant3DBase::ReadConfigFile(WriteText("d.cfg", "-RemoteHost h\n"));
    EXPECT_FALSE(Ostrevant3DBase::mClassicMode);
    EXPECT_TRUE(Ostrevant3DBase::mDebug);
    EXPECT_EQ(mCanvas.classicLayoutCalls, 1);
}

TEST_F(ConfigFileTest, IgnoredLinesChangeNothing) {
    Ostrevant3DBase::mWorkingDirectory = "/kept";
    Ostrevant3DBase::mRemoteHost = "kept-host";
    const std::string overlong = "-WorkingDir /" + std::string(2500, 'x');
    // Every line here must be ignored. The working directory line is 2513 characters long, and "#
    // on" is no state, so "-Window 3D # on" shows nothing.
    const std::string text = "# -WorkingDir /commented\n\n  \n-Unknown 5\n-RemoteHost\n" + overlong + "\r\n" +
                             "-Window 3D # on\n";
    ASSERT_EQ(Ostrevant3DBase::ReadConfigFile(WriteText("i.cfg", text)), StatusOk);
    EXPECT_EQ(Ostrevant3DBase::mWorkingDirectory, "/kept");
    EXPECT_EQ(Ostrevant3DBase::mRemoteHost, "kept-host");
    EXPECT_EQ(mCanvas.showPlotCalls, 0);

    // The longest line taken is 2499 characters, and the lines after a skipped one still count.
    const std::string longest = "-WorkingDir /" + std::string(2499 - 13, 'y');
    Ostrevant3DBase::ReadConfigFile(WriteText("l.cfg", overlong + "\n" + longest + "\r\n-RemoteHost after\n"));
    // substr(12) drops "-WorkingDir " and keeps the value from the leading slash.
    EXPECT_EQ(Ostrevant3DBase::mWorkingDirectory, longest.substr(12));
    EXPECT_EQ(Ostrevant3DBase::mRemoteHost, "after");
}

TEST_F(ConfigFileTest, MissingFileChangesNothing) {
    Ostrevant3DBase::mClassicMode = true;
    // A failed read keeps classic mode set, because the mode is cleared only by a read that
    // succeeds.
    EXPECT_EQ(Ostrevant3DBase::ReadConfigFile(mDir.File("none.cfg")), StatusFailed);
    EXPECT_TRUE(Ostrevant3DBase::mClassicMode);
    EXPECT_EQ(mWindow.mRedrawsPosted, 0);
}

TEST_F(ConfigFileTest, OnlyARegularFileIsRead) {
    // A pipe without a writer would block the open; /dev/zero is one endless line.
    const std::string pipe = mDir.File("pipe.cfg");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    Ostrevant3DBase::mClassicMode = true;
    for (const std::string& path : {pipe, std::string("/dev/zero"), mDir.Path().string()})
        EXPECT_EQ(Ostrevant3DBase::ReadConfigFile(path), StatusFailed) << path;
    EXPECT_TRUE(Ostrevant3DBase::mClassicMode);
    EXPECT_EQ(mWindow.mRedrawsPosted, 0);
}

TEST_F(ConfigFileTest, OpenAndSaveCommandsUseTheChosenFile) {
    Ostrevant3DBase::mConfigDirectory = mDir.Path().string();
    Ostrevant3DBase::mRemoteHost = "saved-host";
    const std::string path = mDir.File("chosen.cfg");
    mPrompts.QueuePath(path);
    // The chooser starts in the configuration directory with the file name read at start-up.
    ASSERT_TRUE(ConfigurationCommands::SaveConfiguration());
    const auto& asked = mPrompts.History().back();
    EXPECT_EQ(asked.request.initialDirectory, mDir.Path().string());
    EXPECT_EQ(asked.request.initialFileName, "ostrevant.cfg");   // the name start-up reads

    Ostrevant3DBase::mRemoteHost = "changed";
    // A chooser given no path cancels the open and leaves the settings as they were.
    mPrompts.QueuePath(std::nullopt);
    EXPECT_FALSE(ConfigurationCommands::OpenConfiguration());
    EXPECT_EQ(Ostrevant3DBase::mRemoteHost, "changed");
    mPrompts.QueuePath(path);
    EXPECT_TRUE(ConfigurationCommands::OpenConfiguration());
    EXPECT_EQ(mPrompts.History().back().text, "Open Ostrevant Configuration File");
    EXPECT_EQ(Ostrevant3DBase::mRemoteHost, "saved-host");
}

TEST_F(ConfigFileTest, ADirectoryThatCannotBeQuotedIsLeftOut) {
    // A quote inside the directory would end the quoted value early, so the line is left out.
    Ostrevant3DBase::mWorkingDirectory = "/data/say \"hi\"";
    const std::string path = mDir.File("quote.cfg");
    ASSERT_EQ(Ostrevant3DBase::WriteConfigFile(path), StatusOk);
    EXPECT_EQ(ReadText(path).find("-WorkingDir"), std::string::npos);
}

TEST_F(ConfigFileTest, FailedSaveIsReported) {
    // The cause comes back: no such folder, a folder in the file's place, no regular file.
    EXPECT_EQ(Ostrevant3DBase::WriteConfigFile(mDir.File("missing/new.cfg")), ENOENT);
    EXPECT_EQ(Ostrevant3DBase::WriteConfigFile(mDir.Path().string() + "/"), EISDIR);
    ASSERT_EQ(mkfifo(mDir.File("pipe.cfg").c_str(), 0600), 0);
    EXPECT_EQ(Ostrevant3DBase::WriteConfigFile(mDir.File("pipe.cfg")), EINVAL);

    mPrompts.QueuePath(mDir.File("missing/new.cfg"));
    EXPECT_FALSE(ConfigurationCommands::SaveConfiguration());
    ASSERT_EQ(mPrompts.Messages().size(), 1u);
    EXPECT_NE(mPrompts.Messages()[0].find("missing/new.cfg: No such file or directory"), std::string::npos);
}

}  // namespace
