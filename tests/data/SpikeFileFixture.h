#pragma once
// SpikeFileTest: one spike data container on real files in a fresh folder, with the real
// cluster engine, the scripted prompts and window requests and the scripted feature
// dialog installed in the context (and removed again after each test).

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "SpikeFileWriter.h"
#include "clusters/ClusterEngine.h"
#include "clusters/RColor.h"
#include "context/SpikeRecord.h"
#include "data/DataFileHeader.h"
#include "data/SpikeDataContainer.h"
#include "features/ScriptedFeatureDialogRunner.h"
#include "platform/RecordingWindowRequests.h"
#include "platform/ScriptedUserPrompts.h"
#include "support/TempDir.h"

namespace spikefiletest {

namespace fs = std::filesystem;
using platform::PromptAnswer;

inline constexpr char NoRecords[] = "Error, file does not contain any records, please select a file that contains data";

class SpikeFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        Ostrevant3DBase::mUserPrompts = &mPrompts;
        Ostrevant3DBase::mWindowRequests = &mWindows;
        Ostrevant3DBase::mSpikeData = &mData;
        Ostrevant3DBase::mClusterEngine = &mEngine;
        Ostrevant3DBase::mADMaxValue = 2048;
        mData.SetRecalcFeaturesOnFileLoad(0);
        mData.SetFeatureDialogRunner(&mRunner);
    }
    void TearDown() override {
        Ostrevant3DBase::mUserPrompts = nullptr;
        Ostrevant3DBase::mWindowRequests = nullptr;
        Ostrevant3DBase::mSpikeData = nullptr;
        Ostrevant3DBase::mClusterEngine = nullptr;
    }

    // A spike file of `count` records whose stored cluster numbers cycle through `numbers`.
    std::string WriteFile(const std::string& name, int channels, int count, std::vector<std::uint32_t> numbers = {},
                          std::optional<std::string> header = std::string()) {
        SyntheticSpikes spec;
        spec.channels = channels;
        spec.count = count;
        spec.clusterNumbers = std::move(numbers);
        if (header && header->empty()) header = DefaultHeaderText(channels);
        const std::string path = mDir.File(name);
        EXPECT_TRUE(WriteSpikeFile(path, header, MakeSpikeRecords(spec)));
        return path;
    }

    // Loads a tetrode file with clusters 1 and 3 and builds the cluster model from it.
    std::string LoadSortedFile() {
        const std::string path = WriteFile("sorted.mtt", 4, 20, {0, 1, 3});
        EXPECT_EQ(mData.OpenSpikeFile(path), StatusOk);
        mEngine.DefineClustersFromSpikes();
        EXPECT_TRUE(mEngine.IsClusterDefined(3));
        mPrompts.Clear();
        return path;
    }

    std::vector<std::uint8_t> Records() const {
        const std::uint8_t* buffer = mData.GetRecordBuffer();
        if (buffer == nullptr) return {};
        return {buffer, buffer + static_cast<std::size_t>(mData.GetNumRecords()) * mData.GetRecordSize()};
    }

    void ExpectStillSorted(const std::string& path, const std::vector<std::uint8_t>& records) {
        EXPECT_TRUE(mData.IsLoaded());
        EXPECT_EQ(mData.GetFilePath(), fs::absolute(path).string());
        EXPECT_EQ(Records(), records);
        EXPECT_TRUE(mEngine.IsClusterDefined(1));
        EXPECT_TRUE(mEngine.IsClusterDefined(3));
        EXPECT_EQ(Ostrevant3DBase::mDataName, "sorted");
    }

    TempDir mDir;
    platform::ScriptedUserPrompts mPrompts;
    platform::RecordingWindowRequests mWindows;
    ScriptedFeatureDialogRunner mRunner;
    RColor mColors;
    SpikeDataContainer mData;
    ClusterEngine mEngine{mColors};
};

inline std::string HeaderTextOf(SpikeDataContainer& data) {
    return HeaderText(reinterpret_cast<const char*>(data.GetHeaderBlock()));
}

}  // namespace spikefiletest
