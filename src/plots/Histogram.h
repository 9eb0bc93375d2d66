#pragma once
// Histogram: one 1-D histogram chart of given bin counts, drawn into the current viewport:
// background, title band, axes with tick steps chosen from the chart's size, one bar per
// bin (or an envelope of the counts). It keeps no data: the caller passes the counts,
// the bin count and the y maximum with every draw, after setting the viewport and an
// orthographic projection of the chart's size (0..width, 0..height, depth 0..20).
// Owned by the feature-histogram plot. Coordinates are chart pixels, y upward; depths
// layer the drawing: background -19, axes and title -10, bars -8, captions -3.
// Layout and tick steps touch no GL. User-interface thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "clusters/ColorRef.h"
#include "context/Ostrevant3DBase.h"
#include "plots/AxisOpenGl.h"

enum HistogramMode { HistogramBars = 200 };

struct ChartPoint {
    int x = 0;
    int y = 0;
};

class Histogram : public Ostrevant3DBase {
public:
    Histogram() = default;
    virtual ~Histogram() = default;

    // counts holds binCount values; callers pass rowIndex 0.
    void Draw(const int* counts, int binCount, int rowIndex, std::string caption, int yMax);

    void SetShowTitle(int show);
    void SetTitle(std::string title) { mTitle = std::move(title); }
    void SetWidth(int width) { mWidth = width; }
    void SetHeight(int height) { mHeight = height; }
    // Pixels reserved for the y labels.
    void SetLabelWidth(int width) { mLabelWidth = width; }
    // HistogramBars, or any other value for the envelope.
    void SetMode(int mode) { mMode = mode; }
    void SetBarColor(COLORREF color) { mBarColor = color; }
    void SetBackgroundColor(COLORREF color) { mBackgroundColor = color; }
    void SetShowLegend(int show) { mShowLegend = show; }
    void SetShowMarkers(int show) { mShowMarkers = show; }
    void SetShowZeroLine(int show) { mShowZeroLine = show; }

    void SetAxisColor(COLORREF color) { mAxis.SetAxisColor(color); }
    void SetXMin(int value) { mAxis.SetXMin(value); }
    void SetXMax(int value) { mAxis.SetXMax(value); }
    void SetYMin(int value) { mAxis.SetYMin(value); }
    void SetYMax(int value) { mAxis.SetYMax(value); }
    void SetXTickMode(int mode) { mAxis.SetXTickMode(mode); }
    void SetYTickMode(int mode) { mAxis.SetYTickMode(mode); }
    void SetShowTopXTicks(int show) { mAxis.SetShowTopXTicks(show); }
    void SetShowBottomXTicks(int show) { mAxis.SetShowBottomXTicks(show); }
    void SetShowLeftYTicks(int show) { mAxis.SetShowLeftYTicks(show); }
    void SetShowRightYTicks(int show) { mAxis.SetShowRightYTicks(show); }

    // Offset added to the marker positions for hit tests.
    virtual void SetOrigin(int x, int y);
    // 1 and the marker's index when (x, y) lies on a marker button, else 0.
    virtual int HitTestMarkers(int x, int y, int* index);

    // One row of points per entry of rows, labelled on the y axis with rowLabels.
    void DrawRaster(const std::vector<std::vector<int>>& rows, const std::vector<std::string>* rowLabels);
    // Legend strings at the top right of the plot area.
    void DrawLegend(const std::vector<std::string>* labels);
    // The two marker buttons below the legend.
    void PlaceMarkers();

    // Margins, bin width, bars width and row height for binCount bins (binCount > 0).
    void Layout(int binCount);
    // The axis box and, in bar mode, fixed tick steps about 50 pixels apart.
    void ComputeAxisSteps(int binCount);

    int GetMarginLeft() const { return mMarginLeft; }
    int GetMarginRight() const { return mMarginRight; }
    int GetMarginTop() const { return mMarginTop; }
    int GetMarginBottom() const { return mMarginBottom; }
    int GetBinWidth() const { return mBinWidth; }
    int GetBarsWidth() const { return mBarsWidth; }
    int GetPlotHeight() const { return mPlotHeight; }
    int GetRowHeight() const { return mRowHeight; }
    const AxisOpenGl& GetAxis() const { return mAxis; }
    const std::vector<ChartPoint>& GetMarkerPositions() const { return mMarkerPositions; }

private:
    void DrawBackgroundAndTitle();
    void LayoutAxis(int binCount);
    void DrawBars(const int* counts, int binCount);
    void DrawEnvelope(const int* counts, int n);
    void DrawZeroLine(std::int64_t value, COLORREF color);
    void DrawRasterRows(const std::vector<std::vector<int>>& rows);
    // Pixels per count over the axis's y range within one row; 0 when it has none.
    double YScale() const;
    // The right end of the room for the legend and markers.
    int RightLimit() const;
    bool OnlyRightTicks() const { return mAxis.GetShowRightYTicks() && !mAxis.GetShowLeftYTicks(); }

    AxisOpenGl mAxis;
    int mMarginLeft = 10;
    int mMarginRight = 10;
    int mMarginTop = 10;
    int mMarginBottom = 10;
    int mLabelWidth = 0;
    int mWidth = 0;
    int mHeight = 0;
    int mBarsWidth = 0;
    int mPlotHeight = 0;
    int mMode = HistogramBars;
    int mBinWidth = 0;
    int mRowCount = 1;
    int mRowHeight = 0;
    int mShowTitle = 1;
    std::string mTitle = "Histogram Plot";
    int mTitleHeight = 12;
    int mShowLegend = 1;
    int mLegendLines = 0;
    int mShowZeroLine = 1;
    int mShowMarkers = 0;
    std::vector<ChartPoint> mMarkerPositions;
    int mOriginX = 0;
    int mOriginY = 0;
    COLORREF mBackgroundColor = 0x808080;
    COLORREF mBarColor = 0xFFFFFF;
    std::vector<int> mEnvelopeX;
    std::vector<std::int16_t> mEnvelopeLow;
    std::vector<std::int16_t> mEnvelopeHigh;
};
