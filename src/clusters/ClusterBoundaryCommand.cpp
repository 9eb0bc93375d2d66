#include "clusters/ClusterBoundaryCommand.h"

#include <cstring>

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
    cluster = ParseLeadingInt(tokens.mArgv[2]);
    body = tokens.mArgv[3];
    return StatusOk;
}

}  // namespace ClusterBoundaryCommand
