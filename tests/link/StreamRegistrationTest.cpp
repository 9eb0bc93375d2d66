#include <algorithm>

#include "LinkFixture.h"

namespace {

int Occurrences(const std::string& text, const std::string& needle) {
    int found = 0;
    for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++found;
    return found;
}

TEST_F(LinkTest, AStreamObjectGoesWithItsLastRegistration) {
    ClientLogFile log;
    ASSERT_EQ(log.OpenLogFile(LogPath()), 0);
    NodeConnectionClientTT receiver;
    receiver.SetLogFile(&log);
    receiver.AddStreamObject("TT1");
    receiver.AddStreamObject("TT2");
    receiver.AddStreamObject("TT1");

    EXPECT_FALSE(receiver.RemoveStreamObject("TT1"));   // one registration left
    EXPECT_TRUE(receiver.RemoveStreamObject("TT2"));
    EXPECT_TRUE(receiver.RemoveStreamObject("TT1"));
    EXPECT_FALSE(receiver.RemoveStreamObject("TT1"));   // gone
    log.CloseLogFile();

    const std::string text = LogText();
    EXPECT_EQ(Occurrences(text, "Notice, Attempting to remove object from our stream list, objectName: TT1, "
                                "mStreamType Tetrode."),
              3);
    EXPECT_NE(text.find("Stream Object count has been decremented.  count: 1, mStreamType Tetrode."),
              std::string::npos);
    EXPECT_EQ(Occurrences(text, "Stream Object count was zero, therefore object has been removed.  objectName: TT1, "
                                "mStreamType Tetrode."),
              1);
    EXPECT_NE(text.find("NodeConnectionClient::RemoveStreamObject() - Error, Attempt to remove object from our list "
                        "failed, the object was not found.  objectName: TT1, mStreamType Tetrode."),
              std::string::npos);
}

TEST_F(LinkTest, CloseStreamTellsTheAcquisitionProgramWhenTheLastRegistrationGoes) {
    StartServer();
    TalvexClient& client = MakeClient();
    ASSERT_TRUE(client.Connect("127.0.0.1", true));
    NetworkNodeClient& node = client.NodeClient();
    node.Receivers()[2]->AddStreamObject("TT1");   // tetrode
    node.Receivers()[2]->AddStreamObject("TT1");
    const auto closes = [this] {
        const auto requests = mServer->Requests();
        return std::count_if(requests.begin(), requests.end(),
                             [](const std::string& r) { return r.rfind("-CloseStream", 0) == 0; });
    };

    EXPECT_FALSE(node.CloseStream("TT1", "TTScAcqEnt"));
    EXPECT_EQ(closes(), 0);
    EXPECT_FALSE(node.CloseStream("TT1", "SEScAcqEnt"));   // registered on another stream
    EXPECT_FALSE(node.CloseStream("TT1", "TTScAcqEntX"));
    EXPECT_TRUE(node.CloseStream("TT1", "TTScAcqEnt"));
    EXPECT_EQ(mServer->Requests().back(), "-CloseStream TT1 TTScAcqEnt");
    EXPECT_FALSE(node.CloseStream("TT1", "TTScAcqEnt"));
    EXPECT_EQ(closes(), 1);
    EXPECT_TRUE(client.IsConnected());   // the reply was read: the next exchange is in step
    EXPECT_NE(LogText().find("NetworkNodeClient::CloseStream() - Error, invalid parameter, unrecognized data type.  "
                             "dataType: TTScAcqEntX"),
              std::string::npos);
}

}  // namespace
