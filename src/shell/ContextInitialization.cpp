/*
 * Sets the context's start state, gives it the process's single objects, and then applies the
 * configuration file from the start directory, which may override those start values.
 */
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <vector>

#include "context/Ostrevant3DBase.h"
#include "link/TalvexClient.h"
#include "shell/ContextSingles.h"

void InitializeContextWith(const ContextSingles& singles, const std::string& startDirectory) {
    using Base = Ostrevant3DBase;
    Base::mPointSize = 1;
    Base::mClientWidth = 0;
    Base::mClientHeight = 0;
    Base::mDisplayListBase = 256;
    // The canvas, container and tokeniser are set before the configuration is read, so the file's
    // window and file-load lines reach them and the reader uses the shared tokeniser.
    Base::mCanvas = singles.canvas;
    Base::mSpikeData = singles.spikeData;
    Base::mMath3D = singles.math3D;
    Base::mClusterEngine = singles.clusterEngine;
    Base::mFeatureX = 0;
    Base::mFeatureY = 1;
    Base::mFeatureZ = 2;
    Base::mSelectedAxis = 0;
    Base::mArgcArgvProcessor = singles.tokeniser;
    Base::mClassicMode = false;
    Base::mOnlineData = false;
    Base::mRemoteHostSet = false;
    Base::mDebug = false;
    Base::mRemoteHost = "localhost";
    Base::mADMaxValue = 2048;
    for (double& volts : Base::mADBitVolts) volts = 0.0;
    Base::mSamplingFrequency = 0.0;
    Base::mDataName.clear();

    // Set before reading, so a -WorkingDir line in the file replaces it.
    Base::mWorkingDirectory = startDirectory;
    Base::mConfigDirectory = startDirectory;

    // The log is a help, not a condition of running: a failure to open it is not fatal.
    if (singles.talvexClient != nullptr) singles.talvexClient->OpenLogFile(JoinPath(startDirectory, "NetLog.txt"));
    // Without a configuration file every setting keeps its start value.
    const std::string configFile = JoinPath(startDirectory, ConfigFileName);
    const std::string formerConfigFile = JoinPath(startDirectory, FormerConfigFileName);
    std::error_code error;
    // The error_code overloads do not throw: a check that fails counts as not existing, and the
    // reader's status is not checked either way.
    if (!std::filesystem::exists(configFile, error) && std::filesystem::exists(formerConfigFile, error)) {
        Base::ReadConfigFile(formerConfigFile);
    } else {
        Base::ReadConfigFile(configFile);
    }
}

std::string CurrentDirectory() {
    std::vector<char> buffer(256);
    // A path too long for the buffer fails with ERANGE and the buffer doubles, so a 300-character
    // path fails at 256 and fits at 512.
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) return ".";
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

std::string JoinPath(const std::string& directory, const std::string& name) {
    if (directory.empty() || directory.back() == '/') return directory + name;
    return directory + "/" + name;
}
