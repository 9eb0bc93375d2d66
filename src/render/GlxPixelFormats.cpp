/*
 * Turns the X display's GLX framebuffer configurations into PixelFormatDescriptor values, and
 * turns a chosen colour depth, depth buffer and buffering back into a QSurfaceFormat.
 * BestWindowFormat chains the two through FindBestPixelFormat. PlotOpenGL's bitmap path calls
 * DisplayPixelFormats and SurfaceFormatFor itself. Each call queries the display afresh, and
 * nothing is kept between calls.
 */
#include "render/GlxPixelFormats.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

// After the Qt headers: Xlib's macros (None, Bool, ...) would break them.
#include <GL/glx.h>

std::vector<PixelFormatDescriptor> DisplayPixelFormats() {
    std::vector<PixelFormatDescriptor> formats;
    auto* application = qGuiApp;
    if (application == nullptr) return formats;
    // nativeInterface yields null on any platform other than xcb, so the list stays empty there.
    auto* x11 = application->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->display() == nullptr) return formats;
    Display* display = x11->display();

    int count = 0;
    GLXFBConfig* configs = glXGetFBConfigs(display, DefaultScreen(display), &count);
    // The array from glXGetFBConfigs is the caller's to free; XFree releases it after the loop.
    if (configs == nullptr) return formats;
    formats.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        auto attribute = [&](int name) {
            int value = 0;
            glXGetFBConfigAttrib(display, configs[i], name, &value);
            return value;
        };
        PixelFormatDescriptor f;
        const int drawable = attribute(GLX_DRAWABLE_TYPE);
        const int renderType = attribute(GLX_RENDER_TYPE);
        // Either render type counts as OpenGL support; rgba below tells the two apart.
        f.supportOpenGL = (renderType & (GLX_RGBA_BIT | GLX_COLOR_INDEX_BIT)) != 0;
        f.drawToWindow = (drawable & GLX_WINDOW_BIT) != 0;
        f.drawToBitmap = (drawable & GLX_PIXMAP_BIT) != 0;
        f.doubleBuffer = attribute(GLX_DOUBLEBUFFER) != 0;
        f.genericFormat = attribute(GLX_CONFIG_CAVEAT) == GLX_SLOW_CONFIG;
        // GLX has no such flag, so a slow config always reads as generic and unaccelerated through
        // GenericUnaccelerated.
        f.genericAccelerated = false;
        f.rgba = (renderType & GLX_RGBA_BIT) != 0;
        f.colorBits = attribute(GLX_BUFFER_SIZE);
        f.depthBits = attribute(GLX_DEPTH_SIZE);
        f.stencilBits = attribute(GLX_STENCIL_SIZE);
        formats.push_back(f);
    }
    XFree(configs);
    return formats;
}

QSurfaceFormat SurfaceFormatFor(int colorBits, int depthBits, bool doubleBuffer) {
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    if (colorBits >= 24) {
        format.setRedBufferSize(8);
        format.setGreenBufferSize(8);
        format.setBlueBufferSize(8);
        // Alpha is requested only for a depth of 32 or more; 24 gives 8-8-8 colour with no alpha.
        format.setAlphaBufferSize(colorBits >= 32 ? 8 : 0);
    } else if (colorBits == 16) {
        format.setRedBufferSize(5);
        format.setGreenBufferSize(6);
        format.setBlueBufferSize(5);
    }
    format.setDepthBufferSize(depthBits);
    format.setSwapBehavior(doubleBuffer ? QSurfaceFormat::DoubleBuffer : QSurfaceFormat::SingleBuffer);
    return format;
}

std::optional<QSurfaceFormat> BestWindowFormat() {
    // The wishes are any colour depth, any depth buffer, double buffering and acceleration.
    // FindBestPixelFormat overwrites them with the winner's values.
    int colorBits = -1, depthBits = -1, doubleBuffer = 1, accelerated = 1;
    if (FindBestPixelFormat(DisplayPixelFormats(), &colorBits, &depthBits, &doubleBuffer, &accelerated) == 0)
        return std::nullopt;
    return SurfaceFormatFor(colorBits, depthBits, doubleBuffer == 1);
}
