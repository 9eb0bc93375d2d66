#include "shell/ClusterDefinitionFiles.h"

#include <algorithm>
#include <filesystem>

#include "clusters/ClusterEngineInterface.h"
#include "context/Ostrevant3DBase.h"
#include "context/StatusCode.h"
#include "data/AtomicFileWriter.h"
#include "data/BoundedLineReader.h"
#include "data/SpikeFileWriting.h"
#include "data/SpikeDataContainerInterface.h"
#include "platform/UserPrompts.h"
#include "shell/ConfigFileRules.h"

namespace {

constexpr std::size_t MaxClusterFileLineLength = 4095;
// A saved file holds at most 32 clusters of 76 boundaries; this leaves ample room for
// comments and hand-made files while keeping the read bounded.
constexpr std::size_t MaxClusterFileLines = 100000;
constexpr int FirstCluster = 1;
constexpr int LastCluster = 32;

void ReplaceFirst(std::string& line, const std::string& from, const std::string& to) {
    const auto at = line.find(from);
    if (at != std::string::npos) line.replace(at, from.size(), to);
}

// The name goes between double quotes on one line: a quote or a line end in it
// (possible in a file name) would break the line for every reader.
std::string NameFieldText(const std::string& dataName) {
    std::string text;
    for (char c : dataName) {
        if (c != '"' && c != '\r' && c != '\n') text.push_back(c);
    }
    return text;
}

}  // namespace

std::vector<std::string> ClusterDefinitionFiles::FileLines(ClusterEngineInterface& engine, const std::string& dataName) {
    std::vector<std::string> lines;
    for (int cluster = FirstCluster; cluster <= LastCluster; ++cluster) engine.GetClusterBoundaryStrings(cluster, lines);
    const std::string name = NameFieldText(dataName);
    for (std::string& line : lines) {
        // The keyword first, so that a data name can never be taken for it.
        ReplaceFirst(line, "-SetCluster ", "-SetClusterBoundary ");
        ReplaceFirst(line, "UNK", name);
    }
    return lines;
}

bool ClusterDefinitionFiles::Write(AtomicFileWriter& writer, ClusterEngineInterface& engine,
                                   const std::string& dataName) {
    std::string text;
    for (const std::string& line : FileLines(engine, dataName)) text += line + "\r\n";
    return writer.Write(text.data(), text.size()) && writer.Commit();
}

namespace {

void ApplyLines(BoundedLineReader& reader, ClusterEngineInterface& engine) {
    std::string line;
    for (auto result = reader.Next(line); result != BoundedLineReader::Result::End; result = reader.Next(line)) {
        // A cut-off boundary line could still parse, as a different boundary.
        if (result == BoundedLineReader::Result::Line) engine.SetClusterBoundary(line);
    }
}

// "2", "2 and 5", "2, 5 and 7".
std::string ClusterList(const std::vector<int>& clusters) {
    std::string text;
    for (std::size_t i = 0; i < clusters.size(); ++i) {
        if (i > 0) text += i + 1 == clusters.size() ? " and " : ", ";
        text += std::to_string(clusters[i]);
    }
    return text;
}

}  // namespace

int ClusterDefinitionFiles::Read(const std::string& path, ClusterEngineInterface& engine) {
    BoundedLineReader reader(path, MaxClusterFileLineLength, MaxClusterFileLines);
    if (!reader.IsOpen()) return StatusFailed;
    ApplyLines(reader, engine);
    return StatusOk;
}

std::vector<int> ClusterDefinitionFiles::ClustersWithoutBoundaries(ClusterEngineInterface& engine) {
    std::vector<int> clusters;
    for (int cluster = FirstCluster; cluster <= LastCluster; ++cluster) {
        if (!engine.IsClusterDefined(cluster)) continue;
        std::vector<std::string> lines;
        engine.GetClusterBoundaryStrings(cluster, lines);
        // A hull without vertices writes no line: such a cluster restores nothing either.
        if (lines.empty()) clusters.push_back(cluster);
    }
    return clusters;
}

std::string ClusterDefinitionFiles::ClustersHave(const std::vector<int>& clusters) {
    return clusters.size() == 1 ? "Cluster " + ClusterList(clusters) + " has"
                                : "Clusters " + ClusterList(clusters) + " have";
}

ClusterDefinitionFiles::FileKind ClusterDefinitionFiles::KindOf(const std::string& path) {
    const std::string fileName = std::filesystem::path(path).filename().string();
    const auto dot = fileName.rfind('.');
    if (dot != std::string::npos && ToUpperAscii(fileName.substr(dot + 1)) == "MCF") return FileKind::Definitions;
    // KlustaKwik names its output after the feature file: base + ".clu." + electrode.
    // Any other name with the letters in it (cluster.txt, say) is taken for one as well.
    if (ToUpperAscii(fileName).find("CLU") != std::string::npos) return FileKind::KlustaKwikClusters;
    return FileKind::Other;
}

bool ClusterDefinitionFiles::SaveClusterFile() {
    platform::UserPrompts* prompts = Ostrevant3DBase::mUserPrompts;
    ClusterEngineInterface* engine = Ostrevant3DBase::mClusterEngine;
    if (prompts == nullptr || engine == nullptr) return false;
    // The file keeps boundaries only: clusters made by KlustaKwik, a lasso or timestamp
    // files would silently be missing from it.
    const std::vector<int> missing = ClustersWithoutBoundaries(*engine);
    if (!missing.empty()) {
        const std::string which = ClustersHave(missing);
        const std::string them = missing.size() == 1 ? "it" : "them";
        if (prompts->ShowMessage(which + " no boundaries, so this cluster file cannot restore " + them +
                                     ".  Cluster/Create All Boundaries from Assignments makes boundaries from the "
                                     "spikes of every cluster.  Save anyway?",
                                 platform::PromptButtons::YesNo, platform::PromptIcon::Warning) !=
            platform::PromptAnswer::Yes)
            return false;
    }
    platform::FileDialogRequest request;
    request.title = "Save Cluster Definition File";
    request.filters = {{"Cluster Definition Files(*.mcf)", {"*.mcf"}}};
    request.defaultExtension = "mcf";
    request.initialDirectory = Ostrevant3DBase::mWorkingDirectory;
    request.initialFileName = Ostrevant3DBase::mDataName;
    const auto chosen = prompts->ChooseSaveFile(request);
    if (!chosen) return false;
    AtomicFileWriter writer(*chosen);
    const int opened = OpenFileForWriting(writer);
    if (opened == StatusFailed) return false;   // the user keeps the file there
    if (opened != StatusOk || !Write(writer, *engine, Ostrevant3DBase::mDataName)) {
        prompts->ShowMessage("Error saving cluster file " + *chosen + ": " + writer.ErrorText() +
                                 ".  The file was not changed.",
                             platform::PromptButtons::Ok, platform::PromptIcon::Error);
        return false;
    }
    return true;
}

bool ClusterDefinitionFiles::OpenClusterFile() {
    platform::UserPrompts* prompts = Ostrevant3DBase::mUserPrompts;
    ClusterEngineInterface* engine = Ostrevant3DBase::mClusterEngine;
    if (prompts == nullptr || engine == nullptr) return false;
    platform::FileDialogRequest request;
    request.title = "Open Morvelant Cluster Definition File";
    request.filters = {{"Morvelant Cluster Files(*.mcf)", {"*.mcf"}},
                       {"Klustakwik Output Files(*.clu)", {"*.clu.*"}},
                       {"All Files (*.*)", {"*"}}};
    request.defaultExtension = "mcf";
    request.initialDirectory = Ostrevant3DBase::mWorkingDirectory;
    const auto chosen = prompts->ChooseOpenFile(request);
    if (!chosen) return false;

    switch (KindOf(*chosen)) {
    case FileKind::Definitions: {
        BoundedLineReader reader(*chosen, MaxClusterFileLineLength, MaxClusterFileLines);
        if (!reader.IsOpen()) return false;
        // Reclassifying by the file's boundaries empties every cluster that has none:
        // Undo must be able to bring them back.
        Ostrevant3DBase::SaveUndoSnapshot();
        ApplyLines(reader, *engine);
        engine->ReclassifyAllSpikes();
        return true;
    }
    case FileKind::KlustaKwikClusters:
        if (Ostrevant3DBase::mSpikeData == nullptr) return false;
        // The reader takes the undo snapshot itself, once it has accepted the file.
        Ostrevant3DBase::mSpikeData->ReadKlustaKwikClusters(*chosen);
        return true;
    case FileKind::Other:
        break;
    }
    return false;
}
