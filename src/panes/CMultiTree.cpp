#include "panes/CMultiTree.h"

#include <algorithm>

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QRubberBand>
#include <QScrollBar>
#include <QSet>
#include <QSignalBlocker>
#include <QTreeWidgetItemIterator>

// The tree's selection model, which asks the tree's parent before each item's selected
// state changes. Every change of the selection, the view's own clicks and keys
// included, comes through select(): the change is made with the signals held back,
// each item it flipped is offered to itemSelectionChanging, refused ones are put back,
// and the views then hear of what remains.
class CMultiTree::VetoingSelectionModel : public QItemSelectionModel {
public:
    VetoingSelectionModel(QAbstractItemModel* model, CMultiTree* tree) : QItemSelectionModel(model, tree), mTree(tree) {}

    using QItemSelectionModel::select;
    void select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command) override {
        if (mTree == nullptr || !mTree->mMultiSelect ||
            !mTree->isSignalConnected(QMetaMethod::fromSignal(&CMultiTree::itemSelectionChanging))) {
            QItemSelectionModel::select(selection, command);
            return;
        }
        const QSet<QPersistentModelIndex> before = SelectedRows();
        {
            const QSignalBlocker hold(this);
            QItemSelectionModel::select(selection, command);
        }
        const QSet<QPersistentModelIndex> after = SelectedRows();
        for (QTreeWidgetItemIterator it(mTree); *it != nullptr; ++it) {
            const QPersistentModelIndex row(mTree->indexFromItem(*it));
            const bool selecting = after.contains(row) && !before.contains(row);
            const bool deselecting = before.contains(row) && !after.contains(row);
            if (!selecting && !deselecting) continue;
            bool refuse = false;
            emit mTree->itemSelectionChanging(*it, selecting, &refuse);
            if (!refuse) continue;
            const QSignalBlocker hold(this);
            const QModelIndex index(row);
            QItemSelectionModel::select(QItemSelection(index, index), (selecting ? Deselect : Select) | Rows);
        }
        const QSet<QPersistentModelIndex> now = SelectedRows();
        if (now != before) emit selectionChanged(RowsOf(now - before), RowsOf(before - now));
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
    QItemSelection RowsOf(const QSet<QPersistentModelIndex>& rows) const {
        QItemSelection ranges;
        for (const QPersistentModelIndex& row : rows) {
            const QModelIndex first(row);
            ranges.select(first, first.siblingAtColumn(model()->columnCount(first.parent()) - 1));
        }
        return ranges;
    }

    CMultiTree* mTree;
};

CMultiTree::CMultiTree(QWidget* parent) : QTreeWidget(parent) {
    QItemSelectionModel* plain = selectionModel();
    auto* vetoing = new VetoingSelectionModel(model(), this);
    mSelectionModel = vetoing;
    setSelectionModel(vetoing);
    delete plain;
    // The tree widget tied its items' selected state and its item signals to the model it
    // made itself; the same ties to this one.
    connect(vetoing, SIGNAL(selectionChanged(QItemSelection, QItemSelection)), this,
            SLOT(_q_selectionChanged(QItemSelection, QItemSelection)));
    connect(vetoing, &QItemSelectionModel::selectionChanged, this, &QTreeWidget::itemSelectionChanged);
    connect(vetoing, SIGNAL(currentChanged(QModelIndex, QModelIndex)), this,
            SLOT(_q_emitCurrentItemChanged(QModelIndex, QModelIndex)));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(false);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    // The band keeps its start in content pixels, so the scroll position must be pixels too.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    mBandTimer.setInterval(75);
    connect(&mBandTimer, &QTimer::timeout, this, &CMultiTree::OnBandTimer);
    connect(this, &QTreeWidget::itemCollapsed, this, &CMultiTree::OnItemCollapsed);
}

std::vector<QTreeWidgetItem*> CMultiTree::VisibleItems() const {
    std::vector<QTreeWidgetItem*> items;
    for (QTreeWidgetItem* item = topLevelItem(0); item != nullptr; item = itemBelow(item)) items.push_back(item);
    return items;
}

void CMultiTree::SetSelected(QTreeWidgetItem* item, bool select) {
    if (item->isSelected() == select) return;
    // Through the selection model, not QTreeWidgetItem::setSelected: that marks the item
    // as asked even when the parent refused the change.
    selectionModel()->select(indexFromItem(item),
                             (select ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                                 QItemSelectionModel::Rows);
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

void CMultiTree::SelectAll(bool select) { SelectOnly(select, nullptr); }

void CMultiTree::SelectOnly(bool select, QTreeWidgetItem* except) {
    for (QTreeWidgetItem* item : VisibleItems())
        if (item != except) SetSelected(item, select);
}

void CMultiTree::SelectRange(QTreeWidgetItem* end1, QTreeWidgetItem* end2, bool only) {
    const std::vector<QTreeWidgetItem*> items = VisibleItems();
    const auto first = std::find(items.begin(), items.end(), end1);
    const auto second = std::find(items.begin(), items.end(), end2);
    if (first == items.end() || second == items.end()) return;
    const auto low = std::min(first, second);
    const auto high = std::max(first, second);
    for (auto it = items.begin(); it != items.end(); ++it) {
        if (it >= low && it <= high)
            SetSelected(*it, true);
        else if (only)
            SetSelected(*it, false);
    }
}

bool CMultiTree::DeselectChildren(QTreeWidgetItem* item, bool select, bool recurse) {
    bool hadFocus = false;
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem* child = item->child(i);
        SetSelected(child, select);
        hadFocus = hadFocus || child == currentItem();
        if (recurse && child->isExpanded()) hadFocus = DeselectChildren(child, select, recurse) || hadFocus;
    }
    return hadFocus;
}

CMultiTree::~CMultiTree() { mSelectionModel->Detach(); }

void CMultiTree::FocusItem(QTreeWidgetItem* item) {
    selectionModel()->setCurrentIndex(item != nullptr ? indexFromItem(item) : QModelIndex(),
                                      QItemSelectionModel::NoUpdate);
}

bool CMultiTree::SetMultiSelect(bool on) {
    const bool before = mMultiSelect;
    if (!on && mMultiSelect) {
        QTreeWidgetItem* focused = currentItem();
        SelectOnly(false, focused);
        FocusItem(focused);
    }
    mMultiSelect = on;
    setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    return before;
}

void CMultiTree::OnItemCollapsed(QTreeWidgetItem* item) {
    if (!mMultiSelect) return;
    // Hidden items keep no selection; the focus must not fall onto the collapsed item
    // (and select it) when it was not selected itself.
    const bool itemSelected = item->isSelected();
    bool hadFocus = false;
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem* child = item->child(i);
        SetSelected(child, false);
        hadFocus = hadFocus || child == currentItem();
        hadFocus = DeselectChildren(child, false, true) || hadFocus;
    }
    if (hadFocus && !itemSelected) {
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        SetSelected(item, false);
    }
}

void CMultiTree::SelectOnRightClick(QTreeWidgetItem* item, Qt::KeyboardModifiers modifiers) {
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    if (ctrl && !shift) {
        mAnchorItem = item;
        return;
    }
    if (shift) return;
    if (!item->isSelected()) SelectOnly(false, item);
    SetSelected(item, true);
    selectionModel()->setCurrentIndex(indexFromItem(item), QItemSelectionModel::NoUpdate);
}

bool CMultiTree::OnItemLabel(QTreeWidgetItem* item, const QPoint& point) const {
    // The indent and the space right of the text belong to the rubber band, as empty space.
    const QRect cell = visualRect(indexFromItem(item, 0));
    const int labelRight = cell.left() + fontMetrics().horizontalAdvance(item->text(0)) + 12;
    return point.y() >= cell.top() && point.y() <= cell.bottom() && point.x() >= cell.left() &&
           point.x() <= std::min(labelRight, cell.right());
}

QPoint CMultiTree::ContentOffset() const {
    return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

void CMultiTree::mousePressEvent(QMouseEvent* event) {
    if (!mMultiSelect || event->button() != Qt::RightButton) {
        QTreeWidget::mousePressEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    QTreeWidgetItem* item = itemAt(point);
    if (item != nullptr && OnItemLabel(item, point)) {
        SelectOnRightClick(item, event->modifiers());
        setFocus(Qt::MouseFocusReason);
        emit rightClicked(item);
        event->accept();
        return;
    }
    setFocus(Qt::MouseFocusReason);
    mBandPressed = true;
    mBandStarted = false;
    mBandModifiers = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
    mBandBefore.clear();
    if (mBandModifiers) GetSelectedList(mBandBefore);
    mBandStart = point + ContentOffset();
    mBandTimer.start();
    event->accept();
}

void CMultiTree::mouseMoveEvent(QMouseEvent* event) {
    if (!mBandPressed) {
        QTreeWidget::mouseMoveEvent(event);
        return;
    }
    TrackBand(event->position().toPoint());
    event->accept();
}

void CMultiTree::OnBandTimer() {
    const QPoint point = viewport()->mapFromGlobal(QCursor::pos());
    if (!viewport()->rect().contains(point)) TrackBand(point);
}

void CMultiTree::TrackBand(const QPoint& point) {
    const QPoint startNow = mBandStart - ContentOffset();
    if (!mBandStarted) {
        if ((point - startNow).manhattanLength() < QApplication::startDragDistance()) return;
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
        const bool before = mBandBefore.contains(item);
        if (row.intersects(band)) {
            if (!item->isSelected() && !before)
                SetSelected(item, true);
            else if (ctrl && before)
                SetSelected(item, false);
            else if (shift && before)
                mBandBefore.removeAll(item);
        } else {
            if (item->isSelected() && !before) SetSelected(item, false);
            if (before) SetSelected(item, true);
        }
    }
}

void CMultiTree::EndBand() {
    mBandTimer.stop();
    mBandPressed = false;
    if (mBand != nullptr) mBand->hide();
    mBandBefore.clear();
}

void CMultiTree::mouseReleaseEvent(QMouseEvent* event) {
    if (!mBandPressed || event->button() != Qt::RightButton) {
        QTreeWidget::mouseReleaseEvent(event);
        return;
    }
    // A click on empty space without a modifier clears the selection.
    if (!mBandStarted && !mBandModifiers) SelectAll(false);
    EndBand();
    emit rightClicked(nullptr);
    event->accept();
}

void CMultiTree::keyPressEvent(QKeyEvent* event) {
    if (mBandPressed && event->key() == Qt::Key_Escape) {
        SelectAll(false);
        EndBand();
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}
