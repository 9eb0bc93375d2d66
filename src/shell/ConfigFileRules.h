#pragma once
// ConfigFileRules: how the configuration reader understands the values of its lines:
// on/off states (written loosely by hand, hence substring tests in a fixed order) and
// plot names. Free functions over upper-cased text; any thread.

#include <optional>
#include <string>

// ASCII upper case, the same in every locale.
std::string ToUpperAscii(std::string text);

// "1", or containing TRUE, YES or ON: on; "0", or containing FALSE, NO or OFF: off;
// tested in that order (so NONE is on); anything else: nothing.
std::optional<bool> ConfigStateValue(const std::string& upperValue);

// The plot a "-Window" name stands for (3D, XY, YZ, XZ, WAVEFORM without AVG/AVERAGE,
// ISI, AVG/AVERAGE, tested in that order), or -1 for a name the file cannot switch.
int ConfigPlotId(const std::string& upperName);
