// The desktop program's main window over a million tetrode spikes of the fixture
// writer's demo recording (units of very different sizes whose clusters overlap, over
// small background spikes; every spike in its unit's cluster, some in two), its canvas
// 1600 x 1000 in the default layout: each interaction timed from the input event or
// command to the frame copied to the window and finished (glFinish), beside baselines
// of the same run: a frame cleared, every spike drawn once as depth-tested GL_POINTS
// from one client vertex array with colours into a viewport of the main plot's size and
// the frame copied to the window the same way; and one pass over the record bytes, on
// one thread and on the worker pool that the program's own passes use. The summary
// after the runs gives each median over the median of its baseline, and the resident
// memory with the spikes drawn against the empty program's.
// Needs an X display with OpenGL: run under tools/with-xvfb.sh, from a Release build.
#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <GL/glu.h>
#include <QApplication>
#include <QMouseEvent>
#include <QSettings>
#include <QSurfaceFormat>
#include <QWheelEvent>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <numeric>
#include <string>
#include <unistd.h>
#include <vector>

#include "GlDriverPin.h"
#include "SpikeFileWriter.h"
#include "clusters/ClusterEngine.h"
#include "context/SpikeRecord.h"
#include "data/SpikeDataContainer.h"
#include "features/ParallelRecords.h"
#include "features/ScriptedFeatureDialogRunner.h"
#include "platform/ScriptedUserPrompts.h"
#include "platform/qt/QtWindowRequests.h"
#include "plots/Canvas.h"
#include "plots/StatusPlot.h"
#include "render/PlotOpenGL.h"
#include "shell/qt/MainView.h"
#include "shell/qt/MainWindow.h"
#include "shell/qt/Ostrevant3DApp.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSpikes = 1000000;
constexpr int kCanvasWidth = 1600;
constexpr int kCanvasHeight = 1000;

double Seconds(Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double>(to - from).count(); }

// Every measured time, by name, for the summary.
std::map<std::string, std::vector<double>>& Samples() {
    static std::map<std::string, std::vector<double>> samples;
    return samples;
}

void Record(benchmark::State& state, const std::string& name, double seconds) {
    state.SetIterationTime(seconds);
    Samples()[name].push_back(seconds);
}

long ResidentBytes() {
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

class Session {
public:
    Session() : mDir(std::filesystem::temp_directory_path() / ("interaction_bench." + std::to_string(getpid()))) {
        std::filesystem::create_directories(mDir);
        mStart = std::filesystem::current_path();
        std::filesystem::current_path(mDir);
        SyntheticSpikes spikes;
        spikes.channels = 4;
        spikes.count = kSpikes;
        spikes.demo = true;
        spikes.clusterByShape = true;
        mPath = (mDir / "million.mtt").string();
        WriteSpikeFile(mPath, DefaultHeaderText(4), MakeSpikeRecords(spikes));

        Ostrevant3DBase::mUserPrompts = &mPrompts;
        Ostrevant3DBase::mWindowRequests = &mRequests;
        Ostrevant3DBase::mSpikeDataContainerInstance.SetFeatureDialogRunner(&mFeatureDialog);
        mSettings = std::make_unique<QSettings>(QString::fromStdString((mDir / "settings.ini").string()),
                                                QSettings::IniFormat);
        mFrame = theApp.InitInstance(*mSettings);
        mRequests.SetView(mFrame->View());
        mFrame->showNormal();
        QApplication::processEvents();
        const QSize extra = mFrame->size() - mFrame->View()->size();
        mFrame->resize(kCanvasWidth + extra.width(), kCanvasHeight + extra.height());
        for (int i = 0; i < 10; ++i) QApplication::processEvents();
        Finish();
        mEmptyResident = ResidentBytes();
        double open = 0.0, firstFrame = 0.0;
        Open(&open, &firstFrame);
        Overlap();
    }

    ~Session() {
        mFrame.reset();
        Ostrevant3DBase::mSpikeDataContainerInstance.SetFeatureDialogRunner(nullptr);
        Ostrevant3DBase::mWindowRequests = nullptr;
        Ostrevant3DBase::mUserPrompts = nullptr;
        std::filesystem::current_path(mStart);
        std::filesystem::remove_all(mDir);
    }

    MainWindow& Frame() { return *mFrame; }
    MainView& View() { return *mFrame->View(); }
    Canvas& TheCanvas() { return Ostrevant3DBase::mCanvasInstance; }

    void Finish() {
        View().makeCurrent();
        glFinish();
    }

    // The frame the view holds copied to the window now, as the event loop would copy it
    // after the step, and finished. Qt copies at once unless it copied less than a screen
    // refresh ago; it then posts the copy, which the events handled here make.
    void Present() {
        bool copied = false;
        const QMetaObject::Connection watch =
            QObject::connect(&View(), &QOpenGLWidget::frameSwapped, [&copied] { copied = true; });
        View().repaint();
        const Clock::time_point giveUp = Clock::now() + std::chrono::seconds(5);
        while (!copied && Clock::now() < giveUp) QApplication::processEvents();
        QObject::disconnect(watch);
        Finish();
    }

    // Opens the file with Open Spike File, the file chooser and the feature dialog
    // answered; the times of the open up to the dialog and from the dialog to the frame.
    void Open(double* open, double* firstFrame) {
        Ostrevant3DBase::mSpikeDataContainerInstance.ClearData();
        Ostrevant3DBase::mClusterEngine->DeleteAllClusters();
        Ostrevant3DBase::mSpikeDataContainerInstance.SetRecalcFeaturesOnFileLoad(2);
        Clock::time_point ok;
        mFeatureDialog.SetAction([&ok](FeatureDialog&) {
            ok = Clock::now();
            return true;
        });
        mPrompts.QueuePath(mPath);
        const Clock::time_point start = Clock::now();
        Frame().OnOpenSpikeFile();
        Finish();
        const Clock::time_point end = Clock::now();
        *open = Seconds(start, ok);
        *firstFrame = Seconds(ok, end);
    }

    // Every fifth spike of clusters 1 to 3 joins the next cluster as well, so that the
    // plots draw spikes of two clusters (and colour them at random).
    void Overlap() {
        SpikeDataContainer& data = Ostrevant3DBase::mSpikeDataContainerInstance;
        std::uint8_t* buffer = data.GetRecordBuffer();
        const int size = data.GetRecordSize();
        const int maskOffset = data.GetClusterMaskOffset();
        for (int i = 0; i < data.GetNumRecords(); i += 5) {
            std::uint8_t* at = buffer + static_cast<std::size_t>(i) * size + maskOffset;
            std::uint32_t mask = 0;
            std::memcpy(&mask, at, 4);
            if (mask == 0 || mask >= 0x8) continue;
            mask |= mask << 1;
            std::memcpy(at, &mask, 4);
        }
        Ostrevant3DBase::mClusterEngine->DefineClustersFromSpikes();
        Frame().UpdateAll();
        Finish();
        mLoadedResident = ResidentBytes();
    }

    // The main plot's rectangle in window pixels, y from the top.
    QRect MainPlotRect() {
        const int side = kCanvasWidth / 4;
        return {0, 20, kCanvasWidth - side, kCanvasHeight - 20};
    }

    void Move(QPoint at, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
        QMouseEvent event(QEvent::MouseMove, at, View().mapToGlobal(at), Qt::NoButton, buttons, modifiers);
        QApplication::sendEvent(&View(), &event);
    }
    void Press(QPoint at) {
        QMouseEvent event(QEvent::MouseButtonPress, at, View().mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&View(), &event);
        QMouseEvent release(QEvent::MouseButtonRelease, at, View().mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(&View(), &release);
    }
    void Wheel(QPoint at, int delta) {
        QWheelEvent event(at, View().mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&View(), &event);
    }

    StatusPlot& Strip() { return dynamic_cast<StatusPlot&>(TheCanvas().Strip()); }

    long EmptyResident() const { return mEmptyResident; }
    long LoadedResident() const { return mLoadedResident; }

private:
    std::filesystem::path mDir;
    std::filesystem::path mStart;
    std::string mPath;
    platform::ScriptedUserPrompts mPrompts;
    platform::QtWindowRequests mRequests;
    ScriptedFeatureDialogRunner mFeatureDialog;
    std::unique_ptr<QSettings> mSettings;
    std::unique_ptr<MainWindow> mFrame;
    long mEmptyResident = 0;
    long mLoadedResident = 0;
};

Session* theSession = nullptr;

// One input step, from the event to the frame copied to the window. The view draws its
// frame before the event handler returns. A pick is compared with a pass over the
// records, which shows nothing: it is timed to its finished frame, left in the view
// (and the marker it asks for is drawn at once within the time, as the view draws it).
template <typename Step>
void TimeSteps(benchmark::State& state, const std::string& name, Step step, bool pick = false) {
    int i = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        step(i++);
        if (pick) {
            theSession->View().RedrawNow();
            theSession->Finish();
        } else {
            theSession->Present();
        }
        Record(state, name, Seconds(start, Clock::now()));
        QApplication::processEvents();
    }
}

void BM_FirstFrameAfterOpen(benchmark::State& state) {
    for (auto _ : state) {
        double open = 0.0, first = 0.0;
        theSession->Open(&open, &first);
        Samples()["open (to the feature dialog)"].push_back(open);
        Record(state, "first frame after open", first);
    }
    theSession->Overlap();
}
BENCHMARK(BM_FirstFrameAfterOpen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

// The least a frame of the main plot's spikes asks: the frame cleared, every spike once
// as a depth-tested point from one vertex array with colours, in the main plot's
// viewport; the view paints it in place of the program's canvas. The spikes go in the
// order of their cluster masks, as the plots order theirs: a software rasterizer draws
// neighbouring points quicker, and the baseline must not be slower than need be.
class PointBaselineCanvas : public Canvas {
public:
    PointBaselineCanvas() {
        SpikeDataContainer& data = Ostrevant3DBase::mSpikeDataContainerInstance;
        mCount = data.GetNumRecords();
        mPoints.resize(static_cast<std::size_t>(mCount) * 3);
        mColors.resize(static_cast<std::size_t>(mCount) * 4);
        auto recordOf = [&data](int i) {
            return data.GetRecordBuffer() + static_cast<std::size_t>(i) * data.GetRecordSize();
        };
        std::vector<int> order(static_cast<std::size_t>(mCount));
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&recordOf](int a, int b) {
            return SpikeRecord::CellNumber(recordOf(a)) < SpikeRecord::CellNumber(recordOf(b));
        });
        for (int i = 0; i < mCount; ++i) {
            const std::uint8_t* record = recordOf(order[static_cast<std::size_t>(i)]);
            for (int f = 0; f < 3; ++f) mPoints[3 * static_cast<std::size_t>(i) + f] = SpikeRecord::Feature(record, f);
            const std::uint32_t mask = SpikeRecord::CellNumber(record);
            const std::uint8_t rgba[4] = {static_cast<std::uint8_t>(mask * 60), 200, static_cast<std::uint8_t>(mask * 30),
                                          255};
            std::memcpy(&mColors[4 * static_cast<std::size_t>(i)], rgba, 4);
        }
    }

    int Redraw() override {
        const QRect main = theSession->MainPlotRect();
        glViewport(0, 0, mClientWidth, mClientHeight);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glViewport(0, 0, main.width(), main.height());
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(45.0, static_cast<double>(main.width()) / main.height(), 1, 1000000);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(0, 0, 4000, 0, 0, 0, 0, 1, 0);
        glPointSize(1.0f);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glVertexPointer(3, GL_INT, 0, mPoints.data());
        glColorPointer(4, GL_UNSIGNED_BYTE, 0, mColors.data());
        glDrawArrays(GL_POINTS, 0, mCount);
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
        return 0;
    }

private:
    int mCount = 0;
    std::vector<std::int32_t> mPoints;
    std::vector<std::uint8_t> mColors;
};

void BM_PointBaseline(benchmark::State& state) {
    PointBaselineCanvas baseline;
    CanvasInterface* const program = Ostrevant3DBase::mCanvas;
    Ostrevant3DBase::mCanvas = &baseline;
    theSession->Present();   // a frame the view still held is copied now, not in the first time
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        theSession->Present();   // the view paints the baseline's frame and copies it to the window
        Record(state, "point baseline", Seconds(start, Clock::now()));
        QApplication::processEvents();
    }
    Ostrevant3DBase::mCanvas = program;
    theSession->Frame().UpdateAll();   // the view shows the plots again
    theSession->Finish();
}
BENCHMARK(BM_PointBaseline)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// A pass over every record byte: on one thread, and in slices on the worker pool as the
// program's own passes over the records run.
std::uint64_t SumWords(const std::uint8_t* bytes, std::size_t first, std::size_t end) {
    std::uint64_t sum = 0;
    for (std::size_t w = first; w < end; ++w) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes + 8 * w, 8);
        sum += word;
    }
    return sum;
}

void BM_MemoryPass(benchmark::State& state) {
    SpikeDataContainer& data = Ostrevant3DBase::mSpikeDataContainerInstance;
    const std::size_t words = static_cast<std::size_t>(data.GetNumRecords()) * data.GetRecordSize() / 8;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        benchmark::DoNotOptimize(SumWords(data.GetRecordBuffer(), 0, words));
        Record(state, "memory pass", Seconds(start, Clock::now()));
    }
}
BENCHMARK(BM_MemoryPass)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_MemoryPassPool(benchmark::State& state) {
    SpikeDataContainer& data = Ostrevant3DBase::mSpikeDataContainerInstance;
    const auto count = static_cast<std::size_t>(data.GetNumRecords());
    const std::size_t wordsPerRecord = static_cast<std::size_t>(data.GetRecordSize()) / 8;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        std::vector<std::uint64_t> sums(ParallelRecordsSlices(count), 0);
        ParallelRecords(count, [&](std::size_t slice, std::size_t first, std::size_t end) {
            sums[slice] = SumWords(data.GetRecordBuffer(), first * wordsPerRecord, end * wordsPerRecord);
        });
        benchmark::DoNotOptimize(std::accumulate(sums.begin(), sums.end(), std::uint64_t{0}));
        Record(state, "memory pass, worker pool", Seconds(start, Clock::now()));
    }
}
BENCHMARK(BM_MemoryPassPool)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_RotationStep(benchmark::State& state) {
    const QPoint centre = theSession->MainPlotRect().center();
    theSession->Move(centre, Qt::MiddleButton, Qt::AltModifier);
    TimeSteps(state, "rotation step", [&](int i) {
        theSession->Move(centre + QPoint(i % 2 == 0 ? 10 : 0, 0), Qt::MiddleButton, Qt::AltModifier);
    });
    theSession->Move(centre, Qt::NoButton, Qt::NoModifier);
}
BENCHMARK(BM_RotationStep)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_WheelStep(benchmark::State& state) {
    const QPoint centre = theSession->MainPlotRect().center();
    TimeSteps(state, "wheel step", [&](int i) { theSession->Wheel(centre, i % 2 == 0 ? 120 : -120); });
}
BENCHMARK(BM_WheelStep)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_PanStep(benchmark::State& state) {
    const QPoint centre = theSession->MainPlotRect().center();
    theSession->Move(centre, Qt::MiddleButton, Qt::NoModifier);
    TimeSteps(state, "pan step", [&](int i) {
        theSession->Move(centre + QPoint(i % 2 == 0 ? 10 : 0, 0), Qt::MiddleButton, Qt::NoModifier);
    });
    theSession->Move(centre, Qt::NoButton, Qt::NoModifier);
}
BENCHMARK(BM_PanStep)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_SelectCluster(benchmark::State& state) {
    TimeSteps(state, "select a cluster", [&](int i) {
        const StatusPlot::OpenInterval bounds = theSession->Strip().NumberBounds(1 + i % 4);
        theSession->Press(QPoint((bounds.low + bounds.high) / 2, 10));
    });
}
BENCHMARK(BM_SelectCluster)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);

void BM_ChangeXFeature(benchmark::State& state) {
    const StatusPlot::OpenInterval label = theSession->Strip().LabelBounds(1);
    theSession->Press(QPoint((label.low + label.high) / 2, 10));   // arms the X axis
    theSession->Finish();
    const QPoint strip(10, 10);
    TimeSteps(state, "change the X feature", [&](int i) { theSession->Wheel(strip, i % 2 == 0 ? 120 : -120); });
    theSession->Press(theSession->MainPlotRect().center());   // disarms it
    theSession->Finish();
}
BENCHMARK(BM_ChangeXFeature)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);

void Pick(benchmark::State& state, const std::string& name) {
    const QPoint centre = theSession->MainPlotRect().center();
    TimeSteps(
        state, name,
        [&](int i) { theSession->Move(centre + QPoint(i % 7, i % 5), Qt::RightButton, Qt::ShiftModifier); }, true);
    theSession->Move(centre, Qt::NoButton, Qt::NoModifier);
    QApplication::processEvents();
}

void BM_Pick3D(benchmark::State& state) { Pick(state, "3D pick"); }
BENCHMARK(BM_Pick3D)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_Pick2D(benchmark::State& state) {
    theSession->TheCanvas().SetMainPlot(PlotIdPlaneXY);
    theSession->Frame().UpdateAll();
    theSession->Finish();
    Pick(state, "2D pick");
    theSession->TheCanvas().SetMainPlot(PlotId3D);
    theSession->Frame().UpdateAll();
    theSession->Finish();
}
BENCHMARK(BM_Pick2D)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);


double Median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

void PrintSummary(const Session& session) {
    auto& samples = Samples();
    auto least = [](const std::vector<double>& values) {
        return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
    };
    struct Baseline {
        const char* name;
        const char* sample;
    };
    const Baseline baselines[] = {
        {"points", "point baseline"},
        {"memory", "memory pass"},
        {"pool", "memory pass, worker pool"},
        {"open", "open (to the feature dialog)"},
    };
    // Each step against the baseline that does the least of the same work on as many
    // threads: the 3D pick walks the spikes on one, the 2D pick on the worker pool.
    struct Row {
        const char* name;
        const char* against;
        double target;
    };
    const Row rows[] = {
        {"rotation step", "points", 1.2},        {"wheel step", "points", 1.2},
        {"pan step", "points", 1.2},             {"select a cluster", "points", 3.0},
        {"change the X feature", "points", 3.0}, {"3D pick", "memory", 0.5},
        {"2D pick", "pool", 0.5},                {"first frame after open", "open", 3.0},
    };
    std::printf("\n%-28s %10s %10s\n", "baseline", "median ms", "min ms");
    for (const Baseline& baseline : baselines)
        std::printf("%-28s %10.2f %10.2f  (%s)\n", baseline.sample, Median(samples[baseline.sample]) * 1e3,
                    least(samples[baseline.sample]) * 1e3, baseline.name);
    std::printf("\n%-28s %10s %10s  %-7s %8s %9s %7s\n", "interaction", "median ms", "min ms", "against", "ratio",
                "min/min", "target");
    for (const Row& row : rows) {
        const std::vector<double>& values = samples[row.name];
        const char* sample = nullptr;
        for (const Baseline& baseline : baselines)
            if (std::strcmp(baseline.name, row.against) == 0) sample = baseline.sample;
        const double base = Median(samples[sample]);
        const double fastestBase = least(samples[sample]);
        if (values.empty() || base <= 0.0 || fastestBase <= 0.0) continue;
        const double ratio = Median(values) / base;
        std::printf("%-28s %10.2f %10.2f  %-7s %8.2f %9.2f %7.1f%s\n", row.name, Median(values) * 1e3,
                    least(values) * 1e3, row.against, ratio, least(values) / fastestBase, row.target,
                    ratio <= row.target ? "" : "  (over)");
    }
    const SpikeDataContainer& data = Ostrevant3DBase::mSpikeDataContainerInstance;
    const double buffer = static_cast<double>(data.GetNumRecords()) * data.GetRecordSize();
    const double grown = static_cast<double>(session.LoadedResident() - session.EmptyResident());
    std::printf("resident: empty %.0f MB, with the spikes drawn %.0f MB, record buffer %.0f MB: %.2f x the buffer "
                "above the empty program (target 1.6)\n",
                session.EmptyResident() / 1e6, session.LoadedResident() / 1e6, buffer / 1e6, grown / buffer);
    std::printf("canvas %d x %d\n", Ostrevant3DBase::mClientWidth, Ostrevant3DBase::mClientHeight);
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "xcb", 1);   // "offscreen" has no OpenGL
    QSurfaceFormat format;
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setDepthBufferSize(24);
    QSurfaceFormat::setDefaultFormat(format);
    auto application = std::make_unique<QApplication>(argc, argv);
    benchmark::Initialize(&argc, argv);
    {
        Session session;
        theSession = &session;
        benchmark::RunSpecifiedBenchmarks();
        PrintSummary(session);
        theSession = nullptr;
    }
    benchmark::Shutdown();
    Ostrevant3DBase::mSpikeDataContainerInstance.ClearData();
    Ostrevant3DBase::mPlotOpenGL.ReleaseOffscreenRenderer();
    application.reset();
    PinGlDrivers();
    return 0;
}
