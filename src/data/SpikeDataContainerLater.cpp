// The operations whose work comes with the per-cluster exports and the KlustaKwik
// exchange. Until each is built it refuses: nothing here claims to have done anything.
#include "data/SpikeDataContainer.h"

// Per-cluster exports and timestamp files.
int SpikeDataContainer::OpenTimestampFiles() { return StatusInvalid; }
int SpikeDataContainer::SaveMultipleSpikeFiles() { return StatusInvalid; }
int SpikeDataContainer::SaveTimestampFiles() { return StatusInvalid; }
int SpikeDataContainer::SaveAsciiTimestampFiles() { return StatusInvalid; }
int SpikeDataContainer::SaveAvgWaveforms() { return StatusInvalid; }

// The KlustaKwik exchange.
int SpikeDataContainer::RunKlustaKwik() { return StatusInvalid; }
int SpikeDataContainer::ReadKlustaKwikClusters(const std::string&) { return StatusInvalid; }
