#pragma once
// GlxPixelFormats: the bridge between the display's GLX framebuffer configurations and
// the pixel-format choice. Free functions; they need the QGuiApplication of the "xcb"
// platform (another platform yields no formats). User-interface thread only.

#include <QSurfaceFormat>
#include <optional>
#include <vector>

#include "render/PixelFormatChoice.h"

// One descriptor per GLX framebuffer configuration of the default screen, in GLX's
// order (descriptor i is format index i + 1). The slow-config caveat stands for
// "generic, not accelerated"; pixmap drawing for "draws to a bitmap".
std::vector<PixelFormatDescriptor> DisplayPixelFormats();

// A compatibility-profile surface format asking for the chosen buffers.
QSurfaceFormat SurfaceFormatFor(int colorBits, int depthBits, bool doubleBuffer);

// The format FindBestPixelFormat picks among the display's formats for a window (any
// colour depth, any depth buffer, double-buffered, accelerated); empty when none scores.
std::optional<QSurfaceFormat> BestWindowFormat();
