/*
 * Interprets the values of configuration lines by substring tests over text upper-cased in ASCII:
 * an on/off word becomes an optional bool and a window name becomes a plot id, or -1.
 */
#include "shell/ConfigFileRules.h"

#include "plots/CanvasInterface.h"

namespace {

bool Contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

}  // namespace

std::string ToUpperAscii(std::string text) {
    for (char& c : text) {
        // Only the letters a to z change, and all other bytes are kept as they are, including
        // those of multibyte UTF-8 characters.
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

std::optional<bool> ConfigStateValue(const std::string& upperValue) {
    if (upperValue == "1") return true;
    if (Contains(upperValue, "TRUE") || Contains(upperValue, "YES") || Contains(upperValue, "ON")) return true;
    if (upperValue == "0") return false;
    if (Contains(upperValue, "FALSE") || Contains(upperValue, "NO") || Contains(upperValue, "OFF")) return false;
    return std::nullopt;
}

int ConfigPlotId(const std::string& upperName) {
    // Worked out first so that AVGWAVEFORMPLOT, which also holds WAVEFORM, passes the waveform
    // test and falls through to the average plot.
    const bool average = Contains(upperName, "AVG") || Contains(upperName, "AVERAGE");
    if (Contains(upperName, "3D")) return PlotId3D;
    if (Contains(upperName, "XY")) return PlotIdPlaneXY;
    if (Contains(upperName, "YZ")) return PlotIdPlaneYZ;
    if (Contains(upperName, "XZ")) return PlotIdPlaneXZ;
    if (Contains(upperName, "WAVEFORM") && !average) return PlotIdWaveform;
    if (Contains(upperName, "ISI")) return PlotIdIsi;
    if (average) return PlotIdAvgWaveform;
    return -1;
}
