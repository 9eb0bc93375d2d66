#include "panes/CMultiTree.h"

#include <algorithm>
#include <cstdlib>

#include <QApplication>
#include <QCursor>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRubberBand>
#include <QScrollBar>
#include <QSet>
#include <QSignalBlocker>
#include <QTreeWidgetItemIterator>

// The tree's selection model. The view's own changes of the selection (its clicks, its
// keys, a clear) come through select(): the change is worked out with the signals held
// back and undone, and each item it would flip is handed to ChangeItemSelection, so that
// the parent is asked about it as about every other change. ChangeItemSelection sets the
// state itself through SetRow, past this.
class CMultiTree::SelectionModel : public QItemSelectionModel {
public:
    SelectionModel(QAbstractItemModel* model, CMultiTree* tree) : QItemSelectionModel(model, tree), mTree(tree) {}

    using QItemSelectionModel::select;
    void select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command) override {
        if (mTree == nullptr || !mTree->mMultiSelect) {
            QItemSelectionModel::select(selection, command);
            return;
        }
        const QItemSelection before = this->selection();
        const QSet<QPersistentModelIndex> rowsBefore = SelectedRows();
        QSet<QPersistentModelIndex> rowsAfter;
        {
            const QSignalBlocker hold(this);
            QItemSelectionModel::select(selection, command);
            rowsAfter = SelectedRows();
            QItemSelectionModel::select(before, ClearAndSelect);
        }
        if (rowsAfter == rowsBefore) return;
        for (QTreeWidgetItemIterator it(mTree); *it != nullptr; ++it) {
            const QPersistentModelIndex row(mTree->indexFromItem(*it));
            const bool selected = rowsAfter.contains(row);
            if (selected != rowsBefore.contains(row)) mTree->ChangeItemSelection(*it, selected ? Selected : 0, Selected);
        }
    }

    void SetRow(const QModelIndex& row, bool select) {
        QItemSelectionModel::select(QItemSelection(row, row), (select ? Select : Deselect) | Rows);
    }

    // The tree's destructor lets go: the items' model clears the selection while the
    // widget beneath the tree is destroyed.
    void Detach() { mTree = nullptr; }

private:
    QSet<QPersistentModelIndex> SelectedRows() const {
        QSet<QPersistentModelIndex> rows;
        for (const QModelIndex& index : selection().indexes()) rows.insert(index.siblingAtColumn(0));
        return rows;
    }

    CMultiTree* mTree;
};

CMultiTree::CMultiTree(QWidget* parent) : QTreeWidget(parent) {
    QItemSelectionModel* plain = selectionModel();
    auto* own = new SelectionModel(model(), this);
    mSelectionModel = own;
    setSelectionModel(own);
    delete plain;
    // The tree widget tied its items' selected state and its item signals to the model it
    // made itself; the same ties to this one.
    connect(own, SIGNAL(selectionChanged(QItemSelection, QItemSelection)), this,
            SLOT(_q_selectionChanged(QItemSelection, QItemSelection)));
    connect(own, &QItemSelectionModel::selectionChanged, this, &QTreeWidget::itemSelectionChanged);
    connect(own, SIGNAL(currentChanged(QModelIndex, QModelIndex)), this,
            SLOT(_q_emitCurrentItemChanged(QModelIndex, QModelIndex)));
    // The view's own clicks and keys select a single item (selectionCommand); selecting
    // several is this class's business.
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The band keeps its start in content pixels, so the scroll position must be pixels too.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    mBandTimer.setInterval(75);
    connect(&mBandTimer, &QTimer::timeout, this, &CMultiTree::OnBandTimer);
    // Qt tells of a collapse only once it is done; the children are still there to walk.
    connect(this, &QTreeWidget::itemCollapsed, this, &CMultiTree::OnItemExpanding);
}

CMultiTree::~CMultiTree() { mSelectionModel->Detach(); }

std::vector<QTreeWidgetItem*> CMultiTree::VisibleItems() const {
    std::vector<QTreeWidgetItem*> items;
    for (QTreeWidgetItem* item = topLevelItem(0); item != nullptr; item = itemBelow(item)) items.push_back(item);
    return items;
}

int CMultiTree::GetSelectedCount() const {
    int count = 0;
    for (QTreeWidgetItem* item : VisibleItems()) count += item->isSelected() ? 1 : 0;
    return count;
}

QTreeWidgetItem* CMultiTree::GetFirstSelectedItem() const {
    for (QTreeWidgetItem* item : VisibleItems())
        if (item->isSelected()) return item;
    return nullptr;
}

QTreeWidgetItem* CMultiTree::GetNextSelectedItem(QTreeWidgetItem* item) const {
    for (QTreeWidgetItem* next = itemBelow(item); next != nullptr; next = itemBelow(next))
        if (next->isSelected()) return next;
    return nullptr;
}

void CMultiTree::GetSelectedList(QList<QTreeWidgetItem*>& list) const {
    list.clear();
    for (QTreeWidgetItem* item : VisibleItems())
        if (item->isSelected()) list.append(item);
}

unsigned CMultiTree::GetItemState(QTreeWidgetItem* item, unsigned mask) const {
    unsigned state = 0;
    if (item->isSelected()) state |= Selected;
    if (item->isExpanded()) state |= Expanded;
    if (item == currentItem()) state |= Focused;
    return state & mask;
}

bool CMultiTree::ChangeItemSelection(QTreeWidgetItem* item, unsigned state, unsigned mask) {
    const QModelIndex index = item != nullptr ? indexFromItem(item) : QModelIndex();
    if (!index.isValid()) return false;
    // The focus moves before the parent is asked, so a refused selection leaves it moved.
    if (mask & Focused) {
        const bool isCaret = item == currentItem();
        // The current index alone: moving the focus leaves every selection as it was.
        if ((state & Focused) && !isCaret)
            mSelectionModel->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        else if (!(state & Focused) && isCaret)
            mSelectionModel->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    const bool select = (state & Selected) != 0;
    if ((mask & Selected) && item->isSelected() != select) {
        const bool tell = mMultiSelect;
        if (tell && Notify(SelChanging, select ? item : nullptr, select ? nullptr : item) != 0) return false;
        mSelectionModel->SetRow(index, select);
        if (tell) Notify(SelChanged, select ? item : nullptr, select ? nullptr : item);
    }
    if (mask & Expanded) item->setExpanded((state & Expanded) != 0);
    return true;
}

void CMultiTree::SelectAll(bool select) { SelectOnly(select, nullptr); }

void CMultiTree::SelectOnly(bool select, QTreeWidgetItem* except) {
    for (QTreeWidgetItem* item : VisibleItems())
        if (item != except) ChangeItemSelection(item, select ? Selected : 0, Selected);
}

void CMultiTree::SelectRange(QTreeWidgetItem* end1, QTreeWidgetItem* end2, bool only) {
    const std::vector<QTreeWidgetItem*> items = VisibleItems();
    const auto low = std::find_if(items.begin(), items.end(),
                                  [&](QTreeWidgetItem* item) { return item == end1 || item == end2; });
    // An end that is not shown (under a collapsed item, or none) is never met: the range
    // then runs from the end that is to the last item shown.
    auto high = low == items.end() ? low : std::find(low, items.end(), *low == end1 ? end2 : end1);
    if (high != items.end()) ++high;
    for (auto it = items.begin(); it != items.end(); ++it) {
        const bool inside = it >= low && it < high;
        if (inside || only) ChangeItemSelection(*it, inside ? Selected : 0, Selected);
    }
}

bool CMultiTree::DeselectChildren(QTreeWidgetItem* item, bool select, bool recurse) {
    bool hadFocus = false;
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem* child = item->child(i);
        const unsigned state = GetItemState(child, Selected | Focused | Expanded);
        ChangeItemSelection(child, select ? Selected : 0, Selected);
        hadFocus = hadFocus || (state & Focused) != 0;
        if (recurse && (state & Expanded)) hadFocus = DeselectChildren(child, select, recurse) || hadFocus;
    }
    return hadFocus;
}

void CMultiTree::FocusItem(QTreeWidgetItem* item) {
    if (item != nullptr)
        ChangeItemSelection(item, Focused, Focused);
    else if (currentItem() != nullptr)
        ChangeItemSelection(currentItem(), 0, Focused);
}

bool CMultiTree::SetMultiSelect(bool on) {
    const bool before = mMultiSelect;
    if (!on && mMultiSelect) SelectOnly(false, currentItem());
    mMultiSelect = on;
    return before;
}

long CMultiTree::NotifyParent(Notification& record) {
    record.mFrom = this;
    record.mIdFrom = objectName().toInt();
    const bool notifying = mNotifying;
    mNotifying = true;
    long result = 0;
    emit notification(record, &result);
    mNotifying = notifying;
    return result;
}

long CMultiTree::Notify(int code, QTreeWidgetItem* itemNew, QTreeWidgetItem* itemOld, QPoint point) {
    Notification record;
    record.mCode = code;
    record.mItemNew = itemNew;
    record.mItemOld = itemOld;
    record.mPoint = point;
    return NotifyParent(record);
}

void CMultiTree::OnItemExpanding(QTreeWidgetItem* item) {
    if (!mMultiSelect) return;
    // Hidden items keep no selection; the focus must not fall onto the collapsed item
    // (and select it) when it was not selected itself.
    const bool itemSelected = GetItemState(item, Selected) != 0;
    if (DeselectChildren(item, false, true) && !itemSelected) FocusItem(nullptr);
}

void CMultiTree::SelectOnClick(QTreeWidgetItem* item, bool left, Qt::KeyboardModifiers modifiers) {
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    if (ctrl && !shift) {
        // The left button toggles the item at the release.
        mAnchorItem = left ? QPersistentModelIndex() : QPersistentModelIndex(indexFromItem(item));
        return;
    }
    if (shift) {
        if (!left) return;
        if (!mAnchorItem.isValid() && currentItem() != nullptr) mAnchorItem = indexFromItem(currentItem());
        QTreeWidgetItem* anchor = itemFromIndex(mAnchorItem);
        SelectRange(anchor != nullptr ? anchor : item, item, !ctrl);
        ChangeItemSelection(item, Focused, Focused);
        return;
    }
    if (!item->isSelected()) SelectOnly(false, item);
    ChangeItemSelection(item, Focused | Selected, Focused | Selected);
    if (left) mAnchorItem = QPersistentModelIndex();
}

QRect CMultiTree::TextRect(QTreeWidgetItem* item) const {
    const QRect cell = visualRect(indexFromItem(item, 0));
    const int labelRight = cell.left() + fontMetrics().horizontalAdvance(item->text(0)) + 12;
    return QRect(cell.topLeft(), QPoint(std::min(labelRight, cell.right()), cell.bottom()));
}

bool CMultiTree::OnItemLabel(QTreeWidgetItem* item, const QPoint& point) const {
    // The indent and the space right of the text belong to the rubber band, as empty space.
    return TextRect(item).contains(point);
}

bool CMultiTree::OnExpandButton(QTreeWidgetItem* item, const QPoint& point) const {
    const bool hasButton = item->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator ||
                           (item->childIndicatorPolicy() == QTreeWidgetItem::DontShowIndicatorWhenChildless &&
                            item->childCount() > 0);
    if (!hasButton || (item->parent() == nullptr && !rootIsDecorated())) return false;
    const QRect cell = visualRect(indexFromItem(item, 0));
    return point.x() < cell.left() && point.x() >= cell.left() - indentation();
}

QPoint CMultiTree::ContentOffset() const {
    return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

bool CMultiTree::BeyondDragDistance(const QPoint& from, const QPoint& to) {
    const int distance = QApplication::startDragDistance();
    return std::abs(to.x() - from.x()) > distance || std::abs(to.y() - from.y()) > distance;
}

QItemSelectionModel::SelectionFlags CMultiTree::selectionCommand(const QModelIndex& index, const QEvent* event) const {
    if (!mMultiSelect) return QTreeWidget::selectionCommand(index, event);
    if (!index.isValid()) return QItemSelectionModel::NoUpdate;
    if (event != nullptr) {
        switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
            return QItemSelectionModel::NoUpdate;
        case QEvent::KeyPress: {
            // These move the focus only; OnKeyDown does the rest.
            const auto* key = static_cast<const QKeyEvent*>(event);
            if ((key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) &&
                (key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)))
                return QItemSelectionModel::NoUpdate;
            break;
        }
        default:
            break;
        }
    }
    // A press or a key, whatever modifier is held, selects the one item.
    return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
}

void CMultiTree::mousePressEvent(QMouseEvent* event) {
    // A taken button that is up now (as the one being pressed was) had its release go elsewhere.
    mTaken &= event->buttons() & ~event->button();
    if (mClick.mPressed || mBandPressed) {
        // A gesture holds the mouse until its first release; the view must not start a
        // press of its own meanwhile, nor another gesture start.
        mTaken |= event->button();
        event->accept();
        return;
    }
    if (mMultiSelect && event->button() == Qt::RightButton) {
        OnRButtonDown(event);
        return;
    }
    QTreeWidget::mousePressEvent(event);
    if (!mMultiSelect || event->button() != Qt::LeftButton) return;
    // The tree's own single selection is made; the click or drag is told afterwards.
    QTreeWidgetItem* item = itemAt(event->position().toPoint());
    mClick = {true,
              false,
              true,
              item != nullptr ? QPersistentModelIndex(indexFromItem(item)) : QPersistentModelIndex(),
              event->position().toPoint(),
              event->modifiers(),
              true};
}

void CMultiTree::OnRButtonDown(QMouseEvent* event) { OnButtonDown(false, event); }

void CMultiTree::OnLButtonDown(QMouseEvent* event) { OnButtonDown(true, event); }

void CMultiTree::OnButtonDown(bool left, QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    QTreeWidgetItem* item = itemAt(point);
    if (!mMultiSelect || (item != nullptr && OnExpandButton(item, point))) {
        QTreeWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    mTaken |= event->button();
    if (item != nullptr && OnItemLabel(item, point)) {
        SelectOnClick(item, left, event->modifiers());
        mClick = {true, false, left, QPersistentModelIndex(indexFromItem(item)), point, event->modifiers(), false};
        return;
    }
    if (!hasFocus()) setFocus(Qt::MouseFocusReason);
    mBandPressed = true;
    mBandLeft = left;
    mBandStarted = false;
    mBandModifiers = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
    mBandBefore.clear();
    if (mBandModifiers) GetSelectedList(mBandBefore);
    mBandStart = point + ContentOffset();
    mBandTimer.start();
}

void CMultiTree::mouseMoveEvent(QMouseEvent* event) {
    mTaken &= event->buttons();
    const QPoint point = event->position().toPoint();
    if (mBandPressed)
        TrackBand(point);
    else if (mClick.mPressed)
        TrackClickMove(point);   // and not the view's own move: it would start a drag of its own
    else if (mTaken)
        event->accept();   // the view would drag a button whose press it has not (or no longer) seen
    else
        QTreeWidget::mouseMoveEvent(event);
}

void CMultiTree::TrackClickMove(const QPoint& point) {
    if (mClick.mDragged || !BeyondDragDistance(mClick.mStart, point)) return;
    mClick.mDragged = true;
    QTreeWidgetItem* item = itemFromIndex(mClick.mItem);
    if (item == nullptr) return;
    ChangeItemSelection(item, Focused | Selected, Focused | Selected);
    // A tree that takes no drags (as the cluster definition pane's) tells of none.
    if (dragEnabled()) Notify(mClick.mLeft ? BeginDrag : BeginRDrag, item, nullptr, mClick.mStart);
}

void CMultiTree::TrackClickEnd() {
    const ClickTrack click = mClick;
    mClick = {};
    if (click.mDragged) return;
    QTreeWidgetItem* item = itemFromIndex(click.mItem);
    if (click.mLeft && !click.mViewPress && item != nullptr && !(click.mModifiers & Qt::ShiftModifier)) {
        unsigned state = Selected;
        if (click.mModifiers & Qt::ControlModifier)
            state = item->isSelected() ? 0 : Selected;
        else
            SelectOnly(false, item);
        ChangeItemSelection(item, state | Focused, Focused | Selected);
    }
    if (!hasFocus()) setFocus(Qt::MouseFocusReason);
    Notify(click.mLeft ? Click : RClick, item);
}

void CMultiTree::OnBandTimer() {
    const QPoint point = viewport()->mapFromGlobal(QCursor::pos());
    if (!viewport()->rect().contains(point)) TrackBand(point);
}

void CMultiTree::TrackBand(const QPoint& point) {
    const QPoint startNow = mBandStart - ContentOffset();
    if (!mBandStarted) {
        if (!BeyondDragDistance(startNow, point)) return;
        mBandStarted = true;
        if (!mBandModifiers) SelectAll(false);
        if (mBand == nullptr) mBand = new QRubberBand(QRubberBand::Rectangle, viewport());
        mBand->show();
    }
    const QRect area = viewport()->rect();
    if (point.y() < area.top())
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (point.y() >= area.bottom())
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    if (point.x() < area.left())
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (point.x() >= area.right())
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    const QRect band = QRect(mBandStart - ContentOffset(), point).normalized();
    mBand->setGeometry(band.intersected(area));
    SelectItemsInRect(band);
}

void CMultiTree::SelectItemsInRect(const QRect& band) {
    const bool ctrl = mBandModifiers & Qt::ControlModifier;
    const bool shift = mBandModifiers & Qt::ShiftModifier;
    for (QTreeWidgetItem* item : VisibleItems()) {
        QRect row = visualItemRect(item);
        row.setLeft(0);
        row.setRight(viewport()->width() - 1);
        if (mBandTextOnly) row = TextRect(item);
        const bool before = mBandBefore.contains(item);
        if (row.intersects(band)) {
            if (!item->isSelected() && !before)
                ChangeItemSelection(item, Selected, Selected);
            else if (ctrl && before)
                ChangeItemSelection(item, 0, Selected);
            else if (shift && before)
                mBandBefore.removeAll(item);
        } else {
            if (item->isSelected() && !before) ChangeItemSelection(item, 0, Selected);
            if (before) ChangeItemSelection(item, Selected, Selected);
        }
    }
}

void CMultiTree::EndBand() {
    mBandTimer.stop();
    mBandPressed = false;
    if (mBand != nullptr) mBand->hide();
    // A click on empty space without a modifier clears the selection.
    if (!mBandStarted && !mBandModifiers) SelectAll(false);
    mBandBefore.clear();
    Notify(mBandLeft ? Click : RClick, nullptr);
}

void CMultiTree::LoseCapture() {
    mClick = {};   // neither a click nor a drag
    if (mBandPressed) EndBand();
}

void CMultiTree::mouseReleaseEvent(QMouseEvent* event) {
    const bool taken = mTaken & event->button();
    mTaken &= ~event->button();
    // Either button's release ends a gesture, whichever went down first.
    const bool ends = event->button() == Qt::LeftButton || event->button() == Qt::RightButton;
    if (mBandPressed && ends) {
        EndBand();
        event->accept();
        return;
    }
    if (mClick.mPressed && ends) {
        if (mClick.mViewPress) {
            // The view closes its press on whichever release comes; its button, if still
            // down, is the tree's from now on.
            QTreeWidget::mouseReleaseEvent(event);
            mTaken |= event->buttons() & Qt::LeftButton;
        } else {
            event->accept();
        }
        TrackClickEnd();
        return;
    }
    if (taken)
        event->accept();
    else
        QTreeWidget::mouseReleaseEvent(event);
}

void CMultiTree::focusInEvent(QFocusEvent* event) {
    QTreeWidget::focusInEvent(event);
    UpdateSelectedText();
}

void CMultiTree::focusOutEvent(QFocusEvent* event) {
    QTreeWidget::focusOutEvent(event);
    UpdateSelectedText();
    if (event->reason() == Qt::PopupFocusReason) LoseCapture();
}

void CMultiTree::changeEvent(QEvent* event) {
    QTreeWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) LoseCapture();
}

void CMultiTree::UpdateSelectedText() {
    // Every selected item, not the current one alone, shows whether the tree has the focus.
    if (!mMultiSelect) return;
    for (QTreeWidgetItem* item : VisibleItems())
        if (item->isSelected()) viewport()->update(TextRect(item));
}

void CMultiTree::keyPressEvent(QKeyEvent* event) {
    if (mBandPressed && event->key() == Qt::Key_Escape) {
        SelectAll(false);
        EndBand();
        event->accept();
        return;
    }
    if (!mMultiSelect) {
        QTreeWidget::keyPressEvent(event);
        return;
    }
    OnKeyDown(event);
}

void CMultiTree::OnKeyDown(QKeyEvent* event) {
    const bool up = event->key() == Qt::Key_Up;
    if (!up && event->key() != Qt::Key_Down) {
        QTreeWidget::keyPressEvent(event);
        return;
    }
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    QTreeWidgetItem* caret = currentItem();
    if (!mAnchorItem.isValid() && caret != nullptr) mAnchorItem = indexFromItem(caret);
    if (!ctrl && !shift) {
        mAnchorItem = QPersistentModelIndex();
        SelectAll(false);
    }
    QTreeWidget::keyPressEvent(event);
    if (caret == nullptr || (!ctrl && !shift)) return;
    QTreeWidgetItem* next = up ? itemAbove(caret) : itemBelow(caret);
    if (next == nullptr) next = caret;
    if (shift)
        SelectRange(itemFromIndex(mAnchorItem), next, true);
    else
        ChangeItemSelection(next, Focused, Focused);
}
