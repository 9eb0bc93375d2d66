#pragma once
// MainView: the OpenGL child window that fills the main window's client area. It is
// the render target of the one rendering context (Ostrevant3DBase::mPlotOpenGL, window
// type), paints by asking the canvas to draw the visible plots, tells the canvas the
// client size, and hands the mouse to the canvas. It keeps the held keys and buttons
// current for the plots that read them when a mouse event or a command key arrives
// (installed as DisplayPlot::mAsyncKeyState while the view lives): the keys from every
// key event of the application, wherever the focus is, the buttons from its own mouse
// events. Owned by the main window (Qt parent); user-interface thread only.

#include <QOpenGLWidget>

#include "context/Ostrevant3DBase.h"
#include "plots/AsyncKeyState.h"
#include "render/RenderTarget.h"

class MainView : public QOpenGLWidget, public RenderTarget, public Ostrevant3DBase {
    Q_OBJECT
public:
    explicit MainView(QWidget* parent = nullptr);
    ~MainView() override;

    // Refreshes the side panes through the main window, then paints at once.
    void RedrawNow();
    // Leaves the rendering context; from the main window before the windows go.
    void ReleaseViewDC();

    const HeldKeys& Keys() const { return mKeys; }

    // Command 32930, the key table's entry for Alt alone: nothing. The first press of Alt
    // alone never reaches the keys (it must not open the menus), so no key fires it.
    void OnAltKey();

    // Window rendering into this widget's own context; Qt swaps after painting.
    bool MakeCurrent() override;
    bool SwapFrame() override { return true; }
    bool CopyFrame(const QImage&, int, int) override { return false; }

protected:
    void initializeGL() override;
    void paintGL() override;
    void resizeGL(int width, int height) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    // Key events of every window of the application, the view's own included.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The canvas's frame, presented; the remembered cursor is shown again afterwards.
    void Paint();
    // The mouse flags the canvas expects (button and modifier bits of a mouse message).
    static int MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
    void TrackButtons(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
    void TrackModifiers(Qt::KeyboardModifiers modifiers);
    void TrackKey(const QKeyEvent* event);
    void Hold(AsyncKey key, bool down);
    QPoint DevicePoint(const QPointF& point) const;

    HeldKeys mKeys;
    bool mContextReady = false;
    bool mFrameDrawn = false;
};
