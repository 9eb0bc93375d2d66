#include "shell/qt/MainView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QWheelEvent>

#include "plots/CanvasInterface.h"
#include "plots/DisplayPlot.h"
#include "render/GlxPixelFormats.h"
#include "render/PlotOpenGL.h"
#include "shell/qt/MainWindow.h"

namespace {
// Button and modifier bits of a mouse message, as the plots test them.
constexpr int MouseLeftButton = 0x0001;
constexpr int MouseRightButton = 0x0002;
constexpr int MouseShift = 0x0004;
constexpr int MouseControl = 0x0008;
constexpr int MouseMiddleButton = 0x0010;

// X keysyms of the sided modifier keys.
constexpr quint32 KeysymShiftLeft = 0xffe1;
constexpr quint32 KeysymShiftRight = 0xffe2;
constexpr quint32 KeysymControlLeft = 0xffe3;
constexpr quint32 KeysymControlRight = 0xffe4;
}  // namespace

MainView::MainView(QWidget* parent) : QOpenGLWidget(parent) {
    // The widget's context is made before the rendering context's set-up runs, so the
    // display's best window format is asked for here. Without alpha: the plots clear to
    // alpha 0, and a widget with an alpha channel would show the window beneath.
    QSurfaceFormat format = BestWindowFormat().value_or(SurfaceFormatFor(24, 24, true));
    format.setAlphaBufferSize(0);
    setFormat(format);
    // The framebuffer keeps a frame drawn by RedrawNow until the widget shows it.
    setUpdateBehavior(QOpenGLWidget::PartialUpdate);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::CrossCursor);
    DisplayPlot::mAsyncKeyState = &mKeys;
    // A command key is looked up in the window that has the focus, which need not be
    // the view: the keys held with it are learnt from every window of the application.
    qApp->installEventFilter(this);
    // Releases made while another program has the keyboard never arrive.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive) mKeys.ReleaseAll();
    });
}

MainView::~MainView() {
    qApp->removeEventFilter(this);
    if (DisplayPlot::mAsyncKeyState == &mKeys) DisplayPlot::mAsyncKeyState = nullptr;
    ReleaseViewDC();
}

bool MainView::MakeCurrent() {
    makeCurrent();
    return context() != nullptr && QOpenGLContext::currentContext() == context();
}

void MainView::RedrawNow() {
    if (mMainWindow != nullptr) mMainWindow->RefreshSideBars();
    // Drawn before returning, not queued behind input that may already be waiting: the
    // plots answer the next mouse event from the picture they drew last. The widget's
    // own paint then only shows the frame already drawn.
    if (mContextReady && isVisible()) {
        makeCurrent();
        Paint();
        mFrameDrawn = true;
    }
    update();
}

void MainView::ReleaseViewDC() {
    if (!mContextReady) return;
    makeCurrent();
    mPlotOpenGL.ReleaseContext();
    mContextReady = false;
}

void MainView::initializeGL() {
    // A failure inside the set-up is shown by the rendering context; the view stays.
    mPlotOpenGL.SetupOpenGL(RenderTypeWindow, this);
    mContextReady = true;
}

void MainView::paintGL() {
    if (mFrameDrawn) {
        mFrameDrawn = false;
        return;
    }
    Paint();
}

void MainView::Paint() {
    const QCursor remembered = cursor();
    if (mCanvas != nullptr) mCanvas->Redraw();
    mPlotOpenGL.PresentFrame();
    setCursor(remembered);
}

void MainView::resizeGL(int width, int height) {
    const qreal ratio = devicePixelRatioF();
    mClientWidth = static_cast<int>(width * ratio);
    mClientHeight = static_cast<int>(height * ratio);
    mFrameDrawn = false;   // the framebuffer was made anew
    if (mCanvas != nullptr) {
        mCanvas->Layout();
        mCanvas->InvalidateAll();
    }
}

int MainView::MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    int flags = 0;
    if (buttons & Qt::LeftButton) flags |= MouseLeftButton;
    if (buttons & Qt::RightButton) flags |= MouseRightButton;
    if (buttons & Qt::MiddleButton) flags |= MouseMiddleButton;
    if (modifiers & Qt::ShiftModifier) flags |= MouseShift;
    if (modifiers & Qt::ControlModifier) flags |= MouseControl;
    return flags;
}

QPoint MainView::DevicePoint(const QPointF& point) const {
    const qreal ratio = devicePixelRatioF();
    return QPoint(static_cast<int>(point.x() * ratio), static_cast<int>(point.y() * ratio));
}

// Mouse events carry the modifiers as they are now; a key pressed while another program
// had the keyboard is caught up here, and a released one forgotten.
void MainView::TrackButtons(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    Hold(AsyncKey::LeftButton, buttons & Qt::LeftButton);
    Hold(AsyncKey::RightButton, buttons & Qt::RightButton);
    Hold(AsyncKey::MiddleButton, buttons & Qt::MiddleButton);
    TrackModifiers(modifiers);
}

// The sided keys stay as their own events told: the modifiers only say whether either
// key of a kind is down.
void MainView::TrackModifiers(Qt::KeyboardModifiers modifiers) {
    Hold(AsyncKey::Alt, modifiers & Qt::AltModifier);
    Hold(AsyncKey::Meta, modifiers & Qt::MetaModifier);
    if (!(modifiers & Qt::ControlModifier)) {
        mKeys.Release(AsyncKey::LeftControl);
        mKeys.Release(AsyncKey::RightControl);
    } else if (!mKeys.IsKeyDown(AsyncKey::Control)) {
        mKeys.Press(AsyncKey::Control);
    }
    if (!(modifiers & Qt::ShiftModifier)) {
        mKeys.Release(AsyncKey::LeftShift);
        mKeys.Release(AsyncKey::RightShift);
    } else if (!mKeys.IsKeyDown(AsyncKey::Shift)) {
        mKeys.Press(AsyncKey::Shift);
    }
}

// A modifier key's own event tells which key went down or up; its modifiers are those
// from before it, on some platforms. Any other key carries the modifiers held with it,
// which are the ones its command must see.
void MainView::TrackKey(const QKeyEvent* event) {
    AsyncKey key;
    switch (event->key()) {
        case Qt::Key_Control:
            key = event->nativeVirtualKey() == KeysymControlRight ? AsyncKey::RightControl
                  : event->nativeVirtualKey() == KeysymControlLeft ? AsyncKey::LeftControl
                                                                    : AsyncKey::Control;
            break;
        case Qt::Key_Shift:
            key = event->nativeVirtualKey() == KeysymShiftRight ? AsyncKey::RightShift
                  : event->nativeVirtualKey() == KeysymShiftLeft ? AsyncKey::LeftShift
                                                                  : AsyncKey::Shift;
            break;
        case Qt::Key_Alt: key = AsyncKey::Alt; break;
        // X reports the Windows-logo keys as Super; some keyboard maps call them Meta.
        case Qt::Key_Meta:
        case Qt::Key_Super_L:
        case Qt::Key_Super_R: key = AsyncKey::Meta; break;
        default: TrackModifiers(event->modifiers()); return;
    }
    Hold(key, event->type() != QEvent::KeyRelease);
}

void MainView::Hold(AsyncKey key, bool down) { down ? mKeys.Press(key) : mKeys.Release(key); }

void MainView::mouseMoveEvent(QMouseEvent* event) {
    TrackButtons(event->buttons(), event->modifiers());
    if (mCanvas == nullptr) return;
    const QPoint point = DevicePoint(event->position());
    if (mCanvas->OnMouseMove(MouseFlags(event->buttons(), event->modifiers()), point.x(), point.y()) > 0)
        RedrawNow();
}

void MainView::mousePressEvent(QMouseEvent* event) {
    TrackButtons(event->buttons(), event->modifiers());
    // The canvas sees a left press and a right release as its two button events.
    if (mCanvas == nullptr || event->button() != Qt::LeftButton) return;
    const QPoint point = DevicePoint(event->position());
    if (mCanvas->OnMouseButton(MouseFlags(event->buttons(), event->modifiers()), point.x(), point.y(), true) > 1)
        mCanvas->InvalidateAll();
    RedrawNow();
}

// The second press of a double click comes as a double click, which the canvas never
// sees: a Ctrl+double-click must add one lasso point or range corner, not two, and a
// double click on a title button or a cluster number acts once.
void MainView::mouseDoubleClickEvent(QMouseEvent* event) { TrackButtons(event->buttons(), event->modifiers()); }

void MainView::mouseReleaseEvent(QMouseEvent* event) {
    TrackButtons(event->buttons(), event->modifiers());
    if (mCanvas == nullptr || event->button() != Qt::RightButton) return;
    const QPoint point = DevicePoint(event->position());
    if (mCanvas->OnMouseButton(MouseFlags(event->buttons(), event->modifiers()), point.x(), point.y(), false) > 1)
        mCanvas->InvalidateAll();
    RedrawNow();
}

void MainView::wheelEvent(QWheelEvent* event) {
    TrackButtons(event->buttons(), event->modifiers());
    const QPoint screen = event->globalPosition().toPoint();
    // Only the vertical wheel steps the plots. X reports a vertical turn with Alt held as
    // a sideways one, and Alt+wheel must act as the plain wheel; a true sideways turn or
    // swipe does nothing.
    const QPoint angle = event->angleDelta();
    const int step = angle.y() != 0 ? angle.y() : (event->modifiers() & Qt::AltModifier) ? angle.x() : 0;
    const auto delta = static_cast<std::int16_t>(step);
    if (mCanvas == nullptr || delta == 0 ||
        mCanvas->OnMouseWheel(MouseFlags(event->buttons(), event->modifiers()), delta, screen.x(), screen.y()) < 1) {
        event->ignore();
        return;
    }
    RedrawNow();
    event->accept();
}

// A key that fires a command is offered to the focus as a shortcut override before the
// command runs, so the keys held with it are known by then.
bool MainView::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride)
        TrackKey(static_cast<const QKeyEvent*>(event));
    return QOpenGLWidget::eventFilter(watched, event);
}

void MainView::OnAltKey() {}

// Its meta-object code stays in this object: programs that link the library without the
// main window (and so without the single objects it uses) must not pull it in.
#include "moc_MainView.cpp"
