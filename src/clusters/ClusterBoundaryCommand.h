#pragma once
// ClusterBoundaryCommand: the one text form of a boundary, shared by cluster definition
// files and the acquisition commands:
//   -SetClusterBoundary "<name>" <cluster> "<Kind> <arg> <arg> ... "
// Every argument is followed by one blank, so the quoted body ends with a blank. The
// older keyword "-SetCluster" is accepted when reading. Boundaries write the line
// themselves (ClusterDef::GetBoundaryString); this header splits a line for the reader.
// Free functions, any thread.

#include <string>

namespace ClusterBoundaryCommand {

inline constexpr const char* Keyword = "-SetClusterBoundary";
inline constexpr const char* OlderKeyword = "-SetCluster";
inline constexpr const char* TemplateWord = "Template";
inline constexpr const char* RangeWord = "Range";
inline constexpr const char* ConvexHullWord = "ConvexHull";

// Splits a whole line into its cluster number and quoted body. StatusInvalid for fewer
// than four arguments or another keyword; the name is not used, further arguments are
// ignored. The number is read like every number of the line (leading sign, digits up to
// the first other character, none gives 0, saturated to the int range); its range is
// the reader's business.
int SplitLine(const std::string& line, int& cluster, std::string& body);

// Whether every bound and vertex coordinate of the line lies on the signed AD scale,
// -32768..32768, the only values the acquisition program takes. When not, `boundary`
// names the boundary, as "the range of feature 2 of cluster 3". A line that does not
// split is taken as fitting: it names nothing to report.
bool FitsAdScale(const std::string& line, std::string& boundary);

}  // namespace ClusterBoundaryCommand
