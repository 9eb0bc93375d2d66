#pragma once
// Ostrevant3DBase: the system-wide context. No data members, no virtual functions: an
// empty base of every class that needs the context. Its static members are the
// pointers through which the subsystems reach each other, the single objects, the
// shared settings and the platform seam (prompts, window requests, process runner,
// progress of long work).
// The single objects are defined, in their construction order, by the application;
// a program that does not define one must not use it. User-interface thread only.

#include <cstdint>
#include <list>
#include <string>

class ArgcArgvProcessor;
class CanvasInterface;
class ClusterEngineInterface;
class Math3DInterface;
class SpikeDataContainerInterface;
class MainWindow;
class PlotOpenGL;
class RColor;
class Math3D;
class Canvas;
class SpikeDataContainer;
class ClusterEngine;
class TalvexClient;

namespace platform {
class UserPrompts;
class WindowRequests;
class ProcessRunner;
class ProgressReporter;
}  // namespace platform

class Ostrevant3DBase {
public:
    Ostrevant3DBase() = default;
    ~Ostrevant3DBase() = default;

    // Asks the main window for a later repaint; does nothing before it exists. 0.
    static int RequestRedraw();
    // Mask in, lowest cluster number out; -1 when several bits are set.
    static int MaskToClusterNumber(int& value);
    // Cluster number 0..32 in, mask out; -1 (value unchanged) outside 0..32.
    static int ClusterNumberToMask(int& value);
    static int MaskToLowestCluster(int& value);
    // Mask in, one of its clusters out, chosen with the process's generator.
    static int PickRandomCluster(int& value);
    // The same choice with a given draw r in 0..32767.
    static int PickClusterWithDraw(int& value, int r);
    static int MaskToClusterList(int mask, std::list<int>& clusters);
    static int ClusterListToMask(int* mask, const std::list<int>& clusters);

    // The one-level undo snapshot of everything that defines the sorting: the cluster
    // engine's model, then the spike masks of the container. The halves are independent
    // (neither is skipped when the other fails or is missing); always 0. Restoring ends
    // with the engine's statistics taken anew, so every count and figure fits the masks.
    static int SaveUndoSnapshot();
    static int RestoreUndoSnapshot();

    // Start values of the context, the start directory as working and configuration
    // directory, the network log and the configuration file there; once, from the
    // main window's creation. Defined by the shell.
    static void InitializeContext();
    // Applies a configuration file on top of the current settings; -1 when it cannot
    // be opened, else 0.
    static int ReadConfigFile(const std::string& path);
    // Writes the settings as a configuration file, replacing it whole; 0, or a
    // positive error code when the file could not be written (it is then unchanged).
    static int WriteConfigFile(const std::string& path);

    // The process's pseudo-random generator: values 0..32767, reproducible from a seed.
    static void SeedRandomGenerator(std::uint32_t seed);
    static int NextRandom();

    // Settings and flags.
    static int mClientWidth;
    static int mClientHeight;
    static int mPointSize;
    static MainWindow* mMainWindow;
    static int mDisplayListBase;
    static bool mClassicMode;
    static bool mOnlineData;
    static bool mRemoteHostSet;
    static bool mDebug;
    static ArgcArgvProcessor* mArgcArgvProcessor;
    static CanvasInterface* mCanvas;
    static SpikeDataContainerInterface* mSpikeData;
    static Math3DInterface* mMath3D;
    static ClusterEngineInterface* mClusterEngine;
    static int mFeatureX;
    static int mFeatureY;
    static int mFeatureZ;
    static int mSelectedAxis;
    static int mADMaxValue;
    // The one rule for an AD maximum read from a recording (a file header, the
    // acquisition program's reply): 1 to LargestADMaxValue is kept, anything else (0,
    // negative, beyond) becomes FallbackADMaxValue. The plots divide by the AD maximum,
    // take its logarithm and step ticks up to it, so they draw any value of 1 or more;
    // a range the user types in (Set Data Range) is taken as typed within that.
    static constexpr int FallbackADMaxValue = 2048;
    static constexpr int LargestADMaxValue = 100000;
    static int BoundedADMaxValue(std::int64_t value);
    static double mADBitVolts[4];
    static double mSamplingFrequency;
    static std::string mWorkingDirectory;
    static std::string mConfigDirectory;
    static std::string mDataName;
    static std::string mRemoteHost;

    // The platform seam; null until the application (or a test) installs one.
    static platform::UserPrompts* mUserPrompts;
    static platform::WindowRequests* mWindowRequests;
    static platform::ProcessRunner* mProcessRunner;
    static platform::ProgressReporter* mProgressReporter;

    // Single objects, each living for the whole process.
    static PlotOpenGL mPlotOpenGL;
    static RColor mRColorInstance;
    static Math3D mMath3DInstance;
    static ArgcArgvProcessor mArgcArgvProcessorInstance;
    static Canvas mCanvasInstance;
    static SpikeDataContainer mSpikeDataContainerInstance;
    static ClusterEngine mClusterEngineInstance;
    static TalvexClient mTalvexClient;

private:
    static std::uint32_t mRandomState;
};
