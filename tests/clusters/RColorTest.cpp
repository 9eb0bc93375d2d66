/*
 * Pins RColor's colour output: GetColor for chosen indices, repetition every 360 indices,
 * GetNextColor stepping through the GetColor sequence from mCounter until Reset, and HsvToRgb at
 * hues of 360 or more.
 */
#include <gtest/gtest.h>

#include "clusters/RColor.h"

TEST(RColor, ColourTableFollowsTheHueWalk) {
    struct Case {
        unsigned index;
        int red, green, blue;
    };
    const Case cases[] = {
        {0, 255, 0, 0},     {1, 255, 222, 153}, {2, 161, 255, 0},   {3, 153, 255, 158}, {6, 25, 0, 255},
        {9, 255, 168, 153}, {31, 153, 236, 255}, {66, 0, 229, 255}, {67, 153, 175, 255},
    };
    // One RColor serves the whole table, so GetColor results must not depend on earlier GetColor
    // calls.
    RColor colors;
    for (const Case& c : cases) {
        COLORREF color = 0;
        EXPECT_EQ(colors.GetColor(color, c.index), 0);
        EXPECT_EQ(color, MakeColorRef(c.red, c.green, c.blue)) << "index " << c.index;
    }
    COLORREF first = 0;
    colors.GetColor(first, 1);
    // COLORREF keeps red in the low byte and blue in the third: 153 * 65536 + 222 * 256 + 255 is
    // blue 153, green 222 and red 255, matching index 1 in the table.
    EXPECT_EQ(first, 153u * 65536u + 222u * 256u + 255u);
}

TEST(RColor, IndicesAFullTurnApartShareTheirColour) {
    RColor colors;
    for (unsigned n : {0u, 1u, 7u, 40u, 359u}) {
        COLORREF a = 0, b = 0;
        colors.GetColor(a, n);
        colors.GetColor(b, n + 360);
        EXPECT_EQ(a, b) << n;
    }
}

TEST(RColor, NextColourWalksTheSequenceAndResetStartsAgain) {
    RColor colors;
    for (unsigned n = 0; n < 70; ++n) {
        COLORREF next = 0, expected = 0;
        EXPECT_EQ(colors.GetNextColor(next), 0);
        // A fresh RColor for each expected value, so the expected colour depends only on n.
        RColor().GetColor(expected, n);
        EXPECT_EQ(next, expected) << n;
    }
    EXPECT_EQ(colors.mCounter, 70);
    colors.Reset();
    EXPECT_EQ(colors.mCounter, 0);
}

TEST(RColor, HueOfAFullTurnOrMoreIsRed) {
    RColor colors;
    for (double hue : {360.0, 500.0}) {
        // Full saturation and value, so hues of 360 and 500 must both give pure red.
        colors.mHue = hue;
        colors.mSaturation = 1.0;
        colors.mValue = 1.0;
        colors.HsvToRgb();
        EXPECT_EQ(colors.mRed, 255);
        EXPECT_EQ(colors.mGreen, 0);
        EXPECT_EQ(colors.mBlue, 0);
    }
}
