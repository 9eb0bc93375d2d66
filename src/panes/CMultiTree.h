#pragma once
// CMultiTree: a tree in which several items can be selected at once. The left button and
// the keys keep the tree's own single selection (a left click selects the clicked item
// alone, whatever modifier is held), except Up and Down: with Shift they select the range
// from the anchor, with Ctrl they move the focus only. The right button carries the
// multiple selection: a right click on an unselected item selects only that item, on a
// selected one keeps the selection and moves the focus, Ctrl+right click only notes the
// anchor; a right drag from empty space draws a rubber band that selects the rows it
// meets (Ctrl toggles, Shift adds to the rows selected before; Escape deselects
// everything), scrolling every 75 ms while the mouse stands outside; a right click on
// empty space deselects everything unless Ctrl or Shift is held. Collapsing an item
// deselects its descendants. Walks over the items visit the visible items only (none
// under a collapsed item).
// Every change of an item's focus or selected state, whatever makes it (a click, a key,
// a band, a call), goes through ChangeItemSelection, which lets the parent refuse a
// selection change before it is made and tells it afterwards (the `notification`
// signal, connected directly). Clicks and drags on items are told the same way.
// OnLButtonDown applies the right button's rules to the left one (Ctrl toggles an item at
// the release, Shift selects the range from the anchor, a left drag from empty space draws
// the band); nothing calls it from the mouse events. A gesture, on an item or a band, ends
// at the first release of the left or the right button, not only of its own; the other
// button's press meanwhile does nothing, and a button still down when the gesture
// ends is ignored until its release. A gesture ends without telling a click or a drag
// when the tree loses the mouse meanwhile (its window is deactivated, a popup opens, the
// release goes elsewhere); a band then ends as if released.
// Multi-selection can be switched off (SetMultiSelect): the tree then behaves as a
// plain single-selection tree that tells nothing. Owned by the pane that holds it;
// user-interface thread only.

#include <QList>
#include <QPersistentModelIndex>
#include <QPoint>
#include <QTimer>
#include <QTreeWidget>
#include <vector>

class QRubberBand;

class CMultiTree : public QTreeWidget {
    Q_OBJECT
public:
    // Item state bits, as GetItemState answers and ChangeItemSelection takes them.
    static constexpr unsigned Focused = 0x1;   // the current item (the caret)
    static constexpr unsigned Selected = 0x2;
    static constexpr unsigned Expanded = 0x20;

    // Notification codes.
    static constexpr int Click = -2;           // left button click (or a finished band)
    static constexpr int RClick = -5;          // right button click (or a finished band)
    static constexpr int SelChanging = -401;   // before an item's selected state changes; nonzero refuses
    static constexpr int SelChanged = -402;    // after it changed
    static constexpr int BeginDrag = -407;     // left drag started on an item
    static constexpr int BeginRDrag = -408;    // right drag started on an item

    // What the parent is told. A selection change names the item in mItemNew when it is
    // being selected, in mItemOld when deselected; a click on an item names it in
    // mItemNew, a finished band names none; a drag names its item and mPoint, where the
    // button went down (viewport coordinates).
    struct Notification {
        int mCode = 0;
        CMultiTree* mFrom = nullptr;
        int mIdFrom = 0;   // the tree's control id: its object name as a number
        QTreeWidgetItem* mItemNew = nullptr;
        QTreeWidgetItem* mItemOld = nullptr;
        QPoint mPoint;
    };

    explicit CMultiTree(QWidget* parent = nullptr);
    ~CMultiTree() override;

    int GetSelectedCount() const;
    QTreeWidgetItem* GetFirstSelectedItem() const;
    QTreeWidgetItem* GetNextSelectedItem(QTreeWidgetItem* item) const;
    void GetSelectedList(QList<QTreeWidgetItem*>& list) const;
    // The item's Focused, Selected and Expanded bits that mask asks for.
    unsigned GetItemState(QTreeWidgetItem* item, unsigned mask) const;
    // Sets the item's Focused, Selected and Expanded bits under mask to those of state.
    // Moving the focus leaves every selection as it is. A selected state that changes is
    // offered to the parent first (SelChanging) and told afterwards (SelChanged). False
    // for an item of another tree (nothing changed) or when the parent refused: the focus
    // has then moved, and the selected and expanded bits are as they were.
    bool ChangeItemSelection(QTreeWidgetItem* item, unsigned state, unsigned mask);
    void SelectAll(bool select);
    // Every visible item but `except`.
    void SelectOnly(bool select, QTreeWidgetItem* except);
    // The visible items from end1 to end2 inclusive, either order (from the visible end
    // to the last visible item when the other is hidden); with `only`, no others.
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
    // Fills in the sender and its id, tells the parent and answers the parent's result.
    long NotifyParent(Notification& record);
    // True while the parent is being told.
    bool Notifying() const { return mNotifying; }
    // The press of the left button with the multiple-selection rules.
    void OnLButtonDown(QMouseEvent* event);

    // The band selects the items whose text it meets rather than their whole rows.
    bool mBandTextOnly = false;

signals:
    // To the parent; a receiver sets *result (0 to start with) to answer.
    void notification(const CMultiTree::Notification& record, long* result);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;

private:
    class SelectionModel;

    std::vector<QTreeWidgetItem*> VisibleItems() const;
    void OnRButtonDown(QMouseEvent* event);
    void OnButtonDown(bool left, QMouseEvent* event);
    void SelectOnClick(QTreeWidgetItem* item, bool left, Qt::KeyboardModifiers modifiers);
    void TrackClickMove(const QPoint& point);
    void TrackClickEnd();
    void TrackBand(const QPoint& viewportPoint);
    void SelectItemsInRect(const QRect& band);
    void EndBand();
    void LoseCapture();
    void UpdateSelectedText();
    void OnKeyDown(QKeyEvent* event);
    void OnItemExpanding(QTreeWidgetItem* item);
    void OnBandTimer();
    long Notify(int code, QTreeWidgetItem* itemNew, QTreeWidgetItem* itemOld = nullptr, QPoint point = {});
    QRect TextRect(QTreeWidgetItem* item) const;
    bool OnItemLabel(QTreeWidgetItem* item, const QPoint& point) const;
    bool OnExpandButton(QTreeWidgetItem* item, const QPoint& point) const;
    static bool BeyondDragDistance(const QPoint& from, const QPoint& to);
    QPoint ContentOffset() const;

    SelectionModel* mSelectionModel = nullptr;
    bool mMultiSelect = true;
    // Kept as a model index so that it lets go of an item that is deleted.
    QPersistentModelIndex mAnchorItem;
    bool mNotifying = false;
    // A button held on an item (the left one anywhere) until it is released (a click) or
    // moved beyond the drag distance (a drag).
    struct ClickTrack {
        bool mPressed = false;
        bool mDragged = false;
        bool mLeft = false;
        QPersistentModelIndex mItem;
        QPoint mStart;
        Qt::KeyboardModifiers mModifiers;
        // The view's own press took the button: the selection is the view's, and so is
        // the release that ends the gesture.
        bool mViewPress = false;
    };
    ClickTrack mClick;
    // Buttons down whose press the view's own handling has not seen, or has seen closed:
    // their moves and release are not the view's.
    Qt::MouseButtons mTaken;
    bool mBandPressed = false;   // a button down on empty space
    bool mBandLeft = false;      // that button is the left one
    bool mBandStarted = false;   // moved beyond the drag distance
    Qt::KeyboardModifiers mBandModifiers;
    QPoint mBandStart;           // content coordinates (viewport + scroll offset)
    QList<QTreeWidgetItem*> mBandBefore;
    QRubberBand* mBand = nullptr;
    QTimer mBandTimer;
};
