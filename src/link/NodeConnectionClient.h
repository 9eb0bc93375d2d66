#pragma once
// NodeConnectionClient: the abstract receiver of one data-stream type pushed by the
// acquisition program. The control connection owns six of them (one per AcqEntType,
// NodeConnectionClients.h). CreateSocket listens on a port and starts the receive
// thread, which accepts one connection from the acquisition program (refusing any
// other peer) and reads fixed-size records from it, handing
// each to the registered callback with the name of its entity. CreateSocket and
// CloseServerStream run on the caller's (user-interface) thread; the receive thread
// alone touches the sockets and the record buffer until CloseServerStream has woken
// and joined it. The callback runs on the receive thread.

#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ClientLogFile;

// User data, the record (valid during the call only), the record count (1) and the
// entity name; the result is not used.
using NodeRecordCallback =
    std::function<int(std::uint32_t userData, const char* record, int count, const std::string& name)>;

class NodeConnectionClient {
public:
    NodeConnectionClient(int recordSize, std::string streamType);
    // Subclasses stop the thread in their own destructor, before ExecuteCallback goes.
    virtual ~NodeConnectionClient();
    NodeConnectionClient(const NodeConnectionClient&) = delete;
    NodeConnectionClient& operator=(const NodeConnectionClient&) = delete;

    // Each receiver takes the callback of its own type and ignores the others. A
    // callback with user data 0 is never called.
    virtual void SetSECallback(NodeRecordCallback callback, std::uint32_t userData);
    virtual void SetSTCallback(NodeRecordCallback callback, std::uint32_t userData);
    virtual void SetTTCallback(NodeRecordCallback callback, std::uint32_t userData);
    virtual void SetCSCCallback(NodeRecordCallback callback, std::uint32_t userData);
    virtual void SetEVCallback(NodeRecordCallback callback, std::uint32_t userData);
    virtual void SetVTCallback(NodeRecordCallback callback, std::uint32_t userData);
    // Replaces the entity names with those of `names` whose type the receiver takes.
    virtual void SetStreamObjects(const std::list<std::string>& names,
                                  const std::list<std::string>& types) = 0;
    // Hands the record in the buffer to the callback; receive thread only.
    virtual void ExecuteCallback() = 0;

    // Stops what an earlier set-up left running, listens on `port` (1..65535) of the
    // local address `listenAddress` and starts the receive thread, which serves only a
    // connection from `peerAddress` (both IPv4, network order). False, logged, when any
    // step fails.
    bool CreateSocket(int port, std::uint32_t listenAddress, std::uint32_t peerAddress);
    // Wakes and joins the receive thread, then closes both sockets. Safe when idle.
    void CloseServerStream();
    // One more registration of the name on this stream.
    void AddStreamObject(const std::string& objectName);
    // Drops one registration of the name; true only when its last registration went.
    bool RemoveStreamObject(const std::string& objectName);

    void SetLogFile(ClientLogFile* logFile) { mLogFile = logFile; }
    // The text of the last log entry this receiver built, from either thread.
    std::string Message() const;
    const std::string& StreamType() const { return mStreamType; }
    int RecordSize() const { return mRecvBufferSize; }
    int PortNumber() const { return mPortNumber; }

protected:
    void StoreCallback(NodeRecordCallback callback, std::uint32_t userData);
    // The entity name of entity number `index`, or false when no such entity is known.
    bool StreamObjectName(long long index, std::string& name);
    // Keeps, in order, the names whose type is one of `accepted`.
    void ReplaceStreamObjects(const std::list<std::string>& names, const std::list<std::string>& types,
                              const std::vector<std::string>& accepted);
    // The first entity name, empty when none is known.
    std::string FirstStreamObjectName();
    // Calls the callback, when one is set with non-zero user data, for the current record.
    void CallBack(const std::string& name);
    bool HasCallback();
    // Keeps the entry as mMessage, then writes it to the log.
    void Log(int level, const std::string& message);

    const int mRecvBufferSize;
    const std::string mStreamType;
    std::vector<char> mRecvBuffer;

private:
    bool BindSocket(int port, std::uint32_t listenAddress);
    bool ListenToSocket();
    bool CreateRecieveBuffer();
    bool InitServerStream(int port);
    bool AcceptClientSocket();
    bool RecieveData();
    void DmaProcessorThreadProc();
    // Blocks until `socket` is readable (true) or a stop was asked for (false).
    bool WaitReadable(int socket);
    void ProcessRecieveError(int code);
    void ProcessCloseError(int code);
    void CloseSocket(int& socket);
    std::string Where(const char* method) const;

    mutable std::mutex mMessageLock;   // guards mMessage: both threads log
    std::string mMessage;
    std::list<std::string> mStreamObjects;
    ClientLogFile* mLogFile = nullptr;
    std::mutex mObjectLock;   // guards mStreamObjects and the callback
    int mClientSocket = -1;
    int mServerSocket = -1;
    int mPortNumber = 0;
    std::uint32_t mPeerAddress = 0;   // the acquisition program's, network order
    int mBufferSize = 0;
    std::list<std::string> mOpenObjects;
    std::list<int> mOpenObjectCounts;
    std::thread mDmaProcessor;
    int mWakeDescriptor = -1;   // eventfd; signalled to stop the receive thread
    NodeRecordCallback mCallback;
    std::uint32_t mCallbackData = 0;
};
