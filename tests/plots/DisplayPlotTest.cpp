// The plot base: window-to-plot conversion, title buttons (hits, drawing, clicks on the
// canvas), frame and title placement, and the display-list drawing protocol.
#include <gtest/gtest.h>

#include "PlotFrameSupport.h"
#include "plots/DisplayPlot.h"

namespace {

// Colours matched against pixels read back by At and Count; the title's glyphs are drawn in the
// same grey as the frame, so kFrameGrey finds both.
constexpr COLORREF kFrameGrey = 0x808080;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kCloseFace = 0x0000C0;
constexpr COLORREF kMakeMainFace = 0x404040;
constexpr COLORREF kFill = 0x00A000;

// A display-list plot with a title, a filled body and the title buttons; it answers
// clicks that are not the main plot's with the title-button protocol.
class ProbePlot : public DisplayPlot {
public:
    static constexpr int kListOffset = 30;   // the last plot list name: no real plot uses it
    // The id TitleButtonClick hands to the canvas; the click test expects it back in the canvas's
    // shown and made-main records.
    static constexpr int kOwnPlotId = PlotIdIsi;

    // Passed to DrawFrameAndTitle on each rebuild; tests clear or lengthen it before the first
    // Draw, since a replayed list keeps the old title.
    std::string mTitle = "Probe";
    // Counts runs of the build lambda, so it counts display-list rebuilds and not replays.
    int mBuilds = 0;

    // The lambda runs only when the list must be built: the display-list test sees one build over
    // two draws and a second build only after Invalidate. The ortho view is set first so the fill
    // and buttons are placed in plot pixels.
    void Draw() override {
        DrawThroughDisplayList(
            kListOffset,
            [this] {
                ++mBuilds;
                SetPlotOrthoView();
                // The plot body; the button test reads it back at plot point (30, 30).
                mPlotOpenGL.FillRect(20, 20, 0, 40, 30, kFill, 1.0f);
                if (mShowButtons) DrawTitleButtons();
                DrawFrameAndTitle(mTitle);
            },
            true);
    }
    // Remaining overrides as stubs; ProjectToWindow answers -1 for every point.
    int ReservedQueryA(int, int, int, int) override { return 0; }
    int ProjectToWindow(float, float, float, double*, double*, double*) override { return -1; }
    // Only the NotMainPlotFlags value goes through the title-button hit test; any other flags
    // value reports MouseRouteChanged without looking at the point.
    MouseRouteResult OnMouseButton(int flags, int x, int y, bool) override {
        if (flags == NotMainPlotFlags) return TitleButtonClick(x, y, kOwnPlotId);
        return MouseRouteChanged;
    }

    // Expose protected base state: the dirty flag that Invalidate sets and a build clears, and the
    // size pair that SetSize fills.
    bool Dirty() const { return mDirty; }
    std::pair<int, int> Sizes() const { return {mSizePair.width, mSizePair.height}; }
};

// The plot at (100, 50) sized (300, 200) in a view 600 x 300.
void Place(ProbePlot& plot) {
    plot.SetPosition(100, 50);
    plot.SetSize(300, 200);
    // WindowToPlot flips y against this window height: plot y = 300 - window y - 50, while plot x
    // = window x - 100.
    plot.SetWindowSize(600, 300);
}

}  // namespace

// With the plot at (100, 50), 200 x 100, in an 800 x 600 window, window x runs 100..300 and window
// y 450..550 inclusive; (300, 450) maps to the far corner (200, 100), and one pixel past any edge
// misses.
TEST(DisplayPlotGeometry, WindowToPlotCountsBothEdgesAsInside) {
    ProbePlot plot;
    plot.SetPosition(100, 50);
    plot.SetSize(200, 100);
    plot.SetWindowSize(800, 600);
    const struct {
        int x, y;
        bool inside;
        int px, py;
    } cases[] = {
        {100, 550, true, 0, 0},   {300, 450, true, 200, 100}, {301, 450, false, 0, 0},
        {99, 500, false, 0, 0},   {150, 551, false, 0, 0},    {150, 449, false, 0, 0},
        {150, 500, true, 50, 50},
    };
    for (const auto& c : cases) {
        // A sentinel that shows whether a miss wrote to the output.
        int out[2] = {-7, -7};
        EXPECT_EQ(plot.WindowToPlot(c.x, c.y, out), c.inside) << c.x << "," << c.y;
        if (c.inside) {
            EXPECT_EQ(out[0], c.px) << c.x << "," << c.y;
            EXPECT_EQ(out[1], c.py) << c.x << "," << c.y;
        } else {
            EXPECT_EQ(out[0], -7) << "a miss leaves the output alone";
        }
    }
}

TEST(DisplayPlotGeometry, SetSizeAlsoSetsTheSizePair) {
    ProbePlot plot;
    // A plot that was never sized reports 200 x 200.
    EXPECT_EQ(plot.Sizes(), std::make_pair(200, 200));
    plot.SetSize(320, 240);
    EXPECT_EQ(plot.Sizes(), std::make_pair(320, 240));
}

// Button rectangles come only from drawing: with buttons enabled but nothing drawn, even the
// corners the buttons would cover (x 263..295, y 179..195 of a 300 x 200 plot) hit nothing.
TEST(DisplayPlotButtons, ButtonsNeverDrawnAreNeverHit) {
    ProbePlot plot;
    plot.SetShowButtons(true);
    for (int x : {0, 16, 263, 279, 295})
        for (int y : {0, 179, 195}) EXPECT_EQ(plot.HitTestButtons(x, y), ButtonHitNone) << x << "," << y;
}

using DisplayPlotDrawing = OffscreenPlotFrame;

TEST_F(DisplayPlotDrawing, TitleButtonsAreDrawnAndHitInTheTopRightCorner) {
    ProbePlot plot;
    Place(plot);
    plot.SetShowButtons(true);
    plot.mTitle.clear();   // a title would be drawn over the make-main button
    // At and Count take y from the bottom, like plot coordinates, so plot point (x, y) is image
    // pixel (100 + x, 50 + y) with no flip.
    Begin(600, 300);
    plot.Draw();
    const QImage image = Present();

    const struct {
        int x, y;
        ButtonHit hit;
    } hits[] = {{279, 179, ButtonHitClose}, {295, 195, ButtonHitClose}, {263, 179, ButtonHitMakeMain},
                {262, 179, ButtonHitNone},  {279, 196, ButtonHitNone},   {150, 100, ButtonHitNone}};
    for (const auto& h : hits) EXPECT_EQ(plot.HitTestButtons(h.x, h.y), h.hit) << h.x << "," << h.y;

    // Window pixel = plot (100, 50) + plot point. Faces beside the white marks.
    EXPECT_EQ(At(image, 100 + 279 + 3, 50 + 179 + 8), kCloseFace);
    EXPECT_EQ(At(image, 100 + 279 + 8, 50 + 179 + 8), kWhite) << "the cross meets in the middle";
    EXPECT_EQ(At(image, 100 + 263 + 13, 50 + 179 + 3), kMakeMainFace);
    EXPECT_EQ(At(image, 100 + 263 + 8, 50 + 179 + 8), kWhite) << "the triangle";
    EXPECT_EQ(At(image, 100 + 279 + 1, 50 + 179 + 1), kWhite) << "the white rim";
    // The body, and nothing outside the viewport.
    EXPECT_EQ(At(image, 100 + 30, 50 + 30), kFill);
    // The strip left of the plot (window x 0..99) holds no fill, so drawing is clipped to the
    // plot's viewport.
    EXPECT_EQ(Count(image, kFill, 0, 0, 99, 299), 0);
}

// The title is right-aligned, ending 5 pixels inside the frame for a main plot and 30 for a side
// plot. With a 60-pixel title it starts at 400 - 60 - 5 = 335 for a main plot and 310 for a side
// plot.
TEST_F(DisplayPlotDrawing, FrameHugsTheViewportAndTheTitleKeepsItsRightMargin) {
    for (const bool side : {false, true}) {
        ProbePlot plot;
        Place(plot);
        plot.SetSidePlot(side);
        plot.mTitle = "Probe Title";
        // Measured with the same shared text renderer that draws the title, so the expected start
        // uses the real glyph width.
        const int titleWidth = Ostrevant3DBase::mPlotOpenGL.GetTextWidth(plot.mTitle);
        Begin(600, 300);
        plot.Draw();
        const QImage image = Present();

        // Each frame line lies within one pixel of its viewport edge (a line on the
        // viewport's boundary may land in the pixel just outside it).
        EXPECT_GT(Count(image, kFrameGrey, 99, 60, 100, 240), 170) << "left edge";
        EXPECT_GT(Count(image, kFrameGrey, 110, 49, 390, 50), 270) << "bottom edge";
        EXPECT_GT(Count(image, kFrameGrey, 110, 249, 390, 250), 270) << "top edge";
        EXPECT_GT(Count(image, kFrameGrey, 399, 60, 400, 240), 170) << "right edge";

        // The title's grey glyph pixels, in the band below the top edge.
        int left = 1000, right = -1;
        // Scans each column between the side frame lines (x 99..100 and 399..400) over the band
        // 4..20 pixels below the top edge, and keeps the leftmost and rightmost columns that have
        // title pixels.
        for (int x = 102; x < 397; ++x)
            if (Count(image, kFrameGrey, x, 50 + 200 - 20, x, 50 + 200 - 4) > 0) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        const int expectedStart = 100 + 300 - titleWidth - (side ? 30 : 5);
        EXPECT_NEAR(left, expectedStart, 2) << (side ? "side plot" : "main plot");
        // Glyphs may start up to 2 pixels off the computed start but never run past its end.
        EXPECT_LE(right, expectedStart + titleWidth) << (side ? "side plot" : "main plot");
    }
}

// With buttons shown, the title's right end stays left of window x 363 = 100 + 300 - 2*16 - 5,
// where make-main begins (100 + 263). A title wider than the plot is elided and not pushed past
// the left frame line.
TEST_F(DisplayPlotDrawing, ATitleStaysClearOfTheButtonsAndIsElidedWhenTooLong) {
    const std::string titles[] = {"ISI Histogram - No clusters selected.",
                                  "A title much longer than the three hundred pixels of this plot can hold"};
    for (const bool side : {false, true}) {
        for (const std::string& title : titles) {
            ProbePlot plot;
            Place(plot);
            plot.SetSidePlot(side);
            plot.SetShowButtons(true);
            plot.mTitle = title;
            Begin(600, 300);
            plot.Draw();
            const QImage image = Present();
            int left = 1000, right = -1;
            for (int x = 102; x < 397; ++x)
                if (Count(image, kFrameGrey, x, 50 + 200 - 20, x, 50 + 200 - 4) > 0) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            // Something must be drawn: even the over-long title yields visible text.
            ASSERT_GE(right, 0) << title;
            EXPECT_LT(right, 100 + 300 - 2 * 16 - 5) << title << (side ? ", side plot" : "") << ": under the button";
            EXPECT_GE(left, 100 + 3) << title << (side ? ", side plot" : "") << ": past the frame";
        }
    }
}

// ElideText returns the text unchanged when it fits. Otherwise it returns a prefix of the text,
// with trailing spaces dropped, followed by "...", all within the given width.
TEST_F(DisplayPlotDrawing, ElidedTextsEndInDotsWithinTheirWidth) {
    Begin(100, 100);
    const std::string text = "No clusters selected.";
    const int full = Ostrevant3DBase::mPlotOpenGL.GetTextWidth(text);
    EXPECT_EQ(Ostrevant3DBase::mPlotOpenGL.ElideText(text, full), text);
    // One pixel short of the full width is already enough to cut.
    for (const int width : {full - 1, full / 2, 30}) {
        const std::string cut = Ostrevant3DBase::mPlotOpenGL.ElideText(text, width);
        ASSERT_GE(cut.size(), 4u) << width;
        EXPECT_EQ(cut.substr(cut.size() - 3), "...") << width;
        EXPECT_NE(cut[cut.size() - 4], ' ') << cut;
        EXPECT_EQ(text.compare(0, cut.size() - 3, cut, 0, cut.size() - 3), 0) << cut;
        EXPECT_LE(Ostrevant3DBase::mPlotOpenGL.GetTextWidth(cut), width) << cut;
    }
    // At 2 pixels the result is empty, with not even the dots.
    EXPECT_EQ(Ostrevant3DBase::mPlotOpenGL.ElideText(text, 2), "");
    // Closes the frame opened by Begin, although nothing was drawn into it.
    Present();
}

TEST_F(DisplayPlotDrawing, ClicksOnTitleButtonsCloseOrPromoteThePlotThroughTheCanvas) {
    RecordingCanvas canvas;
    CanvasInterface* savedCanvas = Ostrevant3DBase::mCanvas;
    // The plot reaches the canvas through this static, so the recording canvas is swapped in and
    // the saved one put back at the end.
    Ostrevant3DBase::mCanvas = &canvas;
    ProbePlot plot;
    Place(plot);
    plot.SetShowButtons(true);
    Begin(600, 300);
    // Drawing records the button rectangles that the clicks are tested against.
    plot.Draw();
    Present();

    // Window points: x = 100 + plot x, y from the top = 300 - (50 + plot y).
    const struct {
        // shown and madeMain are the running totals of canvas records after each click in turn.
        // Window (385, 65) is plot (285, 185) inside close; (370, 65) is plot (270, 185) inside
        // make-main.
        int x, y;
        MouseRouteResult result;
        std::size_t shown, madeMain;
    } clicks[] = {
        {100 + 285, 300 - (50 + 185), MouseRouteChanged, 1, 0},       // close
        {100 + 270, 300 - (50 + 185), MouseRouteChanged, 1, 1},       // make main
        {100 + 150, 300 - (50 + 100), MouseRouteNotHandled, 1, 1},    // the body
        {20, 20, MouseRouteNotHandled, 1, 1},                         // outside the plot
    };
    for (const auto& c : clicks) {
        EXPECT_EQ(plot.OnMouseButton(NotMainPlotFlags, c.x, c.y, true), c.result) << c.x << "," << c.y;
        EXPECT_EQ(canvas.mShown.size(), c.shown);
        EXPECT_EQ(canvas.mMadeMain.size(), c.madeMain);
    }
    // Close asks the canvas to show the plot's own id with visibility false.
    EXPECT_EQ(canvas.mShown.at(0), std::make_pair(static_cast<int>(ProbePlot::kOwnPlotId), false));
    EXPECT_EQ(canvas.mMadeMain.at(0), ProbePlot::kOwnPlotId);

    // Once the buttons are no longer shown (the plot became the main plot, or a special
    // layout hid them) their old corners act no more.
    plot.SetShowButtons(false);
    // HitTestButtons takes plot coordinates, not window ones.
    EXPECT_EQ(plot.HitTestButtons(285, 185), ButtonHitNone);
    EXPECT_EQ(plot.OnMouseButton(NotMainPlotFlags, 100 + 285, 300 - (50 + 185), true), MouseRouteNotHandled);
    EXPECT_EQ(canvas.mShown.size(), 1u);
    Ostrevant3DBase::mCanvas = savedCanvas;
}

// Replaying the list gives an image identical to the one built; only Invalidate forces the next
// Draw to run the build again.
TEST_F(DisplayPlotDrawing, DisplayListIsRebuiltOnlyWhenInvalidatedAndReplaysTheSamePicture) {
    ProbePlot plot;
    Place(plot);
    plot.SetShowButtons(true);
    Begin(600, 300);
    plot.Draw();
    const QImage built = Present();
    EXPECT_EQ(plot.mBuilds, 1);
    EXPECT_FALSE(plot.Dirty());

    Begin(600, 300);
    plot.Draw();
    const QImage replayed = Present();
    EXPECT_EQ(plot.mBuilds, 1);
    EXPECT_EQ(replayed, built);

    plot.Invalidate();
    EXPECT_TRUE(plot.Dirty());
    Begin(600, 300);
    plot.Draw();
    Present();
    EXPECT_EQ(plot.mBuilds, 2);
}

// Both draws land in one frame, so the picture holds the replay over the rebuild. Green in the
// plot's bottom-right 80 x 20 corner must appear only when mDebug is set; the global is saved and
// restored around the loop.
TEST_F(DisplayPlotDrawing, DebugModeShowsTheDrawingTimeAtTheBottomRight) {
    constexpr COLORREF kGreen = 0x00FF00;
    ProbePlot plot;
    Place(plot);
    const bool savedDebug = Ostrevant3DBase::mDebug;
    for (const bool debug : {false, true}) {
        Ostrevant3DBase::mDebug = debug;
        // Forces the first Draw to rebuild under the new debug setting.
        plot.Invalidate();
        Begin(600, 300);
        plot.Draw();   // rebuild
        plot.Draw();   // replay
        const QImage image = Present();
        const int green = Count(image, kGreen, 100 + 300 - 80, 50, 399, 50 + 20);
        if (debug)
            EXPECT_GT(green, 10);
        else
            EXPECT_EQ(green, 0);
    }
    Ostrevant3DBase::mDebug = savedDebug;
}

// A generic key is down if either side is held, and a sided key only for its own side. Pressing
// the generic Control or Shift counts as the left side. Releasing the pressed key clears it.
TEST(HeldKeysState, EitherSideCountsForTheGenericKeyButOnlyItsOwnSideForTheSidedOne) {
    const struct {
        AsyncKey pressed;
        bool control, leftControl, shift, leftShift;
    } cases[] = {
        {AsyncKey::LeftControl, true, true, false, false},  {AsyncKey::RightControl, true, false, false, false},
        {AsyncKey::Control, true, true, false, false},      {AsyncKey::RightShift, false, false, true, false},
        {AsyncKey::Shift, false, false, true, true},        {AsyncKey::Alt, false, false, false, false},
    };
    for (const auto& c : cases) {
        HeldKeys keys;
        keys.Press(c.pressed);
        EXPECT_EQ(keys.IsKeyDown(AsyncKey::Control), c.control) << static_cast<int>(c.pressed);
        EXPECT_EQ(keys.IsKeyDown(AsyncKey::LeftControl), c.leftControl) << static_cast<int>(c.pressed);
        EXPECT_EQ(keys.IsKeyDown(AsyncKey::Shift), c.shift) << static_cast<int>(c.pressed);
        EXPECT_EQ(keys.IsKeyDown(AsyncKey::LeftShift), c.leftShift) << static_cast<int>(c.pressed);
        keys.Release(c.pressed);
        EXPECT_FALSE(keys.IsKeyDown(c.pressed)) << static_cast<int>(c.pressed);
    }
}

// Pressing AltOrMeta counts as Alt, not Meta. Alt and Meta are held separately, so releasing one
// leaves AltOrMeta down while the other is held.
TEST(HeldKeysState, AltOrMetaCountsEitherKey) {
    const struct {
        AsyncKey pressed;
        bool alt, meta, altOrMeta;
    } cases[] = {
        {AsyncKey::Alt, true, false, true},
        {AsyncKey::Meta, false, true, true},
        {AsyncKey::AltOrMeta, true, false, true},
        {AsyncKey::LeftControl, false, false, false},
    };
    for (const auto& c : cases) {
        HeldKeys keys;
        keys.Press(c.pressed);
        EXPECT_EQ(keys.IsKeyDown(AsyncKey::Alt), c.alt) << static_cast<int>(c.pressed);
        EXPECT_EQ(keys.IsKeyDown(AsyncKey::Meta), c.meta) << static_cast<int>(c.pressed);
        EXPECT_EQ(keys.IsKeyDown(AsyncKey::AltOrMeta), c.altOrMeta) << static_cast<int>(c.pressed);
        keys.Release(c.pressed);
        EXPECT_FALSE(keys.IsKeyDown(AsyncKey::AltOrMeta)) << static_cast<int>(c.pressed);
    }
    // Both held: releasing one leaves the other turning the plots.
    HeldKeys keys;
    keys.Press(AsyncKey::Alt);
    keys.Press(AsyncKey::Meta);
    keys.Release(AsyncKey::Alt);
    EXPECT_TRUE(keys.IsKeyDown(AsyncKey::AltOrMeta));
}
