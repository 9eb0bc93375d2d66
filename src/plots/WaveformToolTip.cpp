/*
 * Places and draws the waveform tip. Create gets a hidden window from the installed factory, and
 * SetRecord keeps the record pointer, colour and channel count. MoveNear works out a corner offset
 * from the mouse, shows the window and calls DrawWaveform. DrawWaveform sets mDrawDC for one
 * picture and picks one trace routine by channel count; that routine reads samples through
 * SpikeRecord::Sample and scales them by the AD maximum. mDrawDC is null outside DrawWaveform, so
 * a trace routine called on its own returns -1.
 */
#include "plots/WaveformToolTip.h"

#include <cmath>
#include <cstdlib>

#include "context/SpikeRecord.h"

ToolTipWindowFactory* ToolTipWindowFactory::mInstalled = nullptr;

namespace {
constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kBorderGrey = 0xAAAAAA;
constexpr int kDefaultADMax = 2048;
}  // namespace

// mParent is stored even when creation fails; with no window, MoveNear returns -1 and Hide and
// DrawWaveform do nothing.
int WaveformToolTip::Create(MainWindow* parent, int identifier) {
    mParent = parent;
    if (ToolTipWindowFactory::mInstalled == nullptr) return -1;
    mWindow = ToolTipWindowFactory::mInstalled->CreateToolTipWindow(identifier);
    if (mWindow == nullptr) return -1;
    mWindow->Hide();
    return 0;
}

// Only the pointer is kept, so the bytes must stay valid until the next draw; a channel count
// other than 1, 2 or 4 draws the frame with no dividers and no trace.
int WaveformToolTip::SetRecord(const std::uint8_t* record, COLORREF color, int channels) {
    mRecord = record;
    mColor = color;
    mChannels = channels;
    return 0;
}

int WaveformToolTip::MoveNear(int x, int y) {
    if (mWindow == nullptr) return -1;
    const int w = mTipWidth;
    const int h = mTipHeight;
    int parentWidth = 0;
    int parentHeight = 0;
    mWindow->GetParentClientSize(parentWidth, parentHeight);

    // Before the offset, this corner would centre the window on (x + 2, y + 25); for a 128 x 128
    // tip cornerX is x - 62.
    int cornerX = x + 2 - w / 2;
    int cornerY = y + 25 - h / 2;
    double dx = x - parentWidth / 2.0;
    const double dy = y - parentHeight / 2.0;
    // With the mouse exactly at the parent's centre the ratio below would be 0/0; dx = 1 sends the
    // window straight left (u = 0, ox = r).
    if (dx == 0.0 && dy == 0.0) dx = 1.0;

    // The window's centre keeps a fixed distance from the mouse, along the line from
    // the mouse toward the centre of the parent, so it never covers the spike.
    const double r = static_cast<int>(std::sqrt(static_cast<double>(w * w + h * h)) / 2.0) + 20;
    // r is half the window diagonal, cut to an int, plus 20: for 128 x 128, sqrt(32768) / 2 =
    // 90.5, so r = 110.
    const double ax = std::fabs(dx);
    const double ay = std::fabs(dy);
    double ox = 0.0;
    double oy = 0.0;
    // Dividing the smaller magnitude by the larger keeps u in 0..1 and the divisor non-zero; (ox,
    // oy) is length r along (ax, ay). Example dx = 300, dy = -100: u = 1/3, ox = 104.4, oy = 34.8.
    if (ay < ax) {
        const double u = ay / ax;
        ox = r / std::sqrt(u * u + 1.0);
        oy = r * u / std::sqrt(u * u + 1.0);
    } else {
        const double u = ax / ay;
        ox = r * u / std::sqrt(u * u + 1.0);
        oy = r / std::sqrt(u * u + 1.0);
    }
    // The sign follows the mouse's side of the centre, so the window moves toward the centre; in
    // the example cornerX drops by 104 and cornerY grows by 34.
    cornerX += dx > 0 ? -static_cast<int>(ox) : static_cast<int>(ox);
    cornerY += dy > 0 ? -static_cast<int>(oy) : static_cast<int>(oy);

    mWindow->ShowAt(cornerX, cornerY, w, h);
    return DrawWaveform();
}

int WaveformToolTip::Hide() {
    if (mWindow != nullptr) mWindow->Hide();
    return 0;
}

int WaveformToolTip::DrawWaveform() {
    if (mWindow == nullptr) return 0;
    const int w = mTipWidth;
    const int h = mTipHeight;
    mDrawDC = mWindow.get();
    mDrawDC->BeginPicture(w, h);
    mDrawDC->FillRect(0, 0, w, h, kBlack);
    mDrawDC->SetPen(kBorderGrey, 1);
    mDrawDC->MoveTo(0, 0);
    // The border runs to w - 1 and h - 1 because a line leaves out its last pixel; the final
    // LineTo closes it at the origin.
    mDrawDC->LineTo(0, h - 1);
    mDrawDC->LineTo(w - 1, h - 1);
    mDrawDC->LineTo(w - 1, 0);
    mDrawDC->LineTo(0, 0);
    // One vertical divider gives two halves for two channels; four channels add a horizontal one
    // for quarters.
    if (mChannels == 2 || mChannels == 4) {
        mDrawDC->MoveTo(w / 2, 0);
        mDrawDC->LineTo(w / 2, h - 1);
    }
    if (mChannels == 4) {
        mDrawDC->MoveTo(0, h / 2);
        mDrawDC->LineTo(w - 1, h / 2);
    }
    mDrawDC->SetPen(mColor, 1);
    switch (mChannels) {
        case 1: DrawSingleTrace(); break;
        case 2: DrawStereotrodeTrace(); break;
        case 4: DrawTetrodeTrace(); break;
        default: break;
    }
    mDrawDC->EndPicture();
    mDrawDC = nullptr;
    return 0;
}

// mChannels tells SpikeRecord::Sample the record's layout.
int WaveformToolTip::Sample(int sample, int channel) const {
    return SpikeRecord::Sample(mRecord, mChannels, sample, channel);
}

double WaveformToolTip::ADMax() { return mADMaxValue > 0 ? mADMaxValue : kDefaultADMax; }

int WaveformToolTip::DrawSingleTrace() {
    if (mDrawDC == nullptr || mRecord == nullptr) return -1;
    const int w = mTipWidth;
    const int h = mTipHeight;
    const double a = ADMax();
    // For w = 128, 126 / 32.0 truncates to step 3, so sample j sits at x = 1 + 3j; yOf maps
    // -a/2..a/2 onto y = h..2, so s = 0 with a = 2048 gives y = 65.
    const int step = static_cast<int>((w - 2) / 32.0);
    auto yOf = [&](int s) { return h - static_cast<int>((s + a / 2.0) * (h - 2) / a); };
    // The loop starts again at j = 0, so its first LineTo is a zero-length line to this same
    // point.
    mDrawDC->MoveTo(1, yOf(Sample(0, 0)));
    for (int j = 0; j < SpikeRecord::NumSamples; ++j) mDrawDC->LineTo(step * j + 1, yOf(Sample(j, 0)));
    return 0;
}

int WaveformToolTip::DrawStereotrodeTrace() {
    if (mDrawDC == nullptr || mRecord == nullptr) return -1;
    const int w = mTipWidth;
    const int h = mTipHeight;
    const double a = ADMax();
    // Each half is (w - 2) / 2 wide: 63 / 32.0 truncates to step 1 for w = 128.
    const int step = static_cast<int>(((w - 2) / 2) / 32.0);
    auto yOf = [&](int s) { return h - static_cast<int>((s + a / 2.0) * (h - 2) / a); };
    for (int c = 0; c < 2; ++c) {
        // The second channel starts one pixel right of the divider at w / 2: x = 66 for w = 128.
        const int left = 1 + (c == 1 ? w / 2 + 1 : 0);
        mDrawDC->MoveTo(left, yOf(Sample(0, c)));
        for (int j = 0; j < SpikeRecord::NumSamples; ++j) mDrawDC->LineTo(step * j + left, yOf(Sample(j, c)));
    }
    return 0;
}

int WaveformToolTip::DrawTetrodeTrace() {
    if (mDrawDC == nullptr || mRecord == nullptr) return -1;
    const int w = mTipWidth;
    const int h = mTipHeight;
    const double a = ADMax();
    // Quarter sizes: hw = hh = 63 for a 128 x 128 tip.
    const int hw = (w - 2) / 2;
    const int hh = (h - 2) / 2;
    for (int c = 0; c < 4; ++c) {
        // Channels 1 and 3 go right of the divider; up lifts channels 0 and 1 by h / 2 + 1, so
        // with y downward they fill the top row.
        const int left = 1 + (c == 1 || c == 3 ? w / 2 + 1 : 0);
        const int up = c < 2 ? h / 2 + 1 : 0;
        auto xOf = [&](int j) { return static_cast<int>(j * hw / 32.0) + left; };
        // Unlike the other traces, this one spans the full -a..a; s = 0, a = 2048 gives y = 128 -
        // 31 - 65 = 32 for channel 0 and 97 for channel 2.
        auto yOf = [&](int s) { return h - static_cast<int>((s + a) * hh / (2.0 * a)) - up; };
        mDrawDC->MoveTo(xOf(0), yOf(Sample(0, c)));
        for (int j = 0; j < SpikeRecord::NumSamples; ++j) mDrawDC->LineTo(xOf(j), yOf(Sample(j, c)));
    }
    return 0;
}
