#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <map>
#include <mutex>

#include "LinkFixture.h"

namespace {

using Fault = StandInAcquisitionServer::Fault;

// Builds an IPv4 address with the port in network byte order. Port 0 lets the kernel pick one when
// used for bind.
sockaddr_in LoopbackAddress(const char* dotted, int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    inet_pton(AF_INET, dotted, &address.sin_addr);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    return address;
}

// A socket connected from `from` (any port) to `to`:port, or -1 when refused.
int ConnectFrom(const char* from, const char* to, int port) {
    const int connection = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in local = LoopbackAddress(from, 0);
    const sockaddr_in remote = LoopbackAddress(to, port);
    // On either failure the socket is closed, so a refused probe does not change the fixture's
    // descriptor count.
    if (bind(connection, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0 ||
        connect(connection, reinterpret_cast<const sockaddr*>(&remote), sizeof remote) != 0) {
        close(connection);
        return -1;
    }
    return connection;
}

// True when something accepts a TCP connection on 127.0.0.1:port.
bool AcceptsConnections(int port) {
    const int probe = ConnectFrom("127.0.0.1", "127.0.0.1", port);
    // The probe is closed at once; only whether connect succeeded matters.
    if (probe >= 0) close(probe);
    return probe >= 0;
}

// True when the peer closes `connection` within 30 s, a bound that only ends a test
// that has already failed.
bool ClosedByPeer(int connection) {
    pollfd descriptor{connection, POLLIN, 0};
    // poll reports readable both for data and for a peer close. A timeout or error returns false.
    if (poll(&descriptor, 1, 30000) != 1) return false;
    char byte;
    // 0 means an orderly close and a negative value means a reset; both count as closed. A byte
    // that arrives means the peer kept the connection open.
    return recv(connection, &byte, 1, 0) <= 0;
}

// One scripted bad reply: the request that triggers it, the fault, the message box text expected
// (null when none is shown) and a log substring that must appear.
struct BadReply {
    const char* name;
    const char* word;        // the request that gets the bad reply
    Fault fault;
    const char* messageBox;  // shown to the user, or null
    const char* logEntry;
};

const BadReply kBadReplies[] = {
    {"closed instead of answered", "-GetADRange", Fault::CloseInsteadOfAnswer, nullptr,
     "socket has been closed gracefully"},
    {"never answered", "-GetADRange", Fault::NeverAnswer, nullptr, "no data arrived within the time-out"},
    {"version 0", "-GetADRange", Fault::VersionZero,
     "Error, invalid version number, data has been corrupted or improperly formatted", "invalid version number"},
    {"version 2", "-GetADRange", Fault::VersionTwo,
     "Error, this Version of Morvelant Talvex is not Supported, please update to the latest version of the "
     "software.  Version #2",
     "Version #2"},
    {"validation code", "-GetADRange", Fault::BadValidationCode,
     "Error, invalid validation code, data has been corrupted or improperly formatted", "invalid validation code"},
    {"size 0", "-GetADRange", Fault::SizeZero, nullptr,
     "Invalid message size for recieving message, messageSize: 0"},
    {"size beyond the cap", "-GetADRange", Fault::SizeHuge, nullptr,
     "message size exceeds the limit, the connection is closed.  messageSize: 2147483647"},
    {"ring buffer never answered", "-RequestRingBuffer", Fault::NeverAnswer, nullptr,
     "no data arrived within the time-out"},
    // A byte every 200 ms never falls silent for the time-out, yet never completes.
    {"trickled", "-GetADRange", Fault::Trickle, nullptr, "did not arrive whole within its deadline"},
    {"ring buffer trickled", "-RequestRingBuffer", Fault::Trickle, nullptr,
     "did not arrive whole within its deadline"},
};

// For each case: a fresh server and client, connect, then fault the request. The call must fail
// with its outputs untouched or zeroed, close the connection, log the entry and show only the
// expected prompt. After clearing the script, a reconnect must work.
TEST_F(LinkTest, BadRepliesCloseTheConnectionCleanly) {
    for (const BadReply& c : kBadReplies) {
        SCOPED_TRACE(c.name);
        StartServer();
        // A never-answered request fails only after the receive time-out, so those cases use the
        // short one to keep the loop quick.
        mReceiveTimeoutMs = c.fault == Fault::NeverAnswer ? kShortTimeoutMs : 3000;
        // The trickle keeps data arriving within every receive time-out, so only the 1.5 s
        // whole-reply deadline can end it.
        mMessageDeadlineMs = c.fault == Fault::Trickle ? 1500 : 10000;
        TalvexClient& client = MakeClient();
        ASSERT_TRUE(client.Connect("127.0.0.1", true));
        // Set after Connect so that the connect's own exchanges are answered normally.
        mServer->SetFault(c.word, c.fault);
        // Prompts recorded during connect are cleared, so only the failing exchange's message
        // boxes are compared.
        mPrompts.Clear();

        std::string reply = "unchanged";
        std::vector<char> buffer(16, 'x');
        int numBytes = -1;
        if (std::string(c.word) == "-RequestRingBuffer") {
            EXPECT_FALSE(client.RequestRingBuffer("TT1", buffer.data(), 16, &numBytes));
            // A failed pull reports 0 bytes and zeroes the caller's buffer, which was filled with
            // 'x'.
            EXPECT_EQ(numBytes, 0);
            EXPECT_EQ(buffer, std::vector<char>(16, 0));
        } else {
            EXPECT_FALSE(client.SendCommand(std::string(c.word) + " TT1", &reply));
            EXPECT_EQ(reply, "unchanged");
        }
        EXPECT_FALSE(client.NodeClient().IsOpen());
        EXPECT_NE(LogText().find(c.logEntry), std::string::npos);
        EXPECT_NE(LogText().find("Attempt to Close Message Client Socket was successful"), std::string::npos);
        if (c.messageBox)
            EXPECT_EQ(mPrompts.Messages(), std::vector<std::string>{c.messageBox});
        else
            EXPECT_TRUE(mPrompts.Messages().empty());

        mServer->ClearScript();
        ASSERT_TRUE(client.Connect("127.0.0.1", true));
        EXPECT_TRUE(client.SendCommand("-GetADRange TT1", &reply));
        // The client goes before the server, the same order as TearDown, so each pass ends with
        // nothing left open before the next StartServer.
        mClient.reset();
        mServer.reset();
    }
}

TEST(LinkSettingsTest, AReplyMayTakeLongerTheLargerItsFrame) {
    // Deadline = 10000 ms + 1000 ms per MiB, rounded down. For example, 0x7FFFFFFF bytes is
    // 2047.999… MiB, giving 10000 + 2047999 = 2057999.
    LinkSettings settings;   // 10 s, and 1 s for each MiB
    const std::pair<std::int64_t, std::int64_t> cases[] = {
        {0, 10000}, {512 * 1024, 10500}, {1 << 20, 11000}, {256 << 20, 266000}, {0x7FFFFFFF, 2057999}};
    for (const auto& [bytes, ms] : cases) EXPECT_EQ(settings.MessageDeadlineMs(bytes), ms) << bytes;
    // A text reply, which no one watches, can hold the caller no longer than this.
    EXPECT_EQ(settings.MessageDeadlineMs(settings.maxTextFrameSize), 11000);
}

TEST_F(LinkTest, AnUnansweredNameRequestFailsTheConnectAndTheNextOneWorks) {
    // Connect asks for the server's application name. Leaving it unanswered must fail the whole
    // connect and close the socket.
    StartServer().SetFault("-GetApplicationName", Fault::NeverAnswer);
    mReceiveTimeoutMs = kShortTimeoutMs;
    TalvexClient& client = MakeClient();
    EXPECT_FALSE(client.Connect("127.0.0.1", false));
    EXPECT_FALSE(client.NodeClient().IsOpen());
    // After a failed connect the name reads as not connected rather than keeping a partial value.
    EXPECT_EQ(client.NodeClient().ServerApplicationName(), "Not Connected");
    mServer->ClearScript();
    EXPECT_TRUE(client.Connect("127.0.0.1", false));
    EXPECT_EQ(client.NodeClient().ServerApplicationName(), "Vistrel");
}

TEST_F(LinkTest, SendingToAVanishedPeerFailsWithoutASignal) {
    StartServer().SetFault("-Bye", Fault::CloseInsteadOfAnswer);
    TalvexClient& client = MakeClient();
    ASSERT_TRUE(client.Connect("127.0.0.1", false));
    NetworkNodeClient& node = client.NodeClient();
    // This send still succeeds; the peer closes only after receiving it.
    ASSERT_TRUE(node.SendTextMessage("-Bye"));
    // The peer closes and resets; later sends fail with EPIPE, which must not raise SIGPIPE.
    // Polled for up to 30 s: the peer's reset arrives whenever its thread gets to run.
    bool failed = false;
    // poll with no descriptors is a 5 ms sleep, so 6000 attempts bound the wait at 30 s.
    for (int attempt = 0; attempt < 6000 && !failed; ++attempt) {
        failed = !node.SendTextMessage("-Anyone");
        poll(nullptr, 0, 5);
    }
    EXPECT_TRUE(failed);
    EXPECT_FALSE(node.IsOpen());
    // The failure is logged from send(), which shows the process kept running instead of being
    // killed by SIGPIPE.
    EXPECT_NE(LogText().find("call to send() failed"), std::string::npos);
}

TEST_F(LinkTest, AStreamSetUpThePortServiceRefusesLeavesTheConnectionInUse) {
    // Only the third port request gets this reply. The first two streams are set up before it, as
    // the two recorded stream ports show.
    StartServer().SetReply("-GetNextAvailablePortNumber", "5 0", 3);
    mServer->AddEntity({"TT1", "TTScAcqEnt", 304, std::vector<std::uint8_t>(608, 7)});
    TalvexClient& client = MakeClient();
    EXPECT_FALSE(client.Connect("127.0.0.1", true));
    EXPECT_NE(LogText().find("call to get next port number failed, unable to initialize server streams."),
              std::string::npos);
    ASSERT_EQ(mServer->StreamPorts().size(), 2u);

    // The refusal came whole and in step: commands and pulls go ahead over the connection.
    EXPECT_TRUE(client.NodeClient().IsOpen());
    EXPECT_TRUE(client.IsConnected());
    std::string reply;
    EXPECT_TRUE(client.SendCommand("-GetADRange TT1", &reply));
    EXPECT_EQ(reply, "0 2047 -2048");
    std::vector<char> buffer(608);
    int numBytes = 0;
    EXPECT_TRUE(client.RequestRingBuffer("TT1", buffer.data(), 608, &numBytes));
    EXPECT_EQ(numBytes, 608);
    // A single message connection shows that the commands and the pull reused the connection kept
    // from the failed set-up.
    EXPECT_EQ(mServer->MessageConnections(), 1);

    // Disconnect also stops the two receivers the set-up had started.
    EXPECT_TRUE(client.Disconnect());
    // Neither of the two stream ports accepts any more once Disconnect has stopped their
    // receivers.
    for (int port : mServer->StreamPorts()) EXPECT_FALSE(AcceptsConnections(port)) << port;
}

TEST_F(LinkTest, AStreamSetUpWhoseReplyIsBrokenClosesTheConnection) {
    struct Case {
        const char* name;
        const char* reply;   // the third port request's reply, or null for the fault
        Fault fault;
    };
    // Malformed, out-of-range and missing third replies, plus two transport faults. Each must tear
    // down everything the set-up had started.
    const Case cases[] = {
        {"no port", "0 0", Fault::None},
        {"port out of range", "0 70000", Fault::None},
        {"negative port", "0 -8", Fault::None},
        {"one number", "0", Fault::None},
        {"not a port-service reply", "garbage", Fault::None},
        {"never answered", nullptr, Fault::NeverAnswer},
        {"bad header", nullptr, Fault::BadValidationCode},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartServer();
        if (c.reply)
            mServer->SetReply("-GetNextAvailablePortNumber", c.reply, 3);
        else
            mServer->SetFault("-GetNextAvailablePortNumber", c.fault, 3);
        mReceiveTimeoutMs = c.fault == Fault::NeverAnswer ? kShortTimeoutMs : 3000;
        TalvexClient& client = MakeClient();
        EXPECT_FALSE(client.Connect("127.0.0.1", true));
        // Nothing of the half-set-up link stays: neither the control connection nor
        // the two receivers it had started (a bad header may follow a third port).
        ASSERT_GE(mServer->StreamPorts().size(), 2u);
        EXPECT_FALSE(client.NodeClient().IsOpen());
        for (int port : mServer->StreamPorts()) EXPECT_FALSE(AcceptsConnections(port)) << port;
        EXPECT_FALSE(client.IsConnected());
        // Disconnect returns false because the failed set-up left nothing connected.
        EXPECT_FALSE(client.Disconnect());
        // So the next command connects anew.
        mServer->ClearScript();
        EXPECT_TRUE(client.Connect("127.0.0.1", true));
        // Two message connections, the failed one and the new one, show that Connect really opened
        // a fresh connection.
        EXPECT_EQ(mServer->MessageConnections(), 2);
        mClient.reset();
        mServer.reset();
    }
}

TEST_F(LinkTest, AReceiverThatCannotListenIsLeftOutAndTheOthersAreSetUp) {
    const int holder = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The zeroed address is INADDR_ANY with port 0, so the kernel picks a free port. getsockname
    // then reads it back, and this socket holds it listening.
    ASSERT_EQ(bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(holder, 1), 0);
    socklen_t length = sizeof address;
    getsockname(holder, reinterpret_cast<sockaddr*>(&address), &length);

    const int heldPort = ntohs(address.sin_port);
    // The second port request is answered with the held port, so the Stereotrode receiver cannot
    // bind.
    StartServer().SetReply("-GetNextAvailablePortNumber", "0 " + std::to_string(heldPort), 2);
    TalvexClient& client = MakeClient();
    ASSERT_TRUE(client.Connect("127.0.0.1", true));
    const std::string log = LogText();
    EXPECT_NE(log.find("NodeConnectionClient::BindSocket() - Error Binding Socket, error code: EADDRINUSE - "
                       "Address already in use.  mStreamType: Stereotrode"),
              std::string::npos);
    EXPECT_NE(log.find("the Stereotrode stream could not listen on its port and is left out; the other streams are "
                       "set up.  portNumber: " + std::to_string(heldPort)),
              std::string::npos);
    // The acquisition program is not sent to the held port; the other five streams run.
    std::vector<std::string> created;
    for (const std::string& request : mServer->Requests())
        if (request.rfind("-CreateStream ", 0) == 0) created.push_back(request.substr(request.rfind(' ') + 1));
    EXPECT_EQ(created, (std::vector<std::string>{"SEScAcqEnt", "TTScAcqEnt", "CscAcqEnt", "VTAcqEnt", "EventAcqEnt"}));
    // One graceful-close entry per running receiver, five in all, shows each stream ran to its
    // end.
    EXPECT_TRUE(WaitForLog("socket has been closed gracefully.  mStreamType:", 5));
    // 10 records over five streams, matching the 12 over six in HeldStreamsAreStoppedByDisconnect.
    EXPECT_EQ(mServer->StreamRecordsSent(), 10);

    // Pulling needs no receiver.
    mServer->AddEntity({"TT1", "TTScAcqEnt", 304, std::vector<std::uint8_t>(608, 7)});
    std::vector<char> buffer(608);
    int numBytes = 0;
    EXPECT_TRUE(client.RequestRingBuffer("TT1", buffer.data(), 608, &numBytes));
    EXPECT_EQ(numBytes, 608);
    close(holder);
}

// Collects the records handed to the receivers' callbacks.
struct Collected {
    std::mutex lock;
    std::condition_variable arrived;
    // Keyed by the receiver's StreamType label, not by the acquisition type string.
    std::map<std::string, std::vector<std::string>> namesByType;   // stream label -> entity names
    std::map<std::string, int> sizeByType;
    int count = 0;
};

TEST_F(LinkTest, SixStreamsDeliverRecordsToTheirCallbacks) {
    StandInAcquisitionServer::Options options;
    options.streamRecords = 3;   // entity numbers 0, 1, 2; only two names are known
    StartServer(options);
    TalvexClient& client = MakeClient();

    Collected collected;
    const std::vector<std::string> types = {"SEScAcqEnt", "STScAcqEnt", "TTScAcqEnt",
                                            "CscAcqEnt",  "VTAcqEnt",   "EventAcqEnt"};
    const auto& receivers = client.NodeClient().Receivers();
    for (std::size_t i = 0; i < receivers.size(); ++i) {
        NodeConnectionClient* receiver = receivers[i];
        // Entities 0 and 1 map to e0 and e1 of this receiver's own type. Entity 2 maps to a type
        // no receiver handles.
        receiver->SetStreamObjects({"e0", "e1", "other"}, {types[i], types[i], "NoSuchAcqEnt"});
        const std::string label = receiver->StreamType();
        const int size = receiver->RecordSize();
        // label and size are copied into the lambda because it runs on receiver threads after this
        // loop's locals are gone. collected lives until the end of the test.
        NodeRecordCallback callback = [&collected, label, size](std::uint32_t userData, const char*, int count,
                                                                const std::string& name) {
            EXPECT_EQ(userData, 42u);
            EXPECT_EQ(count, 1);
            std::lock_guard<std::mutex> guard(collected.lock);
            collected.namesByType[label].push_back(name);
            collected.sizeByType[label] = size;
            ++collected.count;
            collected.arrived.notify_all();
            return 0;
        };
        // Every callback kind is set on every receiver, so whichever one a receiver calls reaches
        // the same collector.
        receiver->SetSECallback(callback, 42);
        receiver->SetSTCallback(callback, 42);
        receiver->SetTTCallback(callback, 42);
        receiver->SetCSCCallback(callback, 42);
        receiver->SetVTCallback(callback, 42);
        receiver->SetEVCallback(callback, 42);
    }
    ASSERT_TRUE(client.Connect("127.0.0.1", true));
    // Six graceful-close entries mean every receiver has seen its stream end before the results
    // are read.
    ASSERT_TRUE(WaitForLog("socket has been closed gracefully.  mStreamType:", 6));
    // 18 = six streams × three records.
    EXPECT_EQ(mServer->StreamRecordsSent(), 18);

    // Held through the comparisons, since receiver threads write under the same lock.
    std::lock_guard<std::mutex> guard(collected.lock);
    const std::map<std::string, std::vector<std::string>> expectedNames = {
        {"SingleElectrode", {"e0", "e1"}}, {"Stereotrode", {"e0", "e1"}}, {"Tetrode", {"e0", "e1"}},
        {"CSC", {"e0", "e1"}},             {"Video", {"e0", "e1"}},       {"Event", {"e0", "e0", "e0"}}};
    // The five record streams name e0 and e1, while entity 2 produces a log entry instead. The
    // Event callback received "e0" for all three records.
    EXPECT_EQ(collected.namesByType, expectedNames);
    const std::map<std::string, int> expectedSizes = {{"SingleElectrode", 112}, {"Stereotrode", 176},
                                                      {"Tetrode", 304},         {"CSC", 1044},
                                                      {"Video", 1828},          {"Event", 184}};
    EXPECT_EQ(collected.sizeByType, expectedSizes);
    // Each receiver keeps the entry its thread wrote last.
    for (NodeConnectionClient* receiver : receivers)
        EXPECT_EQ(receiver->Message(), "NodeConnectionClient::RecieveData() - Attempt to recieve data has failed, "
                                       "socket has been closed gracefully.  mStreamType: " +
                                           receiver->StreamType());
    // Entity 2 is rejected with an entry naming the field each stream type checks.
    const std::string log = LogText();
    for (const char* entry :
         {"NodeConnectionClientSE::ExecuteCallback() - Error, we have encountered an invalid spike channel number "
          "from our talvex buffer.  scNumber: 2",
          "NodeConnectionClientTT::ExecuteCallback() - Error, we have encountered an invalid spike channel number "
          "from our talvex buffer.  scNumber: 2",
          "NodeConnectionClientCSC::ExecuteCallback() - Error, we have encountered an invalid channel number from "
          "our talvex buffer.  chanNumber: 2",
          "NodeConnectionClientVT::ExecuteCallback() - Error, we have encountered an invalid video tracker ID from "
          "our talvex buffer.  id: 2",
          "Attempt to recieve data has failed, socket has been closed gracefully.  mStreamType: Tetrode"})
        EXPECT_NE(log.find(entry), std::string::npos) << entry;
}

TEST_F(LinkTest, AReceiverListensAndServesOnlyWhereItSentTheAcquisitionProgram) {
    StandInAcquisitionServer::Options options;
    // With the server not pushing streams, the test connects to the receiver itself.
    options.pushStreams = false;   // this test plays the acquisition program's part
    StartServer(options);
    TalvexClient& client = MakeClient();
    NodeConnectionClient* receiver = client.NodeClient().Receivers()[0];   // single electrode
    Collected collected;
    receiver->SetStreamObjects({"SE1"}, {"SEScAcqEnt"});
    receiver->SetSECallback(
        [&collected](std::uint32_t, const char*, int, const std::string& name) {
            std::lock_guard<std::mutex> guard(collected.lock);
            collected.namesByType["SingleElectrode"].push_back(name);
            collected.arrived.notify_all();
            return 0;
        },
        1);
    ASSERT_TRUE(client.Connect("127.0.0.1", true));
    // The first stream port is the single-electrode receiver's.
    const int port = mServer->StreamPorts().at(0);

    // Listening on the address sent in "-CreateStream" only, not on every address.
    EXPECT_EQ(ConnectFrom("127.0.0.1", "127.0.0.2", port), -1);

    // Another address is turned away, and the receiver waits on for the right one.
    const int stranger = ConnectFrom("127.0.0.2", "127.0.0.1", port);
    ASSERT_GE(stranger, 0);
    EXPECT_TRUE(ClosedByPeer(stranger));
    close(stranger);
    EXPECT_TRUE(WaitForLog("NodeConnectionClient::AcceptClientSocket() - Error, a connection from an address other "
                           "than the acquisition program's has been refused.  address: 127.0.0.2, mStreamType: "
                           "SingleElectrode"));

    const int program = ConnectFrom("127.0.0.1", "127.0.0.1", port);
    ASSERT_GE(program, 0);
    // 112 zero bytes form one single-electrode record for entity 0, mapped to "SE1".
    const std::vector<char> record(112, 0);   // entity 0
    // MSG_NOSIGNAL keeps a closed receiver from raising SIGPIPE in the test.
    ASSERT_EQ(send(program, record.data(), record.size(), MSG_NOSIGNAL), 112);
    {
        std::unique_lock<std::mutex> lock(collected.lock);
        // The predicate covers a record that arrived before the wait began, as well as spurious
        // wakes.
        EXPECT_TRUE(collected.arrived.wait_for(lock, std::chrono::seconds(30), [&] {
            return !collected.namesByType["SingleElectrode"].empty();
        }));
        EXPECT_EQ(collected.namesByType["SingleElectrode"], std::vector<std::string>{"SE1"});
    }
    close(program);
}

TEST_F(LinkTest, ReceiversFloodingTheLogStopAtItsSizeLimit) {
    StandInAcquisitionServer::Options options;
    // 2000 records with no known entity each produce an error entry, far more than the 64 KiB log
    // allows.
    options.streamRecords = 2000;   // none of a known entity
    StartServer(options);
    mMaxLogBytes = 64 * 1024;
    TalvexClient& client = MakeClient();
    for (NodeConnectionClient* receiver : client.NodeClient().Receivers())
        receiver->SetSECallback([](std::uint32_t, const char*, int, const std::string&) { return 0; }, 1);
    ASSERT_TRUE(client.Connect("127.0.0.1", true));
    EXPECT_TRUE(WaitForLog("The log has reached its size limit, later entries are dropped.  limit: 65536 bytes"));
    EXPECT_TRUE(client.Disconnect());
    // Destroying the client closes the log and writes its closing line, so the text is read only
    // afterwards.
    mClient.reset();   // writes the closing line
    const std::string log = LogText();
    // The 1 KiB of room above the cap covers the lines outside the allowance, such as the closing
    // line.
    EXPECT_LT(log.size(), 64u * 1024 + 1024);
    EXPECT_NE(log.find("Log File Closed - End of File"), std::string::npos);
}

TEST_F(LinkTest, HeldStreamsAreStoppedByDisconnect) {
    StandInAcquisitionServer::Options options;
    // The server keeps the stream connections open after sending, so each receiver stays blocked
    // in recv until Disconnect wakes it.
    options.holdStreamsOpen = true;
    StartServer(options);
    TalvexClient& client = MakeClient();
    ASSERT_TRUE(client.Connect("127.0.0.1", true));
    // Two records on each of the six streams.
    EXPECT_EQ(mServer->StreamRecordsSent(), 12);
    EXPECT_TRUE(client.Disconnect());   // receivers blocked in recv are woken and joined
    EXPECT_NE(LogText().find("WaitForSingleObject for mDmaProcessor thread completed successfully."),
              std::string::npos);
    ASSERT_TRUE(client.Connect("127.0.0.1", true));   // and a second set-up works
}

TEST_F(LinkTest, ASecondSetUpFirstStopsTheReceiversOfTheFirst) {
    StandInAcquisitionServer::Options options;
    options.holdStreamsOpen = true;
    StartServer(options);
    TalvexClient& client = MakeClient();
    ASSERT_TRUE(client.Connect("127.0.0.1", true));   // six receivers blocked in recv
    // A second set-up first joins the six receivers of the first, giving six join entries, then
    // starts six new ones.
    ASSERT_EQ(client.NodeClient().InitializeConnectionNodes(), 0);
    const std::string joined = "WaitForSingleObject for mDmaProcessor thread completed successfully.";
    EXPECT_TRUE(WaitForLog(joined, 6));
    // 12 ports and 24 records: two full set-ups of six streams, with two records each.
    EXPECT_EQ(mServer->StreamPorts().size(), 12u);
    EXPECT_EQ(mServer->StreamRecordsSent(), 24);
    const auto& receivers = client.NodeClient().Receivers();
    for (std::size_t i = 0; i < receivers.size(); ++i)
        EXPECT_EQ(receivers[i]->PortNumber(), mServer->StreamPorts().at(6 + i)) << receivers[i]->StreamType();
    EXPECT_TRUE(client.Disconnect());
    // Disconnect joins the second six, bringing the join entries to 12.
    EXPECT_TRUE(WaitForLog(joined, 12));
}

}  // namespace
