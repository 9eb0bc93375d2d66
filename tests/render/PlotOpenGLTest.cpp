// Drawing through PlotOpenGL on Mesa under an X display, reading the pixels back.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <algorithm>
#include <functional>

#include "context/Ostrevant3DBase.h"
#include "platform/ScriptedUserPrompts.h"
#include "render/ImageRenderTarget.h"
#include "render/PlotOpenGL.h"

namespace {

// COLORREF keeps red in the low byte, so these read back as QRgb 0xFF0000, 0x00FF00, 0x0000FF and
// 0xFFFFFF.
constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kGreen = 0x00FF00;
constexpr COLORREF kBlue = 0xFF0000;
constexpr COLORREF kWhite = 0xFFFFFF;

// Installs scripted prompts and keeps the display-list base, for one test.
class RenderContext : public testing::Test {
protected:
    // Every test here needs a QGuiApplication on an X display. The prompt and list-base statics
    // are process-wide, so their old values are saved before the scripted prompts go in.
    void SetUp() override {
        ASSERT_NE(qobject_cast<QGuiApplication*>(QCoreApplication::instance()), nullptr)
            << "drawing tests need an X display: run them under xvfb-run -a";
        mSavedPrompts = Ostrevant3DBase::mUserPrompts;
        mSavedListBase = Ostrevant3DBase::mDisplayListBase;
        Ostrevant3DBase::mUserPrompts = &mPrompts;
    }
    // Restores both statics, including a display-list base a test may have changed.
    void TearDown() override {
        Ostrevant3DBase::mUserPrompts = mSavedPrompts;
        Ostrevant3DBase::mDisplayListBase = mSavedListBase;
    }

    // Records each prompt's text, in order, for Messages().
    platform::ScriptedUserPrompts mPrompts;
    platform::UserPrompts* mSavedPrompts = nullptr;
    int mSavedListBase = 0;
};

// An off-screen PlotOpenGL with a pixel-exact orthographic view: coordinate (i, j) is
// the centre of the pixel in column i, row j counted from the bottom.
class OffscreenFrame : public RenderContext {
protected:
    static constexpr int kWidth = 96;
    static constexpr int kHeight = 48;

    // Set-up followed by a cleared frame leaves each test a current context and a black 96×48
    // frame to draw into.
    void SetUp() override {
        RenderContext::SetUp();
        ASSERT_EQ(mPlot.SetupOpenGL(RenderTypeOffscreen, &mTarget), 0);
        BeginCleared();
    }
    void BeginCleared() {
        ASSERT_EQ(mPlot.BeginFrame(kWidth, kHeight), 0) << mPlot.LastError();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // A range from -0.5 to size - 0.5 maps integer coordinates onto pixel centres, so a point
        // at (10, 20) lights exactly that pixel.
        mPlot.SetOrthoView(0, 0, kWidth, kHeight, -0.5, kWidth - 0.5, -0.5, kHeight - 0.5, -100, 100);
    }
    QImage Present() {
        EXPECT_EQ(mPlot.PresentFrame(), 0) << mPlot.LastError();
        return mTarget.Frame();
    }
    // The colour at plot coordinates (x, y), y upward.
    static QRgb At(const QImage& image, int x, int y) { return image.pixel(x, kHeight - 1 - y) & 0xFFFFFF; }

    ImageRenderTarget mTarget;
    PlotOpenGL mPlot;
};

// Counts what reaches the rasteriser, through GL's feedback mode.
struct Tally {
    int points = 0;
    int lines = 0;
    int polygons = 0;
};

// Runs draw() in feedback mode, where nothing reaches the framebuffer, and walks the returned
// tokens. With GL_2D each vertex is two floats. A point token is followed by one vertex, a line
// token by two, and a polygon token by its vertex count and then that many vertices.
template <typename Draw>
Tally Feedback(Draw draw) {
    std::vector<GLfloat> buffer(1 << 16);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_2D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    // Leaving feedback mode returns the number of floats written. A negative count, from an
    // overflowed buffer, makes the loop count nothing.
    const GLint used = glRenderMode(GL_RENDER);
    Tally tally;
    for (GLint i = 0; i < used;) {
        const auto token = static_cast<GLint>(buffer[i++]);
        if (token == GL_POINT_TOKEN) {
            ++tally.points;
            i += 2;
        } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
            ++tally.lines;
            i += 4;
        } else if (token == GL_POLYGON_TOKEN) {
            ++tally.polygons;
            i += 1 + 2 * static_cast<GLint>(buffer[i]);
        } else {
            i += 2;   // bitmap, draw-pixel or copy-pixel: one vertex
        }
    }
    return tally;
}

}  // namespace

// 0x336699 splits into red 0x99, green 0x66 and blue 0x33, each divided by 255.
TEST(PlotOpenGLColour, ColorToFloatsTakesRedFromTheLowByte) {
    const struct {
        COLORREF color;
        float r, g, b;
    } cases[] = {{0x0000FF, 1, 0, 0}, {0x00FF00, 0, 1, 0}, {0xFF0000, 0, 0, 1}, {0x336699, 0x99 / 255.0f, 0x66 / 255.0f, 0x33 / 255.0f}};
    for (const auto& c : cases) {
        float r = -1, g = -1, b = -1;
        PlotOpenGL::ColorToFloats(c.color, &r, &g, &b);
        EXPECT_FLOAT_EQ(r, c.r);
        EXPECT_FLOAT_EQ(g, c.g);
        EXPECT_FLOAT_EQ(b, c.b);
    }
}

// Type 2 is refused as invalid with one prompt. The plot stays not ready, and frames are refused
// both before and after.
TEST_F(RenderContext, FramesAreRefusedBeforeSetUpAndForAnInvalidType) {
    PlotOpenGL plot;
    EXPECT_EQ(plot.BeginFrame(64, 64), -1);
    EXPECT_EQ(plot.PresentFrame(), -1);
    EXPECT_EQ(plot.SetupOpenGL(2, nullptr), -1);
    EXPECT_FALSE(plot.Ready());
    EXPECT_EQ(mPrompts.Messages(), std::vector<std::string>{"Invalid Rendering Type, Unable to Setup OpenGL"});
    EXPECT_EQ(plot.BeginFrame(64, 64), -1);
}

// ShowLastError appends the code to the text before prompting. With no prompts installed,
// ShowError only keeps the text for LastError, so the message count stays at 1.
TEST_F(RenderContext, ErrorsAreShownWithTheirCodeOrOnlyKept) {
    PlotOpenGL plot;
    plot.ShowLastError("Error creating OGL Context, Last Error Code = ", -42);
    EXPECT_EQ(mPrompts.Messages(), std::vector<std::string>{"Error creating OGL Context, Last Error Code = -42"});
    Ostrevant3DBase::mUserPrompts = nullptr;
    plot.ShowError("kept only");
    EXPECT_EQ(plot.LastError(), "kept only");
    EXPECT_EQ(mPrompts.Messages().size(), 1u);
}

// An off-screen set-up is ready at once, yet a width or height of zero or below begins no frame.
// There is then nothing to present, the target keeps a null image, and none of these refusals
// raises a prompt.
TEST_F(RenderContext, OffscreenFramesAreRefusedAtSizeZero) {
    ImageRenderTarget target;
    PlotOpenGL plot;
    ASSERT_EQ(plot.SetupOpenGL(RenderTypeOffscreen, &target), 0);
    EXPECT_TRUE(plot.Ready());
    EXPECT_EQ(plot.PresentFrame(), -1);   // nothing begun yet
    for (const auto& [w, h] : {std::pair{0, 0}, {0, 10}, {10, 0}, {-4, 10}}) EXPECT_EQ(plot.BeginFrame(w, h), -1);
    EXPECT_EQ(plot.PresentFrame(), -1);
    EXPECT_TRUE(target.Frame().isNull());
    EXPECT_TRUE(mPrompts.Messages().empty());
}

// The point is a single pixel, and its four neighbours stay black. The line from x 5 to 60 is one
// pixel thick and is checked only on 6 to 58, away from its ends. The rectangle at (70, 5), 10 by
// 8, is checked inside on 71..78 and 6..11, and outside on each side.
TEST_F(OffscreenFrame, PointLineAndRectangleLandWhereAndInTheColourAsked) {
    mPlot.DrawPoint(10, 20, 0, kRed, 1, 1.0f);
    mPlot.DrawLine(5, 40, 0, 60, 40, 0, kGreen, 1, 1.0f);
    mPlot.FillRect(70, 5, 0, 10, 8, kBlue, 1.0f);
    const QImage image = Present();
    ASSERT_EQ(image.size(), QSize(kWidth, kHeight));

    EXPECT_EQ(At(image, 10, 20), 0xFF0000u);   // QRgb is 0xRRGGBB
    for (const auto& [x, y] : {std::pair{9, 20}, {11, 20}, {10, 19}, {10, 21}}) EXPECT_EQ(At(image, x, y), 0u);
    for (int x = 6; x < 59; ++x) EXPECT_EQ(At(image, x, 40), 0x00FF00u) << x;
    EXPECT_EQ(At(image, 30, 39), 0u);
    EXPECT_EQ(At(image, 30, 41), 0u);
    for (int x = 71; x < 79; ++x)
        for (int y = 6; y < 12; ++y) EXPECT_EQ(At(image, x, y), 0x0000FFu) << x << "," << y;
    for (const auto& [x, y] : {std::pair{68, 8}, {82, 8}, {75, 3}, {75, 15}}) EXPECT_EQ(At(image, x, y), 0u);
}

// Scans for lit pixels, which must all be white, and compares their bounding box with the text
// origin and GetTextWidth. The box must start no more than one pixel left of x and come within 3
// pixels of the measured width.
TEST_F(OffscreenFrame, TextLightsItsBoxAndItsMeasuredWidth) {
    const std::string text = "0123 \xB5s";
    const int x = 4, y = 20;
    mPlot.DrawText(text, x, y, 0, kWhite);
    const QImage image = Present();

    int left = kWidth, right = -1, bottom = kHeight, top = -1, lit = 0;
    for (int py = 0; py < kHeight; ++py)
        for (int px = 0; px < kWidth; ++px)
            if (At(image, px, py) != 0) {
                EXPECT_EQ(At(image, px, py), 0xFFFFFFu);
                ++lit;
                left = std::min(left, px);
                right = std::max(right, px);
                bottom = std::min(bottom, py);
                top = std::max(top, py);
            }
    ASSERT_GT(lit, 40);
    const int width = mPlot.GetTextWidth(text);
    EXPECT_GE(left, x - 1);
    EXPECT_LE(right, x + width);
    EXPECT_NEAR(right - left + 1, width, 3);
    EXPECT_GE(bottom, y - 4);   // the descender of "µ"
    EXPECT_LE(top, y + 14);
    EXPECT_LT(bottom, y);       // "µ" reaches below the baseline...
    EXPECT_GE(top, y + 8);      // ...and the digits well above it
    // UTF-8 text is the same text.
    EXPECT_EQ(mPlot.GetTextWidth("0123 µs"), width);
}

// A raster position is set first, so an empty string that moved it would show. Only the current
// colour, red here, may change.
TEST_F(OffscreenFrame, EmptyTextSetsTheColourAndNothingElse) {
    glRasterPos2i(3, 3);
    GLint before[4] = {};
    glGetIntegerv(GL_CURRENT_RASTER_POSITION, before);
    mPlot.DrawText("", 50, 30, 0, kRed);
    GLint after[4] = {};
    glGetIntegerv(GL_CURRENT_RASTER_POSITION, after);
    EXPECT_EQ(std::vector<GLint>(before, before + 4), std::vector<GLint>(after, after + 4));
    GLfloat colour[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_FLOAT_EQ(colour[0], 1.0f);
    EXPECT_FLOAT_EQ(colour[1], 0.0f);
    EXPECT_EQ(mPlot.GetTextWidth(""), 0);
}

// A Y range of ±40000 takes in any int16 sample, so no primitive is clipped away before feedback.
TEST_F(OffscreenFrame, PrimitivesDrawWhatTheirArgumentsHold) {
    mPlot.SetOrthoView(0, 0, kWidth, kHeight, -100, 100, -40000, 40000, -100, 100);
    const std::vector<std::int16_t> samples70(70, 5);
    const std::vector<int> xs3 = {1, 2, 3};
    const std::vector<std::int16_t> ys1 = {7};
    const std::vector<std::int16_t> ys4 = {1, 2, 3, 4};
    const std::vector<int> xs4 = {1, 2, 3, 4};
    const int px[] = {0, 10, 10};
    const int py[] = {0, 0, 10};
    const struct {
        const char* name;
        std::function<void()> draw;
        int points, lines;
        bool polygon;   // Mesa feeds polygons back as triangles: only whether one came
    } cases[] = {
        {"waveforms: two groups of 31 segments", [&] { mPlot.DrawWaveforms(samples70, 0, kWhite, 1, 1); }, 0, 62, false},
        {"waveforms: no complete group", [&] { mPlot.DrawWaveforms({1, 2, 3}, 0, kWhite, 1, 1); }, 0, 0, false},
        {"points: as many as the shorter vector", [&] { mPlot.DrawPoints(xs3, ys1, 0, kWhite, 1, 1); }, 1, 0, false},
        {"short points", [&] { mPlot.DrawShortPoints(ys4, ys4, 0, kWhite, 1, 1); }, 4, 0, false},
        {"short points 3D", [&] { mPlot.DrawShortPoints3D(ys4, ys4, ys1, kWhite, 1, 1); }, 1, 0, false},
        {"line strip", [&] { mPlot.DrawLineStrip(xs4, ys4, 0, kWhite, 1, 1); }, 0, 3, false},
        {"vertical lines", [&] { mPlot.DrawVerticalLines(xs4, ys4, ys1, 0, kWhite, 1, 1); }, 0, 1, false},
        {"line in doubles", [&] { mPlot.DrawLineD(0.5, 0.5, 0, 9.5, 9.5, 0, kWhite, 1, 1); }, 0, 1, false},
        {"polygon", [&] { mPlot.FillPolygon(px, py, 0, 3, kWhite, 1); }, 0, 0, true},
        {"polygon of no vertices", [&] { mPlot.FillPolygon(px, py, 0, 0, kWhite, 1); }, 0, 0, false},
        {"rectangle", [&] { mPlot.FillRect(0, 0, 0, 5, 5, kWhite, 1); }, 0, 0, true},
    };
    // Waveforms go in groups of 32 samples, 31 segments each, so 70 samples make two groups and
    // the last 6 draw nothing. Point and line counts follow the shortest coordinate vector:
    // lengths 3 and 1 give one point, and vertical lines from vectors of 4, 4 and 1 give one line.
    for (const auto& c : cases) {
        const Tally tally = Feedback(c.draw);
        EXPECT_EQ(tally.points, c.points) << c.name;
        EXPECT_EQ(tally.lines, c.lines) << c.name;
        EXPECT_EQ(tally.polygons > 0, c.polygon) << c.name;
    }
}

// A list compiled in one frame is called alone in the next, where its green square must reappear
// beside freshly drawn text. Glyph lists and plot lists therefore both outlive PresentFrame.
TEST_F(OffscreenFrame, PlotListsKeepTheirNamesAndSurviveFromFrameToFrame) {
    // In a fresh context the glyphs take names 1..256 and the plots' base is the usual 256.
    EXPECT_EQ(mPlot.FontBase(), 1u);
    EXPECT_EQ(Ostrevant3DBase::mDisplayListBase, 256);
    const GLuint plotList = static_cast<GLuint>(Ostrevant3DBase::mDisplayListBase + 10);
    glNewList(plotList, GL_COMPILE_AND_EXECUTE);
    mPlot.FillRect(30, 10, 0, 6, 6, kGreen, 1.0f);
    glEndList();
    Present();

    BeginCleared();
    glCallList(plotList);
    mPlot.DrawText("8", 60, 10, 0, kWhite);
    const QImage image = Present();
    EXPECT_EQ(At(image, 33, 13), 0x00FF00u);
    int textPixels = 0;
    for (int x = 58; x < 72; ++x)
        for (int y = 8; y < 26; ++y) textPixels += At(image, x, y) == 0xFFFFFFu;
    EXPECT_GT(textPixels, 5);
    // Names handed out later lie beyond both the glyphs and the plots' lists.
    EXPECT_GT(glGenLists(1), static_cast<GLuint>(Ostrevant3DBase::mDisplayListBase + 30));
}

// After a 96×48 frame, beginning at 40×30 must yield a 40×30 image. The cleared blue reads back as
// QRgb 0x0000FF at the far corner.
TEST_F(OffscreenFrame, ANewSizeGivesAFrameOfThatSize) {
    Present();
    ASSERT_EQ(mPlot.BeginFrame(40, 30), 0);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ASSERT_EQ(mPlot.PresentFrame(), 0);
    EXPECT_EQ(mTarget.Frame().size(), QSize(40, 30));
    EXPECT_EQ(mTarget.Frame().pixel(39, 29) & 0xFFFFFF, 0x0000FFu);
}

// Window rendering: the view's context is current and the frame goes to the view.
class WindowContext : public RenderContext {
protected:
    // The compatibility profile keeps display lists and the fixed-function calls these tests use.
    // The context is made current on an off-screen surface before each test.
    void SetUp() override {
        RenderContext::SetUp();
        QSurfaceFormat format;
        format.setProfile(QSurfaceFormat::CompatibilityProfile);
        mSurface.setFormat(format);
        mSurface.create();
        mContext.setFormat(format);
        ASSERT_TRUE(mContext.create());
        ASSERT_TRUE(mContext.makeCurrent(&mSurface));
    }
    void TearDown() override {
        mContext.doneCurrent();
        RenderContext::TearDown();
    }

    QOffscreenSurface mSurface;
    QOpenGLContext mContext;
};

// Seven names taken before set-up push the glyph base past them. The glyph for a character is
// FontBase plus its code, hence the list at FontBase + '0'. The frame is drawn into a bound
// framebuffer object: PresentFrame swaps once, and the red square over 4..11 shows at pixel (8,
// 8), image row 31 - 8.
TEST_F(WindowContext, SetUpBuildsGlyphsBesideNamesAlreadyTaken) {
    const GLuint taken = glGenLists(7);
    ASSERT_NE(taken, 0u);
    ImageRenderTarget target(&mContext, &mSurface);
    PlotOpenGL plot;
    ASSERT_EQ(plot.SetupOpenGL(RenderTypeWindow, &target), 0);
    EXPECT_TRUE(mPrompts.Messages().empty()) << plot.LastError();
    // The display's configurations were scored: a double-buffered one with depth won.
    EXPECT_EQ(plot.ChosenFormat().swapBehavior(), QSurfaceFormat::DoubleBuffer);
    EXPECT_GT(plot.ChosenFormat().depthBufferSize(), 0);
    ASSERT_NE(plot.FontBase(), 0u);
    const GLuint glyphsEnd = plot.FontBase() + PlotOpenGL::kGlyphCount;
    EXPECT_GE(plot.FontBase(), taken + 7);
    // The plots' lists (base + 1 .. base + 30) neither meet a glyph nor a name taken before.
    const GLuint firstPlotList = static_cast<GLuint>(Ostrevant3DBase::mDisplayListBase + 1);
    EXPECT_GE(firstPlotList, glyphsEnd);
    EXPECT_LE(firstPlotList + 29, plot.FontBase() + PlotOpenGL::kReservedListCount - 1);
    EXPECT_TRUE(glIsList(plot.FontBase() + '0'));

    QOpenGLFramebufferObject framebuffer(32, 32);
    framebuffer.bind();
    EXPECT_EQ(plot.BeginFrame(32, 32), 0);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    plot.SetOrthoView(0, 0, 32, 32, -0.5, 31.5, -0.5, 31.5, -1, 1);
    plot.FillRect(4, 4, 0, 8, 8, kRed, 1.0f);
    EXPECT_EQ(plot.PresentFrame(), 0);
    EXPECT_EQ(target.SwapCount(), 1);
    EXPECT_EQ(framebuffer.toImage().pixel(8, 31 - 8) & 0xFFFFFF, 0xFF0000u);
}

// The test's context is released, and the target holds none. Set-up reports the failed
// make-current and then the failed context creation, in that order, yet returns 0 and is ready. No
// glyphs are built, so FontBase is 0, and presenting still succeeds.
TEST_F(WindowContext, ATargetWithoutAContextIsReportedAndTheSetUpGoesOn) {
    mContext.doneCurrent();
    ImageRenderTarget target;   // no context to make current
    PlotOpenGL plot;
    EXPECT_EQ(plot.SetupOpenGL(RenderTypeWindow, &target), 0);
    EXPECT_TRUE(plot.Ready());
    EXPECT_EQ(plot.FontBase(), 0u);
    const std::vector<std::string> messages = mPrompts.Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].rfind("Error setting current Context, Last Error Code = ", 0), 0u);
    EXPECT_EQ(messages[1].rfind("Error creating OGL Context, Last Error Code = ", 0), 0u);
    EXPECT_EQ(plot.PresentFrame(), 0);
}
