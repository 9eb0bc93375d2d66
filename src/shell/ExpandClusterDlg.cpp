/*
 * Checks the percentage typed into the expand-cluster field and shows it back in %g form.
 */
#include "shell/ExpandClusterDlg.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "context/NumberText.h"
#include "shell/DialogFieldText.h"

bool ExpandClusterDlg::OnOK(const std::string& fieldText) {
    std::string text = TrimBlanks(fieldText);
    // A sign may be written either way; the reader below takes only the minus.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.erase(0, 1);
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end) return false;
    // Infinity, NaN and values too large for a float are refused before the narrowing cast.
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) return false;
    mPercent = static_cast<float>(value);
    return true;
}

std::string ExpandClusterDlg::PercentText() const {
    return FormatC("%g", static_cast<double>(mPercent));
}
