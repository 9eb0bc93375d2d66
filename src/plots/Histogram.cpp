/*
 * Draws count histograms as bars, or as an envelope with one pixel column per group of bins,
 * stacked in rows; it also draws point rasters, a legend and two arrow buttons. Each Draw call
 * lays out margins from the axis tick flags and draws the axis through LayoutAxis. It then draws
 * the bars or the envelope for one row, shifted up by that row's height. DrawLegend records how
 * many lines it used, and PlaceMarkers reads that count to sit below them. HitTestMarkers searches
 * only the positions PlaceMarkers stored last.
 */
#include "plots/Histogram.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "context/NumberText.h"
#include "render/PlotOpenGL.h"

namespace {

// Each layer gets its own depth, from the background at -19 to the legend at -1.
constexpr int kBackgroundDepth = -19;
constexpr int kAxisDepth = -10;
constexpr int kBarDepth = -8;
constexpr int kCaptionDepth = -3;
constexpr int kLegendDepth = -1;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kOutline = 2;
constexpr int kMarkerSize = 10;

// Saturates to the 16-bit range, since the envelope's y arrays hold 16-bit values.
std::int16_t ToShort(double value) {
    return static_cast<std::int16_t>(std::clamp(value, static_cast<double>(std::numeric_limits<std::int16_t>::min()),
                                                 static_cast<double>(std::numeric_limits<std::int16_t>::max())));
}

}  // namespace

void Histogram::SetShowTitle(int show) {
    if (show == mShowTitle) return;
    mShowTitle = show;
    // The title takes a 12-pixel strip at the top.
    mTitleHeight = show ? 12 : 0;
}

void Histogram::SetOrigin(int x, int y) {
    // This offset is added to each stored marker position, so HitTestMarkers compares coordinates
    // shifted by it.
    mOriginX = x;
    mOriginY = y;
}

int Histogram::HitTestMarkers(int x, int y, int* index) {
    for (size_t i = 0; i < mMarkerPositions.size(); ++i) {
        const ChartPoint& p = mMarkerPositions[i];
        // The bounds are inclusive, so each hit area is 11 pixels square. The first match wins,
        // and index is left unchanged on a miss.
        if (p.x <= x && x <= p.x + kMarkerSize && p.y <= y && y <= p.y + kMarkerSize) {
            if (index != nullptr) *index = static_cast<int>(i);
            return 1;
        }
    }
    return 0;
}

void Histogram::DrawBackgroundAndTitle() {
    PlotOpenGL& gl = mPlotOpenGL;
    gl.FillRect(0, 0, kBackgroundDepth, mWidth, mHeight, mBackgroundColor, 1.0f);
    if (mShowTitle) gl.DrawText(mTitle, (mWidth - gl.GetTextWidth(mTitle)) / 2, mHeight - 11, kAxisDepth, kWhite);
}

void Histogram::Draw(const int* counts, int binCount, int rowIndex, std::string caption, int yMax) {
    PlotOpenGL& gl = mPlotOpenGL;
    DrawBackgroundAndTitle();
    // Without bins there is no bin width to lay out.
    if (counts == nullptr || binCount <= 0) return;

    // The caller's yMax applies to this call only. It is restored on every return after this
    // point; the early return above happens before it is set.
    const int keptYMax = mAxis.GetYMax();
    mAxis.SetYMax(yMax);
    Layout(binCount);
    // Bars need at least one pixel per bin; fewer pixels leave a bin width of 0.
    if (mBarsWidth < binCount && mMode == HistogramBars) {
        gl.DrawText("Not enough pixels to ", 3, 18, kCaptionDepth, kRed);
        gl.DrawText("display histogram", 3, 5, kCaptionDepth, kRed);
        mAxis.SetYMax(keptYMax);
        return;
    }

    const int keptBottomTicks = mAxis.GetShowBottomXTicks();
    const int keptTopTicks = mAxis.GetShowTopXTicks();
    // Layout has already used the caller's tick flags, so every row gets the same margins. Only
    // the last row keeps top ticks, and rows above the first lose bottom ticks and gain a
    // separator line at their base.
    if (rowIndex < mRowCount - 1) mAxis.SetShowTopXTicks(0);
    // The row is shifted up by its index times the row height. The same shift is undone at the
    // end; the early return above comes before it.
    gl.Translate(0.0f, static_cast<float>(mRowHeight * rowIndex), 0.0f);
    if (rowIndex > 0) {
        mAxis.SetShowBottomXTicks(0);
        mAxis.SetFirstYLabel(1);
        gl.DrawLine(mMarginLeft, mMarginBottom, kAxisDepth, mMarginLeft + mBarsWidth, mMarginBottom, kAxisDepth, kOutline,
                    1, 1.0f);
    }
    LayoutAxis(binCount);
    // Bottom ticks are restored right after the axis is drawn, and top ticks at the end.
    mAxis.SetShowBottomXTicks(keptBottomTicks);
    mAxis.SetFirstYLabel(0);

    if (mMode == HistogramBars)
        DrawBars(counts, binCount);
    else
        DrawEnvelope(counts, binCount);
    if (mShowZeroLine) DrawZeroLine(0, kRed);
    // A caption is drawn only when it is narrower than the bars.
    if (gl.GetTextWidth(caption) < mBarsWidth)
        gl.DrawText(caption, mMarginLeft + 3, mMarginBottom + 3, kCaptionDepth, kWhite);

    mAxis.SetShowTopXTicks(keptTopTicks);
    mAxis.SetYMax(keptYMax);
    gl.Translate(0.0f, static_cast<float>(-mRowHeight * rowIndex), 0.0f);
}

void Histogram::Layout(int binCount) {
    mMarginLeft = mAxis.GetShowLeftYTicks() ? mLabelWidth + 14 : 15;
    mMarginRight = mAxis.GetShowRightYTicks() ? mLabelWidth + 14 : 15;
    mMarginTop = mAxis.GetShowTopXTicks() ? 20 : 6;
    mMarginBottom = mAxis.GetShowBottomXTicks() ? 20 : 6;

    mPlotHeight = mHeight - mMarginTop - mMarginBottom - mTitleHeight;
    if (mPlotHeight % 2 == 1) {
        ++mMarginTop;
        --mPlotHeight;
    }

    // For example, an available width of 107 with 10 bins gives bars 100 wide and extra = 3. With
    // ticks on both sides or neither, each margin gains 3. With ticks on the left only, the right
    // margin gains 6.
    const int available = mWidth - mMarginRight - mMarginLeft;
    mBinWidth = binCount > 0 ? available / binCount : 0;
    if (mMode == HistogramBars) {
        mBarsWidth = mBinWidth * binCount;
        const int extra = (available - mBarsWidth) / 2;
        const bool left = mAxis.GetShowLeftYTicks();
        const bool right = mAxis.GetShowRightYTicks();
        if (left == right) {
            mMarginLeft += extra;
            mMarginRight += extra;
        } else if (left) {
            mMarginRight += 2 * extra;
        } else {
            mMarginLeft += 2 * extra;
        }
    } else {
        // An envelope uses the whole available width, trimmed to an even number of pixels.
        mBarsWidth = available;
        if (mBarsWidth % 2 != 0) {
            ++mMarginRight;
            --mBarsWidth;
        }
    }

    if (mRowCount > 0) {
        // For example, a plot height of 100 with 3 rows gives (100 - 3 + 1) / 3 = 32 per row, and
        // the plot height becomes 96.
        mRowHeight = (mPlotHeight - mRowCount + 1) / mRowCount;
        mPlotHeight = mRowHeight * mRowCount;
    }
}

double Histogram::YScale() const {
    // Pixels per count are measured over one row, not the whole plot.
    const double range = static_cast<double>(mAxis.GetYMax()) - mAxis.GetYMin();
    if (range <= 0.0 || mRowHeight <= 0) return 0.0;
    return mRowHeight / range;
}

void Histogram::ComputeAxisSteps(int binCount) {
    AxisRect box;
    box.left = mMarginLeft;
    box.bottom = mMarginBottom;
    box.top = mMarginBottom + mRowHeight;
    box.right = mMarginLeft + (mWidth - mMarginLeft - mMarginRight);
    mAxis.SetRect(box);
    if (mMode != HistogramBars || binCount <= 0 || mBinWidth <= 0) return;

    // For example, 7-pixel bins give 7 bins, or 49 pixels, per tick.
    const int binsPerTick = mBinWidth <= 50 ? 50 / mBinWidth : 1;
    mAxis.SetXPixelStep(static_cast<double>(mBinWidth) * binsPerTick);
    mAxis.SetXValueStep(binsPerTick * (static_cast<double>(mAxis.GetXMax()) - mAxis.GetXMin()) / binCount);

    // A chart without a y range has no y step: its axis shows the origin tick alone.
    const double pixelsPerCount = YScale();
    // For example, 3.2 pixels per count gives trunc(15.6) = 15 counts, or 48 pixels, per tick.
    const double countsPerTick = pixelsPerCount <= 0.0 ? 0.0 : pixelsPerCount <= 50.0 ? std::trunc(50.0 / pixelsPerCount) : 1.0;
    mAxis.SetYValueStep(countsPerTick);
    mAxis.SetYPixelStep(countsPerTick * pixelsPerCount);
}

void Histogram::LayoutAxis(int binCount) {
    ComputeAxisSteps(binCount);
    mAxis.Draw();
}

void Histogram::DrawBars(const int* counts, int binCount) {
    const double scale = YScale();
    if (scale <= 0.0) return;
    PlotOpenGL& gl = mPlotOpenGL;
    const int yMin = mAxis.GetYMin();
    const int yMax = mAxis.GetYMax();
    const int base = static_cast<int>(yMin * scale);
    const int bottom = mMarginBottom;
    int x = mMarginLeft;
    for (int i = 0; i < binCount; ++i, x += mBinWidth) {
        // A count above the range is drawn at full height; one below it not at all.
        const int h = static_cast<int>(std::clamp(counts[i], yMin, yMax) * scale) - base;
        if (h <= 0) continue;
        gl.FillRect(x, bottom, kBarDepth, mBinWidth, h, mBarColor, 1.0f);
        if (mBinWidth >= 3) {
            gl.DrawLine(x, bottom, kBarDepth, x, bottom + h, kBarDepth, kOutline, 1, 1.0f);
            gl.DrawLine(x + mBinWidth, bottom, kBarDepth, x + mBinWidth, bottom + h, kBarDepth, kOutline, 1, 1.0f);
            gl.DrawLine(x, bottom + h, kBarDepth, x + mBinWidth, bottom + h, kBarDepth, kOutline, 1, 1.0f);
        }
    }
}

void Histogram::DrawEnvelope(const int* counts, int n) {
    mEnvelopeX.clear();
    mEnvelopeLow.clear();
    mEnvelopeHigh.clear();
    const double scale = YScale();
    if (mBarsWidth <= 0 || scale <= 0.0) return;
    // For example, 10 bins over 4 columns gives b = 2.5, so the columns take bins 0-2, 3-5, 6-7
    // and 8-9. With fewer bins than pixels, the loop stops once every bin has a column.
    const double binsPerColumn = static_cast<double>(n) / mBarsWidth;
    const int base = static_cast<int>(mAxis.GetYMin() * scale);
    // Column j takes the bins from j * b to (j + 1) * b that no column before it took.
    int next = 0;
    for (int j = 0; j < mBarsWidth && next < n; ++j) {
        const double last = (j + 1) * binsPerColumn;
        bool any = false;
        double low = 0.0, high = 0.0;
        for (; next < n && next <= last; ++next) {
            // Counts are not clamped here; ToShort saturates any value beyond 16 bits.
            const double y = static_cast<double>(static_cast<long long>(counts[next] * scale) - base + mMarginBottom);
            low = any ? std::min(low, y) : y;
            high = any ? std::max(high, y) : y;
            any = true;
        }
        if (!any) continue;
        mEnvelopeX.push_back(mMarginLeft + j);
        mEnvelopeLow.push_back(ToShort(low));
        mEnvelopeHigh.push_back(ToShort(high));
    }
    PlotOpenGL& gl = mPlotOpenGL;
    // The line joins the column lows; vertical lines span each column from low to high, and white
    // points mark the lows.
    gl.DrawLineStrip(mEnvelopeX, mEnvelopeLow, kBarDepth, mBarColor, 1, 1.0f);
    gl.DrawVerticalLines(mEnvelopeX, mEnvelopeLow, mEnvelopeHigh, kBarDepth, mBarColor, 1, 1.0f);
    gl.DrawPoints(mEnvelopeX, mEnvelopeLow, kBarDepth, kWhite, 1, 1.0f);
}

void Histogram::DrawZeroLine(std::int64_t value, COLORREF color) {
    const double range = static_cast<double>(mAxis.GetXMax()) - mAxis.GetXMin();
    if (range == 0.0) return;
    // For example, with x from -5050 to 5050 and bars 100 wide, value 0 lands 50 pixels in.
    const double offset = (value - mAxis.GetXMin()) / range * mBarsWidth;
    // A value outside the x range has no place on the chart.
    if (!(offset >= 0.0 && offset <= mBarsWidth)) return;
    const int x = static_cast<int>(offset) + mMarginLeft;
    mPlotOpenGL.DrawLine(x, mMarginBottom, kAxisDepth, x, mMarginBottom + mRowHeight, kAxisDepth, color, 1, 1.0f);
}

void Histogram::DrawRaster(const std::vector<std::vector<int>>& rows, const std::vector<std::string>* rowLabels) {
    DrawBackgroundAndTitle();
    // One bin gives the raster the whole available width.
    Layout(1);
    DrawZeroLine(0, kRed);
    mAxis.SetLabels(rowLabels != nullptr ? *rowLabels : std::vector<std::string>{});
    LayoutAxis(1);
    if (!rows.empty()) DrawRasterRows(rows);
}

void Histogram::DrawRasterRows(const std::vector<std::vector<int>>& rows) {
    PlotOpenGL& gl = mPlotOpenGL;
    const auto count = static_cast<long long>(rows.size());
    double spacing = 1.0;
    size_t first = 0;
    // When the rows fit, they are spread evenly. For example, 9 rows in 100 pixels are placed 10
    // apart. Otherwise only the last mPlotHeight - 2 rows are drawn, one pixel apart.
    if (count + 2 < mPlotHeight) {
        spacing = mPlotHeight / (count + 1.0);
    } else {
        const long long shown = std::max(0, mPlotHeight - 2);
        first = static_cast<size_t>(count - shown);
    }
    const double range = static_cast<double>(mAxis.GetXMax()) - mAxis.GetXMin();
    for (size_t r = first, k = 1; r < rows.size(); ++r, ++k) {
        const int y = mMarginBottom + static_cast<int>(k * spacing);
        // Each row starts with a white point at the left edge, even when the x range is empty.
        gl.DrawPoint(mMarginLeft + 1, y, kBarDepth, kWhite, 1, 1.0f);
        if (range == 0.0) continue;
        for (const int v : rows[r])
            gl.DrawPoint(DoubleToInt32(mMarginLeft + mBarsWidth * static_cast<double>(v) / range), y, kBarDepth,
                         mBarColor, 1, 1.0f);
    }
}

// The right edge of the drawing area: the plot's right side when there are right ticks, the full
// width otherwise.
int Histogram::RightLimit() const { return mAxis.GetShowRightYTicks() ? mWidth - mMarginRight : mWidth; }

void Histogram::DrawLegend(const std::vector<std::string>* labels) {
    mLegendLines = 0;
    if (!mShowLegend || labels == nullptr) return;
    // Every label counts toward the lines below which PlaceMarkers puts the buttons, even a label
    // skipped as too wide.
    mLegendLines = static_cast<int>(labels->size());
    PlotOpenGL& gl = mPlotOpenGL;
    const int limit = RightLimit();
    int y = mMarginBottom + mPlotHeight - 10;
    for (const std::string& label : *labels) {
        const int w = gl.GetTextWidth(label);
        // A label too wide for the area is skipped, and the next one takes its line.
        if (w + 5 >= limit) continue;
        gl.DrawText(label, OnlyRightTicks() ? 3 : limit - w - 3, y, kLegendDepth, kWhite);
        y -= 10;
    }
}

void Histogram::PlaceMarkers() {
    mMarkerPositions.clear();
    if (!mShowMarkers) return;
    PlotOpenGL& gl = mPlotOpenGL;
    // The buttons sit 12 pixels below the top of the plot, lowered by a further 10 pixels per
    // legend line.
    const int y = mMarginBottom + mPlotHeight - 12 - 10 * mLegendLines;
    const int right = OnlyRightTicks() ? 18 : RightLimit() - 15;
    // There are two 10-pixel buttons, 15 pixels apart, the first one on the right.
    const int xs[2] = {right, right - 15};
    for (int i = 0; i < 2; ++i) {
        const int x = xs[i];
        gl.FillRect(x, y, kBarDepth, kMarkerSize, kMarkerSize, kWhite, 1.0f);
        // The first button points right, the second left.
        const int tipX = i == 0 ? x + 8 : x + 2;
        const int backX = i == 0 ? x + 2 : x + 8;
        const int triangleX[3] = {backX, tipX, backX};
        const int triangleY[3] = {y + 2, y + 5, y + 8};
        gl.FillPolygon(triangleX, triangleY, kBarDepth + 1, 3, 0x202020, 1.0f);
        mMarkerPositions.push_back({x + mOriginX, y + mOriginY});
    }
}
