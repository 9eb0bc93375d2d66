#pragma once
// CSizingControlBar: the resizable docking pane on which the side panes are built. The
// main window's dock areas do the docking, row sharing and edge dragging; this class
// adds what the panes have in common: one size per docking orientation (top/bottom,
// left/right, floating) starting from the size given to Create, a smallest size of
// 50 x 32, a close button that hides the pane, and the cross-hair cursor. Owned by the
// main window (Qt parent); user-interface thread only.

#include <QDockWidget>
#include <QSize>

class QMainWindow;

class CSizingControlBar : public QDockWidget {
    Q_OBJECT
public:
    explicit CSizingControlBar(QWidget* parent = nullptr);

    // Names the pane after its control id (the main window's saved layout finds it by
    // that name), gives every orientation `size`, shows the title bar with its close
    // button when `gripper` is set. True.
    bool Create(const QString& title, QMainWindow* parent, QSize size, bool gripper, int id);

    bool IsHorzDocked() const;
    bool IsVertDocked() const;
    bool IsFloating() const;

    // The size kept for the current orientation, at least mSizeMin.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    QSize mSizeHorz{200, 200};
    QSize mSizeVert{200, 200};
    QSize mSizeFloat{200, 200};
    QSize mSizeMin{50, 32};
    int mGripperHeight = 0;

protected:
    // A resize by the user is kept as the size of the orientation the pane is in.
    void resizeEvent(QResizeEvent* event) override;

private:
    Qt::DockWidgetArea DockArea() const;
    QSize& CurrentSize();
    const QSize& CurrentSize() const;
};
