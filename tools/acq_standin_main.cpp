// acq_standin: runs the stand-in acquisition server on the acquisition program's
// ports (or those given) with one tetrode entity "TT1" of synthetic spikes, so that
// the workstation's acquisition commands can be tried by hand. Ends on Ctrl-C.
//   acq_standin [servicePort messagePort [records]]

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "SpikeFileWriter.h"
#include "StandInAcquisitionServer.h"

int main(int argc, char** argv) {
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
