// The operations whose work comes with the opening and saving of spike files, the
// per-cluster exports, the feature dialog and the KlustaKwik exchange. Until each is
// built it refuses: nothing here claims to have done anything.
#include "data/SpikeDataContainer.h"

// Opening, saving and closing spike files.
int SpikeDataContainer::OpenSpikeFile(const std::string&) { return StatusInvalid; }
int SpikeDataContainer::OpenSpikeFileFromDialog() { return StatusInvalid; }
int SpikeDataContainer::SaveSpikeFile() { return StatusInvalid; }
int SpikeDataContainer::CloseSpikeFile() { return StatusInvalid; }

// Per-cluster exports and timestamp files.
int SpikeDataContainer::OpenTimestampFiles() { return StatusInvalid; }
int SpikeDataContainer::SaveMultipleSpikeFiles() { return StatusInvalid; }
int SpikeDataContainer::SaveTimestampFiles() { return StatusInvalid; }
int SpikeDataContainer::SaveAsciiTimestampFiles() { return StatusInvalid; }
int SpikeDataContainer::SaveAvgWaveforms() { return StatusInvalid; }

// The feature dialog.
int SpikeDataContainer::SelectFeatures() { return StatusInvalid; }

// The KlustaKwik exchange.
int SpikeDataContainer::RunKlustaKwik() { return StatusInvalid; }
int SpikeDataContainer::ReadKlustaKwikClusters(const std::string&) { return StatusInvalid; }
