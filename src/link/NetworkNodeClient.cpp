/*
 * Runs the client side of the acquisition link: one TCP control connection for framed text
 * requests and replies, and six receivers the acquisition program pushes records to. A frame is a
 * 12-byte little-endian header (version, validation code, payload size) and its payload.
 * InitializeClient connects and asks for the application name, then InitializeConnectionNodes asks
 * for a port per receiver and sends "-CreateStream". Stream registrations live in two parallel
 * vectors. Any exchange that breaks or falls out of step goes through CloseBrokenConnection, which
 * drops registrations locally and calls ShutdownClient.
 */
#include "link/NetworkNodeClient.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <locale>
#include <new>
#include <sstream>
#include <utility>
#include <vector>

#include "context/NumberText.h"
#include "context/Ostrevant3DBase.h"
#include "link/SocketErrorText.h"
#include "platform/UserPrompts.h"

namespace {

// The AcqEntType of each receiver, in the order of NetworkNodeClient::Receivers().
constexpr const char* kReceiverTypes[6] = {AcqEntType::SingleElectrode, AcqEntType::Stereotrode,
                                           AcqEntType::Tetrode,         AcqEntType::Csc,
                                           AcqEntType::VideoTracker,    AcqEntType::Event};

// Least significant byte first whatever the host order: 0x01020304 is written as 04 03 02 01.
void PutLittle32(unsigned char* out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>(value >> (8 * i));
}

// The inverse of PutLittle32.
std::uint32_t GetLittle32(const unsigned char* in) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(in[i]) << (8 * i);
    return value;
}

// The value is in network order, so its bytes in memory already run from the first octet to the
// last.
std::string DottedAddress(std::uint32_t networkOrder) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&networkOrder);
    return FormatC("%i.%i.%i.%i", bytes[0], bytes[1], bytes[2], bytes[3]);
}

// Also keeps the later cast to a 16-bit port from cutting a value such as 65536 down to 0.
bool IsPort(int port) { return port >= 1 && port <= 65535; }

}  // namespace

// Fills 12 bytes at out: version at 0, validation code at 4, payload size at 8.
void MessageHeader::Encode(unsigned char* out) const {
    PutLittle32(out, static_cast<std::uint32_t>(version));
    PutLittle32(out + 4, validationCode);
    PutLittle32(out + 8, static_cast<std::uint32_t>(messageSize));
}

MessageHeader MessageHeader::Decode(const unsigned char* in) {
    MessageHeader header;
    header.version = static_cast<std::int32_t>(GetLittle32(in));
    header.validationCode = GetLittle32(in + 4);
    header.messageSize = static_cast<std::int32_t>(GetLittle32(in + 8));
    return header;
}

// True only when both numbers were read. "0 26301" gives error 0 and port 26301; "-1", what
// RecieveTextMessage answers on failure, gives error -1, port 0 and false. The classic locale
// keeps the reading independent of the user's number format.
bool ReadErrorAndPort(const std::string& reply, int& errorNumber, int& portNumber) {
    errorNumber = 0;
    portNumber = 0;
    std::istringstream stream(reply);
    stream.imbue(std::locale::classic());
    stream >> errorNumber;
    if (stream) stream >> portNumber;
    return static_cast<bool>(stream);
}

NetworkNodeClient::NetworkNodeClient(const LinkSettings& settings)
    : mReceivers{&mSEClient, &mSTClient, &mTTClient, &mCSCClient, &mVTClient, &mEVClient},
      mSettings(settings),
      mVerbose(settings.verbose) {
    // The receivers share this client's log, which holds no file until OpenLogFile.
    for (NodeConnectionClient* receiver : mReceivers) receiver->SetLogFile(&mLogFile);
    mLogFile.SetSizeLimit(settings.maxLogBytes);
}

NetworkNodeClient::~NetworkNodeClient() {
    ShutdownClient();
    // Receivers of a set-up that failed part-way still run; they write to the log.
    for (NodeConnectionClient* receiver : mReceivers) receiver->CloseServerStream();
    // Closed last, after everything that may still write to it.
    mLogFile.CloseLogFile();
}

bool NetworkNodeClient::OpenLogFile(const std::string& fileName) { return mLogFile.OpenLogFile(fileName) == 0; }

bool NetworkNodeClient::InitializeClient(const std::string& serverName, int portNumber) {
    Log(ClientLogFile::Notice,
        FormatC("NetworkNodeClient::InitializeClient() - Attempting to initialize Message Client connection.  "
                "serverName: %s, portNumber: %i", serverName.c_str(), portNumber));
    // A second initialization is refused instead of replacing the open connection.
    if (mConnected) {
        Log(ClientLogFile::Warning,
            "NetworkNodeClient::InitializeClient() - Attempting to initialize Message Client that has already been "
            "initialized, unable to re-initialize");
        return false;
    }
    Log(ClientLogFile::Notice, "NetworkNodeClient::InitializeClient() - Attempting to create Client Socket");
    if (!CreateSocket()) {
        Log(ClientLogFile::Error, "NetworkNodeClient::InitializeClient() - Failure: Unable to initialize client");
        return false;
    }
    Log(ClientLogFile::Notice, "NetworkNodeClient::InitializeClient() - Client Socket created successfully");

    Log(ClientLogFile::Notice,
        "NetworkNodeClient::InitializeClient() - Attempting to request information about our connection.");
    std::uint32_t address = 0;
    if (!GetServerInfo(serverName, address)) {
        // The socket is closed but the client stays unconnected, so InitializeClient may be called
        // again.
        CloseSocket();
        Log(ClientLogFile::Error, "NetworkNodeClient::InitializeClient() - Failure: Unable to initialize message client");
        return false;
    }
    Log(ClientLogFile::Notice, "NetworkNodeClient::InitializeClient() - Request for information was successful.");

    Log(ClientLogFile::Notice,
        "NetworkNodeClient::InitializeClient() - Attempting to establish a connection to our server.");
    if (!ConnectToServer(address, portNumber)) {
        CloseSocket();
        Log(ClientLogFile::Error, "NetworkNodeClient::InitializeClient() - Failure: Unable to initialize message client");
        return false;
    }
    Log(ClientLogFile::Notice, "NetworkNodeClient::InitializeClient() - Connection successfully established");

    mServerAddress = DottedAddress(address);
    mServerIPv4 = address;
    mPortNumber = portNumber;
    mServerName = serverName;
    // Set before the name request: SendTextMessage and RecieveTextMessage refuse to run while
    // mConnected is false.
    mConnected = true;

    // A failed reply has closed the connection again; its names then stay "Not Connected".
    std::string reply;
    if (SendTextMessage("-GetApplicationName") && RecieveTextMessage(reply)) {
        const auto blank = reply.find(' ');
        // The name is the text after the first blank, e.g. "0 Recorder" gives "Recorder"; a reply
        // without a blank is taken whole.
        mServerApplicationName = blank == std::string::npos ? reply : reply.substr(blank + 1);
    }
    Log(ClientLogFile::Notice, "NetworkNodeClient::InitializeClient() - Message Client successfully initialized");
    // The answer is true once connected, whether or not the name request succeeded.
    return true;
}

bool NetworkNodeClient::CreateSocket() {
    // SOCK_CLOEXEC closes the descriptor in any program this process executes.
    mSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (mSocket < 0) {
        Log(ClientLogFile::Error,
            SocketErrorText("NetworkNodeClient::CreateSocket() - ", "Error Creating Socket", errno));
        return false;
    }
    return true;
}

bool NetworkNodeClient::GetServerInfo(const std::string& serverName, std::uint32_t& address) {
    addrinfo hints{};
    // IPv4 only, matching the AF_INET socket; the first address found is used.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int code = ::getaddrinfo(serverName.c_str(), nullptr, &hints, &found);
    if (code != 0 || found == nullptr) {
        Log(ClientLogFile::Error, AddressErrorText("NetworkNodeClient::GetServerInfo() - ",
                                                   "Error Getting Server Name", code, errno));
        if (found) ::freeaddrinfo(found);
        return false;
    }
    // sin_addr stays in network order, the form ConnectToServer and DottedAddress expect.
    address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    ::freeaddrinfo(found);
    return true;
}

bool NetworkNodeClient::ConnectToServer(std::uint32_t address, int portNumber) {
    const char* where = "NetworkNodeClient::ConnectToServer() - ";
    const char* action = "Error Connecting To Server";
    // An invalid port is reported as EINVAL without touching the socket.
    if (!IsPort(portNumber)) {
        Log(ClientLogFile::Error, SocketErrorText(where, action, EINVAL));
        return false;
    }
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_addr.s_addr = address;
    server.sin_port = htons(static_cast<std::uint16_t>(portNumber));

    // Connect without blocking so that an unreachable host costs the time-out, not minutes.
    const int flags = ::fcntl(mSocket, F_GETFL, 0);
    ::fcntl(mSocket, F_SETFL, flags | O_NONBLOCK);
    int code = 0;
    // A connect that completes at once leaves code 0; EINPROGRESS means it goes on in the
    // background and the socket turns writable when it ends.
    if (::connect(mSocket, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0) {
        code = errno;
        if (code == EINPROGRESS) {
            pollfd descriptor{mSocket, POLLOUT, 0};
            int ready;
            do {
                // A signal interrupting the wait retries it.
                ready = ::poll(&descriptor, 1, mSettings.connectTimeoutMs);
            } while (ready < 0 && errno == EINTR);
            if (ready == 0) {
                code = ETIMEDOUT;
            } else if (ready < 0) {
                code = errno;
            } else {
                // Writable does not mean connected: SO_ERROR holds the connect's own result, 0 on
                // success.
                socklen_t length = sizeof code;
                ::getsockopt(mSocket, SOL_SOCKET, SO_ERROR, &code, &length);
            }
        }
    }
    // On failure the socket stays non-blocking for InitializeClient to close; on success the
    // original flags come back and the send time-out is set from receiveTimeoutMs, e.g. 2500 ms as
    // 2 s and 500000 µs.
    if (code != 0) {
        Log(ClientLogFile::Error, SocketErrorText(where, action, code));
        return false;
    }
    ::fcntl(mSocket, F_SETFL, flags);
    // A peer that stops reading must not block a send for ever either.
    timeval timeout{mSettings.receiveTimeoutMs / 1000, (mSettings.receiveTimeoutMs % 1000) * 1000};
    ::setsockopt(mSocket, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    return true;
}

std::uint32_t NetworkNodeClient::GetLocalIPAddress() {
    // The address this connection leaves from is the one the acquisition program can
    // reach; the host name may resolve to a loopback alias (127.0.1.1 on Debian).
    sockaddr_in local{};
    socklen_t length = sizeof local;
    // On failure the answer is INADDR_ANY; either way the address is in network order.
    if (::getsockname(mSocket, reinterpret_cast<sockaddr*>(&local), &length) != 0) return htonl(INADDR_ANY);
    return local.sin_addr.s_addr;
}

int NetworkNodeClient::InitializeConnectionNodes() {
    int errorNumber = 0;
    int portNumber = 0;
    for (std::size_t i = 0; i < mReceivers.size(); ++i) {
        // Starts as "-1" so a request that could not be sent or answered reads as malformed.
        std::string reply = "-1";
        if (SendTextMessage("-GetNextAvailablePortNumber")) RecieveTextMessage(reply);
        const bool wellFormed = ReadErrorAndPort(reply, errorNumber, portNumber);
        // Only a whole reply with a nonzero error counts as a refusal: "5 0" is refused, "0 0"
        // names no port and "-1" is malformed.
        const bool refused = wellFormed && errorNumber != 0;
        if (!mConnected || refused || !IsPort(portNumber)) {
            Log(ClientLogFile::Error,
                "NetworkNodeClient::InitializeConnectionNodes() - call to get next port number failed, unable to "
                "initialize server streams.");
            // A refusal that came whole leaves the connection in step and usable for
            // requests and pulls. A reply that names no port and refuses nothing is not
            // the port service's answer: the exchange is out of step, so it closes (a
            // broken receipt has closed it already).
            if (!refused && mConnected) CloseBrokenConnection();
            // Receivers set up in earlier rounds keep listening; ShutdownClient and the destructor
            // close them.
            return -1;
        }
        // The receiver listens only where "-CreateStream" sends the acquisition program,
        // and takes its records from no one else.
        const std::uint32_t localAddress = GetLocalIPAddress();
        if (!mReceivers[i]->CreateSocket(portNumber, localAddress, mServerIPv4)) {
            Log(ClientLogFile::Error,
                FormatC("NetworkNodeClient::InitializeConnectionNodes() - Error, the %s stream could not listen on "
                        "its port and is left out; the other streams are set up.  portNumber: %i",
                        mReceivers[i]->StreamType().c_str(), portNumber));
            // No "-CreateStream" for it: the acquisition program would push its records
            // to whatever holds the port. Pulling ring buffers needs no receiver.
            continue;
        }
        const std::string request =
            FormatC("-CreateStream %s %i %s", DottedAddress(localAddress).c_str(), portNumber, kReceiverTypes[i]);
        if (SendTextMessage(request)) {
            std::string ignored;
            // The reply's content is not checked; only a broken exchange, which clears mConnected,
            // stops the loop below.
            RecieveTextMessage(ignored);
        }
        if (!mConnected) return -1;
    }
    // Set even when some receivers were left out by the continue above.
    mStreamsInitialized = true;
    return 0;
}

bool NetworkNodeClient::ShutdownClient() {
    Log(ClientLogFile::Notice, "NetworkNodeClient::ShutdownClient() - Attempting to Shutdown Message Client");
    if (!mConnected) {
        Log(ClientLogFile::Warning,
            "NetworkNodeClient::ShutdownClient() - Unable to Close Message Client, Client has not yet been "
            "initialized");
        // Nothing to close: false, with no state changed.
        return false;
    }
    if (mStreamsInitialized) {
        // Cleared first: a close that breaks the connection shuts the client down from
        // within, and drops the registrations left without a word.
        mStreamsInitialized = false;
        const std::vector<std::string> names = std::exchange(mStreamObjectNames, {});
        const std::vector<std::string> types = std::exchange(mStreamObjectTypes, {});
        // Each CloseStream sends "-CloseStream"; if one breaks the connection, the nested shutdown
        // finds mStreamsInitialized false and the lists empty, and the remaining calls only drop
        // the names from their receivers.
        for (std::size_t i = 0; i < names.size(); ++i) CloseStream(names[i], types[i]);
    }
    // Also the receivers of a set-up that failed part-way: none may outlive the connection.
    for (NodeConnectionClient* receiver : mReceivers) receiver->CloseServerStream();
    // A connection that broke while the streams were closed is shut down already.
    if (!mConnected) return true;

    Log(ClientLogFile::Notice, "NetworkNodeClient::ShutdownClient() - Attempting to Close Message Client Socket");
    // The descriptor is released even when close() reports an error, so the client is
    // closed either way; a failure is still logged and reported.
    const bool closed = ::close(mSocket) == 0;
    // errno is read at once, before any logging can change it.
    const int code = errno;
    mSocket = -1;
    mConnected = false;
    // The names read "Not Connected" and the port -1 while no connection is open.
    mServerAddress = mServerName = mServerApplicationName = "Not Connected";
    mPortNumber = -1;
    if (!closed) {
        ProcessCloseError(code);
        Log(ClientLogFile::Error, "NetworkNodeClient::ShutdownClient() - Unable to Close Message Client Socket");
        return false;
    }
    Log(ClientLogFile::Notice,
        "NetworkNodeClient::ShutdownClient() - Attempt to Close Message Client Socket was successful");
    return true;
}

// Taken by every path that finds the exchange broken or out of step.
void NetworkNodeClient::CloseBrokenConnection() {
    // Nothing more may go over a connection out of step or gone, not even the closing
    // of the registrations: they end with the connection.
    const std::vector<std::string> names = std::exchange(mStreamObjectNames, {});
    const std::vector<std::string> types = std::exchange(mStreamObjectTypes, {});
    for (std::size_t i = 0; i < names.size(); ++i)
        if (NodeConnectionClient* receiver = ReceiverOf(types[i])) receiver->RemoveStreamObject(names[i]);
    // The lists are empty by now, so ShutdownClient sends no "-CloseStream" and goes on to close
    // the receivers and the socket.
    ShutdownClient();
}

// For failures before mConnected is set; nothing else needs resetting then.
void NetworkNodeClient::CloseSocket() {
    if (mSocket >= 0) ::close(mSocket);
    mSocket = -1;
}

bool NetworkNodeClient::SendTextMessage(const std::string& command) {
    if (!mConnected) return false;
    // The payload includes the terminating null: "-GetApplicationName" (19 characters) goes out as
    // 20 bytes.
    return SendMessage(command.c_str(), static_cast<int>(command.size() + 1));
}

bool NetworkNodeClient::SendMessage(const char* data, int length) {
    if (!mConnected) return false;
    // A frame announces its size as a signed count; nothing below 0 can be framed.
    if (length < 0 || (data == nullptr && length > 0)) return false;
    if (mVerbose)
        Log(ClientLogFile::Notice,
            FormatC("NetworkNodeClient::SendMessage() - Attempting to send character message with length: %i", length));
    // Header and payload go into one buffer so a single send loop puts the frame out.
    const std::size_t frameLength = static_cast<std::size_t>(length) + MessageHeader::Size;
    std::vector<unsigned char> frame;
    try {
        frame.assign(frameLength, 0);
    } catch (const std::bad_alloc&) {
        // Nothing went out: the connection is still in step.
        Log(ClientLogFile::Error,
            FormatC("NetworkNodeClient::SendMessage() - Error allocating memory to passed message to server, pointer "
                    "returned a NULL value.  bufferLength: %lld", static_cast<long long>(frameLength)));
        return false;
    }
    MessageHeader header;
    // Only the size is set; version and validation code keep the values a default MessageHeader
    // starts with.
    header.messageSize = length;
    header.Encode(frame.data());
    // A zero-length message is a header alone.
    if (length > 0) std::memcpy(frame.data() + MessageHeader::Size, data, static_cast<std::size_t>(length));
    if (mVerbose)
        Log(ClientLogFile::Notice,
            FormatC("NetworkNodeClient::SendMessage() - Attempting to send data, number of bytes: %i", length));

    std::size_t sent = 0;
    while (sent < frame.size()) {
        // MSG_NOSIGNAL: a peer that has gone must fail the send, not kill the process.
        const ssize_t count = ::send(mSocket, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
        // An interrupted send is retried; a partial send moves on to the rest.
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) {
            // A send that returns 0 is reported as EPIPE.
            ProcessSendError(count < 0 ? errno : EPIPE);
            if (sent == 0) {
                Log(ClientLogFile::Error,
                    "NetworkNodeClient::SendMessage() - Unable to send data, call to send() failed, we must have lost "
                    "our socket.  message: " + std::string(data, strnlen(data, static_cast<std::size_t>(length))));
            } else {
                // Part of the frame is on its way and cannot be taken back: the peer
                // would read the next request as the rest of this one.
                Log(ClientLogFile::Error,
                    FormatC("NetworkNodeClient::SendMessage() - The Number of bytes to send does not match the number "
                            "of bytes sent, bytes sent: %lld, bytes to send: %lld",
                            static_cast<long long>(sent), static_cast<long long>(frame.size())));
            }
            // Either way the connection is closed and the registrations dropped without a message.
            CloseBrokenConnection();
            return false;
        }
        sent += static_cast<std::size_t>(count);
    }
    if (mVerbose) Log(ClientLogFile::Notice, "NetworkNodeClient::SendMessage() - Attempt to send message was successful");
    return true;
}

bool NetworkNodeClient::GetBuffer(char* buffer, int count) {
    // A lone buffer gets its own deadline from now: messageDeadlineMs plus deadlinePerMiBMs per
    // MiB of count.
    return GetBuffer(buffer, count, Clock::now(), mSettings.MessageDeadlineMs(count));
}

// Reads exactly count bytes into buffer or closes the connection, under a deadline of start plus
// allowedMs for the whole read, a time-out of receiveTimeoutMs since the last bytes, and an
// optional progress check that can stop it.
bool NetworkNodeClient::GetBuffer(char* buffer, int count, Clock::time_point start, std::int64_t allowedMs,
                                  const ReceiveProgress& progress) {
    // Without a socket there is nothing to wait for: no time-out, no log entry.
    if (!mConnected) return false;
    const Clock::time_point deadline = start + std::chrono::milliseconds(allowedMs);
    Clock::time_point lastData = Clock::now();
    int received = 0;
    while (received < count) {
        // progress sees the bytes so far and the total; answering false stops the receipt.
        if (progress && !progress(received, count)) {
            Log(ClientLogFile::Notice,
                FormatC("NetworkNodeClient::GetBuffer() - The receipt was stopped by the user, the connection is "
                        "closed.  numBytesRecieved: %i, bufferSize: %i", received, count));
            CloseBrokenConnection();
            return false;
        }
        // Each wait ends at the time-out for silence or at the message's deadline,
        // whichever comes first: bytes that trickle in keep the one but not the other.
        const auto now = Clock::now();
        // Rounded up, so under a millisecond left still counts as time and yields a wait of 1 ms,
        // not 0.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
        if (left <= 0) {
            Log(ClientLogFile::Error,
                FormatC("NetworkNodeClient::GetBuffer() - Error, the message did not arrive whole within its "
                        "deadline, the connection is closed.  deadlineMs: %lld, numBytesRecieved: %i, "
                        "bufferSize: %i",
                        static_cast<long long>(allowedMs), received, count));
            CloseBrokenConnection();
            return false;
        }
        // Example with the defaults and 4 MiB: the deadline is 14000 ms from start, and the
        // silence budget restarts at 10000 ms after every read that brings bytes.
        const auto silence =
            mSettings.receiveTimeoutMs - std::chrono::duration_cast<std::chrono::milliseconds>(now - lastData).count();
        if (silence <= 0) {
            Log(ClientLogFile::Error,
                FormatC("NetworkNodeClient::GetBuffer() - Error, no data arrived within the time-out, the connection "
                        "is closed.  timeoutMs: %i", mSettings.receiveTimeoutMs));
            CloseBrokenConnection();
            return false;
        }
        pollfd descriptor{mSocket, POLLIN, 0};
        long long wait = std::min<long long>(left, silence);
        // With a progress check the wait is capped at ProgressIntervalMs, so the check runs even
        // while no data arrives.
        if (progress) wait = std::min<long long>(wait, ProgressIntervalMs);
        const int ready = ::poll(&descriptor, 1, static_cast<int>(wait));
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) continue;   // the deadline or the time-out, reported above
        if (mVerbose && ready > 0)
            Log(ClientLogFile::Notice, FormatC("NetworkNodeClient::GetBuffer() - Attempting to recieve data.  "
                                               "bufferSize: %i", count - received));
        // A poll failure other than EINTR is passed on as got -1 with poll's errno.
        const ssize_t got = ready < 0 ? -1 : ::recv(mSocket, buffer + received, static_cast<std::size_t>(count - received), 0);
        // recv returns 0 only when the peer has closed its side.
        if (got == 0) {
            Log(ClientLogFile::Notice,
                "NetworkNodeClient::GetBuffer() - Attempting to recieve data has failed, socket has been closed "
                "gracefully");
            CloseBrokenConnection();
            return false;
        }
        if (got < 0) {
            if (errno == EINTR) continue;
            ProcessRecieveError(errno);
            CloseBrokenConnection();
            return false;
        }
        received += static_cast<int>(got);
        // Only arriving bytes reset the silence timer; the deadline never moves.
        lastData = Clock::now();
        if (mVerbose)
            Log(ClientLogFile::Notice, FormatC("NetworkNodeClient::GetBuffer() - Attempt to recieve data was "
                                               "successful, numBytesRecieved: %i", static_cast<int>(got)));
    }
    if (mVerbose) Log(ClientLogFile::Notice, "NetworkNodeClient::GetBuffer() - Attempt to recieve buffer was successful");
    return true;
}

// Shows the text to the user when prompts are installed, then closes the connection; always false.
bool NetworkNodeClient::RejectHeader(const std::string& text) {
    Log(ClientLogFile::Error, "NetworkNodeClient::RecieveMessage() - " + text);
    if (Ostrevant3DBase::mUserPrompts)
        Ostrevant3DBase::mUserPrompts->ShowMessage(text, platform::PromptButtons::Ok, platform::PromptIcon::Error);
    // The rest of the frame is unknown: the stream is out of step for good.
    CloseBrokenConnection();
    return false;
}

bool NetworkNodeClient::RecieveMessage(std::vector<char>& message, int& size, const ReceiveProgress& progress) {
    // Record pulls get the large frame limit, maxFrameSize.
    return RecieveMessage(message, size, progress, mSettings.maxFrameSize);
}

bool NetworkNodeClient::RecieveMessage(std::vector<char>& message, int& size, const ReceiveProgress& progress,
                                       std::int32_t limit) {
    if (!mConnected) return false;
    if (mVerbose) Log(ClientLogFile::Notice, "NetworkNodeClient::RecieveMessage() - Attempting to recieve message");
    // The whole frame shares one deadline, from the first byte of its header on; it
    // grows with the size the header announces.
    const Clock::time_point start = Clock::now();
    ReceiveProgress headerProgress;
    // While the header is read the total is not known, so progress is asked with 0 and -1.
    if (progress) headerProgress = [&progress](std::int64_t, std::int64_t) { return progress(0, -1); };
    unsigned char head[MessageHeader::Size];
    // Version and validation code are read before the size, so a peer speaking another protocol is
    // rejected before its size is trusted.
    if (!GetBuffer(reinterpret_cast<char*>(head), 8, start, mSettings.MessageDeadlineMs(0), headerProgress))
        return false;
    MessageHeader header = MessageHeader::Decode(head);
    if (header.version < MessageHeader::Version)
        return RejectHeader("Error, invalid version number, data has been corrupted or improperly formatted");
    if (header.version > MessageHeader::Version)
        return RejectHeader("Error, this Version of Morvelant Talvex is not Supported, please update to the latest "
                            "version of the software.  Version #" + std::to_string(header.version));
    if (header.validationCode != MessageHeader::ValidationCode)
        return RejectHeader("Error, invalid validation code, data has been corrupted or improperly formatted");

    if (!GetBuffer(reinterpret_cast<char*>(head) + 8, 4, start, mSettings.MessageDeadlineMs(0), headerProgress))
        return false;
    // Decoded again now that all 12 bytes are present.
    header = MessageHeader::Decode(head);
    // A reply must carry at least one byte; a size of 0 or below is refused.
    if (header.messageSize <= 0) {
        Log(ClientLogFile::Error,
            FormatC("NetworkNodeClient::RecieveMessage() - Invalid message size for recieving message, messageSize: %i",
                    header.messageSize));
        CloseBrokenConnection();
        return false;
    }
    // Refused on the size announced, before a byte of it is awaited: the deadline
    // grows with the size, so a peer must not choose how long it holds the caller.
    if (header.messageSize > limit) {
        // With the defaults a text reply may announce at most 1 MiB and a pull at most 256 MiB;
        // more closes the connection before reading.
        Log(ClientLogFile::Error,
            FormatC("NetworkNodeClient::RecieveMessage() - Error, message size exceeds the limit, the connection is "
                    "closed.  messageSize: %i, limit: %i", header.messageSize, limit));
        CloseBrokenConnection();
        return false;
    }
    try {
        // Allocated in full before reading, bounded by the limit above.
        message.assign(static_cast<std::size_t>(header.messageSize), 0);
    } catch (const std::bad_alloc&) {
        // The payload stays unread: the stream is out of step.
        message = {};
        Log(ClientLogFile::Error,
            "NetworkNodeClient::RecieveMessage() - Error allocating memory for recieving a message, point returned a "
            "NULL");
        CloseBrokenConnection();
        return false;
    }
    if (!GetBuffer(message.data(), header.messageSize, start, mSettings.MessageDeadlineMs(header.messageSize),
                   progress)) {
        // The partial payload is discarded and size is left unchanged.
        message.clear();
        return false;
    }
    size = header.messageSize;
    if (mVerbose) Log(ClientLogFile::Notice, "NetworkNodeClient::RecieveMessage() - Message Recieved Successfully");
    return true;
}

bool NetworkNodeClient::RecieveTextMessage(std::string& reply) {
    std::vector<char> message;
    int size = 0;
    // Text replies are held to the smaller maxTextFrameSize and report no progress.
    if (!RecieveMessage(message, size, {}, mSettings.maxTextFrameSize)) {
        // "-1" on any failure, which ReadErrorAndPort reads as malformed.
        reply = "-1";
        return false;
    }
    // The text ends at the first null or after size bytes, whichever comes first.
    reply.assign(message.data(), strnlen(message.data(), static_cast<std::size_t>(size)));
    return true;
}

// Matches by position: kReceiverTypes[i] belongs to mReceivers[i]; an unknown type gives nullptr.
NodeConnectionClient* NetworkNodeClient::ReceiverOf(const std::string& dataType) {
    for (std::size_t i = 0; i < mReceivers.size(); ++i)
        if (dataType == kReceiverTypes[i]) return mReceivers[i];
    return nullptr;
}

// Registers the name with its receiver and records the pair for the closing paths; nothing is
// sent. An unknown type is refused; a repeated pair is recorded twice.
bool NetworkNodeClient::AddStreamObject(const std::string& objectName, const std::string& dataType) {
    NodeConnectionClient* receiver = ReceiverOf(dataType);
    if (!receiver) return false;
    receiver->AddStreamObject(objectName);
    mStreamObjectNames.push_back(objectName);
    mStreamObjectTypes.push_back(dataType);
    return true;
}

// Removes only the first matching pair, erasing the same index from both vectors so they stay
// aligned.
void NetworkNodeClient::ForgetStreamObject(const std::string& objectName, const std::string& dataType) {
    for (std::size_t i = 0; i < mStreamObjectNames.size(); ++i) {
        if (mStreamObjectNames[i] != objectName || mStreamObjectTypes[i] != dataType) continue;
        mStreamObjectNames.erase(mStreamObjectNames.begin() + static_cast<std::ptrdiff_t>(i));
        mStreamObjectTypes.erase(mStreamObjectTypes.begin() + static_cast<std::ptrdiff_t>(i));
        return;
    }
}

bool NetworkNodeClient::CloseStream(const std::string& objectName, const std::string& dataType) {
    NodeConnectionClient* receiver = ReceiverOf(dataType);
    if (!receiver) {
        Log(ClientLogFile::Error,
            "NetworkNodeClient::CloseStream() - Error, invalid parameter, unrecognized data type.  dataType: " +
                dataType);
        return false;
    }
    // Forgotten first, so the pair leaves the lists even when the receiver below no longer holds
    // the name.
    ForgetStreamObject(objectName, dataType);
    if (!receiver->RemoveStreamObject(objectName)) return false;
    // The answer is true once the receiver let go, whether or not the message went out; the reply
    // is not checked.
    if (SendTextMessage("-CloseStream " + objectName + " " + dataType)) {
        std::string ignored;
        RecieveTextMessage(ignored);
    }
    return true;
}

// Each of the three Process*Error methods logs the system error text for its action.
void NetworkNodeClient::ProcessSendError(int code) {
    Log(ClientLogFile::Error, SocketErrorText("NetworkNodeClient::ProcessSendError() - ", "Error sending data", code));
}

void NetworkNodeClient::ProcessRecieveError(int code) {
    Log(ClientLogFile::Error,
        SocketErrorText("NetworkNodeClient::ProcessRecieveError() - ", "Error recieving data", code));
}

void NetworkNodeClient::ProcessCloseError(int code) {
    Log(ClientLogFile::Error, SocketErrorText("NetworkNodeClient::ProcessCloseError() - ", "Error closing socket", code));
}
