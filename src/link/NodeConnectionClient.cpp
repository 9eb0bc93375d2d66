/*
 * Receives one data stream as fixed-size records. CreateSocket binds and listens on a port, sizes
 * the buffer to one record and starts a thread. That thread accepts one connection from the
 * expected peer address, then reads whole records one after another and passes each to
 * ExecuteCallback. An eventfd is the thread's stop signal: every wait polls it beside the socket,
 * and CloseServerStream writes to it, joins the thread and only then closes the descriptors.
 * mObjectLock guards the callback and the stream-object list, mMessageLock the last logged
 * message, and the open-object lists count registrations per entity name.
 */
#include "link/NodeConnectionClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "context/NumberText.h"
#include "link/ClientLogFile.h"
#include "link/SocketErrorText.h"

NodeConnectionClient::NodeConnectionClient(int recordSize, std::string streamType)
    : mRecvBufferSize(recordSize), mStreamType(std::move(streamType)) {}

// Joining here keeps the receive thread from outliving the buffer and sockets it uses.
NodeConnectionClient::~NodeConnectionClient() { CloseServerStream(); }

// These setters do nothing at this level and ignore their arguments; StoreCallback is what records
// a callback and its user data.
void NodeConnectionClient::SetSECallback(NodeRecordCallback, std::uint32_t) {}
void NodeConnectionClient::SetSTCallback(NodeRecordCallback, std::uint32_t) {}
void NodeConnectionClient::SetTTCallback(NodeRecordCallback, std::uint32_t) {}
void NodeConnectionClient::SetCSCCallback(NodeRecordCallback, std::uint32_t) {}
void NodeConnectionClient::SetEVCallback(NodeRecordCallback, std::uint32_t) {}
void NodeConnectionClient::SetVTCallback(NodeRecordCallback, std::uint32_t) {}

void NodeConnectionClient::StoreCallback(NodeRecordCallback callback, std::uint32_t userData) {
    std::lock_guard<std::mutex> guard(mObjectLock);
    mCallback = std::move(callback);
    mCallbackData = userData;
}

// A callback counts only when the function is set and userData is nonzero; a zero userData means
// none even with a function stored, and CallBack follows the same rule.
bool NodeConnectionClient::HasCallback() {
    std::lock_guard<std::mutex> guard(mObjectLock);
    return mCallbackData != 0 && mCallback;
}

// Copies the callback under the lock and calls it outside, so the callback can call StoreCallback
// or other locked members without deadlocking on the non-recursive mutex; it is handed the whole
// receive buffer as one record.
void NodeConnectionClient::CallBack(const std::string& name) {
    NodeRecordCallback callback;
    std::uint32_t userData = 0;
    {
        std::lock_guard<std::mutex> guard(mObjectLock);
        callback = mCallback;
        userData = mCallbackData;
    }
    if (userData != 0 && callback) callback(userData, mRecvBuffer.data(), 1, name);
}

// Walks the list to the index, so the cost grows with it; an index outside 0..size-1 returns false
// and leaves name unchanged.
bool NodeConnectionClient::StreamObjectName(long long index, std::string& name) {
    std::lock_guard<std::mutex> guard(mObjectLock);
    if (index < 0 || index >= static_cast<long long>(mStreamObjects.size())) return false;
    name = *std::next(mStreamObjects.begin(), static_cast<long>(index));
    return true;
}

std::string NodeConnectionClient::FirstStreamObjectName() {
    std::lock_guard<std::mutex> guard(mObjectLock);
    return mStreamObjects.empty() ? std::string() : mStreamObjects.front();
}

// Pairs names and types position by position, stopping at the shorter list, and keeps a name whose
// type is in accepted; e.g. names a,b,c with types SE,ST,SE and accepted {SE} leave a and c.
void NodeConnectionClient::ReplaceStreamObjects(const std::list<std::string>& names,
                                                const std::list<std::string>& types,
                                                const std::vector<std::string>& accepted) {
    std::lock_guard<std::mutex> guard(mObjectLock);
    mStreamObjects.clear();
    auto type = types.begin();
    for (auto name = names.begin(); name != names.end() && type != types.end(); ++name, ++type) {
        if (std::find(accepted.begin(), accepted.end(), *type) != accepted.end())
            mStreamObjects.push_back(*name);
    }
}

// Every logged line also becomes the text Message returns, whether or not a log file is attached.
void NodeConnectionClient::Log(int level, const std::string& message) {
    {
        std::lock_guard<std::mutex> guard(mMessageLock);
        mMessage = message;
    }
    if (mLogFile) mLogFile->WriteLog(level, message);
}

std::string NodeConnectionClient::Message() const {
    std::lock_guard<std::mutex> guard(mMessageLock);
    return mMessage;
}

// Builds the prefix of a log line, e.g. "NodeConnectionClient::BindSocket() - ".
std::string NodeConnectionClient::Where(const char* method) const {
    return std::string("NodeConnectionClient::") + method + "() - ";
}

// Steps run bind, listen, buffer, thread, so the thread starts only once socket and buffer exist;
// any failure after the socket is made closes it again and returns false.
bool NodeConnectionClient::CreateSocket(int port, std::uint32_t listenAddress, std::uint32_t peerAddress) {
    // A set-up that failed part-way may have left a thread reading into the buffer
    // that is about to be replaced.
    CloseServerStream();

    mServerSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (mServerSocket < 0) {
        Log(ClientLogFile::Error, SocketErrorText(Where("CreateSocket"), "Error Creating Socket", errno) +
                                      "  mStreamType: " + mStreamType);
        return false;
    }
    // Stored before InitServerStream starts the thread, which compares each accepted peer against
    // it.
    mPeerAddress = peerAddress;
    if (!BindSocket(port, listenAddress) || !ListenToSocket() || !CreateRecieveBuffer() || !InitServerStream(port)) {
        CloseSocket(mServerSocket);
        return false;
    }
    return true;
}

bool NodeConnectionClient::BindSocket(int port, std::uint32_t listenAddress) {
    const int yes = 1;
    ::setsockopt(mServerSocket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = listenAddress;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    // A port outside 1..65535 is reported as EINVAL and bind is never called; otherwise 70000
    // would wrap to 4464 through the 16-bit cast above.
    const int code = (port < 1 || port > 65535) ? EINVAL : 0;
    if (code != 0 || ::bind(mServerSocket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        Log(ClientLogFile::Error, SocketErrorText(Where("BindSocket"), "Error Binding Socket",
                                                  code != 0 ? code : errno) +
                                      "  mStreamType: " + mStreamType);
        return false;
    }
    return true;
}

bool NodeConnectionClient::ListenToSocket() {
    if (::listen(mServerSocket, 2) != 0) {
        Log(ClientLogFile::Error, SocketErrorText(Where("ListenToSocket"), "Error Listening To Socket", errno) +
                                      "  mStreamType: " + mStreamType);
        return false;
    }
    return true;
}

bool NodeConnectionClient::CreateRecieveBuffer() {
    // The buffer holds exactly one record; RecieveData fills all mBufferSize bytes before each
    // callback.
    mBufferSize = mRecvBufferSize;
    mRecvBuffer.assign(static_cast<std::size_t>(mBufferSize), 0);
    return true;
}

bool NodeConnectionClient::InitServerStream(int port) {
    mPortNumber = port;
    // The counter starts at zero; CloseServerStream writes to it to stop the thread.
    mWakeDescriptor = ::eventfd(0, EFD_CLOEXEC);
    if (mWakeDescriptor < 0) {
        Log(ClientLogFile::Error,
            "NodeConnectionClient::InitServerStream() - Error, unable to create new thread, AfxBeginThread() "
            "returned a null.  mStreamType: " + mStreamType);
        return false;
    }
    try {
        // If the thread cannot start, the eventfd is closed again, so nothing is left for a later
        // CloseServerStream to wake.
        mDmaProcessor = std::thread(&NodeConnectionClient::DmaProcessorThreadProc, this);
    } catch (const std::system_error&) {
        ::close(mWakeDescriptor);
        mWakeDescriptor = -1;
        Log(ClientLogFile::Error,
            "NodeConnectionClient::InitServerStream() - Error, unable to create new thread, AfxBeginThread() "
            "returned a null.  mStreamType: " + mStreamType);
        return false;
    }
    return true;
}

// Blocks with no time-out until the socket is readable or the wake descriptor is signalled, and
// the signal wins even when data also waits. The eventfd counter is never read back, so once
// written it stays readable and every later wait returns false at once, which ends both the accept
// and the receive loop.
bool NodeConnectionClient::WaitReadable(int socket) {
    pollfd descriptors[2] = {{socket, POLLIN, 0}, {mWakeDescriptor, POLLIN, 0}};
    for (;;) {
        const int ready = ::poll(descriptors, 2, -1);
        // Interrupted by a signal before anything was ready: poll again.
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return false;
        if (descriptors[1].revents != 0) return false;
        return true;
    }
}

// The thread serves one accepted connection for its whole life; when reading stops it ends, and
// the sockets stay open until CloseServerStream.
void NodeConnectionClient::DmaProcessorThreadProc() {
    if (!AcceptClientSocket()) return;
    while (RecieveData()) {
    }
}

bool NodeConnectionClient::AcceptClientSocket() {
    for (;;) {
        if (!WaitReadable(mServerSocket)) return false;
        sockaddr_in peer{};
        socklen_t length = sizeof peer;
        // The listening socket stays open after this accept; later connections are never accepted.
        const int accepted = ::accept4(mServerSocket, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC);
        if (accepted >= 0 && peer.sin_family == AF_INET && peer.sin_addr.s_addr == mPeerAddress) {
            mClientSocket = accepted;
            return true;
        }
        if (accepted >= 0) {
            // Records are taken from the acquisition program only; whoever else finds
            // the port is turned away and the receiver waits on.
            char text[INET6_ADDRSTRLEN] = "unknown";
            if (peer.sin_family == AF_INET) ::inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text);
            Log(ClientLogFile::Error,
                std::string("NodeConnectionClient::AcceptClientSocket() - Error, a connection from an address other "
                            "than the acquisition program's has been refused.  address: ") +
                    text + ", mStreamType: " + mStreamType);
            ::close(accepted);
            continue;
        }
        // Transient accept failures are retried; any other error is logged and ends the thread.
        if (errno == EINTR || errno == ECONNABORTED || errno == EAGAIN) continue;
        Log(ClientLogFile::Error, SocketErrorText(Where("AcceptClientSocket"), "Error Accepting Socket", errno) +
                                      "  mStreamType: " + mStreamType);
        return false;
    }
}

// Zeroes the buffer, then reads until a whole record has arrived, adding up short reads; e.g. with
// 64-byte records, reads of 40 and then 24 bytes give one callback. False (peer closed, error,
// wake) ends the thread's loop.
bool NodeConnectionClient::RecieveData() {
    std::fill(mRecvBuffer.begin(), mRecvBuffer.end(), 0);
    int received = 0;
    while (received < mBufferSize) {
        if (!WaitReadable(mClientSocket)) return false;
        const ssize_t count = ::recv(mClientSocket, mRecvBuffer.data() + received,
                                     static_cast<std::size_t>(mBufferSize - received), 0);
        // Zero bytes means the peer closed the connection, logged as a Notice rather than an
        // Error.
        if (count == 0) {
            Log(ClientLogFile::Notice,
                "NodeConnectionClient::RecieveData() - Attempt to recieve data has failed, socket has been closed "
                "gracefully.  mStreamType: " + mStreamType);
            return false;
        }
        if (count < 0) {
            if (errno == EINTR) continue;
            ProcessRecieveError(errno);
            return false;
        }
        received += static_cast<int>(count);
    }
    ExecuteCallback();
    return true;
}

void NodeConnectionClient::ProcessRecieveError(int code) {
    Log(ClientLogFile::Error, SocketErrorText(Where("ProcessRecieveError"), "Error recieving data", code) +
                                  "  mStreamType: " + mStreamType);
}

void NodeConnectionClient::ProcessCloseError(int code) {
    Log(ClientLogFile::Error, SocketErrorText(Where("ProcessCloseError"), "Error closing socket", code) +
                                  "  mStreamType: " + mStreamType);
}

// A negative descriptor is already closed; it is set to -1 even when close fails, so it is never
// closed twice.
void NodeConnectionClient::CloseSocket(int& socket) {
    if (socket < 0) return;
    if (::close(socket) != 0) ProcessCloseError(errno);
    socket = -1;
}

void NodeConnectionClient::CloseServerStream() {
    if (mDmaProcessor.joinable()) {
        // Wake the thread wherever it waits (accept or receive), then always join: it
        // must not outlive the sockets and buffer it uses.
        const std::uint64_t one = 1;
        // A failed write is only logged; the join below still follows.
        const bool woken = ::write(mWakeDescriptor, &one, sizeof one) == sizeof one;
        if (woken) {
            Log(ClientLogFile::Notice,
                "NodeConnectionClient::CloseServerStream() - mDmaProcessor thread has been terminated successfully.");
        } else {
            Log(ClientLogFile::Notice,
                FormatC("NodeConnectionClient::CloseServerStream() - Error, mDmaProcessor thread was unable to "
                        "terminate. lastError: %i", errno));
        }
        mDmaProcessor.join();
        Log(ClientLogFile::Notice,
            "NodeConnectionClient::CloseServerStream() - WaitForSingleObject for mDmaProcessor thread completed "
            "successfully.");
    }
    // Closed only after the join, since the thread polls it until it ends.
    if (mWakeDescriptor >= 0) {
        ::close(mWakeDescriptor);
        mWakeDescriptor = -1;
    }
    // The sockets close after the thread has gone, so it never touches a closed descriptor.
    CloseSocket(mServerSocket);
    CloseSocket(mClientSocket);
}

// A repeated name raises its count instead of being added twice; mOpenObjects and
// mOpenObjectCounts stay the same length, with matching positions.
void NodeConnectionClient::AddStreamObject(const std::string& objectName) {
    auto name = std::find(mOpenObjects.begin(), mOpenObjects.end(), objectName);
    if (name != mOpenObjects.end()) {
        ++*std::next(mOpenObjectCounts.begin(), std::distance(mOpenObjects.begin(), name));
        return;
    }
    mOpenObjects.push_back(objectName);
    mOpenObjectCounts.push_back(1);
}

// True only when this call took the name's count to zero and dropped it; a name still registered
// returns false, and so does an unknown name, which is also logged as an Error. E.g. a name added
// twice gives false on the first removal and true on the second.
bool NodeConnectionClient::RemoveStreamObject(const std::string& objectName) {
    Log(ClientLogFile::Notice,
        "NodeConnectionClient::RemoveStreamObject() - Notice, Attempting to remove object from our stream list, "
        "objectName: " + objectName + ", mStreamType " + mStreamType + ".");
    auto name = std::find(mOpenObjects.begin(), mOpenObjects.end(), objectName);
    if (name == mOpenObjects.end()) {
        Log(ClientLogFile::Error,
            "NodeConnectionClient::RemoveStreamObject() - Error, Attempt to remove object from our list failed, the "
            "object was not found.  objectName: " + objectName + ", mStreamType " + mStreamType + ".");
        return false;
    }
    // The count sits at the same position in its list as the name in mOpenObjects.
    auto count = std::next(mOpenObjectCounts.begin(), std::distance(mOpenObjects.begin(), name));
    --*count;
    Log(ClientLogFile::Notice,
        FormatC("NodeConnectionClient::RemoveStreamObject() - Notice, Stream Object count has been decremented.  "
                "count: %i, mStreamType %s.", *count, mStreamType.c_str()));
    if (*count != 0) return false;
    mOpenObjects.erase(name);
    mOpenObjectCounts.erase(count);
    Log(ClientLogFile::Notice,
        "NodeConnectionClient::RemoveStreamObject() - Notice, Stream Object count was zero, therefore object has "
        "been removed.  objectName: " + objectName + ", mStreamType " + mStreamType + ".");
    return true;
}
