// The average waveform plot recomputes the mean and deviation of every sample of every
// channel for each selected cluster on each rebuild: two passes over all records. The
// computation for one cluster of a million tetrode records (a third of them members),
// against one plain pass that sums the same samples of the members; prints each
// benchmark, then the ratio mean-and-deviation / plain pass.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

#include "SpikeFileWriter.h"
#include "context/SpikeRecord.h"
#include "data/SpikeDataContainer.h"
#include "plots/DisplayPlotAvgWaveform.h"
#include "render/PlotOpenGL.h"

// This program defines the static PlotOpenGL member of Ostrevant3DBase.
PlotOpenGL Ostrevant3DBase::mPlotOpenGL;

namespace {

constexpr int RecordCount = 1000000;
constexpr int SliceCount = 10000;
constexpr int RecordSize = SpikeRecord::TetrodeRecordSize;
// Cluster 2 is bit 1 of a record's cluster mask, which the plain pass computes as 1u << (Cluster -
// 1) = 2.
constexpr int Cluster = 2;

std::unique_ptr<SpikeDataContainer> gData;
// main reads these after all benchmarks finish to print the ratio.
double gComputeSeconds = 0.0;
double gPassSeconds = 0.0;

void LoadRecords() {
    if (gData) return;
    gData = std::make_unique<SpikeDataContainer>();
    std::uint8_t* place = nullptr;
    if (gData->AddRecords(RecordCount, RecordSize, place) != 0) std::abort();
    // The records are written in 100 slices of 10,000 with seeds 1..100, straight into the
    // container's block, so no million-record temporary is built.
    for (int first = 0; first < RecordCount; first += SliceCount) {
        SyntheticSpikes spec;
        spec.count = SliceCount;
        spec.seed = 1 + first / SliceCount;
        spec.clusterByShape = true;
        const std::vector<std::uint8_t> slice = MakeSpikeRecords(spec);
        std::memcpy(place + static_cast<std::size_t>(first) * RecordSize, slice.data(), slice.size());
    }
    gData->PrepareAllRecords();
    // Published only after PrepareAllRecords, so the plot reads prepared records.
    Ostrevant3DBase::mSpikeData = gData.get();
}

template <typename Body>
double MeanSeconds(benchmark::State& state, Body&& body) {
    double total = 0.0;
    std::int64_t runs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        body();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++runs;
    }
    return runs > 0 ? total / static_cast<double>(runs) : 0.0;
}

void BM_MeanAndDeviation(benchmark::State& state) {
    LoadRecords();
    DisplayPlotAvgWaveform plot;
    gComputeSeconds = MeanSeconds(state, [&] { benchmark::DoNotOptimize(plot.ComputeMeanAndDeviation(Cluster)); });
    state.SetItemsProcessed(state.iterations() * RecordCount);
}

void BM_PlainSamplePass(benchmark::State& state) {
    LoadRecords();
    const std::uint8_t* buffer = gData->GetRecordBuffer();
    const int maskOffset = gData->GetClusterMaskOffset();
    const int sampleOffset = gData->GetSampleOffset();
    // With Cluster = 2 the mask is 0b10.
    const std::uint32_t mask = 1u << (Cluster - 1);
    gPassSeconds = MeanSeconds(state, [&] {
        std::int64_t sum = 0;
        for (int r = 0; r < RecordCount; ++r) {
            const std::uint8_t* record = buffer + static_cast<std::size_t>(r) * RecordSize;
            std::uint32_t m = 0;
            // memcpy reads the mask at any alignment within the record.
            std::memcpy(&m, record + maskOffset, sizeof m);
            // Non-members are skipped, so only about a third of the records have their samples
            // summed.
            if ((m & mask) == 0) continue;
            // 32 samples × 4 channels = 128 int16 values (256 bytes), copied from sampleOffset.
            std::int16_t samples[32 * 4];
            std::memcpy(samples, record + sampleOffset, sizeof samples);
            for (const std::int16_t s : samples) sum += s;
        }
        benchmark::DoNotOptimize(sum);
    });
    state.SetItemsProcessed(state.iterations() * RecordCount);
}

BENCHMARK(BM_MeanAndDeviation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSamplePass)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The ratio is printed only when the plain pass ran, which also avoids dividing by zero.
    if (gPassSeconds > 0.0)
        std::printf("mean-and-deviation / plain sample pass: %.2f\n", gComputeSeconds / gPassSeconds);
    // The static is cleared before the container is freed, so it never points at released records.
    Ostrevant3DBase::mSpikeData = nullptr;
    gData.reset();
    return 0;
}
