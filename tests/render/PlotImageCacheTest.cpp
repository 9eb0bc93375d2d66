// A plot's kept picture: drawn at its window placement into an image of its own, copied
// into later frames unchanged, and dropped together with its GL context.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <QGuiApplication>
#include <QImage>

#include "render/ImageRenderTarget.h"
#include "render/PlotImageCache.h"
#include "render/PlotOpenGL.h"

namespace {

constexpr int kWidth = 96;
constexpr int kHeight = 48;
constexpr COLORREF kRed = 0x0000FF;

class PlotImageCacheTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(qobject_cast<QGuiApplication*>(QCoreApplication::instance()), nullptr)
            << "drawing tests need an X display: run them under tools/with-xvfb.sh";
        ASSERT_EQ(mGl.SetupOpenGL(RenderTypeOffscreen, &mTarget), 0);
    }
    void TearDown() override { mGl.ReleaseOffscreenRenderer(); }

    void Begin() {
        ASSERT_EQ(mGl.BeginFrame(kWidth, kHeight), 0);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    QImage Present() {
        EXPECT_EQ(mGl.PresentFrame(), 0);
        return mTarget.Frame();
    }
    // Red pixels in the frame, and whether all of them lie in the plot (10, 5, 30, 20).
    static int RedPixels(const QImage& image, bool* insidePlot) {
        int count = 0;
        *insidePlot = true;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const QRgb p = image.pixel(x, kHeight - 1 - y);
                if (qRed(p) != 255 || qGreen(p) != 0 || qBlue(p) != 0) continue;
                ++count;
                if (x < 10 || x >= 40 || y < 5 || y >= 25) *insidePlot = false;
            }
        return count;
    }

    ImageRenderTarget mTarget;
    PlotOpenGL mGl;
};

TEST_F(PlotImageCacheTest, APictureDrawnAtItsPlaceComesBackInLaterFrames) {
    PlotImageCache cache;
    Begin();
    ASSERT_TRUE(cache.BeginCapture(mGl, 10, 5, 30, 20));
    mGl.SetOrthoView(10, 5, 30, 20, 0, 30, 0, 20, -1, 1);   // the plot's window placement
    mGl.FillRect(0, 0, 0, 30, 20, kRed, 1.0f);
    int viewport[4] = {};
    mGl.GetViewport(viewport);
    EXPECT_EQ(viewport[0], 10);
    EXPECT_EQ(viewport[1], 5);
    cache.EndCapture(mGl);
    bool inside = false;
    {
        const QImage drawn = Present();
        EXPECT_EQ(RedPixels(drawn, &inside), 0) << "the frame is untouched until the image is shown";
    }
    for (int frame = 0; frame < 2; ++frame) {
        Begin();
        ASSERT_TRUE(cache.Show(10, 5, 30, 20));
        EXPECT_FALSE(cache.Show(10, 5, 31, 20)) << "an image of another size";
        const QImage shown = Present();
        EXPECT_EQ(RedPixels(shown, &inside), 30 * 20);
        EXPECT_TRUE(inside);
    }
}

// A plot outlives the application's contexts (the canvas is a single object of the
// process): its image must go while Qt can still free it.
TEST_F(PlotImageCacheTest, TheImageGoesWithItsContext) {
    PlotImageCache cache;
    Begin();
    ASSERT_TRUE(cache.BeginCapture(mGl, 0, 0, 16, 16));
    cache.EndCapture(mGl);
    EXPECT_TRUE(cache.HasImage());
    mGl.ReleaseOffscreenRenderer();
    EXPECT_FALSE(cache.HasImage());
    EXPECT_FALSE(cache.Show(0, 0, 16, 16));
}

TEST_F(PlotImageCacheTest, NothingIsCapturedWhileCachingIsOff) {
    PlotImageCache cache;
    Begin();
    PlotImageCache::SetEnabled(false);
    EXPECT_FALSE(cache.BeginCapture(mGl, 0, 0, 16, 16));
    PlotImageCache::SetEnabled(true);
    EXPECT_FALSE(cache.HasImage());
}

}  // namespace
