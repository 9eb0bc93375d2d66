/*
 * Plays the acquisition program's side of the workstation's framed protocol over loopback TCP.
 * Start opens the two listeners and an eventfd, and one accept thread starts a Serve thread per
 * connection. Serve reads frames with a 12-byte header and logs each request. It asks Respond for
 * an Answer, which tries scripted text or a fault first, then ring buffer records, then
 * StandardReply, and SendReply writes that answer, distorted as the fault asks. Shared tables sit
 * under mLock, and Stop signals the eventfd that every blocking poll watches, then joins the
 * threads and closes the sockets.
 */
#include "StandInAcquisitionServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>

namespace {

// Second header word of every frame in both directions; ReadFrame drops the connection on any
// other value.
constexpr std::uint32_t kValidation = 0xA5A5A5A5u;
// Cap on a request payload, 1 << 20 = 1048576 bytes; a larger announced size ends the connection
// before any payload is read.
constexpr std::size_t kLargestRequest = 1 << 20;

// Byte i gets bits 8i..8i+7, so 1 is written as 01 00 00 00 whatever the host byte order.
void PutLittle32(std::uint8_t* out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t GetLittle32(const std::uint8_t* in) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(in[i]) << (8 * i);
    return value;
}

// Splits on runs of whitespace; empty or blank text gives no tokens, and callers then use an empty
// word.
std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> tokens;
    std::istringstream stream(text);
    for (std::string token; stream >> token;) tokens.push_back(token);
    return tokens;
}

// Appends the terminating NUL the replies carry: "0 5" becomes 4 bytes.
std::vector<std::uint8_t> TextPayload(const std::string& text) {
    std::vector<std::uint8_t> payload(text.begin(), text.end());
    payload.push_back(0);
    return payload;
}

// Returns a listening socket bound to loopback only, or -1 with nothing left open; port 0 lets the
// system choose, and LocalPort reads the choice back. SO_REUSEADDR lets a fixed port be bound
// again soon after an earlier run.
int Listen(int port) {
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0) return -1;
    const int yes = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener, 8) != 0) {
        ::close(listener);
        return -1;
    }
    return listener;
}

// Returns 0 when the socket's address cannot be read.
int LocalPort(int socket) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
    return ntohs(address.sin_port);
}

// A port free on every interface right now, for the workstation's receivers to listen on.
int FreePort() {
    // Binds port 0 on every interface so the system picks a port, reads it, then closes the probe;
    // 0 on any failure.
    const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0) return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    int port = 0;
    if (::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) port = LocalPort(probe);
    ::close(probe);
    return port;
}

}  // namespace

// Byte size of one record of each entity type; an unknown type maps to 0, and PushStream then
// sends nothing.
int StandInRecordSize(const std::string& type) {
    if (type == "SEScAcqEnt") return 112;
    if (type == "STScAcqEnt") return 176;
    if (type == "TTScAcqEnt") return 304;
    if (type == "CscAcqEnt") return 1044;
    if (type == "EventAcqEnt") return 184;
    if (type == "VTAcqEnt") return 1828;
    return 0;
}

StandInAcquisitionServer::StandInAcquisitionServer(Options options) : mOptions(std::move(options)) {}

StandInAcquisitionServer::~StandInAcquisitionServer() { Stop(); }

// When any of the three descriptors fails, Stop closes those that did open and resets them to -1,
// and the accept thread is never started. With port 0 in Options, the ports the system chose are
// read back here.
bool StandInAcquisitionServer::Start() {
    mServiceListener = Listen(mOptions.servicePort);
    mMessageListener = Listen(mOptions.messagePort);
    mWake = ::eventfd(0, EFD_CLOEXEC);
    if (mServiceListener < 0 || mMessageListener < 0 || mWake < 0) {
        Stop();
        return false;
    }
    mServicePort = LocalPort(mServiceListener);
    mMessagePort = LocalPort(mMessageListener);
    mAcceptThread = std::thread(&StandInAcquisitionServer::AcceptLoop, this);
    return true;
}

void StandInAcquisitionServer::Stop() {
    if (mWake >= 0) {
        // The eventfd is never read, so after this one write it stays readable, and every current
        // and later poll on it in AcceptLoop, ReadExactly and Pause returns at once. That single
        // write is how all threads are told to end.
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(mWake, &one, sizeof one);
    }
    // The accept thread is joined first so no handler can be added after the list is taken below.
    if (mAcceptThread.joinable()) mAcceptThread.join();
    std::vector<std::thread> handlers;
    {
        std::lock_guard<std::mutex> guard(mLock);
        handlers.swap(mHandlers);
    }
    for (auto& handler : handlers) handler.join();
    std::lock_guard<std::mutex> guard(mLock);
    // Sockets are closed only here, after every handler has been joined, so no thread is still
    // using a descriptor when it is closed.
    for (int socket : mOpenSockets) ::close(socket);
    mOpenSockets.clear();
    // Each descriptor is reset to -1, so a second Stop, such as the destructor's call, finds
    // nothing to close.
    for (int* descriptor : {&mServiceListener, &mMessageListener, &mWake}) {
        if (*descriptor >= 0) ::close(*descriptor);
        *descriptor = -1;
    }
}

void StandInAcquisitionServer::AddEntity(Entity entity) {
    std::lock_guard<std::mutex> guard(mLock);
    mEntities.push_back(std::move(entity));
}

void StandInAcquisitionServer::SetPortServiceReply(std::string reply) {
    std::lock_guard<std::mutex> guard(mLock);
    mPortServiceReply = std::move(reply);
}

// Scripts are kept in the order set, and every matching one is applied by Respond.
void StandInAcquisitionServer::SetFault(const std::string& word, Fault fault, int occurrence) {
    std::lock_guard<std::mutex> guard(mLock);
    mScripts.push_back({word, occurrence, fault, false, {}});
}

void StandInAcquisitionServer::SetReply(const std::string& word, std::string text, int occurrence) {
    std::lock_guard<std::mutex> guard(mLock);
    mScripts.push_back({word, occurrence, Fault::None, true, std::move(text)});
}

// Clearing mOccurrences restarts every word's count at 1 for scripts added afterwards.
void StandInAcquisitionServer::ClearScript() {
    std::lock_guard<std::mutex> guard(mLock);
    mScripts.clear();
    mOccurrences.clear();
}

std::vector<std::string> StandInAcquisitionServer::Requests() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mRequests;
}

std::vector<std::vector<std::uint8_t>> StandInAcquisitionServer::RequestFrames() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mFrames;
}

int StandInAcquisitionServer::ServiceConnections() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mServiceConnections;
}

int StandInAcquisitionServer::MessageConnections() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mMessageConnections;
}

std::vector<int> StandInAcquisitionServer::StreamPorts() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mStreamPorts;
}

int StandInAcquisitionServer::StreamRecordsSent() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mStreamRecordsSent;
}

// Entry 2 is the wake eventfd; once it is readable the loop returns, even with connections still
// waiting.
void StandInAcquisitionServer::AcceptLoop() {
    for (;;) {
        pollfd descriptors[3] = {{mServiceListener, POLLIN, 0}, {mMessageListener, POLLIN, 0}, {mWake, POLLIN, 0}};
        if (::poll(descriptors, 3, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (descriptors[2].revents != 0) return;
        for (int i = 0; i < 2; ++i) {
            if (descriptors[i].revents == 0) continue;
            // A failed accept is skipped, and the listener is polled again on the next pass.
            const int connection = ::accept4(descriptors[i].fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0) continue;
            const int yes = 1;
            ::setsockopt(connection, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
            const bool service = i == 0;
            std::lock_guard<std::mutex> guard(mLock);
            (service ? mServiceConnections : mMessageConnections)++;
            mOpenSockets.push_back(connection);
            // The connection is counted, recorded and its handler started under mLock, so Stop,
            // which swaps mHandlers under the same lock after joining this thread, sees every
            // handler.
            mHandlers.emplace_back(&StandInAcquisitionServer::Serve, this, connection, service);
        }
    }
}

// True only when the whole time passes without Stop; a poll error also counts as stopped.
bool StandInAcquisitionServer::Pause(int ms) {
    pollfd wake{mWake, POLLIN, 0};
    return ::poll(&wake, 1, ms) == 0;
}

// The wake descriptor is checked before each recv, so Stop ends a wait for data. A recv of 0 means
// the peer closed, and any error except EINTR ends the read; both return false.
bool StandInAcquisitionServer::ReadExactly(int socket, std::uint8_t* data, std::size_t count) {
    std::size_t got = 0;
    while (got < count) {
        pollfd descriptors[2] = {{socket, POLLIN, 0}, {mWake, POLLIN, 0}};
        if (::poll(descriptors, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (descriptors[1].revents != 0) return false;
        const ssize_t n = ::recv(socket, data + got, count - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

// A request is a 12-byte header of version, validation code and payload size, each a little-endian
// 32-bit word, followed by the payload. Version must be 1 and size 1..kLargestRequest; for
// example, a size word of 10 00 00 00 grows the frame to 28 bytes. Any mismatch returns false, and
// Serve then drops the connection.
bool StandInAcquisitionServer::ReadFrame(int socket, std::vector<std::uint8_t>& frame) {
    frame.assign(12, 0);
    if (!ReadExactly(socket, frame.data(), 12)) return false;
    const auto size = static_cast<std::int32_t>(GetLittle32(frame.data() + 8));
    if (GetLittle32(frame.data()) != 1 || GetLittle32(frame.data() + 4) != kValidation || size <= 0 ||
        static_cast<std::size_t>(size) > kLargestRequest)
        return false;
    frame.resize(12 + static_cast<std::size_t>(size));
    return ReadExactly(socket, frame.data() + 12, static_cast<std::size_t>(size));
}

// MSG_NOSIGNAL makes a send to a closed peer return an error instead of raising SIGPIPE.
bool StandInAcquisitionServer::SendAll(int socket, const std::uint8_t* data, std::size_t count) {
    std::size_t sent = 0;
    while (sent < count) {
        const ssize_t n = ::send(socket, data + sent, count - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

void StandInAcquisitionServer::Serve(int socket, bool service) {
    std::vector<std::uint8_t> frame;
    while (ReadFrame(socket, frame)) {
        const char* text = reinterpret_cast<const char*>(frame.data() + 12);
        // The text stops at the first NUL or at the end of the payload, so a payload without a NUL
        // still yields all of its text.
        const std::string request(text, strnlen(text, frame.size() - 12));
        {
            std::lock_guard<std::mutex> guard(mLock);
            mRequests.push_back(request);
            mFrames.push_back(frame);
        }
        // Respond is called outside mLock because it takes the lock itself.
        const Answer answer = Respond(request, service);
        if (answer.fault == Fault::CloseInsteadOfAnswer) break;
        // The connection stays open and further requests are still read; only this one goes
        // unanswered.
        if (answer.fault == Fault::NeverAnswer) continue;
        if (!SendReply(socket, answer)) break;
        if (answer.fault == Fault::StopReading) {
            Pause(-1);   // until stopped: the workstation's sends fill the buffers and stall
            break;
        }
    }
    // Closing here tells the workstation at once; Stop closes what is left.
    std::lock_guard<std::mutex> guard(mLock);
    ::shutdown(socket, SHUT_RDWR);
}

// The header uses the real payload size unless a fault overrides a field. BadValidationCode flips
// bit 16, and SizeHuge announces 0x7FFFFFFF but still sends the real payload. SizeZero and
// SizeLarge (256 << 20 = 268435456 bytes) send the header alone.
bool StandInAcquisitionServer::SendReply(int socket, const Answer& answer) {
    std::uint8_t header[12];
    PutLittle32(header, answer.fault == Fault::VersionZero ? 0u : answer.fault == Fault::VersionTwo ? 2u : 1u);
    PutLittle32(header + 4, answer.fault == Fault::BadValidationCode ? (kValidation ^ 0x00010000u) : kValidation);
    std::uint32_t size = static_cast<std::uint32_t>(answer.payload.size());
    if (answer.fault == Fault::SizeZero) size = 0;
    if (answer.fault == Fault::SizeHuge) size = 0x7FFFFFFFu;
    if (answer.fault == Fault::SizeLarge) size = 256u << 20;
    PutLittle32(header + 8, size);

    // Sends three 4-byte pieces with a 20 ms pause after each, then the payload; a Stop during a
    // pause ends the reply with false.
    if (answer.fault == Fault::SplitHeader) {
        for (int piece = 0; piece < 3; ++piece) {
            if (!SendAll(socket, header + 4 * piece, 4)) return false;
            if (!Pause(20)) return false;
        }
        return SendAll(socket, answer.payload.data(), answer.payload.size());
    }
    std::vector<std::uint8_t> frame(header, header + sizeof header);
    if (answer.fault != Fault::SizeZero && answer.fault != Fault::SizeLarge)
        frame.insert(frame.end(), answer.payload.begin(), answer.payload.end());
    // Each byte of header and payload is followed by 200 ms: a 12-byte header with "0" and its NUL
    // is 14 bytes, about 2.8 s.
    if (answer.fault == Fault::Trickle) {
        for (const std::uint8_t& byte : frame)
            if (!SendAll(socket, &byte, 1) || !Pause(200)) return false;
        return true;
    }
    return SendAll(socket, frame.data(), frame.size());
}

// Scripts apply only to message-port requests, whose per-word count rises even when no script
// matches. Every matching script is applied in order, so a later text replaces an earlier one and
// a later fault wins. One request can get both a scripted text and a fault.
StandInAcquisitionServer::Answer StandInAcquisitionServer::Respond(const std::string& request, bool service) {
    const std::vector<std::string> tokens = Split(request);
    const std::string word = tokens.empty() ? std::string() : tokens[0];
    Answer answer;
    bool scriptedText = false;
    {
        std::lock_guard<std::mutex> guard(mLock);
        if (!service) {
            const int occurrence = ++mOccurrences[word];
            for (const Script& script : mScripts) {
                if (script.word != word || (script.occurrence != 0 && script.occurrence != occurrence)) continue;
                if (script.hasText) {
                    answer.payload = TextPayload(script.text);
                    scriptedText = true;
                } else {
                    answer.fault = script.fault;
                }
            }
        }
    }
    // These two faults send nothing, so no payload is built.
    if (answer.fault == Fault::CloseInsteadOfAnswer || answer.fault == Fault::NeverAnswer) return answer;

    // The payload is the named entity's raw ring buffer bytes; with several entities of that name,
    // the last one wins. ShortRingBuffer keeps half the whole records, rounded down: 5 records of
    // 304 bytes leave 2, which is 608 bytes.
    if (!scriptedText && word == "-RequestRingBuffer" && tokens.size() > 1) {
        std::lock_guard<std::mutex> guard(mLock);
        for (const Entity& entity : mEntities) {
            if (entity.name != tokens[1]) continue;
            answer.payload = entity.records;
            if (answer.fault == Fault::ShortRingBuffer) {
                const std::size_t records = entity.records.size() / static_cast<std::size_t>(entity.recordSize);
                answer.payload.resize(records / 2 * static_cast<std::size_t>(entity.recordSize));
            }
        }
    }
    // A ring buffer request for an unknown entity, or for one with no records, also ends up here
    // for a text reply; scripted text is kept even when empty.
    if (answer.payload.empty() && !scriptedText) answer.payload = TextPayload(StandardReply(request, tokens, service));
    // NoNul drops one trailing 0 byte from any payload, ring buffer bytes included.
    if (answer.fault == Fault::NoNul && !answer.payload.empty() && answer.payload.back() == 0) answer.payload.pop_back();
    return answer;
}

std::string StandInAcquisitionServer::StandardReply(const std::string& request, const std::vector<std::string>& tokens,
                                                    bool service) {
    const std::string word = tokens.empty() ? std::string() : tokens[0];
    const std::string argument = tokens.size() > 1 ? tokens[1] : std::string();
    if (word == "-GetApplicationName") return "0 " + mOptions.applicationName;
    if (word == "-GetNextAvailablePortNumber") {
        std::lock_guard<std::mutex> guard(mLock);
        // The port service answers with the message port unless SetPortServiceReply set other
        // text. The message port hands out a fresh FreePort on each request and logs it, including
        // a 0 when probing fails.
        if (service) return mPortServiceReply.empty() ? "0 " + std::to_string(mMessagePort) : mPortServiceReply;
        const int port = FreePort();
        mStreamPorts.push_back(port);
        return "0 " + std::to_string(port);
    }
    if (word == "-GetVistrelVersionNumber" || word == "-GetDasVersionNumber") return "0 " + mOptions.version;
    // PushStream runs on this serving thread before "0" is returned, so the reply reaches the
    // workstation only after every record has been pushed or the push has failed.
    if (word == "-CreateStream") {
        if (mOptions.pushStreams) PushStream(tokens);
        return "0";
    }
    // mLock is held for the entity lookups from here on; the branches above take it only where
    // they touch shared state.
    std::lock_guard<std::mutex> guard(mLock);
    std::string reply = "0";
    if (word == "-GetDASObjects") {
        for (const Entity& entity : mEntities) reply += " " + entity.name + " " + entity.type;
        return reply;
    }
    if (word == "-GetVistrelObjects" || word == "-GetVistrelTypes") {
        for (const Entity& entity : mEntities) reply += " " + (word == "-GetVistrelObjects" ? entity.name : entity.type);
        return reply;
    }
    for (const Entity& entity : mEntities) {
        if (entity.name != argument) continue;
        // Answers with the record count and record size: 5000 records of 304 bytes give "0 5000
        // 304".
        if (word == "-GetTalvexDataBufferSize")
            return "0 " + std::to_string(entity.records.size() / static_cast<std::size_t>(entity.recordSize)) + " " +
                   std::to_string(entity.recordSize);
        if (word == "-GetADRange") return "0 2047 -2048";
        if (word == "-GetWaveformFeature") return "-1";
    }
    // These entity words get this error text when no entity matched, and so does a ring buffer
    // request whose entity has no records; any other word gets "0".
    if (word == "-RequestRingBuffer" || word == "-GetTalvexDataBufferSize" || word == "-GetADRange" ||
        word == "-GetWaveformFeature")
        return "-1 unknown entity";
    (void)request;
    return "0";
}

void StandInAcquisitionServer::PushStream(const std::vector<std::string>& tokens) {
    if (tokens.size() < 4) return;
    const int recordSize = StandInRecordSize(tokens[3]);
    const int connection = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (recordSize == 0 || connection < 0) {
        if (connection >= 0) ::close(connection);
        return;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // atoi gives 0 for text that is not a number, and connecting to port 0 fails.
    address.sin_port = htons(static_cast<std::uint16_t>(std::atoi(tokens[2].c_str())));
    if (::inet_pton(AF_INET, tokens[1].c_str(), &address.sin_addr) != 1 ||
        ::connect(connection, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(connection);
        return;
    }
    int sent = 0;
    // The push stops at the first failed send, and only records sent in full are counted.
    for (int i = 0; i < mOptions.streamRecords; ++i) {
        // Entity number i in the field each type reads (offset 8 for spikes and CSC,
        // offset 2 for video), and a non-zero timestamp.
        std::vector<std::uint8_t> record(static_cast<std::size_t>(recordSize), 0);
        record[0] = static_cast<std::uint8_t>(i + 1);
        record[tokens[3] == "VTAcqEnt" ? 2 : 8] = static_cast<std::uint8_t>(i);
        if (!SendAll(connection, record.data(), record.size())) break;
        ++sent;
    }
    std::lock_guard<std::mutex> guard(mLock);
    mStreamRecordsSent += sent;
    // A held connection is closed at Stop with the other sockets, so the receiver sees no end of
    // stream before then.
    if (mOptions.holdStreamsOpen)
        mOpenSockets.push_back(connection);
    else
        ::close(connection);
}

// Bound to a loopback port the system chooses and never put in listening state; Port stays 0 when
// the socket or bind fails.
ReservedPort::ReservedPort() {
    mSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (mSocket >= 0 && ::bind(mSocket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
        mPort = LocalPort(mSocket);
}

ReservedPort::~ReservedPort() {
    if (mSocket >= 0) ::close(mSocket);
}
