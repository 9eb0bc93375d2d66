#pragma once
// QtToolTipWindow: the waveform tool tip's window on the desktop, a frameless child
// widget of the view the mouse positions refer to. It keeps the last picture the tip
// drew and paints it whenever the window is exposed, so a tip that was covered and
// uncovered still shows its spike. QtToolTipWindowFactory makes them over one parent;
// the application owns the factory and installs it in ToolTipWindowFactory::mInstalled.
// Owned by its WaveformToolTip; user-interface thread only.

#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <memory>

#include "plots/ToolTipWindow.h"

// The widget itself: paints the kept picture, and lets the mouse through to the view
// below, whose moves hide the tip again.
class ToolTipWidget : public QWidget {
public:
    explicit ToolTipWidget(QWidget* parent);
    QImage mPicture;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class QtToolTipWindow : public ToolTipWindow {
public:
    QtToolTipWindow(QWidget* parent, int identifier);
    ~QtToolTipWindow() override;

    void GetParentClientSize(int& width, int& height) override;
    void ShowAt(int x, int y, int width, int height) override;
    void Hide() override;
    bool IsShown() const override;
    void BeginPicture(int width, int height) override;
    void FillRect(int x, int y, int width, int height, COLORREF color) override;
    void SetPen(COLORREF color, int width) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void EndPicture() override;

private:
    QPointer<ToolTipWidget> mWidget;
    QImage mDrawing;
    std::unique_ptr<QPainter> mPainter;
    QPoint mCurrent;
};

class QtToolTipWindowFactory : public ToolTipWindowFactory {
public:
    explicit QtToolTipWindowFactory(QWidget* parent = nullptr) : mParent(parent) {}
    void SetParent(QWidget* parent) { mParent = parent; }
    // Null while there is no parent to place the window in.
    std::unique_ptr<ToolTipWindow> CreateToolTipWindow(int identifier) override;

private:
    QPointer<QWidget> mParent;
};
