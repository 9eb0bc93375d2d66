/*
 * Exercises platform::PosixProcessRunner, which runs a program with an argument list in a working
 * directory and returns whether it started, its exit code and its captured output. When given a
 * progress reporter, it also reports the latest whole output line and stops the child on cancel,
 * first asking and then forcing after a grace period. The tests drive it with sh, printf, yes,
 * head and sleep, and use waitpid to confirm that each child was reaped. ScriptedUserPrompts is
 * checked for answering from its queue, then with cautious defaults.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <cerrno>
#include <signal.h>
#include <sys/wait.h>

#include "platform/PosixProcessRunner.h"
#include "platform/ScriptedProgressReporter.h"
#include "platform/ScriptedUserPrompts.h"
#include "support/TempDir.h"

namespace {

using platform::PosixProcessRunner;

TEST(PosixProcessRunner, RunsInTheWorkingDirectoryAndCapturesOutputAndStatus) {
    TempDir dir;
    PosixProcessRunner runner;
    // "oops" goes to stderr yet is found in output, so both streams are captured together. Only
    // the last component of the directory is looked for in the printed pwd.
    const auto result = runner.Run("sh", {"-c", "pwd; echo oops >&2; exit 3"}, dir.Path().string());
    ASSERT_TRUE(result.started);
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_NE(result.output.find(dir.Path().filename().string()), std::string::npos);
    EXPECT_NE(result.output.find("oops"), std::string::npos);
}

TEST(PosixProcessRunner, ArgumentsWithBlanksAndQuotesArriveWhole) {
    PosixProcessRunner runner;
    // Arguments go to the program as separate entries and are not parsed by a shell, so blanks and
    // quotes inside one argument stay in one %s.
    const auto result = runner.Run("printf", {"[%s]", "a b \"c\""}, "");
    ASSERT_TRUE(result.started);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, "[a b \"c\"]");
}

TEST(PosixProcessRunner, MissingProgramIsNotStarted) {
    PosixProcessRunner runner;
    const auto result = runner.Run("no-such-program-here", {}, "");
    EXPECT_FALSE(result.started);
    EXPECT_FALSE(result.startError.empty());
}

TEST(PosixProcessRunner, KeepsOnlyTheTailOfLongOutput) {
    PosixProcessRunner runner;
    // About 500 KB of "line" precedes "last". Whatever is dropped to stay within OutputLimit, the
    // kept text must end with the final line.
    const auto result = runner.Run("sh", {"-c", "yes line | head -n 100000; echo last"}, "");
    ASSERT_TRUE(result.started);
    EXPECT_LE(result.output.size(), PosixProcessRunner::OutputLimit);
    EXPECT_EQ(result.output.substr(result.output.size() - 5), "last\n");
}

// The child is no longer ours to wait for: it has been reaped.
bool Reaped(int processId) {
    int status = 0;
    // With WNOHANG, waitpid fails with ECHILD only when no such child remains; an unreaped zombie
    // would return its id instead.
    return waitpid(processId, &status, WNOHANG) == -1 && errno == ECHILD;
}

TEST(PosixProcessRunner, ReportsTheLastOutputLineWhileItWaits) {
    platform::ScriptedProgressReporter progress;
    PosixProcessRunner runner;
    // "\r\n" and a lone trailing "\r" both end a line, so the last update is "third" without the
    // carriage return, and its percent is unknown.
    const auto result = runner.Run("sh", {"-c", "echo first; printf 'second\\r\\nthird\\r'"}, "", &progress);
    ASSERT_TRUE(result.started);
    EXPECT_FALSE(result.cancelled);
    EXPECT_EQ(result.exitCode, 0);
    ASSERT_FALSE(progress.mUpdates.empty());
    EXPECT_EQ(progress.mUpdates.back().text, "third");
    EXPECT_EQ(progress.mUpdates.back().percent, platform::ProgressReporter::UnknownPercent);
    EXPECT_TRUE(Reaped(result.processId));
}

TEST(PosixProcessRunner, ReportsNoHalfWrittenLineWhileTheChildRuns) {
    // KlustaKwik writes a line in pieces; what stands after the last line end while it
    // pauses is half a line ("ComputeS"), shown whole only once it ends.
    platform::ScriptedProgressReporter progress;
    PosixProcessRunner runner;
    const auto result = runner.Run("sh", {"-c", "printf 'first\\nhal'; sleep 1; printf 'f done'"}, "", &progress);
    ASSERT_TRUE(result.started);
    EXPECT_EQ(result.exitCode, 0);
    ASSERT_FALSE(progress.mUpdates.empty());
    // No update may show the fragment "hal" during the one-second pause; the line is reported only
    // once output or exit completes it.
    EXPECT_EQ(std::count_if(progress.mUpdates.begin(), progress.mUpdates.end(),
                            [](const auto& update) { return update.text == "hal"; }),
              0);
    EXPECT_EQ(progress.mUpdates.back().text, "half done");
}

TEST(PosixProcessRunner, CancelStopsTheChildEvenWhenItIgnoresTheRequest) {
    struct Case {
        const char* what;
        const char* script;
        int signal;   // that ended it
        int graceMs;  // before SIGKILL: long where SIGTERM must do it, so a loaded machine cannot fail the case
    };
    const Case cases[] = {
        {"stops when asked", "echo started; while :; do sleep 1; done", SIGTERM, 30000},
        {"ignores SIGTERM", "trap '' TERM; echo started; while :; do sleep 1; done", SIGKILL, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::ScriptedProgressReporter progress;
        // The reporter signals cancel as soon as "started" has been reported.
        progress.CancelOnText("started");
        PosixProcessRunner runner(c.graceMs);
        const auto result = runner.Run("sh", {"-c", c.script}, "", &progress);
        ASSERT_TRUE(result.started);
        EXPECT_TRUE(result.cancelled);
        // A child killed by a signal is reported as 128 plus the signal number: 143 for SIGTERM
        // and 137 for SIGKILL.
        EXPECT_EQ(result.exitCode, 128 + c.signal);
        EXPECT_TRUE(Reaped(result.processId));
        EXPECT_EQ(progress.mUpdates.back().text, "started");
    }
}

TEST(ScriptedUserPrompts, AnswersFromTheScriptThenCautiously) {
    platform::ScriptedUserPrompts prompts;
    prompts.QueueAnswer(platform::PromptAnswer::Yes);
    prompts.QueuePath(std::string("/tmp/x.mtt"));
    EXPECT_EQ(prompts.ShowMessage("Save?", platform::PromptButtons::YesNoCancel), platform::PromptAnswer::Yes);
    // With the queue empty, a box that offers Cancel answers Cancel, and a Yes/No box answers No.
    EXPECT_EQ(prompts.ShowMessage("Save?", platform::PromptButtons::YesNoCancel), platform::PromptAnswer::Cancel);
    EXPECT_EQ(prompts.ShowMessage("Sure?", platform::PromptButtons::YesNo), platform::PromptAnswer::No);
    EXPECT_EQ(prompts.ChooseOpenFile({"Open", {}, "", "", ""}), std::optional<std::string>("/tmp/x.mtt"));
    // The queued path goes to the first file dialog, and the save dialog gets none.
    EXPECT_EQ(prompts.ChooseSaveFile({"Save", {}, "", "", ""}), std::nullopt);
    EXPECT_EQ(prompts.Messages(), (std::vector<std::string>{"Save?", "Save?", "Sure?"}));
    // Five entries: three messages and two file dialogs.
    EXPECT_EQ(prompts.History().size(), 5u);
}

}  // namespace
