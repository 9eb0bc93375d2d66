#pragma once
// PosixProcessRunner: the real ProcessRunner. Starts the program with posix_spawnp
// (a bare name is looked up on PATH), in the given working directory, with standard
// output and standard error captured through one pipe, and waits for it to end. Only
// the last OutputLimit bytes of output are kept: a chatty child cannot fill memory.
// One call at a time per object; it blocks the calling thread until the child ends.

#include "platform/ProcessRunner.h"

namespace platform {

class PosixProcessRunner : public ProcessRunner {
public:
    static constexpr std::size_t OutputLimit = 64 * 1024;

    ProcessResult Run(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& workingDirectory) override;
};

}  // namespace platform
