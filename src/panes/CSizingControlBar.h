#pragma once
// CSizingControlBar: the resizable docking pane on which the side panes are built. The
// main window's dock areas do the docking, row sharing and edge dragging; this class
// adds what the panes have in common: one size per docking orientation (top/bottom,
// left/right, floating) starting from the size given to Create, a smallest size of
// 50 x 32, a close button that hides the pane, and the cross-hair cursor. A pane the
// user shows again gets its kept size back in its dock row. Every created bar is
// listed in mSizingBars, whose sizes can be read from and written to a profile.
// Owned by the main window (Qt parent); user-interface thread only.

#include <QDockWidget>
#include <QSize>
#include <vector>

class QMainWindow;
class QSettings;

class CSizingControlBar : public QDockWidget {
    Q_OBJECT
public:
    explicit CSizingControlBar(QWidget* parent = nullptr);

    // Names the pane after its control id (the main window's saved layout finds it by
    // that name), gives every orientation `size`, shows the title bar with its close
    // button when `gripper` is set, and lists the bar in mSizingBars. True.
    bool Create(const QString& title, QMainWindow* parent, QSize size, bool gripper, int id);
    ~CSizingControlBar() override;

    // The three sizes from, or to, the section "<profileName>-SCBar-<id>" of `profile`
    // (keys "sizeHorzCX" ... "sizeFloatCY"). A key that is absent or not a number keeps
    // the current size; every size read is raised to mSizeMin.
    virtual void ReadBarSizes(QSettings& profile, const QString& profileName);
    virtual void WriteBarSizes(QSettings& profile, const QString& profileName);
    // ReadBarSizes or WriteBarSizes on every bar of mSizingBars; the number of bars.
    static int LoadAllBarSizes(QSettings& profile, const QString& profileName);
    static int SaveAllBarSizes(QSettings& profile, const QString& profileName);

    // Index of `bar` in mSizingBars, or -1.
    static int FindSizingBar(const CSizingControlBar* bar);
    // Every bar between its Create and its destruction, in order of creation.
    static std::vector<CSizingControlBar*> mSizingBars;

    bool IsHorzDocked() const;
    bool IsVertDocked() const;
    bool IsFloating() const;

    // The size kept for the current orientation, at least mSizeMin.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // Showing a docked bar of a shown window gives its dock row the bar's kept size, or
    // keeps the row's size where a shown neighbour is larger, as a pane the user opens
    // comes back at the size it had rather than at whatever its row was left at. Hiding
    // a bar changes no other bar's size.
    void setVisible(bool visible) override;

    QSize mSizeHorz{200, 200};
    QSize mSizeVert{200, 200};
    QSize mSizeFloat{200, 200};
    QSize mSizeMin{50, 32};
    int mGripperHeight = 0;

protected:
    // A resize by the user is kept as the size of the orientation the pane is in.
    void resizeEvent(QResizeEvent* event) override;

private:
    void ApplyKeptSize();
    // The shown main window this bar is docked in, with the direction in which its dock
    // area's shared extent runs; null while floating or while the window is not shown.
    QMainWindow* ShownDockWindow(Qt::Orientation& across) const;
    // The largest size across this bar's dock area (width for left and right, height for
    // top and bottom) of the other shown bars docked in it; 0 when there are none.
    int ShownNeighboursExtent() const;
    // "<profileName>-SCBar-<id>".
    QString ProfileSection(const QString& profileName) const;
    Qt::DockWidgetArea DockArea() const;
    QSize& CurrentSize();
    const QSize& CurrentSize() const;

    int mControlId = 0;  // the id given to Create
};
