/*
 * Ranks pixel formats by a bit-weighted score in which each criterion outweighs all lower ones put
 * together. The winner's properties are then written back through the wish pointers.
 */
#include "render/PixelFormatChoice.h"

#include <cstddef>

namespace {

struct Wishes {
    int colorBits;
    int depthBits;
    int doubleBuffer;
    int accelerated;
};

// Weights fall in priority order: window OpenGL, a depth buffer, buffering, acceleration, exact
// colour, exact depth, then tie-breakers. The tie-breakers sum to 0xFF, which is below 0x400.
int Score(const PixelFormatDescriptor& f, const Wishes& w) {
    int score = 0;
    if (f.supportOpenGL && f.drawToWindow) score += 0x8000;
    // A depth wish of 0 never earns this bit. A positive wish needs some depth buffer here, and
    // the exact size only at 0x400.
    if (w.depthBits == -1 || (w.depthBits > 0 && f.depthBits > 0)) score += 0x4000;
    if (w.doubleBuffer == -1 || (w.doubleBuffer == 0 && !f.doubleBuffer) ||
        (w.doubleBuffer == 1 && f.doubleBuffer))
        score += 0x2000;
    if (w.accelerated == -1 || (w.accelerated == 0 && f.GenericUnaccelerated()) ||
        (w.accelerated == 1 && f.Accelerated()))
        score += 0x1000;
    if (w.colorBits == -1 || w.colorBits == f.colorBits) score += 0x800;
    if (w.depthBits == -1 || w.depthBits == f.depthBits) score += 0x400;
    if (f.rgba) score += 0x80;
    if (f.Accelerated()) score += 0x40;
    if (f.colorBits > 15) score += 0x20;
    if (f.depthBits > 15) score += 0x10;
    if (f.colorBits == 16) score += 8;
    if (f.depthBits == 16) score += 4;
    if (!f.genericFormat && !f.genericAccelerated) score += 2;
    if (f.drawToBitmap) score += 1;
    return score;
}

}  // namespace

int FindBestPixelFormat(const std::vector<PixelFormatDescriptor>& formats, int* max_bpp,
                        int* max_depth, int* max_dbl, int* max_acc) {
    // A null depth wish defaults to 16, so an exact 16-bit depth buffer is preferred.
    const Wishes wishes{max_bpp ? *max_bpp : -1, max_depth ? *max_depth : 16,
                        max_dbl ? *max_dbl : -1, max_acc ? *max_acc : 1};
    int bestIndex = 0;
    int bestScore = 0;
    for (std::size_t i = 0; i < formats.size(); ++i) {
        const int score = Score(formats[i], wishes);
        // Strictly greater keeps the earlier format on ties. Starting from 0 means a format
        // scoring 0 is never chosen.
        if (score > bestScore) {
            bestScore = score;
            bestIndex = static_cast<int>(i) + 1;
        }
    }
    if (bestIndex == 0) return 0;

    const PixelFormatDescriptor& chosen = formats[bestIndex - 1];
    if (max_bpp) *max_bpp = chosen.colorBits;
    if (max_depth) *max_depth = chosen.depthBits;
    if (max_dbl) *max_dbl = chosen.doubleBuffer ? 1 : 0;
    // Only a generic unaccelerated format reports 0; a format with only the accelerated flag set
    // still reports 1.
    if (max_acc) *max_acc = chosen.GenericUnaccelerated() ? 0 : 1;
    return bestIndex;
}
