/*
 * Tests connecting, framing, commands and teardown of the link client against an acquisition
 * server the fixture starts. A connect either asks the port service for the message port or goes
 * straight to it; on the message port it asks the application name, sets up six streams with a
 * fresh port each, and sends the computer name, which the helpers rebuild as the expected request
 * list. Other tests check the bytes of one request frame, how a reply is cut at its NUL, that a
 * closed client fails with no traffic, how a ring-buffer reply is cut to the caller's buffer, and
 * that Disconnect frees every stream port for a new connect.
 */
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "LinkFixture.h"

namespace {

// The six stream types in the order the connect sets them up; MessagePortRequests pairs each with
// the port the server reported at the same index.
const std::vector<std::string> kStreamTypes = {"SEScAcqEnt", "STScAcqEnt", "TTScAcqEnt",
                                               "CscAcqEnt",  "VTAcqEnt",   "EventAcqEnt"};

// The buffer starts zeroed and gethostname is given one byte less than its size, so the last byte
// stays NUL even if the name is truncated.
std::string HostName() {
    char name[128] = {};
    gethostname(name, sizeof name - 1);
    return name;
}

// The requests of a connection on the message port: the name, six stream set-ups, the computer name.
std::vector<std::string> MessagePortRequests(const std::vector<int>& ports) {
    // Each stream costs two requests, a port number and then the create that names that port;
    // ports.at throws if fewer than six ports were reported.
    std::vector<std::string> requests = {"-GetApplicationName"};
    for (std::size_t i = 0; i < kStreamTypes.size(); ++i) {
        requests.push_back("-GetNextAvailablePortNumber");
        requests.push_back("-CreateStream 127.0.0.1 " + std::to_string(ports.at(i)) + " " + kStreamTypes[i]);
    }
    requests.push_back("-SetComputerName " + HostName());
    return requests;
}

// Byte i holds i*7+1 truncated to 8 bits, so a copy cut at the wrong place or offset fails the
// memcmp.
std::vector<std::uint8_t> Pattern(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
    return bytes;
}

// Through the port service, the client asks the service for its name and a port number before the
// message-port sequence, so the server sees one connection of each kind.
TEST_F(LinkTest, ConnectsThroughThePortService) {
    StartServer();
    TalvexClient& client = MakeClient();
    ASSERT_TRUE(client.Connect("127.0.0.1", true));

    std::vector<std::string> expected = {"-GetApplicationName", "-GetNextAvailablePortNumber"};
    const auto rest = MessagePortRequests(mServer->StreamPorts());
    expected.insert(expected.end(), rest.begin(), rest.end());
    EXPECT_EQ(mServer->Requests(), expected);
    EXPECT_EQ(mServer->ServiceConnections(), 1);
    EXPECT_EQ(mServer->MessageConnections(), 1);
    EXPECT_EQ(client.NodeClient().ServerApplicationName(), "Vistrel");
    // The node client reports the message port it was given, not the service port.
    EXPECT_EQ(client.NodeClient().PortNumber(), mServer->MessagePort());
    EXPECT_EQ(client.NodeClient().ServerAddress(), "127.0.0.1");
    EXPECT_TRUE(client.IsConnected());
    // The application name is sent in quotes.
    EXPECT_TRUE(client.SetApplicationName("Ostrevant3D"));
    EXPECT_EQ(mServer->Requests().back(), "-SetApplicationName \"Ostrevant3D\"");
}

// The port service is skipped in two ways: nothing listens on the reserved port, or Connect is
// told not to use it. In both cases only the message-port sequence reaches the server.
TEST_F(LinkTest, UsesTheMessagePortWithoutAPortService) {
    struct Case {
        const char* name;
        bool usePortService;
    };
    for (const Case c : {Case{"no service listening", true}, Case{"service not asked", false}}) {
        SCOPED_TRACE(c.name);
        // A port held reserved but not listening, handed to MakeClient as the service port.
        ReservedPort deadService;
        StartServer();
        TalvexClient& client = MakeClient(deadService.Port());
        ASSERT_TRUE(client.Connect("127.0.0.1", c.usePortService));
        EXPECT_EQ(mServer->ServiceConnections(), 0);
        EXPECT_EQ(mServer->MessageConnections(), 1);
        EXPECT_EQ(mServer->Requests(), MessagePortRequests(mServer->StreamPorts()));
        mClient.reset();
        mServer.reset();
    }
}

// Each service reply refuses the connect: a first field other than 0, a port nothing listens on, a
// port beyond the 16-bit range, a negative port, or text that does not parse. The connect fails
// and never falls back to the message port.
TEST_F(LinkTest, PortServiceRefusalEndsTheConnectWithoutFallback) {
    ReservedPort deadPort;
    for (const std::string& reply : {std::string("5 0"), "0 " + std::to_string(deadPort.Port()), std::string("0 70000"),
                                    std::string("0 -3"), std::string("garbage")}) {
        SCOPED_TRACE(reply);
        StartServer().SetPortServiceReply(reply);
        TalvexClient& client = MakeClient();
        EXPECT_FALSE(client.Connect("127.0.0.1", true));
        // No message connection is opened at all.
        EXPECT_EQ(mServer->MessageConnections(), 0);
        EXPECT_FALSE(client.NodeClient().IsOpen());
        EXPECT_FALSE(client.IsConnected());
        mClient.reset();
        mServer.reset();
    }
}

// The first frame of a connect is compared byte for byte: a fixed header, then the request text
// with its terminating NUL included.
TEST_F(LinkTest, ARequestIsOneFrameWithItsNul) {
    StartServer();
    ASSERT_TRUE(MakeClient().Connect("127.0.0.1", false));
    const std::vector<std::uint8_t> expected = {0x01, 0x00, 0x00, 0x00, 0xA5, 0xA5, 0xA5, 0xA5, 0x14, 0x00, 0x00,
                                                0x00, '-',  'G',  'e',  't',  'A',  'p',  'p',  'l',  'i',  'c',
                                                'a',  't',  'i',  'o',  'n',  'N',  'a',  'm',  'e',  0x00};
    EXPECT_EQ(mServer->RequestFrames().at(0), expected);

    // Nothing of a negative size can be framed: refused without traffic, connection kept.
    NetworkNodeClient& node = mClient->NodeClient();
    const std::size_t framesBefore = mServer->RequestFrames().size();
    // A negative length is rejected before anything is written.
    EXPECT_FALSE(node.SendMessage("-GetApplicationName", -1));
    EXPECT_TRUE(node.IsOpen());
    EXPECT_EQ(mServer->RequestFrames().size(), framesBefore);
}

// Replies are read up to their NUL: whole text is kept, an embedded NUL cuts the reply, a reply
// without a NUL is kept as sent, and a reply whose header arrives split under the SplitHeader
// fault still reads correctly. The client reports no prompt for any of them.
TEST_F(LinkTest, SendCommandReturnsTheReplyUpToItsNul) {
    StartServer();
    mServer->SetReply("-Words", "0 three words here");
    // The length argument keeps the embedded NUL in the string; a plain literal would stop at it.
    mServer->SetReply("-Embedded", std::string("ab\0cd", 5));
    mServer->SetReply("-Bare", "no terminator");
    mServer->SetFault("-Bare", StandInAcquisitionServer::Fault::NoNul);
    mServer->SetFault("-Split", StandInAcquisitionServer::Fault::SplitHeader);
    TalvexClient& client = MakeClient();
    ASSERT_TRUE(client.Connect("127.0.0.1", true));

    const std::vector<std::pair<std::string, std::string>> cases = {
        {"-Words", "0 three words here"}, {"-Embedded", "ab"}, {"-Bare", "no terminator"}, {"-Split", "0"}};
    for (const auto& [command, expected] : cases) {
        // Seeded so that a call leaving reply untouched fails the comparison.
        std::string reply = "unchanged";
        EXPECT_TRUE(client.SendCommand(command, &reply)) << command;
        EXPECT_EQ(reply, expected) << command;
    }
    EXPECT_EQ(mServer->Requests().back(), "-Split");
    EXPECT_TRUE(mPrompts.Messages().empty());
}

// Every call on a client that never connected returns false without opening a connection or
// sending a request. Where the call has outputs, numBytes is set to 0 and the caller's buffer to
// zeros, while the reply string is left as it was.
TEST_F(LinkTest, ClosedClientFailsAtOnceAndSendsNothing) {
    StartServer();
    TalvexClient& client = MakeClient();
    std::string reply = "unchanged";
    std::vector<char> buffer(64, 'x');
    int numBytes = 99;
    EXPECT_FALSE(client.IsConnected());
    EXPECT_FALSE(client.SendCommand("-GetADRange TT1", &reply));
    EXPECT_FALSE(client.SetApplicationName("Ostrevant3D"));
    EXPECT_FALSE(client.RequestRingBuffer("TT1", buffer.data(), 64, &numBytes));
    EXPECT_FALSE(client.Disconnect());
    char byte = 0;
    // GetBuffer fails at once rather than after waiting out a time-out, as the log check below
    // shows.
    EXPECT_FALSE(client.NodeClient().GetBuffer(&byte, 1));
    EXPECT_EQ(LogText().find("no data arrived within the time-out"), std::string::npos);
    EXPECT_EQ(reply, "unchanged");
    EXPECT_EQ(numBytes, 0);
    EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](char c) { return c == 0; }));
    EXPECT_EQ(mServer->ServiceConnections() + mServer->MessageConnections(), 0);
    EXPECT_TRUE(mServer->Requests().empty());
    // Disconnect on a never-opened client logs why it failed.
    EXPECT_NE(LogText().find("Unable to Close Message Client, Client has not yet been initialized"), std::string::npos);
}

// Ten 304-byte records are held. The reply is cut to the caller's size (1000 of 3040), is sent
// whole (3040) when it fits, and is five records in the third case under the ShortRingBuffer
// fault; the rest of the caller's buffer is zeroed each time.
TEST_F(LinkTest, RingBufferIsCutToTheCallersBuffer) {
    StartServer();
    const auto records = Pattern(10 * 304);
    mServer->AddEntity({"TT1", "TTScAcqEnt", 304, records});
    mServer->SetFault("-RequestRingBuffer", StandInAcquisitionServer::Fault::ShortRingBuffer, 3);
    TalvexClient& client = MakeClient();
    ASSERT_TRUE(client.Connect("127.0.0.1", true));

    struct Case {
        int bufferSize;
        int expectedBytes;
    };
    for (const Case c : {Case{1000, 1000}, Case{4000, 3040}, Case{4000, 5 * 304}}) {
        // Filled with a nonzero byte so that the zeroing of the unused tail shows.
        std::vector<char> buffer(static_cast<std::size_t>(c.bufferSize), '\x7f');
        // Starts at -1 so that an unset count fails the check.
        int numBytes = -1;
        ASSERT_TRUE(client.RequestRingBuffer("TT1", buffer.data(), c.bufferSize, &numBytes));
        EXPECT_EQ(numBytes, c.expectedBytes);
        EXPECT_EQ(std::memcmp(buffer.data(), records.data(), static_cast<std::size_t>(c.expectedBytes)), 0);
        EXPECT_TRUE(std::all_of(buffer.begin() + c.expectedBytes, buffer.end(), [](char b) { return b == 0; }));
    }
    EXPECT_EQ(mServer->Requests().back(), "-RequestRingBuffer TT1");
}

// A second Connect on an open client is refused without disturbing it. Disconnect resets the
// server name and port, frees every stream port, and lets the same client connect again.
TEST_F(LinkTest, DisconnectClosesEverythingAndAllowsANewConnect) {
    StartServer();
    TalvexClient& client = MakeClient();
    ASSERT_TRUE(client.Connect("127.0.0.1", true));
    EXPECT_FALSE(client.Connect("127.0.0.1", true));   // already open: refused, left alone
    EXPECT_TRUE(client.IsConnected());
    EXPECT_TRUE(client.Disconnect());
    EXPECT_FALSE(client.IsConnected());
    EXPECT_FALSE(client.Disconnect());
    EXPECT_EQ(client.NodeClient().ServerName(), "Not Connected");
    EXPECT_EQ(client.NodeClient().PortNumber(), -1);

    // No receiver still listens on a stream port.
    for (int port : mServer->StreamPorts()) {
        // Binding a stream port succeeds only if no receiver still holds it; SO_REUSEADDR keeps a
        // socket left in TIME_WAIT from failing the bind.
        const int probe = socket(AF_INET, SOCK_STREAM, 0);
        const int yes = 1;
        setsockopt(probe, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        EXPECT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << port;
        close(probe);
    }
    ASSERT_TRUE(client.Connect("127.0.0.1", true));
    EXPECT_TRUE(client.IsConnected());
}

}  // namespace
