#pragma once
// ProcessRunner: starts a child program with an argument list (no shell) in a working
// directory and waits for it to end. While it waits it reports the child's last output
// line to a ProgressReporter (when given one) and stops the child when the reporter is
// cancelled. PosixProcessRunner is the real one; the core reaches it through the
// context. User-interface thread only; it returns when the child has ended.

#include <string>
#include <vector>

namespace platform {

class ProgressReporter;

struct ProcessResult {
    bool started = false;      // false: the program could not be found or started
    bool cancelled = false;    // the user stopped it: exitCode and output are not a result
    int processId = 0;         // of the child, once started; it has been reaped on return
    int exitCode = -1;         // exit status, or 128 + signal number when killed
    std::string output;        // standard output and standard error, interleaved
    std::string startError;    // why it could not start
};

class ProcessRunner {
public:
    virtual ~ProcessRunner() = default;
    // `progress` may be null: the child then runs to its end.
    virtual ProcessResult Run(const std::string& program, const std::vector<std::string>& arguments,
                              const std::string& workingDirectory, ProgressReporter* progress = nullptr) = 0;
};

}  // namespace platform
