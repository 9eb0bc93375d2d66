#pragma once
// TalvexClient: the one object through which the workstation talks to the acquisition
// program. A thin front over the control connection (NetworkNodeClient, owned): the
// rule for connecting (port service first, the fixed message port as fallback), the
// requests that name this workstation, and the copy of a ring buffer into the caller's
// buffer. Every operation but OpenLogFile runs under one process-wide recursive lock
// shared by all instances, so any thread may call; each blocks until its reply has
// come or the receive time-out has passed. The context's single instance is
// Ostrevant3DBase::mTalvexClient.

#include <string>

#include "link/LinkSettings.h"
#include "link/NetworkNodeClient.h"

class TalvexClient {
public:
    explicit TalvexClient(const LinkSettings& settings = {});
    virtual ~TalvexClient();
    TalvexClient(const TalvexClient&) = delete;
    TalvexClient& operator=(const TalvexClient&) = delete;

    // Opens the log of the control connection; takes no lock.
    bool OpenLogFile(const std::string& fileName);
    // True when a request gets a reply over the open control connection.
    bool IsConnected();
    // Opens the control connection (through the port service when asked, else or when
    // the service is absent on the message port) and sets up the data streams. An open
    // connection makes it fail at once and is left alone. A stream set-up that the port
    // service refuses fails the call but leaves the connection open for requests and
    // pulls; one that breaks the connection leaves it closed, so the next call connects
    // anew.
    bool Connect(const std::string& serverName, bool usePortService);
    bool Disconnect();
    bool SetApplicationName(const std::string& name);
    bool SetComputerName();
    // The reply up to its first NUL; on failure `reply` is left as it was.
    bool SendCommand(const std::string& command, std::string* reply);
    // One copy of an entity's ring buffer: the buffer is zeroed, then filled with as
    // much of the payload as fits; numBytes is the count copied. `progress` (may be
    // empty) hears how much has arrived while it waits and may stop the receipt, which
    // closes the connection; the result is then false.
    bool RequestRingBuffer(const std::string& objectName, char* buffer, int bufferSize, int* numBytes,
                           const NetworkNodeClient::ReceiveProgress& progress = {});

    NetworkNodeClient& NodeClient() { return *mNodeClient; }
    const LinkSettings& Settings() const;

private:
    bool ConnectThroughPortService(const std::string& serverName);
    bool ConnectOnMessagePort(const std::string& serverName);

    NetworkNodeClient* mNodeClient;
};
