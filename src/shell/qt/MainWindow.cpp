/*
 * Builds and runs the program's main window: the central MainView, a status bar with lock-key
 * indicators, three dockable side panes, and a table of menu items and shortcuts that maps numeric
 * command ids to handlers. Handlers work on the shared objects (spike data, cluster engine,
 * canvas, window requests, acquisition client), then refresh through UpdateAll, RefreshPlots or
 * RepaintView, which invalidate the canvas, refresh the panes, redraw the view and put back the
 * cross cursor. OnCreate must run before any command is used, since it makes the view, panes and
 * commands and starts the side thread. Check marks come from lambdas kept by id and re-read each
 * time a menu opens. Closing offers to save a sorting that would be lost, joins the side thread,
 * stores the dock layout once and releases the view's rendering context.
 */
#include "shell/qt/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QProxyStyle>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <exception>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#include "clusters/ClusterEngineInterface.h"
#include "data/SpikeDataContainerInterface.h"
#include "link/TalvexClient.h"
#include "panes/SizeBarReport.h"
#include "panes/SizeBarReportEdit.h"
#include "panes/SizeBarTree.h"
#include "platform/UserPrompts.h"
#include "platform/WindowRequests.h"
#include "plots/Canvas.h"
#include "plots/CanvasInterface.h"
#include "shell/AcquisitionCommands.h"
#include "shell/ChooseDirDlg.h"
#include "shell/ClusterDefinitionFiles.h"
#include "shell/ConfigurationCommands.h"
#include "shell/DataRangeAdjustDialog.h"
#include "shell/qt/AcquisitionDialogWindows.h"
#include "shell/qt/MainView.h"
#include "shell/qt/SmallDialogWindows.h"

namespace {
// The number of features the axis commands cycle through; NextFeature and PreviousFeature wrap
// modulo this value, so axis indices stay in 0..7.
constexpr int FeatureCount = 8;

// Wraps one key combination as a one-key sequence, so each shortcut list below can be written as
// K{Key(...), ...}.
QKeySequence Key(QKeyCombination combination) { return QKeySequence(combination); }

// Shows the text in an Ok-only message box through the shared prompts object; when no prompts
// object is installed the message is dropped without a trace.
void ShowFailure(const char* text) {
    if (Ostrevant3DBase::mUserPrompts != nullptr)
        Ostrevant3DBase::mUserPrompts->ShowMessage(text, platform::PromptButtons::Ok);
}

// One step nicer than the thread that started it (Linux keeps a nice value per thread).
// Where that is refused the thread simply runs at the priority it has.
void LowerThisThreadsPriority() {
    // gettid gives the calling thread's own id, so the PRIO_PROCESS calls below act on this thread
    // alone and leave the rest of the process at its priority.
    const auto thread = static_cast<id_t>(::gettid());
    // getpriority can return -1 as a real nice value, so errno is cleared first and checked
    // afterwards to tell a failure from a result of -1.
    errno = 0;
    const int nice = ::getpriority(PRIO_PROCESS, thread);
    // A nice value of 0 becomes 1; a refused setpriority is ignored and the thread keeps its
    // priority.
    if (errno == 0) ::setpriority(PRIO_PROCESS, thread, nice + 1);
}
}  // namespace

// Only keeps the settings reference and sets the title; the view, panes, commands and side thread
// come later from OnCreate. The referenced settings must outlive the window.
MainWindow::MainWindow(QSettings& settings) : mSettings(settings) {
    setWindowTitle(TitleText());
}

// The side thread runs with this pointer, so it is joined before anything else goes; the
// application-wide filter installed in OnCreate is removed so no later key event reaches a window
// being destroyed. The shared pointer is cleared only when it still names this window.
MainWindow::~MainWindow() {
    JoinJoyThread();
    qApp->removeEventFilter(this);
    if (mTalvexClient.IsConnected()) mTalvexClient.Disconnect();
    if (mMainWindow == this) mMainWindow = nullptr;
}

// Returns 0 when everything was made, or -1 after showing a message when a pane fails to create;
// in that case no commands exist and no side thread runs.
int MainWindow::OnCreate() {
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks | QMainWindow::AllowTabbedDocks);
    InitializeContext();

    mView = new MainView(this);
    setCentralWidget(mView);
    // Focus given to the main window passes to the view, so keys go to the plots unless a pane
    // takes focus.
    setFocusProxy(mView);

    // The idle text is an ordinary status-bar item: a message (a menu item's tip) hides it
    // only while it is shown, so it is back whenever nothing else is.
    statusBar()->addWidget(new QLabel(QStringLiteral("Ready"), this), 1);
    // Three permanent labels on the right of the status bar, in the order caps, num, scroll.
    for (QLabel** indicator : {&mCapsIndicator, &mNumIndicator, &mScrollIndicator}) {
        *indicator = new QLabel(this);
        statusBar()->addPermanentWidget(*indicator);
    }
    // The object names double as the text a lit indicator shows (see UpdateKeyIndicators) and as
    // the text that sets each label's minimum width.
    mCapsIndicator->setObjectName(QStringLiteral("CAP"));
    mNumIndicator->setObjectName(QStringLiteral("NUM"));
    mScrollIndicator->setObjectName(QStringLiteral("SCRL"));
    // Each keeps the width of its text while it shows none, as its pane would.
    for (QLabel* indicator : {mCapsIndicator, mNumIndicator, mScrollIndicator})
        indicator->setMinimumWidth(indicator->fontMetrics().horizontalAdvance(indicator->objectName()) + 4);
    // Shows the current lock states at once rather than after the first timer tick.
    UpdateKeyIndicators();
    // An application-wide filter: a lock key pressed in any window of this program refreshes the
    // indicators without waiting for the timer.
    qApp->installEventFilter(this);
    // A lock may change while another program has the keyboard.
    mIndicatorTimer = new QTimer(this);
    // Polled every 250 ms, so a lock changed while another program had the keyboard shows up
    // within about a quarter of a second.
    mIndicatorTimer->setInterval(250);
    connect(mIndicatorTimer, &QTimer::timeout, this, &MainWindow::UpdateKeyIndicators);
    mIndicatorTimer->start();

    // One dock pane to create: the bar, its title, its default size, its id and the message shown
    // when creation fails.
    struct Pane {
        CSizingControlBar* bar;
        const char* title;
        QSize size;
        int id;
        const char* failure;
    };
    mClusterDefinitionBar = new SizeBarTree(this);
    mClusterInformationBar = new SizeBarReport(this);
    mFileExplorerBar = new SizeBarReportEdit(this);
    // The panes are docked in this order on the left, so a missing saved layout leaves them in
    // this order.
    const Pane panes[] = {
        {mClusterDefinitionBar, "Cluster Definition Window", QSize(250, 500), 201,
         "Failed to create Cluster Definition Window"},
        {mClusterInformationBar, "Cluster Information Window", QSize(250, 250), 202,
         "Failed to create Cluster Information Window"},
        {mFileExplorerBar, "File Explorer", QSize(750, 500), 203, "Failed to create File Explorer Window"},
    };
    // The first failure ends OnCreate with -1; panes made before it stay docked.
    for (const Pane& pane : panes) {
        if (!pane.bar->Create(pane.title, this, pane.size, true, pane.id)) {
            ShowFailure(pane.failure);
            return -1;
        }
        addDockWidget(Qt::LeftDockWidgetArea, pane.bar);
        // Hidden by default; restoreState below shows whichever panes the saved layout had
        // visible.
        pane.bar->hide();
    }
    // A missing or unreadable layout leaves the panes docked on the left and hidden.
    restoreState(mSettings.value(BarStateName).toByteArray());

    // The File Explorer lists the working directory from the start; later changes of directory
    // repeat these two calls.
    mFileExplorerBar->SetDirectory(QString::fromStdString(mWorkingDirectory));
    mFileExplorerBar->RefreshList();
    connect(mFileExplorerBar->mFileList, &QTreeWidget::itemClicked, this, &MainWindow::OnClickFileList);
    connect(mFileExplorerBar, &SizeBarReportEdit::fileActivated, this, &MainWindow::OnDblClickFileList);
    connect(mFileExplorerBar, &SizeBarReportEdit::directoryButtonClicked, this, &MainWindow::OnChooseDirectory);
    // Only selection changes of the tree are passed on; other notification codes and the result
    // pointer are ignored.
    connect(mClusterDefinitionBar->mTree, &CMultiTree::notification, this,
            [this](const CMultiTree::Notification& record, long*) {
                if (record.mCode == CMultiTree::SelChanged) OnClusterTreeSelChanged();
            });

    // The commands exist before the first UpdateAll, and the side thread starts only after a
    // successful window build.
    CreateCommands();
    StartJoyThread();
    // Paints the first frame, sets the title and puts up the cross cursor.
    UpdateAll();
    return 0;
}

// ---- the side thread ----

void MainWindow::StartJoyThread() {
    // Assigning to a std::thread that is still joinable would end the program, so any earlier side
    // thread is joined first.
    JoinJoyThread();
    try {
        // The std::thread constructor throws std::system_error, a std::exception, when the thread
        // cannot start; the catch below reports it and leaves mJoyThread not joinable.
        mJoyThread = std::thread([this] {
            LowerThisThreadsPriority();
            JoyThreadProc(this);
        });
    } catch (const std::exception&) {
        ShowFailure("Can't Create mJoyThread, returned a null");
    }
}

// Does nothing when no thread runs or it was already joined, so closeEvent and the destructor can
// both call it; the second call is a no-op.
void MainWindow::JoinJoyThread() {
    if (mJoyThread.joinable()) mJoyThread.join();
}

// Catches everything so no exception leaves the thread function, which would end the program; only
// a runtime_error is reported, and the result is always 0.
int MainWindow::JoyThreadProc(MainWindow* frame) {
    try {
        frame->JoyThreadLoop();
    } catch (const std::runtime_error& error) {
        // Message boxes belong to the user-interface thread. The frame waits for this
        // thread before it goes; a message still queued then goes with it.
        QMetaObject::invokeMethod(
            frame, [text = std::string(error.what())] { ShowFailure(text.c_str()); }, Qt::QueuedConnection);
    } catch (...) {
    }
    return 0;
}

// JoyThreadLoop returns 0 at once, so the side thread ends right after lowering its priority.
int MainWindow::JoyThreadLoop() { return 0; }
int MainWindow::JoyThreadInit() { return 0; }
int MainWindow::JoyThreadExit() { return 0; }

// ---- refresh operations ----

void MainWindow::SetWaitCursor() {
    // Set before slow work; the refresh functions and the early-return paths put the cross cursor
    // back.
    if (mWindowRequests != nullptr) mWindowRequests->SetCursor(platform::CursorShape::Wait);
}

// The full refresh: canvas invalidated, both panes refreshed, view repainted, title recomputed,
// cross cursor. Each step skips a member that is still null, so it can run while OnCreate is still
// building the window.
void MainWindow::UpdateAll() {
    if (mCanvas != nullptr) mCanvas->InvalidateAll();
    if (mClusterDefinitionBar != nullptr) mClusterDefinitionBar->RefreshTree();
    if (mClusterInformationBar != nullptr) mClusterInformationBar->RefreshList();
    if (mView != nullptr) mView->RedrawNow();
    setWindowTitle(TitleText());
    if (mWindowRequests != nullptr) mWindowRequests->SetCursor(platform::CursorShape::Cross);
}

// Like UpdateAll but leaves the definition tree and the title alone; used after changes of
// selection or display that neither add nor remove clusters nor change the data's name.
void MainWindow::RefreshPlots() {
    if (mCanvas != nullptr) mCanvas->InvalidateAll();
    if (mClusterInformationBar != nullptr) mClusterInformationBar->RefreshList();
    if (mView != nullptr) mView->RedrawNow();
    if (mWindowRequests != nullptr) mWindowRequests->SetCursor(platform::CursorShape::Cross);
}

// Repaints without invalidating the canvas, so callers that changed what the plots show invalidate
// it themselves first, as the feature commands do.
void MainWindow::RepaintView() {
    if (mView != nullptr) mView->RedrawNow();
    if (mWindowRequests != nullptr) mWindowRequests->SetCursor(platform::CursorShape::Cross);
}

void MainWindow::RefreshSideBars() {
    if (mClusterInformationBar != nullptr) mClusterInformationBar->RefreshList();
    if (mClusterDefinitionBar != nullptr) mClusterDefinitionBar->RefreshTree();
}

// Only panes that float and are visible are raised above other windows; docked or hidden ones are
// skipped.
void MainWindow::RaiseFloatingPanes() {
    for (QDockWidget* pane : {static_cast<QDockWidget*>(mClusterDefinitionBar),
                              static_cast<QDockWidget*>(mClusterInformationBar),
                              static_cast<QDockWidget*>(mFileExplorerBar)}) {
        if (pane != nullptr && pane->isFloating() && pane->isVisible()) pane->raise();
    }
}

// Returns early when the labels do not exist yet, since the timer and the filter can fire before
// or during OnCreate. Without window requests the default KeyLockStates is shown.
void MainWindow::UpdateKeyIndicators() {
    if (mCapsIndicator == nullptr) return;
    const platform::KeyLockStates locks =
        mWindowRequests != nullptr ? mWindowRequests->GetKeyLockStates() : platform::KeyLockStates{};
    const std::pair<QLabel*, bool> indicators[] = {
        {mCapsIndicator, locks.capsLock}, {mNumIndicator, locks.numLock}, {mScrollIndicator, locks.scrollLock}};
    // A lit indicator shows its object name (CAP, NUM or SCRL), an unlit one empty text; its
    // minimum width keeps the space either way.
    for (const auto& [label, on] : indicators) label->setText(on ? label->objectName() : QString());
}

// Only looks at events: every event is passed on to the base filter, so key presses still reach
// their widgets and shortcuts.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_CapsLock || key == Qt::Key_NumLock || key == Qt::Key_ScrollLock) UpdateKeyIndicators();
    }
    return QMainWindow::eventFilter(watched, event);
}

// The data name is appended only when it is not empty and the loaded data has at least one record,
// giving for example "Ostrevant3D - name"; otherwise the bare program name.
QString MainWindow::TitleText() {
    QString title = QStringLiteral("Ostrevant3D");
    if (!mDataName.empty() && mSpikeData != nullptr && mSpikeData->GetNumRecords() > 0)
        title += QStringLiteral(" - ") + QString::fromStdString(mDataName);
    return title;
}

namespace {

// Whether leaving would drop a sorting kept nowhere else: that of data opened from a
// file, and that of pulled data once a spike is in a cluster (clusters cut with the
// lasso or by KlustaKwik have no boundaries, so Send Cluster cannot keep them).
bool SortingWouldBeLost(SpikeDataContainerInterface& data, bool online) {
    // No records means nothing to lose; data from a file always counts as at risk once it has
    // records.
    const int records = data.GetNumRecords();
    if (records <= 0) return false;
    if (!online) return true;
    // For pulled data, one record with a nonzero cluster mask is enough; a record whose
    // GetClusterMask returns nonzero is skipped rather than counted.
    for (int i = 0; i < records; ++i) {
        int mask = 0;
        if (data.GetClusterMask(static_cast<unsigned>(i), mask) == 0 && mask != 0) return true;
    }
    return false;
}

}  // namespace

// Runs for the Exit command too, since Exit goes through close().
void MainWindow::closeEvent(QCloseEvent* event) {
    // Leaving drops the sorting, so it is offered for saving, as opening another file
    // offers it. Cancel, or a save that does not happen, keeps the program open.
    if (mSpikeData != nullptr && SortingWouldBeLost(*mSpikeData, mOnlineData) && mSpikeData->CloseSpikeFile() != 0) {
        event->ignore();
        return;
    }
    // The side thread is joined before the windows go, so it never runs against a closing window.
    JoinJoyThread();
    // The layout is written at most once, even if closeEvent runs again for this window.
    if (!mLayoutSaved) {
        mSettings.setValue(BarStateName, saveState());
        mSettings.sync();
        mLayoutSaved = true;
    }
    // The view leaves the rendering context before the base class closes the window.
    if (mView != nullptr) mView->ReleaseViewDC();
    QMainWindow::closeEvent(event);
}

// ---- the command table ----

QAction* MainWindow::AddCommand(QMenu* menu, int id, const QString& text, const QList<QKeySequence>& keys,
                                std::function<void()> handler) {
    // The text after a tab is the key label the menu shows; the keys are the shortcuts.
    auto* action = new QAction(text, this);
    // With Qt::WindowShortcut each key works while this window is active, whichever of its widgets
    // has focus.
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    // A command made with an empty handler shows its item disabled; it cannot be triggered.
    if (handler) {
        connect(action, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
    } else {
        action->setEnabled(false);
    }
    if (menu != nullptr) {
        menu->addAction(action);
    } else {
        // Actions without a menu item are added to the window itself so their shortcuts still
        // fire.
        addAction(action);   // a key without a menu item
    }
    // Ids index mActions for SetCheck, Action and UpdateCommandUI; a repeated id replaces the map
    // entry but leaves the earlier action in its menu.
    mActions[id] = action;
    return action;
}

void MainWindow::SetCheck(int id, std::function<bool()> checked) {
    // at throws std::out_of_range for an id not added yet, so each SetCheck must follow its
    // AddCommand.
    mActions.at(id)->setCheckable(true);
    mChecks[id] = std::move(checked);
}

// Returns null for an unknown id instead of throwing as at would.
QAction* MainWindow::Action(int id) const {
    const auto found = mActions.find(id);
    return found == mActions.end() ? nullptr : found->second;
}

void MainWindow::UpdateCommandUI() {
    // Re-reads every check lambda; it runs when one of the menus is about to show, so check marks
    // are current only when a menu opens.
    for (const auto& [id, checked] : mChecks) mActions.at(id)->setChecked(checked());
}

namespace {
// The menu bar without its Alt-alone activation: Alt pressed and released by itself must
// neither enter the menus nor fire a command (Alt+letter still opens a menu).
class NoAltMenuStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        // Returning 0 for this hint stops a lone Alt press from moving focus to the menu bar;
        // every other hint is answered by the base style.
        if (hint == QStyle::SH_MenuBar_AltKeyNavigation) return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};
}  // namespace

void MainWindow::CreateCommands() {
    using K = QList<QKeySequence>;
    // Made after the menu bar and so destroyed after it.
    QMenuBar* bar = menuBar();
    auto* style = new NoAltMenuStyle;
    // Parented to the window, so the window deletes the style; the menu bar does not own a style
    // set on it.
    style->setParent(this);
    bar->setStyle(style);
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    // The number before each text is the command id that mActions and SetCheck use.
    AddCommand(file, 32774, "Open Spike File\tCtrl O", K{Key(Qt::CTRL | Qt::Key_O)}, [this] { OnOpenSpikeFile(); });
    AddCommand(file, 32776, "Save Spike File\tCtrl S", K{Key(Qt::CTRL | Qt::Key_S)}, [this] { OnSaveSpikeFile(); });
    AddCommand(file, 32775, "Close Spike File", {}, [this] { OnCloseSpikeFile(); });
    file->addSeparator();
    AddCommand(file, 32941, "Open Configuration", {}, [this] { OnOpenConfiguration(); });
    AddCommand(file, 32940, "Save Configuration", {}, [this] { OnSaveConfiguration(); });
    file->addSeparator();
    AddCommand(file, 32816, "File Explorer\tCtrl E", K{Key(Qt::CTRL | Qt::Key_E)}, [this] { OnFileExplorer(); });
    SetCheck(32816, [this] { return mFileExplorerBar->isVisible(); });
    file->addSeparator();
    AddCommand(file, 32838, "Open Timestamp File", {}, [this] { OnOpenTimestampFile(); });
    AddCommand(file, 32839, "Save Timestamp Files", {}, [this] { OnSaveTimestampFiles(); });
    AddCommand(file, 32915, "Save ASCII Timestamp Files", {}, [this] { OnSaveAsciiTimestampFiles(); });
    AddCommand(file, 32916, "Save Multiple Spike Files", {}, [this] { OnSaveMultipleSpikeFiles(); });
    file->addSeparator();
    AddCommand(file, 32831, "Open Cluster File", {}, [this] { OnOpenClusterFile(); });
    AddCommand(file, 32832, "Save Cluster File", {}, [this] { OnSaveClusterFile(); });
    file->addSeparator();
    AddCommand(file, 32938, "Save ASCII Avg Waveforms", {}, [this] { OnSaveAsciiAvgWaveforms(); });
    file->addSeparator();
    // Exit goes through close(), so the save offer and layout saving in closeEvent apply to it.
    AddCommand(file, 57665, "E&xit", {}, [this] { close(); });

    QMenu* cluster = menuBar()->addMenu(QStringLiteral("Cluster"));
    AddCommand(cluster, 32793, "New Cluster\tInsert", K{Key(Qt::Key_Insert)}, [this] { OnNewCluster(); });
    AddCommand(cluster, 32794, "Delete Cluster\tDelete", K{Key(Qt::Key_Delete)}, [this] { OnDeleteCluster(); });
    cluster->addSeparator();
    // The labels show "+" and "-" while the keys are "=" and "-" without Shift; Shift with those
    // keys belongs to the point-size commands further down.
    AddCommand(cluster, 32795, "Next Cluster\t+", K{Key(Qt::Key_Equal)}, [this] { OnNextCluster(); });
    AddCommand(cluster, 32796, "Previous Cluster\t-", K{Key(Qt::Key_Minus)}, [this] { OnPreviousCluster(); });
    cluster->addSeparator();
    AddCommand(cluster, 32840, "Merge Selected\tCtrl M", K{Key(Qt::CTRL | Qt::Key_M)}, [this] { OnMergeSelected(); });
    AddCommand(cluster, 32869, "Copy Cluster\tCtrl C", K{Key(Qt::CTRL | Qt::Key_C)}, [this] { OnCopyCluster(); });
    cluster->addSeparator();
    AddCommand(cluster, 32854, "Create Templates from Assignements\tCtrl T", K{Key(Qt::CTRL | Qt::Key_T)},
               [this] { OnCreateTemplatesFromAssignments(); });
    AddCommand(cluster, 32853, "Create Convex Hulls from Assignments\tCtrl H", K{Key(Qt::CTRL | Qt::Key_H)},
               [this] { OnCreateConvexHullsFromAssignments(); });
    AddCommand(cluster, 32852, "Create Rectangles from Assignments\tCtrl R", K{Key(Qt::CTRL | Qt::Key_R)},
               [this] { OnCreateRectanglesFromAssignments(); });
    AddCommand(cluster, 32844, "Create All Boundaries from Assignments\tCtrl Shift C",
               K{Key(Qt::CTRL | Qt::SHIFT | Qt::Key_C)}, [this] { OnCreateAllBoundariesFromAssignments(); });
    cluster->addSeparator();
    AddCommand(cluster, 32851, "Reclassify Using Current Boundaries\tCtrl A", K{Key(Qt::CTRL | Qt::Key_A)},
               [this] { OnReclassify(); });
    cluster->addSeparator();
    // The X keyboard offers Shift with the grave key as the bare "~"; a synthesised key
    // keeps the Shift. Either is the tilde character.
    AddCommand(cluster, 32828, "Select All Clusters\tShift ~",
               K{Key(Qt::Key_AsciiTilde), Key(Qt::SHIFT | Qt::Key_AsciiTilde)},
               [this] { OnSelectAllClusters(); });
    // The label shows "~" but the key is the grave key without Shift; with Shift it reaches Select
    // All Clusters above.
    AddCommand(cluster, 32829, "Select None\t~", K{Key(Qt::Key_QuoteLeft)}, [this] { OnSelectNone(); });
    cluster->addSeparator();
    AddCommand(cluster, 32865, "Change Color\tShift Backspace", K{Key(Qt::SHIFT | Qt::Key_Backspace)},
               [this] { OnChangeColor(); });
    cluster->addSeparator();
    AddCommand(cluster, 32917, "Autocluster using KlustaKwik", {}, [this] { OnAutoclusterKlustaKwik(); });

    QMenu* features = menuBar()->addMenu(QStringLiteral("Features"));
    // X, Y and Z each have a next and previous key, in the pairs W/Q, S/A and X/Z.
    AddCommand(features, 32783, "Next Feature X Axis\tW", K{Key(Qt::Key_W)}, [this] { OnNextFeatureX(); });
    AddCommand(features, 32786, "Previous Feature X Axis\tQ", K{Key(Qt::Key_Q)}, [this] { OnPreviousFeatureX(); });
    features->addSeparator();
    AddCommand(features, 32784, "Next Feature Y Axis\tS", K{Key(Qt::Key_S)}, [this] { OnNextFeatureY(); });
    AddCommand(features, 32787, "Previous Feature Y Axis\tA", K{Key(Qt::Key_A)}, [this] { OnPreviousFeatureY(); });
    features->addSeparator();
    AddCommand(features, 32785, "Next Feature Z Axis\tX", K{Key(Qt::Key_X)}, [this] { OnNextFeatureZ(); });
    AddCommand(features, 32788, "Previous Feature Z Axis\tZ", K{Key(Qt::Key_Z)}, [this] { OnPreviousFeatureZ(); });
    features->addSeparator();
    AddCommand(features, 32846, "Select Features\tCtrl F", K{Key(Qt::CTRL | Qt::Key_F)}, [this] { OnSelectFeatures(); });

    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    // Its groups are set apart by two separators each; Qt would show one of them.
    view->setSeparatorsCollapsible(false);
    // Checked whenever no special layout (cluster summary, feature distribution, time plot) is
    // shown.
    AddCommand(view, 32894, "Main View\tCtrl F1", K{Key(Qt::CTRL | Qt::Key_F1)}, [this] { OnMainView(); });
    SetCheck(32894, [this] { return !SpecialLayoutShown(); });
    view->addSeparator();
    // The YZ and XZ items keep their swapped key labels; the keys follow the planes.
    struct PlotCommand {
        int id;
        const char* text;
        Qt::Key key;
        int plotId;
    };
    const PlotCommand plotCommands[] = {
        {32874, "3D Display\tShift F1", Qt::Key_F1, PlotId3D},
        {32810, "2D XY Plane Display\tShift F2", Qt::Key_F2, PlotIdPlaneXY},
        {32811, "2D YZ Plane Display\tShift F3", Qt::Key_F4, PlotIdPlaneYZ},
        {32812, "2D XZ Plane Display\tShift F4", Qt::Key_F3, PlotIdPlaneXZ},
        {32813, "Waveform Display\tShift F5", Qt::Key_F5, PlotIdWaveform},
        {32814, "ISI Histogram\tShift F6", Qt::Key_F6, PlotIdIsi},
        {32932, "Average Waveforms\tShift F7", Qt::Key_F7, PlotIdAvgWaveform},
    };
    for (const PlotCommand& command : plotCommands) {
        const int plotId = command.plotId;
        // plotId is copied into each lambda, since command is a loop local that is gone when the
        // action fires.
        AddCommand(view, command.id, command.text, K{Key(Qt::SHIFT | command.key)}, [this, plotId] { TogglePlot(plotId); });
        // A plot shows as checked only while it is visible and no special layout covers the main
        // view.
        SetCheck(command.id, [this, plotId] { return !SpecialLayoutShown() && mCanvas->IsPlotVisible(plotId); });
    }
    view->addSeparator();
    view->addSeparator();
    AddCommand(view, 32888, "Cluster Summary\tCtrl F2", K{Key(Qt::CTRL | Qt::Key_F2)}, [this] { OnClusterSummary(); });
    SetCheck(32888, [this] { return mCanvas->IsClusterSummaryShown(); });
    AddCommand(view, 32817, "Feature Distribution\tCtrl F3", K{Key(Qt::CTRL | Qt::Key_F3)},
               [this] { OnFeatureDistribution(); });
    SetCheck(32817, [this] { return mCanvas->IsFeatureDistributionShown(); });
    AddCommand(view, 32925, "Time Plot\tCtrl F4", K{Key(Qt::CTRL | Qt::Key_F4)}, [this] { OnTimePlot(); });
    SetCheck(32925, [this] { return mCanvas->IsTimePlotShown(); });
    view->addSeparator();
    view->addSeparator();
    AddCommand(view, 32886, "Display Properties\tCtrl P", K{Key(Qt::CTRL | Qt::Key_P)}, [this] { OnDisplayProperties(); });
    AddCommand(view, 32836, "Reset Main View\tShift O", K{Key(Qt::SHIFT | Qt::Key_O)}, [this] { OnResetMainView(); });
    view->addSeparator();
    // The keys in these labels reach the point size through their own commands below.
    AddCommand(view, 32904, "Increase Point Size\tShift +", {}, {});
    AddCommand(view, 32905, "Decrease Point Size\tShift -", {}, {});
    view->addSeparator();
    AddCommand(view, 32898, "Reset Windows\tShift ESC", K{Key(Qt::SHIFT | Qt::Key_Escape)}, [this] { OnResetWindows(); });
    AddCommand(view, 32860, "Redraw All\tSpace", K{Key(Qt::Key_Space)}, [this] { OnRedrawAll(); });
    view->addSeparator();
    AddCommand(view, 32919, "Set Data Range", {}, [this] { OnSetDataRange(); });
    AddCommand(view, 32937, "Dual Screen", {}, [this] { OnDualScreen(); });
    SetCheck(32937, [this] { return mCanvas->IsDualScreen(); });

    QMenu* tools = menuBar()->addMenu(QStringLiteral("&Tools"));
    AddCommand(tools, 32800, "Cluster Information Window", {}, [this] { OnClusterInformationWindow(); });
    SetCheck(32800, [this] { return mClusterInformationBar->isVisible(); });
    AddCommand(tools, 32801, "Cluster Definition Window", {}, [this] { OnClusterDefinitionWindow(); });
    SetCheck(32801, [this] { return mClusterDefinitionBar->isVisible(); });
    tools->addSeparator();
    // Toggles the status bar's visibility directly; the check lambda below reads the same state.
    AddCommand(tools, 59393, "&Status Bar", {}, [this] { statusBar()->setVisible(!statusBar()->isVisible()); });
    SetCheck(59393, [this] { return statusBar()->isVisible(); });
    tools->addSeparator();
    AddCommand(tools, 32841, "Undo\tCtrl Z", K{Key(Qt::CTRL | Qt::Key_Z)}, [this] { OnUndo(); });

    QMenu* acquisition = menuBar()->addMenu(QStringLiteral("Vistrel Interface"));
    AddCommand(acquisition, 32849, "Get Vistrel Data", {}, [this] { OnGetVistrelData(); });
    AddCommand(acquisition, 32834, "Send Cluster", {}, [this] { OnSendCluster(); });
    acquisition->addSeparator();
    AddCommand(acquisition, 32850, "Set Remote Host", {}, [this] { OnSetRemoteHost(); });
    acquisition->addSeparator();
    AddCommand(acquisition, 32939, "Disconnect From Server", {}, [this] { OnDisconnectFromServer(); });

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    // Only emits a signal; what About shows depends on whoever is connected to it.
    AddCommand(help, 57664, "&About Ostrevant3D...", {}, [this] { emit aboutRequested(); });

    // Keys without a menu item. Shift with "=" and "-" comes from the X keyboard as
    // Shift+= and Shift+-, synthesised as Shift++ and Shift+_.
    AddCommand(nullptr, 32882, {}, K{Key(Qt::SHIFT | Qt::Key_Plus), Key(Qt::SHIFT | Qt::Key_Equal)},
               [this] { OnIncreasePointSize(); });
    AddCommand(nullptr, 32883, {}, K{Key(Qt::SHIFT | Qt::Key_Underscore), Key(Qt::SHIFT | Qt::Key_Minus)},
               [this] { OnDecreasePointSize(); });
    // Ctrl with "=" and "-" go to the canvas's own Ctrl+plus and Ctrl+minus handling.
    AddCommand(nullptr, 32934, {}, K{Key(Qt::CTRL | Qt::Key_Equal)}, [this] { OnCtrlPlus(); });
    AddCommand(nullptr, 32935, {}, K{Key(Qt::CTRL | Qt::Key_Minus)}, [this] { OnCtrlMinus(); });
    // Digit keys map to ids 32818 to 32827; for example the 3 key is command 32821 and calls
    // OnClusterKey(3).
    for (int digit = 0; digit <= 9; ++digit)
        AddCommand(nullptr, 32818 + digit, {}, K{Key(static_cast<Qt::Key>(Qt::Key_0 + digit))}, [this, digit] { OnClusterKey(digit); });
    // The arrow keys step with or without Ctrl.
    AddCommand(nullptr, 32920, {}, K{Key(Qt::Key_Left), Key(Qt::CTRL | Qt::Key_Left)}, [this] { OnStepBack(); });
    AddCommand(nullptr, 32921, {}, K{Key(Qt::Key_Right), Key(Qt::CTRL | Qt::Key_Right)}, [this] { OnStepForward(); });
    AddCommand(nullptr, 57670, {}, K{Key(Qt::Key_F1)}, [this] { OnHelp(); });
    AddCommand(nullptr, 32872, {}, K{Key(Qt::SHIFT | Qt::Key_F8)}, [this] { OnShiftF8(); });
    // Alt alone is the view's command, but its first press is kept from the keys so that
    // it neither opens the menus nor fires a command (and Qt binds no key to a lone
    // modifier): it has no key here.
    AddCommand(nullptr, 32930, {}, {}, [this] { mView->OnAltKey(); });

    // The acquisition and help menus are not connected here; none of their items has a check
    // lambda.
    for (QMenu* menu : {file, cluster, features, view, tools})
        connect(menu, &QMenu::aboutToShow, this, &MainWindow::UpdateCommandUI);
    // Sets the initial check marks before any menu is opened.
    UpdateCommandUI();
}

// ---- File menu ----

void MainWindow::AfterSpikeFileOpened(bool measureQuality) {
    // All clusters are rebuilt from the cluster assignments of the spikes just loaded.
    mClusterEngine->DeleteAllClusters();
    mClusterEngine->DefineClustersFromSpikes();
    // Full statistics when quality is measured on load, otherwise only the spike count of each
    // cluster.
    if (measureQuality) {
        mClusterEngine->UpdateAllClusterStatistics();
    } else {
        mClusterEngine->CountAllClusterSpikes();
    }
    // The undo copy now holds the file just opened: Undo must never bring back the
    // clusters of the file before.
    SaveUndoSnapshot();
    // The view is reset to its default for the new data.
    OnResetMainView();
}

void MainWindow::OnOpenSpikeFile() {
    SetWaitCursor();
    // A nonzero result means no file was opened; the data, clusters and panes stay as they were.
    if (mSpikeData->OpenSpikeFileFromDialog() != 0) {
        // Nothing else changes, but the wait cursor must not stay.
        if (mWindowRequests != nullptr) mWindowRequests->SetCursor(platform::CursorShape::Cross);
        return;
    }
    // Whether quality is measured comes from the data's own setting, unlike the File Explorer
    // path, which always measures it.
    AfterSpikeFileOpened(mSpikeData->GetClusterQualityOnFileLoad());
    // Marks the data as coming from a file, so SortingWouldBeLost treats any loaded records as at
    // risk when closing.
    mOnlineData = false;
    // The working directory may have changed in the file dialog, so the File Explorer follows it.
    mFileExplorerBar->SetDirectory(QString::fromStdString(mWorkingDirectory));
    mFileExplorerBar->RefreshList();
    UpdateAll();
}

// A single click in the file list does nothing; opening a file takes a double click or activation.
void MainWindow::OnClickFileList() {}

void MainWindow::OnDblClickFileList(const QString& path) {
    SetWaitCursor();
    if (mSpikeData->OpenSpikeFile(path.toStdString()) != 0) {
        // A refused file leaves the loaded data as it was; its clusters and their
        // boundaries must stay too.
        if (mWindowRequests != nullptr) mWindowRequests->SetCursor(platform::CursorShape::Cross);
        return;
    }
    // The File Explorer path always measures cluster quality on load.
    AfterSpikeFileOpened(true);
    UpdateAll();
    mOnlineData = false;
    mClusterInformationBar->RefreshList();
    mClusterDefinitionBar->RefreshTree();
}

void MainWindow::OnClusterTreeSelChanged() {}

void MainWindow::OnSaveSpikeFile() {
    // Zero means saved; only then are the title and file list updated.
    if (mSpikeData->SaveSpikeFile() == 0) {
        // Saved under another name, the data goes by that name.
        setWindowTitle(TitleText());
        mFileExplorerBar->SetDirectory(QString::fromStdString(mWorkingDirectory));
        mFileExplorerBar->RefreshList();
    }
    // The canvas is invalidated and the view redrawn whether or not the save succeeded.
    mCanvas->InvalidateAll();
    mView->RedrawNow();
}

void MainWindow::OnCloseSpikeFile() {
    mSpikeData->CloseSpikeFile();
    UpdateAll();
    mView->RedrawNow();
}

void MainWindow::OnOpenConfiguration() {
    // Refreshes only when a configuration was actually loaded.
    if (ConfigurationCommands::OpenConfiguration()) UpdateAll();
}

void MainWindow::OnSaveConfiguration() { ConfigurationCommands::SaveConfiguration(); }

// Shared by the three pane commands: shows a hidden pane and hides a shown one.
void MainWindow::TogglePane(QWidget* pane) { pane->setVisible(!pane->isVisible()); }

void MainWindow::OnFileExplorer() { TogglePane(mFileExplorerBar); }

// Loaded timestamps can change the clusters, so both panes are refreshed along with the view.
void MainWindow::OnOpenTimestampFile() {
    mSpikeData->OpenTimestampFiles();
    mCanvas->InvalidateAll();
    mClusterInformationBar->RefreshList();
    mClusterDefinitionBar->RefreshTree();
    mView->RedrawNow();
}

void MainWindow::OnSaveTimestampFiles() {
    mSpikeData->SaveTimestampFiles();
    mCanvas->InvalidateAll();
    mView->RedrawNow();
}

void MainWindow::OnSaveAsciiTimestampFiles() {
    mSpikeData->SaveAsciiTimestampFiles();
    mCanvas->InvalidateAll();
    mView->RedrawNow();
}

void MainWindow::OnSaveMultipleSpikeFiles() {
    mSpikeData->SaveMultipleSpikeFiles();
    mCanvas->InvalidateAll();
    mView->RedrawNow();
}

void MainWindow::OnOpenClusterFile() {
    // Refreshes only when a cluster file was actually loaded.
    if (ClusterDefinitionFiles::OpenClusterFile()) UpdateAll();
}

void MainWindow::OnSaveClusterFile() { ClusterDefinitionFiles::SaveClusterFile(); }

void MainWindow::OnSaveAsciiAvgWaveforms() { mSpikeData->SaveAvgWaveforms(); }

// ---- Cluster menu ----

void MainWindow::OnNewCluster() {
    SetWaitCursor();
    // Adding a cluster takes no undo snapshot, so Undo returns to the state before the last
    // command that took one.
    mClusterEngine->NewCluster();
    UpdateAll();
}

void MainWindow::OnDeleteCluster() {
    SetWaitCursor();
    SaveUndoSnapshot();
    // In time-edit mode Delete resets the selected time ranges instead of deleting the selected
    // clusters.
    if (mCanvas->IsTimeEditMode()) {
        mClusterEngine->ResetSelectedTimeRanges();
    } else {
        mClusterEngine->DeleteSelectedClusters();
    }
    UpdateAll();
}

void MainWindow::OnNextCluster() {
    // Commands that only change the selection use RefreshPlots, which leaves the definition tree
    // and title alone.
    SetWaitCursor();
    mClusterEngine->SelectNextCluster();
    RefreshPlots();
}

void MainWindow::OnPreviousCluster() {
    SetWaitCursor();
    mClusterEngine->SelectPreviousCluster();
    RefreshPlots();
}

void MainWindow::OnMergeSelected() {
    SetWaitCursor();
    // Each command that changes clusters saves a snapshot first, so Undo brings back the clusters
    // as they were just before it.
    SaveUndoSnapshot();
    mClusterEngine->MergeSelectedClusters();
    UpdateAll();
}

void MainWindow::OnCopyCluster() {
    SetWaitCursor();
    SaveUndoSnapshot();
    mClusterEngine->CopyCurrentCluster();
    UpdateAll();
}

void MainWindow::OnCreateTemplatesFromAssignments() {
    SetWaitCursor();
    SaveUndoSnapshot();
    mClusterEngine->CreateTemplatesForSelectedClusters();
    UpdateAll();
}

void MainWindow::OnCreateConvexHullsFromAssignments() {
    SetWaitCursor();
    SaveUndoSnapshot();
    mClusterEngine->CreateConvexHullsForSelectedClusters();
    UpdateAll();
}

void MainWindow::OnCreateRectanglesFromAssignments() {
    SetWaitCursor();
    SaveUndoSnapshot();
    mClusterEngine->CreateRangesForSelectedClusters();
    UpdateAll();
}

void MainWindow::OnCreateAllBoundariesFromAssignments() {
    SetWaitCursor();
    SaveUndoSnapshot();
    mClusterEngine->CreateAllBoundariesFromAssignments();
    UpdateAll();
}

void MainWindow::OnReclassify() {
    SetWaitCursor();
    SaveUndoSnapshot();
    mClusterEngine->ReclassifyAllSpikes();
    UpdateAll();
}

void MainWindow::OnSelectAllClusters() {
    SetWaitCursor();
    mClusterEngine->SelectAllClusters();
    RefreshPlots();
}

void MainWindow::OnSelectNone() {
    SetWaitCursor();
    mClusterEngine->SelectNoClusters();
    RefreshPlots();
}

void MainWindow::OnChangeColor() {
    // Any result other than 1 returns at once, without the wait cursor or a refresh.
    if (mClusterEngine->ChangeCurrentClusterColor() != 1) return;
    SetWaitCursor();
    RefreshPlots();
}

void MainWindow::OnAutoclusterKlustaKwik() {
    mSpikeData->RunKlustaKwik();
    UpdateAll();
}

// ---- Features menu ----

namespace {
// For example NextFeature(7) is 0 and PreviousFeature(0) is (0 + 8 - 1) % 8 = 7; adding
// FeatureCount keeps the left side non-negative, since % of a negative number is negative in C++.
int NextFeature(int feature) { return (feature + 1) % FeatureCount; }
int PreviousFeature(int feature) { return (feature + FeatureCount - 1) % FeatureCount; }
}  // namespace

void MainWindow::OnNextFeatureX() {
    SetWaitCursor();
    // A feature change invalidates the canvas and repaints the view; the panes are left as they
    // are.
    mFeatureX = NextFeature(mFeatureX);
    mCanvas->InvalidateAll();
    RepaintView();
}

void MainWindow::OnPreviousFeatureX() {
    SetWaitCursor();
    mFeatureX = PreviousFeature(mFeatureX);
    mCanvas->InvalidateAll();
    RepaintView();
}

void MainWindow::OnNextFeatureY() {
    SetWaitCursor();
    mFeatureY = NextFeature(mFeatureY);
    mCanvas->InvalidateAll();
    RepaintView();
}

void MainWindow::OnPreviousFeatureY() {
    SetWaitCursor();
    mFeatureY = PreviousFeature(mFeatureY);
    mCanvas->InvalidateAll();
    RepaintView();
}

void MainWindow::OnNextFeatureZ() {
    SetWaitCursor();
    mFeatureZ = NextFeature(mFeatureZ);
    mCanvas->InvalidateAll();
    RepaintView();
}

void MainWindow::OnPreviousFeatureZ() {
    SetWaitCursor();
    mFeatureZ = PreviousFeature(mFeatureZ);
    mCanvas->InvalidateAll();
    RepaintView();
}

void MainWindow::OnSelectFeatures() {
    // Online data keeps its features: the command shows a message and changes nothing.
    if (mOnlineData) {
        ShowFailure("Cannot change features for online data");
        return;
    }
    mSpikeData->SelectFeatures();
    UpdateAll();
}

// ---- View menu ----

bool MainWindow::SpecialLayoutShown() const {
    // The three special layouts; any one of them shown hides the main plots' check marks.
    return mCanvas->IsClusterSummaryShown() || mCanvas->IsFeatureDistributionShown() || mCanvas->IsTimePlotShown();
}

// Toggles off whichever special layout is shown, testing them in this order; when none is shown it
// does nothing.
void MainWindow::OnMainView() {
    if (mCanvas->IsClusterSummaryShown()) {
        OnClusterSummary();
    } else if (mCanvas->IsFeatureDistributionShown()) {
        OnFeatureDistribution();
    } else if (mCanvas->IsTimePlotShown()) {
        OnTimePlot();
    }
}

// Toggles one plot's visibility and repaints without invalidating the canvas.
void MainWindow::TogglePlot(int plotId) {
    mCanvas->ShowPlot(plotId, !mCanvas->IsPlotVisible(plotId));
    mView->RedrawNow();
}

// The pointer to member lets three commands share one sequence: toggle the layout, call ShowPlot
// with -1 and true, lay the canvas out again and refresh.
void MainWindow::ToggleSpecialLayout(int (CanvasInterface::*toggle)()) {
    (mCanvas->*toggle)();
    mCanvas->ShowPlot(-1, true);
    mCanvas->Layout();
    RefreshPlots();
}

void MainWindow::OnClusterSummary() { ToggleSpecialLayout(&CanvasInterface::ToggleClusterSummary); }
void MainWindow::OnFeatureDistribution() { ToggleSpecialLayout(&CanvasInterface::ToggleFeatureDistribution); }
void MainWindow::OnTimePlot() { ToggleSpecialLayout(&CanvasInterface::ToggleTimePlot); }

void MainWindow::OnDisplayProperties() {
    mCanvas->ShowMainPlotProperties();
    RefreshPlots();
}

void MainWindow::OnResetMainView() {
    SetWaitCursor();
    mCanvas->ResetMainView();
    RepaintView();
}

// The canvas's windows are reset and laid out again before the plots are refreshed.
void MainWindow::OnResetWindows() {
    mCanvas->ResetWindows();
    mCanvas->Layout();
    RefreshPlots();
}

void MainWindow::OnRedrawAll() { UpdateAll(); }

void MainWindow::OnSetDataRange() {
    DataRangeAdjustDialog dialog;
    // The dialog starts from the current range; cancelling leaves mADMaxValue unchanged.
    dialog.mDataRange = mADMaxValue;
    DataRangeAdjustWindow window(dialog, this);
    if (window.exec() != QDialog::Accepted) return;
    mADMaxValue = dialog.mEditValue;
    UpdateAll();
}

void MainWindow::OnDualScreen() {
    // The dual-screen layout splits the whole virtual desktop, measured in the view's
    // device pixels as the canvas's other sizes are.
    if (auto* canvas = dynamic_cast<Canvas*>(mCanvas); canvas != nullptr && screen() != nullptr)
        canvas->SetVirtualScreenWidth(static_cast<int>(screen()->virtualSize().width() * devicePixelRatio()));
    mCanvas->ToggleDualScreen();
    mCanvas->Layout();
    UpdateAll();
}

// ---- Tools menu ----

void MainWindow::OnClusterInformationWindow() { TogglePane(mClusterInformationBar); }
void MainWindow::OnClusterDefinitionWindow() { TogglePane(mClusterDefinitionBar); }

void MainWindow::OnUndo() {
    SetWaitCursor();
    // Restores the snapshot saved by the last command that took one, then refreshes everything.
    RestoreUndoSnapshot();
    UpdateAll();
}

// ---- Vistrel Interface menu ----

namespace {

// The acquisition commands over the process's client, with this window's dialogs,
// cursors and refreshes.
template <typename Command>
void RunAcquisitionCommand(MainWindow& window, Command command) {
    // The dialogs, refresh callbacks and commands are locals, so the window reference captured
    // below is used only during this call.
    QtAcquisitionDialogRunner dialogs(&window);
    AcquisitionRefresh refresh;
    refresh.setWaitCursor = [&window] { window.SetWaitCursor(); };
    refresh.setCrossCursor = [] {
        if (Ostrevant3DBase::mWindowRequests != nullptr)
            Ostrevant3DBase::mWindowRequests->SetCursor(platform::CursorShape::Cross);
    };
    refresh.repaintView = [&window] { window.RepaintView(); };
    refresh.updateAll = [&window] { window.UpdateAll(); };
    // A fresh set of acquisition commands over the shared client is built for each menu command.
    AcquisitionCommands commands(Ostrevant3DBase::mTalvexClient, dialogs, refresh);
    command(commands);
}

}  // namespace

void MainWindow::OnGetVistrelData() {
    RunAcquisitionCommand(*this, [](AcquisitionCommands& commands) { commands.GetVistrelData(); });
}

void MainWindow::OnSendCluster() {
    RunAcquisitionCommand(*this, [](AcquisitionCommands& commands) { commands.SendCluster(); });
}

void MainWindow::OnSetRemoteHost() {
    RunAcquisitionCommand(*this, [](AcquisitionCommands& commands) { commands.SetRemoteHost(); });
}

void MainWindow::OnDisconnectFromServer() {
    // Disconnects only a connected client; otherwise the command does nothing.
    if (mTalvexClient.IsConnected()) mTalvexClient.Disconnect();
}

// ---- keys without a menu item ----

void MainWindow::OnIncreasePointSize() {
    mCanvas->IncreasePointSize();
    RefreshPlots();
}

void MainWindow::OnDecreasePointSize() {
    mCanvas->DecreasePointSize();
    RefreshPlots();
}

void MainWindow::OnCtrlPlus() {
    mCanvas->OnCtrlPlus();
    RefreshPlots();
}

void MainWindow::OnCtrlMinus() {
    mCanvas->OnCtrlMinus();
    RefreshPlots();
}

void MainWindow::OnClusterKey(int cluster) {
    // A negative result leaves the selection as it was and skips the refresh.
    if (mClusterEngine->ToggleClusterSelection(cluster) < 0) return;
    RefreshPlots();
}

void MainWindow::OnStepBack() {
    // A step changes what the plots show, so the full refresh follows.
    mCanvas->StepBack();
    UpdateAll();
}

void MainWindow::OnStepForward() {
    mCanvas->StepForward();
    UpdateAll();
}

// F1 is bound but does nothing.
void MainWindow::OnHelp() {}

void MainWindow::OnShiftF8() {}

// ---- commands no menu item or key reaches ----

void MainWindow::OnExpandCluster() {
    ExpandClusterDlg dialog;
    // The dialog opens at 10 percent.
    dialog.mPercent = 10.0f;
    ExpandClusterWindow window(dialog, this);
    if (window.exec() != QDialog::Accepted) return;
    // The engine takes whole percents; a float beyond the int range has no int value.
    const double percent = std::clamp(static_cast<double>(dialog.mPercent), static_cast<double>(INT_MIN),
                                      static_cast<double>(INT_MAX));
    mClusterEngine->ExpandCluster(static_cast<int>(percent));
    mCanvas->InvalidateAll();
    mView->RedrawNow();
}

// ---- the File Explorer pane ----

void MainWindow::OnChooseDirectory() {
    // The chooser starts from the current working directory; when Choose returns false the
    // directory and file list stay as they were.
    CChooseDirDlg chooser;
    std::string directory = mWorkingDirectory;
    if (!chooser.Choose(directory, 0, false, "Select a directory")) return;
    mWorkingDirectory = directory;
    // The File Explorer follows the newly chosen directory and lists its files again.
    mFileExplorerBar->SetDirectory(QString::fromStdString(mWorkingDirectory));
    mFileExplorerBar->RefreshList();
}

// Its meta-object code stays in this object: programs that link the library without the
// main window (and so without the single objects it uses) must not pull it in.
#include "moc_MainWindow.cpp"
