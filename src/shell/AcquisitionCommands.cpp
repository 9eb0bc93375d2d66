#include "shell/AcquisitionCommands.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "clusters/ClusterBoundaryCommand.h"
#include "clusters/ClusterEngineInterface.h"
#include "context/NumberText.h"
#include "context/Ostrevant3DBase.h"
#include "context/SpikeRecord.h"
#include "data/SpikeDataContainerInterface.h"
#include "link/TalvexClient.h"
#include "platform/ProgressReporter.h"
#include "platform/RestoreCursor.h"
#include "platform/UserPrompts.h"
#include "shell/AcquisitionDialogs.h"
#include "shell/ClusterDefinitionFiles.h"

namespace {
const char* const kVersionFailure = "Error: Unable to send Talvex command -GetVistrelVersionNumber";
constexpr int kLastCluster = 32;
}  // namespace

AcquisitionCommands::AcquisitionCommands(TalvexClient& client, AcquisitionDialogRunner& dialogs,
                                         AcquisitionRefresh refresh)
    : mClient(client), mDialogs(dialogs), mRefresh(std::move(refresh)) {}

void AcquisitionCommands::Call(const std::function<void()>& hook) {
    if (hook) hook();
}

void AcquisitionCommands::Message(const std::string& text) {
    if (Ostrevant3DBase::mUserPrompts != nullptr)
        Ostrevant3DBase::mUserPrompts->ShowMessage(text, platform::PromptButtons::Ok);
}

// Sends one command and splits its reply into tokens; a failed request leaves no tokens.
bool AcquisitionCommands::Request(const std::string& command) {
    mReply.clear();
    const bool sent = mClient.SendCommand(command, &mReply);
    if (!sent) mReply.clear();
    mTokens.ProcessString(mReply.c_str());
    return sent;
}

std::string AcquisitionCommands::Token(int index) const {
    if (index < 0 || index >= mTokens.mArgc) return {};
    return mTokens.mArgv[static_cast<std::size_t>(index)];
}

bool AcquisitionCommands::ConnectOnDemand() {
    if (mClient.IsConnected()) return true;
    const std::string host = Ostrevant3DBase::mRemoteHost;
    if (!mClient.Connect(host, true)) {
        Message("Error: Unable to establish connection to " + host);
        return false;
    }
    mClient.SetApplicationName("Ostrevant3D");
    return true;
}

// Finds the version and the new-protocol flag. On failure the message is shown and the
// view repainted.
bool AcquisitionCommands::DetectProtocol() {
    mVersion = 4;
    mNewProtocol = false;
    if (!Request("-GetApplicationName")) {
        Message(kVersionFailure);
        Call(mRefresh.repaintView);
        return false;
    }
    mNewProtocol = Token(1).find("Darbane") != std::string::npos;
    // A version reply without token 0, or without token 1 after a status other than
    // "-1", counts as a failed request.
    if (!Request(mNewProtocol ? "-GetDasVersionNumber" : "-GetVistrelVersionNumber") || mTokens.mArgc < 1 ||
        (Token(0) != "-1" && mTokens.mArgc < 2)) {
        Message(kVersionFailure);
        Call(mRefresh.repaintView);
        return false;
    }
    if (Token(0) == "-1") {
        mVersion = 4;
    } else {
        const std::string text = Token(1);
        mVersion = std::atoi(text.c_str());
        if (mVersion > 5) mNewProtocol = true;
        if (mVersion == 5 && text.size() > 2 && std::atoi(text.c_str() + 2) >= 7) mNewProtocol = true;
    }
    return true;
}

bool AcquisitionCommands::GetVistrelObjects(std::vector<std::string>& names, std::vector<std::string>& types,
                                            bool newProtocol) {
    if (newProtocol) {
        if (!Request("-GetDASObjects") || mTokens.mArgc <= 1) return false;
        // A last name without a type is dropped.
        for (int position = 1; position + 1 < mTokens.mArgc; position += 2) {
            names.push_back(Token(position));
            types.push_back(Token(position + 1));
        }
        return true;
    }
    if (!Request("-GetVistrelObjects") || mTokens.mArgc <= 1) return false;
    for (int i = 1; i < mTokens.mArgc; ++i) names.push_back(Token(i));
    if (!Request("-GetVistrelTypes") || mTokens.mArgc <= 1) return false;
    for (int i = 1; i < mTokens.mArgc; ++i) types.push_back(Token(i));
    // Only entities with both a name and a type are offered.
    if (names.size() > types.size()) names.resize(types.size());
    if (types.size() > names.size()) types.resize(names.size());
    return true;
}

bool AcquisitionCommands::AskBeforeReplacing(const std::string& entity) {
    SpikeDataContainerInterface* data = Ostrevant3DBase::mSpikeData;
    // Unsaved work is a loaded file, as when another file is opened; online data is
    // pulled again at will.
    if (Ostrevant3DBase::mOnlineData || data->GetNumRecords() == 0) return true;
    platform::UserPrompts* prompts = Ostrevant3DBase::mUserPrompts;
    // Without anyone to ask, nothing is dropped.
    if (prompts == nullptr) return false;
    switch (prompts->ShowMessage("Would you like to save changes to " + data->GetFilePath() + " before getting " +
                                     entity + "?",
                                 platform::PromptButtons::YesNoCancel, platform::PromptIcon::Question)) {
        case platform::PromptAnswer::Yes: return data->SaveSpikeFile() == 0;
        case platform::PromptAnswer::No: return true;
        default: return false;
    }
}

// The loaded data and its clusters are replaced only once a pull has brought records:
// a host that cannot be reached, a refused request, an empty ring buffer or a pull the
// user stops leave everything as it was.
void AcquisitionCommands::GetVistrelData() {
    const platform::RestoreCursor cursor(Ostrevant3DBase::mWindowRequests);
    if (!Ostrevant3DBase::mRemoteHostSet) {
        SetRemoteHost();
        if (!Ostrevant3DBase::mRemoteHostSet) return;
    }
    SpikeDataContainerInterface* data = Ostrevant3DBase::mSpikeData;
    ClusterEngineInterface* engine = Ostrevant3DBase::mClusterEngine;
    if (data == nullptr || engine == nullptr) return;

    Call(mRefresh.setWaitCursor);
    if (!ConnectOnDemand() || !DetectProtocol()) return;
    std::vector<std::string> names;
    std::vector<std::string> types;
    if (!GetVistrelObjects(names, types, mNewProtocol)) {
        Message("Error getting Vistrel objects");
        Call(mRefresh.repaintView);
        return;
    }

    Call(mRefresh.repaintView);
    VistrelObjectDialog dialog;
    dialog.mCaption = "Get Vistrel data";
    dialog.mButtonText = "Get";
    dialog.mObjectNames = names;
    dialog.mObjectTypes = types;
    dialog.mAllowMultiple = false;
    if (!mDialogs.RunObjectDialog(dialog) || dialog.mSelectedObjects.empty()) return;

    Call(mRefresh.setWaitCursor);
    const std::string entity = dialog.mSelectedObjects[0];
    // A failed request counts as an empty buffer.
    if (!Request("-GetTalvexDataBufferSize " + entity) || mTokens.mArgc <= 1 || std::atoi(Token(1).c_str()) <= 0) {
        Message("Error: Spike channel " + entity + " contains no data.");
        Call(mRefresh.repaintView);
        return;
    }
    const int count = std::atoi(Token(1).c_str());
    const int size = std::atoi(Token(2).c_str());
    // The ring buffer comes in one reply, which can be no larger than a frame the link
    // accepts; the claim is checked before room is made for it, so a reply that holds
    // ten records cannot make the workstation reserve gigabytes.
    if (static_cast<std::int64_t>(count) * size > mClient.Settings().maxFrameSize) {
        Message("Error: Spike channel " + entity + " holds more data than can be pulled at once.");
        Call(mRefresh.repaintView);
        return;
    }
    // Only spike records can be sorted.
    if (size != SpikeRecord::SingleElectrodeRecordSize && size != SpikeRecord::StereotrodeRecordSize &&
        size != SpikeRecord::TetrodeRecordSize) {
        Call(mRefresh.repaintView);
        return;
    }
    if (!AskBeforeReplacing(entity)) {
        Call(mRefresh.repaintView);
        return;
    }

    const int bytes = count * size;
    std::unique_ptr<std::uint8_t[]> records(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(bytes)]);
    if (records == nullptr) {
        Call(mRefresh.repaintView);
        return;
    }
    int received = 0;
    bool stopped = false;
    bool pulled = false;
    {
        platform::ProgressScope progress(Ostrevant3DBase::mProgressReporter, "Getting Vistrel data from " + entity);
        const auto report = [&](std::int64_t got, std::int64_t total) {
            if (total < 0) {
                progress.Update("Waiting for the spikes of " + entity);
            } else {
                progress.Update(std::to_string(got / size) + " of " + std::to_string(total / size) + " spikes received",
                                static_cast<int>(got * 100 / std::max<std::int64_t>(total, 1)));
            }
            stopped = progress.Cancelled();
            return !stopped;
        };
        pulled = mClient.RequestRingBuffer(entity, reinterpret_cast<char*>(records.get()), bytes, &received, report);
    }
    if (stopped) {
        Call(mRefresh.repaintView);
        return;
    }
    if (!pulled) {
        Message("Error: Unable to receive the spikes of channel " + entity + ".");
        Call(mRefresh.repaintView);
        return;
    }
    // The data ends at the first record without a timestamp.
    if (received < size || SpikeRecord::Timestamp(records.get()) == 0) {
        Message("Error: Spike channel " + entity + " contains no data.");
        Call(mRefresh.repaintView);
        return;
    }

    // A failed request or a reply without token 2 gives the default half-range. The
    // larger of the highest value and minus the lowest is taken in 64 bits (minus the
    // lowest int has no int), then bounded like every AD range from outside.
    int adMaxValue = 2048;
    if (Request("-GetADRange " + entity) && mTokens.mArgc > 2) {
        const std::int64_t highest = ParseLeadingInt(Token(1).c_str());
        const std::int64_t lowest = ParseLeadingInt(Token(2).c_str());
        adMaxValue = Ostrevant3DBase::BoundedADMaxValue(std::max(highest, -lowest));
    }
    std::vector<std::string> definitions;
    for (int i = 0; i < SpikeRecord::NumFeatures; ++i) {
        if (!Request("-GetWaveformFeature " + entity + " " + std::to_string(i))) continue;
        if (mReply.empty() || std::atoi(Token(0).c_str()) < 0) continue;
        std::string definition = mReply.size() > 2 ? mReply.substr(2) : std::string();
        if (mVersion == 4) data->ConvertFeatureString(definition);
        definitions.push_back(std::move(definition));
    }

    data->ClearData();
    engine->DeleteAllClusters();
    engine->OnSpikeDataClosed();   // no counts or figures of the old data stay behind
    std::uint8_t* place = nullptr;
    if (data->AddRecords(static_cast<unsigned>(count), size, place) < 0 || place == nullptr) {
        Call(mRefresh.updateAll);
        return;
    }
    std::memcpy(place, records.get(), static_cast<std::size_t>(bytes));
    records.reset();
    Ostrevant3DBase::mDataName = entity;
    Ostrevant3DBase::mADMaxValue = adMaxValue;
    data->CreateDefaultFeatures();
    bool allAccepted = true;
    for (const std::string& definition : definitions)
        if (data->SetFeature(definition) != 0) allAccepted = false;
    if (allAccepted) data->RecalculateFeatures();
    data->PrepareRecords(0);
    engine->DefineClustersFromSpikes();
    engine->ReclassifyAllSpikes();
    // Undo must never bring back the clusters of the data that was replaced.
    Ostrevant3DBase::SaveUndoSnapshot();
    Ostrevant3DBase::mOnlineData = true;
    Call(mRefresh.updateAll);
}

void AcquisitionCommands::SendCluster() {
    const platform::RestoreCursor cursor(Ostrevant3DBase::mWindowRequests);
    SpikeDataContainerInterface* data = Ostrevant3DBase::mSpikeData;
    ClusterEngineInterface* engine = Ostrevant3DBase::mClusterEngine;
    if (data == nullptr || engine == nullptr) return;
    if (data->GetNumRecords() == 0) {
        Message("There is no data to send.");
        return;
    }
    if (!Ostrevant3DBase::mOnlineData) {
        platform::UserPrompts* prompts = Ostrevant3DBase::mUserPrompts;
        if (prompts == nullptr ||
            prompts->ShowMessage("This data was loaded offline. You should only send these clusters\n"
                                 "if you are sure they were created from the same data source\n"
                                 " using the same features.\n\nAre you sure you want to send this?",
                                 platform::PromptButtons::YesNo, platform::PromptIcon::Question) !=
                platform::PromptAnswer::Yes)
            return;
    }

    // The acquisition program's clusters are cleared and rebuilt from the boundaries:
    // clusters cut with a lasso, made by KlustaKwik or read from timestamp files have
    // none, and would silently be missing there.
    const std::vector<int> missing = ClusterDefinitionFiles::ClustersWithoutBoundaries(*engine);
    if (!missing.empty()) {
        platform::UserPrompts* prompts = Ostrevant3DBase::mUserPrompts;
        if (prompts == nullptr ||
            prompts->ShowMessage(ClusterDefinitionFiles::ClustersHave(missing) +
                                     " no boundaries and cannot be sent: the acquisition program's clusters are "
                                     "replaced by the others.  Cluster/Create All Boundaries from Assignments "
                                     "makes boundaries from the spikes of every cluster.  Send anyway?",
                                 platform::PromptButtons::YesNo, platform::PromptIcon::Warning) !=
                platform::PromptAnswer::Yes)
            return;
    }

    Call(mRefresh.setWaitCursor);
    if (!ConnectOnDemand() || !DetectProtocol()) return;
    std::vector<std::string> names;
    std::vector<std::string> types;
    if (!GetVistrelObjects(names, types, mNewProtocol)) {
        Message("Error getting Vistrel objects");
        return;
    }

    Call(mRefresh.setCrossCursor);
    VistrelObjectDialog dialog;
    dialog.mCaption = "Send clusters to Vistrel";
    dialog.mButtonText = "Send";
    dialog.mObjectNames = names;
    dialog.mObjectTypes = types;
    data->GetAcqEntType(dialog.mTypeFilter);
    dialog.mSelectedObjects = {Ostrevant3DBase::mDataName};
    dialog.mAllowMultiple = true;
    if (!mDialogs.RunObjectDialog(dialog)) return;

    // The acquisition program takes the AD scale only; a boundary beyond it (a feature
    // such as a principal component) stays here, and the user is told which.
    std::vector<std::string> lines;
    std::string notSent;
    for (int cluster = 1; cluster <= kLastCluster; ++cluster) {
        std::vector<std::string> clusterLines;
        engine->GetClusterBoundaryStrings(cluster, clusterLines);
        for (std::string& line : clusterLines) {
            std::string boundary;
            if (ClusterBoundaryCommand::FitsAdScale(line, boundary)) {
                lines.push_back(std::move(line));
            } else {
                notSent += "\n" + boundary;
            }
        }
    }
    for (const std::string& entity : dialog.mSelectedObjects) {
        Request((mVersion == 4 ? "-ResetClusters " : "-ClearClusters ") + entity);
        for (std::string line : lines) {
            if (const auto at = line.find("UNK"); at != std::string::npos) line.replace(at, 3, entity);
            std::string command;
            if (mVersion == 4) {
                std::string unquoted;
                for (char c : line)
                    if (c != '"') unquoted += c;
                command = "-ProcessObjectCommand " + entity + " " + unquoted;
            } else {
                if (const auto at = line.find("-SetCluster "); at != std::string::npos)
                    line.replace(at, 12, "-SetClusterBoundary ");
                if (mNewProtocol) {
                    if (const auto at = line.find("Template"); at != std::string::npos) {
                        line.insert(at + 8, "\"");
                        line.pop_back();
                    }
                }
                command = line;
            }
            Request(command);
        }
    }
    if (!notSent.empty())
        Message("These boundaries lie beyond the range of -32768 to 32768 that the acquisition program takes, "
                "and were not sent:" + notSent);
}

void AcquisitionCommands::SetRemoteHost() {
    RemoteHostDialog dialog;
    dialog.mHostName = Ostrevant3DBase::mRemoteHost;
    if (!mDialogs.RunRemoteHostDialog(dialog)) return;
    Ostrevant3DBase::mRemoteHostSet = true;
    if (dialog.mHostName.empty()) return;
    Ostrevant3DBase::mRemoteHost = dialog.mHostName;
    if (mClient.IsConnected()) mClient.Disconnect();
}

void AcquisitionCommands::DisconnectFromServer() {
    if (mClient.IsConnected()) mClient.Disconnect();
}
