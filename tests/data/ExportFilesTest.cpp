/*
 * Tests the helpers that export and read back cluster data: output file names, the spike-file
 * extension chosen by record size, MClust binary timestamp files, the cluster number taken from a
 * file name, ASCII timestamp lists and averaged-waveform tables. Records builds stereotrode byte
 * records whose cell-number field holds a cluster mask (bit k-1 for cluster k) and wraps them in a
 * RecordSpan. Each test formats or marks through that span. A spike in several clusters is
 * exported only under its lowest one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "context/SpikeRecord.h"
#include "data/ClusterExportFiles.h"
#include "SpikeFileWriter.h"
#include "support/TempDir.h"

namespace {

using namespace ClusterExportFiles;

// Stereotrode records with chosen timestamps and masks; sample s of channel c of record r
// is r * 100 + c * 10 + s.
struct Records {
    // The span points into this vector, so the vector must not be reassigned or resized once the
    // constructor has run.
    std::vector<std::uint8_t> bytes;
    RecordSpan span;
    // times and masks must have the same length; each mask is written through SetCellNumber, which
    // is where RecordSpan::Mask reads it back.
    Records(const std::vector<std::uint64_t>& times, const std::vector<int>& masks) {
        const int size = SpikeRecord::StereotrodeRecordSize;
        // Zero-filled, so every field not set below reads as zero.
        bytes.assign(times.size() * size, 0);
        for (std::size_t r = 0; r < times.size(); ++r) {
            std::uint8_t* record = bytes.data() + r * size;
            SpikeRecord::SetTimestamp(record, times[r]);
            SpikeRecord::SetCellNumber(record, static_cast<std::uint32_t>(masks[r]));
            // Two channels of 32 samples each, for example record 1, channel 1, sample 5 holds
            // 115; the 2 passed to SetSample matches the channel count given to the span.
            for (int c = 0; c < 2; ++c)
                for (int s = 0; s < 32; ++s)
                    SpikeRecord::SetSample(record, 2, s, c, static_cast<std::int16_t>(r * 100 + c * 10 + s));
        }
        // Pointer, record count, record size and channel count, in the order RecordSpan takes
        // them.
        span = {bytes.data(), static_cast<int>(times.size()), size, 2};
    }
};

TEST(ExportNames, ClusterOutputNames) {
    // The cluster number is zero-padded to two digits, so 7 becomes "_OT_07" and 32 stays
    // "_OT_32".
    EXPECT_EQ(ClusterOutputName("/d", "rat3", 7, ".t"), "/d/rat3_OT_07.t");
    EXPECT_EQ(ClusterOutputName("/d", "rat3", 32, ".txt"), "/d/rat3_OT_32.txt");
    // The extension follows the record size; a size of 0 falls back to ".dat".
    EXPECT_EQ(SpikeFileExtension(304), ".mtt");
    EXPECT_EQ(SpikeFileExtension(176), ".mst");
    EXPECT_EQ(SpikeFileExtension(112), ".mse");
    EXPECT_EQ(SpikeFileExtension(0), ".dat");
}

TEST(ExportMClust, HeaderThenBigEndianHundredMicrosecondUnitsOfTheLowestCluster) {
    // Masks: cluster 1, clusters 1+3 (goes to 1 only), cluster 3, none.
    Records records({123456789, 858993459100ull, 900, 1000}, {1, 5, 4, 0});
    // Cluster 1 takes records 0 and 1, since mask 5 has bit 0 set.
    const auto bytes = FormatMClustTimestamps(records.span, 1);
    const std::string header = "%%BEGINHEADER\n%%ENDHEADER\n";
    // The 26-byte header, then one 4-byte value for each of the two spikes.
    ASSERT_EQ(bytes.size(), 26u + 8u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 26), header);
    // 123456789 / 100 = 1234567 = 0x0012D687; the second keeps the low 32 bits of its quotient.
    const std::vector<std::uint8_t> values(bytes.begin() + 26, bytes.end());
    // 858993459100 / 100 = 8589934591 = 0x1FFFFFFFF, so only FF FF FF FF is written.
    EXPECT_EQ(values, (std::vector<std::uint8_t>{0x00, 0x12, 0xD6, 0x87, 0xFF, 0xFF, 0xFF, 0xFF}));
    // Cluster 3 gets only record 2 (26 + 4 bytes), because record 1 went to cluster 1; cluster 2
    // has no spikes and gets the bare header.
    EXPECT_EQ(FormatMClustTimestamps(records.span, 3).size(), 30u);
    EXPECT_EQ(FormatMClustTimestamps(records.span, 2).size(), 26u);
}

// Each case writes its file, builds fresh records with masks {0, 0, 0, 4} and marks cluster 1. A
// matching value ORs bit 0 into the mask of the first record with that 100-microsecond unit.
TEST(ExportMClust, ReadingMarksMatchingSpikes) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> file;
        std::vector<int> masksAfter;
    };
    // Records at units 10, 10, 20, 30 (two share one 100-microsecond unit).
    const std::vector<std::uint64_t> times = {1000, 1050, 2000, 3000};
    const std::string header = "%%BEGINHEADER\n%%ENDHEADER\n";
    // Prepends the 26-byte header to a list of big-endian values.
    auto withHeader = [&](std::vector<std::uint8_t> values) {
        values.insert(values.begin(), header.begin(), header.end());
        return values;
    };
    // A marker that straddles the first 64 KiB block of the search.
    std::vector<std::uint8_t> straddling(65530, 'x');
    // header.begin() + 14 skips "%%BEGINHEADER\n", leaving the 12-byte "%%ENDHEADER\n", which
    // covers offsets 65530 to 65541 and so crosses 65536; the value 30 after it marks record 3 (4
    // | 1 = 5).
    straddling.insert(straddling.end(), header.begin() + 14, header.end());
    straddling.insert(straddling.end(), {0, 0, 0, 30});
    // Record 3 already belongs to cluster 3 (mask 4); the files mark cluster 1.
    const Case cases[] = {
        {"one value marks the first of equal units", withHeader({0, 0, 0, 10}), {1, 0, 0, 4}},
        {"a second equal value marks it again", withHeader({0, 0, 0, 10, 0, 0, 0, 10}), {1, 0, 0, 4}},
        {"no marker: values from offset 0", {0, 0, 0, 20, 0, 0, 0, 30}, {0, 0, 1, 5}},
        {"values beyond the last spike change nothing", withHeader({0, 0, 0, 30, 0, 0, 1, 0}), {0, 0, 0, 5}},
        {"a trailing partial value is ignored", withHeader({0, 0, 0, 20, 0, 0}), {0, 0, 1, 4}},
        {"a value between spikes marks none", withHeader({0, 0, 0, 15}), {0, 0, 0, 4}},
        {"the first marker counts", withHeader(withHeader({0, 0, 0, 20})), {0, 0, 0, 4}},
        {"a marker across the search's blocks", straddling, {0, 0, 0, 5}},
        {"an empty file", {}, {0, 0, 0, 4}},
    };
    // One temporary file is reused and rewritten for every case.
    TempDir dir;
    const std::string path = dir.File("cells_1.t");
    for (const auto& c : cases) {
        Records records(times, {0, 0, 0, 4});
        ASSERT_TRUE(WriteBytes(path, c.file));
        // Reading returns 0 in every case, the empty file included; the cases differ only in the
        // masks they leave.
        EXPECT_EQ(MarkTimestampFile(path, records.span, 1), 0) << c.what;
        std::vector<int> masks;
        // Masks are read back from the records themselves, which MarkTimestampFile changed in
        // place.
        for (int i = 0; i < 4; ++i) masks.push_back(records.span.Mask(i));
        EXPECT_EQ(masks, c.masksAfter) << c.what;
    }
}

// Only the file name counts: the digits after its underscore give the cluster, so "/run_7/cells.t"
// gives 0. Zero padding is accepted, and "rat_12.day2.t" gives 12.
TEST(ExportMClust, ClusterNumberFromTheFileName) {
    struct Case {
        const char* path;
        int cluster;
    };
    const Case cases[] = {
        {"/data/rat3_OT_05.t", 5}, {"/data/rat3_OT_5.t", 5},  {"/data/rat3_OT_33.t", 33},
        {"/data/cells.t", 0},      {"/run_7/cells.t", 0},     {"rat_12.day2.t", 12},
    };
    for (const auto& c : cases) EXPECT_EQ(ClusterNumberFromFileName(c.path), c.cluster) << c.path;
}

TEST(ExportAscii, MicrosecondsPerLineOfTheLowestCluster) {
    // The largest 64-bit timestamp is printed in full. Lines end in CRLF, and record 1 (mask 6) is
    // listed only under cluster 2; cluster 1 has no spikes and yields an empty string.
    Records records({18446744073709551615ull, 5, 7}, {2, 6, 4});  // record 1 in clusters 2 and 3
    EXPECT_EQ(FormatAsciiTimestamps(records.span, 2), "18446744073709551615\r\n5\r\n");
    EXPECT_EQ(FormatAsciiTimestamps(records.span, 3), "7\r\n");
    EXPECT_EQ(FormatAsciiTimestamps(records.span, 1), "");
}

// FormatAvgWaveforms takes the span, the clusters to list, the sampling rate and the volts per AD
// unit of each channel.
TEST(ExportAvgWaveforms, TimeLineAndMeansPerClusterAndChannel) {
    // Records 0 and 2 in cluster 1 (means r = 1: 100 + c*10 + s), record 1 in cluster 2.
    Records records({1, 2, 3}, {1, 2, 1});
    const double noVolts[4] = {0, 0, 0, 0};
    // A scale of 0 for every channel leaves the means in AD units.
    const std::string table = FormatAvgWaveforms(records.span, {1, 4}, 30000.0, noVolts);

    // The time line is in milliseconds with two decimals: at 30000 Hz, sample 1 is 1/30 ms, shown
    // as 0.03, and sample 2 is 0.07.
    ASSERT_EQ(table.substr(0, 18), "0.00, 0.03, 0.07, ");
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < table.size();) {
        const std::size_t end = table.find("\r\n", at);
        ASSERT_NE(end, std::string::npos);
        lines.push_back(table.substr(at, end - at));
        at = end + 2;
    }
    ASSERT_EQ(lines.size(), 5u);  // time line, two channels of cluster 1, two of cluster 4
    // Sample 31 is at 31/30 = 1.033 ms.
    EXPECT_EQ(lines[0].substr(lines[0].size() - 6), ", 1.03");
    // Cluster 1 averages records 0 and 2, so (0 + 200) / 2 = 100 for sample 0 of channel 0.
    EXPECT_EQ(lines[1].substr(0, 10), "100, 101, ");
    // Channel 1, sample 31: 100 + 10 + 31 = 141.
    EXPECT_EQ(lines[2].substr(lines[2].size() - 5), ", 141");
    // Cluster 4 has no spikes: zeros, never NaN.
    std::string zeros;
    for (int i = 0; i < 32; ++i) zeros += i < 31 ? "0, " : "0";
    EXPECT_EQ(lines[3], zeros);
    EXPECT_EQ(lines[4], zeros);

    const double volts[4] = {0.000001, 0.0, 0, 0};
    // A sampling rate of 0 leaves the time line empty, so the table starts with its CRLF; cluster
    // 2 holds only record 1 (100 + c * 10 + s).
    const std::string scaled = FormatAvgWaveforms(records.span, {2}, 0.0, volts);
    EXPECT_EQ(scaled.substr(0, 2), "\r\n");
    // Channel 0 in millivolts (100 x 1000 x 1e-6 = 0.1), channel 1 in AD units.
    EXPECT_EQ(scaled.substr(2, 16), "0.1000, 0.1010, ");
    // Channel 1 has a scale of 0 and stays in AD units: 110, 111, ….
    EXPECT_NE(scaled.find("\r\n110, 111, "), std::string::npos);
    // With no clusters requested, only the empty time line remains.
    EXPECT_EQ(FormatAvgWaveforms(records.span, {}, 0.0, volts), "\r\n");
}

}  // namespace
