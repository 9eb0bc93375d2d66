#pragma once
// LinkSettings: the tunables of the acquisition link, fixed when the client is built.
// The defaults are the acquisition program's ports and limits for real use; tests
// pass their own ports and short time-outs. Plain value, any thread.

#include <cstdint>

struct LinkSettings {
    int portServicePort = 26200;    // the acquisition program's port service
    int messagePort = 26100;        // its fixed message port, used when the service is absent
    int receiveTimeoutMs = 10000;   // silence on the control connection before giving up
    int connectTimeoutMs = 10000;   // a connect attempt that has not completed by then fails
    // A whole reply must arrive within messageDeadlineMs plus deadlinePerMiBMs for each
    // MiB its frame announces: a peer that trickles its reply a byte at a time cannot
    // hold the caller, while a large pull over a slow network still completes.
    int messageDeadlineMs = 10000;
    int deadlinePerMiBMs = 1000;
    // Largest frame payload accepted from the peer for a record pull: large enough for
    // the biggest ring buffer a user pulls, small enough that a corrupt size cannot
    // exhaust memory. A pull shows its progress and can be stopped.
    std::int32_t maxFrameSize = 256 * 1024 * 1024;
    // Largest frame payload accepted for a text reply, which no one watches: at 1 MiB
    // a peer that announces the most and trickles it holds the caller 11 s at most.
    std::int32_t maxTextFrameSize = 1024 * 1024;
    // Trace entries for every frame sent and every piece received; off in real use.
    bool verbose = false;
    // Bytes of log entries written per opening of the log; later entries are dropped.
    std::int64_t maxLogBytes = 64 * 1024 * 1024;

    // The time a reply of `payloadBytes` bytes may take as a whole, in milliseconds.
    std::int64_t MessageDeadlineMs(std::int64_t payloadBytes) const {
        return messageDeadlineMs + payloadBytes * deadlinePerMiBMs / (1024 * 1024);
    }
};
