/*
 * Tests CMultiTree, a tree widget with its own multiple-selection rules, by sending synthetic
 * mouse and key events to it and by calling its selection methods directly. The fixture builds six
 * top-level rows, one of them with two children, and reads the selection back through
 * GetFirstSelectedItem and GetNextSelectedItem. Listen records each notification signal in mTold,
 * together with the item's selection state at that moment, and can answer it; refusing SelChanging
 * shows that the tree asks before every change and tells after each one it makes. The tests cover
 * ranges, right-click and band selection, modifiers, drags, focus moves, collapsing, and gestures
 * cut short by a lost mouse.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <functional>
#include <vector>

#include "panes/CMultiTree.h"

namespace {

// Six top-level rows "0".."5"; row 1 has two children "1a", "1b".
class MultiTreeTest : public ::testing::Test {
protected:
    // Listen expects this number back as mIdFrom in every notification; the fixed size gives known
    // row positions and leaves empty space below the last row for BelowRows.
    MultiTreeTest() {
        mTree.setObjectName("26881");
        mTree.resize(200, 400);
        // The tree owns the items through their parents; the vectors only keep pointers for the
        // tests.
        for (int i = 0; i < 6; ++i) mRows.push_back(new QTreeWidgetItem(&mTree, {QString::number(i)}));
        mChildren.push_back(new QTreeWidgetItem(mRows[1], {"1a"}));
        mChildren.push_back(new QTreeWidgetItem(mRows[1], {"1b"}));
        // Shown so that visualItemRect and itemAt return real geometry.
        mTree.show();
    }

    // Lists the selected names in the order the tree's own iteration yields them, which the
    // expectations take to be top to bottom with children after their parent.
    std::vector<QString> Selected() const {
        std::vector<QString> names;
        for (QTreeWidgetItem* item = mTree.GetFirstSelectedItem(); item != nullptr;
             item = mTree.GetNextSelectedItem(item))
            names.push_back(item->text(0));
        return names;
    }
    // Clears through the tree, then sets the listed rows directly on their items, so no click or
    // notification is involved.
    void Select(std::initializer_list<int> rows) {
        mTree.SelectAll(false);
        for (int r : rows) mRows[r]->setSelected(true);
    }
    // A point on the row's text.
    QPoint RowPoint(int row) const {
        const QRect rect = mTree.visualItemRect(mRows[row]);
        return {rect.left() + 4, rect.center().y()};
    }
    // A point in the viewport's empty space below the six rows, given the tree's 400-pixel height.
    QPoint BelowRows() const { return {100, 380}; }
    // `alsoHeld`: the other buttons down during the event.
    void Mouse(QEvent::Type type, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
               Qt::MouseButton button = Qt::RightButton, Qt::MouseButtons alsoHeld = Qt::NoButton) {
        // The buttons held are the event's button while it is pressed or moving, none after a
        // release, plus any named in alsoHeld. A move event names no button of its own.
        const Qt::MouseButtons held =
            (type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button)) | alsoHeld;
        const Qt::MouseButton which = type == QEvent::MouseMove ? Qt::NoButton : button;
        // Sent to the viewport, where a tree view receives its mouse events.
        QMouseEvent event(type, at, mTree.viewport()->mapToGlobal(at), which, held, modifiers);
        QApplication::sendEvent(mTree.viewport(), &event);
    }
    void RightClick(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        Mouse(QEvent::MouseButtonPress, at, modifiers);
        Mouse(QEvent::MouseButtonRelease, at, modifiers);
    }
    void LeftClick(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        Mouse(QEvent::MouseButtonPress, at, modifiers, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, at, modifiers, Qt::LeftButton);
    }
    // Keys go to the tree itself, not to its viewport.
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(&mTree, &event);
    }

    // What the parent is told, one line each: the code, then the item named as new and
    // the one named as old ("-" for none), and for a selection change whether the item
    // is selected at that moment.
    struct Told {
        int code;
        QString itemNew, itemOld;
        bool selectedNow = false;
        // The point carried by drag notifications; every other notification is expected to carry
        // an empty point.
        QPoint point = QPoint();
        // Defaulted equality compares every field, the point included.
        bool operator==(const Told&) const = default;
    };
    // Records every notification; `answer` gives the result for each.
    void Listen(std::function<long(const CMultiTree::Notification&)> answer = nullptr) {
        // Replaces any earlier listener, so only one connection records at a time, and starts a
        // fresh record.
        QObject::disconnect(mListening);
        mTold.clear();
        mListening = QObject::connect(
            &mTree, &CMultiTree::notification, &mTree,
            [this, answer](const CMultiTree::Notification& record, long* result) {
                // Each call checks the sender fields and that the tree reports it is inside a
                // notification.
                EXPECT_EQ(record.mFrom, &mTree);
                EXPECT_EQ(record.mIdFrom, 26881);
                EXPECT_TRUE(mTree.Notifying());
                // The item whose state is noted: the new one, or the old one when the notification
                // names no new item.
                QTreeWidgetItem* item = record.mItemNew != nullptr ? record.mItemNew : record.mItemOld;
                mTold.push_back({record.mCode, Name(record.mItemNew), Name(record.mItemOld),
                                 item != nullptr && item->isSelected(), record.mPoint});
                // Without an answer the listener leaves *result as it was.
                if (answer) *result = answer(record);
            });
    }
    static QString Name(QTreeWidgetItem* item) { return item != nullptr ? item->text(0) : "-"; }

    CMultiTree mTree;
    std::vector<QTreeWidgetItem*> mRows;
    std::vector<QTreeWidgetItem*> mChildren;
    std::vector<Told> mTold;
    QMetaObject::Connection mListening;

};

using Names = std::vector<QString>;

}  // namespace

// SelectRange marks the rows between its two ends in display order, whichever end comes first, and
// keeps the earlier selection unless only is true. A hidden end is never met, so the range runs
// from the shown end to the last row, and two hidden ends select nothing.
TEST_F(MultiTreeTest, SelectRangeInEitherOrderWithOrWithoutTheRest) {
    struct Case {
        int end1, end2;   // -1: "1a", hidden under the collapsed row 1
        bool only;
        Names selected;
    };
    const Case cases[] = {
        {2, 4, false, {"0", "2", "3", "4"}},
        {4, 2, true, {"2", "3", "4"}},
        {3, 3, true, {"3"}},
        {3, 3, false, {"0", "3"}},
        {-1, 3, false, {"0", "3", "4", "5"}},   // from the end that is shown to the last row
        {3, -1, true, {"3", "4", "5"}},
        {-1, -1, true, {}},
    };
    // -1 maps to the child 1a, which stays hidden because row 1 is never expanded here.
    auto end = [this](int row) { return row < 0 ? mChildren[0] : mRows[row]; };
    for (const auto& c : cases) {
        // Each case starts with row 0 alone selected.
        Select({0});
        mTree.SelectRange(end(c.end1), end(c.end2), c.only);
        EXPECT_EQ(Selected(), c.selected) << c.end1 << "-" << c.end2;
        // The count must agree with the iteration.
        EXPECT_EQ(mTree.GetSelectedCount(), static_cast<int>(c.selected.size()));
    }
}

// A right click on a selected item keeps the whole selection and only moves the focus. On an
// unselected item it selects that item alone; with Ctrl it changes neither.
TEST_F(MultiTreeTest, RightClickSelectsOnlyAnUnselectedItemAndKeepsASelection) {
    Select({0, 2});
    RightClick(RowPoint(2));
    EXPECT_EQ(Selected(), (Names{"0", "2"}));
    EXPECT_EQ(mTree.currentItem(), mRows[2]);

    RightClick(RowPoint(4));
    EXPECT_EQ(Selected(), (Names{"4"}));
    EXPECT_EQ(mTree.currentItem(), mRows[4]);

    RightClick(RowPoint(5), Qt::ControlModifier);  // only notes the anchor
    EXPECT_EQ(Selected(), (Names{"4"}));
}

// With Ctrl or Shift, a right click on empty space leaves the selection as it was; without a
// modifier, it clears it.
TEST_F(MultiTreeTest, RightClickOnEmptySpaceClearsUnlessAModifierIsHeld) {
    Select({1, 3});
    RightClick(BelowRows(), Qt::ControlModifier);
    RightClick(BelowRows(), Qt::ShiftModifier);
    EXPECT_EQ(Selected(), (Names{"1", "3"}));
    RightClick(BelowRows());
    EXPECT_TRUE(Selected().empty());
}

// A right-button press in empty space starts a band. Each move selects the rows between the press
// point and the mouse, replacing the earlier selection; from below the rows up to row 3, that is
// rows 3, 4 and 5. The release keeps whatever the band holds.
TEST_F(MultiTreeTest, RubberBandSelectsTheRowsItMeets) {
    Select({0});
    Mouse(QEvent::MouseButtonPress, BelowRows());
    Mouse(QEvent::MouseMove, RowPoint(3));
    EXPECT_EQ(Selected(), (Names{"3", "4", "5"}));
    Mouse(QEvent::MouseMove, RowPoint(4));  // moving back releases row 3
    EXPECT_EQ(Selected(), (Names{"4", "5"}));
    Mouse(QEvent::MouseButtonRelease, RowPoint(4));
    EXPECT_EQ(Selected(), (Names{"4", "5"}));

    // Escape during the gesture deselects everything.
    Mouse(QEvent::MouseButtonPress, BelowRows());
    Mouse(QEvent::MouseMove, RowPoint(2));
    // Sent to the tree rather than the viewport, as every key is here.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&mTree, &escape);
    EXPECT_TRUE(Selected().empty());
    // The gesture has ended, so a further move selects nothing.
    Mouse(QEvent::MouseMove, RowPoint(0));
    EXPECT_TRUE(Selected().empty());
}

// The band runs from below the rows up to row 4 and so meets rows 4 and 5. With Ctrl each row it
// meets is toggled against the selection from before the press, so row 4 goes off and row 5 comes
// on; with Shift both are added.
TEST_F(MultiTreeTest, BandWithModifiersTogglesOrAddsToThePreviousSelection) {
    struct Case {
        Qt::KeyboardModifiers modifiers;
        Names selected;
    };
    const Case cases[] = {
        {Qt::ControlModifier, {"0", "5"}},  // row 4 was selected: toggled off
        {Qt::ShiftModifier, {"0", "4", "5"}},
    };
    for (const auto& c : cases) {
        Select({0, 4});
        Mouse(QEvent::MouseButtonPress, BelowRows(), c.modifiers);
        Mouse(QEvent::MouseMove, RowPoint(4), c.modifiers);
        Mouse(QEvent::MouseButtonRelease, RowPoint(4), c.modifiers);
        EXPECT_EQ(Selected(), c.selected);
    }
}

TEST_F(MultiTreeTest, BandBeyondTheBottomScrollsAndExtends) {
    // Fifty-four more rows make the tree taller than its viewport, so it can scroll.
    for (int i = 6; i < 60; ++i) mRows.push_back(new QTreeWidgetItem(&mTree, {QString::number(i)}));
    // x = 150 lies right of the short texts but inside the rows, so the band covers rows by their
    // full width.
    const QPoint start(150, RowPoint(2).y());
    Mouse(QEvent::MouseButtonPress, start);
    Mouse(QEvent::MouseMove, {150, RowPoint(4).y()});
    EXPECT_EQ(Selected(), (Names{"2", "3", "4"}));
    const int scrolled = mTree.verticalScrollBar()->value();
    const QPoint below(150, mTree.viewport()->height() + 5);
    // Repeated moves below the bottom edge are what scroll the view here.
    for (int i = 0; i < 3; ++i) Mouse(QEvent::MouseMove, below);
    EXPECT_GT(mTree.verticalScrollBar()->value(), scrolled);
    Mouse(QEvent::MouseButtonRelease, below);
    // The start stays where it was in the content; the band reaches the bottom row shown.
    QTreeWidgetItem* bottom = mTree.itemAt(QPoint(10, mTree.viewport()->height() - 5));
    ASSERT_NE(bottom, nullptr);
    const Names selected = Selected();
    ASSERT_FALSE(selected.empty());
    EXPECT_EQ(selected.front(), "2");
    // The band reaches at least the bottom row shown after scrolling.
    EXPECT_GE(selected.back().toInt(), bottom->text(0).toInt());
    // From row 2 onward, a run ending at row n holds n - 1 rows; for example, if it ends at 20 it
    // holds 19, so a smaller size would mean a gap.
    EXPECT_EQ(selected.size(), static_cast<std::size_t>(selected.back().toInt() - 1));  // no gaps
}

// Collapsing row 1 must deselect its children and clear the focus that sat on one of them, without
// selecting row 1 in their place.
TEST_F(MultiTreeTest, CollapsingDeselectsChildrenAndDropsTheirFocus) {
    mRows[1]->setExpanded(true);
    mTree.SelectAll(false);
    // setCurrentItem selects 1b here as well, as the check below shows.
    mTree.setCurrentItem(mChildren[1]);
    mChildren[0]->setSelected(true);
    EXPECT_EQ(Selected(), (Names{"1a", "1b"}));

    mRows[1]->setExpanded(false);
    EXPECT_FALSE(mChildren[0]->isSelected());
    EXPECT_FALSE(mChildren[1]->isSelected());
    EXPECT_FALSE(mRows[1]->isSelected());
    EXPECT_EQ(mTree.currentItem(), nullptr);
    EXPECT_EQ(mTree.GetSelectedCount(), 0);
}

// Three Shift+Down presses from row 2 extend the selection to row 5; a plain Down from row 2 then
// moves to row 3 and selects it alone.
TEST_F(MultiTreeTest, ShiftDownExtendsAndPlainDownLeavesOne) {
    mTree.setFocus();
    mTree.setCurrentItem(mRows[2]);
    auto press = [&](Qt::KeyboardModifiers modifiers) {
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, modifiers);
        QApplication::sendEvent(&mTree, &down);
    };
    for (int i = 0; i < 3; ++i) press(Qt::ShiftModifier);
    EXPECT_EQ(Selected(), (Names{"2", "3", "4", "5"}));
    mTree.setCurrentItem(mRows[2]);
    press(Qt::NoModifier);
    EXPECT_EQ(Selected(), (Names{"3"}));
}

// FocusItem sets the current item, or clears it when given null, without touching the selection.
TEST_F(MultiTreeTest, FocusItemMovesTheFocusAndLeavesTheSelection) {
    Select({0, 2});
    mTree.FocusItem(mRows[4]);
    EXPECT_EQ(mTree.currentItem(), mRows[4]);
    EXPECT_EQ(Selected(), (Names{"0", "2"}));
    mTree.FocusItem(mRows[2]);
    mTree.FocusItem(nullptr);
    EXPECT_EQ(mTree.currentItem(), nullptr);
    EXPECT_EQ(Selected(), (Names{"0", "2"}));
}

// Turning multiple selection off keeps only the focused item selected, and the right-button rules
// for empty space no longer apply.
TEST_F(MultiTreeTest, SwitchingMultiSelectionOffKeepsOnlyTheFocusedItem) {
    Select({1, 3, 4});
    mTree.FocusItem(mRows[3]);
    EXPECT_TRUE(mTree.SetMultiSelect(false));
    EXPECT_EQ(Selected(), (Names{"3"}));
    EXPECT_EQ(mTree.currentItem(), mRows[3]);
    // The right button's rules are gone: a click on empty space clears nothing.
    RightClick(BelowRows());
    EXPECT_EQ(Selected(), (Names{"3"}));
    EXPECT_FALSE(mTree.SetMultiSelect(true));
}

// The listener refuses any change that would select row 2 or deselect row 0. SelectRange over rows
// 1 to 3 with only set therefore keeps row 0, skips row 2, and selects rows 1 and 3.
TEST_F(MultiTreeTest, TheParentMayRefuseEachSelectionChange) {
    Select({0});
    Listen([](const CMultiTree::Notification& record) -> long {
        if (record.mCode != CMultiTree::SelChanging) return 0;
        // A nonzero result refuses the change; the bool converts to 1 or 0.
        return Name(record.mItemNew) == "2" || Name(record.mItemOld) == "0";
    });
    mTree.SelectRange(mRows[1], mRows[3], true);
    EXPECT_EQ(Selected(), (Names{"0", "1", "3"}));
    // Asked before each change, told after each one made; none after a refusal.
    const int changing = CMultiTree::SelChanging, changed = CMultiTree::SelChanged;
    // Deselecting row 0 is asked first, then each row in order. A SelChanging item is still in its
    // old state and a SelChanged item already in its new one; a refused change gets no SelChanged.
    EXPECT_EQ(mTold, (std::vector<Told>{{changing, "-", "0", true},
                                        {changing, "1", "-", false},
                                        {changed, "1", "-", true},
                                        {changing, "2", "-", false},
                                        {changing, "3", "-", false},
                                        {changed, "3", "-", true}}));
    // The tree is no longer inside a notification once SelectRange returns.
    EXPECT_FALSE(mTree.Notifying());

    // The tree's own clicks ask too.
    mTold.clear();
    // The left click on row 2 is refused, and so is its deselection of row 0, while row 1's
    // deselection goes through.
    LeftClick(RowPoint(2));
    EXPECT_FALSE(mRows[2]->isSelected());
    EXPECT_TRUE(mRows[0]->isSelected());
    EXPECT_FALSE(mRows[1]->isSelected());
    ASSERT_FALSE(mTold.empty());
    // The click asks about deselecting row 0 first.
    EXPECT_EQ(mTold.front(), (Told{changing, "-", "0", true}));

    // A refused right click has moved the focus all the same.
    Listen([](const CMultiTree::Notification& record) -> long {
        return record.mCode == CMultiTree::SelChanging && Name(record.mItemNew) == "4";
    });
    RightClick(RowPoint(4));
    EXPECT_EQ(mTree.currentItem(), mRows[4]);
    EXPECT_TRUE(Selected().empty());
}

// ChangeItemSelection applies state only where mask has a bit. The focus bit moves the focus or
// removes it, the selected bit asks the parent before changing, and a bit already in the wanted
// state asks nothing. In the last case, focusing row 0 and clearing its selection gives two
// notifications for the deselection.
TEST_F(MultiTreeTest, ChangeItemSelectionMovesFocusAndSelectionAsMasked) {
    Select({0, 2});
    mTree.FocusItem(mRows[2]);
    Listen();
    struct Case {
        int row;
        unsigned state, mask;
        Names selected;
        int focused;
        int told;   // notifications
    };
    const unsigned F = CMultiTree::Focused, S = CMultiTree::Selected;
    const Case cases[] = {
        {4, F, F, {"0", "2"}, 4, 0},             // the focus moves alone
        {4, F | S, F | S, {"0", "2", "4"}, 4, 2},
        {4, S, S, {"0", "2", "4"}, 4, 0},        // already so: nothing to ask
        {4, 0, F, {"0", "2", "4"}, -1, 0},       // focus taken away, selection kept
        {3, S, F | S, {"0", "2", "3", "4"}, -1, 2},
        {0, F, F | S, {"2", "3", "4"}, 0, 2},
    };
    for (const auto& c : cases) {
        mTold.clear();
        EXPECT_TRUE(mTree.ChangeItemSelection(mRows[c.row], c.state, c.mask)) << c.row;
        EXPECT_EQ(Selected(), c.selected) << c.row;
        EXPECT_EQ(mTree.currentItem(), c.focused < 0 ? nullptr : mRows[c.focused]) << c.row;
        EXPECT_EQ(static_cast<int>(mTold.size()), c.told) << c.row;
    }
    // The item state: the caret is the focused item; the selected and expanded bits.
    mRows[1]->setExpanded(true);
    mTree.FocusItem(mRows[1]);
    // Row 1 is focused and expanded but not selected, so only those two bits come back;
    // GetItemState masks its answer with the second argument.
    EXPECT_EQ(mTree.GetItemState(mRows[1], F | S | CMultiTree::Expanded), F | CMultiTree::Expanded);
    EXPECT_EQ(mTree.GetItemState(mRows[1], S), 0u);
    // ~0u asks for every bit; row 2 is selected but neither focused nor expanded.
    EXPECT_EQ(mTree.GetItemState(mRows[2], ~0u), S);
    const unsigned X = CMultiTree::Expanded;
    // Leaving the expanded bit out of state while it is in mask collapses row 1 as it is selected;
    // the focus, outside the mask, stays.
    EXPECT_TRUE(mTree.ChangeItemSelection(mRows[1], S, S | X));
    EXPECT_EQ(mTree.GetItemState(mRows[1], F | S | X), F | S);

    // A refusal leaves the selected bit, and the expanded bit set after it, as they were,
    // but the focus has moved; an item of no tree changes nothing.
    Listen([](const CMultiTree::Notification&) -> long { return 1; });
    EXPECT_FALSE(mTree.ChangeItemSelection(mRows[5], F | S, F | S));
    EXPECT_EQ(mTree.currentItem(), mRows[5]);
    EXPECT_FALSE(mRows[5]->isSelected());
    EXPECT_FALSE(mTree.ChangeItemSelection(mRows[1], F | X, F | S | X));
    EXPECT_EQ(mTree.GetItemState(mRows[1], F | S | X), F | S);
    mTold.clear();
    // An item with no tree is rejected before any notification, as is null.
    QTreeWidgetItem stray({"stray"});
    EXPECT_FALSE(mTree.ChangeItemSelection(&stray, F | S, F | S));
    EXPECT_FALSE(mTree.ChangeItemSelection(nullptr, S, S));
    EXPECT_TRUE(mTold.empty());
}

// SelectAll and DeselectChildren ask once for each item they change and skip items already in the
// wanted state. Refusing the deselection of row 4 keeps it selected through SelectAll(false).
TEST_F(MultiTreeTest, SelectAllAndDeselectChildrenAskForEveryItemTheyChange) {
    mRows[1]->setExpanded(true);
    Select({0, 4});
    Listen([](const CMultiTree::Notification& record) -> long {
        return record.mCode == CMultiTree::SelChanging && Name(record.mItemOld) == "4";
    });
    mTree.SelectAll(true);
    EXPECT_EQ(Selected(), (Names{"0", "1", "1a", "1b", "2", "3", "4", "5"}));
    EXPECT_EQ(mTold.size(), 12u);   // a pair for each of the six it selected
    mTree.SelectAll(false);
    EXPECT_EQ(Selected(), (Names{"4"}));

    // Children of expanded children only when recursing; true when the focus was among them.
    auto* grandchild = new QTreeWidgetItem(mChildren[0], {"1a1"});
    mChildren[0]->setExpanded(true);
    mTree.SelectAll(true);
    mTree.FocusItem(grandchild);
    mTold.clear();
    // Without recursion only 1a and 1b, row 1's direct children, are deselected, and 1a1 stays.
    // The focus is on 1a1, outside the deselected items, hence false; with recursion 1a1 goes too
    // and the call returns true.
    EXPECT_FALSE(mTree.DeselectChildren(mRows[1], false, false));
    EXPECT_EQ(Selected(), (Names{"0", "1", "1a1", "2", "3", "4", "5"}));
    // Two pairs, one for 1a and one for 1b; the SelChanged record for 1a shows it already
    // deselected.
    ASSERT_EQ(mTold.size(), 4u);
    EXPECT_EQ(mTold[0], (Told{CMultiTree::SelChanging, "-", "1a", true}));
    EXPECT_EQ(mTold[1], (Told{CMultiTree::SelChanged, "-", "1a", false}));
    EXPECT_TRUE(mTree.DeselectChildren(mRows[1], false, true));
    EXPECT_EQ(Selected(), (Names{"0", "1", "2", "3", "4", "5"}));
    // With the second argument true, the same call selects the direct children instead; 1a1 stays
    // unselected.
    EXPECT_FALSE(mTree.DeselectChildren(mRows[1], true, false));
    EXPECT_EQ(Selected(), (Names{"0", "1", "1a", "1b", "2", "3", "4", "5"}));
}

// Through the normal mouse events, a left click selects and focuses the clicked item alone
// whatever modifier is held; the Ctrl and Shift rules for the left button are tested through
// OnLButtonDown in LeftButtonRulesTest.
TEST_F(MultiTreeTest, ALeftClickSelectsTheClickedItemAloneWhateverModifierIsHeld) {
    for (const Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(Qt::NoModifier),
                                                   Qt::KeyboardModifiers(Qt::ControlModifier),
                                                   Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
        Select({0, 3});
        mTree.FocusItem(mRows[3]);
        LeftClick(RowPoint(4), modifiers);
        EXPECT_EQ(Selected(), (Names{"4"})) << modifiers;
        EXPECT_EQ(mTree.currentItem(), mRows[4]);
        LeftClick(RowPoint(2), modifiers);
        EXPECT_EQ(Selected(), (Names{"2"})) << modifiers;
    }
    // The keyboard's own moves select one item too.
    Select({0, 3});
    mTree.FocusItem(mRows[3]);
    // End moves to the last row and selects it alone.
    Key(Qt::Key_End);
    EXPECT_EQ(Selected(), (Names{"5"}));
}

// Clicks are told as Click for the left button and RClick for the right, each naming the item
// under the point, or no item for empty space. Drags are told instead of clicks.
TEST_F(MultiTreeTest, ClicksAndDragsOnItemsAreTold) {
    Listen();
    // Keeps only the records with the given code, in their order.
    auto told = [this](int code) {
        std::vector<Told> picked;
        for (const Told& t : mTold)
            if (t.code == code) picked.push_back(t);
        return picked;
    };
    const int click = CMultiTree::Click, rclick = CMultiTree::RClick;

    RightClick(RowPoint(3));
    LeftClick(RowPoint(2));
    RightClick(BelowRows());   // a band, without moving: the item record is empty
    EXPECT_EQ(told(rclick), (std::vector<Told>{{rclick, "3", "-", true}, {rclick, "-", "-", false}}));
    EXPECT_EQ(told(click), (std::vector<Told>{{click, "2", "-", true}}));

    // A drag: the item is selected and focused, and the drag is told with the point where
    // the button went down, not as a click; a tree that takes no drags tells of none.
    for (const bool dragEnabled : {true, false}) {
        mTree.setDragEnabled(dragEnabled);
        for (const Qt::MouseButton button : {Qt::RightButton, Qt::LeftButton}) {
            Select({0});
            mTold.clear();
            const QPoint start = RowPoint(4);
            Mouse(QEvent::MouseButtonPress, start, Qt::NoModifier, button);
            Mouse(QEvent::MouseMove, start + QPoint(0, 1), Qt::NoModifier, button);   // within the drag distance
            EXPECT_TRUE(told(CMultiTree::BeginRDrag).empty());
            // Forty pixels to the right is well past the drag distance, so the drag begins here.
            Mouse(QEvent::MouseMove, start + QPoint(40, 0), Qt::NoModifier, button);
            Mouse(QEvent::MouseButtonRelease, start + QPoint(40, 0), Qt::NoModifier, button);
            EXPECT_EQ(Selected(), (Names{"4"}));
            EXPECT_EQ(mTree.currentItem(), mRows[4]);
            const int code = button == Qt::RightButton ? CMultiTree::BeginRDrag : CMultiTree::BeginDrag;
            std::vector<Told> expected;
            if (dragEnabled) expected.push_back({code, "4", "-", true, start});
            EXPECT_EQ(told(code), expected) << dragEnabled << " " << button;
            // A gesture that became a drag tells no Click or RClick, whether drags are enabled or
            // not.
            EXPECT_TRUE(told(click).empty());
            EXPECT_TRUE(told(rclick).empty());
        }
    }
}

// Ctrl with Up or Down moves only the focus. Shift then selects from the anchor, which stayed at
// row 2 where the focus was set, so Shift+Up from row 4 gives rows 2 and 3.
TEST_F(MultiTreeTest, UpAndDownWithCtrlMoveTheFocusOnlyAndADeletedAnchorIsForgotten) {
    Select({0, 2});
    mTree.FocusItem(mRows[2]);
    Key(Qt::Key_Down, Qt::ControlModifier);
    Key(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(mTree.currentItem(), mRows[4]);
    EXPECT_EQ(Selected(), (Names{"0", "2"}));
    Key(Qt::Key_Up, Qt::ShiftModifier);   // the range from the anchor, row 2
    EXPECT_EQ(Selected(), (Names{"2", "3"}));
    EXPECT_EQ(mTree.currentItem(), mRows[3]);

    // Ctrl+right click notes the anchor; deleting its item forgets it, so that the next
    // range starts at the focused item.
    RightClick(RowPoint(5), Qt::ControlModifier);
    // Deleting the item removes it from the tree; because row 5 is last in mRows, pop_back drops
    // the dangling pointer.
    delete mRows[5];
    mRows.pop_back();
    mTree.SelectAll(false);
    mTree.FocusItem(mRows[2]);
    Key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(Selected(), (Names{"2", "3"}));

    // An anchor hidden under a collapsed item is never met: the range runs from the new
    // focus to the last row.
    mRows[1]->setExpanded(true);
    const QRect child = mTree.visualItemRect(mChildren[0]);
    RightClick({child.left() + 4, child.center().y()}, Qt::ControlModifier);
    // Collapsing row 1 hides 1a, the new anchor.
    mRows[1]->setExpanded(false);
    mTree.SelectAll(false);
    mTree.FocusItem(mRows[2]);
    Key(Qt::Key_Down, Qt::ShiftModifier);
    // Row 5 is gone, so the last row is 4, and the range from the new focus at row 3 holds rows 3
    // and 4.
    EXPECT_EQ(Selected(), (Names{"3", "4"}));
}

namespace {

// The left button with the multiple-selection rules, as OnLButtonDown applies them; the
// release goes through the tree's own mouse events.
class LeftButtonRulesTest : public MultiTreeTest {
protected:
    // Calls OnLButtonDown directly with a press event instead of sending it to the viewport, so
    // the tree's multiple-selection rules for the left button apply.
    void LeftDown(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QMouseEvent event(QEvent::MouseButtonPress, at, mTree.viewport()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, modifiers);
        mTree.OnLButtonDown(&event);
    }
    // The release goes to the viewport as a normal event.
    void LeftUp(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        Mouse(QEvent::MouseButtonRelease, at, modifiers, Qt::LeftButton);
    }
    // Keeps only the Click and BeginDrag records.
    std::vector<Told> Clicks() const {
        std::vector<Told> clicks;
        for (const Told& t : mTold)
            if (t.code == CMultiTree::Click || t.code == CMultiTree::BeginDrag) clicks.push_back(t);
        return clicks;
    }
};

}  // namespace

// A press on an unselected item selects it alone at once, while a press on a selected item without
// Ctrl clears the rest only at the release. Ctrl toggles the item at the release, and Shift
// selects the range from the anchor, replacing the selection or, with Ctrl, adding to it.
TEST_F(LeftButtonRulesTest, ClickSelectsAtThePressTogglesWithCtrlAtTheReleaseAndShiftSelectsARange) {
    const Qt::KeyboardModifiers none = Qt::NoModifier, ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
    struct Case {
        int row;
        Qt::KeyboardModifiers modifiers;
        Names afterPress, afterRelease;
        int focused;
    };
    // Each starts with rows 0 and 3 selected and row 3 focused.
    const Case cases[] = {
        {4, none, {"4"}, {"4"}, 4},
        {3, none, {"0", "3"}, {"3"}, 3},            // a selected item keeps the rest until the release
        {3, ctrl, {"0", "3"}, {"0"}, 3},            // toggled off
        {4, ctrl, {"0", "3"}, {"0", "3", "4"}, 4},  // toggled on
        {5, shift, {"3", "4", "5"}, {"3", "4", "5"}, 5},          // from the focused item, the range only
        {5, shift | ctrl, {"0", "3", "4", "5"}, {"0", "3", "4", "5"}, 5},   // added to the selection
        {1, shift, {"1", "2", "3"}, {"1", "2", "3"}, 1},          // the anchor stays at row 3
    };
    for (const auto& c : cases) {
        Select({0, 3});
        mTree.FocusItem(mRows[3]);
        // Listen clears the record for each case.
        Listen();
        LeftDown(RowPoint(c.row), c.modifiers);
        EXPECT_EQ(Selected(), c.afterPress) << c.row << " " << c.modifiers;
        LeftUp(RowPoint(c.row), c.modifiers);
        EXPECT_EQ(Selected(), c.afterRelease) << c.row << " " << c.modifiers;
        EXPECT_EQ(mTree.currentItem(), mRows[c.focused]) << c.row << " " << c.modifiers;
        // Exactly one Click per case names the pressed row. Its recorded state matches the row's
        // final selection, so the click is told after the selection settles.
        EXPECT_EQ(Clicks(), (std::vector<Told>{{CMultiTree::Click, QString::number(c.row), "-",
                                                mRows[c.row]->isSelected()}}))
            << c.row << " " << c.modifiers;
    }
}

// With drags enabled, a left press on row 4 and a long move report BeginDrag with the press point,
// leaving row 4 selected. A left band ended by the right button's release is told as one left
// Click with no item, and the later left release adds nothing.
TEST_F(LeftButtonRulesTest, DragsAndBandsAreToldAsTheLeftButtons) {
    mTree.setDragEnabled(true);
    Select({0});
    Listen();
    const QPoint start = RowPoint(4);
    LeftDown(start);
    Mouse(QEvent::MouseMove, start + QPoint(40, 0), Qt::NoModifier, Qt::LeftButton);
    LeftUp(start + QPoint(40, 0));
    EXPECT_EQ(Selected(), (Names{"4"}));
    EXPECT_EQ(Clicks(), (std::vector<Told>{{CMultiTree::BeginDrag, "4", "-", true, start}}));

    // The right button's release ends a left band as well.
    mTold.clear();
    LeftDown(BelowRows());
    Mouse(QEvent::MouseMove, RowPoint(3), Qt::NoModifier, Qt::LeftButton);
    // The right button goes down while the left is still held.
    Mouse(QEvent::MouseButtonPress, RowPoint(3), Qt::NoModifier, Qt::RightButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, RowPoint(3), Qt::NoModifier, Qt::RightButton, Qt::LeftButton);
    EXPECT_EQ(Selected(), (Names{"3", "4", "5"}));
    EXPECT_EQ(Clicks(), (std::vector<Told>{{CMultiTree::Click, "-", "-"}}));
    LeftUp(RowPoint(3));
    EXPECT_EQ(Clicks(), (std::vector<Told>{{CMultiTree::Click, "-", "-"}}));

    // A press on empty space without moving clears the selection.
    LeftDown(BelowRows());
    LeftUp(BelowRows());
    EXPECT_TRUE(Selected().empty());
}

// A second button pressed and released during a gesture ends that gesture, and the first button's
// notification is told once. Cases cover a right and a left click within the drag distance on row
// 4, and a right band up to row 3.
TEST_F(MultiTreeTest, EitherButtonsReleaseEndsAGestureThatTheOtherButtonsPressLeavesAlone) {
    Listen();
    auto clicks = [this] {
        std::vector<Told> picked;
        for (const Told& t : mTold)
            if (t.code == CMultiTree::Click || t.code == CMultiTree::RClick) picked.push_back(t);
        return picked;
    };
    const Qt::MouseButton left = Qt::LeftButton, right = Qt::RightButton;
    struct Case {
        Qt::MouseButton first;
        QPoint start, to;
        Names selected;
        Told told;
    };
    const Case cases[] = {
        {right, RowPoint(4), RowPoint(4) + QPoint(0, 1), {"4"}, {CMultiTree::RClick, "4", "-", true}},
        {left, RowPoint(4), RowPoint(4) + QPoint(0, 1), {"4"}, {CMultiTree::Click, "4", "-", true}},
        {right, BelowRows(), RowPoint(3), {"3", "4", "5"}, {CMultiTree::RClick, "-", "-"}},   // a band
    };
    for (const auto& c : cases) {
        const Qt::MouseButton other = c.first == left ? right : left;
        Select({0});
        mTold.clear();
        Mouse(QEvent::MouseButtonPress, c.start, Qt::NoModifier, c.first);
        Mouse(QEvent::MouseMove, c.to, Qt::NoModifier, c.first);
        // The other button goes down over row 2 with the first still held, and the selection does
        // not change.
        Mouse(QEvent::MouseButtonPress, RowPoint(2), Qt::NoModifier, other, c.first);
        EXPECT_EQ(Selected(), c.selected) << c.first;
        // Its release ends the first button's gesture.
        Mouse(QEvent::MouseButtonRelease, RowPoint(2), Qt::NoModifier, other, c.first);
        EXPECT_EQ(clicks(), std::vector<Told>{c.told}) << c.first;
        // The first button, still down, neither moves the focus nor clicks again.
        QTreeWidgetItem* focused = mTree.currentItem();
        Mouse(QEvent::MouseMove, RowPoint(1), Qt::NoModifier, c.first);
        Mouse(QEvent::MouseButtonRelease, RowPoint(1), Qt::NoModifier, c.first);
        EXPECT_EQ(mTree.currentItem(), focused) << c.first;
        EXPECT_EQ(Selected(), c.selected) << c.first;
        EXPECT_EQ(clicks(), std::vector<Told>{c.told}) << c.first;
    }
}

TEST_F(MultiTreeTest, ABandOverItemTextsOnlyMissesTheSpaceRightOfThem) {
    // The band runs down a column well right of the short texts "0".."5".
    for (const bool textOnly : {false, true}) {
        // mBandTextOnly is read while the band runs; each pass starts with row 0 alone selected.
        mTree.mBandTextOnly = textOnly;
        Select({0});
        Mouse(QEvent::MouseButtonPress, {150, 380});
        Mouse(QEvent::MouseMove, {150, RowPoint(3).y()});
        Mouse(QEvent::MouseButtonRelease, {150, RowPoint(3).y()});
        EXPECT_EQ(Selected(), textOnly ? Names() : (Names{"3", "4", "5"})) << textOnly;
    }
    // Over the texts it selects them.
    Mouse(QEvent::MouseButtonPress, {150, 380});
    // Ending on row 4's text, the band meets the texts of rows 4 and 5 even in text-only mode,
    // which is still set from the last pass.
    Mouse(QEvent::MouseMove, {RowPoint(4).x(), RowPoint(4).y()});
    Mouse(QEvent::MouseButtonRelease, {RowPoint(4).x(), RowPoint(4).y()});
    EXPECT_EQ(Selected(), (Names{"4", "5"}));
}

// Losing the mouse through window deactivation or an opening popup ends a band as a release would,
// telling RClick with no item, and afterwards the mouse no longer changes the selection. For a
// press on an item, only selection changes are told.
TEST_F(MultiTreeTest, LosingTheMouseEndsAGestureWithoutAClick) {
    mTree.activateWindow();
    // Activation takes effect through events, so they are processed up to 100 times until the
    // tree's window is active.
    for (int i = 0; i < 100 && !mTree.isActiveWindow(); ++i) QApplication::processEvents();
    ASSERT_TRUE(mTree.isActiveWindow());
    QWidget other;
    // Activating another window takes activation from the tree; the loop waits until it has.
    auto deactivate = [&] {
        other.show();
        other.activateWindow();
        for (int i = 0; i < 100 && mTree.isActiveWindow(); ++i) QApplication::processEvents();
        ASSERT_FALSE(mTree.isActiveWindow());
    };
    Listen();

    // A band ends as if released, and the mouse no longer moves it.
    Select({0});
    Mouse(QEvent::MouseButtonPress, BelowRows());
    Mouse(QEvent::MouseMove, RowPoint(3));
    deactivate();
    ASSERT_FALSE(mTold.empty());
    EXPECT_EQ(mTold.back(), (Told{CMultiTree::RClick, "-", "-"}));
    mTold.clear();
    // The band is over, so neither this move nor this release changes the selection or tells
    // anything.
    Mouse(QEvent::MouseMove, RowPoint(1));
    Mouse(QEvent::MouseButtonRelease, RowPoint(1));
    EXPECT_EQ(Selected(), (Names{"3", "4", "5"}));
    EXPECT_TRUE(mTold.empty());

    // A click or a drag on an item is not told.
    mTree.activateWindow();
    for (int i = 0; i < 100 && !mTree.isActiveWindow(); ++i) QApplication::processEvents();
    ASSERT_TRUE(mTree.isActiveWindow());
    mTree.setDragEnabled(true);
    // The press on row 1 selects it, and deactivation comes before any drag or release.
    Mouse(QEvent::MouseButtonPress, RowPoint(1));
    deactivate();
    Mouse(QEvent::MouseMove, RowPoint(1) + QPoint(40, 0));
    Mouse(QEvent::MouseButtonRelease, RowPoint(1) + QPoint(40, 0));
    EXPECT_EQ(Selected(), (Names{"1"}));   // the press had selected it
    // Only selection notifications may appear: no Click, BeginDrag or RClick.
    for (const Told& t : mTold) EXPECT_TRUE(t.code == CMultiTree::SelChanging || t.code == CMultiTree::SelChanged);

    // A popup opening takes the mouse from a band (which holds the keyboard focus).
    mTree.activateWindow();
    for (int i = 0; i < 100 && !mTree.isActiveWindow(); ++i) QApplication::processEvents();
    ASSERT_TRUE(mTree.isActiveWindow());
    mTold.clear();
    Mouse(QEvent::MouseButtonPress, BelowRows());
    Mouse(QEvent::MouseMove, RowPoint(4));
    // The band holds the keyboard focus, which the popup then takes.
    ASSERT_TRUE(mTree.hasFocus());
    QMenu popup;
    popup.addAction("x");
    // Opening the popup ends the band at once, and RClick is told before the menu is closed.
    popup.popup(mTree.mapToGlobal(QPoint(10, 10)));
    ASSERT_FALSE(mTold.empty());
    EXPECT_EQ(mTold.back(), (Told{CMultiTree::RClick, "-", "-"}));
    popup.close();
    // A move after the popup leaves the band's last selection, rows 4 and 5, in place.
    Mouse(QEvent::MouseMove, RowPoint(2));
    EXPECT_EQ(Selected(), (Names{"4", "5"}));
}
