#include "data/KlustaKwikFiles.h"

#include <charconv>

#include "context/NumberText.h"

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

ClusterAssignments ParseClusterFile(const std::string& text) {
    ClusterAssignments result;
    std::size_t at = text.find('\n');
    if (at == std::string::npos) return result;   // at most the count line
    ++at;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        result.masks.push_back(MaskOfKlustaKwikCluster(ParseLeadingInt(line.c_str())));
        at = end + 1;
    }
    return result;
}

}  // namespace KlustaKwikFiles
