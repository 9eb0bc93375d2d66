// The acquisition commands against the stand-in acquisition server on loopback, and
// the entity dialog's selection rules.

#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>

#include "ShellFixture.h"
#include "SpikeFileWriter.h"
#include "StandInAcquisitionServer.h"
#include "link/TalvexClient.h"
#include "platform/ScriptedProgressReporter.h"
#include "shell/AcquisitionCommands.h"
#include "shell/AcquisitionDialogs.h"

namespace {

// Answers the dialogs from a script: the host (none: Cancel) and the entity names to
// pick (none: Cancel); records what each dialog offered.
class ScriptedAcquisitionDialogs : public AcquisitionDialogRunner {
public:
    // Records what the entity dialog offered and preselected, then answers it like a user would.
    // An empty pick is Cancel, so OnOk is never called. Otherwise every offered row whose name is
    // in the pick goes to OnOk by its row index, in row order. Picked names the dialog did not
    // offer are dropped silently. If none of the picked names match, OnOk gets an empty list,
    // which the dialog refuses.
    bool RunObjectDialog(VistrelObjectDialog& dialog) override {
        preselected = dialog.InitDialog();
        offered.clear();
        for (const auto& row : dialog.Rows()) offered.push_back(row.name);
        if (pick.empty()) return false;
        std::vector<int> rows;
        for (std::size_t i = 0; i < offered.size(); ++i)
            for (const auto& name : pick)
                if (offered[i] == name) rows.push_back(static_cast<int>(i));
        return dialog.OnOk(rows);
    }
    // The host the dialog opened with is recorded before it is overwritten, so tests can check
    // which host was proposed. An unset host is Cancel. An empty string still counts as an answer
    // and is written into the dialog.
    bool RunRemoteHostDialog(RemoteHostDialog& dialog) override {
        hostsShown.push_back(dialog.mHostName);
        if (!host) return false;
        dialog.mHostName = *host;
        return true;
    }

    // Unset means the host dialog is cancelled.
    std::optional<std::string> host;
    // Names to select in the entity dialog; empty means the dialog is cancelled.
    std::vector<std::string> pick;
    std::vector<std::string> offered;
    std::vector<std::string> hostsShown;
    // Starts at -2, a value none of the tests expect, so a check on it fails if no entity dialog
    // ran.
    int preselected = -2;
};

// Builds count records of four channels each. LoadRecords copies all of TetrodeRecords(10) into
// room made for ten records of 304 bytes, so these records are expected to be 304 bytes each.
std::vector<std::uint8_t> TetrodeRecords(int count) {
    SyntheticSpikes spikes;
    spikes.channels = 4;
    spikes.count = count;
    return MakeSpikeRecords(spikes);
}

}  // namespace

class AcquisitionCommandsTest : public ShellFixture {
protected:
    // The Ostrevant3DBase members are static and outlive each test. This sets a known state: a
    // loopback host marked as set (so Get asks for no host), data treated as offline, the default
    // AD maximum of 2048, and progress reports going to this fixture's scripted reporter.
    AcquisitionCommandsTest() {
        Ostrevant3DBase::mRemoteHost = "127.0.0.1";
        Ostrevant3DBase::mRemoteHostSet = true;
        Ostrevant3DBase::mOnlineData = false;
        Ostrevant3DBase::mADMaxValue = 2048;
        Ostrevant3DBase::mProgressReporter = &mProgress;
    }
    // The progress pointer is cleared because mProgress dies with the fixture. The commands are
    // reset before the client and server because they were built on *mClient, mDialogs and the
    // refresh lambdas that capture this. Left to member order, mDialogs and mProgress would be
    // destroyed before mCommands. The statics are then restored for the next test.
    ~AcquisitionCommandsTest() override {
        Ostrevant3DBase::mProgressReporter = nullptr;
        mCommands.reset();
        mClient.reset();
        mServer.reset();
        Ostrevant3DBase::mRemoteHostSet = false;
        Ostrevant3DBase::mOnlineData = false;
        Ostrevant3DBase::mADMaxValue = 2048;
    }

    // Replaces any earlier server, so each case in a loop gets a fresh one with no scripted
    // replies or faults. The defaults name the program "Vistrel", version 5.7.0, which selects the
    // newer send protocol.
    StandInAcquisitionServer& StartServer(const std::string& applicationName = "Vistrel",
                                          const std::string& version = "5.7.0") {
        StandInAcquisitionServer::Options options;
        options.applicationName = applicationName;
        options.version = version;
        mServer = std::make_unique<StandInAcquisitionServer>(options);
        EXPECT_TRUE(mServer->Start());
        return *mServer;
    }

    // A port of -1 means the running server's port. Passing both ports lets a test run without
    // StartServer, as the unreachable cases do. Each call builds a new client and command set. The
    // refresh hooks record their effects: the wait cursor goes to the fixture window, and repaints
    // and full updates are counted so tests can tell whether the view was touched.
    AcquisitionCommands& Commands(int servicePort = -1, int messagePort = -1) {
        LinkSettings settings;
        settings.portServicePort = servicePort >= 0 ? servicePort : mServer->ServicePort();
        settings.messagePort = messagePort >= 0 ? messagePort : mServer->MessagePort();
        settings.receiveTimeoutMs = 5000;
        settings.connectTimeoutMs = 2000;
        mClient = std::make_unique<TalvexClient>(settings);
        EXPECT_TRUE(mClient->OpenLogFile(mDir.File("NetLog.txt")));
        AcquisitionRefresh refresh;
        refresh.setWaitCursor = [this] { mWindow.SetCursor(platform::CursorShape::Wait); };
        refresh.repaintView = [this] { ++mRepaints; };
        refresh.updateAll = [this] { ++mUpdates; };
        mCommands = std::make_unique<AcquisitionCommands>(*mClient, mDialogs, refresh);
        return *mCommands;
    }

    // Ten tetrode records in the container, as if loaded from a file.
    void LoadRecords() {
        // The records go straight into the container with no file behind them, and mFilePath stays
        // as it was.
        const auto records = TetrodeRecords(10);
        std::uint8_t* place = nullptr;
        // AddRecords hands back where the ten 304-byte records go. PrepareAllRecords must follow
        // the copy so the container works on the copied bytes.
        ASSERT_EQ(mData.AddRecords(10, 304, place), 0);
        std::memcpy(place, records.data(), records.size());
        ASSERT_EQ(mData.PrepareAllRecords(), 0);
    }

    // A tetrode file of ten records in clusters 1, 2 and none, opened and sorted as the
    // File menu does.
    void LoadFile() {
        // The cluster numbers {1, 2, 0} give clusters 1 and 2 plus unclustered records.
        // DefineClustersFromSpikes turns them into defined clusters, which the failure tests
        // assert before each case. The file lives in the test directory, so each call rewrites the
        // same path.
        SyntheticSpikes spikes;
        spikes.count = 10;
        spikes.clusterNumbers = {1, 2, 0};
        mFilePath = mDir.File("tt6.mtt");
        ASSERT_TRUE(WriteSpikeFile(mFilePath, DefaultHeaderText(4), MakeSpikeRecords(spikes)));
        mData.SetRecalcFeaturesOnFileLoad(1);
        mData.ClearData();
        ASSERT_EQ(mData.OpenSpikeFile(mFilePath), 0);
        mEngine.DeleteAllClusters();
        mEngine.DefineClustersFromSpikes();
        // Data read from a file is offline, so a later Get must ask about saving before replacing
        // it.
        Ostrevant3DBase::mOnlineData = false;
    }

    // What the user has: the records' masks and the clusters defined.
    struct Sorting {
        std::vector<int> masks;
        std::vector<int> clusters;
        std::string dataName;
        bool operator==(const Sorting&) const = default;
    };
    Sorting CurrentSorting() {
        Sorting sorting;
        for (int i = 0; i < mData.GetNumRecords(); ++i) {
            int mask = 0;
            mData.GetClusterMask(static_cast<unsigned>(i), mask);
            sorting.masks.push_back(mask);
        }
        // Only cluster numbers 1 to 32 are scanned, so a defined cluster outside that range would
        // not show in the snapshot.
        for (int k = 1; k <= 32; ++k)
            if (mEngine.IsClusterDefined(k)) sorting.clusters.push_back(k);
        sorting.dataName = Ostrevant3DBase::mDataName;
        return sorting;
    }
    // The exact save prompt Get shows for the file from LoadFile. It names TT1, so it matches only
    // when TT1 is the entity picked.
    std::string Question() const { return "Would you like to save changes to " + mFilePath + " before getting TT1?"; }

    // The requests from the first one starting with `word` on.
    std::vector<std::string> RequestsFrom(const std::string& word) const {
        const auto all = mServer->Requests();
        for (std::size_t i = 0; i < all.size(); ++i)
            if (all[i].rfind(word, 0) == 0) return {all.begin() + static_cast<long>(i), all.end()};
        return {};
    }

    std::unique_ptr<StandInAcquisitionServer> mServer;
    std::unique_ptr<TalvexClient> mClient;
    std::unique_ptr<AcquisitionCommands> mCommands;
    // The commands hold this by reference, so it must outlive mCommands; the destructor ensures
    // that.
    ScriptedAcquisitionDialogs mDialogs;
    platform::ScriptedProgressReporter mProgress;
    std::string mFilePath;
    // Counted by the refresh hooks from Commands; tests reset them before each case.
    int mRepaints = 0;
    int mUpdates = 0;
};

// CSC1 has a different entity type, so only TT1 is offered. The AD reply's 3000 becomes the new
// maximum. The request order after the application name is set shows the handshake: name, version,
// entity list, and last the waveform feature request for TT1.
TEST_F(AcquisitionCommandsTest, GetFillsTheContainerFromTheChosenEntityAndMarksItOnline) {
    StartServer().AddEntity({"TT1", "TTScAcqEnt", 304, TetrodeRecords(10)});
    mServer->AddEntity({"CSC1", "CscAcqEnt", 512, {}});
    mServer->SetReply("-GetADRange", "0 3000 -100");
    mDialogs.pick = {"TT1"};
    Commands().GetVistrelData();

    EXPECT_EQ(mPrompts.Messages(), std::vector<std::string>{});
    EXPECT_EQ(mDialogs.offered, std::vector<std::string>{"TT1"});
    EXPECT_EQ(mData.GetNumRecords(), 10);
    EXPECT_TRUE(Ostrevant3DBase::mOnlineData);
    EXPECT_EQ(Ostrevant3DBase::mDataName, "TT1");
    EXPECT_EQ(Ostrevant3DBase::mADMaxValue, 3000);
    EXPECT_EQ(mUpdates, 1);
    EXPECT_TRUE(mCommands->NewProtocol());
    const auto requests = RequestsFrom("-SetApplicationName");
    ASSERT_GE(requests.size(), 4u);
    EXPECT_EQ(requests[1], "-GetApplicationName");
    EXPECT_EQ(requests[2], "-GetVistrelVersionNumber");
    EXPECT_EQ(requests[3], "-GetDASObjects");
    EXPECT_EQ(requests.back(), "-GetWaveformFeature TT1 7");
}

// The expected values follow the larger magnitude of the last two numbers: 100 and -5000 give
// 5000, -5 and -3 give 3. Zero, numbers beyond an int, and the 100000/-100001 pair give 2048. The
// case before that pair leaves 3, so the 2048 shows a rejected range resets to 2048 rather than
// keeping the last value.
TEST_F(AcquisitionCommandsTest, GetBoundsTheReportedADRange) {
    const std::pair<const char*, int> cases[] = {
        {"0 100 -5000", 5000},           {"0 -5 -3", 3},
        {"0 100000 -100001", 2048},      {"0 0 0", 2048},
        {"0 2147483647 -100", 2048},     {"0 100 -2147483648", 2048},
        {"0 99999999999 -1", 2048},      {"0 1 -99999999999", 2048},
    };
    StartServer().AddEntity({"TT1", "TTScAcqEnt", 304, TetrodeRecords(10)});
    for (const auto& [reply, range] : cases) {
        mServer->SetReply("-GetADRange", reply);
        mDialogs.pick = {"TT1"};
        Commands().GetVistrelData();
        EXPECT_EQ(mData.GetNumRecords(), 10) << reply;
        EXPECT_EQ(Ostrevant3DBase::mADMaxValue, range) << reply;
    }
}

// The server's ShortRingBuffer fault delivers part of the data. The container holds the 5 records
// that arrived rather than the 10 announced, and the pull still counts as online.
TEST_F(AcquisitionCommandsTest, GetKeepsOnlyTheRecordsTheRingBufferDelivered) {
    StartServer().AddEntity({"TT1", "TTScAcqEnt", 304, TetrodeRecords(10)});
    mServer->SetFault("-RequestRingBuffer", StandInAcquisitionServer::Fault::ShortRingBuffer);
    mDialogs.pick = {"TT1"};
    Commands().GetVistrelData();
    EXPECT_EQ(mData.GetNumRecords(), 5);
    EXPECT_TRUE(Ostrevant3DBase::mOnlineData);
}

// Each case breaks one step of Get, from the handshake through the ring buffer. The loaded file,
// its clusters and its offline flag must survive, and the full update must never run. Failures up
// to the entity list repaint once; failures at the ring buffer stage repaint twice.
TEST_F(AcquisitionCommandsTest, GetFailuresShowTheirMessageAndKeepTheLoadedDataAndClusters) {
    struct Case {
        const char* name;
        const char* word;             // request to script, or null
        const char* reply;            // its scripted reply, or null for a closed connection
        // The server asks for the application name once while connecting, so occurrence 2 targets
        // the second request, the one made by Get itself.
        int occurrence;               // of the scripted request (the connect asks the name once)
        std::vector<std::uint8_t> records;
        std::string message;
        int repaints;
        bool asked;                   // about the loaded file, answered No, before the failure
    };
    const Case cases[] = {
        {"application name unanswered", "-GetApplicationName", nullptr, 2, TetrodeRecords(3),
         "Error: Unable to send Talvex command -GetVistrelVersionNumber", 1, false},
        {"version unanswered", "-GetVistrelVersionNumber", nullptr, 0, TetrodeRecords(3),
         "Error: Unable to send Talvex command -GetVistrelVersionNumber", 1, false},
        {"no entities", "-GetDASObjects", "0", 0, TetrodeRecords(3), "Error getting Vistrel objects", 1, false},
        {"empty ring buffer", nullptr, nullptr, 0, {}, "Error: Spike channel TT1 contains no data.", 2, false},
        {"ring buffer beyond one request", "-GetTalvexDataBufferSize", "0 8000000 304", 0, TetrodeRecords(3),
         "Error: Spike channel TT1 holds more data than can be pulled at once.", 2, false},
        // 2.1 GB claimed, within an int, beyond the largest frame (256 MiB) the link takes.
        {"ring buffer beyond one frame", "-GetTalvexDataBufferSize", "0 7000000 304", 0, TetrodeRecords(10),
         "Error: Spike channel TT1 holds more data than can be pulled at once.", 2, false},
        {"ring buffer unanswered", "-RequestRingBuffer", nullptr, 0, TetrodeRecords(3),
         "Error: Unable to receive the spikes of channel TT1.", 2, true},
    };
    // Only the unanswered ring buffer request fails after the save question, which shows the
    // question comes after the buffer size checks. 8000000 × 304 = 2,432,000,000 passes the int
    // limit of 2,147,483,647. 7000000 × 304 = 2,128,000,000 fits an int but passes 268,435,456.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadFile();
        const Sorting before = CurrentSorting();
        ASSERT_EQ(before.clusters, (std::vector<int>{1, 2}));
        mPrompts.Clear();
        mPrompts.QueueAnswer(platform::PromptAnswer::No);
        mRepaints = 0;
        mUpdates = 0;
        StartServer().AddEntity({"TT1", "TTScAcqEnt", 304, c.records});
        // A null reply makes the server close the connection instead of answering the chosen
        // request.
        if (c.word != nullptr) {
            if (c.reply != nullptr) mServer->SetReply(c.word, c.reply, c.occurrence);
            else mServer->SetFault(c.word, StandInAcquisitionServer::Fault::CloseInsteadOfAnswer, c.occurrence);
        }
        mDialogs.pick = {"TT1"};
        Commands().GetVistrelData();
        EXPECT_EQ(mPrompts.Messages(), (c.asked ? std::vector<std::string>{Question(), c.message}
                                                : std::vector<std::string>{c.message}));
        EXPECT_EQ(CurrentSorting(), before);
        EXPECT_FALSE(Ostrevant3DBase::mOnlineData);
        EXPECT_EQ(mRepaints, c.repaints);
        EXPECT_EQ(mUpdates, 0) << "nothing changed";
        // Torn down per case, commands first, so the next StartServer and Commands start with no
        // state from this case.
        mCommands.reset();
        mClient.reset();
        mServer.reset();
    }
}

// No server is started, so both ports come from ReservedPort objects. The expected message shows
// nothing answers on them. The ten loaded records and their clusters must survive.
TEST_F(AcquisitionCommandsTest, GetFromAnUnreachableHostKeepsTheDataAndClusters) {
    LoadFile();
    const Sorting before = CurrentSorting();
    ReservedPort service;
    ReservedPort message;
    Commands(service.Port(), message.Port()).GetVistrelData();
    EXPECT_EQ(mPrompts.Messages(), std::vector<std::string>{"Error: Unable to establish connection to 127.0.0.1"});
    EXPECT_EQ(CurrentSorting(), before);
    EXPECT_EQ(mData.GetNumRecords(), 10);
}

// Covers each answer to the save question. Yes with a path saves and then replaces. Yes with a
// cancelled chooser, or Cancel, keeps everything and never requests the ring buffer. Online data
// is replaced without asking.
TEST_F(AcquisitionCommandsTest, GetAsksBeforeReplacingALoadedFile) {
    struct Case {
        const char* name;
        bool online;                           // the loaded data came from a pull
        std::vector<platform::PromptAnswer> answers;
        bool saveChosen;                       // the save chooser, after Yes, gives a path
        bool replaced;
    };
    using platform::PromptAnswer;
    const Case cases[] = {
        {"cancel keeps everything", false, {PromptAnswer::Cancel}, false, false},
        {"a cancelled save keeps everything", false, {PromptAnswer::Yes}, false, false},
        {"no replaces without saving", false, {PromptAnswer::No}, false, true},
        {"yes saves, then replaces", false, {PromptAnswer::Yes}, true, true},
        {"online data is pulled again without a question", true, {}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadFile();
        Ostrevant3DBase::mOnlineData = c.online;
        const Sorting before = CurrentSorting();
        mPrompts.Clear();
        for (PromptAnswer answer : c.answers) mPrompts.QueueAnswer(answer);
        // &c - cases is the case index, so every case saves to its own path, and an earlier case's
        // file cannot satisfy the exists check.
        const std::string savedPath = mDir.File(std::string("saved-") + std::to_string(&c - cases) + ".mtt");
        // The save chooser opens only after Yes. Otherwise no path is queued, and none is left for
        // a later case.
        if (!c.answers.empty() && c.answers[0] == PromptAnswer::Yes) {
            mPrompts.QueuePath(c.saveChosen ? std::optional<std::string>(savedPath) : std::nullopt);
        }
        StartServer().AddEntity({"TT1", "TTScAcqEnt", 304, TetrodeRecords(20)});
        mDialogs.pick = {"TT1"};
        mUpdates = 0;
        Commands().GetVistrelData();

        const auto messages = mPrompts.Messages();
        EXPECT_EQ(messages, c.online ? std::vector<std::string>{} : std::vector<std::string>{Question()});
        if (c.replaced) {
            EXPECT_EQ(mData.GetNumRecords(), 20);
            // After a replace, no cluster is defined and all 20 pulled records are unclustered.
            EXPECT_EQ(CurrentSorting().clusters, std::vector<int>{});
            int unclustered = -1;
            mEngine.GetClusterSpikeCount(0, unclustered);
            EXPECT_EQ(unclustered, 20) << "the pane's unclustered count follows the data";
            EXPECT_EQ(Ostrevant3DBase::mDataName, "TT1");
            EXPECT_TRUE(Ostrevant3DBase::mOnlineData);
            EXPECT_EQ(mUpdates, 1);
        } else {
            EXPECT_EQ(CurrentSorting(), before);
            EXPECT_TRUE(RequestsFrom("-RequestRingBuffer").empty());
            EXPECT_EQ(mUpdates, 0);
        }
        EXPECT_EQ(std::filesystem::exists(savedPath), c.saveChosen);
        if (c.saveChosen) {
            // 16384 + 10 × 304 = 19424 bytes. The saved file holds the ten loaded records, not the
            // twenty pulled, so the save happens before the data is replaced.
            EXPECT_EQ(std::filesystem::file_size(savedPath), 16384u + 10u * 304u);
        }
        mCommands.reset();
        mClient.reset();
        mServer.reset();
    }
}

// Stopping the pull must leave the file and its clusters alone and close the node connection. The
// second Get must then open a new message connection, which makes two in all, and take all 2000
// spikes.
TEST_F(AcquisitionCommandsTest, AStoppedPullKeepsTheDataAndTheNextOneConnectsAnew) {
    LoadFile();
    // Replacing the reporter drops the titles and updates LoadFile produced, so the checks below
    // see only the pull's.
    mProgress = platform::ScriptedProgressReporter();   // the file's own progress is not of interest here
    const Sorting before = CurrentSorting();
    StartServer().AddEntity({"TT1", "TTScAcqEnt", 304, TetrodeRecords(2000)});
    mDialogs.pick = {"TT1"};
    mPrompts.QueueAnswer(platform::PromptAnswer::No);
    // The user stops the pull as the spikes start to arrive.
    mProgress.CancelOnText("spikes received");
    auto& commands = Commands();
    commands.GetVistrelData();

    EXPECT_EQ(mPrompts.Messages(), std::vector<std::string>{Question()});
    EXPECT_EQ(CurrentSorting(), before);
    EXPECT_FALSE(Ostrevant3DBase::mOnlineData);
    EXPECT_EQ(mUpdates, 0);
    EXPECT_EQ(mProgress.mTitles, std::vector<std::string>{"Getting Vistrel data from TT1"});
    EXPECT_EQ(mProgress.mFinishes, 1);
    ASSERT_FALSE(mProgress.mUpdates.empty());
    EXPECT_EQ(mProgress.mUpdates.back().text, "0 of 2000 spikes received");
    EXPECT_EQ(mProgress.mUpdates.back().percent, 0);
    // The expected last update is 0 of 2000 at 0 percent, so the cancel comes at the first spike
    // count, before any record is kept.
    EXPECT_FALSE(mClient->NodeClient().IsOpen()) << "the rest of the reply is not waited for";

    // With the cancel cleared, the same command object is reused; the file is still offline, so
    // the question is asked again and answered No.
    mProgress.CancelOnText("");
    mPrompts.QueueAnswer(platform::PromptAnswer::No);
    commands.GetVistrelData();
    EXPECT_EQ(mData.GetNumRecords(), 2000);
    EXPECT_TRUE(Ostrevant3DBase::mOnlineData);
    EXPECT_EQ(mUpdates, 1);
    EXPECT_EQ(mServer->MessageConnections(), 2);
}

// Every failure, whether the host is unreachable or no entities are listed, must end with the
// cross cursor after the wait cursor, for both Get and Send.
TEST_F(AcquisitionCommandsTest, FailedCommandsDoNotLeaveTheWaitCursorOn) {
    using platform::CursorShape;
    struct Case {
        const char* name;
        bool reachable;
        const char* word;   // request answered with "0", or null
        bool send;
    };
    const Case cases[] = {
        {"Get from an unreachable host", false, nullptr, false},
        {"Get without entities", true, "-GetDASObjects", false},
        {"Send without entities", true, "-GetDASObjects", true},
        {"Send to an unreachable host", false, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Marking the data online skips the save question for Get and the offline refusal for
        // Send, so each case reaches its failure.
        LoadRecords();
        Ostrevant3DBase::mOnlineData = true;
        // Cleared per case, so front and back are this case's first and last cursor.
        mWindow.mCursors.clear();
        ReservedPort service;
        ReservedPort message;
        if (c.reachable) {
            StartServer().AddEntity({"TT1", "TTScAcqEnt", 304, TetrodeRecords(3)});
            mServer->SetReply(c.word, "0");
        }
        auto& commands = c.reachable ? Commands() : Commands(service.Port(), message.Port());
        if (c.send) {
            commands.SendCluster();
        } else {
            commands.GetVistrelData();
        }
        // Each failure is expected to show exactly one message.
        EXPECT_EQ(mPrompts.Messages().size(), 1u);
        mPrompts.Clear();
        ASSERT_FALSE(mWindow.mCursors.empty());
        EXPECT_EQ(mWindow.mCursors.front(), CursorShape::Wait);
        EXPECT_EQ(mWindow.mCursors.back(), CursorShape::Cross);
        mCommands.reset();
        mClient.reset();
        mServer.reset();
    }
}

// With no host set, Get first shows the host dialog with the current host. Since mDialogs.host is
// unset, the dialog is cancelled, so nothing is connected, no message appears and the ten records
// stay.
TEST_F(AcquisitionCommandsTest, GetWithoutAHostAsksForOneAndCancelKeepsTheData) {
    LoadRecords();
    Ostrevant3DBase::mRemoteHostSet = false;
    ReservedPort service;
    ReservedPort message;
    Commands(service.Port(), message.Port()).GetVistrelData();
    EXPECT_EQ(mDialogs.hostsShown, std::vector<std::string>{"127.0.0.1"});
    EXPECT_EQ(mData.GetNumRecords(), 10);
    EXPECT_TRUE(mPrompts.Messages().empty());
}

// An empty entry still returns OK, and only marks the current host as set. A non-empty entry
// replaces the host.
TEST_F(AcquisitionCommandsTest, SetRemoteHostWithAnEmptyEntryConfirmsTheOldHost) {
    ReservedPort service;
    ReservedPort message;
    auto& commands = Commands(service.Port(), message.Port());
    Ostrevant3DBase::mRemoteHostSet = false;
    mDialogs.host = "";
    commands.SetRemoteHost();
    EXPECT_TRUE(Ostrevant3DBase::mRemoteHostSet);
    EXPECT_EQ(Ostrevant3DBase::mRemoteHost, "127.0.0.1");
    mDialogs.host = "acquisition";
    commands.SetRemoteHost();
    EXPECT_EQ(Ostrevant3DBase::mRemoteHost, "acquisition");
}

// The program name and version reply choose the wire format. A failed version reply ("-1") uses
// -ResetClusters and ProcessObjectCommand wrapping. Version 5.6.0 quotes the template boundary
// together with its numbers. Version 5.7.0, and Darbane's 5.0 (asked for with
// -GetDasVersionNumber), quote the word Template on its own.
TEST_F(AcquisitionCommandsTest, SendDeliversTheBoundaryLinesInTheProtocolOfTheProgram) {
    struct Case {
        const char* name;
        const char* applicationName;
        const char* versionReply;   // the version request's whole reply
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"unknown version", "Vistrel", "-1",
         {"-ResetClusters TT1", "-ProcessObjectCommand TT1 -SetClusterBoundary TT1 1 Range 0 50 10 ",
          "-ProcessObjectCommand TT1 -SetClusterBoundary TT1 2 Template 1 5 "}},
        {"older protocol", "Vistrel", "0 5.6.0",
         {"-ClearClusters TT1", "-SetClusterBoundary \"TT1\" 1 \"Range 0 50 10 \"",
          "-SetClusterBoundary \"TT1\" 2 \"Template 1 5 "}},
        {"newer version", "Vistrel", "0 5.7.0",
         {"-ClearClusters TT1", "-SetClusterBoundary \"TT1\" 1 \"Range 0 50 10 \"",
          "-SetClusterBoundary \"TT1\" 2 \"Template\" 1 5 "}},
        {"second program", "Darbane", "0 5.0",
         {"-ClearClusters TT1", "-SetClusterBoundary \"TT1\" 1 \"Range 0 50 10 \"",
          "-SetClusterBoundary \"TT1\" 2 \"Template\" 1 5 "}},
    };
    LoadRecords();
    // Cluster 1 gets a range on feature 0 and cluster 2 gets a template of 32 values. Only the
    // template's opening is compared below, since its line continues with those values.
    ASSERT_EQ(mEngine.SetRange(1, 0, 50, 10), 0);
    ASSERT_EQ(mEngine.SetTemplate(2, 1, std::vector<int>(32, 5), std::vector<int>(32, -5)), 0);
    Ostrevant3DBase::mOnlineData = true;
    Ostrevant3DBase::mDataName = "TT";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // ST1 has another entity type, so only TT1 and TT2 are offered. The data name "TT"
        // preselects the first row, TT1, by prefix.
        StartServer(c.applicationName).AddEntity({"TT1", "TTScAcqEnt", 304, {}});
        mServer->AddEntity({"TT2", "TTScAcqEnt", 304, {}});
        mServer->AddEntity({"ST1", "STScAcqEnt", 176, {}});
        mServer->SetReply(std::string(c.applicationName) == "Darbane" ? "-GetDasVersionNumber"
                                                                       : "-GetVistrelVersionNumber",
                          c.versionReply);
        mDialogs.pick = {"TT1"};
        Commands().SendCluster();
        EXPECT_TRUE(mPrompts.Messages().empty());
        EXPECT_EQ(mDialogs.offered, (std::vector<std::string>{"TT1", "TT2"}));
        EXPECT_EQ(mDialogs.preselected, 0);
        const auto sent = RequestsFrom(c.expected[0]);
        ASSERT_EQ(sent.size(), c.expected.size());
        EXPECT_EQ(sent[0], c.expected[0]);
        EXPECT_EQ(sent[1], c.expected[1]);
        EXPECT_EQ(sent[2].substr(0, c.expected[2].size()), c.expected[2]);
        mCommands.reset();
        mClient.reset();
        mServer.reset();
    }
}

// Boundaries with a value beyond ±32768 are named in one message instead of being sent. The hull
// using exactly 32768 and -32768 is sent, so the limits are inclusive. The vertex-less hull is
// neither sent nor named. The second SetRange on feature 5 leaves the feature 0 range of cluster 1
// in place.
TEST_F(AcquisitionCommandsTest, SendNamesTheBoundariesBeyondTheAdScaleInsteadOfSendingThem) {
    LoadRecords();
    ASSERT_EQ(mEngine.SetRange(1, 0, 50, 10), 0);
    ASSERT_EQ(mEngine.SetRange(1, 5, 40000, -5), 0);
    ASSERT_EQ(mEngine.SetConvexHull(3, 4, 6, {0, 370000, 0}, {0, 0, 10}), 0);
    ASSERT_EQ(mEngine.SetConvexHull(3, 1, 2, {0, 32768, -32768}, {0, 0, 10}), 0);
    ASSERT_EQ(mEngine.SetConvexHull(3, 2, 3, {}, {}), 0);   // no vertices: nothing to send
    Ostrevant3DBase::mOnlineData = true;
    Ostrevant3DBase::mDataName = "TT1";
    StartServer().AddEntity({"TT1", "TTScAcqEnt", 304, {}});
    mDialogs.pick = {"TT1"};
    Commands().SendCluster();
    EXPECT_EQ(RequestsFrom("-ClearClusters"),
              (std::vector<std::string>{"-ClearClusters TT1", "-SetClusterBoundary \"TT1\" 1 \"Range 0 50 10 \"",
                                        "-SetClusterBoundary \"TT1\" 3 \"ConvexHull 1 2 0 0 32768 0 -32768 10 \""}));
    EXPECT_EQ(mPrompts.Messages(),
              std::vector<std::string>{"These boundaries lie beyond the range of -32768 to 32768 that the acquisition "
                                       "program takes, and were not sent:\nthe range of feature 5 of cluster 1\n"
                                       "the convex hull of features 4 and 6 of cluster 3"});
}

// No data refuses before anything else. Offline data asks first, and No opens no message
// connection. Online data with the entity dialog cancelled (pick still empty) sends no clear.
TEST_F(AcquisitionCommandsTest, SendRefusalsSendNothing) {
    StartServer().AddEntity({"TT1", "TTScAcqEnt", 304, {}});
    auto& commands = Commands();
    commands.SendCluster();
    EXPECT_EQ(mPrompts.Messages(), std::vector<std::string>{"There is no data to send."});
    LoadRecords();
    mPrompts.Clear();
    mPrompts.QueueAnswer(platform::PromptAnswer::No);
    commands.SendCluster();
    ASSERT_EQ(mPrompts.Messages().size(), 1u);
    EXPECT_EQ(mPrompts.Messages()[0].rfind("This data was loaded offline.", 0), 0u);
    EXPECT_EQ(mServer->MessageConnections(), 0);
    // Cancel in the entity dialog, the data name preselected.
    Ostrevant3DBase::mOnlineData = true;
    Ostrevant3DBase::mDataName = "TT1";
    commands.SendCluster();
    EXPECT_EQ(mDialogs.preselected, 0);
    EXPECT_TRUE(RequestsFrom("-ClearClusters").empty());
}

// Cluster 2 exists without a boundary. Send warns that the program's clusters will be replaced by
// the others. No opens no connection. Yes clears and sends only cluster 1's range, two requests in
// all.
TEST_F(AcquisitionCommandsTest, SendWarnsOfClustersWithoutBoundariesBeforeReplacingThoseOfTheProgram) {
    using platform::PromptAnswer;
    const std::string warning =
        "Cluster 2 has no boundaries and cannot be sent: the acquisition program's clusters are replaced by the "
        "others.  Cluster/Create All Boundaries from Assignments makes boundaries from the spikes of every "
        "cluster.  Send anyway?";
    LoadRecords();
    // Cluster 1 cut by a range; cluster 2 as a lasso or KlustaKwik leaves it, without boundary.
    ASSERT_EQ(mEngine.NewCluster(), 0);
    ASSERT_EQ(mEngine.NewCluster(), 0);
    ASSERT_EQ(mEngine.SetRange(1, 0, 50, 10), 0);
    Ostrevant3DBase::mOnlineData = true;
    Ostrevant3DBase::mDataName = "TT1";
    for (const PromptAnswer answer : {PromptAnswer::No, PromptAnswer::Yes}) {
        SCOPED_TRACE(answer == PromptAnswer::Yes ? "sent anyway" : "declined");
        StartServer().AddEntity({"TT1", "TTScAcqEnt", 304, {}});
        mPrompts.Clear();
        mPrompts.QueueAnswer(answer);
        mDialogs.pick = {"TT1"};
        Commands().SendCluster();
        EXPECT_EQ(mPrompts.Messages(), std::vector<std::string>{warning});
        if (answer == PromptAnswer::No) {
            EXPECT_EQ(mServer->MessageConnections(), 0) << "nothing is cleared in the program";
        } else {
            const auto sent = RequestsFrom("-ClearClusters");
            ASSERT_EQ(sent.size(), 2u);
            EXPECT_EQ(sent[1], "-SetClusterBoundary \"TT1\" 1 \"Range 0 50 10 \"");
        }
        mCommands.reset();
        mClient.reset();
        mServer.reset();
    }
}

// With no filter, only the SC, ST and SE entity types are offered, in their given order, and CSC,
// event and video entities are left out. A filter must equal a type in full: "TTSc" offers
// nothing. Preselection is a case-insensitive prefix match on the first row: "sc1" picks SC10, and
// -1 means none.
TEST(VistrelObjectDialogTest, OffersEntitiesByTypeAndPreselectsByPrefix) {
    struct Case {
        std::string filter;
        std::string preselect;
        std::vector<std::string> offered;
        int preselected;
    };
    const Case cases[] = {
        {"", "", {"SC10", "SC1", "ST1", "SE1"}, -1},
        {"", "sc1", {"SC10", "SC1", "ST1", "SE1"}, 0},
        {"", "SE", {"SC10", "SC1", "ST1", "SE1"}, 3},
        {"TTScAcqEnt", "SC1", {"SC10", "SC1"}, 0},
        {"TTSc", "", {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter + "/" + c.preselect);
        VistrelObjectDialog dialog;
        dialog.mObjectNames = {"SC10", "SC1", "ST1", "SE1", "CSC1", "Ev", "VT1"};
        dialog.mObjectTypes = {"TTScAcqEnt", "TTScAcqEnt", "STScAcqEnt", "SEScAcqEnt",
                               "CscAcqEnt", "EventAcqEnt", "VTAcqEnt"};
        dialog.mTypeFilter = c.filter;
        if (!c.preselect.empty()) dialog.mSelectedObjects = {c.preselect};
        EXPECT_EQ(dialog.InitDialog(), c.preselected);
        std::vector<std::string> offered;
        for (const auto& row : dialog.Rows()) offered.push_back(row.name);
        EXPECT_EQ(offered, c.offered);
    }
}

// mUserPrompts is a static, so it is pointed at local prompts here and cleared at the end. An
// empty selection is refused. Several rows are refused with a message when multiple selection is
// off. When it is on, OK asks first, and No leaves the dialog open with the old selection.
TEST(VistrelObjectDialogTest, OkKeepsTheDialogOpenUnlessTheSelectionIsAllowed) {
    platform::ScriptedUserPrompts prompts;
    Ostrevant3DBase::mUserPrompts = &prompts;
    VistrelObjectDialog dialog;
    dialog.mObjectNames = {"TT1", "TT2"};
    dialog.mObjectTypes = {"TTScAcqEnt", "TTScAcqEnt"};
    dialog.mSelectedObjects = {"TT"};
    dialog.InitDialog();
    EXPECT_FALSE(dialog.OnOk({}));
    dialog.mAllowMultiple = false;
    EXPECT_FALSE(dialog.OnOk({0, 1}));
    EXPECT_EQ(prompts.Messages().back(), "You cannot select multiple objects.");
    dialog.mAllowMultiple = true;
    EXPECT_FALSE(dialog.OnOk({0, 1}));  // answered No
    EXPECT_EQ(dialog.mSelectedObjects, std::vector<std::string>{"TT"});
    prompts.QueueAnswer(platform::PromptAnswer::Yes);
    EXPECT_TRUE(dialog.OnOk({0, 1}));
    EXPECT_EQ(dialog.mSelectedObjects, (std::vector<std::string>{"TT1", "TT2"}));
    Ostrevant3DBase::mUserPrompts = nullptr;
}

// The port must be a whole integer. Surrounding spaces and a minus sign are taken. Empty text,
// trailing text, a decimal, and a number beyond an int are refused. A refusal leaves host and
// entity empty and the port at its earlier value.
TEST(VistreLinkDlgTest, TakesThePortOnlyAsAnInteger) {
    const std::pair<const char*, bool> cases[] = {
        {"8888", true}, {" -1 ", true}, {"", false}, {"8888x", false}, {"88.8", false}, {"99999999999", false},
    };
    for (const auto& [port, taken] : cases) {
        VistreLinkDlg dialog;
        dialog.mPort = 7;
        EXPECT_EQ(dialog.OnOK("host", "TT1", port), taken) << port;
        EXPECT_EQ(dialog.mHost, taken ? "host" : "") << port;
        EXPECT_EQ(dialog.mEntity, taken ? "TT1" : "") << port;
        if (!taken) {
            EXPECT_EQ(dialog.mPort, 7) << port;
        }
    }
}
