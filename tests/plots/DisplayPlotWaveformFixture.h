#pragma once
// Support for the waveform and average-waveform plot tests: a real container and
// cluster engine over a handful of spikes whose samples each test chooses, installed in
// the context together with a recording canvas and held keys, and an off-screen frame
// in which one plot fills the view.

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "PlotFrameSupport.h"
#include "SpikeFileWriter.h"
#include "clusters/ClusterEngine.h"
#include "clusters/RColor.h"
#include "data/SpikeDataContainer.h"
#include "platform/ScriptedUserPrompts.h"
#include "plots/AsyncKeyState.h"
#include "plots/DisplayPlot.h"

class WaveformPlotFixture : public OffscreenPlotFrame {
protected:
    // Sample i of channel c of spike r.
    using SampleFunction = std::function<std::int16_t(int r, int c, int i)>;

    // The AD range is set before the plots that derived fixtures hold are constructed.
    WaveformPlotFixture() {
        mSavedADMax = Ostrevant3DBase::mADMaxValue;
        mSavedFrequency = Ostrevant3DBase::mSamplingFrequency;
        for (int c = 0; c < 4; ++c) mSavedBitVolts[c] = Ostrevant3DBase::mADBitVolts[c];
        Ostrevant3DBase::mADMaxValue = 2048;
        Ostrevant3DBase::mSamplingFrequency = 32000;
    }
    ~WaveformPlotFixture() override {
        Ostrevant3DBase::mADMaxValue = mSavedADMax;
        Ostrevant3DBase::mSamplingFrequency = mSavedFrequency;
        for (int c = 0; c < 4; ++c) Ostrevant3DBase::mADBitVolts[c] = mSavedBitVolts[c];
    }

    void SetUp() override {
        OffscreenPlotFrame::SetUp();
        Ostrevant3DBase::mUserPrompts = &mPrompts;
        Ostrevant3DBase::mSpikeData = &mData;
        Ostrevant3DBase::mClusterEngine = &mEngine;
        Ostrevant3DBase::mCanvas = &mCanvas;
        DisplayPlot::mAsyncKeyState = &mKeys;
    }
    void TearDown() override {
        Ostrevant3DBase::mUserPrompts = nullptr;
        Ostrevant3DBase::mSpikeData = nullptr;
        Ostrevant3DBase::mClusterEngine = nullptr;
        Ostrevant3DBase::mCanvas = nullptr;
        DisplayPlot::mAsyncKeyState = nullptr;
    }

    // Loads spikes with the given stored cluster numbers (one spike per entry) and
    // samples, and builds the clusters from them.
    void Load(int channels, const std::vector<std::uint32_t>& clusters, const SampleFunction& sample) {
        SyntheticSpikes spikes;
        spikes.channels = channels;
        spikes.count = static_cast<int>(clusters.size());
        spikes.clusterNumbers = clusters;
        const auto records = MakeSpikeRecords(spikes);
        const int recordSize = static_cast<int>(records.size() / clusters.size());
        std::uint8_t* place = nullptr;
        ASSERT_EQ(mData.AddRecords(static_cast<unsigned>(clusters.size()), recordSize, place), 0);
        std::memcpy(place, records.data(), records.size());
        ASSERT_EQ(mData.PrepareAllRecords(), 0);
        std::uint8_t* buffer = mData.GetRecordBuffer();
        for (int r = 0; r < spikes.count; ++r)
            for (int i = 0; i < 32; ++i)
                for (int c = 0; c < channels; ++c) {
                    const std::int16_t s = sample(r, c, i);
                    std::memcpy(buffer + r * recordSize + mData.GetSampleOffset() + (i * channels + c) * 2, &s, 2);
                }
        ASSERT_EQ(mData.CreateDefaultFeatures(), 0);
        ASSERT_EQ(mEngine.DefineClustersFromSpikes(), 0);
        mEngine.CountAllClusterSpikes();
    }

    // The plot as the main plot filling a view of width x height.
    static void Place(DisplayPlot& plot, int width, int height) {
        plot.SetVisible(true);
        plot.SetPosition(0, 0);
        plot.SetSize(width, height);
        plot.SetWindowSize(width, height);
        plot.SetShowButtons(false);
    }

    QImage DrawOnce(DisplayPlot& plot, int width, int height) {
        Begin(width, height);
        plot.Invalidate();
        plot.Draw();
        return Present();
    }

    COLORREF ColorOf(int cluster) {
        COLORREF color = 0;
        mEngine.GetClusterColor(cluster, color);
        return color;
    }

    platform::ScriptedUserPrompts mPrompts;
    SpikeDataContainer mData;
    RColor mColors;
    ClusterEngine mEngine{mColors};
    RecordingCanvas mCanvas;
    HeldKeys mKeys;

private:
    int mSavedADMax = 0;
    double mSavedFrequency = 0;
    double mSavedBitVolts[4] = {};
};
