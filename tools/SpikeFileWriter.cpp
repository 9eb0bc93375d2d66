#include "SpikeFileWriter.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <random>

#include "context/NumberText.h"
#include "context/SpikeRecord.h"

namespace {

// Waveform of shape k on channel c at sample s: a negative-going spike whose depth,
// width and channel weighting depend on the shape, so shapes separate in feature space.
double ShapeValue(int shape, int channel, int sample, double amplitude) {
    const double peakAt = 8.0 + shape;
    const double width = 1.5 + 0.5 * shape;
    const double weight = 0.3 + 0.7 * std::fabs(std::sin(1.3 * (shape + 1) + 0.9 * channel));
    const double x = (sample - peakAt) / width;
    const double spike = std::exp(-0.5 * x * x);
    const double afterX = (sample - peakAt - 3.0 * width) / (2.0 * width);
    const double after = 0.35 * std::exp(-0.5 * afterX * afterX);
    return amplitude * weight * (spike - after) * (1.0 - 0.08 * shape);
}

// The demo units, as an experimenter would see them on a tetrode: the share of all
// spikes, the peak height on each channel as a fraction of the amplitude, and the
// width of the spike. Units 0 and 1 differ by little more than the spread of their own
// amplitudes, units 2 and 3 lean on the same channels, unit 4 is rare; what is left
// over is background.
struct DemoUnit {
    double share;
    double peak[4];
    double width;
};
constexpr DemoUnit kDemoUnits[DemoUnits] = {
    {0.34, {0.80, 0.55, 0.35, 0.30}, 2.0},
    {0.16, {0.66, 0.60, 0.33, 0.28}, 2.4},
    {0.12, {0.25, 0.35, 0.85, 0.45}, 1.8},
    {0.07, {0.22, 0.30, 0.62, 0.70}, 2.6},
    {0.03, {0.95, 0.90, 0.85, 0.80}, 2.2},
};

// Waveform of a demo spike on one channel: a peak of the given height at sample 8,
// then the slower swing back of a real action potential.
double DemoValue(double peak, double width, int sample) {
    const double x = (sample - 8.0) / width;
    const double afterX = (sample - 8.0 - 3.0 * width) / (2.5 * width);
    return peak * (std::exp(-0.5 * x * x) - 0.3 * std::exp(-0.5 * afterX * afterX));
}

void MakeDemoRecords(const SyntheticSpikes& spec, std::vector<std::uint8_t>& bytes, std::vector<int>* shapeOut) {
    using namespace SpikeRecord;
    const int size = RecordSizeForChannels(spec.channels);
    std::mt19937 random(spec.seed);
    std::normal_distribution<double> noise(0.0, spec.noise);
    std::uniform_real_distribution<double> unit01(0.0, 1.0);
    // Each unit's spikes vary in height together on all channels (bursts shrink them),
    // which stretches its cluster along the line through the origin.
    std::normal_distribution<double> heightSpread(1.0, 0.13);
    // A little on each channel alone too, so neighbouring clusters overlap at their edges.
    std::normal_distribution<double> channelSpread(1.0, 0.07);
    const std::uint64_t jitter = spec.timestampStep / 2;
    std::uniform_int_distribution<std::uint64_t> pickJitter(0, jitter);

    std::uint64_t time = spec.firstTimestamp;
    for (int i = 0; i < spec.count; ++i) {
        std::uint8_t* record = bytes.data() + static_cast<std::size_t>(i) * size;
        double draw = unit01(random);
        int unit = 0;
        while (unit < DemoUnits && draw >= kDemoUnits[unit].share) draw -= kDemoUnits[unit++].share;
        if (shapeOut) (*shapeOut)[i] = unit;
        double peaks[4];
        double width = 2.0;
        if (unit < DemoUnits) {
            const double height = std::max(0.4, heightSpread(random));
            for (int c = 0; c < 4; ++c)
                peaks[c] = spec.amplitude * kDemoUnits[unit].peak[c] * height * channelSpread(random);
            width = kDemoUnits[unit].width;
        } else {
            // Background: small spikes of distant cells, no two alike, thinning out
            // towards larger heights.
            const double size = 0.05 + 0.15 * unit01(random) * unit01(random);
            for (double& peak : peaks) peak = spec.amplitude * size * (0.6 + 0.8 * unit01(random));
            width = 1.5 + 1.5 * unit01(random);
        }
        SetTimestamp(record, time);
        time += spec.timestampStep - jitter / 2 + pickJitter(random);
        Store<std::uint32_t>(record + ScNumberOffset, 0);
        std::uint32_t cluster = 0;
        if (spec.clusterByShape)
            cluster = static_cast<std::uint32_t>(unit + 1);
        else if (!spec.clusterNumbers.empty())
            cluster = spec.clusterNumbers[static_cast<std::size_t>(i) % spec.clusterNumbers.size()];
        SetCellNumber(record, cluster);
        for (int s = 0; s < NumSamples; ++s) {
            for (int c = 0; c < spec.channels; ++c) {
                double v = DemoValue(peaks[c], width, s) + noise(random);
                v = std::clamp(std::round(v), -32768.0, 32767.0);
                SetSample(record, spec.channels, s, c, static_cast<std::int16_t>(v));
            }
        }
    }
}

}  // namespace

std::vector<std::uint8_t> MakeSpikeRecords(const SyntheticSpikes& spec, std::vector<int>* shapeOut) {
    using namespace SpikeRecord;
    const int size = RecordSizeForChannels(spec.channels);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(spec.count) * size, 0);
    if (shapeOut) shapeOut->assign(spec.count, 0);
    if (spec.demo) {
        MakeDemoRecords(spec, bytes, shapeOut);
        return bytes;
    }
    std::mt19937 random(spec.seed);
    std::normal_distribution<double> noise(0.0, spec.noise);
    std::uniform_int_distribution<int> pickShape(0, std::max(1, spec.shapes) - 1);
    const std::uint64_t jitter = spec.timestampStep / 2;
    std::uniform_int_distribution<std::uint64_t> pickJitter(0, jitter);

    std::uint64_t time = spec.firstTimestamp;
    for (int i = 0; i < spec.count; ++i) {
        std::uint8_t* record = bytes.data() + static_cast<std::size_t>(i) * size;
        const int shape = pickShape(random);
        if (shapeOut) (*shapeOut)[i] = shape;
        SetTimestamp(record, time);
        time += spec.timestampStep - jitter / 2 + pickJitter(random);
        Store<std::uint32_t>(record + ScNumberOffset, 0);
        std::uint32_t cluster = 0;
        if (spec.clusterByShape)
            cluster = static_cast<std::uint32_t>(shape + 1);
        else if (!spec.clusterNumbers.empty())
            cluster = spec.clusterNumbers[static_cast<std::size_t>(i) % spec.clusterNumbers.size()];
        SetCellNumber(record, cluster);
        for (int s = 0; s < NumSamples; ++s) {
            for (int c = 0; c < spec.channels; ++c) {
                double v = ShapeValue(shape, c, s, spec.amplitude) + noise(random);
                v = std::clamp(std::round(v), -32768.0, 32767.0);
                SetSample(record, spec.channels, s, c, static_cast<std::int16_t>(v));
            }
        }
    }
    return bytes;
}

std::vector<std::uint8_t> MakeHeaderBlock(const std::string& text) {
    std::vector<std::uint8_t> block(16384, 0);
    std::copy_n(text.begin(), std::min<std::size_t>(text.size(), 16383), block.begin());
    return block;
}

std::string DefaultHeaderText(int channels) {
    std::string text = "######## Morvelant Data File Header\r\n";
    text += FormatC("-RecordSize %d\r\n", SpikeRecord::RecordSizeForChannels(channels));
    text += "-ADMaxValue 2048\r\n";
    text += "-ADBitVolts";
    for (int c = 0; c < channels; ++c) text += " 0.000000030518";
    text += "\r\n-SamplingFrequency 32000\r\n";
    return text;
}

bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool WriteSpikeFile(const std::string& path, const std::optional<std::string>& headerText,
                    const std::vector<std::uint8_t>& records) {
    std::vector<std::uint8_t> bytes;
    if (headerText) bytes = MakeHeaderBlock(*headerText);
    bytes.insert(bytes.end(), records.begin(), records.end());
    return WriteBytes(path, bytes);
}

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
