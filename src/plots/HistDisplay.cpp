/*
 * Draws one histogram's bars, axes, peak label and marks through PlotOpenGL. The setters record a
 * new size, range, bin count or option and mark the layout and the ticks dirty. Draw then
 * recomputes the margins and bin width (Layout) and, if the bins fit, the tick positions and
 * labels (ComputeXTicks, ComputeYTicks). These results are cached until the next change. Every
 * drawing step reads the cached margins, so Layout must run before any of them.
 */
#include "plots/HistDisplay.h"

#include <algorithm>
#include <cmath>

#include "context/NumberText.h"
#include "render/PlotOpenGL.h"

namespace {

// Each layer gets its own depth, from the background at -19 to the marks at -1, all inside the
// projection's depth range.
constexpr int kBackgroundDepth = -19;
constexpr int kAxisDepth = -10;
constexpr int kBarDepth = -8;
constexpr int kTitleDepth = -3;
constexpr int kMarkDepth = -1;
constexpr COLORREF kOutline = 0x808080;
constexpr COLORREF kRed = 0x0000FF;
// Least room between two x labels.
constexpr int kLabelGap = 4;
// Microseconds, in the code page of the glyph font.
const char* const kMicroseconds = "\xB5s";

std::string Int64Text(long long value) { return FormatC("%lld", value); }

// Truncation toward zero into 64 bits, saturated at the ends of the range.
long long TruncTo64(double value) {
    // NaN has no integer value, so it is mapped to 0.
    if (std::isnan(value)) return 0;
    // This limit lies just below 2^63 (about 9.22e18), so the cast after the clamp cannot
    // overflow.
    constexpr double kLimit = 9.2e18;
    return static_cast<long long>(std::clamp(value, -kLimit, kLimit));
}

}  // namespace

void HistDisplay::SetPlotSize(int width, int height) {
    // A setter marks the plot dirty only when the value changes, so a caller that sets the same
    // values every frame causes no recomputation.
    if (width == mWidth && height == mHeight) return;
    mWidth = width;
    mHeight = height;
    MarkDirty();
}

void HistDisplay::SetXRange(std::int64_t min, std::int64_t max) {
    if (min == mXMin && max == mXMax) return;
    mXMin = min;
    mXMax = max;
    MarkDirty();
}

void HistDisplay::SetYRange(std::int64_t min, std::int64_t max) {
    if (min == mYMin && max == mYMax) return;
    mYMin = min;
    mYMax = max;
    MarkDirty();
}

void HistDisplay::SetBinCount(int n) {
    if (n <= 0 || n == mBinCount) return;
    mBinCount = n;
    MarkDirty();
}

void HistDisplay::SetShowTitle(int show) {
    if (show == mShowTitle) return;
    mShowTitle = show;
    mTitleHeight = show ? 10 : 0;
    MarkDirty();
}

void HistDisplay::SetShowAxisLabels(int show) {
    if (show == mShowAxisLabels) return;
    mShowAxisLabels = show;
    MarkDirty();
}

void HistDisplay::SetLogScale(int logScale) {
    // Unlike the other setters, this one marks the plot dirty even when the value is unchanged.
    mLogScale = logScale;
    MarkDirty();
}

int HistDisplay::EstimateTextWidth(const std::string& text) { return 6 * static_cast<int>(text.size()); }

void HistDisplay::Layout() {
    mMarginLeft = mMarginBottom = mMarginTop = mMarginRight = 5;
    if (mShowAxisLabels) {
        // The left margin is sized from the text of the y maximum. For example, mYMax 1500 gives
        // "1500": 4 characters at 6 pixels is 24, plus 5, so the margin is 34.
        mMarginLeft += EstimateTextWidth(Int64Text(mYMax)) + 5;
        mMarginBottom += 15;
    }
    mPlotHeight = mHeight - mMarginTop - mMarginBottom - mTitleHeight;
    // A positive odd plot height gives one pixel to the top margin, which leaves the height even.
    if (mPlotHeight % 2 == 1) {
        ++mMarginTop;
        --mPlotHeight;
    }
    const int available = mWidth - mMarginRight - mMarginLeft;
    // The bin width is an integer. For example, an available width of 361 pixels and 100 bins give
    // bins 3 wide and bars 300 wide. The 61 pixels left over give extra = 30 on each side, which
    // centres the bars. When there are fewer pixels than bins, the bin width is 0 and Draw stops.
    mBinWidth = available / mBinCount;
    mBarsWidth = mBinWidth * mBinCount;
    const int extra = (available - mBarsWidth) / 2;
    mMarginLeft += extra;
    mMarginRight += extra;
}

void HistDisplay::ComputeXTicks() {
    mXLabels.clear();
    mXTickPositions.clear();
    if (!mLogScale) {
        if (mBinWidth <= 0) return;
        // Bins are grouped so that a tick falls about every 50 pixels. For example, 3-pixel bins
        // give 16 bins per tick, or 48 pixels. Over 0 to 50000 with 1000 bins, that is 800 per
        // tick, so the labels read 0, 0, 1, 2, 3 in thousandths.
        const int binsPerTick = mBinWidth <= 50 ? 50 / mBinWidth : 1;
        const int pixelStep = mBinWidth * binsPerTick;
        const double valueStep = binsPerTick * (static_cast<double>(mXMax) - static_cast<double>(mXMin)) / mBinCount;
        const int n = mBarsWidth / pixelStep;
        for (int i = 0; i <= n; ++i) {
            mXTickPositions.push_back(i * pixelStep);
            mXLabels.push_back(Int64Text(TruncTo64((static_cast<double>(mXMin) + i * valueStep) / 1000.0)));
        }
        return;
    }
    // Decades from 1 µs up to the maximum; a maximum of 1 puts its only decade at 0.
    const double decades = mXMax > 1 ? std::log10(static_cast<double>(mXMax)) : 0.0;
    int exponent = 0;
    // For example, a maximum of 50000 spans 4.7 decades. This gives ticks at 1, 10, 100, 1000 and
    // 1e+4, each a fifth of a decade-width further along the bars. The loop stops once p exceeds
    // 5000.
    for (std::int64_t p = 1; p <= mXMax; ++exponent) {
        const double position = decades > 0.0 ? exponent * mBarsWidth / decades : 0.0;
        mXTickPositions.push_back(static_cast<int>(position));
        if (p == 1)
            mXLabels.push_back(std::string("1") + kMicroseconds);
        else if (p > 1000)
            mXLabels.push_back("1e+" + Int64Text(exponent));
        else
            mXLabels.push_back(Int64Text(p));
        if (p > mXMax / 10) break;   // the next decade would pass the maximum (or the 64-bit range)
        p *= 10;
    }
    // The last label carries the unit, unless it is the first one, which has it already.
    if (mXLabels.size() > 1) mXLabels.back() += kMicroseconds;
}

double HistDisplay::PixelsPerCount() const {
    const double range = static_cast<double>(mYMax) - static_cast<double>(mYMin);
    if (range <= 0.0 || mPlotHeight <= 0) return 0.0;
    // For example, a plot 200 pixels high over y 0 to 1000 gives 0.2 pixels per count.
    return mPlotHeight / range;
}

void HistDisplay::ComputeYTicks() {
    mYLabels.clear();
    mYTickPositions.clear();
    const double pixelsPerCount = PixelsPerCount();
    // An empty y range has no step: the axis shows its origin alone.
    int n = 0;
    double valueStep = 0.0;
    if (pixelsPerCount > 0.0) {
        // Counts are grouped so that a tick falls about every 50 pixels. For example, at 0.2
        // pixels per count the step is 250 counts, n = 4, and the ticks sit at 0, 50, 100, 150 and
        // 200 pixels.
        const double countsPerTick = pixelsPerCount <= 50.0 ? std::trunc(50.0 / pixelsPerCount) : 1.0;
        n = static_cast<int>(mPlotHeight / (pixelsPerCount * countsPerTick));
        if (n > 0) valueStep = (static_cast<double>(mYMax) - static_cast<double>(mYMin)) / n;
    }
    for (int i = 0; i <= n; ++i) {
        const long long t = TruncTo64(i * valueStep);
        // The tick position is capped at the plot height, so rounding cannot put the top tick
        // above the plot.
        mYTickPositions.push_back(std::min(static_cast<int>(t * pixelsPerCount), mPlotHeight));
        mYLabels.push_back(Int64Text(mYMin + t));
    }
}

void HistDisplay::Draw(std::span<const int> counts) {
    // Layout must come before the fit check, which reads its bin width. The ticks come after it
    // because they depend on the layout's widths.
    if (mLayoutDirty) {
        Layout();
        mLayoutDirty = 0;
    }
    // When this returns, nothing is drawn, not even the background, and the axis stays dirty.
    if (mBinWidth <= 0) return;   // the bins do not fit
    if (mAxisDirty) {
        ComputeXTicks();
        ComputeYTicks();
        mAxisDirty = 0;
    }
    PlotOpenGL& gl = mPlotOpenGL;
    gl.FillRect(0, 0, kBackgroundDepth, mWidth, mHeight, mBackgroundColor, 1.0f);
    if (mShowTitle) gl.DrawText(mTitle, mWidth / 2 - gl.GetTextWidth(mTitle) / 2, mHeight - mTitleHeight, kTitleDepth, mBarColor);
    DrawBars(counts);
    if (mShowAxisLabels) DrawAxisLabels();
    DrawMarks();
}

void HistDisplay::DrawBars(std::span<const int> counts) {
    PlotOpenGL& gl = mPlotOpenGL;
    const double pixelsPerCount = PixelsPerCount();
    const int bottom = mMarginBottom;
    int peak = 0;
    int peakIndex = -1;
    int peakHeight = 0;
    int x = mMarginLeft;
    for (int i = 0; i < mBinCount; ++i, x += mBinWidth) {
        const int count = static_cast<size_t>(i) < counts.size() ? counts[i] : 0;
        // Each bar is measured from the y minimum and capped at the plot height. A count at or
        // below the minimum draws no bar.
        const double scaled = (static_cast<double>(count) - static_cast<double>(mYMin)) * pixelsPerCount;
        const int h = scaled > 0.0 ? static_cast<int>(std::min(scaled, static_cast<double>(mPlotHeight))) : 0;
        if (h > 0) {
            gl.FillRect(x, bottom, kBarDepth, mBinWidth, h, mBarColor, 1.0f);
            // Outlines are drawn only on bins at least 3 pixels wide. They trace the left, top and
            // right edges; the bottom edge is left to the axis line.
            if (mBinWidth >= 3) {
                gl.DrawLine(x, bottom, kBarDepth, x, bottom + h, kBarDepth, kOutline, 1, 1.0f);
                gl.DrawLine(x, bottom + h, kBarDepth, x + mBinWidth, bottom + h, kBarDepth, kOutline, 1, 1.0f);
                gl.DrawLine(x + mBinWidth, bottom + h, kBarDepth, x + mBinWidth, bottom, kBarDepth, kOutline, 1, 1.0f);
            }
        }
        // The strict comparison keeps the first bin with the largest positive count. When no count
        // is above 0, no peak label is drawn.
        if (count > peak) {
            peak = count;
            peakIndex = i;
            peakHeight = h;
        }
    }
    if (peakIndex >= 0) {
        const std::string label = Int64Text(peak);
        const int centre = mMarginLeft + mBinWidth * peakIndex + mBinWidth / 2;
        // In the left half the label starts at the bin's centre; in the right half it ends there,
        // so it stays over the bars.
        const int labelX = peakIndex < mBinCount / 2 ? centre : centre - gl.GetTextWidth(label);
        gl.DrawText(label, labelX, bottom + peakHeight + 2, kBarDepth, mAxisColor);
    }
    gl.DrawLine(mMarginLeft, bottom, kBarDepth, mMarginLeft + mBarsWidth, bottom, kBarDepth, mAxisColor, 1, 1.0f);
    gl.DrawLine(mMarginLeft, bottom, kBarDepth, mMarginLeft, bottom + mPlotHeight, kBarDepth, mAxisColor, 1, 1.0f);
}

std::vector<bool> HistDisplay::ThinLabels(const std::vector<int>& centres, const std::vector<int>& widths, int gap) {
    std::vector<bool> shown(centres.size(), false);
    bool anyKept = false;
    int keptLeft = 0;   // left end of the label kept last, to the right of the next one
    // For example, centres 0, 20 and 40 with widths 24 and a gap of 4 work as follows. Label 2 is
    // kept, with its left edge at 28. Label 1 ends at 32, and 32 + 4 > 28, so it is dropped. Label
    // 0 ends at 12 and is kept.
    for (std::size_t i = centres.size(); i-- > 0;) {
        const int left = centres[i] - widths[i] / 2;
        const int right = left + widths[i];
        if (anyKept && right + gap > keptLeft) continue;
        shown[i] = true;
        anyKept = true;
        keptLeft = left;
    }
    return shown;
}

void HistDisplay::DrawAxisLabels() {
    PlotOpenGL& gl = mPlotOpenGL;
    const int left = mMarginLeft;
    const int bottom = mMarginBottom;
    std::vector<int> widths;
    // Widths come from the GL font, so thinning is redone on every draw with axis labels.
    for (const std::string& label : mXLabels) widths.push_back(gl.GetTextWidth(label));
    // Decades crowd together on a narrow axis: the labels are thinned, the ticks stay.
    mXLabelsShown = ThinLabels(mXTickPositions, widths, kLabelGap);
    const std::vector<bool>& shown = mXLabelsShown;
    for (size_t i = 0; i < mXLabels.size(); ++i) {
        const int xp = left + mXTickPositions[i];
        const int w = widths[i];
        // 1000 µs on the interval plot's logarithmic axis: the 1 ms line across the plot.
        if (mXLabels[i] == "1000") {
            // The 1 ms line starts 5 pixels below the axis, like a tick, and runs the full plot
            // height.
            gl.DrawLine(xp, bottom - 5, kAxisDepth, xp, bottom + mPlotHeight, kAxisDepth, kRed, 1, 1.0f);
            if (shown[i]) gl.DrawText(mXLabels[i], xp - w / 2, bottom - 15, kAxisDepth, kRed);
        } else {
            gl.DrawLine(xp, bottom, kAxisDepth, xp, bottom - 5, kAxisDepth, mAxisColor, 1, 1.0f);
            if (shown[i]) gl.DrawText(mXLabels[i], xp - w / 2, bottom - 15, kAxisDepth, mAxisColor);
        }
    }
    for (size_t i = 0; i < mYLabels.size(); ++i) {
        const int yp = bottom + mYTickPositions[i];
        gl.DrawLine(left, yp, kAxisDepth, left - 5, yp, kAxisDepth, mAxisColor, 1, 1.0f);
        // Y labels are right-aligned 5 pixels left of the axis and are never thinned.
        gl.DrawText(mYLabels[i], left - gl.GetTextWidth(mYLabels[i]) - 5, yp - 5, kAxisDepth, mAxisColor);
    }
}

void HistDisplay::DrawMarks() {
    const double range = static_cast<double>(mXMax) - static_cast<double>(mXMin);
    if (range == 0.0) return;
    for (const int v : mMarks) {
        // For example, with a range of -5050 to 5050 and bars 100 wide, a mark at 0 lands 50
        // pixels in.
        const double offset = (v - static_cast<double>(mXMin)) / range * mBarsWidth;
        const int x = DoubleToInt32(offset) + mMarginLeft;
        mPlotOpenGL.DrawLine(x, mMarginBottom - 2, kMarkDepth, x, mMarginBottom + 2, kMarkDepth, mMarkColor, 1, 1.0f);
    }
}
