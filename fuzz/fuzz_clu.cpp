// KlustaKwik cluster files (".clu.1"): the input is the file, read by the spike data
// container into the cluster masks of a small loaded data set, as after a KlustaKwik
// run or File/Open Cluster File.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "SyntheticDataSet.h"
#include "clusters/ClusterEngine.h"
#include "clusters/RColor.h"
#include "context/Ostrevant3DBase.h"
#include "data/SpikeDataContainer.h"

namespace {

struct Loaded {
    RColor colors;
    ClusterEngine engine{colors};
    SpikeDataContainer data;
    Loaded() {
        SyntheticSpikes spikes;
        spikes.channels = 4;
        spikes.count = 40;
        if (LoadSyntheticSpikes(data, spikes) != 0) std::abort();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Loaded loaded;
    fuzzsupport::Prompts();
    Ostrevant3DBase::mSpikeData = &loaded.data;
    Ostrevant3DBase::mClusterEngine = &loaded.engine;
    const std::string path = fuzzsupport::WriteFile("data.clu.1", data, size);
    loaded.data.ReadKlustaKwikClusters(path);
    loaded.engine.DefineClustersFromSpikes();
    loaded.engine.DeleteAllClusters();
    return 0;
}
