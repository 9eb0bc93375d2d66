#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <vector>

#include "panes/CMultiTree.h"

namespace {

// Six top-level rows "0".."5"; row 1 has two children "1a", "1b".
class MultiTreeTest : public ::testing::Test {
protected:
    MultiTreeTest() {
        mTree.resize(200, 400);
        for (int i = 0; i < 6; ++i) mRows.push_back(new QTreeWidgetItem(&mTree, {QString::number(i)}));
        mChildren.push_back(new QTreeWidgetItem(mRows[1], {"1a"}));
        mChildren.push_back(new QTreeWidgetItem(mRows[1], {"1b"}));
        mTree.show();
    }

    std::vector<QString> Selected() const {
        std::vector<QString> names;
        for (QTreeWidgetItem* item = mTree.GetFirstSelectedItem(); item != nullptr;
             item = mTree.GetNextSelectedItem(item))
            names.push_back(item->text(0));
        return names;
    }
    void Select(std::initializer_list<int> rows) {
        mTree.SelectAll(false);
        for (int r : rows) mRows[r]->setSelected(true);
    }
    // A point on the row's text.
    QPoint RowPoint(int row) const {
        const QRect rect = mTree.visualItemRect(mRows[row]);
        return {rect.left() + 4, rect.center().y()};
    }
    QPoint BelowRows() const { return {100, 380}; }
    void Mouse(QEvent::Type type, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::RightButton;
        QMouseEvent event(type, at, mTree.viewport()->mapToGlobal(at), Qt::RightButton, held, modifiers);
        QApplication::sendEvent(mTree.viewport(), &event);
    }
    void RightClick(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        Mouse(QEvent::MouseButtonPress, at, modifiers);
        Mouse(QEvent::MouseButtonRelease, at, modifiers);
    }

    CMultiTree mTree;
    std::vector<QTreeWidgetItem*> mRows;
    std::vector<QTreeWidgetItem*> mChildren;
};

using Names = std::vector<QString>;

}  // namespace

TEST_F(MultiTreeTest, SelectRangeInEitherOrderWithOrWithoutTheRest) {
    struct Case {
        int end1, end2;
        bool only;
        Names selected;
    };
    const Case cases[] = {
        {2, 4, false, {"0", "2", "3", "4"}},
        {4, 2, true, {"2", "3", "4"}},
        {3, 3, true, {"3"}},
        {3, 3, false, {"0", "3"}},
    };
    for (const auto& c : cases) {
        Select({0});
        mTree.SelectRange(mRows[c.end1], mRows[c.end2], c.only);
        EXPECT_EQ(Selected(), c.selected) << c.end1 << "-" << c.end2;
        EXPECT_EQ(mTree.GetSelectedCount(), static_cast<int>(c.selected.size()));
    }
}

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

TEST_F(MultiTreeTest, RightClickOnEmptySpaceClearsUnlessAModifierIsHeld) {
    Select({1, 3});
    RightClick(BelowRows(), Qt::ControlModifier);
    RightClick(BelowRows(), Qt::ShiftModifier);
    EXPECT_EQ(Selected(), (Names{"1", "3"}));
    RightClick(BelowRows());
    EXPECT_TRUE(Selected().empty());
}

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
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&mTree, &escape);
    EXPECT_TRUE(Selected().empty());
    Mouse(QEvent::MouseMove, RowPoint(0));
    EXPECT_TRUE(Selected().empty());
}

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
    for (int i = 6; i < 60; ++i) mRows.push_back(new QTreeWidgetItem(&mTree, {QString::number(i)}));
    const QPoint start(150, RowPoint(2).y());
    Mouse(QEvent::MouseButtonPress, start);
    Mouse(QEvent::MouseMove, {150, RowPoint(4).y()});
    EXPECT_EQ(Selected(), (Names{"2", "3", "4"}));
    const int scrolled = mTree.verticalScrollBar()->value();
    const QPoint below(150, mTree.viewport()->height() + 5);
    for (int i = 0; i < 3; ++i) Mouse(QEvent::MouseMove, below);
    EXPECT_GT(mTree.verticalScrollBar()->value(), scrolled);
    Mouse(QEvent::MouseButtonRelease, below);
    // The start stays where it was in the content; the band reaches the bottom row shown.
    QTreeWidgetItem* bottom = mTree.itemAt(QPoint(10, mTree.viewport()->height() - 5));
    ASSERT_NE(bottom, nullptr);
    const Names selected = Selected();
    ASSERT_FALSE(selected.empty());
    EXPECT_EQ(selected.front(), "2");
    EXPECT_GE(selected.back().toInt(), bottom->text(0).toInt());
    EXPECT_EQ(selected.size(), static_cast<std::size_t>(selected.back().toInt() - 1));  // no gaps
}

TEST_F(MultiTreeTest, CollapsingDeselectsChildrenAndDropsTheirFocus) {
    mRows[1]->setExpanded(true);
    mTree.SelectAll(false);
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

TEST_F(MultiTreeTest, TheParentMayRefuseEachSelectionChange) {
    Select({0});
    std::vector<std::pair<QString, bool>> asked;
    QObject::connect(&mTree, &CMultiTree::itemSelectionChanging, &mTree,
                     [&asked](QTreeWidgetItem* item, bool selecting, bool* refuse) {
                         asked.emplace_back(item->text(0), selecting);
                         *refuse = item->text(0) == "2" || (item->text(0) == "0" && !selecting);
                     });
    mTree.SelectRange(mRows[1], mRows[3], true);
    EXPECT_EQ(Selected(), (Names{"0", "1", "3"}));
    EXPECT_EQ(asked, (std::vector<std::pair<QString, bool>>{{"0", false}, {"1", true}, {"2", true}, {"3", true}}));

    // The tree's own clicks ask too.
    asked.clear();
    const QRect row2 = mTree.visualItemRect(mRows[2]);
    QMouseEvent press(QEvent::MouseButtonPress, row2.center(), mTree.viewport()->mapToGlobal(row2.center()),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(mTree.viewport(), &press);
    EXPECT_FALSE(mRows[2]->isSelected());
    EXPECT_TRUE(mRows[0]->isSelected());
    EXPECT_FALSE(asked.empty());
}
