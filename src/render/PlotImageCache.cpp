/*
 * BeginCapture blits the frame's rectangle into a framebuffer object, rebinds drawing to it and
 * shifts PlotOpenGL's viewports. EndCapture restores the frame's bindings and marks the image
 * complete. Show blits the image back while size and context still match. mCaptured is set only by
 * EndCapture, so a capture that began but never ended is never shown. Drop discards the image
 * together with the connection to its context.
 */
#include "render/PlotImageCache.h"

#include <QCoreApplication>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFramebufferObject>

#include "render/PlotOpenGL.h"

// Shared by every cache, and on until SetEnabled turns it off.
bool PlotImageCache::mEnabled = true;

PlotImageCache::PlotImageCache() = default;

// Qt defers the deletion of a framebuffer object whose context is not current until
// the context is current again or goes away. The image is dropped when its context
// goes. Plots of the program's single objects outlive the application object, and with
// it Qt's per-thread data, which deleting a framebuffer object reads: an image still
// held then (its context never went) is only let go.
PlotImageCache::~PlotImageCache() {
    // After the release, Drop finds no image and only clears the connection and fields.
    if (QCoreApplication::instance() == nullptr) static_cast<void>(mImage.release());
    Drop();
}

bool PlotImageCache::Holds(int width, int height) const {
    // Size must match exactly and the context must be the current one, so a resized plot or one
    // drawn in another context is drawn again.
    return mImage && mCaptured && mContext == QOpenGLContext::currentContext() && mImage->width() == width &&
           mImage->height() == height;
}

bool PlotImageCache::BeginCapture(PlotOpenGL& gl, int x, int y, int width, int height) {
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (!mEnabled || context == nullptr || width <= 0 || height <= 0) return false;
    if (!QOpenGLFramebufferObject::hasOpenGLFramebufferObjects() ||
        !QOpenGLFramebufferObject::hasOpenGLFramebufferBlit())
        return false;
    QOpenGLExtraFunctions* f = context->extraFunctions();
    GLint draw = 0, read = 0, samples = 0;
    f->glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
    f->glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
    f->glGetIntegerv(GL_SAMPLE_BUFFERS, &samples);
    if (samples > 0) return false;   // a blit cannot write a multisampled frame
    // A new image is made on first use, for another context, or for a new size; otherwise the old
    // one is reused and overwritten by the blit.
    if (!mImage || mContext != context || mImage->width() != width || mImage->height() != height) {
        Drop();
        mImage = std::make_unique<QOpenGLFramebufferObject>(width, height,
                                                            QOpenGLFramebufferObject::CombinedDepthStencil,
                                                            GL_TEXTURE_2D, GL_RGBA8);
        mContext = context;
        // Drop disconnects this, so the lambda's this is never called after the cache has dropped
        // its image.
        mContextGone = QObject::connect(context, &QOpenGLContext::aboutToBeDestroyed, [this] { Drop(); });
        if (!mImage->isValid()) {
            Drop();
            // The frame's framebuffers are bound again so that the plot can draw straight into the
            // frame.
            f->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(draw));
            f->glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read));
            return false;
        }
    }
    mFrameDraw = static_cast<unsigned int>(draw);
    mFrameRead = static_cast<unsigned int>(read);
    // The frame's draw framebuffer is the blit source, so the image starts as what lies under the
    // plot.
    f->glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(draw));
    f->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, mImage->handle());
    f->glBlitFramebuffer(x, y, x + width, y + height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    f->glBindFramebuffer(GL_FRAMEBUFFER, mImage->handle());
    // Only depth and stencil are cleared; the colour copied from the frame stays.
    f->glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // Viewports then subtract (x, y), so the plot's window coordinates land at the image's origin.
    gl.SetViewportOrigin(x, y);
    mCaptured = false;
    return true;
}

void PlotImageCache::EndCapture(PlotOpenGL& gl) {
    // The shift ends even without a context, but mCaptured then stays false.
    gl.SetViewportOrigin(0, 0);
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (context == nullptr) return;
    QOpenGLExtraFunctions* f = context->extraFunctions();
    f->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, mFrameDraw);
    f->glBindFramebuffer(GL_READ_FRAMEBUFFER, mFrameRead);
    mCaptured = true;
}

bool PlotImageCache::Show(int x, int y, int width, int height) {
    if (!mEnabled || !Holds(width, height)) return false;
    // Holds has ensured that mContext is the current context.
    QOpenGLExtraFunctions* f = mContext->extraFunctions();
    GLint read = 0;
    f->glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
    f->glBindFramebuffer(GL_READ_FRAMEBUFFER, mImage->handle());
    f->glBlitFramebuffer(0, 0, width, height, x, y, x + width, y + height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // Only the read binding is changed and restored. The blit writes to whatever draw framebuffer
    // is bound, which is the frame outside a capture.
    f->glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read));
    return true;
}

void PlotImageCache::Drop() {
    // Disconnecting first keeps the context's signal from reaching this cache once the image is
    // gone.
    QObject::disconnect(mContextGone);
    mImage.reset();
    mContext = nullptr;
    mCaptured = false;
}
