// Cluster definition files (".mcf"): the input is the file, read through the same
// entry point as File/Open Cluster File, into the cluster engine, whose boundaries
// are then written back as the file's lines.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "clusters/ClusterEngine.h"
#include "clusters/RColor.h"
#include "shell/ClusterDefinitionFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static RColor colors;
    // A fresh engine for every input: clearing all clusters leaves cluster 0's boundaries.
    ClusterEngine engine(colors);
    fuzzsupport::Prompts();
    const std::string path = fuzzsupport::WriteFile("clusters.mcf", data, size);
    ClusterDefinitionFiles::Read(path, engine);
    ClusterDefinitionFiles::FileLines(engine, "fuzz");
    ClusterDefinitionFiles::ClustersWithoutBoundaries(engine);
    return 0;
}
