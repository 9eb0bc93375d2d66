// The text files of the KlustaKwik exchange for a large tetrode recording: writing the
// feature file and reading the cluster file back from disk (one million spikes).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <unistd.h>

#include "SpikeFileWriter.h"
#include "data/KlustaKwikFiles.h"

namespace {

constexpr int Spikes = 1000000;

void BM_FormatFeatureFile(benchmark::State& state) {
    SyntheticSpikes spec;
    spec.count = Spikes;
    auto records = MakeSpikeRecords(spec);
    for (int i = 0; i < Spikes; ++i)
        for (int f = 0; f < 8; ++f) SpikeRecord::SetFeature(records.data() + i * 304, f, (i * 37 + f * 1013) % 4096 - 2048);
    RecordSpan span{records.data(), Spikes, SpikeRecord::TetrodeRecordSize, 4};
    std::array<bool, 8> use{};
    // All eight features are selected for the file.
    use.fill(true);
    for (auto _ : state) benchmark::DoNotOptimize(KlustaKwikFiles::FormatFeatureFile(span, use));
    state.SetItemsProcessed(state.iterations() * Spikes);
}
BENCHMARK(BM_FormatFeatureFile)->Unit(benchmark::kMillisecond);

void BM_ReadClusterFile(benchmark::State& state) {
    std::string text = "12\n";
    // The first line holds 12, then there is one label per spike cycling 1..12: spike 0 gets 1 and
    // spike 11 gets 12.
    for (int i = 0; i < Spikes; ++i) text += std::to_string(1 + i % 12) + "\n";
    char path[] = "/tmp/ostrevant-bench-XXXXXX";
    // mkstemp replaces XXXXXX in path with a unique name and opens the file. The descriptor is
    // closed after writing, and unlink removes the file once timing ends.
    const int fd = mkstemp(path);
    if (fd < 0 || !WriteBytes(path, {text.begin(), text.end()})) {
        state.SkipWithError("cannot write the cluster file");
        return;
    }
    close(fd);
    // Each iteration reads and parses the whole file from disk again.
    for (auto _ : state) benchmark::DoNotOptimize(KlustaKwikFiles::ReadClusterFile(path, Spikes));
    state.SetItemsProcessed(state.iterations() * Spikes);
    unlink(path);
}
BENCHMARK(BM_ReadClusterFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
