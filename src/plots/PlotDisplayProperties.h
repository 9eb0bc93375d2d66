#pragma once
// PlotDisplayProperties: the display properties of one plot, the record that the
// property dialogs edit. A plain value held by each plot (DisplayPlot::mProperties);
// user-interface thread only.

#include "clusters/ColorRef.h"

struct PlotDisplayProperties {
    COLORREF mPositiveAxisColor = 0x373737;
    COLORREF mNegativeAxisColor = 0x202020;
    float mAxisDepth = -0.5f;        // z of the axes
    bool mAlphaBlending = false;
    float mPointSize = 1.0f;         // pixels
    float mLineSize = 2.0f;
    float mWaveformLineWidth = 1.0f;
    bool mSubsample = false;         // draw at most mMaxPoints spikes or waveforms
    int mMaxPoints = 5000;
    float mAlphaLevel = 0.5f;        // alpha of points and lines
};
