// What the link does when the peer or the machine sets a limit: memory that cannot be
// had, a peer that stops reading half-way through a frame, and replies larger than a
// text reply may be.
#include <algorithm>
#include <vector>

#include "support/FailingAllocation.h"
#include "LinkFixture.h"

namespace {

using Fault = StandInAcquisitionServer::Fault;

TEST_F(LinkTest, MemoryThatCannotBeHadFailsTheExchangeWithItsEntry) {
    constexpr std::size_t kLarge = 4 << 20;
    StartServer().AddEntity({"TT1", "TTScAcqEnt", 304, std::vector<std::uint8_t>(kLarge, 7)});
    TalvexClient& client = MakeClient();
    ASSERT_TRUE(client.Connect("127.0.0.1", true));
    NetworkNodeClient& node = client.NodeClient();
    const std::vector<char> request(kLarge, 'x');
    std::vector<char> buffer(16, 'x');
    int numBytes = -1;
    {
        FailLargeAllocations fail(kLarge);
        // No frame for the request: nothing went out, the connection stays in step.
        EXPECT_FALSE(node.SendMessage(request.data(), static_cast<int>(request.size())));
        EXPECT_TRUE(client.IsConnected());
        // No room for the reply: its payload stays unread, so the connection closes.
        EXPECT_FALSE(client.RequestRingBuffer("TT1", buffer.data(), 16, &numBytes));
        EXPECT_FALSE(node.IsOpen());
    }
    EXPECT_EQ(numBytes, 0);
    EXPECT_EQ(buffer, std::vector<char>(16, 0));
    const std::string log = LogText();
    EXPECT_NE(log.find("NetworkNodeClient::SendMessage() - Error allocating memory to passed message to server, "
                       "pointer returned a NULL value.  bufferLength: 4194316"),
              std::string::npos);
    EXPECT_NE(log.find("NetworkNodeClient::RecieveMessage() - Error allocating memory for recieving a message, point "
                       "returned a NULL"),
              std::string::npos);
    for (const auto& frame : mServer->RequestFrames()) EXPECT_LT(frame.size(), kLarge);

    ASSERT_TRUE(client.Connect("127.0.0.1", true));
    EXPECT_TRUE(client.RequestRingBuffer("TT1", buffer.data(), 16, &numBytes));
    EXPECT_EQ(numBytes, 16);
}

TEST_F(LinkTest, AFramePartlySentToAPeerThatStoppedReadingClosesTheConnection) {
    StartServer().SetFault("-Hold", Fault::StopReading);
    mReceiveTimeoutMs = kShortTimeoutMs;   // a stalled send gives up after it too
    TalvexClient& client = MakeClient();
    ASSERT_TRUE(client.Connect("127.0.0.1", false));
    std::string reply;
    ASSERT_TRUE(client.SendCommand("-Hold", &reply));
    NetworkNodeClient& node = client.NodeClient();

    // Far more than the socket buffers of both ends hold: part of the frame goes out,
    // and the peer would read the next request as the rest of this one.
    const std::vector<char> request(64 << 20, 'x');
    EXPECT_FALSE(node.SendMessage(request.data(), static_cast<int>(request.size())));
    EXPECT_FALSE(node.IsOpen());
    const std::string log = LogText();
    EXPECT_NE(log.find("NetworkNodeClient::SendMessage() - The Number of bytes to send does not match the number of "
                       "bytes sent, bytes sent: "),
              std::string::npos);
    EXPECT_NE(log.find(", bytes to send: 67108876"), std::string::npos);
    EXPECT_EQ(log.find("call to send() failed"), std::string::npos);
    EXPECT_NE(log.find("Attempt to Close Message Client Socket was successful"), std::string::npos);
}

TEST_F(LinkTest, ATextReplyIsRefusedOnItsAnnouncedSizeWhileARecordPullMayBeLarger) {
    StartServer();
    mServer->SetFault("-GetDASObjects", Fault::SizeLarge);   // 256 MiB announced, then nothing
    mServer->SetReply("-Fits", std::string((1 << 20) - 1, 'a'));   // 1 MiB with its NUL
    mServer->SetReply("-TooLong", std::string(1 << 20, 'a'));
    const std::vector<std::uint8_t> records(2 << 20, 9);
    mServer->AddEntity({"TT1", "TTScAcqEnt", 304, records});
    TalvexClient& client = MakeClient();
    ASSERT_TRUE(client.Connect("127.0.0.1", true));

    std::string reply = "unchanged";
    ASSERT_TRUE(client.SendCommand("-Fits", &reply));
    EXPECT_EQ(reply.size(), (1u << 20) - 1);

    struct Case {
        const char* command;
        const char* entry;
    };
    for (const Case c : {Case{"-GetDASObjects", "messageSize: 268435456, limit: 1048576"},
                         Case{"-TooLong", "messageSize: 1048577, limit: 1048576"}}) {
        SCOPED_TRACE(c.command);
        reply = "unchanged";
        EXPECT_FALSE(client.SendCommand(c.command, &reply));
        EXPECT_TRUE(reply == "unchanged") << reply.size() << " characters";
        EXPECT_FALSE(client.NodeClient().IsOpen());
        EXPECT_NE(LogText().find(c.entry), std::string::npos);
        ASSERT_TRUE(client.Connect("127.0.0.1", true));
    }
    // Refused on the header alone: the rest of the reply was never awaited.
    EXPECT_EQ(LogText().find("no data arrived within the time-out"), std::string::npos);

    std::vector<char> buffer(records.size());
    int numBytes = 0;
    ASSERT_TRUE(client.RequestRingBuffer("TT1", buffer.data(), static_cast<int>(buffer.size()), &numBytes));
    EXPECT_EQ(numBytes, static_cast<int>(records.size()));
}

}  // namespace
