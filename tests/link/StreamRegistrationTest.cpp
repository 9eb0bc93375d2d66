/*
 * Tests how stream-object registrations are counted and dropped by the link client. A receiver
 * counts repeated registrations of one name, so RemoveStreamObject reports removal only when the
 * last one goes; its Message() holds the latest notice or error, and the log file keeps every
 * step. NetworkNodeClient's CloseStream and Disconnect send "-CloseStream name type" to the server
 * only for a registration whose count reaches zero. A broken exchange empties the registration
 * lists without sending anything, and frame-level trace lines reach the log only when the
 * fixture's verbose flag is set.
 */
#include <algorithm>
#include <vector>

#include "LinkFixture.h"

namespace {

// Counts occurrences of needle in text, overlapping ones included, because each search resumes one
// character after the previous match rather than after its end.
int Occurrences(const std::string& text, const std::string& needle) {
    int found = 0;
    for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++found;
    return found;
}

// TT1 is registered twice and TT2 once, so the first removal of TT1 only lowers its count to 1,
// the second drops it, and the third finds nothing to remove.
TEST_F(LinkTest, AStreamObjectGoesWithItsLastRegistration) {
    ClientLogFile log;
    ASSERT_EQ(log.OpenLogFile(LogPath()), 0);
    NodeConnectionClientTT receiver;
    receiver.SetLogFile(&log);
    // A fresh receiver has no message; later, Message() holds only the text of the most recent
    // removal.
    EXPECT_EQ(receiver.Message(), "");
    receiver.AddStreamObject("TT1");
    receiver.AddStreamObject("TT2");
    receiver.AddStreamObject("TT1");

    EXPECT_FALSE(receiver.RemoveStreamObject("TT1"));   // one registration left
    EXPECT_EQ(receiver.Message(),
              "NodeConnectionClient::RemoveStreamObject() - Notice, Stream Object count has been decremented.  "
              "count: 1, mStreamType Tetrode.");
    // TT2 had a single registration, so one removal is enough to drop it.
    EXPECT_TRUE(receiver.RemoveStreamObject("TT2"));
    EXPECT_TRUE(receiver.RemoveStreamObject("TT1"));
    EXPECT_FALSE(receiver.RemoveStreamObject("TT1"));   // gone
    EXPECT_EQ(receiver.Message(),
              "NodeConnectionClient::RemoveStreamObject() - Error, Attempt to remove object from our list failed, the "
              "object was not found.  objectName: TT1, mStreamType Tetrode.");
    log.CloseLogFile();

    // The log must hold every step, not only the last message: three removal attempts for TT1 (the
    // failing one included), one decrement notice, one removal notice and the not-found error.
    const std::string text = LogText();
    EXPECT_EQ(Occurrences(text, "Notice, Attempting to remove object from our stream list, objectName: TT1, "
                                "mStreamType Tetrode."),
              3);
    EXPECT_NE(text.find("Stream Object count has been decremented.  count: 1, mStreamType Tetrode."),
              std::string::npos);
    // Exactly one removal notice appears, because the earlier call only decremented the count.
    EXPECT_EQ(Occurrences(text, "Stream Object count was zero, therefore object has been removed.  objectName: TT1, "
                                "mStreamType Tetrode."),
              1);
    EXPECT_NE(text.find("NodeConnectionClient::RemoveStreamObject() - Error, Attempt to remove object from our list "
                        "failed, the object was not found.  objectName: TT1, mStreamType Tetrode."),
              std::string::npos);
}

// Two registrations of TT1 need two matching CloseStream calls before a request goes out. Calls
// that name another stream or an unknown type fail and leave the count alone, which is why the
// fourth call still finds a registration to close.
TEST_F(LinkTest, CloseStreamTellsTheAcquisitionProgramWhenTheLastRegistrationGoes) {
    StartServer();
    TalvexClient& client = MakeClient();
    ASSERT_TRUE(client.Connect("127.0.0.1", true));
    NetworkNodeClient& node = client.NodeClient();
    node.Receivers()[2]->AddStreamObject("TT1");   // tetrode
    node.Receivers()[2]->AddStreamObject("TT1");
    // Counts the requests the server received that begin with -CloseStream; rfind at position 0 is
    // a prefix test.
    const auto closes = [this] {
        const auto requests = mServer->Requests();
        return std::count_if(requests.begin(), requests.end(),
                             [](const std::string& r) { return r.rfind("-CloseStream", 0) == 0; });
    };

    // The first matching close only decrements the count, so no request is sent yet.
    EXPECT_FALSE(node.CloseStream("TT1", "TTScAcqEnt"));
    EXPECT_EQ(closes(), 0);
    EXPECT_FALSE(node.CloseStream("TT1", "SEScAcqEnt"));   // registered on another stream
    // An unknown data type is refused and logged, as the last check confirms.
    EXPECT_FALSE(node.CloseStream("TT1", "TTScAcqEntX"));
    // The second close on the tetrode stream removes the last registration and sends the close
    // request.
    EXPECT_TRUE(node.CloseStream("TT1", "TTScAcqEnt"));
    EXPECT_EQ(mServer->Requests().back(), "-CloseStream TT1 TTScAcqEnt");
    // Nothing is left to close, so the request count stays at one.
    EXPECT_FALSE(node.CloseStream("TT1", "TTScAcqEnt"));
    EXPECT_EQ(closes(), 1);
    EXPECT_TRUE(client.IsConnected());   // the reply was read: the next exchange is in step
    EXPECT_NE(LogText().find("NetworkNodeClient::CloseStream() - Error, invalid parameter, unrecognized data type.  "
                             "dataType: TTScAcqEntX"),
              std::string::npos);
}

// Disconnect walks the registrations in list order (TT1, SE1, TT1). It sends -CloseStream only
// when a name's count reaches zero, so the first TT1 is silent, SE1 closes, and the second TT1
// closes. CSC1, closed beforehand, and the refused unknown type produce nothing.
TEST_F(LinkTest, ShutdownTellsTheAcquisitionProgramOfEveryOpenRegistration) {
    StartServer();
    TalvexClient& client = MakeClient();
    ASSERT_TRUE(client.Connect("127.0.0.1", true));
    NetworkNodeClient& node = client.NodeClient();
    ASSERT_TRUE(node.AddStreamObject("TT1", "TTScAcqEnt"));
    ASSERT_TRUE(node.AddStreamObject("SE1", "SEScAcqEnt"));
    ASSERT_TRUE(node.AddStreamObject("TT1", "TTScAcqEnt"));
    ASSERT_TRUE(node.AddStreamObject("CSC1", "CscAcqEnt"));
    // An unknown stream type is rejected and never enters the lists.
    EXPECT_FALSE(node.AddStreamObject("X1", "NoSuchAcqEnt"));
    EXPECT_TRUE(node.CloseStream("CSC1", "CscAcqEnt"));   // closed before: not closed again
    // Names and types are parallel lists with one entry per registration, repeats kept;
    // CloseStream has already removed the CSC1 entry.
    EXPECT_EQ(node.StreamObjectNames(), (std::vector<std::string>{"TT1", "SE1", "TT1"}));
    EXPECT_EQ(node.StreamObjectTypes(), (std::vector<std::string>{"TTScAcqEnt", "SEScAcqEnt", "TTScAcqEnt"}));

    // Only the requests sent during Disconnect are compared, so this offset skips the connect
    // traffic.
    const std::size_t before = mServer->Requests().size();
    EXPECT_TRUE(client.Disconnect());
    const auto requests = mServer->Requests();
    // TT1's first registration goes without a word; its last one closes the stream.
    EXPECT_EQ(std::vector<std::string>(requests.begin() + static_cast<std::ptrdiff_t>(before), requests.end()),
              (std::vector<std::string>{"-CloseStream SE1 SEScAcqEnt", "-CloseStream TT1 TTScAcqEnt"}));
    EXPECT_TRUE(node.StreamObjectNames().empty());
    EXPECT_TRUE(node.StreamObjectTypes().empty());
    // Four attempts in all: CSC1's earlier close plus the three entries Disconnect removed.
    EXPECT_EQ(Occurrences(LogText(), "Attempting to remove object from our stream list"), 4);
}

// A command whose reply never comes leaves the exchange out of step, so the client closes the
// connection and drops each registration locally. The log shows the removal, but no -CloseStream
// reaches the server; its last request is the unanswered command.
TEST_F(LinkTest, ABrokenConnectionDropsItsRegistrationsWithoutAWord) {
    StartServer().SetFault("-GetADRange", StandInAcquisitionServer::Fault::NeverAnswer);
    // Shortens the receive time-out before the client is made, so the unanswered command fails
    // quickly.
    mReceiveTimeoutMs = kShortTimeoutMs;
    TalvexClient& client = MakeClient();
    ASSERT_TRUE(client.Connect("127.0.0.1", true));
    NetworkNodeClient& node = client.NodeClient();
    ASSERT_TRUE(node.AddStreamObject("TT1", "TTScAcqEnt"));
    std::string reply;
    // The peer still reads, but the reply it owes would be taken for the next one.
    EXPECT_FALSE(client.SendCommand("-GetADRange TT1", &reply));
    EXPECT_FALSE(node.IsOpen());
    EXPECT_TRUE(node.StreamObjectNames().empty());
    EXPECT_TRUE(node.StreamObjectTypes().empty());
    EXPECT_EQ(mServer->Requests().back(), "-GetADRange TT1");
    EXPECT_NE(LogText().find("Stream Object count was zero, therefore object has been removed.  objectName: TT1"),
              std::string::npos);
}

// Runs the same connect-and-command exchange twice, quiet and then verbose. Each send and receive
// trace line must appear in the log in the verbose pass and be absent in the quiet one.
TEST_F(LinkTest, TraceEntriesFollowEveryFrameOnlyWhenVerbose) {
    // The GetBuffer byte-count line is matched only up to its number, so the check does not depend
    // on how many bytes one receive returns.
    const char* traces[] = {
        "NetworkNodeClient::SendMessage() - Attempting to send character message with length: 16",
        "NetworkNodeClient::SendMessage() - Attempting to send data, number of bytes: 16",
        "NetworkNodeClient::SendMessage() - Attempt to send message was successful",
        "NetworkNodeClient::RecieveMessage() - Attempting to recieve message",
        "NetworkNodeClient::GetBuffer() - Attempting to recieve data.  bufferSize: 8",
        "NetworkNodeClient::GetBuffer() - Attempt to recieve data was successful, numBytesRecieved: ",
        "NetworkNodeClient::GetBuffer() - Attempt to recieve buffer was successful",
        "NetworkNodeClient::RecieveMessage() - Message Recieved Successfully",
    };
    for (const bool verbose : {false, true}) {
        SCOPED_TRACE(verbose ? "verbose" : "quiet");
        // Set before the server and client for this pass are made.
        mVerbose = verbose;
        StartServer();
        TalvexClient& client = MakeClient();
        // Connects straight to the message port, so the port service plays no part in the traced
        // exchange.
        ASSERT_TRUE(client.Connect("127.0.0.1", false));
        std::string reply;
        ASSERT_TRUE(client.SendCommand("-GetADRange TT1", &reply));   // 15 characters and the NUL
        const std::string log = LogText();
        for (const char* trace : traces) EXPECT_EQ(log.find(trace) != std::string::npos, verbose) << trace;
        // Reset so the next pass starts with a new server and client.
        mClient.reset();
        mServer.reset();
    }
}

}  // namespace
