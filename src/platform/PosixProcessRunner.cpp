#include "platform/PosixProcessRunner.h"

#include <cerrno>
#include <cstring>
#include <string_view>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/ProgressReporter.h"

extern char** environ;

namespace platform {

namespace {

constexpr int StopPollMs = 20;

// Closes the descriptors it holds when it goes.
struct Pipe {
    int fds[2] = {-1, -1};
    ~Pipe() {
        for (int fd : fds)
            if (fd >= 0) close(fd);
    }
    void CloseWriteEnd() {
        close(fds[1]);
        fds[1] = -1;
    }
};

// Everything the pipe holds now; false once it is closed at the other end.
bool Drain(int fd, std::string& output) {
    char chunk[4096];
    for (;;) {
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got > 0) {
            output.append(chunk, static_cast<std::size_t>(got));
            if (output.size() > 2 * PosixProcessRunner::OutputLimit)
                output.erase(0, output.size() - PosixProcessRunner::OutputLimit);
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
}

// The last line with text; a carriage return also ends a line (progress shown in place).
std::string LastLine(std::string_view output) {
    const std::size_t end = output.find_last_not_of("\r\n");
    if (end == std::string_view::npos) return {};
    const std::size_t before = output.find_last_of("\r\n", end);
    const std::size_t start = before == std::string_view::npos ? 0 : before + 1;
    return std::string(output.substr(start, end + 1 - start));
}

// The last line with text that has ended: while the child runs, what follows the last
// line end may be half a line that the child is still writing.
std::string LastEndedLine(std::string_view output) {
    const std::size_t end = output.find_last_of("\r\n");
    return end == std::string_view::npos ? std::string() : LastLine(output.substr(0, end + 1));
}

// True once the child has ended, without reaping it: its process id (and so its group's)
// cannot be taken by another process meanwhile.
bool HasEnded(pid_t child) {
    siginfo_t info{};
    while (waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
        if (errno != EINTR) return true;   // no such child any more
    return info.si_pid == child;
}

// Reaps the child; false when its status cannot be had.
bool Reap(pid_t child, int& status) {
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return false;
    return true;
}

}  // namespace

ProcessResult PosixProcessRunner::Run(const std::string& program, const std::vector<std::string>& arguments,
                                      const std::string& workingDirectory, ProgressReporter* progress) {
    ProcessResult result;
    Pipe pipe;
    if (pipe2(pipe.fds, O_CLOEXEC) != 0) {
        result.startError = std::string("pipe: ") + std::strerror(errno);
        return result;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe.fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipe.fds[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (!workingDirectory.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingDirectory.c_str());
    // A group of its own: a cancel stops whatever the program started too.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    pid_t child = 0;
    const int spawnError = posix_spawnp(&child, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawnError != 0) {
        result.startError = program + ": " + std::strerror(spawnError);
        return result;
    }
    result.started = true;
    result.processId = child;
    pipe.CloseWriteEnd();
    fcntl(pipe.fds[0], F_SETFL, fcntl(pipe.fds[0], F_GETFL) | O_NONBLOCK);

    // Polled rather than blocking: the reporter hears from a quiet child too, and output
    // left open by something the child started does not keep us waiting once it ended.
    bool pipeOpen = true;
    for (;;) {
        if (progress != nullptr) {
            progress->Update(LastEndedLine(result.output), ProgressReporter::UnknownPercent);
            if (progress->Cancelled()) {
                result.cancelled = true;
                break;
            }
        }
        pollfd descriptor{pipe.fds[0], POLLIN, 0};
        const int ready = poll(&descriptor, pipeOpen ? 1 : 0, PollIntervalMs);
        if (ready > 0) pipeOpen = Drain(pipe.fds[0], result.output);
        if (HasEnded(child)) {
            Drain(pipe.fds[0], result.output);
            break;
        }
    }

    if (progress != nullptr && !result.cancelled)
        progress->Update(LastLine(result.output), ProgressReporter::UnknownPercent);
    if (result.cancelled) {
        kill(-child, SIGTERM);
        for (int waited = 0; waited < mStopGraceMs && !HasEnded(child); waited += StopPollMs) poll(nullptr, 0, StopPollMs);
        // Before the child is reaped its group id cannot belong to anyone else.
        kill(-child, SIGKILL);
    }
    int status = 0;
    const bool reaped = Reap(child, status);
    if (result.output.size() > OutputLimit) result.output.erase(0, result.output.size() - OutputLimit);
    if (!reaped)
        result.exitCode = -1;
    else if (WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        result.exitCode = 128 + WTERMSIG(status);
    return result;
}

}  // namespace platform
