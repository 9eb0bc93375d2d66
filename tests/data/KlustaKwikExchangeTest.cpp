/*
 * Tests KlustaKwik autoclustering driven through the spike data container. The tests cover the
 * dialog and the command line it shows, writing feature files, starting the program, the messages
 * of each failure, applying .clu files to masks with undo, and finding the program. The fixture
 * points Ostrevant3DBase's static hooks at scripted prompts, window requests, progress, a
 * recording real process runner, a real container and a real cluster engine in SetUp, and clears
 * them in TearDown. Most tests install a shell script named KlustaKwik as the only PATH entry; two
 * use whatever real KlustaKwik the runner finds. Run picks the dialog button through a scripted
 * action and then calls RunKlustaKwik.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "SpikeFileWriter.h"
#include "clusters/ClusterEngine.h"
#include "clusters/RColor.h"
#include "context/NumberText.h"
#include "context/SpikeRecord.h"
#include "data/KlustaKwikExchange.h"
#include "data/KlustaKwikFiles.h"
#include "data/ScriptedKlustaKwikDialogRunner.h"
#include "data/SpikeDataContainer.h"
#include "platform/PosixProcessRunner.h"
#include "platform/ProgressReporter.h"
#include "platform/ScriptedProgressReporter.h"
#include "platform/RecordingWindowRequests.h"
#include "platform/ScriptedUserPrompts.h"
#include "support/TempDir.h"

namespace {

// Expected start of the message shown when the child cannot be started; the command line follows
// it.
const char* const FailedStart =
    "Failed to create KlustaKwik child process.  Is KlustaKwik in the same directory as Ostrevant?"
    "\r\n\r\n---- Command line used ---- \r\n";

// The real runner, remembering what its last run gave.
class RecordingProcessRunner : public platform::ProcessRunner {
public:
    // Passes every call to the POSIX runner and keeps the result, so tests can check started,
    // cancelled and processId afterwards.
    platform::ProcessResult Run(const std::string& program, const std::vector<std::string>& arguments,
                                const std::string& workingDirectory, platform::ProgressReporter* progress) override {
        mLast = mReal.Run(program, arguments, workingDirectory, progress);
        return mLast;
    }
    platform::PosixProcessRunner mReal;
    platform::ProcessResult mLast;
};

// A real container, cluster engine and process runner wired into the context; the
// working directory is a fresh temporary one and the data is named "tt1".
class KlustaKwikExchangeTest : public ::testing::Test {
protected:
    // The process's colour generator (tools/CoreSingleObjects.cpp), as the application's engine uses.
    KlustaKwikExchangeTest() : mEngine(Ostrevant3DBase::mRColorInstance) {}

    // Every hook points at a member of this fixture, so TearDown must clear each one before the
    // members are destroyed.
    void SetUp() override {
        Ostrevant3DBase::mUserPrompts = &mPrompts;
        Ostrevant3DBase::mWindowRequests = &mWindow;
        Ostrevant3DBase::mProcessRunner = &mRunner;
        Ostrevant3DBase::mProgressReporter = &mProgress;
        Ostrevant3DBase::mSpikeData = &mData;
        Ostrevant3DBase::mClusterEngine = &mEngine;
        Ostrevant3DBase::mWorkingDirectory = mDir.Path().string();
        Ostrevant3DBase::mDataName = "tt1";
        // getenv gives null when PATH is unset; that is saved as an empty string.
        const char* path = std::getenv("PATH");
        mSavedPath = path ? path : "";
    }
    void TearDown() override {
        // PATH is always restored, because FakeProgram and several tests overwrite it.
        setenv("PATH", mSavedPath.c_str(), 1);
        Ostrevant3DBase::mUserPrompts = nullptr;
        Ostrevant3DBase::mWindowRequests = nullptr;
        Ostrevant3DBase::mProcessRunner = nullptr;
        Ostrevant3DBase::mProgressReporter = nullptr;
        Ostrevant3DBase::mSpikeData = nullptr;
        Ostrevant3DBase::mClusterEngine = nullptr;
        Ostrevant3DBase::mWorkingDirectory.clear();
        Ostrevant3DBase::mDataName.clear();
    }

    // Tetrode spikes of three shapes with their features computed; stored cluster
    // numbers (when given) become masks.
    void Load(const SyntheticSpikes& spec, std::vector<int>* shapes = nullptr) {
        // When shapes is given, MakeSpikeRecords fills it with the shape of each record.
        const auto records = MakeSpikeRecords(spec, shapes);
        std::uint8_t* place = nullptr;
        // AddRecords hands back in place where the raw records must be copied. The order matters:
        // copy, prepare, compute features, then define clusters from the masks.
        ASSERT_EQ(mData.AddRecords(static_cast<unsigned>(spec.count), SpikeRecord::TetrodeRecordSize, place), 0);
        std::memcpy(place, records.data(), records.size());
        ASSERT_EQ(mData.PrepareAllRecords(), 0);
        ASSERT_EQ(mData.RecalculateFeatures(), 0);
        mEngine.DefineClustersFromSpikes();
    }
    void LoadSmall() {
        SyntheticSpikes spec;
        spec.count = 6;
        spec.clusterNumbers = {1, 2, 0};
        Load(spec);
    }
    // One mask per record, in record order, read from the container.
    std::vector<int> Masks() {
        std::vector<int> masks;
        for (int i = 0; i < mData.GetNumRecords(); ++i) {
            int mask = 0;
            mData.GetClusterMask(static_cast<unsigned>(i), mask);
            masks.push_back(mask);
        }
        return masks;
    }
    // The feature and cluster files are this base plus ".fet.1" or ".clu.1".
    std::string Base() const { return mDir.File("tt1"); }
    // A program named KlustaKwik, alone on the PATH, running `body` as a shell script.
    void FakeProgram(const std::string& body) {
        // The script gets owner read, write and execute rights, and PATH is replaced by its
        // directory alone, so no other KlustaKwik can be found.
        const auto bin = mDir.Path() / "bin";
        std::filesystem::create_directories(bin);
        const std::string script = "#!/bin/sh\n" + body + "\n";
        ASSERT_TRUE(WriteBytes((bin / "KlustaKwik").string(), {script.begin(), script.end()}));
        std::filesystem::permissions(bin / "KlustaKwik", std::filesystem::perms::owner_all);
        setenv("PATH", bin.c_str(), 1);
    }
    // Autoclustering as the command starts it: through the container, whose dialog keeps its values.
    int Run(ScriptedKlustaKwikDialogRunner::Action action) {
        // The action chooses the button; an empty action cancels. The container shows its own
        // dialog through the runner, so values set through mDialog carry over between runs.
        mDialogRunner.SetAction(std::move(action));
        mData.SetKlustaKwikDialogRunner(&mDialogRunner);
        return mData.RunKlustaKwik();
    }

    TempDir mDir;
    platform::ScriptedUserPrompts mPrompts;
    platform::RecordingWindowRequests mWindow;
    RecordingProcessRunner mRunner;
    platform::ScriptedProgressReporter mProgress;
    SpikeDataContainer mData;
    ClusterEngine mEngine;
    // Declared after mData so that the container exists when this reference is bound.
    KlustaKwikDialog& mDialog = mData.GetKlustaKwikDialog();
    ScriptedKlustaKwikDialogRunner mDialogRunner;
    std::string mSavedPath;
};

// An empty action cancels after the dialog was shown once.
TEST_F(KlustaKwikExchangeTest, CancelWritesNothingAndStartsNothing) {
    LoadSmall();
    const auto before = Masks();
    EXPECT_EQ(Run({}), 0);
    ASSERT_EQ(mDialogRunner.mShown.size(), 1u);
    const KlustaKwikDialog& shown = mDialogRunner.mShown[0];
    EXPECT_EQ(shown.mFeatureLabel[0], "Peak 0 0 0 31");
    EXPECT_EQ(shown.mFeatureLabel[7], "Valley 7 3 0 31");
    EXPECT_EQ(shown.mFeatureFileName, Base());
    // The command that would run, while the fields keep what the user knows.
    EXPECT_NE(shown.mCommandLine.find(" " + Base() + " 1 -ChangedThresh 0.500000 -DistThresh 6.907755 "),
              std::string::npos)
        << shown.mCommandLine;
    // The field holds 100 possible clusters, but the command is capped at 32.
    EXPECT_NE(shown.mCommandLine.find(" -MaxPossibleClusters 32 -MinClusters 2 -PenaltyK 1.000000 -PenaltyKLogN "
                                      "0.000000 -nStarts 1 -RandomSeed 1 -SplitEvery 50"),
              std::string::npos)
        << shown.mCommandLine;
    // No PenaltyMix argument is ever passed.
    EXPECT_EQ(shown.mCommandLine.find("PenaltyMix"), std::string::npos);
    EXPECT_EQ(shown.mDistThresh, 1000.0f);
    EXPECT_EQ(shown.mMaxPossibleClusters, 100);
    // Cancelling leaves the working directory empty: no feature file is written.
    EXPECT_TRUE(std::filesystem::is_empty(mDir.Path()));
    EXPECT_EQ(Masks(), before);
    EXPECT_TRUE(mPrompts.Messages().empty());
    EXPECT_TRUE(mWindow.mCursors.empty());
}

TEST_F(KlustaKwikExchangeTest, OnlyWriteFeatureFilesWritesTheChosenFeaturesAndStartsNothing) {
    LoadSmall();
    const auto before = Masks();
    struct Case {
        std::array<bool, 8> use;
        int maxPossible;
        int maxPossibleAfter;
    };
    // The third case selects no features, so the file starts with "0". A maximum of 100 or 50 is
    // stored back as 32, while 20 is kept.
    const Case cases[] = {
        {{true, true, true, false, false, false, false, false}, 100, 32},
        {{false, false, false, true, false, false, false, true}, 50, 32},
        {{}, 20, 20},
    };
    for (const auto& c : cases) {
        mDialog.mMaxPossibleClusters = c.maxPossible;
        EXPECT_EQ(Run([&](KlustaKwikDialog& d) {
                      d.mUseFeature = c.use;
                      return ScriptedKlustaKwikDialogRunner::PressOnlyWriteFeatureFiles(d);
                  }),
                  0);
        // The file holds exactly the features of the records, read back independently.
        std::string expected = FormatC("%d\r\n", static_cast<int>(std::count(c.use.begin(), c.use.end(), true)));
        for (int i = 0; i < mData.GetNumRecords(); ++i) {
            for (int f = 0; f < 8; ++f) {
                int value = 0;
                mData.GetFeatureValue(static_cast<unsigned>(i), f, value);
                if (c.use[f]) expected += std::to_string(value) + " ";
            }
            expected += "\r\n";
        }
        const auto bytes = ReadBytes(Base() + ".fet.1");
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected);
        EXPECT_EQ(mDialog.mMaxPossibleClusters, c.maxPossibleAfter);
        // The container writes the same file again, with the features of that run.
        ASSERT_TRUE(std::filesystem::remove(Base() + ".fet.1"));
        // Writing again uses the feature selection of the last dialog run.
        EXPECT_EQ(mData.WriteKlustaKwikFeatures(), 0);
        const auto again = ReadBytes(Base() + ".fet.1");
        EXPECT_EQ(std::string(again.begin(), again.end()), expected);
    }
    // Writing feature files alone never starts the program, so no cluster file appears.
    EXPECT_FALSE(std::filesystem::exists(Base() + ".clu.1"));
    EXPECT_EQ(Masks(), before);
    EXPECT_TRUE(mPrompts.Messages().empty());
}

TEST_F(KlustaKwikExchangeTest, FailuresLeaveMasksAndClustersAndRemoveAStaleClusterFile) {
    struct Case {
        const char* what;
        const char* script;       // null: no program anywhere on the PATH
        std::string messageStart;
        std::string messagePart;
        bool staleRemoved;
    };
    const Case cases[] = {
        {"program missing", nullptr, FailedStart, "KlustaKwik " + Base() + " 1 -ChangedThresh 0.500000 -DistThresh 6.907755", false},
        {"program fails", "echo line one\necho Unrecognised command line arguments.\nexit 3",
         "KlustaKwik ended with exit status 3; the clusters were not changed.",
         "---- Last output ---- \r\nline one\nUnrecognised command line arguments.", true},
        {"program writes no cluster file", "exit 0", "KlustaKwik wrote no cluster file " + Base() + ".clu.1", "",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Data and prompts are reset per case; the clusters left by the previous case are
        // redefined by LoadSmall.
        mData.ClearData();
        LoadSmall();
        mPrompts.Clear();
        mWindow.mCursors.clear();
        if (c.script) {
            FakeProgram(c.script);
        } else {
            // An empty directory as the whole PATH, so the program cannot be found.
            std::filesystem::create_directories(mDir.Path() / "empty");
            setenv("PATH", (mDir.Path() / "empty").c_str(), 1);
        }
        // A cluster file of an earlier run that would fit the data.
        ASSERT_TRUE(WriteBytes(Base() + ".clu.1", {'3', '\n', '3', '\n', '3', '\n', '3', '\n', '3', '\n', '3', '\n',
                                                  '3', '\n'}));
        const auto before = Masks();
        EXPECT_EQ(Run(ScriptedKlustaKwikDialogRunner::PressRun), 0);
        EXPECT_EQ(Masks(), before);
        EXPECT_TRUE(mEngine.IsClusterDefined(1));
        EXPECT_FALSE(mEngine.IsClusterDefined(2 + 1)) << "nothing of the stale file was applied";
        ASSERT_EQ(mPrompts.Messages().size(), 1u);
        const std::string message = mPrompts.Messages()[0];
        EXPECT_EQ(message.substr(0, c.messageStart.size()), c.messageStart);
        EXPECT_NE(message.find(c.messagePart), std::string::npos) << message;
        // The stale file is removed only once the program has been started; when it cannot start,
        // the file stays.
        EXPECT_EQ(std::filesystem::exists(Base() + ".clu.1"), !c.staleRemoved);
        if (c.script) {
            // A started program switches the cursor to Wait and back to Cross.
            EXPECT_EQ(mWindow.mCursors,
                      (std::vector<platform::CursorShape>{platform::CursorShape::Wait, platform::CursorShape::Cross}));
        }
    }
}

TEST_F(KlustaKwikExchangeTest, NothingStartsWithoutAFeatureFileOrAUsableDistThresh) {
    LoadSmall();
    // The script leaves a file named "started", so any run would show.
    FakeProgram("touch started; exit 0");
    struct Case {
        const char* what;
        std::string workingDirectory;
        float distThresh;
        std::string messageStart;
    };
    const std::string missing = mDir.File("no-such-directory");
    // The checks come in this order: writing the feature file, then DistThresh (0 has no
    // logarithm), then deleting the old cluster file.
    const Case cases[] = {
        {"feature file cannot be written", missing, 1000.0f,
         "The feature file " + missing + "/tt1.fet.1 could not be written: "},
        {"DistThresh has no logarithm", mDir.Path().string(), 0.0f, "DistThresh must be a number above 0."},
        {"the old cluster file cannot be deleted", mDir.Path().string(), 1000.0f,
         "The old cluster file " + Base() + ".clu.1 could not be deleted"},
    };
    // A non-empty directory where the old cluster file belongs, so it cannot be deleted; the
    // earlier cases fail before deletion is tried.
    std::filesystem::create_directories(Base() + ".clu.1/kept");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        mPrompts.Clear();
        Ostrevant3DBase::mWorkingDirectory = c.workingDirectory;
        mDialog.mDistThresh = c.distThresh;
        EXPECT_EQ(Run(ScriptedKlustaKwikDialogRunner::PressRun), 0);
        ASSERT_EQ(mPrompts.Messages().size(), 1u);
        EXPECT_EQ(mPrompts.Messages()[0].substr(0, c.messageStart.size()), c.messageStart);
        // No cursor change, because nothing was started.
        EXPECT_TRUE(mWindow.mCursors.empty());
        EXPECT_FALSE(std::filesystem::exists(mDir.File("started")));
    }
}

TEST_F(KlustaKwikExchangeTest, ProgramGetsItsArgumentsWhateverTheDirectories) {
    // The program records what it was given and where it ran, and sorts the records
    // alternately into its clusters 2 and 3 (our 1 and 2).
    FakeProgram("printf '%s\\n' \"$@\" > \"$1.args\"\npwd > \"$1.cwd\"\n"
                "printf '3\\n2\\n3\\n2\\n3\\n2\\n3\\n' > \"$1.clu.1\"");
    // Saved because the relative case changes the process's current directory.
    const auto originalDirectory = std::filesystem::current_path();
    struct Case {
        const char* what;
        bool relative;   // working directory and PATH entry relative to the current directory
    };
    const Case cases[] = {{"blanks in the working directory", false}, {"relative working directory and PATH", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        mData.ClearData();
        mEngine.DeleteAllClusters();
        LoadSmall();
        mPrompts.Clear();
        const auto work = mDir.Path() / "my data";
        std::filesystem::create_directories(work);
        if (c.relative) {
            // From the temporary directory, "bin" and "my data" resolve to the fake program and
            // the working directory.
            std::filesystem::current_path(mDir.Path());
            setenv("PATH", "bin", 1);
        }
        Ostrevant3DBase::mWorkingDirectory = c.relative ? "my data" : work.string();
        mDialog.mMaxPossibleClusters = 50;
        EXPECT_EQ(Run(ScriptedKlustaKwikDialogRunner::PressRun), 0);
        // Restored right after the run, before any assertion can end the loop body.
        std::filesystem::current_path(originalDirectory);

        EXPECT_TRUE(mPrompts.Messages().empty()) << mPrompts.Messages()[0];
        // KlustaKwik clusters 2 and 3 become masks 1 and 2 (bit 0 and bit 1).
        EXPECT_EQ(Masks(), (std::vector<int>{1, 2, 1, 2, 1, 2}));
        const std::string base = (work / "tt1").string();
        const auto args = ReadBytes(base + ".args");
        // Every argument is passed separately. The blank in "my data" needs no quoting, and
        // MaxPossibleClusters is capped at 32 although the field holds 50.
        EXPECT_EQ(std::string(args.begin(), args.end()),
                  base + "\n1\n-ChangedThresh\n0.500000\n-DistThresh\n6.907755\n-FullStepEvery\n10\n-MaxClusters\n10\n"
                         "-MaxIter\n500\n-MaxPossibleClusters\n32\n-MinClusters\n2\n-PenaltyK\n1.000000\n"
                         "-PenaltyKLogN\n0.000000\n-nStarts\n1\n-RandomSeed\n1\n-SplitEvery\n50\n");
        const auto cwd = ReadBytes(base + ".cwd");
        // The program ran in the working directory; canonical matches what pwd prints.
        EXPECT_EQ(std::string(cwd.begin(), cwd.end()), std::filesystem::canonical(work).string() + "\n");
        // The window showed exactly the command that ran, the cap included, while its
        // field still held 50.
        const std::string argsText(args.begin(), args.end());
        std::vector<std::string> ran;
        for (std::size_t at = 0, end; (end = argsText.find('\n', at)) != std::string::npos; at = end + 1)
            ran.push_back(argsText.substr(at, end - at));
        const KlustaKwikDialog& shown = mDialogRunner.mShown.back();
        // The shown command is CommandText of the program's absolute path and exactly the
        // arguments received.
        EXPECT_EQ(shown.mCommandLine,
                  KlustaKwikExchange::CommandText(std::filesystem::absolute(mDir.Path() / "bin" / "KlustaKwik").string(), ran));
        EXPECT_NE(shown.mCommandLine.find(" \"" + base + "\" 1 "), std::string::npos) << "quoted for its blank";
        EXPECT_EQ(shown.mMaxPossibleClusters, 50);
    }
    // After a cancel, the command shown still carries the cap of 32.
    EXPECT_EQ(Run({}), 0);
    EXPECT_NE(mDialogRunner.mShown.back().mCommandLine.find(" -MaxPossibleClusters 32 "), std::string::npos);

    // A program found through a relative PATH entry is named absolutely.
    std::filesystem::current_path(mDir.Path());
    // An empty first argument skips the directory beside the executable, leaving only the relative
    // PATH entry "bin".
    const std::string found = KlustaKwikExchange::FindProgram("", "bin");
    std::filesystem::current_path(originalDirectory);
    EXPECT_EQ(found, (mDir.Path() / "bin" / "KlustaKwik").string());
}

TEST_F(KlustaKwikExchangeTest, RealKlustaKwikSortsThreeShapesAndCanBeUndone) {
    SyntheticSpikes spec;
    spec.count = 300;
    spec.shapes = 3;
    spec.seed = 7;
    std::vector<int> shapes;
    Load(spec, &shapes);
    const auto before = Masks();

    EXPECT_EQ(Run(ScriptedKlustaKwikDialogRunner::PressRun), 0);
    EXPECT_TRUE(mPrompts.Messages().empty()) << mPrompts.Messages()[0];

    // Each shape's spikes go (nearly) all to one cluster of its own.
    std::map<int, std::map<int, int>> clustersOfShape;
    // For each shape, how many of its spikes ended up under each mask.
    for (int i = 0; i < spec.count; ++i) ++clustersOfShape[shapes[i]][Masks()[i]];
    std::vector<int> majorityMasks;
    for (const auto& [shape, counts] : clustersOfShape) {
        const auto best = std::max_element(counts.begin(), counts.end(),
                                           [](const auto& a, const auto& b) { return a.second < b.second; });
        int total = 0;
        for (const auto& [mask, n] : counts) total += n;
        EXPECT_NE(best->first, 0) << "shape " << shape << " left unassigned";
        // At least 95% of a shape's spikes must share one non-zero mask.
        EXPECT_GE(best->second, total * 95 / 100) << "shape " << shape;
        majorityMasks.push_back(best->first);
    }
    std::sort(majorityMasks.begin(), majorityMasks.end());
    // No two shapes may share their majority cluster.
    EXPECT_EQ(std::unique(majorityMasks.begin(), majorityMasks.end()), majorityMasks.end());
    int defined = 0;
    // Exactly three clusters are defined among 1 to 32.
    for (int k = 1; k <= 32; ++k) defined += mEngine.IsClusterDefined(k) ? 1 : 0;
    EXPECT_EQ(defined, 3);
    // The run was reported, ending with KlustaKwik's last line of output.
    EXPECT_EQ(mProgress.mTitles, std::vector<std::string>{"Running KlustaKwik"});
    EXPECT_EQ(mProgress.mFinishes, 1);
    ASSERT_FALSE(mProgress.mUpdates.empty());
    EXPECT_FALSE(mProgress.mUpdates.back().text.empty());

    // The run left an undo snapshot, and restoring it brings the old masks back.
    Ostrevant3DBase::RestoreUndoSnapshot();
    EXPECT_EQ(Masks(), before);
}

TEST_F(KlustaKwikExchangeTest, StoppedRealKlustaKwikIsGoneAndChangesNothing) {
    SyntheticSpikes spec;
    spec.count = 3000;
    spec.shapes = 3;
    spec.seed = 7;
    spec.clusterNumbers = {1, 2, 0};
    Load(spec);
    const auto before = Masks();
    ASSERT_TRUE(mEngine.IsClusterDefined(1) && mEngine.IsClusterDefined(2));
    // 3000 spikes and 20 starts make the run long enough to be stopped after its first progress
    // update.
    mDialog.mNStarts = 20;
    mProgress.CancelAfterUpdates(1);

    EXPECT_EQ(Run(ScriptedKlustaKwikDialogRunner::PressRun), 0);
    ASSERT_TRUE(mRunner.mLast.started);
    EXPECT_TRUE(mRunner.mLast.cancelled);
    int status = 0;
    // With WNOHANG, -1 and ECHILD mean the process is no longer a child of this one, so it has
    // been waited for.
    EXPECT_EQ(waitpid(mRunner.mLast.processId, &status, WNOHANG), -1) << "the child has been reaped";
    EXPECT_EQ(errno, ECHILD);
    EXPECT_EQ(Masks(), before);
    EXPECT_TRUE(mEngine.IsClusterDefined(1));
    EXPECT_TRUE(mEngine.IsClusterDefined(2));
    EXPECT_FALSE(mEngine.IsClusterDefined(3));
    EXPECT_TRUE(mPrompts.Messages().empty());
    // A stopped run leaves no cluster file behind.
    EXPECT_FALSE(std::filesystem::exists(Base() + ".clu.1"));
    EXPECT_EQ(mProgress.mFinishes, 1);
    EXPECT_FALSE(mProgress.mActive);
    EXPECT_EQ(mWindow.mCursors,
              (std::vector<platform::CursorShape>{platform::CursorShape::Wait, platform::CursorShape::Cross}));
}

TEST_F(KlustaKwikExchangeTest, ClusterFileIsAppliedOnlyWhenItHasALinePerRecord) {
    struct Case {
        const char* what;
        std::string text;
        int result;
        std::string message;            // empty: none
        std::vector<int> masks;         // empty: unchanged
    };
    const std::string tooMany =
        "The KlustaKwik output contained more spikes than the current data.\r\n"
        "Most likely this is the wrong .clu file for the current data set.";
    // The first line is KlustaKwik's cluster count, then one line per record. Cluster k sets bit k
    // - 2, so 3 gives mask 2 and 2 gives mask 1, while 0, 1 and 33 give 0. CRLF line ends are
    // accepted, as is a trailing empty line.
    const Case cases[] = {
        {"complete with final line end", "4\n1\n3\n33\n0\n2\n4\n", 0, "", {0, 2, 0, 0, 1, 4}},
        {"complete without final line end", "4\r\n2\r\n2\r\n2\r\n2\r\n2\r\n5", 0, "", {1, 1, 1, 1, 1, 8}},
        {"complete, then an empty line", "4\n1\n3\n33\n0\n2\n4\n\n", 0, "", {0, 2, 0, 0, 1, 4}},
        {"one line too many", "4\n1\n3\n33\n0\n2\n4\n2\n", StatusFailed, tooMany, {}},
        {"one line too few", "4\n1\n3\n33\n0\n2\n", StatusFailed, "The KlustaKwik file was incomplete.", {}},
        {"only the first line", "4\n", StatusFailed, "The KlustaKwik file was incomplete.", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        mData.ClearData();
        mEngine.DeleteAllClusters();
        LoadSmall();
        mPrompts.Clear();
        const auto before = Masks();
        const std::string path = mDir.File("cells.clu.1");
        ASSERT_TRUE(WriteBytes(path, {c.text.begin(), c.text.end()}));
        EXPECT_EQ(mData.ReadKlustaKwikClusters(path), c.result);
        // A failed read leaves the masks untouched.
        EXPECT_EQ(Masks(), c.masks.empty() ? before : c.masks);
        EXPECT_EQ(mPrompts.Messages(), c.message.empty() ? std::vector<std::string>{}
                                                         : std::vector<std::string>{c.message});
        if (c.masks.empty()) continue;
        // Exactly the clusters that appear in the new masks are defined among 1 to 4.
        for (int k = 1; k <= 4; ++k) {
            const bool present = std::any_of(c.masks.begin(), c.masks.end(), [k](int m) { return m & (1 << (k - 1)); });
            EXPECT_EQ(mEngine.IsClusterDefined(k), present) << k;
        }
        // Applying a file leaves an undo snapshot that brings back both the masks and the earlier
        // clusters.
        Ostrevant3DBase::RestoreUndoSnapshot();
        EXPECT_EQ(Masks(), before);
        EXPECT_TRUE(mEngine.IsClusterDefined(2)) << "the clusters before the file are back";
    }
}

TEST_F(KlustaKwikExchangeTest, ClusterFileNeedsDataAndAReadableFile) {
    // With no data loaded, the read fails with a prompt, before the file is looked at.
    EXPECT_EQ(mData.ReadKlustaKwikClusters(mDir.File("none.clu.1")), StatusFailed);
    EXPECT_EQ(mPrompts.Messages(), std::vector<std::string>{
                                       "You must first open the corresponding spike file to apply these cluster "
                                       "assignments."});
    LoadSmall();
    mPrompts.Clear();
    const auto before = Masks();
    // A pipe without a writer must not block; /dev/zero must not be read without end.
    const std::string pipe = mDir.File("pipe.clu.1");
    // A FIFO that no process writes to.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // A missing file, the FIFO and /dev/zero each fail without a prompt and without changing
    // masks.
    for (const std::string& path : {mDir.File("none.clu.1"), pipe, std::string("/dev/zero")}) {
        EXPECT_EQ(mData.ReadKlustaKwikClusters(path), StatusFailed) << path;
        EXPECT_TRUE(mPrompts.Messages().empty()) << path;
        EXPECT_EQ(Masks(), before) << path;
    }
}

TEST(KlustaKwikProgram, FoundBesideTheExecutableFirstThenOnThePath) {
    TempDir dir;
    for (const char* sub : {"beside", "a", "b", "notexec"}) std::filesystem::create_directories(dir.Path() / sub);
    for (const char* sub : {"beside", "b", "notexec"}) {
        const auto file = dir.Path() / sub / "KlustaKwik";
        ASSERT_TRUE(WriteBytes(file.string(), {'#', '!', '/', 'b', 'i', 'n', '/', 's', 'h', '\n'}));
        std::filesystem::permissions(file, std::string(sub) == "notexec" ? std::filesystem::perms::owner_read
                                                                          : std::filesystem::perms::owner_all);
    }
    const std::string d = dir.Path().string();
    // The directory beside the executable is searched before any PATH entry.
    EXPECT_EQ(KlustaKwikExchange::FindProgram(d + "/beside", d + "/a:" + d + "/b"), d + "/beside/KlustaKwik");
    // A non-executable file is skipped, and so is a PATH entry without the program, until b is
    // reached.
    EXPECT_EQ(KlustaKwikExchange::FindProgram(d + "/a", d + "/notexec:" + d + "/a:" + d + "/b"), d + "/b/KlustaKwik");
    // When no searched place holds the program, an empty string is returned.
    EXPECT_EQ(KlustaKwikExchange::FindProgram(d + "/a", d + "/a"), "");
    EXPECT_EQ(KlustaKwikExchange::FindProgram("", ""), "");
    // An argument containing a blank is wrapped in double quotes; the others are joined as they
    // are.
    EXPECT_EQ(KlustaKwikExchange::CommandText("/usr/bin/KlustaKwik", {"/my data/tt1", "1"}),
              "/usr/bin/KlustaKwik \"/my data/tt1\" 1");
}

}  // namespace
