// Every plot that scales by the AD range, drawn and reset with ranges the entry points
// refuse (zero, negative, the int limits): each drawing ends, leaves no GL error and
// still shows its frame.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <memory>

#include "PlotFrameSupport.h"
#include "RecordingToolTipWindow.h"
#include "SpikeFileWriter.h"
#include "clusters/ClusterEngine.h"
#include "clusters/RColor.h"
#include "data/SpikeDataContainer.h"
#include "platform/RecordingWindowRequests.h"
#include "platform/ScriptedUserPrompts.h"
#include "plots/DisplayPlot2D.h"
#include "plots/DisplayPlot3D.h"
#include "plots/DisplayPlotAvgWaveform.h"
#include "plots/DisplayPlotButterfly.h"
#include "plots/DisplayPlotTime.h"
#include "plots/DisplayPlotWaveform.h"

namespace {

constexpr int kWidth = 300;
constexpr int kHeight = 200;
constexpr COLORREF kFrameGrey = 0x808080;

// Forty tetrode spikes in three clusters, cluster 1 selected and current.
class ADRangeExtremes : public OffscreenPlotFrame {
protected:
    void SetUp() override {
        OffscreenPlotFrame::SetUp();
        mSavedADMax = Ostrevant3DBase::mADMaxValue;
        Ostrevant3DBase::mUserPrompts = &mPrompts;
        Ostrevant3DBase::mWindowRequests = &mRequests;
        Ostrevant3DBase::mSpikeData = &mData;
        Ostrevant3DBase::mClusterEngine = &mEngine;
        ToolTipWindowFactory::mInstalled = &mTipFactory;
        SyntheticSpikes spikes;
        spikes.channels = 4;
        spikes.count = 40;
        spikes.clusterByShape = true;
        const auto records = MakeSpikeRecords(spikes);
        std::uint8_t* place = nullptr;
        ASSERT_EQ(mData.AddRecords(40, 304, place), 0);
        std::memcpy(place, records.data(), records.size());
        ASSERT_EQ(mData.PrepareAllRecords(), 0);
        ASSERT_EQ(mEngine.DefineClustersFromSpikes(), 0);
        mEngine.CountAllClusterSpikes();
        mEngine.SelectNoClusters();
        mEngine.SelectCluster(1);
    }
    void TearDown() override {
        Ostrevant3DBase::mADMaxValue = mSavedADMax;
        Ostrevant3DBase::mUserPrompts = nullptr;
        Ostrevant3DBase::mWindowRequests = nullptr;
        Ostrevant3DBase::mSpikeData = nullptr;
        Ostrevant3DBase::mClusterEngine = nullptr;
        ToolTipWindowFactory::mInstalled = nullptr;
    }

    // One fresh drawing: no GL error, and the frame is there.
    void DrawAndCheck(DisplayPlot& plot, const std::string& what) {
        plot.Invalidate();
        while (glGetError() != GL_NO_ERROR) {
        }
        Begin(kWidth, kHeight);
        plot.Draw();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << what;
        const QImage image = Present();
        EXPECT_GT(Count(image, kFrameGrey, 0, 0, kWidth - 1, kHeight - 1), kWidth) << what << ": the frame";
    }

    int mSavedADMax = 0;
    platform::ScriptedUserPrompts mPrompts;
    platform::RecordingWindowRequests mRequests;
    SpikeDataContainer mData;
    RColor mColors;
    ClusterEngine mEngine{mColors};
    OneWindowFactory mTipFactory;
};

}  // namespace

TEST_F(ADRangeExtremes, EveryPlotDrawsAndResetsWhateverTheRange) {
    const struct {
        const char* name;
        std::function<std::unique_ptr<DisplayPlot>()> make;
    } plots[] = {
        {"3D", [] { return std::make_unique<DisplayPlot3D>(); }},
        {"2D XY",
         [] {
             auto plane = std::make_unique<DisplayPlot2D>();
             plane->SetPlotId(PlotIdPlaneXY);
             return plane;
         }},
        {"time", [] { return std::make_unique<DisplayPlotTime>(); }},
        {"waveform", [] { return std::make_unique<DisplayPlotWaveform>(); }},
        {"average waveform", [] { return std::make_unique<DisplayPlotAvgWaveform>(); }},
        {"butterfly", [] { return std::make_unique<DisplayPlotButterfly>(); }},
    };
    const int ranges[] = {0, -1, 1, 100000, INT_MAX, INT_MIN};
    for (const auto& p : plots) {
        for (const int range : ranges) {
            const std::string what = std::string(p.name) + " at " + std::to_string(range);
            // A plot made under the range, and one that meets it at a later drawing.
            Ostrevant3DBase::mADMaxValue = range;
            std::unique_ptr<DisplayPlot> made = p.make();
            Ostrevant3DBase::mADMaxValue = 2048;
            std::unique_ptr<DisplayPlot> met = p.make();
            for (DisplayPlot* plot : {made.get(), met.get()}) {
                plot->SetVisible(true);
                plot->SetPosition(0, 0);
                plot->SetSize(kWidth, kHeight);
                plot->SetWindowSize(kWidth, kHeight);
            }
            DrawAndCheck(*met, what + ", before");
            Ostrevant3DBase::mADMaxValue = range;
            DrawAndCheck(*made, what + ", made");
            DrawAndCheck(*met, what + ", met");
            met->ResetView();
            DrawAndCheck(*met, what + ", reset");
        }
    }
}
