/*
 * Checks FindBestPixelFormat, which scores each PixelFormatDescriptor against wished colour bits,
 * depth bits, double buffering and acceleration. It returns the 1-based index of the best format,
 * or 0 when none scores. The wish pointers are in-out: once a format is chosen, they receive that
 * format's values.
 */
#include <gtest/gtest.h>

#include "render/PixelFormatChoice.h"

namespace {

// A format usable by OpenGL in a window, with the given colour and depth bits.
PixelFormatDescriptor Window(int colorBits, int depthBits, bool doubleBuffer) {
    PixelFormatDescriptor f;
    f.supportOpenGL = true;
    f.drawToWindow = true;
    f.doubleBuffer = doubleBuffer;
    f.colorBits = colorBits;
    f.depthBits = depthBits;
    return f;
}

// Marks a format generic, which counts as unaccelerated unless genericAccelerated is also set.
PixelFormatDescriptor Software(PixelFormatDescriptor f) {
    f.genericFormat = true;
    return f;
}

}  // namespace

TEST(PixelFormatChoice, PicksTheBestScoreAndKeepsTheLowerIndexOnTies) {
    PixelFormatDescriptor colourIndex = Window(24, 24, true);
    colourIndex.rgba = false;
    PixelFormatDescriptor notGl = Window(24, 24, true);
    notGl.supportOpenGL = false;
    PixelFormatDescriptor genericAccelerated = Software(Window(24, 24, true));
    genericAccelerated.genericAccelerated = true;

    const struct {
        const char* name;
        std::vector<PixelFormatDescriptor> formats;
        int expected;
    } cases[] = {
        {"no formats", {}, 0},
        {"equal scores", {Window(24, 24, true), Window(24, 24, true)}, 1},
        // With all wishes at their defaults: an accelerated RGBA window format with depth.
        {"depth wins", {Window(24, 0, true), Window(24, 24, true)}, 2},
        {"window wins", {PixelFormatDescriptor{true, false, true, true, false, false, true, 24, 24, 0}, Window(24, 24, true)}, 2},
        {"acceleration wins", {Software(Window(24, 24, true)), Window(24, 24, true)}, 2},
        {"rgba wins", {colourIndex, Window(24, 24, true)}, 2},
        {"opengl wins", {notGl, Window(24, 24, true)}, 2},
        {"both generic flags count as accelerated", {Software(Window(24, 24, true)), genericAccelerated}, 2},
        {"16 depth bits preferred by default", {Window(24, 24, true), Window(24, 16, true)}, 2},
    };
    // On equal scores the earlier format keeps its place, so the second of two identical formats
    // never wins.
    for (const auto& c : cases)
        EXPECT_EQ(FindBestPixelFormat(c.formats, nullptr, nullptr, nullptr, nullptr), c.expected) << c.name;
}

TEST(PixelFormatChoice, WishesSteerTheChoiceAndReceiveTheChosenFormat) {
    const std::vector<PixelFormatDescriptor> formats = {
        Window(32, 24, true), Window(16, 16, false), Software(Window(24, 0, false))};
    const struct {
        int bpp, depth, dbl, acc;
        int expected;
        int outBpp, outDepth, outDbl, outAcc;
    } cases[] = {
        {-1, -1, 1, 1, 1, 32, 24, 1, 1},
        {16, -1, 0, 1, 2, 16, 16, 0, 1},
        {-1, 16, -1, 1, 2, 16, 16, 0, 1},
        {24, -1, 0, 0, 3, 24, 0, 0, 0},
    };
    // Every wish, including -1, is overwritten with the chosen format's values. Wanting double
    // buffering and acceleration gets format 1 with 32 colour and 24 depth bits. Asking for 16
    // colour bits single-buffered picks format 2. Wanting no acceleration picks the generic format
    // 3, even though it has no depth.
    for (const auto& c : cases) {
        int bpp = c.bpp, depth = c.depth, dbl = c.dbl, acc = c.acc;
        EXPECT_EQ(FindBestPixelFormat(formats, &bpp, &depth, &dbl, &acc), c.expected);
        EXPECT_EQ(bpp, c.outBpp);
        EXPECT_EQ(depth, c.outDepth);
        EXPECT_EQ(dbl, c.outDbl);
        EXPECT_EQ(acc, c.outAcc);
    }
}

TEST(PixelFormatChoice, NullWishesStandForTheirDefaults) {
    const std::vector<PixelFormatDescriptor> formats = {Window(24, 24, false), Window(24, 16, true)};
    int depth = 16, dbl = -1, acc = 1, bpp = -1;
    // Null pointers choose the same format as the wishes bpp -1, depth 16, dbl -1 and acc 1:
    // format 2, with 16 depth bits and double buffering.
    const int explicitChoice = FindBestPixelFormat(formats, &bpp, &depth, &dbl, &acc);
    EXPECT_EQ(FindBestPixelFormat(formats, nullptr, nullptr, nullptr, nullptr), explicitChoice);
    EXPECT_EQ(explicitChoice, 2);
    // A format that meets no wish and has nothing to recommend it scores 0 and is never
    // chosen; the wishes are left alone.
    PixelFormatDescriptor nothing;
    nothing.rgba = false;
    nothing.genericFormat = true;
    nothing.doubleBuffer = true;
    int wantBpp = 8, wantDepth = 16, wantSingle = 0, wantAccelerated = 1;
    // Two formats scoring 0 yield 0, and the wishes are not written.
    EXPECT_EQ(FindBestPixelFormat({nothing, nothing}, &wantBpp, &wantDepth, &wantSingle, &wantAccelerated), 0);
    EXPECT_EQ(wantBpp, 8);
    EXPECT_EQ(wantDepth, 16);
}
