#pragma once
// RColor: hands out the display colours of clusters. The sequence walks around the hue
// circle in steps of 41 degrees, alternating full saturation (even indices) with pale
// colours (odd indices). One process-wide instance (Ostrevant3DBase::mRColorInstance);
// the cluster engine takes its first 67 colours at construction and the next one at
// every recolouring. The HSV and RGB members are working state of the last conversion.
// User-interface thread only.

#include "clusters/ColorRef.h"

class RColor {
public:
    RColor() = default;
    virtual ~RColor() = default;

    // The colour of index mCounter, then mCounter + 1. 0.
    int GetNextColor(COLORREF& color);
    // The colour of one index. 0.
    int GetColor(COLORREF& color, unsigned int index);
    // Back to the construction values. 0.
    int Reset();
    // mHue, mSaturation, mValue into mRed, mGreen, mBlue (0..255). 0.
    int HsvToRgb();

    int mCounter = 0;
    double mHue = 0.0;
    double mSaturation = 0.9;
    double mValue = 0.9;
    int mRed = 0;
    int mGreen = 0;
    int mBlue = 0;
    double mHueStep = 41.0;
};
