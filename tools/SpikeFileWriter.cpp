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

}  // namespace

std::vector<std::uint8_t> MakeSpikeRecords(const SyntheticSpikes& spec, std::vector<int>* shapeOut) {
    using namespace SpikeRecord;
    const int size = RecordSizeForChannels(spec.channels);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(spec.count) * size, 0);
    std::mt19937 random(spec.seed);
    std::normal_distribution<double> noise(0.0, spec.noise);
    std::uniform_int_distribution<int> pickShape(0, std::max(1, spec.shapes) - 1);
    const std::uint64_t jitter = spec.timestampStep / 2;
    std::uniform_int_distribution<std::uint64_t> pickJitter(0, jitter);
    if (shapeOut) shapeOut->assign(spec.count, 0);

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
