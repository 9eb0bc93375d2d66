// Feature computation over a million synthetic records, against the time of one plain
// sequential pass over the same bytes. Prints each benchmark and then the ratios:
//   default tetrode features / tetrode pass          (target at most 2)
//   four PCA features (tables and projection) / pass (target at most 4)
//   default single-electrode features / their pass   (target at most 2)
// Peak memory: run under /usr/bin/time -v; the records are generated in slices straight
// into the container, one kind of data at a time, so the largest buffer dominates.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "SpikeFileWriter.h"
#include "data/SpikeDataContainer.h"

namespace {

constexpr int RecordCount = 1000000;
constexpr int SliceCount = 10000;

std::unique_ptr<SpikeDataContainer> gData;
int gChannels = 0;
std::map<std::string, double> gSeconds;   // mean seconds per iteration, by benchmark

void LoadRecords(int channels) {
    if (gData && gChannels == channels) return;
    gData.reset();   // release the other kind first: only one buffer at a time
    gData = std::make_unique<SpikeDataContainer>();
    gChannels = channels;
    std::uint8_t* place = nullptr;
    const int size = 48 + 64 * channels;
    if (gData->AddRecords(RecordCount, size, place) != 0) std::abort();
    for (int first = 0; first < RecordCount; first += SliceCount) {
        SyntheticSpikes spec;
        spec.channels = channels;
        spec.count = SliceCount;
        spec.seed = 1 + first / SliceCount;
        spec.shapes = 4;
        spec.firstTimestamp = 1000000 + static_cast<std::uint64_t>(first) * 1000;
        const std::vector<std::uint8_t> slice = MakeSpikeRecords(spec);
        std::memcpy(place + static_cast<std::size_t>(first) * size, slice.data(), slice.size());
    }
    gData->PrepareAllRecords();
}

template <typename Body>
void Timed(benchmark::State& state, const std::string& name, Body&& body) {
    double total = 0.0;
    std::int64_t runs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        body();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++runs;
    }
    gSeconds[name] = total / static_cast<double>(runs);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(RecordCount) * gData->GetRecordSize());
}

void SequentialPass(benchmark::State& state, const std::string& name) {
    const std::uint8_t* bytes = gData->GetRecordBuffer();
    const std::size_t length = static_cast<std::size_t>(gData->GetNumRecords()) * gData->GetRecordSize();
    Timed(state, name, [&] {
        std::uint64_t sum = 0;
        for (std::size_t i = 0; i + 8 <= length; i += 8) {
            std::uint64_t word;
            std::memcpy(&word, bytes + i, 8);
            sum += word;
        }
        benchmark::DoNotOptimize(sum);
    });
}

void BM_TetrodePass(benchmark::State& state) {
    LoadRecords(4);
    SequentialPass(state, "tetrode pass");
}

void BM_TetrodeDefaultFeatures(benchmark::State& state) {
    LoadRecords(4);
    gData->CreateDefaultFeatures();
    Timed(state, "tetrode defaults", [] { gData->RecalculateFeatures(); });
}

void BM_TetrodePcaFeatures(benchmark::State& state) {
    LoadRecords(4);
    Timed(state, "tetrode pca", [] {
        gData->CreateDefaultFeatures();
        // Slots 0..3 project channels 0..3 onto their first component; the other slots
        // compute nothing, so only the principal components are measured.
        for (int c = 0; c < 4; ++c) gData->SetFeature("PCA " + std::to_string(c) + " " + std::to_string(c) + " 0 31 0");
        for (int f = 4; f < 8; ++f) gData->SetFeature("Slope " + std::to_string(f) + " 0");
        gData->RecalculateFeatures();
    });
}

void BM_SingleElectrodePass(benchmark::State& state) {
    LoadRecords(1);
    SequentialPass(state, "single pass");
}

void BM_SingleElectrodeDefaultFeatures(benchmark::State& state) {
    LoadRecords(1);
    gData->CreateDefaultFeatures();
    Timed(state, "single defaults", [] { gData->RecalculateFeatures(); });
}

BENCHMARK(BM_TetrodePass)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_TetrodeDefaultFeatures)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_TetrodePcaFeatures)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_SingleElectrodePass)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_SingleElectrodeDefaultFeatures)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void PrintRatio(const char* label, const char* work, const char* baseline, double target) {
    if (!gSeconds.count(work) || !gSeconds.count(baseline)) return;
    const double ratio = gSeconds[work] / gSeconds[baseline];
    std::printf("%-46s %7.2f ms / %7.2f ms = %5.2fx (target <= %.0fx) %s\n", label, gSeconds[work] * 1e3,
                gSeconds[baseline] * 1e3, ratio, target, ratio <= target ? "ok" : "OVER");
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gData.reset();
    std::printf("\nRatios to one sequential pass over the records (1,000,000 records):\n");
    PrintRatio("eight default tetrode features", "tetrode defaults", "tetrode pass", 2.0);
    PrintRatio("four PCA features (tables + projection)", "tetrode pca", "tetrode pass", 4.0);
    PrintRatio("eight default single-electrode features", "single defaults", "single pass", 2.0);
    return 0;
}
