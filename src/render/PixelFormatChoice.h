#pragma once
// PixelFormatDescriptor and FindBestPixelFormat: the choice of a framebuffer format for
// the rendering context, as a pure function over descriptors of our own (filled from the
// display's GLX framebuffer configurations by GlxPixelFormats). Headless; any thread.

#include <vector>

struct PixelFormatDescriptor {
    bool supportOpenGL = false;
    bool drawToWindow = false;
    bool drawToBitmap = false;        // drawing into an off-screen pixmap
    bool doubleBuffer = false;
    bool genericFormat = false;       // a software format...
    bool genericAccelerated = false;  // ...that is nevertheless accelerated
    bool rgba = true;                 // false: colour index
    int colorBits = 0;
    int depthBits = 0;
    int stencilBits = 0;

    // Accelerated: both generic flags or neither.
    bool Accelerated() const { return genericFormat == genericAccelerated; }
    bool GenericUnaccelerated() const { return genericFormat && !genericAccelerated; }
};

// Scores every format (index 1..formats.size()) against the wishes and returns the best
// index, or 0 when none scores. Ties keep the lower index. A null wish stands for its
// default (colour bits -1, depth bits 16, double buffering -1, acceleration 1); -1 means
// "any". On success each non-null wish receives the chosen format's colour bits, depth
// bits, double-buffer flag and acceleration flag.
int FindBestPixelFormat(const std::vector<PixelFormatDescriptor>& formats, int* max_bpp,
                        int* max_depth, int* max_dbl, int* max_acc);
