// Opening and saving a 1,000,000-record tetrode file (with header), each measured
// against moving the same bytes with one plain read / write loop in the same run:
// the counters "x_plain" are the ratios of the totals. The open counters also report
// the peak of heap memory while opening into an empty container, over the size of its
// record buffer ("peak_over_buffer"), taken from the kernel's peak resident size.
//
//   build-io-bench/bench/spikefile_bench
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "SpikeFileWriter.h"
#include "data/SpikeDataContainer.h"
#include "platform/ScriptedUserPrompts.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int Records = 1000000;

const std::string& BenchFile() {
    static const std::string path = [] {
        const std::string file = (std::filesystem::temp_directory_path() / "ostrevant-bench-1m.mtt").string();
        SyntheticSpikes spec;
        spec.count = Records;
        spec.clusterNumbers = {0, 1, 2, 3};
        WriteSpikeFile(file, DefaultHeaderText(4), MakeSpikeRecords(spec));
        return file;
    }();
    return path;
}

// A line "<key>: <n> kB" of /proc/self/status, in bytes.
double StatusBytes(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key + ":", 0) == 0) return std::strtod(line.c_str() + key.size() + 1, nullptr) * 1024.0;
    return 0.0;
}

// Starts a new peak of the resident size at the present one.
void ResetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// One plain read of the whole file into a fresh buffer, as the baseline of opening.
double PlainRead(const std::string& path) {
    const auto start = Clock::now();
    const int fd = ::open(path.c_str(), O_RDONLY);
    const std::size_t size = static_cast<std::size_t>(::lseek(fd, 0, SEEK_END));
    ::lseek(fd, 0, SEEK_SET);
    std::unique_ptr<char[]> buffer(new char[size]);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, buffer.get() + done, size - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    benchmark::DoNotOptimize(buffer.get());
    return Seconds(start);
}

// One plain write of `size` bytes into a new file, as the baseline of saving.
double PlainWrite(const std::string& path, const char* bytes, std::size_t size) {
    const auto start = Clock::now();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, bytes + done, size - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return Seconds(start);
}

void OpenAgainstRead(benchmark::State& state, int afterLoadMode) {
    const std::string& path = BenchFile();
    PlainRead(path);   // into the page cache
    double plain = 0.0;
    double open = 0.0;
    double peakOverBuffer = 0.0;
    for (auto _ : state) {
        plain += PlainRead(path);
        SpikeDataContainer data;
        data.SetRecalcFeaturesOnFileLoad(afterLoadMode);
        ResetPeakResident();
        const double before = StatusBytes("VmRSS");
        const auto start = Clock::now();
        if (data.OpenSpikeFile(path) != 0) state.SkipWithError("open failed");
        const double seconds = Seconds(start);
        open += seconds;
        state.SetIterationTime(seconds);
        const double buffer = static_cast<double>(data.GetNumRecords()) * data.GetRecordSize();
        peakOverBuffer = std::max(peakOverBuffer, (StatusBytes("VmHWM") - before) / buffer);
    }
    state.counters["x_plain"] = open / plain;
    state.counters["peak_over_buffer"] = peakOverBuffer;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(std::filesystem::file_size(path)));
}

void BM_OpenWithoutRecalculation(benchmark::State& state) { OpenAgainstRead(state, 0); }
void BM_OpenRecalculatingDefaultFeatures(benchmark::State& state) { OpenAgainstRead(state, 1); }

void BM_SaveAgainstWrite(benchmark::State& state) {
    const std::string& path = BenchFile();
    SpikeDataContainer data;
    data.SetRecalcFeaturesOnFileLoad(0);
    data.OpenSpikeFile(path);
    platform::ScriptedUserPrompts prompts;
    Ostrevant3DBase::mUserPrompts = &prompts;
    const std::string target = path + ".saved.mtt";
    const std::string plainTarget = path + ".plain";
    const std::size_t size = static_cast<std::size_t>(SpikeDataContainer::HeaderSize) + static_cast<std::size_t>(data.GetNumRecords()) * data.GetRecordSize();
    std::unique_ptr<char[]> bytes(new char[size]());
    double plain = 0.0;
    double save = 0.0;
    for (auto _ : state) {
        plain += PlainWrite(plainTarget, bytes.get(), size);
        prompts.QueuePath(target);
        prompts.QueueAnswer(platform::PromptAnswer::Yes);
        const auto start = Clock::now();
        if (data.SaveSpikeFile() != 0) state.SkipWithError("save failed");
        const double seconds = Seconds(start);
        save += seconds;
        state.SetIterationTime(seconds);
    }
    Ostrevant3DBase::mUserPrompts = nullptr;
    std::filesystem::remove(target);
    std::filesystem::remove(plainTarget);
    state.counters["x_plain"] = save / plain;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(size));
}

BENCHMARK(BM_OpenWithoutRecalculation)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(BM_OpenRecalculatingDefaultFeatures)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(BM_SaveAgainstWrite)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

}  // namespace

BENCHMARK_MAIN();
