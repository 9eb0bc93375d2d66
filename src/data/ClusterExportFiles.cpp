/*
 * Turns a record span into per-cluster outputs and reads them back. Each spike belongs to the
 * cluster LowestCluster gives for its mask. The formatters pass over every record for each cluster
 * they serve, and MarkTimestampFile merges a rising file of values with the rising record
 * timestamps to set mask bits.
 */
#include "data/ClusterExportFiles.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "context/NumberText.h"
#include "context/Ostrevant3DBase.h"
#include "data/ReadOnlyFile.h"

namespace ClusterExportFiles {

namespace {

constexpr std::string_view EndHeaderMarker = "%%ENDHEADER";

// The offset of the first "%%ENDHEADER" in the file, looked for a block at a time.
std::optional<std::uint64_t> FindEndHeaderMarker(ReadOnlyFile& file) {
    constexpr std::size_t BlockSize = 64 * 1024;
    std::vector<char> window;
    window.reserve(BlockSize + EndHeaderMarker.size());
    std::uint64_t windowStart = 0;
    char block[BlockSize];
    for (std::size_t read = file.Read(block, BlockSize); read > 0; read = file.Read(block, BlockSize)) {
        window.insert(window.end(), block, block + read);
        const auto found = std::string_view(window.data(), window.size()).find(EndHeaderMarker);
        if (found != std::string_view::npos) return windowStart + found;
        // The start of a marker may end this block.
        const std::size_t keep = std::min(window.size(), EndHeaderMarker.size() - 1);
        // The last ten bytes, one fewer than the marker, are carried into the next block, so a
        // marker split as "%%ENDHEA" and "DER" is still found; windowStart stays the file offset
        // of the window's first byte.
        windowStart += window.size() - keep;
        window.erase(window.begin(), window.end() - static_cast<std::ptrdiff_t>(keep));
    }
    return std::nullopt;
}

int LowestCluster(int mask) {
    // The copy is handed to MaskToLowestCluster and returned as that call leaves it.
    Ostrevant3DBase::MaskToLowestCluster(mask);
    return mask;
}

}  // namespace

std::string ClusterOutputName(const std::string& directory, const std::string& dataName, int cluster,
                              const std::string& extension) {
    // "/d", "rat", 3, ".t" gives "/d/rat_OT_03.t"; clusters of 100 and above get three digits.
    return directory + "/" + dataName + "_OT_" + FormatC("%02d", cluster) + extension;
}

std::string SpikeFileExtension(int recordSize) {
    switch (recordSize) {
        case SpikeRecord::SingleElectrodeRecordSize: return ".mse";
        case SpikeRecord::StereotrodeRecordSize: return ".mst";
        case SpikeRecord::TetrodeRecordSize: return ".mtt";
        default: return ".dat";
    }
}

std::vector<std::uint8_t> FormatMClustTimestamps(const RecordSpan& records, int cluster) {
    // sizeof counts the closing NUL, which is left out, so the header is 26 bytes.
    std::vector<std::uint8_t> bytes(MClustHeader, MClustHeader + sizeof MClustHeader - 1);
    for (int i = 0; i < records.count; ++i) {
        if (LowestCluster(records.Mask(i)) != cluster) continue;
        // A timestamp of 123456789 gives 1234567, written as 00 12 D6 87; larger values keep only
        // their low 32 bits.
        const auto units = static_cast<std::uint32_t>(records.Timestamp(i) / 100);
        bytes.push_back(static_cast<std::uint8_t>(units >> 24));
        bytes.push_back(static_cast<std::uint8_t>(units >> 16));
        bytes.push_back(static_cast<std::uint8_t>(units >> 8));
        bytes.push_back(static_cast<std::uint8_t>(units));
    }
    return bytes;
}

std::string FormatAsciiTimestamps(const RecordSpan& records, int cluster) {
    std::string text;
    for (int i = 0; i < records.count; ++i)
        if (LowestCluster(records.Mask(i)) == cluster) text += std::to_string(records.Timestamp(i)) + "\r\n";
    return text;
}

std::string FormatAvgWaveforms(const RecordSpan& records, const std::vector<int>& clusters,
                               double samplingFrequency, const double (&adBitVolts)[4]) {
    constexpr int samples = SpikeRecord::NumSamples;
    std::string text;
    if (samplingFrequency != 0.0) {
        // Sample i sits at i / frequency seconds, times 1000 for milliseconds: at 32000 Hz sample
        // 1 is 0.03125, shown as "0.03".
        for (int i = 0; i < samples; ++i)
            text += FormatC(i + 1 < samples ? "%.2f, " : "%.2f\r\n", i * (1.0 / samplingFrequency) * 1000.0);
    } else {
        text += "\r\n";
    }
    for (int cluster : clusters) {
        // One running sum per channel and sample, at index channel * samples + sample.
        std::vector<double> sums(static_cast<std::size_t>(records.channels) * samples, 0.0);
        int count = 0;
        for (int i = 0; i < records.count; ++i) {
            if (LowestCluster(records.Mask(i)) != cluster) continue;
            ++count;
            for (int c = 0; c < records.channels; ++c)
                for (int s = 0; s < samples; ++s) sums[c * samples + s] += records.Sample(i, s, c);
        }
        for (int c = 0; c < records.channels; ++c) {
            // Channels past the four given volts-per-bit values get 0 and are written in AD units.
            const double volts = c < 4 ? adBitVolts[c] : 0.0;
            for (int s = 0; s < samples; ++s) {
                const double mean = count > 0 ? sums[c * samples + s] / count : 0.0;
                const bool last = s + 1 == samples;
                // Volts per bit times 1000 turns the mean into millivolts.
                if (volts == 0.0)
                    text += FormatC(last ? "%.0f\r\n" : "%.0f, ", mean);
                else
                    text += FormatC(last ? "%.4f\r\n" : "%.4f, ", mean * 1000.0 * volts);
            }
        }
    }
    return text;
}

int MarkTimestampFile(const std::string& path, const RecordSpan& records, int mask) {
    ReadOnlyFile file;
    if (const int error = file.Open(path); error != 0) return error;
    std::uint64_t start = 0;
    // The marker search has read ahead, so the file is sought back to just after the 11-byte
    // marker and one line-end byte.
    if (const auto marker = FindEndHeaderMarker(file)) start = *marker + EndHeaderMarker.size() + 1;
    // A failed seek marks nothing and still returns 0.
    if (file.SeekTo(static_cast<std::int64_t>(start)) != 0) return 0;

    int i = 0;
    std::uint8_t bytes[4];
    while (i < records.count && file.Read(bytes, sizeof bytes) == sizeof bytes) {
        const std::uint32_t value = static_cast<std::uint32_t>(bytes[0]) << 24 |
                                    static_cast<std::uint32_t>(bytes[1]) << 16 |
                                    static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
        // Records below the value are passed over, and an equal one is marked with i left on it,
        // so a value below the current record matches nothing. With record units 10, 20, 30 and
        // values 20, 25, 30, records 20 and 30 are marked and 25 is skipped.
        for (; i < records.count; ++i) {
            const std::uint64_t units = records.Timestamp(i) / 100;
            if (units > value) break;
            if (units == value) {
                records.SetMask(i, records.Mask(i) | mask);
                break;
            }
        }
    }
    return 0;
}

int ClusterNumberFromFileName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t underscore = name.find_last_of('_');
    // "/d/rat_OT_07.t" leaves "07.t", then "07", which goes to ParseLeadingInt; a name without "_"
    // is kept whole up to its dot.
    if (underscore != std::string::npos) name.erase(0, underscore + 1);
    const std::size_t dot = name.find('.');
    if (dot != std::string::npos) name.erase(dot);
    return ParseLeadingInt(name.c_str());
}

}  // namespace ClusterExportFiles
