/*
 * Turns feature strings into a row's list selections and back, and names the list entries and
 * control identifiers the window uses. PresetRow cuts a string into tokens, bounds the sample and
 * electrode numbers by mNumSamples and mNumChannels, and maps the kind onto a list entry.
 * NameOfRow maps an entry back to its name, which RowNeedsPca and ComposeFeatureString read. The
 * names used are mFeatureNames when filled, else the built-in twelve.
 */
#include "features/FeatureDialog.h"

#include "context/ArgcArgvProcessor.h"
#include "context/NumberText.h"

namespace {

// The kind words that map one to one onto a list entry of the same name.
const char* const DirectNames[] = {"Energy", "Peak",  "Valley",     "NthSample", "Height",
                                   "NormalizedPeak", "Area", "DotProduct", "Width"};

// Position of the first entry equal to `name`, or -1 when none matches.
int EntryOf(const std::vector<std::string>& names, const std::string& name) {
    for (std::size_t entry = 0; entry < names.size(); ++entry)
        if (names[entry] == name) return static_cast<int>(entry);
    return -1;
}

bool InList(int value, int size) { return value >= 0 && value < size; }

}  // namespace

const std::vector<std::string>& FeatureDialog::FeatureNames() {
    static const std::vector<std::string> names = {"Peak", "Valley", "Energy",     "Height", "NthSample", "NormalizedPeak",
                                                   "Area", "DotProduct", "Width", "PCA1",   "PCA2",      "PCA3"};
    return names;
}

// One row of five identifiers per feature row, in the field order of RowControlIds.
const std::array<FeatureDialog::RowControlIds, FeatureDialog::NumRows>& FeatureDialog::ControlIds() {
    static const std::array<RowControlIds, NumRows> ids = {{
        {1011, 1023, 1024, 1060, 1064},
        {1009, 1021, 1022, 1033, 1007},
        {1010, 1017, 1018, 1034, 1008},
        {1012, 1019, 1020, 1035, 1040},
        {1013, 1031, 1032, 1036, 1041},
        {1014, 1029, 1030, 1037, 1042},
        {1015, 1025, 1026, 1038, 1043},
        {1016, 1027, 1028, 1039, 1044},
    }};
    return ids;
}

void FeatureDialog::PresetRow(int row, const std::string& featureString) {
    // Cut at single blanks, so that "a  b" has an empty token between a and b.
    std::string rest = featureString + " ";
    // Only the first five tokens are kept (kind, row, electrode, first and last sample); token 1
    // is not read and further words stay in rest.
    std::string tokens[5];
    for (std::string& token : tokens) {
        const std::size_t blank = rest.find(' ');
        if (blank == std::string::npos) break;
        token = rest.substr(0, blank);
        rest.erase(0, blank + 1);
    }
    const std::string& name = tokens[0];
    const std::string& channelToken = tokens[2];

    int first = tokens[3].empty() ? 0 : ParseLeadingInt(tokens[3].c_str());
    // Empty sample tokens give the pair 0..31, the same as a fresh row.
    int last = tokens[4].empty() ? 31 : ParseLeadingInt(tokens[4].c_str());
    // A number the lists do not hold would leave a list without selection.
    if (!InList(first, mNumSamples)) first = 0;
    // Example with mNumSamples 32: "Peak 0 1 5 40" keeps first 5 and turns last 40 into 31; with
    // mNumSamples 0 both become 0.
    if (!InList(last, mNumSamples)) last = mNumSamples > 0 ? mNumSamples - 1 : 0;
    mFirstSample[row] = first;
    mLastSample[row] = last;

    const std::vector<std::string>& names = mFeatureNames.empty() ? FeatureNames() : mFeatureNames;
    int entry = -1;
    for (const char* direct : DirectNames)
        if (name == direct) entry = EntryOf(names, name);
    // A PCA string ends in a component number c; 0..8 selects the entry "PCA" followed by c + 1,
    // so "PCA 0 1 0 31 1" selects PCA2, provided that entry exists in the names in use.
    if (name == "PCA") {
        ArgcArgvProcessor args;
        args.ProcessString(featureString.c_str());
        const int component = args.mArgc > 0 ? ParseLeadingInt(args.mArgv[args.mArgc - 1]) : -1;
        if (component >= 0 && component < 9) entry = EntryOf(names, "PCA" + std::to_string(component + 1));
    }
    const int electrode = ParseLeadingInt(channelToken.c_str());
    // A failed kind or electrode resets entry and electrode to 0 but keeps the sample pair set
    // above.
    if (entry < 0 || !InList(electrode, mNumChannels)) {
        mFeatureIndex[row] = 0;
        mElectrode[row] = 0;
        return;
    }
    mFeatureIndex[row] = entry;
    mElectrode[row] = electrode;
}

const std::string& FeatureDialog::NameOfRow(int row) const {
    const std::vector<std::string>& names = mFeatureNames.empty() ? FeatureNames() : mFeatureNames;
    return InList(mFeatureIndex[row], static_cast<int>(names.size())) ? names[mFeatureIndex[row]] : names[0];
}

// electrode is written only when the answer is true; a bare "PCA" name does not count.
bool FeatureDialog::RowNeedsPca(int row, int& electrode) const {
    const std::string& name = NameOfRow(row);
    if (name.size() <= 3 || name.compare(0, 3, "PCA") != 0) return false;
    electrode = mElectrode[row];
    return true;
}

std::string FeatureDialog::ComposeFeatureString(int row) const {
    const std::string& name = NameOfRow(row);
    const int e = mElectrode[row];
    const int f = mFirstSample[row];
    const int l = mLastSample[row];
    // No last sample: this format carries one sample number.
    if (name == "NthSample") return FormatC("NthSample %d %d %d", row, e, f);
    if (name.size() > 3 && name.compare(0, 3, "PCA") == 0)
        return FormatC("PCA %d %d %d %d %c", row, e, f, l, static_cast<char>(name[3] - 1));
    if (name.compare(0, 10, "DotProduct") == 0)
        return FormatC("%s %d %d %d %d %s", name.c_str(), row, e, f, l, mParameter[row].c_str());
    return FormatC("%s %d %d %d %d", name.c_str(), row, e, f, l);
}
