// Every plot that scales by the AD range, drawn and reset with ranges the entry points
// refuse (zero, negative, the int limits): each drawing ends, leaves no GL error and
// still shows its frame.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>

#include "ClusteredPlotFrame.h"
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

// The clustered frame; each test puts the AD maximum back.
class ADRangeExtremes : public ClusteredPlotFrame {
protected:
    void SetUp() override {
        ClusteredPlotFrame::SetUp();
        mSavedADMax = Ostrevant3DBase::mADMaxValue;
    }
    void TearDown() override {
        Ostrevant3DBase::mADMaxValue = mSavedADMax;
        ClusteredPlotFrame::TearDown();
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
