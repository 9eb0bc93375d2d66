// The spike-file writer as a user runs it: its options, its usage text, the files it
// writes and refuses to write, and the demo recording.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "SpikeFileWriter.h"
#include "context/SpikeRecord.h"
#include "support/TempDir.h"

namespace {

// This is 64-bit FNV-1a: start from the offset basis, xor in each byte, then multiply by the
// prime, wrapping modulo 2^64. A single changed byte anywhere in the file changes the hash.
std::uint64_t Fnv1a(const std::vector<std::uint8_t>& bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (std::uint8_t b : bytes) hash = (hash ^ b) * 0x100000001b3ull;
    return hash;
}

}  // namespace

// Each case pins the exact size and hash of the file written for one set of options, so any change
// to the generator's output shows up here.
TEST(SpikeFileWriterTool, TheOlderOptionsWriteTheSameBytesAsBefore) {
    const struct {
        const char* arguments;
        const char* file;
        std::size_t size;
        std::uint64_t hash;
    } cases[] = {
        {"a.mtt", "a.mtt", 46784, 0x391a4a3ec16c1bd7ull},
        {"b.mse --count 50 --seed 7 --shapes 5 --noise 3 --cluster-by-shape", "b.mse", 21984, 0xf79f39fe6a231199ull},
        {"c.mst --no-header --clusters 1,2,0 --start 5 --step 100 --count 30", "c.mst", 5280, 0x1de0ec7887318094ull},
    };
    for (const auto& c : cases) {
        TempDir outer;
        // The tool runs in an empty "work" directory, so the file it writes is the only thing in
        // there.
        const std::filesystem::path inner = outer.Path() / "work";
        std::filesystem::create_directory(inner);
        const std::string command = "cd '" + inner.string() + "' && '" OSTREVANT_TOOLS_DIR "/spikefile_writer' " +
                                    c.arguments;
        // std::system returns the raw wait status, which is 0 only when the tool exited normally
        // with status 0.
        ASSERT_EQ(std::system(command.c_str()), 0) << c.arguments;
        const auto bytes = ReadBytes((inner / c.file).string());
        EXPECT_EQ(bytes.size(), c.size) << c.arguments;
        EXPECT_EQ(Fnv1a(bytes), c.hash) << c.arguments;
    }
}

// Help requests must exit with 0 and mistakes with 2. An empty inOut or inErr matches any output,
// because find of an empty string returns 0.
TEST(SpikeFileWriterTool, HelpAndMistakesWriteNoFile) {
    const struct {
        const char* arguments;
        int status;
        const char* inOut;
        const char* inErr;
    } cases[] = {
        {"--help", 0, "usage: spikefile_writer <file.mse|.mst|.mtt> [options]", ""},
        {"-h", 0, "--demo", ""},
        {"out.mtt --count 5 --help", 0, "--cluster-by-shape", ""},
        {"", 2, "", "no file to write"},
        {"--count 5", 2, "", "the first argument is the file to write, not --count"},
        {"out.mtt --frobnicate", 2, "", "unknown option --frobnicate"},
        {"out.mtt 12", 2, "", "unknown option 12"},
        {"out.mtt --count", 2, "", "option --count needs a value"},
    };
    for (const auto& c : cases) {
        TempDir outer;
        const std::filesystem::path inner = outer.Path() / "work";
        std::filesystem::create_directory(inner);
        // Output goes one level up, outside the work directory, so the emptiness check below sees
        // only files the tool itself created.
        const std::string command = "cd '" + inner.string() + "' && '" OSTREVANT_TOOLS_DIR "/spikefile_writer' " +
                                    c.arguments + " >../out.txt 2>../err.txt";
        const int raw = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(raw)) << c.arguments;
        EXPECT_EQ(WEXITSTATUS(raw), c.status) << c.arguments;
        const auto out = ReadBytes((outer.Path() / "out.txt").string());
        const auto err = ReadBytes((outer.Path() / "err.txt").string());
        const std::string outText(out.begin(), out.end()), errText(err.begin(), err.end());
        EXPECT_NE(outText.find(c.inOut), std::string::npos) << c.arguments << "\n" << outText;
        EXPECT_NE(errText.find(c.inErr), std::string::npos) << c.arguments << "\n" << errText;
        if (c.status != 0) {
            EXPECT_NE(errText.find("--help"), std::string::npos) << "points to the usage text";
        }
        // A non-empty directory here means the tool wrote something, even a partial file, before
        // giving up.
        EXPECT_TRUE(std::filesystem::is_empty(inner)) << c.arguments << ": no file may be written";
    }
}

TEST(SpikeFileWriterTool, TheDemoHasUnitsOfDifferentSizesWhoseClustersOverlap) {
    using namespace SpikeRecord;
    SyntheticSpikes spec;
    spec.demo = true;
    spec.count = 6000;
    std::vector<int> unitOf;
    const auto records = MakeSpikeRecords(spec, &unitOf);
    // Each demo record is 304 bytes, with four channels, matching the stride used below.
    ASSERT_EQ(records.size(), 6000u * 304);
    EXPECT_EQ(MakeSpikeRecords(spec), records) << "the same seed, the same recording";

    // Peak height on each channel: the first features a user looks at.
    std::vector<std::array<double, 4>> peaks(spec.count);
    // The last slot counts background spikes, whose unit index equals DemoUnits because the draw
    // fell past every unit's share.
    std::array<int, DemoUnits + 1> counts{};
    for (int i = 0; i < spec.count; ++i) {
        const std::uint8_t* record = records.data() + static_cast<std::size_t>(i) * 304;
        EXPECT_EQ(CellNumber(record), 0u) << "unsorted";
        for (int c = 0; c < 4; ++c) {
            // The search starts at the int16 minimum, so any sample replaces it.
            int top = -32768;
            for (int s = 0; s < NumSamples; ++s) top = std::max<int>(top, Sample(record, 4, s, c));
            peaks[i][c] = top;
        }
        ++counts[unitOf[i]];
    }
    // Only the unit slots are compared; the background slot is left out.
    const auto [smallest, largest] = std::minmax_element(counts.begin(), counts.begin() + DemoUnits);
    EXPECT_GT(*largest, 5 * *smallest) << "units of very different sizes";
    // The unit shares add up to 0.72, which leaves about 28% of spikes as background, well above
    // the 10% bound.
    EXPECT_GT(counts[DemoUnits], spec.count / 10) << "background spikes";

    // The two closest units overlap: some spikes of each lie nearer the other's centre,
    // but most do not, so the cut is worth making.
    std::array<std::array<double, 4>, 2> centre{};
    // Dividing each term by its unit's count makes the sum the mean peak per channel for units 0
    // and 1.
    for (int i = 0; i < spec.count; ++i)
        if (unitOf[i] < 2)
            for (int c = 0; c < 4; ++c) centre[unitOf[i]][c] += peaks[i][c] / counts[unitOf[i]];
    int strays = 0;
    for (int i = 0; i < spec.count; ++i) {
        if (unitOf[i] >= 2) continue;
        double distance[2] = {0, 0};
        for (int u = 0; u < 2; ++u)
            for (int c = 0; c < 4; ++c) distance[u] += (peaks[i][c] - centre[u][c]) * (peaks[i][c] - centre[u][c]);
        // 1 - unitOf[i] picks the other unit of the pair. A stray is a spike whose squared
        // distance to that unit's centre is smaller than to its own.
        if (distance[1 - unitOf[i]] < distance[unitOf[i]]) ++strays;
    }
    const int pair = counts[0] + counts[1];
    // With about 3000 spikes in the pair, the stray count must lie between 15 and 1000.
    EXPECT_GT(strays, pair / 200) << strays << " of " << pair;
    EXPECT_LT(strays, pair / 3) << strays << " of " << pair;

    // And from the command line, with the header the workstation reads.
    TempDir dir;
    const std::string command =
        "cd '" + dir.Path().string() + "' && '" OSTREVANT_TOOLS_DIR "/spikefile_writer' demo.mtt --demo --count 6000";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const auto file = ReadBytes(dir.File("demo.mtt"));
    // The file is the 16384-byte header followed by the records.
    ASSERT_EQ(file.size(), 16384u + records.size());
    // The tool's records match the in-process ones byte for byte, so both use the same default
    // seed and settings.
    EXPECT_TRUE(std::equal(records.begin(), records.end(), file.begin() + 16384));
}
