/*
 * Wraps one NetworkNodeClient in a request-and-reply API for the acquisition program's
 * text-command link. Each call that sends a message takes a process-wide lock, so a request and
 * its reply are never interleaved with those of another client object. The lock is recursive
 * because IsConnected holds it while calling SetComputerName, which locks again. Connect either
 * asks the port service for a free port and reconnects there, or connects on the configured
 * message port. It then initialises the connection nodes and announces the host name.
 */
#include "link/TalvexClient.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "link/NetworkNodeClient.h"

namespace {

// One lock for the whole process: the acquisition program serves one request at a time
// per workstation, whichever client object sends it.
std::recursive_mutex& ClientLock() {
    // A function-local static is built once, on first use, with thread-safe initialisation.
    static std::recursive_mutex lock;
    return lock;
}

std::string ComputerName() {
    char name[128] = {};
    // Passing one byte less than the buffer keeps the last byte zero, so a truncated host name
    // stays terminated. A failure or an empty name gives "Unknown".
    if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "Unknown";
    return name;
}

}  // namespace

TalvexClient::TalvexClient(const LinkSettings& settings) : mNodeClient(new NetworkNodeClient(settings)) {
    // Built here, so that it outlives this object even when this object is a static.
    ClientLock();
}

TalvexClient::~TalvexClient() {
    std::lock_guard<std::recursive_mutex> guard(ClientLock());
    // Deleting under the lock waits for any request that currently holds it.
    delete mNodeClient;
}

const LinkSettings& TalvexClient::Settings() const { return mNodeClient->Settings(); }

bool TalvexClient::OpenLogFile(const std::string& fileName) { return mNodeClient->OpenLogFile(fileName); }

bool TalvexClient::IsConnected() {
    std::lock_guard<std::recursive_mutex> guard(ClientLock());
    // Checks the link with a real round trip: it is true only when the host-name message is sent
    // and a reply arrives. It resends the host name as a side effect.
    return SetComputerName();
}

bool TalvexClient::Connect(const std::string& serverName, bool usePortService) {
    {
        std::lock_guard<std::recursive_mutex> guard(ClientLock());
        const int servicePort = mNodeClient->Settings().portServicePort;
        // If the port service cannot be reached, Connect falls back to the message port. Once it
        // is reached, the port-service path is final.
        if (usePortService && mNodeClient->InitializeClient(serverName, servicePort)) {
            // Once the port service has answered, its word is final: no fallback.
            if (!ConnectThroughPortService(serverName)) return false;
        } else if (!ConnectOnMessagePort(serverName)) {
            return false;
        }
    }
    // The result is ignored; Connect reports success once the connection nodes are initialised.
    SetComputerName();
    return true;
}

bool TalvexClient::ConnectThroughPortService(const std::string& serverName) {
    // The preset text is what ReadErrorAndPort parses when the request cannot be sent.
    std::string reply = "-1";
    if (mNodeClient->SendTextMessage("-GetNextAvailablePortNumber")) mNodeClient->RecieveTextMessage(reply);
    int errorNumber = 0;
    int portNumber = 0;
    ReadErrorAndPort(reply, errorNumber, portNumber);
    // A port is accepted only with error 0 and within 1..65535. A reply naming port 0 or 70000
    // closes the service connection and returns false.
    if (errorNumber != 0 || portNumber < 1 || portNumber > 65535) {
        mNodeClient->ShutdownClient();
        return false;
    }
    // The service connection must be closed before reconnecting on the port it named.
    // InitializeConnectionNodes signals success with 0.
    if (!mNodeClient->ShutdownClient()) return false;
    if (!mNodeClient->InitializeClient(serverName, portNumber)) return false;
    return mNodeClient->InitializeConnectionNodes() == 0;
}

bool TalvexClient::ConnectOnMessagePort(const std::string& serverName) {
    if (!mNodeClient->InitializeClient(serverName, mNodeClient->Settings().messagePort)) return false;
    return mNodeClient->InitializeConnectionNodes() == 0;
}

bool TalvexClient::Disconnect() {
    std::lock_guard<std::recursive_mutex> guard(ClientLock());
    return mNodeClient->ShutdownClient();
}

bool TalvexClient::SetApplicationName(const std::string& name) {
    std::lock_guard<std::recursive_mutex> guard(ClientLock());
    // The quotes keep a name with spaces as one argument of the command.
    if (!mNodeClient->SendTextMessage("-SetApplicationName \"" + name + "\"")) return false;
    std::string ignored;
    // The reply text is discarded; success only means that a reply arrived.
    return mNodeClient->RecieveTextMessage(ignored);
}

bool TalvexClient::SetComputerName() {
    std::lock_guard<std::recursive_mutex> guard(ClientLock());
    if (!mNodeClient->SendTextMessage("-SetComputerName " + ComputerName())) return false;
    std::string ignored;
    return mNodeClient->RecieveTextMessage(ignored);
}

bool TalvexClient::SendCommand(const std::string& command, std::string* reply) {
    std::lock_guard<std::recursive_mutex> guard(ClientLock());
    if (!mNodeClient->SendTextMessage(command)) return false;
    std::string text;
    if (!mNodeClient->RecieveTextMessage(text)) return false;
    if (reply) *reply = std::move(text);
    return true;
}

bool TalvexClient::RequestRingBuffer(const std::string& objectName, char* buffer, int bufferSize, int* numBytes,
                                     const NetworkNodeClient::ReceiveProgress& progress) {
    std::lock_guard<std::recursive_mutex> guard(ClientLock());
    // The outputs are cleared first, so a failed request leaves zero bytes and a zeroed buffer.
    if (numBytes) *numBytes = 0;
    if (buffer && bufferSize > 0) std::memset(buffer, 0, static_cast<std::size_t>(bufferSize));
    if (!mNodeClient->SendTextMessage("-RequestRingBuffer " + objectName)) return false;
    std::vector<char> payload;
    int size = 0;
    if (!mNodeClient->RecieveMessage(payload, size, progress)) return false;
    // The copy is clamped to bufferSize. A 5000-byte payload into a 4096-byte buffer copies 4096
    // and drops the rest without error. A null buffer copies nothing but still returns true.
    const int copied = buffer ? std::max(0, std::min(bufferSize, size)) : 0;
    if (copied > 0) std::memcpy(buffer, payload.data(), static_cast<std::size_t>(copied));
    if (numBytes) *numBytes = copied;
    return true;
}
