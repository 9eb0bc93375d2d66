#include "data/KlustaKwikFiles.h"

#include <charconv>

#include "context/NumberText.h"
#include "data/BoundedLineReader.h"

namespace KlustaKwikFiles {

std::string FormatFeatureFile(const RecordSpan& records, const std::array<bool, 8>& useFeature) {
    std::vector<int> used;
    for (int f = 0; f < 8; ++f)
        if (useFeature[f]) used.push_back(f);
    std::string text = FormatC("%d\r\n", static_cast<int>(used.size()));
    if (records.Empty()) return text;
    // One line at a time through a stack buffer: a million spikes make tens of megabytes.
    char line[8 * 12 + 2];
    text.reserve(text.size() + static_cast<std::size_t>(records.count) * (used.size() * 6 + 2));
    for (int i = 0; i < records.count; ++i) {
        char* at = line;
        for (int f : used) {
            at = std::to_chars(at, line + sizeof line, records.Feature(i, f)).ptr;
            *at++ = ' ';
        }
        *at++ = '\r';
        *at++ = '\n';
        text.append(line, at);
    }
    return text;
}

int MaskOfKlustaKwikCluster(int value) {
    // KlustaKwik's cluster 1 holds the spikes it could not place: they stay unassigned,
    // and its clusters 2..32 become our 1..31.
    // Compared before subtracting: a value read as the lowest int must not overflow.
    if (value < 2 || value > 32) return 0;
    return static_cast<int>(1u << (value - 2));
}

std::optional<ClusterAssignments> ReadClusterFile(const std::string& path, int records) {
    // KlustaKwik writes one short number per line; 1999 characters is far beyond any.
    constexpr std::size_t MaxLineLength = 1999;
    const std::size_t valueLines = records > 0 ? static_cast<std::size_t>(records) : 0;
    BoundedLineReader reader(path, MaxLineLength, valueLines + 1);
    if (!reader.IsOpen()) return std::nullopt;

    ClusterAssignments result;
    result.masks.reserve(valueLines);
    std::string line;
    if (reader.Next(line) == BoundedLineReader::Result::End) return result;   // not even the count line
    for (auto read = reader.Next(line); read != BoundedLineReader::Result::End; read = reader.Next(line)) {
        if (read == BoundedLineReader::Result::TooLong) {
            result.fit = ClusterAssignments::Fit::TooMany;
            return result;
        }
        result.masks.push_back(MaskOfKlustaKwikCluster(ParseLeadingInt(line.c_str())));
    }
    if (result.masks.size() < valueLines) return result;
    result.fit = reader.RestIsBlank() ? ClusterAssignments::Fit::Complete : ClusterAssignments::Fit::TooMany;
    return result;
}

}  // namespace KlustaKwikFiles
