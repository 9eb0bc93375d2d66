#pragma once
// StartupObjects: single objects of the process that the program builds at start-up and
// never reads: a string array, empty for the whole run, with the one routine that
// touches it (which nothing calls), a second copy of the three side panes' default
// sizes, the text "2.0.0" and two copies of the first line of a data file's header.
// Defined by the application with its other single objects, the array first of all of
// them and the constants last. User-interface thread only.

#include <array>
#include <string>
#include <utility>
#include <vector>

extern std::vector<std::string> theStringArray;

// Adds "stuff" to theStringArray, reads it back and empties the array again; the text
// read back.
std::string TouchStringArray();

// (width, height) of the Cluster Definition, Cluster Information and File Explorer panes.
extern const std::array<std::pair<int, int>, 3> thePaneSizesCopy;
extern const std::string theVersionText;
extern const std::string theHeaderText;
extern const std::string theHeaderTextCopy;
