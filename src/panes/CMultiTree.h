#pragma once
// CMultiTree: a tree in which several items can be selected at once. On top of the
// extended selection of the tree widget (Shift ranges, Ctrl toggles and focus moves,
// also with the arrow keys) it adds the right button's rules: a right click on an
// unselected item selects only that item, on a selected one keeps the selection and
// moves the focus, Ctrl+right click only notes the anchor; a right drag from empty
// space draws a rubber band that selects the rows it meets (Ctrl toggles, Shift adds
// to the rows selected before; Escape deselects everything), scrolling every 75 ms
// while the mouse stands outside; a right click on empty space deselects everything
// unless Ctrl or Shift is held. Collapsing an item deselects its descendants.
// Walks over the items visit the visible items only (none under a collapsed item).
// Before any item's selected state changes, whatever changes it (a click, a key, a
// band, a call), itemSelectionChanging lets the parent refuse that change.
// Multi-selection can be switched off (SetMultiSelect): the tree then behaves as a
// plain single-selection tree. Owned by the pane that holds it; user-interface thread
// only.

#include <QList>
#include <QPoint>
#include <QTimer>
#include <QTreeWidget>
#include <vector>

class QRubberBand;

class CMultiTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit CMultiTree(QWidget* parent = nullptr);
    ~CMultiTree() override;

    int GetSelectedCount() const;
    QTreeWidgetItem* GetFirstSelectedItem() const;
    QTreeWidgetItem* GetNextSelectedItem(QTreeWidgetItem* item) const;
    void GetSelectedList(QList<QTreeWidgetItem*>& list) const;
    void SelectAll(bool select);
    // Every visible item but `except`.
    void SelectOnly(bool select, QTreeWidgetItem* except);
    // The visible items from end1 to end2 inclusive, either order; with `only`, no others.
    void SelectRange(QTreeWidgetItem* end1, QTreeWidgetItem* end2, bool only);
    // Sets the selection of the children (and of their children in expanded items when
    // `recurse`); true when one of them was the focused item.
    bool DeselectChildren(QTreeWidgetItem* item, bool select, bool recurse);
    // Gives the item the focus (it becomes the current item) without changing any
    // selection; null takes the focus away, leaving the item that had it as it was.
    void FocusItem(QTreeWidgetItem* item);
    // Multi-selection on or off; answers the setting before. Switching off deselects
    // every item but the focused one, which keeps the focus.
    bool SetMultiSelect(bool on);

signals:
    // A right click on an item (the item) or a finished rubber band (null).
    void rightClicked(QTreeWidgetItem* item);
    // The item is about to be selected (`selecting`) or deselected; a receiver that
    // sets *refuse keeps it as it is. Sent with multi-selection on, connected directly.
    void itemSelectionChanging(QTreeWidgetItem* item, bool selecting, bool* refuse);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    class VetoingSelectionModel;

    std::vector<QTreeWidgetItem*> VisibleItems() const;
    void SetSelected(QTreeWidgetItem* item, bool select);
    void SelectOnRightClick(QTreeWidgetItem* item, Qt::KeyboardModifiers modifiers);
    void TrackBand(const QPoint& viewportPoint);
    void SelectItemsInRect(const QRect& band);
    void EndBand();
    void OnItemCollapsed(QTreeWidgetItem* item);
    void OnBandTimer();
    bool OnItemLabel(QTreeWidgetItem* item, const QPoint& point) const;
    QPoint ContentOffset() const;

    VetoingSelectionModel* mSelectionModel = nullptr;
    bool mMultiSelect = true;
    QTreeWidgetItem* mAnchorItem = nullptr;
    bool mBandPressed = false;   // right button down on empty space
    bool mBandStarted = false;   // moved beyond the drag distance
    Qt::KeyboardModifiers mBandModifiers;
    QPoint mBandStart;           // content coordinates (viewport + scroll offset)
    QList<QTreeWidgetItem*> mBandBefore;
    QRubberBand* mBand = nullptr;
    QTimer mBandTimer;
};
