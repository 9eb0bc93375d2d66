// The main window as the program builds it, on a real display: the context initialised
// from a start directory, a synthetic recording opened through the File Explorer path,
// a frame drawn and saved (screenshots/main-window.png), commands run on the real
// container, cluster engine and canvas, and the docking layout kept between windows.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QTreeWidget>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QSettings>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <array>
#include <climits>
#include <filesystem>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "SpikeFileWriter.h"
#include "clusters/ClusterEngine.h"
#include "clusters/ClusterEngineInterface.h"
#include "clusters/RColor.h"
#include "data/ScriptedKlustaKwikDialogRunner.h"
#include "data/SpikeDataContainer.h"
#include "link/TalvexClient.h"
#include "panes/SizeBarReport.h"
#include "panes/SizeBarReportEdit.h"
#include "panes/SizeBarTree.h"
#include "platform/PosixProcessRunner.h"
#include "platform/RecordingWindowRequests.h"
#include "platform/qt/QtProgressReporter.h"
#include "platform/ScriptedUserPrompts.h"
#include "plots/Canvas.h"
#include "plots/CanvasInterface.h"
#include "plots/DisplayPlotTime.h"
#include "render/PlotOpenGL.h"
#include "shell/StartupObjects.h"
#include "shell/qt/MainView.h"
#include "shell/qt/Ostrevant3DApp.h"
#include "shell/qt/SmallDialogWindows.h"
#include "support/TempDir.h"
#include "StackingOrder.h"

namespace {

constexpr int RecordCount = 300;

// The texts of `list` (right-aligned, as the panes show them) that cannot be read in
// full without scrolling: a heading or a cell whose text is wider than its column, or
// lies outside the viewport. A row spanning the columns is left out.
std::vector<std::string> UnreadableTexts(QTreeWidget* list) {
    std::vector<std::string> unreadable;
    const QFontMetrics metrics(list->font());
    const auto textWidth = [&metrics](const QString& text) {
        int widest = 0;
        for (const QString& line : text.split(QLatin1Char('\n')))
            widest = std::max(widest, metrics.horizontalAdvance(line));
        return widest;
    };
    // Where a right-aligned text of the given width lies in its cell.
    const auto fits = [](int width, int left, int cellWidth, int margin, int viewWidth) {
        const int right = left + cellWidth - margin;
        return width + 2 * margin <= cellWidth && right - width >= 0 && right <= viewWidth;
    };
    QHeaderView* header = list->header();
    const int headerMargin = list->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int column = 0; column < list->columnCount(); ++column) {
        const QString heading = list->headerItem()->text(column);
        if (!fits(QFontMetrics(header->font()).horizontalAdvance(heading), header->sectionViewportPosition(column),
                  header->sectionSize(column), headerMargin, header->viewport()->width()))
            unreadable.push_back("heading " + heading.toStdString());
    }
    const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = list->topLevelItem(row);
        if (item->isFirstColumnSpanned()) continue;
        for (int column = 0; column < list->columnCount(); ++column) {
            if (item->text(column).isEmpty()) continue;
            if (!fits(textWidth(item->text(column)), header->sectionViewportPosition(column),
                      header->sectionSize(column), margin, list->viewport()->width()))
                unreadable.push_back(item->text(column).toStdString());
        }
    }
    return unreadable;
}

class MainWindowTest : public testing::Test {
protected:
    void SetUp() override {
        if (QApplication::instance() == nullptr) GTEST_SKIP() << "no X display: run under tools/with-xvfb.sh";
        mStartDirectory = std::filesystem::current_path();
        // The context takes the start directory as working directory and reads its
        // configuration file and writes its network log there.
        std::filesystem::current_path(mDir.Path());
        Ostrevant3DBase::mUserPrompts = &mPrompts;
        Ostrevant3DBase::mWindowRequests = &mRequests;
        mSettings = std::make_unique<QSettings>(QString::fromStdString((mDir.Path() / "settings.ini").string()),
                                                QSettings::IniFormat);
    }

    void TearDown() override {
        mFrame.reset();
        // The single objects outlive the test: the next one starts without data.
        Ostrevant3DBase::mSpikeDataContainerInstance.ClearData();
        Ostrevant3DBase::mClusterEngine->DeleteAllClusters();
        Ostrevant3DBase::mDataName.clear();
        Ostrevant3DBase::mOnlineData = false;
        Ostrevant3DBase::mUserPrompts = nullptr;
        Ostrevant3DBase::mWindowRequests = nullptr;
        if (!mStartDirectory.empty()) std::filesystem::current_path(mStartDirectory);
    }

    MainWindow& Open() {
        mFrame = theApp.InitInstance(*mSettings);
        EXPECT_NE(mFrame, nullptr);
        return *mFrame;
    }

    // A four-channel recording whose spikes carry clusters 1 to 3 by shape.
    std::string WriteRecording() {
        SyntheticSpikes spikes;
        spikes.count = RecordCount;
        spikes.clusterByShape = true;
        const std::string path = (mDir.Path() / "tetrode.mtt").string();
        EXPECT_TRUE(WriteSpikeFile(path, DefaultHeaderText(4), MakeSpikeRecords(spikes)));
        return path;
    }

    // The recording, opened as a double click in the File Explorer opens it, its
    // features computed on loading.
    void LoadRecording(MainWindow& frame) {
        Ostrevant3DBase::mSpikeDataContainerInstance.SetRecalcFeaturesOnFileLoad(1);
        frame.OnDblClickFileList(QString::fromStdString(WriteRecording()));
    }

    void Run(int id) {
        QAction* action = mFrame->Action(id);
        ASSERT_NE(action, nullptr) << id;
        action->trigger();
    }

    // Tetrode records in the container as Get Vistrel Data leaves them: no file behind
    // them, no stored clusters, features computed, marked online.
    void PullRecords() {
        SyntheticSpikes spikes;
        spikes.count = RecordCount;
        const std::vector<std::uint8_t> records = MakeSpikeRecords(spikes);
        SpikeDataContainer& data = Ostrevant3DBase::mSpikeDataContainerInstance;
        data.ClearData();
        Ostrevant3DBase::mClusterEngine->DeleteAllClusters();
        std::uint8_t* place = nullptr;
        ASSERT_EQ(data.AddRecords(RecordCount, 304, place), 0);
        std::copy(records.begin(), records.end(), place);
        Ostrevant3DBase::mDataName = "TT1";
        data.RecalculateFeatures();
        data.PrepareRecords(0);
        Ostrevant3DBase::mClusterEngine->DefineClustersFromSpikes();
        Ostrevant3DBase::mClusterEngine->ReclassifyAllSpikes();
        Ostrevant3DBase::mOnlineData = true;
        mFrame->UpdateAll();
        ASSERT_EQ(data.GetNumRecords(), RecordCount);
    }

    // A new cluster cut with the lasso around the spikes whose X feature is at least the
    // median (window coordinates are the feature values themselves).
    void CutClusterWithTheLasso() {
        SpikeDataContainerInterface& data = *Ostrevant3DBase::mSpikeData;
        std::vector<int> xs;
        int lowY = INT_MAX, highY = INT_MIN;
        for (unsigned i = 0; i < static_cast<unsigned>(data.GetNumRecords()); ++i) {
            int x = 0, y = 0;
            data.GetFeatureValue(i, Ostrevant3DBase::mFeatureX, x);
            data.GetFeatureValue(i, Ostrevant3DBase::mFeatureY, y);
            xs.push_back(x);
            lowY = std::min(lowY, y);
            highY = std::max(highY, y);
        }
        std::sort(xs.begin(), xs.end());
        const int left = xs[xs.size() / 2], right = xs.back() + 1;
        ClusterEngineInterface& engine = *Ostrevant3DBase::mClusterEngine;
        ASSERT_EQ(engine.NewCluster(), 0);
        const std::array<double, 16> modelview{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        const std::array<double, 16> projection{1e-3, 0, 0, 0, 0, 1e-3, 0, 0, 0, 0, -1e-9, 0, 0, 0, 0, 1};
        const std::array<int, 4> viewport{-1000, -1000, 2000, 2000};
        const std::vector<IntPoint> lasso{{left, lowY - 1}, {right, lowY - 1}, {right, highY + 1}, {left, highY + 1}};
        ASSERT_EQ(engine.SelectSpikesInPolygon(lasso, modelview, projection, viewport), 0);
        int members = 0;
        engine.CountClusterSpikes(1);
        engine.GetClusterSpikeCount(1, members);
        ASSERT_GT(members, 0);
        ASSERT_LT(members, RecordCount);
    }

    std::vector<int> Masks() const {
        std::vector<int> masks;
        for (unsigned i = 0; i < static_cast<unsigned>(Ostrevant3DBase::mSpikeData->GetNumRecords()); ++i) {
            int mask = 0;
            Ostrevant3DBase::mSpikeData->GetClusterMask(i, mask);
            masks.push_back(mask);
        }
        return masks;
    }

    TempDir mDir;
    std::filesystem::path mStartDirectory;
    platform::ScriptedUserPrompts mPrompts;
    platform::RecordingWindowRequests mRequests;
    std::unique_ptr<QSettings> mSettings;
    std::unique_ptr<MainWindow> mFrame;
};

TEST_F(MainWindowTest, OpensASpikeFileDrawsItAndClosesCleanly) {
    MainWindow& frame = Open();
    EXPECT_EQ(Ostrevant3DBase::mMainWindow, &frame);
    EXPECT_EQ(Ostrevant3DBase::mWorkingDirectory, mDir.Path().string());
    EXPECT_EQ(frame.windowTitle(), "Ostrevant3D");
    EXPECT_TRUE(frame.statusBar()->isVisible());
    EXPECT_FALSE(frame.ClusterDefinitionBar()->isVisible());
    EXPECT_FALSE(frame.ClusterInformationBar()->isVisible());
    EXPECT_FALSE(frame.FileExplorerBar()->isVisible());

    LoadRecording(frame);
    ASSERT_EQ(Ostrevant3DBase::mSpikeData->GetNumRecords(), RecordCount) << testing::PrintToString(mPrompts.Messages());
    EXPECT_TRUE(Ostrevant3DBase::mClusterEngine->IsClusterDefined(1));
    EXPECT_EQ(frame.windowTitle().toStdString(), "Ostrevant3D - " + Ostrevant3DBase::mDataName);
    EXPECT_EQ(mRequests.mCursors.back(), platform::CursorShape::Cross);

    QApplication::processEvents();
    const QImage picture = frame.View()->grabFramebuffer();
    ASSERT_FALSE(picture.isNull());
    std::filesystem::create_directories(OSTREVANT_SCREENSHOT_DIR);
    picture.save(QString(OSTREVANT_SCREENSHOT_DIR) + "/main-window.png");
    Run(32800);   // the Cluster Information pane, for the picture of the whole window
    QApplication::processEvents();
    // As the X server shows it: the view's frame composed into the window.
    frame.screen()->grabWindow(frame.winId()).save(QString(OSTREVANT_SCREENSHOT_DIR) + "/main-window-frame.png");
    std::set<QRgb> colours;
    for (int y = 0; y < picture.height(); y += 4)
        for (int x = 0; x < picture.width(); x += 4) colours.insert(picture.pixel(x, y));
    EXPECT_GT(colours.size(), 4u) << "the plots drew nothing";
    EXPECT_EQ(Ostrevant3DBase::mClientWidth, frame.View()->width() * frame.View()->devicePixelRatio());

    mPrompts.QueueAnswer(platform::PromptAnswer::No);   // not saving the file's sorting
    EXPECT_TRUE(frame.close());
    EXPECT_TRUE(mSettings->contains(MainWindow::BarStateName));
}

TEST_F(MainWindowTest, ClosingOffersTheSortingOfAFileForSavingAndCancelKeepsTheWindowOpen) {
    using platform::PromptAnswer;
    const std::vector<std::string> question{"Would you like to save this data before closing?"};
    MainWindow& frame = Open();
    LoadRecording(frame);
    ASSERT_EQ(Ostrevant3DBase::mSpikeData->GetNumRecords(), RecordCount);

    mPrompts.Clear();
    mPrompts.QueueAnswer(PromptAnswer::Cancel);
    EXPECT_FALSE(frame.close());
    EXPECT_EQ(mPrompts.Messages(), question);
    EXPECT_TRUE(frame.isVisible());
    EXPECT_EQ(Ostrevant3DBase::mSpikeData->GetNumRecords(), RecordCount);
    EXPECT_TRUE(Ostrevant3DBase::mClusterEngine->IsClusterDefined(1));

    // Yes, and a save that does not happen, keeps it open too; a saved file lets it close.
    mPrompts.Clear();
    mPrompts.QueueAnswer(PromptAnswer::Yes);
    mPrompts.QueuePath(std::nullopt);
    EXPECT_FALSE(frame.close());
    const std::filesystem::path kept = mDir.Path() / "kept.mtt";
    mPrompts.Clear();
    mPrompts.QueueAnswer(PromptAnswer::Yes);
    mPrompts.QueuePath(kept.string());
    EXPECT_TRUE(frame.close());
    EXPECT_EQ(mPrompts.Messages(), question);
    EXPECT_TRUE(std::filesystem::exists(kept));
}

TEST_F(MainWindowTest, ExitOffersPulledDataCutIntoClustersForSavingAsAFile) {
    using platform::PromptAnswer;
    const std::vector<std::string> question{"Would you like to save this data before closing?"};
    MainWindow& frame = Open();
    PullRecords();
    CutClusterWithTheLasso();
    const std::vector<int> sorted = Masks();

    mPrompts.Clear();
    mPrompts.QueueAnswer(PromptAnswer::Cancel);
    Run(57665);   // File > Exit
    EXPECT_TRUE(frame.isVisible());
    EXPECT_EQ(mPrompts.Messages(), question);
    EXPECT_EQ(Masks(), sorted);
    EXPECT_TRUE(Ostrevant3DBase::mClusterEngine->IsClusterDefined(1));

    // Yes goes through Save As, which offers no name of a file but the pulled records' kind.
    const std::filesystem::path saved = mDir.Path() / "pulled.mtt";
    mPrompts.Clear();
    mPrompts.QueueAnswer(PromptAnswer::Yes);
    mPrompts.QueuePath(saved.string());
    Run(57665);
    EXPECT_FALSE(frame.isVisible());
    EXPECT_EQ(mPrompts.Messages(), question);
    ASSERT_FALSE(mPrompts.History().empty());
    EXPECT_EQ(mPrompts.History().back().request.initialFileName, "");
    EXPECT_EQ(mPrompts.History().back().request.defaultExtension, "mtt");

    // The file reads back with the cut.
    Ostrevant3DBase::mSpikeDataContainerInstance.SetRecalcFeaturesOnFileLoad(1);
    ASSERT_EQ(Ostrevant3DBase::mSpikeDataContainerInstance.OpenSpikeFile(saved.string()), 0);
    EXPECT_EQ(Masks(), sorted);
}

TEST_F(MainWindowTest, PulledDataWithoutClustersLeavesAndIsReplacedWithoutAQuestion) {
    MainWindow& frame = Open();
    PullRecords();
    // Another file over pulled data, sorted or not, is opened without a question.
    CutClusterWithTheLasso();
    mPrompts.Clear();
    LoadRecording(frame);
    EXPECT_EQ(Ostrevant3DBase::mSpikeData->GetNumRecords(), RecordCount);
    EXPECT_FALSE(Ostrevant3DBase::mOnlineData);
    EXPECT_EQ(mPrompts.Messages(), std::vector<std::string>{});

    PullRecords();
    mPrompts.Clear();
    Run(57665);
    EXPECT_FALSE(frame.isVisible());
    EXPECT_EQ(mPrompts.Messages(), std::vector<std::string>{});
}

TEST_F(MainWindowTest, ARefusedFileKeepsTheClustersAndUndoNeverReachesThePreviousFile) {
    MainWindow& frame = Open();
    LoadRecording(frame);
    ASSERT_EQ(Ostrevant3DBase::mSpikeData->GetNumRecords(), RecordCount);
    ClusterEngineInterface& engine = *Ostrevant3DBase::mClusterEngine;
    const auto boundaries = [&engine] {
        std::vector<std::string> lines;
        engine.GetClusterBoundaryStrings(1, lines);
        return lines;
    };
    ASSERT_EQ(engine.SetClusterBoundary("-SetClusterBoundary \"x\" 1 \"Range 0 100 -100 \""), 0);
    ASSERT_FALSE(boundaries().empty());

    const std::string garbage = (mDir.Path() / "garbage.mtt").string();
    ASSERT_TRUE(WriteBytes(garbage, std::vector<std::uint8_t>(100, 0x23)));
    mPrompts.Clear();
    mPrompts.QueueAnswer(platform::PromptAnswer::No);  // do not save the sorting first
    frame.OnDblClickFileList(QString::fromStdString(garbage));
    ASSERT_GE(mPrompts.Messages().size(), 2u) << "the file was not read and refused";
    EXPECT_EQ(Ostrevant3DBase::mSpikeData->GetNumRecords(), RecordCount);
    EXPECT_FALSE(boundaries().empty()) << "the refused open dropped the boundary";
    EXPECT_EQ(mRequests.mCursors.back(), platform::CursorShape::Cross);

    // A second file opened: Undo must leave its freshly built clusters alone.
    mPrompts.QueueAnswer(platform::PromptAnswer::No);
    frame.OnDblClickFileList(QString::fromStdString(WriteRecording()));
    ASSERT_TRUE(boundaries().empty());
    Ostrevant3DBase::RestoreUndoSnapshot();
    EXPECT_TRUE(boundaries().empty()) << "Undo brought back the previous file's boundary";
}

TEST_F(MainWindowTest, OpenSpikeFileLoadsTheChosenFileAndACancelLeavesNoWaitCursor) {
    MainWindow& frame = Open();
    Ostrevant3DBase::mSpikeDataContainerInstance.SetRecalcFeaturesOnFileLoad(1);
    mPrompts.QueuePath(std::nullopt);   // Cancel in the file chooser
    Run(32774);
    EXPECT_EQ(Ostrevant3DBase::mSpikeData->GetNumRecords(), 0);
    ASSERT_FALSE(mRequests.mCursors.empty());
    EXPECT_EQ(mRequests.mCursors.back(), platform::CursorShape::Cross);

    mPrompts.QueuePath(WriteRecording());
    Run(32774);
    EXPECT_EQ(Ostrevant3DBase::mSpikeData->GetNumRecords(), RecordCount);
    EXPECT_TRUE(Ostrevant3DBase::mClusterEngine->IsClusterDefined(3));
    EXPECT_FALSE(Ostrevant3DBase::mOnlineData);
    EXPECT_EQ(frame.windowTitle().toStdString(), "Ostrevant3D - " + Ostrevant3DBase::mDataName);
    EXPECT_EQ(mRequests.mCursors.back(), platform::CursorShape::Cross);
}

TEST_F(MainWindowTest, FeatureAxesWrapAroundTheEightFeatures) {
    Open();
    Ostrevant3DBase::mFeatureX = 3;
    for (int press = 0; press < 8; ++press) Run(32783);
    EXPECT_EQ(Ostrevant3DBase::mFeatureX, 3);
    Ostrevant3DBase::mFeatureY = 0;
    Run(32787);
    EXPECT_EQ(Ostrevant3DBase::mFeatureY, 7);
    Ostrevant3DBase::mFeatureZ = 7;
    Run(32785);
    EXPECT_EQ(Ostrevant3DBase::mFeatureZ, 0);
}

TEST_F(MainWindowTest, SelectFeaturesRefusesOnlineData) {
    Open();
    Ostrevant3DBase::mOnlineData = true;
    Run(32846);
    Ostrevant3DBase::mOnlineData = false;
    EXPECT_EQ(mPrompts.Messages(), std::vector<std::string>{"Cannot change features for online data"});
}

// A frame whose side thread notes where and how nicely it ran, then ends as told.
class SideThreadFrame : public MainWindow {
public:
    enum class End { Return, RunTimeError, OtherThrow };
    SideThreadFrame(QSettings& settings, End end) : MainWindow(settings), mEnd(end) {}

    int JoyThreadLoop() override {
        mThread = std::this_thread::get_id();
        mNice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
        if (mEnd == End::RunTimeError) throw std::runtime_error("the stick is gone");
        if (mEnd == End::OtherThrow) throw 7;
        return MainWindow::JoyThreadLoop();
    }

    const End mEnd;
    std::thread::id mThread;
    int mNice = 0;
};

TEST_F(MainWindowTest, TheSideThreadRunsBelowTheWindowAndEndsBeforeIt) {
    const struct {
        SideThreadFrame::End end;
        std::vector<std::string> messages;
    } cases[] = {
        {SideThreadFrame::End::Return, {}},
        {SideThreadFrame::End::RunTimeError, {"the stick is gone"}},
        {SideThreadFrame::End::OtherThrow, {}},
    };
    const int windowNice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
    for (const auto& c : cases) {
        mPrompts.Clear();
        SideThreadFrame frame(*mSettings, c.end);
        Ostrevant3DBase::mMainWindow = &frame;
        ASSERT_EQ(frame.OnCreate(), 0);
        // Closing waits for the side thread; what it reported is shown afterwards, on this
        // thread.
        frame.close();
        EXPECT_NE(frame.mThread, std::thread::id());
        EXPECT_NE(frame.mThread, std::this_thread::get_id());
        EXPECT_EQ(frame.mNice, std::min(windowNice + 1, 19));
        QApplication::processEvents();
        EXPECT_EQ(mPrompts.Messages(), c.messages) << static_cast<int>(c.end);
    }
    MainWindow& frame = Open();
    EXPECT_EQ(frame.JoyThreadInit(), 0);
    EXPECT_EQ(frame.JoyThreadExit(), 0);
}

// In a child process that may start no thread (an unprivileged user with no processes
// left), the side thread is refused: the message, and the window goes on without it.
TEST_F(MainWindowTest, ARefusedSideThreadIsReportedAndTheWindowGoesOn) {
    MainWindow& frame = Open();
    frame.close();   // its own side thread is over
    mPrompts.Clear();
    enum : int { Reported = 0, NotReported = 1, CannotRefuse = 2 };
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // Nothing here may reach the X server: the connection is the parent's.
        const rlimit none{0, 0};
        if ((::geteuid() == 0 && ::setuid(65534) != 0) || ::setrlimit(RLIMIT_NPROC, &none) != 0) ::_exit(CannotRefuse);
        frame.StartJoyThread();
        const std::vector<std::string> expected{"Can't Create mJoyThread, returned a null"};
        if (mPrompts.Messages().empty()) ::_exit(CannotRefuse);   // the thread started after all
        ::_exit(mPrompts.Messages() == expected ? Reported : NotReported);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    if (WEXITSTATUS(status) == CannotRefuse) GTEST_SKIP() << "threads cannot be refused to this process";
    EXPECT_EQ(WEXITSTATUS(status), Reported);
}

TEST_F(MainWindowTest, DisconnectWithoutAConnectionSaysNothing) {
    Open();
    Run(32939);
    EXPECT_TRUE(mPrompts.Messages().empty());
    EXPECT_FALSE(Ostrevant3DBase::mTalvexClient.IsConnected());
}

TEST_F(MainWindowTest, SendClusterIsOfferedAndRefusesWhenNothingIsLoaded) {
    MainWindow& frame = Open();
    for (int command : {32849, 32834, 32850}) EXPECT_TRUE(frame.Action(command)->isEnabled()) << command;
    Run(32834);
    EXPECT_EQ(mPrompts.Messages(), std::vector<std::string>{"There is no data to send."});
    EXPECT_FALSE(Ostrevant3DBase::mTalvexClient.IsConnected());
}

TEST_F(MainWindowTest, DeleteIsUndoneAndDigitsToggleTheirCluster) {
    MainWindow& frame = Open();
    LoadRecording(frame);
    ClusterEngineInterface& engine = *Ostrevant3DBase::mClusterEngine;
    engine.SelectNoClusters();

    Run(32818 + 2);   // the digit 2
    EXPECT_TRUE(engine.IsClusterSelected(2));
    Run(32818 + 2);
    EXPECT_FALSE(engine.IsClusterSelected(2));

    Run(32818 + 1);
    ASSERT_TRUE(engine.IsClusterSelected(1));
    Run(32794);   // Delete
    EXPECT_FALSE(engine.IsClusterDefined(1));
    Run(32841);   // Undo
    EXPECT_TRUE(engine.IsClusterDefined(1));
}

TEST_F(MainWindowTest, SelectingInTheClusterDefinitionTreeChangesNoCluster) {
    MainWindow& frame = Open();
    LoadRecording(frame);
    ClusterEngineInterface& engine = *Ostrevant3DBase::mClusterEngine;
    engine.SelectNoClusters();
    engine.ToggleClusterSelection(2);
    auto clusters = [&engine] {
        std::vector<std::pair<bool, bool>> state;
        for (int n = 0; n <= 32; ++n) state.emplace_back(engine.IsClusterDefined(n), engine.IsClusterSelected(n));
        return state;
    };
    const auto before = clusters();
    CMultiTree* tree = frame.ClusterDefinitionBar()->mTree;
    ASSERT_GE(tree->topLevelItemCount(), 4);
    std::vector<int> told;
    QObject::connect(tree, &CMultiTree::notification, tree,
                     [&told](const CMultiTree::Notification& record, long*) { told.push_back(record.mCode); });
    tree->SelectAll(true);
    EXPECT_TRUE(tree->ChangeItemSelection(tree->topLevelItem(3), 0, CMultiTree::Selected));
    EXPECT_EQ(tree->GetSelectedCount(), tree->topLevelItemCount() - 1);   // no one refused
    EXPECT_NE(std::find(told.begin(), told.end(), CMultiTree::SelChanged), told.end());
    EXPECT_EQ(clusters(), before);
}

TEST_F(MainWindowTest, ExpandClusterAsksForAPercentAndOnlyOkHandsItOn) {
    // The engine's expansion does nothing itself: a recording engine shows what reaches it.
    struct RecordingEngine : ClusterEngine {
        explicit RecordingEngine(RColor& colors) : ClusterEngine(colors) {}
        int ExpandCluster(int percentage) override {
            percentages.push_back(percentage);
            return 0;
        }
        std::vector<int> percentages;
    };
    MainWindow& frame = Open();
    EXPECT_EQ(frame.Action(32835), nullptr) << "no menu item and no key";
    RColor colors;
    RecordingEngine engine(colors);
    ClusterEngineInterface* const installed = Ostrevant3DBase::mClusterEngine;
    Ostrevant3DBase::mClusterEngine = &engine;

    struct Case {
        const char* entry;   // null: Cancel
        std::vector<int> handed;
    };
    const Case cases[] = {{nullptr, {}}, {"25.9", {25}}, {"-3", {25, -3}}, {"1e30", {25, -3, 2147483647}}};
    for (const Case& c : cases) {
        QString shown;
        QTimer::singleShot(0, [&shown, &c] {
            auto* window = qobject_cast<ExpandClusterWindow*>(QApplication::activeModalWidget());
            if (window == nullptr) return;
            shown = window->Field()->text();
            if (c.entry == nullptr) {
                window->reject();
                return;
            }
            window->Field()->setText(c.entry);
            window->OkButton()->click();
        });
        frame.OnExpandCluster();
        EXPECT_EQ(shown, "10") << (c.entry ? c.entry : "Cancel");
        EXPECT_EQ(engine.percentages, c.handed) << (c.entry ? c.entry : "Cancel");
    }
    Ostrevant3DBase::mClusterEngine = installed;
}

TEST_F(MainWindowTest, StatusBarShowsReadyWhenIdleAndTheLocksAsTheKeyboardHasThem) {
    MainWindow& frame = Open();
    QApplication::processEvents();
    QStatusBar* bar = frame.statusBar();
    // What the message pane shows: a message while there is one, else the idle text.
    auto messagePane = [bar] {
        if (!bar->currentMessage().isEmpty()) return bar->currentMessage();
        for (const QLabel* label : bar->findChildren<QLabel*>())
            if (label->isVisible() && label->objectName().isEmpty()) return label->text();
        return QString();
    };
    EXPECT_EQ(messagePane(), "Ready");
    // A highlighted menu item shows its (empty) tip; afterwards the idle text is back.
    frame.Action(32774)->showStatusText(frame.menuBar());
    QApplication::processEvents();
    EXPECT_EQ(messagePane(), "Ready");
    bar->showMessage("Reading");
    EXPECT_EQ(messagePane(), "Reading");
    bar->clearMessage();
    EXPECT_EQ(messagePane(), "Ready");

    auto indicators = [bar] {
        QStringList texts;
        for (const char* name : {"CAP", "NUM", "SCRL"}) texts << bar->findChild<QLabel*>(name)->text();
        return texts;
    };
    EXPECT_EQ(indicators(), (QStringList{"", "", ""}));
    // A key event refreshes them at once.
    mRequests.mKeyLocks = {true, false, true};
    QTest::keyClick(frame.View(), Qt::Key_CapsLock);
    EXPECT_EQ(indicators(), (QStringList{"CAP", "", "SCRL"}));
    mRequests.mKeyLocks = {false, true, false};
    frame.UpdateKeyIndicators();
    EXPECT_EQ(indicators(), (QStringList{"", "NUM", ""}));
}

TEST_F(MainWindowTest, PlotKeysFollowThePlanesNotTheirLabels) {
    MainWindow& frame = Open();
    // The YZ item is labelled Shift F3 but reached by Shift+F4, and the XZ item the other way.
    EXPECT_EQ(frame.Action(32811)->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F4));
    EXPECT_EQ(frame.Action(32812)->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F3));
    EXPECT_EQ(frame.Action(32869)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
    EXPECT_EQ(frame.Action(32844)->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    EXPECT_FALSE(frame.Action(32904)->isEnabled());

    const bool shown = Ostrevant3DBase::mCanvas->IsPlotVisible(PlotIdPlaneXZ);
    Run(32812);
    EXPECT_NE(Ostrevant3DBase::mCanvas->IsPlotVisible(PlotIdPlaneXZ), shown);
    frame.UpdateCommandUI();
    EXPECT_EQ(frame.Action(32812)->isChecked(), !shown);
    Run(32812);
}

// The time plot's arrow keys look at Ctrl when they run: held with the key, it zooms,
// even while the focus is in a pane and the view saw none of the keys.
TEST_F(MainWindowTest, CtrlWithTheTimePlotsArrowZoomsWhereverTheFocusIs) {
    MainWindow& frame = Open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame, 30000));   // keys reach the active window only
    frame.OnDblClickFileList(QString::fromStdString(WriteRecording()));
    ASSERT_EQ(Ostrevant3DBase::mSpikeData->GetNumRecords(), RecordCount);
    Run(32801);   // the Cluster Definition pane
    CMultiTree* tree = frame.ClusterDefinitionBar()->mTree;
    ASSERT_GT(tree->topLevelItemCount(), 0);
    QApplication::processEvents();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(tree->topLevelItem(0)).center());
    ASSERT_EQ(QApplication::focusWidget(), tree);

    QTest::keyClick(tree, Qt::Key_F4, Qt::ControlModifier);
    ASSERT_TRUE(Ostrevant3DBase::mCanvas->IsTimePlotShown());
    auto& plot = dynamic_cast<DisplayPlotTime&>(dynamic_cast<Canvas&>(*Ostrevant3DBase::mCanvas).Plot(PlotIdTime));
    const double start = plot.GetTimeStart();
    const double width = plot.GetTimeEnd() - start;
    ASSERT_GT(width, 0.0) << "the time plot has not drawn its window";

    QTest::keyClick(tree, Qt::Key_Right, Qt::ControlModifier);
    ASSERT_EQ(QApplication::focusWidget(), tree);
    const double zoomedWidth = plot.GetTimeEnd() - plot.GetTimeStart();
    EXPECT_NEAR(zoomedWidth, width / 1.1, 2.0) << "Ctrl+Right must zoom in, not slide";
    EXPECT_NEAR(plot.GetTimeStart() + zoomedWidth / 2, start + width / 2, 2.0);

    // Released, Ctrl no longer counts: Right alone slides by 1/100 of the window.
    const double zoomedStart = plot.GetTimeStart();
    QTest::keyClick(tree, Qt::Key_Right);
    EXPECT_DOUBLE_EQ(plot.GetTimeEnd() - plot.GetTimeStart(), zoomedWidth);
    EXPECT_NEAR(plot.GetTimeStart(), zoomedStart + zoomedWidth / 100, 1.0);
    Run(32925);   // back to the main view
}

TEST_F(MainWindowTest, AFloatingPaneComesBackFloating) {
    {
        MainWindow& frame = Open();
        Run(32816);   // File Explorer
        ASSERT_TRUE(frame.FileExplorerBar()->isVisible());
        frame.FileExplorerBar()->setFloating(true);
        frame.close();
        mFrame.reset();
    }
    MainWindow& frame = Open();
    EXPECT_TRUE(frame.FileExplorerBar()->isVisible());
    EXPECT_TRUE(frame.FileExplorerBar()->isFloating());
    EXPECT_FALSE(frame.ClusterDefinitionBar()->isVisible());
    // Above the frame, which was raised when it opened: the X server's stacking order
    // (bottom first) of the top-level windows.
    QApplication::processEvents();
    const std::vector<unsigned long> stack = StackingOrder();
    const auto at = [&stack](WId window) { return std::find(stack.begin(), stack.end(), window) - stack.begin(); };
    ASSERT_LT(at(frame.winId()), static_cast<long>(stack.size()));
    ASSERT_LT(at(frame.FileExplorerBar()->winId()), static_cast<long>(stack.size()));
    EXPECT_GT(at(frame.FileExplorerBar()->winId()), at(frame.winId()));
}

TEST_F(MainWindowTest, EveryPaneValueIsReadableAtThePanesDefaultWidth) {
    // A single-electrode recording in the start directory: its quality figures are
    // measured on fewer features than offered and carry the longest values the report
    // shows.
    SyntheticSpikes spikes;
    spikes.channels = 1;
    spikes.count = RecordCount;
    spikes.clusterByShape = true;
    const std::string path = (mDir.Path() / "single.mse").string();
    ASSERT_TRUE(WriteSpikeFile(path, DefaultHeaderText(1), MakeSpikeRecords(spikes)));
    MainWindow& frame = Open();
    Ostrevant3DBase::mSpikeDataContainerInstance.SetRecalcFeaturesOnFileLoad(1);
    frame.OnDblClickFileList(QString::fromStdString(path));
    ASSERT_EQ(Ostrevant3DBase::mSpikeData->GetNumRecords(), RecordCount);
    Ostrevant3DBase::mClusterEngine->SelectAllClusters();
    frame.RefreshSideBars();

    Run(32800);   // the Cluster Information pane
    QApplication::processEvents();
    SizeBarReport* report = frame.ClusterInformationBar();
    EXPECT_EQ(report->width(), SizeBarReport::DefaultSize.width());
    const QStringList values = [report] {
        QStringList texts;
        for (int row = 0; row < report->mList->topLevelItemCount(); ++row)
            texts << report->mList->topLevelItem(row)->text(1);
        return texts;
    }();
    ASSERT_TRUE(values.contains("3")) << "cluster 3 is listed";
    ASSERT_TRUE(std::any_of(values.begin(), values.end(), [](const QString& v) { return v.contains("features"); }))
        << "a figure measured on fewer features";
    EXPECT_EQ(UnreadableTexts(report->mList), std::vector<std::string>{});
    std::filesystem::create_directories(OSTREVANT_SCREENSHOT_DIR);
    report->grab().save(QString(OSTREVANT_SCREENSHOT_DIR) + "/cluster-information.png");

    // The File Explorer opened next to it takes its own, wider, default width.
    Run(32816);
    QApplication::processEvents();
    SizeBarReportEdit* explorer = frame.FileExplorerBar();
    EXPECT_EQ(explorer->width(), SizeBarReportEdit::DefaultSize.width());
    ASSERT_EQ(explorer->mFileList->topLevelItemCount(), 1);
    EXPECT_EQ(explorer->mFileList->topLevelItem(0)->text(2), "Electrode");
    EXPECT_EQ(UnreadableTexts(explorer->mFileList), std::vector<std::string>{});
    EXPECT_EQ(UnreadableTexts(report->mList), std::vector<std::string>{});
    explorer->grab().save(QString(OSTREVANT_SCREENSHOT_DIR) + "/file-explorer.png");

    // A single click on a file only selects its row.
    Ostrevant3DBase::mSpikeDataContainerInstance.ClearData();
    const QRect row = explorer->mFileList->visualItemRect(explorer->mFileList->topLevelItem(0));
    QTest::mouseClick(explorer->mFileList->viewport(), Qt::LeftButton, {}, row.center());
    QApplication::processEvents();
    EXPECT_TRUE(explorer->mFileList->topLevelItem(0)->isSelected());
    EXPECT_EQ(Ostrevant3DBase::mSpikeData->GetNumRecords(), 0);
    frame.OnClickFileList();
    EXPECT_EQ(Ostrevant3DBase::mSpikeData->GetNumRecords(), 0);
}

TEST_F(MainWindowTest, OpensMaximisedOverTheWorkAreaWithTheProgramsIcon) {
    MainWindow& frame = Open();
    QApplication::processEvents();
    // Maximised, the window manager keeps title bar and status bar inside the work area.
    EXPECT_TRUE(frame.isMaximized());
    const QRect workArea = frame.screen()->availableGeometry();
    EXPECT_TRUE(workArea.contains(frame.frameGeometry())) << frame.frameGeometry().x() << "," << frame.frameGeometry().y();
    // Without a window manager nothing maximises it: it covers the work area as placed.
    EXPECT_EQ(frame.geometry(), workArea);

    for (const QIcon& icon : {frame.windowIcon(), QApplication::windowIcon()}) {
        const QImage image = icon.pixmap(32, 32).toImage();
        ASSERT_FALSE(image.isNull());
        std::set<QRgb> colours;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y));
        EXPECT_GT(colours.size(), 8u) << "a picture, not a blank";
    }
    CAboutDlg about(&frame);
    EXPECT_FALSE(about.IconLabel()->pixmap().isNull());
}

TEST_F(MainWindowTest, TitlesNameTheProgramAndTheFileSavedTo) {
    MainWindow& frame = Open();
    LoadRecording(frame);
    ASSERT_EQ(frame.windowTitle(), "Ostrevant3D - tetrode");
    // The window manager shows the title as it is, with no program name added by Qt;
    // the frame's and the dialogs' titles would otherwise end in " \u2014 Ostrevant3D".
    EXPECT_EQ(NativeWindowTitle(frame.winId()), "Ostrevant3D - tetrode");

    mPrompts.QueuePath((mDir.Path() / "renamed.mtt").string());
    Run(32776);
    ASSERT_TRUE(std::filesystem::exists(mDir.Path() / "renamed.mtt"));
    EXPECT_EQ(frame.windowTitle(), "Ostrevant3D - renamed");

    // The whole About title fits beside a title bar's icon and three buttons.
    CAboutDlg about(&frame);
    about.show();
    QApplication::processEvents();
    QFont bold = about.font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    EXPECT_GE(about.width(), metrics.horizontalAdvance(about.windowTitle()) + 8 * metrics.height());
}

TEST_F(MainWindowTest, AutoclusteringKeepsTheWindowAliveAndItsCancelStopsKlustaKwik) {
    MainWindow& frame = Open();
    LoadRecording(frame);
    ASSERT_EQ(Ostrevant3DBase::mSpikeData->GetNumRecords(), RecordCount);
    const auto masks = [] {
        std::vector<int> all(RecordCount);
        for (int i = 0; i < RecordCount; ++i) Ostrevant3DBase::mSpikeData->GetClusterMask(i, all[i]);
        return all;
    };
    const auto before = masks();

    platform::PosixProcessRunner runner;
    platform::QtProgressReporter progress(&frame, 0);
    ScriptedKlustaKwikDialogRunner dialog(ScriptedKlustaKwikDialogRunner::PressRun);
    Ostrevant3DBase::mProcessRunner = &runner;
    Ostrevant3DBase::mProgressReporter = &progress;
    Ostrevant3DBase::mSpikeDataContainerInstance.SetKlustaKwikDialogRunner(&dialog);
    // Runs from the event loop while KlustaKwik does: the user presses Cancel.
    bool dialogWasUp = false;
    QTimer::singleShot(0, [&] {
        dialogWasUp = progress.Dialog() != nullptr && progress.Dialog()->isVisible();
        if (dialogWasUp) progress.Dialog()->cancel();
    });
    mPrompts.Clear();
    Run(32917);
    Ostrevant3DBase::mSpikeDataContainerInstance.SetKlustaKwikDialogRunner(nullptr);
    Ostrevant3DBase::mProgressReporter = nullptr;
    Ostrevant3DBase::mProcessRunner = nullptr;

    EXPECT_TRUE(dialogWasUp) << "the events were not processed while KlustaKwik ran";
    EXPECT_EQ(progress.Dialog(), nullptr);
    EXPECT_EQ(masks(), before);
    for (int k = 1; k <= 3; ++k) EXPECT_TRUE(Ostrevant3DBase::mClusterEngine->IsClusterDefined(k)) << k;
    EXPECT_TRUE(mPrompts.Messages().empty());
    EXPECT_FALSE(std::filesystem::exists(mDir.Path() / "tetrode.clu.1"));
    EXPECT_EQ(mRequests.mCursors.back(), platform::CursorShape::Cross);
}

TEST(AboutBox, BuildDateFollowsTwoBlanksAsMonthDayYear) {
    const std::string text = CAboutDlg::BuildDateText().toStdString();
    EXPECT_TRUE(std::regex_match(text, std::regex("Build Date:  [A-Z][a-z]{2} [ 123][0-9] [0-9]{4}"))) << text;
}

// The single objects nothing reads: the string array is empty before and after its
// routine has run, the copy of the pane sizes holds the three panes' default sizes, and
// the texts are as built.
TEST(StartupObjects, TheStringArrayStaysEmptyAndTheTextsAreAsBuilt) {
    EXPECT_TRUE(theStringArray.empty());
    EXPECT_EQ(TouchStringArray(), "stuff");
    EXPECT_TRUE(theStringArray.empty());
    // Cluster Definition, Cluster Information and File Explorer.
    EXPECT_EQ(thePaneSizesCopy, (std::array<std::pair<int, int>, 3>{{{250, 500}, {250, 250}, {750, 500}}}));
    EXPECT_EQ(theVersionText, "2.0.0");
    EXPECT_EQ(theHeaderText, "######## Morvelant Data File Header\r\n");
    EXPECT_EQ(theHeaderTextCopy, theHeaderText);
}

}  // namespace
