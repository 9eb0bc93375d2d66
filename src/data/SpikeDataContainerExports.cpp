// The container's per-cluster exports, timestamp files and KlustaKwik exchange: each
// hands the container's records and settings to the class that does the work.
#include "data/ClusterExports.h"
#include "data/KlustaKwikExchange.h"
#include "data/SpikeDataContainer.h"

// Each call builds a fresh ClusterExports over this container, so no export state survives between
// calls.
int SpikeDataContainer::OpenTimestampFiles() { return ClusterExports(*this).OpenTimestampFiles(); }

int SpikeDataContainer::SaveMultipleSpikeFiles() {
    // This local copy of the header outlives the export call, so the pointer handed over stays
    // valid throughout it.
    const auto header = HeaderToWrite();
    return ClusterExports(*this).SaveMultipleSpikeFiles(header.data());
}

int SpikeDataContainer::SaveTimestampFiles() { return ClusterExports(*this).SaveTimestampFiles(); }

int SpikeDataContainer::SaveAsciiTimestampFiles() {
    return ClusterExports(*this).SaveAsciiTimestampFiles();
}

int SpikeDataContainer::SaveAvgWaveforms() { return ClusterExports(*this).SaveAvgWaveforms(); }

int SpikeDataContainer::RunKlustaKwik() {
    // Without a dialog object nothing runs. A null runner answers the dialog with Cancel.
    if (!mKlustaKwikDialog) return StatusInvalid;
    // Every exchange gets the container's eight feature flags, so the runs, feature files and
    // cluster reads share one feature choice.
    return KlustaKwikExchange(*this, mUseKlustaKwikFeature).Run(*mKlustaKwikDialog, mKlustaKwikDialogRunner);
}

int SpikeDataContainer::WriteFeatureFile(const std::string& path) {
    return KlustaKwikExchange(*this, mUseKlustaKwikFeature).WriteFeatureFile(path);
}

int SpikeDataContainer::WriteKlustaKwikFeatures() {
    return KlustaKwikExchange(*this, mUseKlustaKwikFeature).WriteKlustaKwikFeatures();
}

int SpikeDataContainer::ReadKlustaKwikClusters(const std::string& path) {
    // Reads the cluster numbers at path into the container's records through a fresh exchange
    // object.
    return KlustaKwikExchange(*this, mUseKlustaKwikFeature).ReadClusters(path);
}
