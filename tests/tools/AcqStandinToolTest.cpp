// The stand-in acquisition server as a user runs it by hand: its usage text.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "SpikeFileWriter.h"
#include "support/TempDir.h"

TEST(AcqStandinTool, HelpPrintsTheUsageAndStartsNoServer) {
    for (const char* option : {"--help", "-h", "0 0 --help"}) {
        SCOPED_TRACE(option);
        TempDir dir;
        // The bound only ends a run that started serving instead: it would wait for Ctrl-C.
        const std::string command = "timeout 20 '" OSTREVANT_TOOLS_DIR "/acq_standin' " + std::string(option) +
                                    " >'" + dir.File("out.txt") + "' 2>'" + dir.File("err.txt") + "'";
        const int raw = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(raw));
        EXPECT_EQ(WEXITSTATUS(raw), 0);
        const auto out = ReadBytes(dir.File("out.txt"));
        const std::string outText(out.begin(), out.end());
        EXPECT_EQ(outText.rfind("usage: acq_standin [servicePort messagePort [records]]\n", 0), 0u) << outText;
        EXPECT_EQ(outText.find("acq_standin: port service"), std::string::npos) << "no server was started";
        EXPECT_TRUE(ReadBytes(dir.File("err.txt")).empty());
    }
}
