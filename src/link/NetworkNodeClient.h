#pragma once
// NetworkNodeClient: the TCP client side of the control connection to the acquisition
// program. Frames every request and reply with the 12-byte MessageHeader, asks the
// port service for ports, sets up the six data streams whose receivers it owns, and
// logs all it does into its ClientLogFile. Owned by TalvexClient, which holds the
// process-wide client lock around every call: one thread at a time. Any framing,
// send or receive failure, a reply that falls silent for the time-out, and a reply
// that does not arrive whole within its deadline shut the connection down, so the
// next request fails at once and the next InitializeClient connects anew. A reply
// that arrives whole and in step is never a reason to close, even when it refuses.

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "link/ClientLogFile.h"
#include "link/LinkSettings.h"
#include "link/NodeConnectionClients.h"

// The frame of every message on the control connection, little-endian on the wire.
struct MessageHeader {
    static constexpr std::int32_t Version = 1;
    static constexpr std::uint32_t ValidationCode = 0xA5A5A5A5u;
    static constexpr int Size = 12;

    std::int32_t version = Version;
    std::uint32_t validationCode = ValidationCode;
    std::int32_t messageSize = 0;

    void Encode(unsigned char* out) const;
    static MessageHeader Decode(const unsigned char* in);
};

// The error number and the port number at the start of a port-service reply, both 0
// when the reply does not begin with them; true when it begins with both.
bool ReadErrorAndPort(const std::string& reply, int& errorNumber, int& portNumber);

class NetworkNodeClient {
public:
    explicit NetworkNodeClient(const LinkSettings& settings = {});
    virtual ~NetworkNodeClient();
    NetworkNodeClient(const NetworkNodeClient&) = delete;
    NetworkNodeClient& operator=(const NetworkNodeClient&) = delete;

    // Opens the control connection and asks for the server's application name.
    bool InitializeClient(const std::string& serverName, int portNumber);
    // Sets up the six data streams; 0, or -1 when a port cannot be had. A receiver that
    // cannot listen on its port is logged and left out. A port service that refuses
    // leaves the connection open; a reply that is no port-service reply closes it.
    int InitializeConnectionNodes();
    // Tells the acquisition program of every registration still open, stops the
    // receivers and closes the control connection; false when nothing was open.
    bool ShutdownClient();
    // The text and its NUL as one frame.
    bool SendTextMessage(const std::string& command);
    bool SendMessage(const char* data, int length);
    // One frame's payload up to its first NUL; "-1" and false on failure.
    bool RecieveTextMessage(std::string& reply);
    // Told how much of a reply has arrived (total -1 until the frame has announced its
    // size), before every wait and at least every ProgressIntervalMs; answering false
    // stops the receipt and closes the connection (the rest of the frame is lost).
    using ReceiveProgress = std::function<bool(std::int64_t received, std::int64_t total)>;
    static constexpr int ProgressIntervalMs = 100;

    // One frame's payload into `message` (resized to it); size is its length. A frame
    // may carry up to maxFrameSize bytes; a text reply no more than maxTextFrameSize.
    bool RecieveMessage(std::vector<char>& message, int& size, const ReceiveProgress& progress = {});
    // Exactly `count` bytes, waiting at most the time-out for each piece and the
    // message deadline for all of them; false at once when closed.
    bool GetBuffer(char* buffer, int count);
    // One more registration of an entity on the stream of its AcqEntType; false for an
    // unknown type. Sends nothing: the acquisition program opened the stream itself.
    bool AddStreamObject(const std::string& objectName, const std::string& dataType);
    // Drops one registration of an entity on its stream; sends "-CloseStream" when the last went.
    bool CloseStream(const std::string& objectName, const std::string& dataType);
    bool OpenLogFile(const std::string& fileName);

    bool IsOpen() const { return mConnected; }
    int PortNumber() const { return mPortNumber; }
    const std::string& ServerName() const { return mServerName; }
    const std::string& ServerAddress() const { return mServerAddress; }
    const std::string& ServerApplicationName() const { return mServerApplicationName; }
    const LinkSettings& Settings() const { return mSettings; }
    // The receivers in the order SE, ST, TT, CSC, VT, EV.
    const std::array<NodeConnectionClient*, 6>& Receivers() const { return mReceivers; }
    // The open registrations: entity names and, parallel to them, their AcqEntType.
    const std::vector<std::string>& StreamObjectNames() const { return mStreamObjectNames; }
    const std::vector<std::string>& StreamObjectTypes() const { return mStreamObjectTypes; }

private:
    using Clock = std::chrono::steady_clock;

    // As above, all bytes due `allowedMs` after `start`, told to `progress` (may be empty).
    bool GetBuffer(char* buffer, int count, Clock::time_point start, std::int64_t allowedMs,
                   const ReceiveProgress& progress = {});
    // As the public one, refusing frames larger than `limit` before any wait.
    bool RecieveMessage(std::vector<char>& message, int& size, const ReceiveProgress& progress,
                        std::int32_t limit);
    // The receiver of an AcqEntType, or null for an unknown one.
    NodeConnectionClient* ReceiverOf(const std::string& dataType);
    // Removes one matching entry of the registration lists, if there is one.
    void ForgetStreamObject(const std::string& objectName, const std::string& dataType);
    bool CreateSocket();
    bool GetServerInfo(const std::string& serverName, std::uint32_t& address);
    bool ConnectToServer(std::uint32_t address, int portNumber);
    // This workstation's address as the acquisition program reaches it: this end of
    // the control connection, network order; any address when unknown.
    std::uint32_t GetLocalIPAddress();
    void ProcessSendError(int code);
    void ProcessRecieveError(int code);
    void ProcessCloseError(int code);
    // Shows a bad frame header to the user, logs it and closes the connection.
    bool RejectHeader(const std::string& text);
    // Closes a connection that is out of step or gone, dropping its registrations
    // without sending anything more.
    void CloseBrokenConnection();
    void CloseSocket();
    void Log(int level, const std::string& message) { mLogFile.WriteLog(level, message); }

    ClientLogFile mLogFile;
    NodeConnectionClientSE mSEClient;
    NodeConnectionClientST mSTClient;
    NodeConnectionClientTT mTTClient;
    NodeConnectionClientCSC mCSCClient;
    NodeConnectionClientVT mVTClient;
    NodeConnectionClientEV mEVClient;
    std::array<NodeConnectionClient*, 6> mReceivers;
    const LinkSettings mSettings;
    bool mConnected = false;
    int mSocket = -1;
    int mPortNumber = 2000;
    std::string mServerName = "Not Connected";
    std::string mServerAddress = "Not Connected";
    std::uint32_t mServerIPv4 = 0;   // the same, network order
    std::string mServerApplicationName = "Not Connected";
    const bool mVerbose;   // trace entries for every frame; from the settings
    std::vector<std::string> mStreamObjectNames;
    std::vector<std::string> mStreamObjectTypes;
    bool mStreamsInitialized = false;
};
