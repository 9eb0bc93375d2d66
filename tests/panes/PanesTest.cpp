/*
 * Tests the dockable panes: a sizing bar's stored size per orientation, the cluster tree and
 * report panes built from the cluster engine, the file explorer pane, the list of created sizing
 * bars, and saving and loading bar sizes in an INI profile. PaneTest points
 * Ostrevant3DBase::mClusterEngine at an engine owned by each test. The file explorer tests switch
 * Ostrevant3DBase::mWorkingDirectory and put it back. DockColumnTest docks two hidden bars in one
 * left column of a shown window. It then shows and hides them, or drags the column edge with
 * synthetic mouse events, and runs the event loop before it reads any width.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QMainWindow>
#include <QMouseEvent>
#include <QSettings>
#include <cmath>
#include <fstream>
#include <vector>

#include "clusters/ClusterEngine.h"
#include "clusters/RColor.h"
#include "panes/SizeBarReport.h"
#include "panes/SizeBarReportEdit.h"
#include "panes/SizeBarTree.h"
#include "support/TempDir.h"

namespace {

// Collects the given column's text from each top-level row, in row order, so that a whole listing
// can be checked in one expectation; a tree with no rows gives an empty list.
QStringList TopLevelTexts(QTreeWidget* tree, int column) {
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) texts << tree->topLevelItem(i)->text(column);
    return texts;
}

// A cluster engine installed in the context for one test.
class PaneTest : public ::testing::Test {
protected:
    // The destructor body runs before mEngine is destroyed, so the pointer is cleared while the
    // engine still exists and no later test sees a pointer to a destroyed engine.
    PaneTest() { Ostrevant3DBase::mClusterEngine = &mEngine; }
    ~PaneTest() override { Ostrevant3DBase::mClusterEngine = nullptr; }

    RColor mColors;
    // mColors is declared first, so it is constructed before the engine that takes it.
    ClusterEngine mEngine{mColors};
};

}  // namespace

TEST_F(PaneTest, SizingBarKeepsOneSizePerOrientationAndHidesOnClose) {
    QMainWindow window;
    window.setCentralWidget(new QWidget);
    auto* bar = new SizeBarTree;
    // Later expectations depend on a created bar, so a failed Create ends the test.
    ASSERT_TRUE(bar->Create(SizeBarTree::Title, &window, SizeBarTree::DefaultSize, true, SizeBarTree::BarId));
    window.addDockWidget(Qt::LeftDockWidgetArea, bar);
    EXPECT_EQ(bar->objectName(), "SCBar-201");
    EXPECT_EQ(bar->windowTitle(), "Cluster Definition Window");
    EXPECT_TRUE(bar->IsVertDocked());
    EXPECT_EQ(bar->sizeHint(), QSize(250, 500));
    window.resize(1000, 700);
    window.show();
    // A resize while shown is kept for the orientation the pane is docked in.
    bar->resize(300, 400);
    // The bar is docked at the left, which is a vertical orientation, so only mSizeVert takes the
    // new size and mSizeHorz keeps the default 250 x 500.
    EXPECT_EQ(bar->mSizeVert, QSize(300, 400));
    EXPECT_EQ(bar->mSizeHorz, QSize(250, 500));
    EXPECT_EQ(bar->minimumSizeHint(), QSize(50, 32));
    EXPECT_EQ(bar->cursor().shape(), Qt::CrossCursor);

    // A stored size below the 50 x 32 minimum comes back from sizeHint raised to that minimum.
    bar->mSizeVert = QSize(10, 10);
    EXPECT_EQ(bar->sizeHint(), QSize(50, 32));
    // close succeeds but leaves the bar hidden rather than gone, so the same object can be shown
    // again.
    EXPECT_TRUE(bar->close());
    EXPECT_TRUE(bar->isHidden());
}

TEST_F(PaneTest, TreePaneMirrorsTheEngine) {
    SizeBarTree pane;
    // Before any boundary is set, the tree lists only cluster 0.
    EXPECT_EQ(TopLevelTexts(pane.mTree, 0), QStringList{"Cluster 0"});
    // Gives cluster 3 a range boundary on feature 6, which the tree shows below as "Range
    // (Feature: 6)".
    ASSERT_EQ(mEngine.SetClusterBoundary("-SetClusterBoundary \"UNK\" 3 \"Range 6 10 -10 \""), 0);
    ASSERT_EQ(mEngine.SetConvexHull(3, 1, 3, {0, 5, 0}, {0, 0, 5}), 0);
    // The tree is rebuilt only here, after both boundaries exist, so it picks up cluster 3.
    pane.RefreshTree();
    ASSERT_EQ(TopLevelTexts(pane.mTree, 0), (QStringList{"Cluster 0", "Cluster 3"}));
    QTreeWidgetItem* cluster = pane.mTree->topLevelItem(1);
    EXPECT_FALSE(cluster->isExpanded());
    ASSERT_EQ(cluster->childCount(), 2);
    // Boundaries are grouped under the cluster: child 0 holds the range entry, and child 1 is the
    // "Convex Hull" group with the hull for features 3 and 1.
    EXPECT_EQ(cluster->child(0)->child(0)->text(0), "Range (Feature: 6)");
    EXPECT_EQ(cluster->child(1)->text(0), "Convex Hull");
    EXPECT_EQ(cluster->child(1)->child(0)->text(0), "ConvexHull (Feat: 3,1)");
    EXPECT_EQ(pane.mTree->palette().color(QPalette::Base), QColor(2, 0, 0));
    EXPECT_EQ(pane.mTree->palette().color(QPalette::Text), QColor(0xB0, 0xB0, 0xB0));

    // With no engine installed, RefreshTree empties the tree. The fixture destructor clears the
    // pointer again afterwards, which does no harm.
    Ostrevant3DBase::mClusterEngine = nullptr;
    pane.RefreshTree();
    EXPECT_EQ(pane.mTree->topLevelItemCount(), 0);
}

TEST_F(PaneTest, TreePaneTellsOfNoDrag) {
    // The boundary is set before the pane is constructed, so the pane's first build already shows
    // cluster 3 as row 1.
    ASSERT_EQ(mEngine.SetClusterBoundary("-SetClusterBoundary \"UNK\" 3 \"Range 6 10 -10 \""), 0);
    SizeBarTree pane;
    pane.resize(250, 500);
    pane.show();
    std::vector<int> told;
    // Records the code of each notification the tree sends, so the test can check that no
    // drag-start code is among them.
    QObject::connect(pane.mTree, &CMultiTree::notification, pane.mTree,
                     [&told](const CMultiTree::Notification& record, long*) { told.push_back(record.mCode); });
    QWidget* viewport = pane.mTree->viewport();
    const QRect row = pane.mTree->visualItemRect(pane.mTree->topLevelItem(1));
    // The press lands 4 pixels inside the row's left edge, on the vertical middle of the row, and
    // the move carries the pointer 60 pixels down.
    const QPoint start(row.left() + 4, row.center().y());
    const QPoint end = start + QPoint(0, 60);
    // Runs a full press, move and release once with each button. The move event has no button of
    // its own, only the held button in its buttons, as a real drag produces.
    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        QMouseEvent press(QEvent::MouseButtonPress, start, viewport->mapToGlobal(start), button, button, Qt::NoModifier);
        QMouseEvent move(QEvent::MouseMove, end, viewport->mapToGlobal(end), Qt::NoButton, button, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, end, viewport->mapToGlobal(end), button, Qt::NoButton,
                            Qt::NoModifier);
        for (QMouseEvent* event : {&press, &move, &release}) QApplication::sendEvent(viewport, event);
    }
    // The press still selects the row, and notifications do arrive, but none of them starts a left
    // or right drag.
    EXPECT_TRUE(pane.mTree->topLevelItem(1)->isSelected());
    EXPECT_FALSE(told.empty());
    for (const int code : told) {
        EXPECT_NE(code, CMultiTree::BeginDrag);
        EXPECT_NE(code, CMultiTree::BeginRDrag);
    }
}

TEST_F(PaneTest, ReportPaneListsTheSelectionAndTotals) {
    ASSERT_EQ(mEngine.SetClusterBoundary("-SetClusterBoundary \"UNK\" 2 \"Range 0 10 -10 \""), 0);
    // Leaves cluster 2 as the only selected cluster, so the report shows its details.
    mEngine.SelectNoClusters();
    mEngine.ToggleClusterSelection(2);
    SizeBarReport pane;
    EXPECT_EQ(TopLevelTexts(pane.mList, 0),
              (QStringList{"Cluster:", "Spike count:", "Isolation Distance:", "Lratio:", "----------------------",
                           "Clusters selected:", "Spikes in selected:", "Unclustered spikes:", "Total spikes:"}));
    // The first value row holds the selected cluster's number.
    EXPECT_EQ(TopLevelTexts(pane.mList, 1).first(), "2");
    EXPECT_EQ(pane.mList->topLevelItem(0)->textAlignment(1) & Qt::AlignRight, Qt::AlignRight);
    EXPECT_EQ(pane.mList->palette().color(QPalette::Text), QColor(0xD0, 0xD0, 0xD0));
    // No label is cut ("Isolation Dist..."), and the column keeps its width without them.
    const int labelWidth = pane.mList->columnWidth(0);
    for (int column : {0, 1}) {
        const int width = pane.mList->columnWidth(column);
        // resizeColumnToContents sets the width that the texts need. If that width is no larger
        // than the set one, no label or value is cut. The old width is then restored so that the
        // later width check is unaffected.
        pane.mList->resizeColumnToContents(column);   // the width the texts need
        EXPECT_LE(pane.mList->columnWidth(column), width) << column;
        pane.mList->setColumnWidth(column, width);
    }
    // With nothing selected the list drops to 5 rows, four fewer than before, and the label column
    // keeps its width.
    mEngine.SelectNoClusters();
    pane.RefreshList();
    EXPECT_EQ(pane.mList->topLevelItemCount(), 5);
    EXPECT_EQ(pane.mList->columnWidth(0), labelWidth);
}

TEST(FileExplorerPane, ListsTheWorkingDirectoryAndReportsDoubleClicks) {
    TempDir dir;
    {
        // The file holds a 16384-byte block followed by two 112-byte blocks. It starts with '#'
        // and has the byte 7 at offset 16384, which column 3 of its row shows.
        std::vector<char> bytes(16384 + 2 * 112, 0);
        bytes[0] = '#';
        bytes[16384] = 7;
        std::ofstream(dir.File("one.mse"), std::ios::binary).write(bytes.data(), bytes.size());
    }
    // The working directory is shared state, so it is saved here and restored before any assertion
    // can end the test early.
    const std::string saved = Ostrevant3DBase::mWorkingDirectory;
    // A directory that does not exist makes the constructor show only the message row, and
    // mRowCount stays 0 because that row is not a file.
    Ostrevant3DBase::mWorkingDirectory = dir.File("absent");
    SizeBarReportEdit pane;
    EXPECT_EQ(TopLevelTexts(pane.mFileList, 0), QStringList{"No files found or invalid directory."});
    EXPECT_EQ(pane.mRowCount, 0);
    QStringList opened;
    QObject::connect(&pane, &SizeBarReportEdit::fileActivated, [&](const QString& path) { opened << path; });
    // A double-click on the message row opens nothing.
    emit pane.mFileList->itemDoubleClicked(pane.mFileList->topLevelItem(0), 0);
    EXPECT_TRUE(opened.isEmpty());

    Ostrevant3DBase::mWorkingDirectory = dir.Path().string();
    pane.SetDirectory(QString::fromStdString(dir.Path().string()));
    pane.RefreshList();
    // Restored before the ASSERT at the row count, which would return early and leave the shared
    // directory changed.
    Ostrevant3DBase::mWorkingDirectory = saved;
    EXPECT_EQ(pane.mDirectoryLine->text().toStdString(), dir.Path().string());
    EXPECT_EQ(pane.mRowCount, 1);
    ASSERT_EQ(pane.mFileList->topLevelItemCount(), 1);
    QTreeWidgetItem* row = pane.mFileList->topLevelItem(0);
    EXPECT_EQ(row->text(0), "one.mse");
    EXPECT_EQ(row->text(1), "2");
    EXPECT_EQ(row->text(2), "Electrode");
    EXPECT_EQ(row->text(3), "7");
    EXPECT_EQ(pane.mFileList->headerItem()->text(5), "Length (h:m:s.ms)");
    // The name column is exactly as wide as its heading needs, no wider.
    EXPECT_EQ(pane.mFileList->columnWidth(0), pane.mFileList->header()->sectionSizeHint(0)) << "as wide as its heading";

    // A double-click on a file row emits the file's full path in the listed directory.
    emit pane.mFileList->itemDoubleClicked(row, 0);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].toStdString(), dir.File("one.mse"));

    int chooserClicks = 0;
    // The "..." button only signals; it opens no chooser itself, so one click counts one signal.
    QObject::connect(&pane, &SizeBarReportEdit::directoryButtonClicked, [&] { ++chooserClicks; });
    EXPECT_EQ(pane.mDirectoryButton->text(), ". . .");
    pane.mDirectoryButton->click();
    EXPECT_EQ(chooserClicks, 1);
}

TEST(FileExplorerPane, TheNoFilesMessageRunsAcrossTheColumnsUncut) {
    TempDir dir;
    const std::string saved = Ostrevant3DBase::mWorkingDirectory;
    Ostrevant3DBase::mWorkingDirectory = dir.File("absent");
    SizeBarReportEdit pane;
    // The constructor has already listed the missing directory, so the directory can be restored
    // at once.
    Ostrevant3DBase::mWorkingDirectory = saved;
    pane.resize(750, 500);   // the pane's default size
    pane.show();
    // Lets the shown pane lay out its columns before widths are measured.
    QApplication::processEvents();
    ASSERT_EQ(pane.mFileList->topLevelItemCount(), 1);
    QTreeWidgetItem* message = pane.mFileList->topLevelItem(0);
    const int textWidth = pane.mFileList->fontMetrics().horizontalAdvance(message->text(0));
    EXPECT_GT(textWidth, pane.mFileList->columnWidth(0)) << "the first column alone is too narrow";
    // The width the first column's cell is drawn in.
    EXPECT_GE(pane.mFileList->visualRect(pane.mFileList->model()->index(0, 0)).width(), textWidth + 10);
    EXPECT_EQ(pane.mFileList->columnWidth(0), pane.mFileList->header()->sectionSizeHint(0))
        << "the message widens no column";
}

TEST(FileExplorerPane, OtherFilesAreListedByNameWhenAsked) {
    TempDir dir;
    std::ofstream(dir.File("notes.txt")) << "not a spike file";
    const std::string saved = Ostrevant3DBase::mWorkingDirectory;
    Ostrevant3DBase::mWorkingDirectory = dir.Path().string();
    SizeBarReportEdit pane;
    // Files that are not spike files are left out by default, so the directory with only notes.txt
    // first shows the message row.
    EXPECT_FALSE(pane.mListOtherFiles);
    EXPECT_EQ(TopLevelTexts(pane.mFileList, 0), QStringList{"No files found or invalid directory."});
    pane.mListOtherFiles = true;
    pane.RefreshList();
    Ostrevant3DBase::mWorkingDirectory = saved;
    EXPECT_EQ(TopLevelTexts(pane.mFileList, 0), QStringList{"notes.txt"});
    // A file listed by name alone has empty detail columns, and it still counts as one row.
    EXPECT_EQ(TopLevelTexts(pane.mFileList, 2), QStringList{""});
    EXPECT_EQ(pane.mRowCount, 1);
}

TEST(SizingControlBar, BarsAreListedFromCreateToDestruction) {
    QMainWindow window;
    auto* tree = new SizeBarTree;
    auto* report = new SizeBarReport;
    // A bar joins the list only when Create runs, not when it is constructed.
    EXPECT_EQ(CSizingControlBar::FindSizingBar(tree), -1) << "not created yet";
    ASSERT_TRUE(tree->Create(SizeBarTree::Title, &window, SizeBarTree::DefaultSize, true, SizeBarTree::BarId));
    ASSERT_TRUE(report->Create(SizeBarReport::Title, &window, SizeBarReport::DefaultSize, true, SizeBarReport::BarId));
    EXPECT_EQ(CSizingControlBar::mSizingBars, (std::vector<CSizingControlBar*>{tree, report}));
    EXPECT_EQ(CSizingControlBar::FindSizingBar(report), 1);
    // Deleting a bar removes it from the list, and each later bar's index moves down by one.
    delete tree;
    EXPECT_EQ(CSizingControlBar::mSizingBars, std::vector<CSizingControlBar*>{report});
    EXPECT_EQ(CSizingControlBar::FindSizingBar(report), 0);
}

TEST(SizingControlBar, SizesGoToAProfileAndComeBackRaisedToTheMinimum) {
    TempDir dir;
    const QString file = QString::fromStdString(dir.File("profile.ini"));
    QMainWindow window;
    auto* tree = new SizeBarTree;
    auto* report = new SizeBarReport;
    ASSERT_TRUE(tree->Create(SizeBarTree::Title, &window, SizeBarTree::DefaultSize, true, SizeBarTree::BarId));
    ASSERT_TRUE(report->Create(SizeBarReport::Title, &window, SizeBarReport::DefaultSize, true, SizeBarReport::BarId));
    tree->mSizeHorz = QSize(600, 90);
    tree->mSizeFloat = QSize(320, 240);
    {
        QSettings profile(file, QSettings::IniFormat);
        // Returns the number of bars written, one group for each created bar.
        EXPECT_EQ(CSizingControlBar::SaveAllBarSizes(profile, "Layout"), 2);
    }
    QSettings written(file, QSettings::IniFormat);
    // Each group is named "<profile>-<object name>", so bars 201 and 202 get separate groups.
    EXPECT_EQ(written.childGroups(), (QStringList{"Layout-SCBar-201", "Layout-SCBar-202"}));
    const std::pair<const char*, int> stored[] = {{"sizeHorzCX", 600}, {"sizeHorzCY", 90},   {"sizeVertCX", 250},
                                                  {"sizeVertCY", 500}, {"sizeFloatCX", 320}, {"sizeFloatCY", 240}};
    for (const auto& [key, value] : stored)
        EXPECT_EQ(written.value(QStringLiteral("Layout-SCBar-201/") + key).toInt(), value) << key;
    // The report bar's default vertical height is stored as 250.
    EXPECT_EQ(written.value("Layout-SCBar-202/sizeVertCY").toInt(), 250);

    // Edited by hand: one key gone, one not a number, sizes below the smallest (50 x 32).
    written.remove("Layout-SCBar-201/sizeVertCX");
    written.setValue("Layout-SCBar-201/sizeVertCY", "tall");
    written.setValue("Layout-SCBar-201/sizeHorzCX", 10);
    written.setValue("Layout-SCBar-201/sizeHorzCY", -5);
    written.setValue("Layout-SCBar-201/sizeFloatCX", 400);
    // Writes the hand edits to disk so the next QSettings object on the same file reads them.
    written.sync();
    tree->mSizeVert = QSize(260, 480);
    // Setting these sizes to 1 x 1 makes sure the expected values below can only come from the
    // file.
    tree->mSizeHorz = tree->mSizeFloat = QSize(1, 1);
    {
        QSettings profile(file, QSettings::IniFormat);
        EXPECT_EQ(CSizingControlBar::LoadAllBarSizes(profile, "Layout"), 2);
    }
    // 10 and -5 are each raised to the minimum, giving 50 x 32.
    EXPECT_EQ(tree->mSizeHorz, QSize(50, 32));
    EXPECT_EQ(tree->mSizeVert, QSize(260, 480)) << "absent or unreadable keys keep the size";
    // The width 400 is read from the file, and the height 240 is the one saved earlier.
    EXPECT_EQ(tree->mSizeFloat, QSize(400, 240));
    EXPECT_EQ(report->mSizeVert, QSize(250, 250));

    // Another profile name is another section: nothing stored there changes nothing.
    QSettings profile(file, QSettings::IniFormat);
    report->mSizeVert = QSize(70, 40);
    // No group named "Other-SCBar-202" exists, so the bar keeps the 70 x 40 set just before.
    report->ReadBarSizes(profile, "Other");
    EXPECT_EQ(report->mSizeVert, QSize(70, 40));
}

namespace {

// A main window with the information pane and the file explorer docked at the left,
// both hidden, on the screen.
class DockColumnTest : public ::testing::Test {
protected:
    void SetUp() override {
        mWindow.setCentralWidget(new QWidget);
        mWindow.resize(1400, 900);
        ASSERT_TRUE(
            mNarrow->Create(SizeBarReport::Title, &mWindow, SizeBarReport::DefaultSize, true, SizeBarReport::BarId));
        ASSERT_TRUE(mWide->Create(SizeBarReportEdit::Title, &mWindow, SizeBarReportEdit::DefaultSize, true,
                                  SizeBarReportEdit::BarId));
        // Both bars go into the left area, where they stack in one column, and both start hidden
        // so each test picks what to show.
        for (CSizingControlBar* bar : {Narrow(), Wide()}) {
            mWindow.addDockWidget(Qt::LeftDockWidgetArea, bar);
            bar->hide();
        }
        mWindow.show();
        QApplication::processEvents();
    }

    CSizingControlBar* Narrow() { return mNarrow; }
    CSizingControlBar* Wide() { return mWide; }
    // Changes visibility, then runs the event loop so the dock layout settles before the width is
    // read. A hidden bar reports its last width.
    static int WidthAfter(CSizingControlBar* bar, bool show) {
        bar->setVisible(show);
        QApplication::processEvents();
        return bar->width();
    }
    // Drags the column's edge towards the view, as the user does, by `dx` pixels.
    void DragColumnEdge(int dx) {
        // Two pixels right of the narrow bar lies the separator between the dock column and the
        // central widget, in window coordinates. Events are sent to the window, which handles
        // dragging that separator.
        const QPoint edge(Narrow()->geometry().right() + 2, Narrow()->geometry().center().y());
        const auto send = [this](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
            QMouseEvent event(type, at, mWindow.mapToGlobal(at), button, buttons, Qt::NoModifier);
            QApplication::sendEvent(&mWindow, &event);
        };
        send(QEvent::MouseButtonPress, edge, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseMove, edge + QPoint(dx, 0), Qt::NoButton, Qt::LeftButton);
        QApplication::processEvents();   // the window follows the edge on its next turn
        send(QEvent::MouseButtonRelease, edge + QPoint(dx, 0), Qt::LeftButton, Qt::NoButton);
        QApplication::processEvents();
    }

    QMainWindow mWindow;
    SizeBarReport* mNarrow = new SizeBarReport;
    SizeBarReportEdit* mWide = new SizeBarReportEdit;
};

}  // namespace

TEST_F(DockColumnTest, AShownBarGivesItsColumnTheLargestWidthAndHidingOneChangesNoOther) {
    // The wide bar alone gives the column its own 750 width.
    EXPECT_EQ(WidthAfter(Wide(), true), 750);
    WidthAfter(Wide(), false);
    EXPECT_EQ(WidthAfter(Narrow(), true), 250);
    EXPECT_EQ(WidthAfter(Wide(), true), 750) << "the column widens for the wider bar";
    // Showing the wide bar widens the whole column to 750, the narrow bar included.
    EXPECT_EQ(Narrow()->width(), 750);
    WidthAfter(Narrow(), false);
    // The narrow bar's stored width is reset to its default of 250, so only the shown wide bar can
    // hold the column at 750.
    Narrow()->mSizeVert = SizeBarReport::DefaultSize;
    EXPECT_EQ(WidthAfter(Narrow(), true), 750) << "a shown wider neighbour keeps the column's width";
    EXPECT_EQ(Wide()->width(), 750);
    WidthAfter(Wide(), false);
    EXPECT_EQ(Narrow()->width(), 750) << "hiding a bar changes no other bar's width";
    // The narrow bar's stored vertical size follows the width it was given in the column.
    EXPECT_EQ(Narrow()->mSizeVert.width(), 750);
    WidthAfter(Narrow(), false);
    Narrow()->mSizeVert = SizeBarReport::DefaultSize;
    // With the stored size reset and no neighbour shown, the bar returns to its default 250.
    EXPECT_EQ(WidthAfter(Narrow(), true), 250) << "alone in its column a bar has its own width";
}

TEST_F(DockColumnTest, ADragOfTheColumnsEdgeWidensEveryPaneInItAndSurvivesClosingOne) {
    WidthAfter(Narrow(), true);
    ASSERT_EQ(WidthAfter(Wide(), true), 750);
    // Moving the edge 252 pixels left takes the column from 750 to 498, and both bars follow.
    DragColumnEdge(-252);
    EXPECT_EQ(Narrow()->width(), 498);
    EXPECT_EQ(Wide()->width(), 498);
    EXPECT_EQ(WidthAfter(Wide(), false), 498);
    EXPECT_EQ(Narrow()->width(), 498) << "closing a pane keeps the dragged width";
    EXPECT_EQ(WidthAfter(Wide(), true), 498) << "the closed pane comes back at the dragged width";

    // Moving the edge 298 pixels right takes 498 to 796, and the width holds after the wide pane
    // is hidden.
    DragColumnEdge(298);
    EXPECT_EQ(Narrow()->width(), 796);
    WidthAfter(Wide(), false);
    EXPECT_EQ(Narrow()->width(), 796);
}
