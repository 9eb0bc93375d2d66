// The cluster model's record walks and boundary text over a million synthetic tetrode
// records: one boundary set classifying every record (a template, four ranges and a
// 50-vertex hull), a move of all members of one cluster to another with the recount,
// and the reading of the longest boundary lines (templates and full hulls).
// Run: build/bench/cluster_bench

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>

#include "clusters/ClusterEngine.h"
#include "clusters/RColor.h"
#include "context/SpikeRecord.h"
#include "data/SpikeDataContainer.h"

namespace {

constexpr int RecordCount = 1000000;
// Every record is this many bytes apart in the container, so record i starts at i * RecordSize in
// both the fill loop and the classification loop.
constexpr int RecordSize = SpikeRecord::TetrodeRecordSize;

// Shared by every benchmark in the run: LoadRecords fills it once and it stays alive, so later
// benchmarks reuse the same million records.
std::unique_ptr<SpikeDataContainer> gData;

void LoadRecords() {
    // Returns at once when the records are already loaded, so each benchmark can call this first
    // and only the first call pays for generation.
    if (gData) return;
    gData = std::make_unique<SpikeDataContainer>();
    std::uint8_t* place = nullptr;
    // AddRecords returns the start of the new block through place; any nonzero result aborts,
    // because no benchmark can run without the records.
    if (gData->AddRecords(RecordCount, RecordSize, place) != 0) std::abort();
    // The fixed seed 11 makes every run generate identical records, so timings can be compared
    // across runs.
    std::mt19937 random(11);
    std::uniform_int_distribution<int> feature(-2000, 2000);
    std::uniform_int_distribution<int> sample(-1500, 1500);
    for (int i = 0; i < RecordCount; ++i) {
        std::uint8_t* record = place + static_cast<std::size_t>(i) * RecordSize;
        // Every third record (i = 0, 3, 6, ...) gets cell number 1 and the rest get 0, which gives
        // 333,334 records with cell 1.
        SpikeRecord::SetCellNumber(record, (i % 3 == 0) ? 1u : 0u);
        // Features drawn from -2000..2000 straddle the ±1900 ranges set in FillSet, so some
        // records fall outside a range.
        for (int f = 0; f < 8; ++f) SpikeRecord::SetFeature(record, f, feature(random));
        for (int s = 0; s < 32; ++s)
            for (int c = 0; c < 4; ++c) SpikeRecord::SetSample(record, 4, s, c, static_cast<std::int16_t>(sample(random)));
    }
    // Stored in the static only after every record is written, so it never points at a half-filled
    // container.
    Ostrevant3DBase::mSpikeData = gData.get();
}

// Each GetOrCreate call returns a pointer to the boundary through its second argument, and the
// values are written through that pointer. The template on index 0 is ±1400 at every sample,
// features 0..3 get ranges of ±1900, and one hull is added.
void FillSet(ClusterBoundarySet& set) {
    TemplateDef* envelope = nullptr;
    set.GetOrCreateTemplate(0, envelope);
    envelope->mUpper.fill(1400);
    envelope->mLower.fill(-1400);
    for (int f = 0; f < 4; ++f) {
        RangeDef* range = nullptr;
        set.GetOrCreateRange(f, range);
        range->mMax = 1900;
        range->mMin = -1900;
    }
    std::vector<int> xs, ys;
    // There are 50 points on a circle of radius 1800, truncated toward zero; for example, i = 0
    // gives (1800, 0).
    for (int i = 0; i < 50; ++i) {
        xs.push_back(static_cast<int>(1800 * std::cos(i * 2 * 3.14159265358979 / 50)));
        ys.push_back(static_cast<int>(1800 * std::sin(i * 2 * 3.14159265358979 / 50)));
    }
    ConvexHullDef* hull = nullptr;
    set.GetOrCreateConvexHull(4 * 8 + 5, hull);
    hull->SetVertices(xs, ys);
}

// ClassifySpikeTT's result is ignored; ClobberMemory after each full sweep of a million records
// keeps the calls from being optimised away.
void BM_ClassifyEveryRecord(benchmark::State& state) {
    LoadRecords();
    ClusterBoundarySet set("UNK", 2);
    FillSet(set);
    std::uint8_t* buffer = gData->GetRecordBuffer();
    for (auto _ : state) {
        for (int i = 0; i < RecordCount; ++i) set.ClassifySpikeTT(buffer + static_cast<std::size_t>(i) * RecordSize);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * RecordCount);
}
BENCHMARK(BM_ClassifyEveryRecord)->Unit(benchmark::kMillisecond);

void BM_MoveSpikesBetweenClusters(benchmark::State& state) {
    LoadRecords();
    RColor colors;
    ClusterEngine engine(colors);
    int from = 1, to = 3;
    for (auto _ : state) {
        // Moves the members of from into to, then swaps the pair so the next iteration moves them
        // back. Without the swap, every later iteration would find cluster 1 already empty.
        engine.MoveSpikesToCluster(from, to);
        std::swap(from, to);
    }
    // Counts every record per iteration, not only the moved ones.
    state.SetItemsProcessed(state.iterations() * RecordCount);
}
BENCHMARK(BM_MoveSpikesBetweenClusters)->Unit(benchmark::kMillisecond);

// The lines are built once with extreme values so each number takes its widest text. Hull x runs
// from -32768 to 16232 and y from 32768 to -16183 (for i = 49: -32768 + 49000 and 32768 - 48951).
// The template goes from 32768 / -32768 down to 32737 / -32737. Only the reading is timed.
void BM_ReadLongestBoundaryLines(benchmark::State& state) {
    RColor colors;
    ClusterEngine writer(colors);
    std::vector<int> xs, ys, maxima, minima;
    for (int i = 0; i < 50; ++i) {
        xs.push_back(-32768 + i * 1000);
        ys.push_back(32768 - i * 999);
    }
    for (int i = 0; i < 32; ++i) {
        maxima.push_back(32768 - i);
        minima.push_back(-32768 + i);
    }
    writer.SetConvexHull(5, 6, 7, xs, ys);
    writer.SetTemplate(5, 3, maxima, minima);
    std::vector<std::string> lines;
    writer.GetClusterBoundaryStrings(5, lines);
    // The reader is a separate engine from the writer, so the lines are parsed into an engine that
    // did not produce them.
    ClusterEngine reader(colors);
    for (auto _ : state)
        for (const auto& line : lines) benchmark::DoNotOptimize(reader.SetClusterBoundary(line));
    // Items are boundary lines read, with lines.size() of them per iteration.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lines.size()));
}
BENCHMARK(BM_ReadLongestBoundaryLines);

}  // namespace

BENCHMARK_MAIN();
