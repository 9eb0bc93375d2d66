/*
 * Exercises FeatureCalcSet as a whole: default lists for one, two or four channels, replacing
 * slots with parsed strings, converting one-based strings, handing over PCA tables and running
 * ProcessSpike over SpikeRecord byte records. Feature fields start at 7777, so a field that still
 * reads 7777 shows that its calculator refused or computed nothing. The last tests feed random
 * strings and tables, and compare the set's combined peak and valley pass with calling each
 * calculator alone.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "context/SpikeRecord.h"
#include "features/FeatureCalcSet.h"

namespace {

// Sample s of channel c is (c + 1) * (s - 10), so over samples 0 to 31 channel 0 runs from -10 to
// 21 and channel 3 from -40 to 84; every feature field is set to 7777 so unwritten fields can be
// told apart.
std::vector<std::uint8_t> RampRecord(int channels) {
    std::vector<std::uint8_t> record(SpikeRecord::RecordSizeForChannels(channels), 0);
    for (int c = 0; c < channels; ++c)
        for (int s = 0; s < SpikeRecord::NumSamples; ++s)
            SpikeRecord::SetSample(record.data(), channels, s, c, static_cast<std::int16_t>((c + 1) * (s - 10)));
    for (int f = 0; f < SpikeRecord::NumFeatures; ++f) SpikeRecord::SetFeature(record.data(), f, 7777);
    return record;
}

// Reads the text of slots 0 to 7 in order; the status of each GetFeature call is ignored, so an
// empty slot contributes whatever text that call leaves.
std::vector<std::string> Slots(FeatureCalcSet& set) {
    std::vector<std::string> strings;
    for (int i = 0; i < 8; ++i) {
        std::string text;
        set.GetFeature(i, text);
        strings.push_back(text);
    }
    return strings;
}

// Each default setter must return 0, fix the channel count and leave the set ready; the
// single-electrode list fills its last four slots with NthSample at samples 4, 16, 24 and 28.
TEST(FeatureCalcSet, DefaultListsPerChannelCount) {
    struct Case {
        // Member function that installs the defaults, called below through set.*setter.
        int (FeatureCalcSet::*setter)();
        int channels;
        std::vector<std::string> strings;
    };
    const Case cases[] = {
        {&FeatureCalcSet::SetDefaultFeaturesSE, 1,
         {"Peak 0 0", "Valley 1 0", "Energy 2 0", "Height 3 0", "NthSample 4 0 4", "NthSample 5 0 16",
          "NthSample 6 0 24", "NthSample 7 0 28"}},
        {&FeatureCalcSet::SetDefaultFeaturesST, 2,
         {"Peak 0 0", "Peak 1 1", "Valley 2 0", "Valley 3 1", "Energy 4 0", "Energy 5 1", "Height 6 0",
          "Height 7 1"}},
        {&FeatureCalcSet::SetDefaultFeaturesTT, 4,
         {"Peak 0 0 0 31", "Peak 1 1 0 31", "Peak 2 2 0 31", "Peak 3 3 0 31", "Valley 4 0 0 31", "Valley 5 1 0 31",
          "Valley 6 2 0 31", "Valley 7 3 0 31"}},
    };
    for (const Case& c : cases) {
        FeatureCalcSet set;
        EXPECT_EQ((set.*c.setter)(), 0);
        EXPECT_EQ(set.GetNumChannels(), c.channels);
        EXPECT_TRUE(set.IsReady());
        EXPECT_EQ(Slots(set), c.strings);
    }
}

TEST(FeatureCalcSet, ProcessSpikeComputesEveryDefaultOfATetrode) {
    FeatureCalcSet set;
    set.SetDefaultFeaturesTT();
    std::vector<std::uint8_t> record = RampRecord(4);
    const std::vector<std::uint8_t> before = record;
    // The sample pointer is the record's own sample block; peaks come from sample 31 as (c + 1) *
    // 21 and valleys from sample 0 as (c + 1) * -10, e.g. 63 and -30 for channel 2.
    ASSERT_EQ(set.ProcessSpike(record.data(), record.data() + SpikeRecord::SampleOffset), 0);
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(SpikeRecord::Feature(record.data(), c), (c + 1) * 21);
        EXPECT_EQ(SpikeRecord::Feature(record.data(), 4 + c), (c + 1) * -10);
    }
    // Only the feature fields may change: bytes before FeatureOffset and from SampleOffset on must
    // equal the copy.
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + SpikeRecord::FeatureOffset, record.begin()));
    EXPECT_TRUE(std::equal(before.begin() + SpikeRecord::SampleOffset, before.end(),
                           record.begin() + SpikeRecord::SampleOffset));
}

TEST(FeatureCalcSet, ProcessSpikeReadsTheSamplesItIsGiven) {
    FeatureCalcSet set;
    set.SetDefaultFeaturesSE();
    std::vector<std::uint8_t> record = RampRecord(1);
    std::vector<std::uint8_t> elsewhere = RampRecord(1);
    // Sample 3 of channel 0 becomes 999 only in the second record; slot 0 (Peak of channel 0)
    // reading 999 shows the samples come from the pointer argument, not from the record being
    // written.
    SpikeRecord::SetSample(elsewhere.data(), 1, 3, 0, 999);
    ASSERT_EQ(set.ProcessSpike(record.data(), elsewhere.data() + SpikeRecord::SampleOffset), 0);
    EXPECT_EQ(SpikeRecord::Feature(record.data(), 0), 999);
}

TEST(FeatureCalcSet, RefusingKindsKeepTheRecordValueAndEmptySlotsGiveZero) {
    FeatureCalcSet set;
    set.SetDefaultFeaturesST();
    EXPECT_EQ(set.SetFeature("Slope 2 0"), 0);                    // computes nothing
    EXPECT_EQ(set.SetFeature("Peak 3 0 40"), StatusFeatureError);  // slot left empty
    EXPECT_EQ(set.SetFeature("NormalizedPeak 4 0"), 0);           // refuses: peaks of channel 0 and 1 are 0
    // All samples are 0, so every peak is 0; slots 2 and 4 keep 7777 because their calculators
    // compute nothing or refuse, while empty slot 3 is written as 0.
    std::vector<std::uint8_t> record(SpikeRecord::StereotrodeRecordSize, 0);
    for (int f = 0; f < 8; ++f) SpikeRecord::SetFeature(record.data(), f, 7777);
    ASSERT_EQ(set.ProcessSpike(record.data(), record.data() + SpikeRecord::SampleOffset), 0);
    EXPECT_EQ(SpikeRecord::Feature(record.data(), 2), 7777);
    EXPECT_EQ(SpikeRecord::Feature(record.data(), 3), 0);
    EXPECT_EQ(SpikeRecord::Feature(record.data(), 4), 7777);
    std::string text;
    // For an empty slot GetFeature fails, still fills in "Null Feature" and records the error read
    // below.
    EXPECT_EQ(set.GetFeature(3, text), StatusFeatureError);
    EXPECT_EQ(text, "Null Feature");
    EXPECT_EQ(set.GetLastError(), "GetFeature: This feature is not specified");
}

TEST(FeatureCalcSet, RefusedStringsAndTheirSlots) {
    struct Case {
        const char* text;
        const char* error;     // prefix of the recorded error
        bool slotKept;         // slot 2 keeps its default
    };
    // Refusals before parsing (unknown name, fewer than four tokens, a slot outside 0 to 7 or
    // beyond int range) leave slot 2 with its default; strings that fail inside the calculator's
    // parser leave the slot empty.
    const Case cases[] = {
        {"Peaks 2 0", "SetFeature: Unrecognized feature name", true},
        {"Peak 2", "SetFeature: Feature string contains less than 4 arguments", true},
        {"Peak 2 0 40", "SetFeature: Error parsing feature string: \"Peak 2 0 40\"", false},
        {"Peak 2 0 5 x", "SetFeature: Error parsing feature string", false},
        {"Peak 9 0", "SetFeature: Feature index 9 is not valid", true},
        {"Peak -1 0", "SetFeature: Feature index -1 is not valid", true},
        {"Peak 99999999999999 0", "SetFeature: Feature index", true},
    };
    for (const Case& c : cases) {
        FeatureCalcSet set;
        set.SetDefaultFeaturesSE();
        EXPECT_EQ(set.SetFeature(c.text), StatusFeatureError) << c.text;
        // rfind at position 0 returning 0 means the recorded error starts with the expected text.
        EXPECT_EQ(set.GetLastError().rfind(c.error, 0), 0u) << c.text << ": " << set.GetLastError();
        std::string text;
        set.GetFeature(2, text);
        EXPECT_EQ(text, c.slotKept ? "Energy 2 0" : "Null Feature") << c.text;
    }
}

TEST(FeatureCalcSet, GetFeatureOutsideTheSlots) {
    FeatureCalcSet set;
    set.SetDefaultFeaturesTT();
    // Indices 8 and -1 lie outside the eight slots; the call fails and clears the output string
    // instead of leaving "before".
    for (int index : {8, -1}) {
        std::string text = "before";
        EXPECT_EQ(set.GetFeature(index, text), StatusFeatureError);
        EXPECT_EQ(text, "");
    }
}

TEST(FeatureCalcSet, ProcessSpikeWithoutDefaultsRefusesAndLeavesTheRecord) {
    FeatureCalcSet set;
    // A slot can be set on a fresh set, but with no default list ProcessSpike refuses, the set is
    // not ready and every byte of the record stays as it was.
    EXPECT_EQ(set.SetFeature("Peak 0 0"), 0);
    std::vector<std::uint8_t> record = RampRecord(4);
    const std::vector<std::uint8_t> before = record;
    EXPECT_EQ(set.ProcessSpike(record.data(), record.data() + SpikeRecord::SampleOffset), StatusFeatureError);
    EXPECT_EQ(record, before);
    EXPECT_FALSE(set.IsReady());
}

TEST(FeatureCalcSet, ConvertsOlderOneBasedStrings) {
    std::string gcaLine = "GCA_ramp 3 1";
    std::string dotProduct = "DotProduct 2 0 ";
    for (int i = 0; i < 32; ++i) {
        gcaLine += " " + std::to_string(i);
        dotProduct += std::to_string(i) + " ";
    }
    struct Case {
        std::string in;
        int status;
        std::string out;
    };
    // Conversion lowers slot and channel by one, and the NthSample sample number too (5 1 17
    // becomes 4 0 16); a one-based zero, a short or empty string is refused with the text
    // unchanged. A string with a range comes back with a trailing space, and GCA_ramp becomes
    // DotProduct with its 32 values copied as they are.
    const Case cases[] = {
        {"Peak 1 1", 0, "Peak 0 0"},
        {"NthSample 5 1 17", 0, "NthSample 4 0 16"},
        {"NthSample 5 1 0", StatusFeatureError, "NthSample 5 1 0"},
        {"Peak 1 2 1 31", 0, "Peak 0 1 1 31 "},
        {gcaLine, 0, dotProduct},
        {"Peak 0 1", StatusFeatureError, "Peak 0 1"},
        {"Peak 1 0", StatusFeatureError, "Peak 1 0"},
        {"Peak 1", StatusFeatureError, "Peak 1"},
        {"Peak -2147483648 1", StatusFeatureError, "Peak -2147483648 1"},
        {"NthSample 1 1 -2147483648", StatusFeatureError, "NthSample 1 1 -2147483648"},
        {"", StatusFeatureError, ""},
    };
    // One set without defaults converts every case in turn.
    FeatureCalcSet set;
    for (const Case& c : cases) {
        std::string text = c.in;
        EXPECT_EQ(set.ConvertFeatureString(text), c.status) << c.in;
        EXPECT_EQ(text, c.out);
    }
}

TEST(FeatureCalcSet, PcaTablesOnlyForChannelsZeroToThree) {
    FeatureCalcSet set;
    // Channels outside 0 to 3 are refused whatever the tables hold.
    for (int channel : {-1, 4, 1000}) {
        EXPECT_EQ(set.SetPcaData(channel, GslMatrixPtr(gsl_matrix_calloc(32, 32)), std::vector<double>(32)),
                  StatusFeatureError);
    }
    EXPECT_EQ(set.SetPcaData(3, GslMatrixPtr(gsl_matrix_calloc(32, 32)), std::vector<double>(32)), 0);
    // After an accepted hand-over the set holds an eigenvector table for channel 3.
    EXPECT_NE(set.GetPcaEigenvectors()[3], nullptr);
    // New tables for a channel release the old ones and reach existing calculators.
    EXPECT_EQ(set.SetPcaData(3, GslMatrixPtr(gsl_matrix_calloc(32, 32)), std::vector<double>(32)), 0);
}

TEST(FeatureCalcSet, PcaCalculatorUsesTheTablesHandedOverLast) {
    FeatureCalcSet set;
    set.SetDefaultFeaturesTT();
    // Slots 6 and 7 become PCA of channel 2 over samples 0 to 31, for component 1 and for
    // component 40, which no 32-column table has.
    ASSERT_EQ(set.SetFeature("PCA 6 2 0 31 1"), 0);
    ASSERT_EQ(set.SetFeature("PCA 7 2 0 31 40"), 0);   // no such component
    std::vector<std::uint8_t> record = RampRecord(4);
    set.ProcessSpike(record.data(), record.data() + SpikeRecord::SampleOffset);
    // Slot 6 is also refused at this point, before any tables exist.
    EXPECT_EQ(SpikeRecord::Feature(record.data(), 6), 7777);  // no tables yet: refused

    GslMatrixPtr first(gsl_matrix_calloc(32, 32));
    gsl_matrix_set(first.get(), 5, 1, 1.0);  // component 1 weighs sample 5 only
    set.SetPcaData(2, std::move(first), std::vector<double>(32, 0.0));
    set.ProcessSpike(record.data(), record.data() + SpikeRecord::SampleOffset);
    // With only row 5 of column 1 set and zero means, the value is channel 2's sample 5, 3 * (5 -
    // 10) = -15; slot 7 still refuses.
    EXPECT_EQ(SpikeRecord::Feature(record.data(), 6), 3 * (5 - 10));
    EXPECT_EQ(SpikeRecord::Feature(record.data(), 7), 7777);

    GslMatrixPtr second(gsl_matrix_calloc(32, 32));
    gsl_matrix_set(second.get(), 20, 1, 2.0);
    set.SetPcaData(2, std::move(second), std::vector<double>(32, 1.0));
    set.ProcessSpike(record.data(), record.data() + SpikeRecord::SampleOffset);
    // Weight 2 at sample 20 with means of 1 gives 2 * (30 - 1) = 58, so the newest tables are used
    // and the mean is taken off before weighting.
    EXPECT_EQ(SpikeRecord::Feature(record.data(), 6), 2 * (3 * (20 - 10) - 1));

    // Tables of the wrong size are refused by the calculator, never read past.
    set.SetPcaData(2, GslMatrixPtr(gsl_matrix_calloc(4, 4)), std::vector<double>(4, 0.0));
    // Field 6 is reset so that 7777 afterwards proves the 4 by 4 tables produced no value.
    SpikeRecord::SetFeature(record.data(), 6, 7777);
    set.ProcessSpike(record.data(), record.data() + SpikeRecord::SampleOffset);
    EXPECT_EQ(SpikeRecord::Feature(record.data(), 6), 7777);
}

}  // namespace

namespace {

// Strings built from the pieces feature strings are made of, extremes included: every
// one must be accepted or refused without reading outside a record or a table, and
// every slot must keep a calculator of its own index.
TEST(FeatureCalcSet, HostileStringsAndTablesStayInBounds) {
    // The pieces mix every kind name, a lower-case and a GCA_ name, slot and channel numbers on
    // both sides of their limits, values past 16-bit and int range, scale flags with extreme or
    // non-numeric values, quotes, separators and an empty piece.
    const char* pieces[] = {"Peak", "Valley", "Energy", "Height", "Width", "Area", "DotProduct", "NormalizedPeak",
                            "NthSample", "ShapeMatch", "ArctanPeak", "Slope", "FFT", "PCA", "pca", "GCA_x",
                            "0", "1", "3", "4", "7", "8", "31", "32", "-1", "-32770", "32771", "2147483647",
                            "-2147483648", "99999999999999999999", "-m", "-M", "1e308", "nan", "-inf", "\"", "#",
                            ",", "\t", "\"a b\"", ""};
    // A linear congruential generator with a fixed start makes every run draw the same strings;
    // the low eight bits of the state are dropped before reducing to the bound.
    std::uint32_t state = 12345;
    auto next = [&state](std::uint32_t bound) {
        state = state * 1103515245u + 12345u;
        return (state >> 8) % bound;
    };
    FeatureCalcSet sets[3];
    sets[0].SetDefaultFeaturesSE();
    sets[1].SetDefaultFeaturesST();
    sets[2].SetDefaultFeaturesTT();
    const int channels[3] = {1, 2, 4};
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        // Between 1 and 40 pieces, each followed by a comma one time in four and by a space
        // otherwise.
        const int tokens = 1 + static_cast<int>(next(40));
        for (int t = 0; t < tokens; ++t) {
            text += pieces[next(std::size(pieces))];
            text += next(4) == 0 ? "," : " ";
        }
        FeatureCalcSet& set = sets[round % 3];
        // Every 50th round hands over tables of 0 to 39 rows and columns, with no matrix when
        // either is 0, for a channel from -1 to 4 and a mean vector of random length.
        if (round % 50 == 0) {
            const std::size_t rows = next(40), columns = next(40);
            GslMatrixPtr matrix(rows && columns ? gsl_matrix_calloc(rows, columns) : nullptr);
            set.SetPcaData(static_cast<int>(next(6)) - 1, std::move(matrix), std::vector<double>(next(40), 1.0));
        }
        // Both the raw string and its conversion are applied, so strings that only conversion
        // makes valid are tried too.
        set.SetFeature(text);
        std::string converted = text;
        set.ConvertFeatureString(converted);
        set.SetFeature(converted);
        std::vector<std::uint8_t> record = RampRecord(channels[round % 3]);
        // Each set already has its default list, so processing must succeed whatever the slots now
        // hold.
        ASSERT_EQ(set.ProcessSpike(record.data(), record.data() + SpikeRecord::SampleOffset), 0);
        for (int i = 0; i < 8; ++i) {
            const FeatureCalc* calc = set.GetCalculator(i);
            if (calc != nullptr) {
                ASSERT_EQ(calc->GetFeatureIndex(), i) << text;
            }
        }
    }
}

}  // namespace

namespace {

// Sets of "Peak" and "Valley" slots over all samples are computed in one walk over the
// samples: the values must be exactly those of the calculators, slot by slot, for
// waveforms that reach both ends of the 16-bit scale and for flat ones.
TEST(FeatureCalcSet, PeaksAndValleysInOneWalkEqualTheCalculators) {
    // A fixed seed keeps every trial repeatable.
    std::mt19937 random(20261212);
    for (int channels : {1, 2, 4}) {
        for (int trial = 0; trial < 40; ++trial) {
            FeatureCalcSet set;
            if (channels == 4) {
                set.SetDefaultFeaturesTT();
            } else if (channels == 2) {
                set.SetDefaultFeaturesST();
            } else {
                set.SetDefaultFeaturesSE();
            }
            // Each slot becomes Peak or Valley of a random channel, in odd trials with an explicit
            // 0 to 31 range and in even ones without.
            for (int slot = 0; slot < 8; ++slot) {
                const bool peak = random() % 2 == 0;
                const int channel = static_cast<int>(random() % channels);
                const std::string text = std::string(peak ? "Peak " : "Valley ") + std::to_string(slot) + " " +
                                         std::to_string(channel) + (trial % 2 ? " 0 31" : "");
                ASSERT_EQ(set.SetFeature(text), 0) << text;
            }
            std::vector<std::uint8_t> record(SpikeRecord::RecordSizeForChannels(channels));
            // Random bytes fill the whole record, feature fields included; flavour 0 keeps random
            // samples, 1 alternates -32768 and 32767 between neighbours, 2 holds channel c flat at
            // c * 100 - 5, and 3 holds every sample at -32768.
            for (auto& byte : record) byte = static_cast<std::uint8_t>(random());
            const int flavour = trial % 4;
            for (int s = 0; s < SpikeRecord::NumSamples; ++s) {
                for (int c = 0; c < channels; ++c) {
                    std::int16_t v = SpikeRecord::Sample(record.data(), channels, s, c);
                    if (flavour == 1) v = (s + c) % 2 ? 32767 : -32768;
                    if (flavour == 2) v = static_cast<std::int16_t>(c * 100 - 5);
                    if (flavour == 3) v = -32768;
                    SpikeRecord::SetSample(record.data(), channels, s, c, v);
                }
            }
            // The expected record comes from each slot's own calculator applied in slot order to a
            // copy; ProcessSpike must then match it byte for byte.
            std::vector<std::uint8_t> expected = record;
            for (int slot = 0; slot < 8; ++slot) {
                const FeatureCalc* calc = set.GetCalculator(slot);
                if (channels == 4) calc->CalculateTT(expected.data());
                if (channels == 2) calc->CalculateST(expected.data());
                if (channels == 1) calc->CalculateSE(expected.data());
            }
            ASSERT_EQ(set.ProcessSpike(record.data(), record.data() + SpikeRecord::SampleOffset), 0);
            EXPECT_EQ(record, expected) << channels << " channels, trial " << trial;
        }
    }
}

}  // namespace
