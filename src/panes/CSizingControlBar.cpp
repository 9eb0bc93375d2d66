#include "panes/CSizingControlBar.h"

#include <QMainWindow>
#include <QResizeEvent>
#include <utility>

CSizingControlBar::CSizingControlBar(QWidget* parent) : QDockWidget(parent) {}

bool CSizingControlBar::Create(const QString& title, QMainWindow* parent, QSize size, bool gripper, int id) {
    setParent(parent);
    setWindowTitle(title);
    setObjectName(QStringLiteral("SCBar-%1").arg(id));
    mSizeHorz = mSizeVert = mSizeFloat = size;
    mGripperHeight = gripper ? 12 : 0;
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    if (!gripper) setTitleBarWidget(new QWidget(this));
    setMinimumSize(mSizeMin);
    setCursor(Qt::CrossCursor);
    return true;
}

Qt::DockWidgetArea CSizingControlBar::DockArea() const {
    auto* window = qobject_cast<QMainWindow*>(parentWidget());
    if (window == nullptr || isFloating()) return Qt::NoDockWidgetArea;
    return window->dockWidgetArea(const_cast<CSizingControlBar*>(this));
}

bool CSizingControlBar::IsHorzDocked() const {
    const Qt::DockWidgetArea area = DockArea();
    return area == Qt::TopDockWidgetArea || area == Qt::BottomDockWidgetArea;
}

bool CSizingControlBar::IsVertDocked() const {
    const Qt::DockWidgetArea area = DockArea();
    return area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea;
}

bool CSizingControlBar::IsFloating() const { return !IsHorzDocked() && !IsVertDocked(); }

const QSize& CSizingControlBar::CurrentSize() const {
    if (IsHorzDocked()) return mSizeHorz;
    if (IsVertDocked()) return mSizeVert;
    return mSizeFloat;
}

QSize& CSizingControlBar::CurrentSize() { return const_cast<QSize&>(std::as_const(*this).CurrentSize()); }

QSize CSizingControlBar::sizeHint() const { return CurrentSize().expandedTo(mSizeMin); }

QSize CSizingControlBar::minimumSizeHint() const { return mSizeMin; }

void CSizingControlBar::resizeEvent(QResizeEvent* event) {
    QDockWidget::resizeEvent(event);
    // Resizes of a hidden pane come from the layout, not from the user.
    if (isVisible()) CurrentSize() = event->size().expandedTo(mSizeMin);
}
