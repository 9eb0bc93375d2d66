// acq_standin: runs the stand-in acquisition server on the acquisition program's
// ports (or those given) with one tetrode entity "TT1" of synthetic spikes, so that
// the workstation's acquisition commands can be tried by hand. Ends on Ctrl-C.
// `acq_standin --help` shows the usage.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "SpikeFileWriter.h"
#include "StandInAcquisitionServer.h"

namespace {

constexpr const char* Usage =
    "usage: acq_standin [servicePort messagePort [records]]\n"
    "Runs a stand-in acquisition server on 127.0.0.1 with one tetrode entity TT1 of\n"
    "synthetic spikes, for trying the workstation's acquisition commands by hand.\n"
    "Ends on Ctrl-C.\n"
    "\n"
    "  servicePort   port of the port service (default 26200; 0: any free port)\n"
    "  messagePort   the message port (default 26100; 0: any free port)\n"
    "  records       spikes in TT1's ring buffer (default 5000)\n"
    "  --help        this text\n";

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(Usage, stdout);
            return 0;
        }
    }
    StandInAcquisitionServer::Options options;
    options.servicePort = argc > 2 ? std::atoi(argv[1]) : 26200;
    options.messagePort = argc > 2 ? std::atoi(argv[2]) : 26100;
    SyntheticSpikes spikes;
    spikes.channels = 4;
    spikes.count = argc > 3 ? std::atoi(argv[3]) : 5000;

    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);   // before any thread starts

    StandInAcquisitionServer server(options);
    server.AddEntity({"TT1", "TTScAcqEnt", 304, MakeSpikeRecords(spikes)});
    if (!server.Start()) {
        std::fprintf(stderr, "acq_standin: cannot listen on ports %d and %d\n", options.servicePort,
                     options.messagePort);
        return 1;
    }
    std::printf("acq_standin: port service %d, message port %d, entity TT1 with %d records\n",
                server.ServicePort(), server.MessagePort(), spikes.count);
    std::fflush(stdout);
    int signal = 0;
    sigwait(&stopSignals, &signal);
    server.Stop();
    std::printf("acq_standin: %zu requests served\n", server.Requests().size());
    return 0;
}
