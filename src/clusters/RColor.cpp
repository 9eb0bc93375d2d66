/*
 * Turns a colour index into a COLORREF by way of the HSV members. The hue is the index times
 * mHueStep, truncated to a whole number and reduced modulo 360, and the saturation follows the
 * index's parity. HsvToRgb then converts the members in place, so each call overwrites the last
 * conversion's state.
 */
#include "clusters/RColor.h"

#include <cmath>
#include <cstdint>

#include "context/StatusCode.h"

int RColor::GetNextColor(COLORREF& color) {
    GetColor(color, static_cast<unsigned int>(mCounter));
    ++mCounter;
    return StatusOk;
}

int RColor::GetColor(COLORREF& color, unsigned int index) {
    const double product = static_cast<double>(index) * mHueStep;
    // Example with step 41: index 9 gives 369.0, truncated 369, modulo 360 hue 9; index 0 gives
    // hue 0.
    mHue = static_cast<double>(static_cast<std::uint64_t>(product) % 360u);
    mSaturation = (index % 2u == 1u) ? 0.4 : 1.0;
    mValue = 1.0;
    HsvToRgb();
    color = MakeColorRef(mRed, mGreen, mBlue);
    return StatusOk;
}

int RColor::Reset() {
    mCounter = 0;
    mHue = 0.0;
    mSaturation = 0.9;
    mValue = 0.9;
    mRed = 0;
    mGreen = 0;
    mBlue = 0;
    return StatusOk;
}

int RColor::HsvToRgb() {
    if (mHue >= 360.0) mHue = 0.0;
    const double h = mHue / 60.0;
    // The hue stays below 360 here, so the sector is 0..5; sector 0 takes the default (v, t, p).
    const int sector = static_cast<int>(std::floor(h));
    const double f = h - sector;
    const double s = mSaturation;
    const double v = mValue;
    const double p = (1.0 - s) * v;
    const double q = (1.0 - s * f) * v;
    const double t = (1.0 - (1.0 - f) * s) * v;
    double red = v, green = t, blue = p;
    switch (sector) {
        case 1: red = q; green = v; blue = p; break;
        case 2: red = p; green = v; blue = t; break;
        case 3: red = p; green = q; blue = v; break;
        case 4: red = t; green = p; blue = v; break;
        case 5: red = v; green = p; blue = q; break;
        default: break;
    }
    // Truncation, not rounding: a component of 1.0 gives 255.
    mRed = static_cast<int>(red * 255.0);
    mGreen = static_cast<int>(green * 255.0);
    mBlue = static_cast<int>(blue * 255.0);
    return StatusOk;
}
