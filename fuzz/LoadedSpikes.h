#pragma once
// LoadedSpikes: forty synthetic spikes loaded into a spike data container, with a cluster
// engine, installed in the context; the data the cluster-file readers fill. One per
// fuzzing process, made on first use; one thread.

#include <cstdlib>

#include "SyntheticDataSet.h"
#include "clusters/ClusterEngine.h"
#include "clusters/RColor.h"
#include "context/Ostrevant3DBase.h"
#include "data/SpikeDataContainer.h"

namespace fuzzsupport {

struct LoadedSpikes {
    RColor colors;
    ClusterEngine engine{colors};
    SpikeDataContainer data;
    LoadedSpikes(int channels, bool calculateFeatures) {
        SyntheticSpikes spikes;
        spikes.channels = channels;
        spikes.count = 40;
        if (LoadSyntheticSpikes(data, spikes, calculateFeatures) != 0) std::abort();
    }
    // Puts the data and the engine in the context (other targets may have left theirs).
    void Install() {
        Ostrevant3DBase::mSpikeData = &data;
        Ostrevant3DBase::mClusterEngine = &engine;
    }
};

}  // namespace fuzzsupport
