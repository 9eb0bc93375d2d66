// MClust timestamp files (".t"): the input is the file, chosen in Open Timestamp
// Files and read by the spike data container into the masks of a small loaded data
// set whose timestamps the file's values may match.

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
        spikes.channels = 1;
        spikes.count = 40;
        if (LoadSyntheticSpikes(data, spikes, false) != 0) std::abort();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Loaded loaded;
    platform::ScriptedUserPrompts& prompts = fuzzsupport::Prompts();
    Ostrevant3DBase::mSpikeData = &loaded.data;
    Ostrevant3DBase::mClusterEngine = &loaded.engine;
    const std::string path = fuzzsupport::WriteFile("data_OT_07.t", data, size);
    prompts.QueuePaths({path});
    loaded.data.OpenTimestampFiles();
    loaded.engine.DefineClustersFromSpikes();
    loaded.engine.DeleteAllClusters();
    return 0;
}
