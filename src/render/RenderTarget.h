#pragma once
// RenderTarget: where PlotOpenGL's finished frames go; it stands where the view's device
// context stood. The OpenGL view implements it; tests and the test-card tool use
// ImageRenderTarget. Not owned by PlotOpenGL. User-interface thread only.

class QImage;

class RenderTarget {
public:
    virtual ~RenderTarget() = default;

    // Window rendering: makes the target's own GL context current; false when it cannot.
    virtual bool MakeCurrent() = 0;
    // Window rendering: the frame drawn into the target's context is complete; hand it
    // over (a QOpenGLWidget swaps by itself after painting).
    virtual bool SwapFrame() = 0;
    // Off-screen rendering: the finished frame, to be shown with its top-left at (x, y)
    // of the target (window coordinates, y downward).
    virtual bool CopyFrame(const QImage& frame, int x, int y) = 0;
};
