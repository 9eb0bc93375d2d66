/*
 * Generates the spike records, copies them into one block the container reserves, prepares them,
 * then creates and optionally calculates the default features.
 */
#include "SyntheticDataSet.h"

#include <cstring>

#include "context/SpikeRecord.h"
#include "data/SpikeDataContainer.h"

int LoadSyntheticSpikes(SpikeDataContainer& data, const SyntheticSpikes& spikes, bool calculateFeatures) {
    const auto records = MakeSpikeRecords(spikes);
    std::uint8_t* place = nullptr;
    int status = data.AddRecords(static_cast<unsigned>(spikes.count), SpikeRecord::RecordSizeForChannels(spikes.channels), place);
    if (status != 0) return status;
    // AddRecords sets place to the reserved block for count records of this channel count's size.
    std::memcpy(place, records.data(), records.size());
    if ((status = data.PrepareAllRecords()) != 0) return status;
    if ((status = data.CreateDefaultFeatures()) != 0) return status;
    if (calculateFeatures) status = data.RecalculateFeatures();
    return status;
}
