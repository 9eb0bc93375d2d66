// Whole spike files: the input is the file (its first byte picks the extension, so
// each kind and the header-less ".dat" are reached), opened by the spike data
// container as File/Open does, its features recalculated from the header's feature
// lines, and its stored cluster numbers turned into clusters.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "clusters/ClusterEngine.h"
#include "clusters/RColor.h"
#include "context/Ostrevant3DBase.h"
#include "data/SpikeDataContainer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const char* const kExtensions[] = {".mtt", ".mst", ".mse", ".dat", ".mts", ".mcs", ".mev", ".mvt"};
    static RColor colors;
    static ClusterEngine engine(colors);
    static SpikeDataContainer container;
    if (size == 0) return 0;
    fuzzsupport::Prompts();
    Ostrevant3DBase::mSpikeData = &container;
    Ostrevant3DBase::mClusterEngine = &engine;
    container.SetRecalcFeaturesOnFileLoad(1);
    const std::string path = fuzzsupport::WriteFile(std::string("spikes") + kExtensions[data[0] % 8], data + 1, size - 1);
    if (container.OpenSpikeFile(path) == 0) {
        engine.DefineClustersFromSpikes();
        engine.DeleteAllClusters();
    }
    // Dropped without a question, so the next input opens without one.
    container.ClearData();
    return 0;
}
