// KlustaKwik cluster files (".clu.1"): the input is the file, read by the spike data
// container into the cluster masks of a small loaded data set, as after a KlustaKwik
// run or File/Open Cluster File.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "LoadedSpikes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzzsupport::LoadedSpikes loaded(4, true);
    fuzzsupport::Prompts();
    loaded.Install();
    const std::string path = fuzzsupport::WriteFile("data.clu.1", data, size);
    loaded.data.ReadKlustaKwikClusters(path);
    loaded.engine.DefineClustersFromSpikes();
    loaded.engine.DeleteAllClusters();
    return 0;
}
