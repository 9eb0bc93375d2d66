// The cluster engine's whole-model walks over 1,000,000 synthetic tetrode records with
// 10 clusters (each with 8 ranges, a template and 4 hulls), against the time of one
// plain sequential pass over the same bytes. Prints each benchmark, then the ratios:
//   ReclassifyAllSpikes (counts and quality included) / pass      (target at most 10)
//   UpdateAllClusterStatistics (counts and quality) / pass         (target at most 10)
//   CreateAllBoundariesFromAssignments / pass                      (target at most 20)
// and the resident memory before and after 100 more whole-model passes (reclassification
// with quality; after one to warm up), which must stay flat: the passes share one worker
// pool.
// Run: build-q-bench/bench/reclassify_bench

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "SpikeFileWriter.h"
#include "clusters/ClusterEngine.h"
#include "clusters/ConvexHull.h"
#include "clusters/RColor.h"
#include "clusters/RecordPasses.h"
#include "data/SpikeDataContainer.h"

namespace {

constexpr int RecordCount = 1000000;
constexpr int SliceCount = 10000;
constexpr int Clusters = 10;

std::unique_ptr<SpikeDataContainer> gData;
std::unique_ptr<RColor> gColors;
std::unique_ptr<ClusterEngine> gEngine;
std::map<std::string, double> gSeconds;  // mean seconds per iteration, by benchmark

RecordSpan Span() {
    RecordSpan span;
    span.buffer = gData->GetRecordBuffer();
    span.count = gData->GetNumRecords();
    span.recordSize = gData->GetRecordSize();
    span.channels = gData->GetNumChannels();
    return span;
}

// Eight spike shapes give clusters 1..8 (stored cluster numbers); clusters 9 and 10
// take every other spike of clusters 1 and 2. Each cluster then gets its ranges, the
// template of channel 0 and the hulls of features (0,1), (2,3), (4,5), (6,7) from its
// members, so that reclassification gives back much the same clusters.
void Load() {
    if (gEngine) return;
    gData = std::make_unique<SpikeDataContainer>();
    std::uint8_t* place = nullptr;
    const int size = SpikeRecord::TetrodeRecordSize;
    if (gData->AddRecords(RecordCount, size, place) != 0) std::abort();
    for (int first = 0; first < RecordCount; first += SliceCount) {
        SyntheticSpikes spec;
        spec.channels = 4;
        spec.count = SliceCount;
        spec.seed = 1 + first / SliceCount;
        spec.shapes = 8;
        spec.clusterByShape = true;
        spec.firstTimestamp = 1000000 + static_cast<std::uint64_t>(first) * 1000;
        const std::vector<std::uint8_t> slice = MakeSpikeRecords(spec);
        std::memcpy(place + static_cast<std::size_t>(first) * size, slice.data(), slice.size());
    }
    gData->PrepareAllRecords();
    gData->CreateDefaultFeatures();
    gData->RecalculateFeatures();
    Ostrevant3DBase::mSpikeData = gData.get();

    const RecordSpan span = Span();
    for (int i = 0; i < span.count; i += 2) {
        const int mask = span.Mask(i);
        if (mask & 1) span.SetMask(i, mask | (1 << 8));
        if (mask & 2) span.SetMask(i, mask | (1 << 9));
    }
    gColors = std::make_unique<RColor>();
    gEngine = std::make_unique<ClusterEngine>(*gColors);
    const std::uint32_t bits = (1u << Clusters) - 1;
    const auto extremes = RecordPasses::GatherExtremes(span, bits);
    const auto rows = RecordPasses::GatherFeatureRows(span, bits);
    for (int c = 1; c <= Clusters; ++c) {
        for (int f = 0; f < 8; ++f) gEngine->SetRange(c, f, extremes[c].featureMax[f], extremes[c].featureMin[f]);
        const auto& maxima = extremes[c].sampleMax[0];
        const auto& minima = extremes[c].sampleMin[0];
        gEngine->SetTemplate(c, 0, {maxima.begin(), maxima.end()}, {minima.begin(), minima.end()});
        for (int x = 0; x < 8; x += 2) {
            std::vector<IntPoint> points;
            for (const auto& row : rows[c]) points.push_back({row[x], row[x + 1]});
            ConvexHull::GiftWrap(points);
            points = ConvexHull::LimitHullVertices(points, 50);
            std::vector<int> xs, ys;
            for (const IntPoint& p : points) xs.push_back(p.x), ys.push_back(p.y);
            gEngine->SetConvexHull(c, x, x + 1, xs, ys);
        }
    }
    gEngine->DefineClustersFromSpikes();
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
}

void BM_TetrodePass(benchmark::State& state) {
    Load();
    const std::uint8_t* bytes = gData->GetRecordBuffer();
    const std::size_t length = static_cast<std::size_t>(gData->GetNumRecords()) * gData->GetRecordSize();
    Timed(state, "pass", [&] {
        std::uint64_t sum = 0;
        for (std::size_t i = 0; i + 8 <= length; i += 8) {
            std::uint64_t word;
            std::memcpy(&word, bytes + i, 8);
            sum += word;
        }
        benchmark::DoNotOptimize(sum);
    });
}

void BM_ReclassifyAllSpikes(benchmark::State& state) {
    Load();
    Timed(state, "reclassify", [] { gEngine->ReclassifyAllSpikes(); });
    int populated = 0;
    for (int c = 1; c <= Clusters; ++c) {
        double lRatio = 0.0;
        gEngine->GetLRatio(c, lRatio);
        int count = 0;
        gEngine->GetClusterSpikeCount(c, count);
        populated += count > 0 ? 1 : 0;
        state.counters["lratio_" + std::to_string(c)] = lRatio;
    }
    state.counters["populated"] = populated;
}

void BM_UpdateAllClusterStatistics(benchmark::State& state) {
    Load();
    Timed(state, "statistics", [] { gEngine->UpdateAllClusterStatistics(); });
}

void BM_CreateAllBoundariesFromAssignments(benchmark::State& state) {
    Load();
    Timed(state, "boundaries", [] { gEngine->CreateAllBoundariesFromAssignments(); });
}

BENCHMARK(BM_TetrodePass)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ReclassifyAllSpikes)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_UpdateAllClusterStatistics)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_CreateAllBoundariesFromAssignments)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void PrintRatio(const char* label, const char* work, double target) {
    if (!gSeconds.count(work) || !gSeconds.count("pass")) return;
    const double ratio = gSeconds[work] / gSeconds["pass"];
    std::printf("%-40s %8.2f ms / %7.2f ms = %5.2fx (target <= %.0fx) %s\n", label, gSeconds[work] * 1e3,
                gSeconds["pass"] * 1e3, ratio, target, ratio <= target ? "ok" : "OVER");
}

// VmRSS of this process, in kB (0 when unreadable).
long ResidentKiB() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) return 0;
    char line[256];
    long kib = 0;
    while (std::fgets(line, sizeof line, status) != nullptr)
        if (std::sscanf(line, "VmRSS: %ld kB", &kib) == 1) break;
    std::fclose(status);
    return kib;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nRatios to one sequential pass over the records (1,000,000 tetrode records, 10 clusters):\n");
    PrintRatio("ReclassifyAllSpikes", "reclassify", 10.0);
    PrintRatio("UpdateAllClusterStatistics", "statistics", 10.0);
    PrintRatio("CreateAllBoundariesFromAssignments", "boundaries", 20.0);
    if (gEngine) {
        gEngine->ReclassifyAllSpikes();   // the first pass makes the quality's copies
        const long before = ResidentKiB();
        std::printf("resident memory over 100 whole-model passes: %ld kB before", before);
        long after = before;
        for (int pass = 1; pass <= 100; ++pass) {
            gEngine->ReclassifyAllSpikes();
            if (pass % 25 == 0) std::printf(", %ld kB after %d", after = ResidentKiB(), pass);
        }
        std::printf(" (%+.1f%%)\n", 100.0 * static_cast<double>(after - before) / static_cast<double>(before));
    }
    gEngine.reset();
    gData.reset();
    Ostrevant3DBase::mSpikeData = nullptr;
    return 0;
}
