#pragma once
// DataFileHeader: the text of the 16384-byte block that opens every data file of the
// current format. Free functions on a caller's block or text: the bounded key search
// and value splitting the header reader is built on, the extraction and removal of
// feature lines, and the transfer of the recording keys (AD range, volts per bit,
// sampling frequency) from an open header reader into the shared context.
// No state of their own; the context function writes Ostrevant3DBase settings and so
// belongs to the user-interface thread, the others may run on any thread.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "context/DataFileType.h"

class MvlFileIO;

constexpr int MaxHeaderFeatures = 256;
constexpr int DefaultADMaxValue = 32768;

// The header text of a 16384-byte block: up to its first NUL, or the whole block when it
// holds none.
std::string HeaderText(const char* block);

// Position of the first byte of `block` (16384 bytes) where `key` matches byte for byte,
// ignoring lines and comments; npos when there is none.
std::size_t FindHeaderKey(const char* block, std::string_view key);
// The value text of a key whose last character lies before `valueStart`: the text up to
// the block's NUL or end, cut at a CR LF and then at a "#" (either from position 1 on), without
// CR and LF, tabs turned into blanks, trimmed.
std::string HeaderValueText(const char* block, std::size_t valueStart);
// Splits a value text at blanks, runs of blanks counting as one.
std::vector<std::string> SplitHeaderValues(std::string valueText);

// Appends the feature definitions of `headerText` to `definitions` (at most 256 in all):
// the "-PARAMALGORITHM" lines, each put through `convertFeatureString` until one
// conversion fails, or, when there are none, the "-FEATURE" lines as written. The
// converter returns 0 or a negative status; an empty one counts as failing. 0.
int ExtractFeatureDefinitions(const std::string& headerText,
                              const std::function<int(std::string&)>& convertFeatureString,
                              std::vector<std::string>& definitions);

// Removes every feature line from the text in `text`, which ends at its first NUL or after
// `capacity` bytes; whatever stood before a keyword on its line stays. A shortened text
// ends in a NUL; bytes after the new end are left as they were.
void RemoveFeatureLines(char* text, std::size_t capacity = HeaderSize);
void RemoveFeatureLines(std::string& text);

// Reads "-ADMaxValue", "-ADBitVolts", "-InputRange" and "-SamplingFrequency" of the open
// file `fileIdentifier` into Ostrevant3DBase::mADMaxValue, mADBitVolts and
// mSamplingFrequency, keys that are absent or unusable taking their defaults. An AD
// maximum of 0 or below turns no input range into volts per bit, and in the end an AD
// maximum of 0 or below, or above 100000, becomes 2048. 0.
int ReadHeaderSettings(MvlFileIO& headerReader, int fileIdentifier);
