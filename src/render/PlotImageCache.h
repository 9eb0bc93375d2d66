#pragma once
// PlotImageCache: one plot's last picture, kept as an image in a framebuffer object of
// the plot's size, so that a frame in which the plot did not change copies the image
// into place instead of drawing the plot again. The plot draws into the image between
// BeginCapture and EndCapture with its usual window placement (the rendering context
// shifts the viewports); the image starts as a copy of what lay under the plot in the
// frame, so the plot's pixels come out as if drawn straight into the frame. Owned by
// its plot; user-interface thread only, with the plot's GL context current.

#include <QOpenGLContext>
#include <memory>

class PlotOpenGL;
class QOpenGLFramebufferObject;

class PlotImageCache {
public:
    PlotImageCache();
    ~PlotImageCache();
    PlotImageCache(const PlotImageCache&) = delete;
    PlotImageCache& operator=(const PlotImageCache&) = delete;

    // Binds the image (made anew for another size or context), copies the frame's
    // rectangle (x, y, width, height) into it and shifts the viewports so that the plot
    // lands there. False, with nothing changed, when the context offers no framebuffer
    // objects or the frame is multisampled: the plot then draws straight into the frame.
    bool BeginCapture(PlotOpenGL& gl, int x, int y, int width, int height);
    // Binds the frame again and ends the shift.
    void EndCapture(PlotOpenGL& gl);
    // Copies the image to (x, y) of the frame; false when no image of this size was
    // captured in the current context.
    bool Show(int x, int y, int width, int height);
    // Forgets the image.
    void Drop();
    bool HasImage() const { return mImage != nullptr; }

    // Plots draw straight into the frame while caching is off (comparison tests).
    static void SetEnabled(bool enabled) { mEnabled = enabled; }
    static bool IsEnabled() { return mEnabled; }

private:
    bool Holds(int width, int height) const;

    std::unique_ptr<QOpenGLFramebufferObject> mImage;
    QOpenGLContext* mContext = nullptr;
    QMetaObject::Connection mContextGone;   // drops the image with its context
    bool mCaptured = false;
    unsigned int mFrameDraw = 0;   // the frame's framebuffers while capturing
    unsigned int mFrameRead = 0;
    static bool mEnabled;
};
