#pragma once
// PosixProcessRunner: the real ProcessRunner. Starts the program with posix_spawnp
// (a bare name is looked up on PATH) in a process group of its own, in the given
// working directory, with standard output and standard error captured through one pipe.
// It polls the pipe and the child rather than blocking, so that the progress reporter
// can keep the window alive and show the last output line. A cancel stops the whole
// group: SIGTERM, then SIGKILL when it has not ended within the grace time, then the
// child is reaped. Only the last OutputLimit bytes of output are kept: a chatty child
// cannot fill memory. One call at a time per object, on the calling thread.

#include "platform/ProcessRunner.h"

namespace platform {

class PosixProcessRunner : public ProcessRunner {
public:
    static constexpr std::size_t OutputLimit = 64 * 1024;
    // How often the reporter hears from a quiet child.
    static constexpr int PollIntervalMs = 100;

    explicit PosixProcessRunner(int stopGraceMs = 2000) : mStopGraceMs(stopGraceMs) {}

    ProcessResult Run(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& workingDirectory, ProgressReporter* progress = nullptr) override;

private:
    int mStopGraceMs;
};

}  // namespace platform
