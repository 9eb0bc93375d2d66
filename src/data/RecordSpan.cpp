/*
 * Copies the buffer pointer, record count and field offsets out of a container, so readers index
 * records without calling back through the interface.
 */
#include "data/RecordSpan.h"

#include "data/SpikeDataContainerInterface.h"

RecordSpan RecordSpanOf(const SpikeDataContainerInterface& data) {
    RecordSpan span;
    span.buffer = data.GetRecordBuffer();
    // Without a buffer the count is forced to 0, keeping Empty() consistent.
    span.count = span.buffer ? data.GetNumRecords() : 0;
    span.recordSize = data.GetRecordSize();
    span.channels = data.GetNumChannels();
    span.featureOffset = data.GetFeatureOffset();
    span.sampleOffset = data.GetSampleOffset();
    span.maskOffset = data.GetClusterMaskOffset();
    span.timestampOffset = data.GetTimestampOffset();
    return span;
}
