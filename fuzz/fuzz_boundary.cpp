// Boundary text: the input is a run of "-SetClusterBoundary" lines (one per line),
// applied to the cluster engine one by one as a cluster definition file or the
// acquisition link would; then every cluster's boundaries are written back as text
// and the engine is cleared for the next input.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "clusters/ClusterBoundaryCommand.h"
#include "clusters/ClusterEngine.h"
#include "clusters/RColor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static RColor colors;
    // Fresh engines for every input: clearing all clusters leaves cluster 0's boundaries.
    ClusterEngine engine(colors);
    fuzzsupport::Prompts();
    std::istringstream text(std::string(reinterpret_cast<const char*>(data), size));
    for (std::string line; std::getline(text, line);) {
        int cluster = 0;
        std::string body;
        ClusterBoundaryCommand::SplitLine(line, cluster, body);
        engine.SetClusterBoundary(line);
    }
    // What the engine writes, it reads back to the same boundaries: a cluster file or
    // a Send Cluster must carry the boundaries the user sees.
    ClusterEngine copy(colors);
    std::vector<std::vector<std::string>> written(ClusterEngineInterface::MaxUserClusters + 1);
    for (int cluster = 0; cluster <= ClusterEngineInterface::MaxUserClusters; ++cluster) {
        engine.GetClusterBoundaryStrings(cluster, written[static_cast<std::size_t>(cluster)]);
        for (const std::string& line : written[static_cast<std::size_t>(cluster)]) copy.SetClusterBoundary(line);
    }
    for (int cluster = 0; cluster <= ClusterEngineInterface::MaxUserClusters; ++cluster) {
        std::vector<std::string> reread;
        copy.GetClusterBoundaryStrings(cluster, reread);
        if (reread != written[static_cast<std::size_t>(cluster)]) {
            std::fprintf(stderr, "cluster %d: boundaries differ after writing and reading back\n", cluster);
            for (const auto& line : written[static_cast<std::size_t>(cluster)]) std::fprintf(stderr, "  written: %s\n", line.c_str());
            for (const auto& line : reread) std::fprintf(stderr, "  reread:  %s\n", line.c_str());
            std::abort();
        }
    }
    return 0;
}
