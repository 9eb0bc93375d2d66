#pragma once
// HistDisplay: draws the bins of one histogram as a bar chart with a title, a peak label
// and two labelled axes into the current viewport. A member of the interval and
// correlogram plots, which set its size, ranges, bin count and colours and pass it the
// counts on every draw, after an orthographic projection of the viewport's pixel size
// whose depth range holds -19 to -1. Layout and ticks are kept until a setter marks them
// dirty; ranges are 64-bit; the x axis can be logarithmic (1 to the x maximum).
// Layout and tick computation touch no GL. User-interface thread only.
//
// Linear x labels show values in thousandths; logarithmic ones are microseconds.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "clusters/ColorRef.h"
#include "context/Ostrevant3DBase.h"

class HistDisplay : public Ostrevant3DBase {
public:
    HistDisplay() = default;
    virtual ~HistDisplay() = default;

    // One count per bin; bins past the end of counts stay empty.
    void Draw(std::span<const int> counts);

    void SetPlotSize(int width, int height);
    void SetXRange(std::int64_t min, std::int64_t max);
    void SetYRange(std::int64_t min, std::int64_t max);
    // Only n > 0 is taken.
    void SetBinCount(int n);
    void SetShowTitle(int show);
    void SetShowAxisLabels(int show);
    void SetLogScale(int logScale);
    void SetTitle(std::string title) { mTitle = std::move(title); }
    void SetBarColor(COLORREF color) { mBarColor = color; }
    void SetAxisColor(COLORREF color) { mAxisColor = color; }
    void SetBackgroundColor(COLORREF color) { mBackgroundColor = color; }
    // x values marked with short ticks below the bars.
    void SetMarks(std::vector<int> marks) { mMarks = std::move(marks); }

    // What Draw recomputes when a setter marked it dirty.
    void Layout();
    void ComputeXTicks();
    void ComputeYTicks();
    // 6 pixels per character.
    static int EstimateTextWidth(const std::string& text);
    // Which of the labels centred at `centres`, `widths` wide, are drawn so that no two
    // come closer than `gap` pixels: taken from the last (which carries the unit) towards
    // the first, a label too close to the one kept after it is left out; its tick stays.
    static std::vector<bool> ThinLabels(const std::vector<int>& centres, const std::vector<int>& widths, int gap);

    int GetMarginLeft() const { return mMarginLeft; }
    int GetMarginRight() const { return mMarginRight; }
    int GetMarginTop() const { return mMarginTop; }
    int GetMarginBottom() const { return mMarginBottom; }
    int GetBinWidth() const { return mBinWidth; }
    int GetBarsWidth() const { return mBarsWidth; }
    int GetPlotHeight() const { return mPlotHeight; }
    int GetBinCount() const { return mBinCount; }
    const std::vector<std::string>& GetXLabels() const { return mXLabels; }
    const std::vector<std::string>& GetYLabels() const { return mYLabels; }
    const std::vector<int>& GetXTickPositions() const { return mXTickPositions; }
    // Which x labels the last Draw wrote out (the others were thinned away).
    const std::vector<bool>& GetXLabelsShown() const { return mXLabelsShown; }
    const std::vector<int>& GetYTickPositions() const { return mYTickPositions; }

private:
    void MarkDirty() { mLayoutDirty = mAxisDirty = 1; }
    // Pixels per count over the y range; 0 when the range is empty.
    double PixelsPerCount() const;
    void DrawBars(std::span<const int> counts);
    void DrawAxisLabels();
    void DrawMarks();

    int mShowAxisLabels = 1;
    COLORREF mAxisColor = 0x808080;
    int mMarginLeft = 0;
    int mMarginBottom = 0;
    int mMarginTop = 0;
    int mMarginRight = 0;
    std::vector<std::string> mXLabels;
    std::vector<bool> mXLabelsShown;
    std::vector<std::string> mYLabels;
    std::vector<int> mXTickPositions;
    std::vector<int> mYTickPositions;
    int mLogScale = 0;
    int mWidth = 0;
    int mHeight = 0;
    COLORREF mBackgroundColor = 2;
    COLORREF mBarColor = 0x808080;
    std::int64_t mXMin = 0;
    std::int64_t mXMax = 1;
    std::int64_t mYMin = 0;
    std::int64_t mYMax = 1;
    int mBinCount = 1;
    int mShowTitle = 1;
    std::string mTitle = "No Title";
    int mTitleHeight = 10;
    std::vector<int> mMarks;
    COLORREF mMarkColor = 255;
    int mBarsWidth = 0;
    int mPlotHeight = 0;
    int mBinWidth = 0;
    unsigned char mLayoutDirty = 1;
    unsigned char mAxisDirty = 1;
};
