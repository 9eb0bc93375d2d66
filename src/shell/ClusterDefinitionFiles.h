#pragma once
// ClusterDefinitionFiles: the ".mcf" files that keep the boundaries of clusters 1..32
// as "-SetClusterBoundary" lines, one per line with CR LF, and the logic of File/Save
// Cluster File and File/Open Cluster File. The file operations take the engine (and
// the container) they work on; the commands use the context's objects and its
// UserPrompts. Stateless; user-interface thread only.

#include <string>
#include <vector>

class AtomicFileWriter;
class ClusterEngineInterface;

class ClusterDefinitionFiles {
public:
    enum class FileKind { Definitions, KlustaKwikClusters, Other };

    // The lines of a cluster definition file: each cluster's boundary lines in engine
    // order, written in the current keyword, with `dataName` in the name field.
    static std::vector<std::string> FileLines(ClusterEngineInterface& engine, const std::string& dataName);
    // Writes FileLines through a writer whose file is created, and commits it, replacing
    // the target whole; false (with the writer's ErrorText) when that fails, the target
    // then being as it was.
    static bool Write(AtomicFileWriter& writer, ClusterEngineInterface& engine, const std::string& dataName);
    // Applies every boundary line of the file to the engine; lines that are not
    // boundaries, and over-long lines, are skipped. -1 when the file cannot be opened.
    static int Read(const std::string& path, ClusterEngineInterface& engine);
    // The defined clusters 1..32 that have no boundary, so that a cluster file cannot
    // restore them, in increasing order.
    static std::vector<int> ClustersWithoutBoundaries(ClusterEngineInterface& engine);
    // The start of a sentence about clusters: "Cluster 2 has", "Clusters 2, 5 and 7 have".
    static std::string ClustersHave(const std::vector<int>& clusters);
    // By the chosen file's name, in any letter case: extension "mcf", else a KlustaKwik
    // cluster file when the name holds "clu" anywhere (".clu.1", cluster.txt), else
    // neither.
    static FileKind KindOf(const std::string& path);

    // File/Save Cluster File. When defined clusters have no boundaries the user is told
    // which and may decline; an existing file is replaced only when the user says so.
    // False on No, Cancel or a failed write (the user is told).
    static bool SaveClusterFile();
    // File/Open Cluster File: boundaries applied and every spike reclassified, or a
    // KlustaKwik cluster file handed to the container; either way after an undo snapshot.
    // True when the cluster model may have changed, so the caller refreshes everything.
    static bool OpenClusterFile();
};
