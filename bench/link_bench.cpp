// Pulling a tetrode ring buffer over loopback from the stand-in acquisition server:
// the one large transfer of the acquisition link (framing, reassembly, copy).
#include <benchmark/benchmark.h>

#include <vector>

#include "StandInAcquisitionServer.h"
#include "link/TalvexClient.h"

static void BM_RequestRingBuffer(benchmark::State& state) {
    // state.range(0) is the ring size in 304-byte records: Arg(1000) and Arg(100000) give 304,000
    // and 30,400,000 bytes.
    const int records = static_cast<int>(state.range(0));
    StandInAcquisitionServer server;
    // The single entity's buffer is filled with the byte 7 throughout.
    server.AddEntity({"TT1", "TTScAcqEnt", 304, std::vector<std::uint8_t>(static_cast<std::size_t>(records) * 304, 7)});
    if (!server.Start()) {
        state.SkipWithError("stand-in server did not start");
        return;
    }
    LinkSettings settings;
    settings.portServicePort = server.ServicePort();
    settings.messagePort = server.MessagePort();
    TalvexClient client(settings);
    // The server is started in this process and the client connects over loopback; any failure
    // marks the run skipped instead of timing nothing.
    if (!client.Connect("127.0.0.1", true)) {
        state.SkipWithError("connect failed");
        return;
    }
    // The destination is sized exactly to the entity's data, so one request can return all of it.
    std::vector<char> buffer(static_cast<std::size_t>(records) * 304);
    int numBytes = 0;
    for (auto _ : state) {
        client.RequestRingBuffer("TT1", buffer.data(), static_cast<int>(buffer.size()), &numBytes);
        benchmark::DoNotOptimize(numBytes);
    }
    // Bytes are taken from the last request's numBytes times the iteration count.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * numBytes);
}
BENCHMARK(BM_RequestRingBuffer)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
