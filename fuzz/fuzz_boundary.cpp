// Boundary text: the input is a run of "-SetClusterBoundary" lines (one per line),
// applied to the cluster engine one by one as a cluster definition file or the
// acquisition link would; then every cluster's boundaries are written back as text
// and the engine is cleared for the next input.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "clusters/ClusterBoundaryCommand.h"
#include "clusters/ClusterEngine.h"
#include "clusters/RColor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static RColor colors;
    static ClusterEngine engine(colors);
    fuzzsupport::Prompts();
    std::istringstream text(std::string(reinterpret_cast<const char*>(data), size));
    for (std::string line; std::getline(text, line);) {
        int cluster = 0;
        std::string body;
        ClusterBoundaryCommand::SplitLine(line, cluster, body);
        engine.SetClusterBoundary(line);
    }
    for (int cluster = 0; cluster <= ClusterEngineInterface::MaxUserClusters; ++cluster) {
        std::vector<std::string> lines;
        engine.GetClusterBoundaryStrings(cluster, lines);
    }
    engine.DeleteAllClusters();
    return 0;
}
