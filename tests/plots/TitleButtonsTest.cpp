// The title buttons of every plot that shows them: while another plot is main, the
// close button hides the plot and the make-main button promotes it through the canvas
// (the correlogram's only answer), and nothing else in or outside the plot is taken;
// what the main plot, a released button and a hidden plot do with the same clicks
// differs by plot.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

#include "ClusteredPlotFrame.h"
#include "plots/DisplayPlot2D.h"
#include "plots/DisplayPlot3D.h"
#include "plots/DisplayPlotAvgWaveform.h"
#include "plots/DisplayPlotIsi.h"
#include "plots/DisplayPlotTime.h"
#include "plots/DisplayPlotWaveform.h"
#include "plots/DisplayPlotXcr.h"

namespace {

constexpr int kWidth = 300;
constexpr int kHeight = 200;
// Window points (y from the top) in the middle of the two buttons, which sit 5 pixels
// in from the top-right corner, 16 pixels square.
constexpr int kButtonY = 5 + 8;
constexpr int kCloseX = kWidth - 5 - 8;
constexpr int kMakeMainX = kWidth - 16 - 5 - 8;

using Expected = std::optional<MouseRouteResult>;

// The clustered frame, with a recording canvas and held keys.
class TitleButtons : public ClusteredPlotFrame {
protected:
    void SetUp() override {
        ClusteredPlotFrame::SetUp();
        Ostrevant3DBase::mCanvas = &mCanvas;
        DisplayPlot::mAsyncKeyState = &mKeys;
    }
    void TearDown() override {
        Ostrevant3DBase::mCanvas = nullptr;
        DisplayPlot::mAsyncKeyState = nullptr;
        ClusteredPlotFrame::TearDown();
    }

    // The plot filling the view with its buttons, drawn once so that they are recorded.
    void Show(DisplayPlot& plot) {
        plot.SetVisible(true);
        plot.SetPosition(0, 0);
        plot.SetSize(kWidth, kHeight);
        plot.SetWindowSize(kWidth, kHeight);
        plot.SetShowButtons(true);
        Begin(kWidth, kHeight);
        plot.Draw();
        Present();
    }

    RecordingCanvas mCanvas;
    HeldKeys mKeys;
};

}  // namespace

TEST_F(TitleButtons, CloseOrPromoteThePlotWhileAnotherIsMain) {
    const struct {
        const char* name;
        int plotId;
        std::function<std::unique_ptr<DisplayPlot>()> make;
        // The buttons hide or promote the plot; else they are only answered.
        bool act;
        // The main plot's left click on the make-main button, and whether it promotes.
        MouseRouteResult mainClick;
        bool mainClickPromotes;
        // A released button over the close button while another plot is main.
        MouseRouteResult releasedOnClose;
        // The close button of a hidden plot; not checked where the plot does not look.
        Expected hidden;
    } plots[] = {
        {"3D", PlotId3D, [] { return std::make_unique<DisplayPlot3D>(); }, true, MouseRouteChanged, false,
         MouseRouteNotHandled, MouseRouteNotHandled},
        {"2D XY", PlotIdPlaneXY,
         [] {
             auto plane = std::make_unique<DisplayPlot2D>();
             plane->SetPlotId(PlotIdPlaneXY);
             return plane;
         }, true,
         MouseRouteChanged, true, MouseRouteChanged, std::nullopt},
        {"time", PlotIdTime, [] { return std::make_unique<DisplayPlotTime>(); }, true, MouseRouteChanged, true,
         MouseRouteChanged, MouseRouteNotHandled},
        {"waveform", PlotIdWaveform, [] { return std::make_unique<DisplayPlotWaveform>(); }, true, MouseRouteChanged, true,
         MouseRouteChanged, std::nullopt},
        {"average waveform", PlotIdAvgWaveform, [] { return std::make_unique<DisplayPlotAvgWaveform>(); }, true,
         MouseRouteChanged, false, MouseRouteChanged, std::nullopt},
        {"interval histogram", PlotIdIsi, [] { return std::make_unique<DisplayPlotIsi>(); }, true, MouseRouteNotHandled,
         false, MouseRouteNotHandled, std::nullopt},
        {"correlogram", PlotIdIsi, [] { return std::make_unique<DisplayPlotXcr>(); }, false, MouseRouteNotHandled,
         false, MouseRouteNotHandled, std::nullopt},
    };
    for (const auto& p : plots) {
        SCOPED_TRACE(p.name);
        std::unique_ptr<DisplayPlot> plot = p.make();
        Show(*plot);
        const std::vector<std::pair<int, bool>> hidden =
            p.act ? std::vector<std::pair<int, bool>>{{p.plotId, false}} : std::vector<std::pair<int, bool>>{};
        const std::vector<int> promoted = p.act ? std::vector<int>{p.plotId} : std::vector<int>{};

        mCanvas.mShown.clear();
        mCanvas.mMadeMain.clear();
        EXPECT_EQ(plot->OnMouseButton(NotMainPlotFlags, kCloseX, kButtonY, true), MouseRouteChanged);
        EXPECT_EQ(mCanvas.mShown, hidden);
        EXPECT_EQ(plot->OnMouseButton(NotMainPlotFlags, kMakeMainX, kButtonY, true), MouseRouteChanged);
        EXPECT_EQ(mCanvas.mMadeMain, promoted);
        // Ctrl held: a side plot still takes no lasso, polygon, template or time click.
        mKeys.Press(AsyncKey::LeftControl);
        EXPECT_EQ(plot->OnMouseButton(NotMainPlotFlags, kWidth / 2, kHeight / 2, true), MouseRouteNotHandled);
        mKeys.ReleaseAll();
        EXPECT_EQ(plot->OnMouseButton(NotMainPlotFlags, kWidth / 2, kHeight / 2, true), MouseRouteNotHandled);
        EXPECT_EQ(plot->OnMouseButton(NotMainPlotFlags, kWidth + 5, kButtonY, true), MouseRouteNotHandled)
            << "outside the plot";
        EXPECT_EQ(mCanvas.mShown, hidden);
        EXPECT_EQ(mCanvas.mMadeMain, promoted);

        mCanvas.mShown.clear();
        EXPECT_EQ(plot->OnMouseButton(NotMainPlotFlags, kCloseX, kButtonY, false), p.releasedOnClose);
        EXPECT_EQ(mCanvas.mShown.empty(), !p.act || p.releasedOnClose == MouseRouteNotHandled);

        mCanvas.mMadeMain.clear();
        EXPECT_EQ(plot->OnMouseButton(0, kMakeMainX, kButtonY, true), p.mainClick);
        EXPECT_EQ(mCanvas.mMadeMain.empty(), !p.mainClickPromotes);
        EXPECT_EQ(plot->OnMouseButton(0, kWidth + 5, kButtonY, true), MouseRouteNotHandled) << "main, outside";

        if (p.hidden) {
            plot->SetVisible(false);
            mCanvas.mShown.clear();
            EXPECT_EQ(plot->OnMouseButton(NotMainPlotFlags, kCloseX, kButtonY, true), *p.hidden);
            EXPECT_TRUE(mCanvas.mShown.empty());
        }
    }
}
