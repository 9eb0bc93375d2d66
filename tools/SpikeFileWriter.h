#pragma once
// SpikeFileWriter: writes synthetic spike files (.mse, .mst, .mtt) for tests and
// benchmarks: an optional header text padded to the 16384-byte block, then records
// whose waveforms are one of a few distinct spike shapes plus noise, deterministic
// from the seed, with rising timestamps and chosen stored cluster numbers. The demo
// recording is closer to real tetrode data: units of very different sizes whose
// clusters touch and overlap, over a background of small spikes.
// Any thread; each call works on its own file or buffer.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct SyntheticSpikes {
    int channels = 4;                       // 1, 2 or 4
    int count = 100;
    std::uint32_t seed = 1;
    int shapes = 3;                         // distinct spike shapes, 1..8
    double noise = 20.0;                    // standard deviation of the added noise, AD units
    double amplitude = 1000.0;              // peak height of the largest shape, AD units
    std::uint64_t firstTimestamp = 1000000; // microseconds
    std::uint64_t timestampStep = 1000;     // mean gap, microseconds (jittered by up to half)
    // Stored cluster number of record i: clusterNumbers[i % size]; empty stores 0.
    std::vector<std::uint32_t> clusterNumbers;
    bool clusterByShape = false;            // store shape + 1 as the cluster number instead
    // The demo recording: DemoUnits units (shape = unit index) and the small background
    // spikes (shape = DemoUnits) in place of `shapes`; `amplitude` and `noise` still scale.
    bool demo = false;
};

constexpr int DemoUnits = 5;

// The records alone (count x record size bytes). shapeOut, when given, receives the
// shape index of every record.
std::vector<std::uint8_t> MakeSpikeRecords(const SyntheticSpikes& spec, std::vector<int>* shapeOut = nullptr);

// A 16384-byte header block: `text` followed by NUL bytes (cut to 16383 characters).
std::vector<std::uint8_t> MakeHeaderBlock(const std::string& text);

// A typical header text for the given channel count.
std::string DefaultHeaderText(int channels);

// Writes header (when given) and records; false when the file cannot be written.
bool WriteSpikeFile(const std::string& path, const std::optional<std::string>& headerText,
                    const std::vector<std::uint8_t>& records);
bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> ReadBytes(const std::string& path);
