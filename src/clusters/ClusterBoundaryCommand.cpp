/*
 * Splits a boundary line with the tokeniser and checks its bounds against the AD scale;
 * FitsAdScale calls SplitLine first, so a line SplitLine refuses is never tested.
 */
#include "clusters/ClusterBoundaryCommand.h"

#include <algorithm>
#include <cstring>

#include "clusters/BoundaryText.h"
#include "clusters/ClusterDef.h"

#include "context/ArgcArgvProcessor.h"
#include "context/NumberText.h"
#include "context/StatusCode.h"

namespace ClusterBoundaryCommand {

int SplitLine(const std::string& line, int& cluster, std::string& body) {
    ArgcArgvProcessor tokens;
    tokens.ProcessString(line.c_str());
    if (tokens.mArgc < 4) return StatusInvalid;
    if (std::strcmp(tokens.mArgv[0], Keyword) != 0 && std::strcmp(tokens.mArgv[0], OlderKeyword) != 0)
        return StatusInvalid;
    // Argument 1, the cluster name, is skipped.
    cluster = ParseLeadingInt(tokens.mArgv[2]);
    body = tokens.mArgv[3];
    return StatusOk;
}

bool FitsAdScale(const std::string& line, std::string& boundary) {
    int cluster = 0;
    std::string body;
    if (SplitLine(line, cluster, body) != StatusOk) return true;
    // Quotes are removed whatever the tokeniser left of them, so the kind word reads bare.
    std::erase(body, '"');
    BoundaryText tokens(body);
    tokens.NextFollowedByBlank();
    const std::string kind = tokens.LastToken();
    std::string name;
    if (kind == RangeWord) {
        name = "the range of feature " + std::to_string(tokens.NextInt());
    } else if (kind == ConvexHullWord) {
        // x is read in its own statement: the operands of + have no set evaluation order, so two
        // NextInt calls in one expression could swap x and y.
        const int x = tokens.NextInt();
        name = "the convex hull of features " + std::to_string(x) + " and " + std::to_string(tokens.NextInt());
    } else if (kind == TemplateWord) {
        name = "the template of channel " + std::to_string(tokens.NextInt());
    } else {
        return true;
    }
    // The index tokens were taken above, so only bounds and vertex coordinates are tested; "Range
    // 2 40000 0 " fails on 40000.
    while (!tokens.AtEnd()) {
        tokens.NextFollowedByBlank();
        if (tokens.LastToken().empty()) continue;
        const std::int64_t value = tokens.LastInt64();
        if (value < BoundaryScaleMin || value > BoundaryScaleMax) {
            boundary = name + " of cluster " + std::to_string(cluster);
            return false;
        }
    }
    return true;
}

}  // namespace ClusterBoundaryCommand
