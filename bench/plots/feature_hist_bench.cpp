// The feature-histogram plot counts every record anew on each draw: two passes over all
// records and eight features through the container interface. Counting a million
// tetrode records against one plain pass that reads the same eight features straight
// from the buffer; prints each benchmark, then the ratio count / plain pass.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

#include "SpikeFileWriter.h"
#include "context/SpikeRecord.h"
#include "data/SpikeDataContainer.h"
#include "plots/DisplayPlotFeatureHist.h"
#include "render/PlotOpenGL.h"

// This program defines the static PlotOpenGL member of Ostrevant3DBase.
PlotOpenGL Ostrevant3DBase::mPlotOpenGL;

namespace {

constexpr int RecordCount = 1000000;
constexpr int SliceCount = 10000;
constexpr int RecordSize = SpikeRecord::TetrodeRecordSize;

std::unique_ptr<SpikeDataContainer> gData;
// main reads these after all benchmarks finish to print the ratio.
double gCountSeconds = 0.0;
double gPassSeconds = 0.0;

void LoadRecords() {
    if (gData) return;
    gData = std::make_unique<SpikeDataContainer>();
    std::uint8_t* place = nullptr;
    if (gData->AddRecords(RecordCount, RecordSize, place) != 0) std::abort();
    for (int first = 0; first < RecordCount; first += SliceCount) {
        SyntheticSpikes spec;
        spec.count = SliceCount;
        spec.seed = 1 + first / SliceCount;
        // Each slice's timestamps start 1000 per record later, so the slice at first = 10,000
        // begins at 1,000,000 + 10,000,000 = 11,000,000.
        spec.firstTimestamp = 1000000 + static_cast<std::uint64_t>(first) * 1000;
        const std::vector<std::uint8_t> slice = MakeSpikeRecords(spec);
        std::memcpy(place + static_cast<std::size_t>(first) * RecordSize, slice.data(), slice.size());
    }
    gData->PrepareAllRecords();
    // The features are computed once here, so both benchmarks read the same stored values and
    // neither one times the computation.
    gData->CreateDefaultFeatures();
    gData->RecalculateFeatures();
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

void BM_FeatureHistogramCount(benchmark::State& state) {
    LoadRecords();
    DisplayPlotFeatureHist plot;
    // DoNotOptimize keeps the histogram result from being discarded.
    gCountSeconds = MeanSeconds(state, [&] { benchmark::DoNotOptimize(plot.ComputeHistograms()); });
    state.SetItemsProcessed(state.iterations() * RecordCount);
}

void BM_PlainFeaturePass(benchmark::State& state) {
    LoadRecords();
    const std::uint8_t* buffer = gData->GetRecordBuffer();
    gPassSeconds = MeanSeconds(state, [&] {
        std::int64_t sum = 0;
        // Reads NumFeatures values per record straight from the buffer: the reading cost without
        // the plot's counting.
        for (int r = 0; r < RecordCount; ++r)
            for (int f = 0; f < SpikeRecord::NumFeatures; ++f)
                sum += SpikeRecord::Feature(buffer + static_cast<std::size_t>(r) * RecordSize, f);
        benchmark::DoNotOptimize(sum);
    });
    state.SetItemsProcessed(state.iterations() * RecordCount);
}

BENCHMARK(BM_FeatureHistogramCount)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainFeaturePass)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The ratio is printed only when the plain pass ran, which also avoids dividing by zero.
    if (gPassSeconds > 0.0)
        std::printf("feature-histogram count / plain feature pass: %.2f\n", gCountSeconds / gPassSeconds);
    // The static is cleared before the container is freed, so it never points at released records.
    Ostrevant3DBase::mSpikeData = nullptr;
    gData.reset();
    return 0;
}
