#pragma once
// Support for the plot-base and status-strip tests: a canvas that records what the
// plots ask of it, and an off-screen frame of the shared rendering context whose
// pixels the tests read back.

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <QGuiApplication>
#include <QImage>
#include <utility>
#include <vector>

#include "context/Ostrevant3DBase.h"
#include "plots/DisplayPlot.h"
#include "plots/ScatterSpikes.h"
#include "support/NullCanvas.h"
#include "render/ImageRenderTarget.h"
#include "render/PlotOpenGL.h"

// Records ShowPlot and SetMainPlot; everything else does nothing.
class RecordingCanvas : public NullCanvas {
public:
    std::vector<std::pair<int, bool>> mShown;
    std::vector<int> mMadeMain;

    int ShowPlot(int plotId, bool show) override {
        mShown.emplace_back(plotId, show);
        return 0;
    }
    int SetMainPlot(int plotId) override {
        mMadeMain.push_back(plotId);
        return 0;
    }
};

// One frame of Ostrevant3DBase::mPlotOpenGL, off-screen, cleared and prepared the way
// the canvas prepares its frames; Present() hands back the picture.
class OffscreenPlotFrame : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(qobject_cast<QGuiApplication*>(QCoreApplication::instance()), nullptr)
            << "drawing tests need an X display: run them under tools/with-xvfb.sh";
        PlotOpenGL& gl = Ostrevant3DBase::mPlotOpenGL;
        if (!gl.Ready()) {
            ASSERT_EQ(gl.SetupOpenGL(RenderTypeOffscreen, &Target()), 0) << gl.LastError();
        }
        // The plots' shared copy of the spikes outlives a test; another test's records may
        // come back at the same address with the same count.
        DisplayPlot::Scatter().Invalidate();
    }

    void Begin(int width, int height) {
        mHeight = height;
        ASSERT_EQ(Ostrevant3DBase::mPlotOpenGL.BeginFrame(width, height), 0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    }
    QImage Present() {
        EXPECT_EQ(Ostrevant3DBase::mPlotOpenGL.PresentFrame(), 0);
        return Target().Frame();
    }
    // The colour at window pixel (x, y), y upward, as a COLORREF (red in the low byte).
    COLORREF At(const QImage& image, int x, int y) const {
        const QRgb p = image.pixel(x, mHeight - 1 - y);
        return static_cast<COLORREF>(qRed(p) | (qGreen(p) << 8) | (qBlue(p) << 16));
    }
    // Pixels of exactly this colour inside [x0, x1] x [y0, y1], y upward.
    int Count(const QImage& image, COLORREF color, int x0, int y0, int x1, int y1) const {
        int count = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) count += At(image, x, y) == color ? 1 : 0;
        return count;
    }

    static ImageRenderTarget& Target() {
        static ImageRenderTarget target;
        return target;
    }

    int mHeight = 0;
};
