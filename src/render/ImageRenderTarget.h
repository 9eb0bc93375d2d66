#pragma once
// ImageRenderTarget: a RenderTarget that keeps the last off-screen frame as an image
// (tests, the test-card tool, pictures of plots without a window). For window rendering
// it can be given a context and surface to make current. Owned by its user.
// User-interface thread only.

#include <QImage>
#include <QOpenGLContext>

#include "render/RenderTarget.h"

class ImageRenderTarget : public RenderTarget {
public:
    ImageRenderTarget() = default;
    ImageRenderTarget(QOpenGLContext* context, QSurface* surface) : mContext(context), mSurface(surface) {}

    bool MakeCurrent() override { return mContext != nullptr && mContext->makeCurrent(mSurface); }
    bool SwapFrame() override {
        ++mSwapCount;
        return true;
    }
    // The position is ignored: the image is the whole target.
    bool CopyFrame(const QImage& frame, int, int) override {
        mFrame = frame;
        return !frame.isNull();
    }

    const QImage& Frame() const { return mFrame; }
    int SwapCount() const { return mSwapCount; }

private:
    QOpenGLContext* mContext = nullptr;
    QSurface* mSurface = nullptr;
    QImage mFrame;
    int mSwapCount = 0;
};
