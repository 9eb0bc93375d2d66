#pragma once
// AcquisitionCommands: the "Vistrel Interface" commands as plain sequences over the
// context: Get Vistrel Data pulls one entity's ring buffer into the spike data
// container and sorts it; Send Cluster sends the boundaries of clusters 1 to 32 to one
// or more entities; Set Remote Host and Disconnect From Server manage the connection.
// Every request goes through the given TalvexClient, synchronously; messages go through
// Ostrevant3DBase::mUserPrompts, dialogs through the given runner, the ring buffer's
// progress (and the user's stop) through Ostrevant3DBase::mProgressReporter, refreshes
// through the hooks (any may be empty). A pull replaces the loaded data and clusters
// only once it has brought records, after asking about an unsaved file. User-interface
// thread only.

#include <functional>
#include <string>
#include <vector>

#include "context/ArgcArgvProcessor.h"

class TalvexClient;
class AcquisitionDialogRunner;

struct AcquisitionRefresh {
    std::function<void()> setWaitCursor;
    std::function<void()> setCrossCursor;
    std::function<void()> repaintView;
    std::function<void()> updateAll;
};

class AcquisitionCommands {
public:
    AcquisitionCommands(TalvexClient& client, AcquisitionDialogRunner& dialogs, AcquisitionRefresh refresh);

    void GetVistrelData();
    void SendCluster();
    void SetRemoteHost();
    void DisconnectFromServer();
    // Appends the acquisition program's entity names and their types; false when the
    // list cannot be read.
    bool GetVistrelObjects(std::vector<std::string>& names, std::vector<std::string>& types, bool newProtocol);

    // Found anew by every pull and send.
    int Version() const { return mVersion; }
    bool NewProtocol() const { return mNewProtocol; }

private:
    bool Request(const std::string& command);
    std::string Token(int index) const;
    bool ConnectOnDemand();
    bool DetectProtocol();
    // The question before loaded file data is replaced by the pull of `entity`, and the
    // save it may ask for; false stops the pull.
    bool AskBeforeReplacing(const std::string& entity);
    void Message(const std::string& text);
    static void Call(const std::function<void()>& hook);

    TalvexClient& mClient;
    AcquisitionDialogRunner& mDialogs;
    AcquisitionRefresh mRefresh;
    std::string mReply;
    ArgcArgvProcessor mTokens;
    int mVersion = 4;
    bool mNewProtocol = false;
};
