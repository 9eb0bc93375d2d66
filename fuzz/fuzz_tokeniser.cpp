// The tokeniser that splits command, configuration and reply lines: the input is one
// line (its NUL ends it, as for every caller). Every argument is read back whole.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "context/ArgcArgvProcessor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One object for all inputs, as the context's shared instance is used: its storage
    // grows and is reused.
    static ArgcArgvProcessor tokens;
    const std::string line(reinterpret_cast<const char*>(data), size);
    tokens.ProcessString(line.c_str());
    if (tokens.mArgc < 0 || static_cast<std::size_t>(tokens.mArgc) > tokens.mArgv.size()) std::abort();
    std::size_t total = 0;
    for (int i = 0; i < tokens.mArgc; ++i) total += std::strlen(tokens.mArgv[static_cast<std::size_t>(i)]);
    // The arguments are pieces of the line: together never longer than it.
    if (total > line.size()) std::abort();
    return 0;
}
