#pragma once
// MainWindow: the one frame window. It owns the OpenGL view, the status bar and the
// three docking panes, builds them (after the shared context is initialised) in
// OnCreate, keeps their docking layout as "BarState1" in the application's settings,
// carries the command table (menus and keys, one handler per command) and offers the
// refresh operations every command ends with. Ostrevant3DBase::mMainWindow points to
// it from before OnCreate until it is destroyed. Created and owned by the application;
// user-interface thread only, except JoyThreadProc and JoyThreadLoop, which run on the
// side thread it starts in OnCreate and waits for when it closes or goes.

#include <QMainWindow>
#include <QString>
#include <functional>
#include <map>
#include <thread>

#include "context/Ostrevant3DBase.h"

class MainView;
class QAction;
class QCloseEvent;
class QLabel;
class QMenu;
class QSettings;
class QTimer;
class SizeBarReport;
class SizeBarReportEdit;
class SizeBarTree;

class MainWindow : public QMainWindow, public Ostrevant3DBase {
    Q_OBJECT
public:
    // The settings root and the name of the saved docking layout.
    static constexpr const char* RegistryKey = "Morvelant - Ostrevant 3d";
    static constexpr const char* BarStateName = "BarState1";

    // The settings it reads and writes its layout in stay the caller's.
    explicit MainWindow(QSettings& settings);
    ~MainWindow() override;

    // Initialises the context, then builds the view, status bar and panes, restores the
    // saved layout and shows the first picture; -1 after a message when a part could
    // not be made.
    int OnCreate();

    // Refresh operations.
    void SetWaitCursor();
    void UpdateAll();
    void RefreshPlots();
    void RepaintView();
    virtual void RefreshSideBars();
    // Puts the shown floating panes above the frame (after the frame was raised).
    void RaiseFloatingPanes();

    // The status bar's lock indicators ("CAP", "NUM", "SCRL") follow the keyboard: each
    // shows its text while its lock is on. Runs on every press and release of a lock key
    // in any window of the application, and every 250 ms.
    void UpdateKeyIndicators();

    // The action of a command id (menu item or key), null for an unknown id.
    QAction* Action(int id) const;
    // Enables the items and sets their check marks from the current state; runs before
    // a menu opens.
    void UpdateCommandUI();

    MainView* View() const { return mView; }
    SizeBarTree* ClusterDefinitionBar() const { return mClusterDefinitionBar; }
    SizeBarReport* ClusterInformationBar() const { return mClusterInformationBar; }
    SizeBarReportEdit* FileExplorerBar() const { return mFileExplorerBar; }

    // File menu.
    void OnOpenSpikeFile();
    void OnSaveSpikeFile();
    void OnCloseSpikeFile();
    void OnOpenConfiguration();
    void OnSaveConfiguration();
    void OnFileExplorer();
    void OnOpenTimestampFile();
    void OnSaveTimestampFiles();
    void OnSaveAsciiTimestampFiles();
    void OnSaveMultipleSpikeFiles();
    void OnOpenClusterFile();
    void OnSaveClusterFile();
    void OnSaveAsciiAvgWaveforms();
    // Cluster menu.
    void OnNewCluster();
    void OnDeleteCluster();
    void OnNextCluster();
    void OnPreviousCluster();
    void OnMergeSelected();
    void OnCopyCluster();
    void OnCreateTemplatesFromAssignments();
    void OnCreateConvexHullsFromAssignments();
    void OnCreateRectanglesFromAssignments();
    void OnCreateAllBoundariesFromAssignments();
    void OnReclassify();
    void OnSelectAllClusters();
    void OnSelectNone();
    void OnChangeColor();
    void OnAutoclusterKlustaKwik();
    // Features menu.
    void OnNextFeatureX();
    void OnPreviousFeatureX();
    void OnNextFeatureY();
    void OnPreviousFeatureY();
    void OnNextFeatureZ();
    void OnPreviousFeatureZ();
    void OnSelectFeatures();
    // View menu.
    void OnMainView();
    void TogglePlot(int plotId);
    void OnClusterSummary();
    void OnFeatureDistribution();
    void OnTimePlot();
    void OnDisplayProperties();
    void OnResetMainView();
    void OnResetWindows();
    void OnRedrawAll();
    void OnSetDataRange();
    void OnDualScreen();
    // Tools menu.
    void OnClusterInformationWindow();
    void OnClusterDefinitionWindow();
    void OnUndo();
    // Vistrel Interface menu: pulls one entity's spikes from the acquisition program,
    // sends the cluster boundaries to it, asks for its host, drops the connection.
    void OnGetVistrelData();
    void OnSendCluster();
    void OnSetRemoteHost();
    void OnDisconnectFromServer();
    // Keys without a menu item.
    void OnIncreasePointSize();
    void OnDecreasePointSize();
    void OnCtrlPlus();
    void OnCtrlMinus();
    void OnClusterKey(int cluster);
    void OnStepBack();
    void OnStepForward();
    // F1 and Shift+F8: nothing.
    void OnHelp();
    void OnShiftF8();
    // Command 32835, which no menu item and no key reaches: asks for a percentage
    // (10 to start with) and hands it to the cluster engine's ExpandCluster.
    void OnExpandCluster();
    // The File Explorer pane.
    void OnChooseDirectory();
    // A click on a row only selects it; opening the file takes a double click.
    void OnClickFileList();
    void OnDblClickFileList(const QString& path);
    // The Cluster Definition pane's tree changed its selection: the tree is read-only,
    // so selecting there changes nothing in the clusters.
    void OnClusterTreeSelChanged();

    // The side thread, below normal priority, in mJoyThread; "Can't Create mJoyThread,
    // returned a null" when the system refuses it, and the window goes on without it. A
    // side thread started before is waited for first.
    void StartJoyThread();
    // The side thread's procedure: JoyThreadLoop of `frame`. A run-time error thrown
    // from it is shown, with its text, on the user-interface thread; anything else thrown
    // is dropped. Returns 0.
    static int JoyThreadProc(MainWindow* frame);
    // The side thread's work: none, so the thread ends as soon as it starts. Virtual: a
    // frame with work for it does that work here.
    virtual int JoyThreadLoop();
    // Routines of the side thread that nothing calls; 0.
    int JoyThreadInit();
    int JoyThreadExit();

    // The window title for the current data: "Ostrevant3D", with " - " and the data
    // name once records are loaded.
    static QString TitleText();

signals:
    void aboutRequested();

protected:
    // Offers a sorting that leaving would drop for saving (Cancel keeps the window), then
    // saves the docking layout and leaves the rendering context before the windows go.
    void closeEvent(QCloseEvent* event) override;
    // The lock keys' events in every window of the application refresh the indicators.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateCommands();
    QAction* AddCommand(QMenu* menu, int id, const QString& text, const QList<QKeySequence>& keys,
                        std::function<void()> handler);
    void SetCheck(int id, std::function<bool()> checked);
    void AfterSpikeFileOpened(bool measureQuality);
    void ToggleSpecialLayout(int (CanvasInterface::*toggle)());
    void TogglePane(QWidget* pane);
    bool SpecialLayoutShown() const;
    void JoinJoyThread();

    QSettings& mSettings;
    MainView* mView = nullptr;
    SizeBarTree* mClusterDefinitionBar = nullptr;
    SizeBarReport* mClusterInformationBar = nullptr;
    SizeBarReportEdit* mFileExplorerBar = nullptr;
    QLabel* mCapsIndicator = nullptr;
    QLabel* mNumIndicator = nullptr;
    QLabel* mScrollIndicator = nullptr;
    QTimer* mIndicatorTimer = nullptr;
    std::map<int, QAction*> mActions;
    std::map<int, std::function<bool()>> mChecks;
    bool mLayoutSaved = false;
    std::thread mJoyThread;
};
