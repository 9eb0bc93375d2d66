#pragma once
// ClusterExportFiles: the contents of the per-cluster text and timestamp outputs (one
// MClust timestamp file and one ASCII timestamp file per cluster, the average-waveform
// table), the names of every per-cluster output (spike files included), and the reading
// of MClust timestamp files back into masks. A spike's
// cluster here is always the lowest cluster of its mask. Free functions over a record
// span, no state; the caller writes the files itself.

#include <cstdint>
#include <string>
#include <vector>

#include "data/RecordSpan.h"

namespace ClusterExportFiles {

// The 26-byte text that opens an MClust timestamp file.
inline constexpr char MClustHeader[] = "%%BEGINHEADER\n%%ENDHEADER\n";

// directory + "/" + dataName + "_OT_" + two-digit cluster + extension (with its dot).
std::string ClusterOutputName(const std::string& directory, const std::string& dataName, int cluster,
                              const std::string& extension);
// ".mse", ".mst", ".mtt" for 112-, 176-, 304-byte records, ".dat" otherwise.
std::string SpikeFileExtension(int recordSize);

// The header, then per spike of the cluster its timestamp / 100 as big-endian u32.
std::vector<std::uint8_t> FormatMClustTimestamps(const RecordSpan& records, int cluster);
// Per spike of the cluster its timestamp in microseconds, then CR LF.
std::string FormatAsciiTimestamps(const RecordSpan& records, int cluster);
// The time line (empty without a sampling frequency), then per cluster and channel the
// mean of each sample: in AD units when the channel's volts per bit is 0, else in
// millivolts. A cluster without spikes gets rows of zeros, so the table stays numeric.
std::string FormatAvgWaveforms(const RecordSpan& records, const std::vector<int>& clusters,
                               double samplingFrequency, const double (&adBitVolts)[4]);

// Reads the MClust file at `path` and ORs `mask` into every record whose timestamp / 100
// equals one of its values. The values start after the "%%ENDHEADER" marker and one
// line-end byte, or at offset 0 when there is no marker; a trailing partial value is
// ignored. Values and records must both rise in time; one value marks one record (the
// first of equal ones). The file is read a value at a time, and only as far as a value
// can still match a record. 0, the system's error number when the file cannot be
// opened, or -1 when it is not a regular file.
int MarkTimestampFile(const std::string& path, const RecordSpan& records, int mask);
// The cluster number a timestamp file's name gives: the decimal number after the last
// "_" of the file name, up to its first "." (0 when there is none).
int ClusterNumberFromFileName(const std::string& path);

}  // namespace ClusterExportFiles
