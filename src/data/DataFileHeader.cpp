#include "data/DataFileHeader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "context/Ostrevant3DBase.h"
#include "context/StatusCode.h"
#include "data/MvlFileIO.h"

namespace {

constexpr std::string_view WhiteSpace = " \t\r\n\v\f";
constexpr std::string_view OldFeatureKeyword = "-PARAMALGORITHM";
constexpr std::string_view FeatureKeyword = "-FEATURE";
constexpr std::string_view LineEnd = "\r\n";

std::string Trim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(WhiteSpace);
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(WhiteSpace);
    return std::string(text.substr(first, last - first + 1));
}

// ASCII only: the header is 8-bit text and must not depend on the desktop's locale.
std::string UpperCase(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

// The old keyword when the text has one, else the current one; npos when neither occurs.
std::size_t FindFeatureKeyword(const std::string& upper) {
    const std::size_t old = upper.find(OldFeatureKeyword);
    return old != std::string::npos ? old : upper.find(FeatureKeyword);
}

// A value that is not a finite number is as good as no value for the context.
bool ReadFiniteDouble(MvlFileIO& reader, int file, const char* key, int index, double& value) {
    double read = 0.0;
    if (reader.GetHeaderMetaData(file, key, index, read) != StatusOk || !std::isfinite(read)) return false;
    value = read;
    return true;
}

}  // namespace

std::string HeaderText(const char* block) {
    return std::string(block, strnlen(block, HeaderSize));
}

std::size_t FindHeaderKey(const char* block, std::string_view key) {
    if (key.empty() || key.size() > HeaderSize) return std::string_view::npos;
    // No key holds a NUL, so a match never runs past the end of the text.
    const std::string_view searchable(block, HeaderSize);
    return searchable.find(key);
}

std::string HeaderValueText(const char* block, std::size_t valueStart) {
    if (valueStart >= HeaderSize) return {};
    std::string value(block + valueStart, strnlen(block + valueStart, HeaderSize - valueStart));
    const std::size_t lineEnd = value.find(LineEnd);
    if (lineEnd != std::string::npos && lineEnd > 0) value.resize(lineEnd);
    const std::size_t comment = value.find('#');
    if (comment != std::string::npos && comment > 0) value.resize(comment);
    std::erase_if(value, [](char c) { return c == '\r' || c == '\n'; });
    std::replace(value.begin(), value.end(), '\t', ' ');
    return Trim(value);
}

std::vector<std::string> SplitHeaderValues(std::string valueText) {
    std::vector<std::string> values;
    std::string rest = Trim(valueText);
    while (!rest.empty()) {
        const std::size_t blank = rest.find(' ');
        if (blank == std::string::npos) {
            values.push_back(rest);
            break;
        }
        values.push_back(rest.substr(0, blank));
        rest = Trim(std::string_view(rest).substr(blank));
    }
    return values;
}

int ExtractFeatureDefinitions(const std::string& headerText,
                              const std::function<int(std::string&)>& convertFeatureString,
                              std::vector<std::string>& definitions) {
    std::string work = headerText;
    std::string_view keyword = OldFeatureKeyword;
    bool convert = true;
    std::size_t position = UpperCase(work).find(keyword);
    if (position == std::string::npos) {
        keyword = FeatureKeyword;
        convert = false;
        position = UpperCase(work).find(keyword);
    }

    // A keyword at position 0 ends the extraction like a missing one.
    while (position != std::string::npos && position > 0 && definitions.size() < MaxHeaderFeatures) {
        const std::size_t lineEnd = work.find(LineEnd, position);
        std::string line;
        if (lineEnd == std::string::npos) {
            line = work.substr(position);
            work = Trim(std::string_view(work).substr(0, position));
        } else {
            line = work.substr(position, lineEnd - position);
            work = Trim(std::string_view(work).substr(0, position)) + std::string(LineEnd) +
                   Trim(std::string_view(work).substr(lineEnd));
        }

        line = Trim(line);
        const std::size_t blank = line.find(' ');
        if (blank != std::string::npos) line = Trim(std::string_view(line).substr(blank));

        if (convert && (!convertFeatureString || convertFeatureString(line) != StatusOk)) convert = false;
        definitions.push_back(line);

        position = UpperCase(work).find(keyword);
    }
    return StatusOk;
}

void RemoveFeatureLines(char* text, std::size_t capacity) {
    if (text == nullptr || capacity == 0) return;
    std::size_t length = strnlen(text, capacity);
    for (;;) {
        const std::string upper = UpperCase(std::string_view(text, length));
        const std::size_t position = FindFeatureKeyword(upper);
        if (position == std::string::npos || position == 0) return;
        const std::size_t lineEnd = upper.find(LineEnd, position);
        if (lineEnd == std::string::npos) {
            // The last line goes; lines of the other kind may still stand before it.
            text[position] = '\0';
            length = position;
            continue;
        }
        const std::size_t tail = lineEnd + LineEnd.size();
        std::memmove(text + position, text + tail, length - tail);
        length -= tail - position;
        text[length] = '\0';
    }
}

void RemoveFeatureLines(std::string& text) {
    // The same in-place edit on the string's own buffer, which always ends in a NUL.
    RemoveFeatureLines(text.data(), text.size() + 1);
    text.resize(std::strlen(text.c_str()));
}

int ReadHeaderSettings(MvlFileIO& headerReader, int fileIdentifier) {
    int adMaxValue = DefaultADMaxValue;
    int value = 0;
    if (headerReader.GetHeaderMetaData(fileIdentifier, "-ADMaxValue", 0, value) == StatusOk) adMaxValue = value;
    Ostrevant3DBase::mADMaxValue = adMaxValue;

    for (int channel = 0; channel < 4; ++channel) {
        double bitVolts = 0.0;
        ReadFiniteDouble(headerReader, fileIdentifier, "-ADBitVolts", channel, bitVolts);
        Ostrevant3DBase::mADBitVolts[channel] = bitVolts;
    }

    // An input range in microvolts spans the AD range as read; without a positive range
    // there is nothing to divide by, and the volts per bit stay those of "-ADBitVolts".
    if (adMaxValue > 0) {
        for (int channel = 0; channel < 4; ++channel) {
            double inputRange = 0.0;
            if (ReadFiniteDouble(headerReader, fileIdentifier, "-InputRange", channel, inputRange))
                Ostrevant3DBase::mADBitVolts[channel] = inputRange / adMaxValue / 1000000.0;
        }
    }

    int samplingFrequency = 0;
    if (headerReader.GetHeaderMetaData(fileIdentifier, "-SamplingFrequency", 0, value) == StatusOk)
        samplingFrequency = value;
    Ostrevant3DBase::mSamplingFrequency = samplingFrequency;

    Ostrevant3DBase::mADMaxValue = Ostrevant3DBase::BoundedADMaxValue(adMaxValue);
    return StatusOk;
}
