#pragma once
// LoadSyntheticSpikes: fills a spike data container with synthetic records, the set-up
// the tools, benchmarks and tests share: the records of `spikes`, added in one block,
// prepared, then (when asked) the default features created and calculated.
// Not thread-safe; the container must be empty.

#include "SpikeFileWriter.h"

class SpikeDataContainer;

// 0 on success, else the first non-zero status of the container's calls (the later calls
// are then skipped). With calculateFeatures false the default features are created but
// not calculated.
int LoadSyntheticSpikes(SpikeDataContainer& data, const SyntheticSpikes& spikes, bool calculateFeatures = true);
