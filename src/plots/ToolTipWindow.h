#pragma once
// ToolTipWindow: the small child window in which a WaveformToolTip shows one spike,
// made by the platform (the Qt window in the program, a recording one in tests) and
// owned by its tip. It places and hides itself and takes a picture drawn the way a
// device context draws: y downward from the top-left pixel, a pen of one colour and
// width, and lines from the current point that leave out their last pixel.
// ToolTipWindowFactory makes the windows; the application installs one in
// mInstalled and nobody owns it through the pointer. User-interface thread only.

#include <memory>

#include "clusters/ColorRef.h"

class ToolTipWindow {
public:
    virtual ~ToolTipWindow() = default;

    // Size of the parent's client area, in which the window is placed.
    virtual void GetParentClientSize(int& width, int& height) = 0;
    // Top of the z-order, top-left corner at (x, y) of the parent's client area, shown.
    virtual void ShowAt(int x, int y, int width, int height) = 0;
    virtual void Hide() = 0;
    virtual bool IsShown() const = 0;

    // A new picture of the client area (its size is the window's), drawn by the calls
    // below and shown at EndPicture.
    virtual void BeginPicture(int width, int height) = 0;
    virtual void FillRect(int x, int y, int width, int height, COLORREF color) = 0;
    virtual void SetPen(COLORREF color, int width) = 0;
    virtual void MoveTo(int x, int y) = 0;
    virtual void LineTo(int x, int y) = 0;
    virtual void EndPicture() = 0;
};

class ToolTipWindowFactory {
public:
    virtual ~ToolTipWindowFactory() = default;
    // A hidden window of 100 x 100 pixels with the given child identifier; null when
    // none can be made.
    virtual std::unique_ptr<ToolTipWindow> CreateToolTipWindow(int identifier) = 0;

    static ToolTipWindowFactory* mInstalled;
};
