#pragma once
// A tool-tip window that records where it is placed and what is drawn into it, and a
// factory that makes one and keeps a view of it, for the tool-tip and 3D plot tests.

#include <memory>
#include <vector>

#include "plots/ToolTipWindow.h"

struct ToolTipSegment {
    int x1, y1, x2, y2;
    COLORREF color;
};

class RecordingToolTipWindow : public ToolTipWindow {
public:
    int mParentWidth = 400;
    int mParentHeight = 300;
    bool mShown = false;
    int mX = 0, mY = 0, mWidth = 0, mHeight = 0;
    std::vector<ToolTipSegment> mSegments;
    std::vector<COLORREF> mFills;
    int mPictures = 0;

    void GetParentClientSize(int& width, int& height) override {
        width = mParentWidth;
        height = mParentHeight;
    }
    void ShowAt(int x, int y, int width, int height) override {
        mX = x, mY = y, mWidth = width, mHeight = height;
        mShown = true;
    }
    void Hide() override { mShown = false; }
    bool IsShown() const override { return mShown; }
    void BeginPicture(int, int) override {
        mSegments.clear();
        mFills.clear();
    }
    void FillRect(int, int, int, int, COLORREF color) override { mFills.push_back(color); }
    void SetPen(COLORREF color, int) override { mPen = color; }
    void MoveTo(int x, int y) override { mCurrentX = x, mCurrentY = y; }
    void LineTo(int x, int y) override {
        mSegments.push_back({mCurrentX, mCurrentY, x, y, mPen});
        mCurrentX = x, mCurrentY = y;
    }
    void EndPicture() override { ++mPictures; }

    std::vector<ToolTipSegment> InColor(COLORREF color) const {
        std::vector<ToolTipSegment> out;
        for (const ToolTipSegment& s : mSegments)
            if (s.color == color) out.push_back(s);
        return out;
    }

private:
    COLORREF mPen = 0;
    int mCurrentX = 0, mCurrentY = 0;
};

// Hands out one prepared window and keeps a view of it for the test.
class OneWindowFactory : public ToolTipWindowFactory {
public:
    RecordingToolTipWindow* mWindow = nullptr;
    std::unique_ptr<ToolTipWindow> CreateToolTipWindow(int) override {
        auto window = std::make_unique<RecordingToolTipWindow>();
        mWindow = window.get();
        return window;
    }
};
