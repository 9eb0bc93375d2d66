#pragma once
// ProcessRunner: starts a child program with an argument list (no shell) in a working
// directory and waits for it to end. PosixProcessRunner is the real one; the core
// reaches it through the context. User-interface thread only; it blocks until the child ends.

#include <string>
#include <vector>

namespace platform {

struct ProcessResult {
    bool started = false;      // false: the program could not be found or started
    int exitCode = -1;         // exit status, or 128 + signal number when killed
    std::string output;        // standard output and standard error, interleaved
    std::string startError;    // why it could not start
};

class ProcessRunner {
public:
    virtual ~ProcessRunner() = default;
    virtual ProcessResult Run(const std::string& program, const std::vector<std::string>& arguments,
                              const std::string& workingDirectory) = 0;
};

}  // namespace platform
