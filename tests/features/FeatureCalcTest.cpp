/*
 * Checks single feature calculators. A parameterised table installs each string through a
 * FeatureCalcSet, takes back the calculator of the slot named by its second token, runs it on a
 * generated record for one, two or four channels and checks the one field it may write. A second
 * table parses strings straight into calculators of a given kind and checks the text read back.
 * Fields preset to 7777 mark values a calculator must leave alone.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "context/SpikeRecord.h"
#include "features/FeatureCalcKinds.h"
#include "features/FeatureCalcSet.h"

namespace {

using Waveform = std::function<int(int channel, int sample)>;

// Values are cast to 16 bits, so a waveform must stay within that range to be stored as given.
std::vector<std::uint8_t> MakeRecord(int channels, const Waveform& wave) {
    std::vector<std::uint8_t> record(SpikeRecord::RecordSizeForChannels(channels), 0);
    for (int c = 0; c < channels; ++c)
        for (int s = 0; s < SpikeRecord::NumSamples; ++s)
            SpikeRecord::SetSample(record.data(), channels, s, c, static_cast<std::int16_t>(wave(c, s)));
    for (int f = 0; f < SpikeRecord::NumFeatures; ++f) SpikeRecord::SetFeature(record.data(), f, 7777);
    return record;
}

// Any channel count other than 4 or 2 uses the single-electrode entry point.
int Calculate(const FeatureCalc& calc, int channels, std::uint8_t* record) {
    switch (channels) {
        case 4: return calc.CalculateTT(record);
        case 2: return calc.CalculateST(record);
        default: return calc.CalculateSE(record);
    }
}

constexpr int Unchanged = 7777;

// Channel c at sample s is (c + 1) * (10 * s - 100), so channel 0 runs from -100 at sample 0 to
// 210 at sample 31.
const Waveform Ramp = [](int c, int s) { return (c + 1) * (s * 10 - 100); };
const Waveform Flat = [](int, int) { return 5; };
// First maximum at sample 8, first minimum at sample 12.
const Waveform PeakAt8ValleyAt12 = [](int, int s) { return s == 8 ? 500 : (s == 12 ? -500 : 0); };

// Slot 6 on channel 0; the first two values also stand where the first and last sample tokens go.
std::string DotProductString(const std::vector<int>& templateValues) {
    std::string text = "DotProduct 6 0";
    for (int v : templateValues) text += " " + std::to_string(v);
    return text;
}

// Expected values are worked from the waveforms, e.g. NormalizedPeak of channel 1 with peaks 100
// and 300 is 300 over their mean 200, times the default 1000, giving 1500; on four channels 200
// over 250 gives 800.
struct CalcCase {
    const char* label;
    std::string feature;
    int channels;
    Waveform wave;
    int expectedStatus;
    int expectedValue;  // Unchanged when the field must keep its value
};

class FeatureCalcCases : public ::testing::TestWithParam<CalcCase> {};

TEST_P(FeatureCalcCases, ComputesOrRefuses) {
    const CalcCase& c = GetParam();
    FeatureCalcSet set;
    ASSERT_EQ(set.SetFeature(c.feature), 0) << set.GetLastError();
    ArgcArgvProcessor args;
    args.ProcessString(c.feature.c_str());
    // The second token is the slot index, which is also the only field the calculator may write.
    const int index = ParseLeadingInt(args.mArgv[1]);
    const FeatureCalc* calc = set.GetCalculator(index);
    ASSERT_NE(calc, nullptr);
    std::vector<std::uint8_t> record = MakeRecord(c.channels, c.wave);
    const std::vector<std::uint8_t> before = record;
    EXPECT_EQ(Calculate(*calc, c.channels, record.data()), c.expectedStatus);
    EXPECT_EQ(SpikeRecord::Feature(record.data(), index), c.expectedValue);
    for (int f = 0; f < SpikeRecord::NumFeatures; ++f)
        if (f != index) {
            EXPECT_EQ(SpikeRecord::Feature(record.data(), f), Unchanged);
        }
    // Samples and the other fields are never written.
    EXPECT_TRUE(std::equal(before.begin() + SpikeRecord::SampleOffset, before.end(),
                           record.begin() + SpikeRecord::SampleOffset));
}

// 32 values: the first two read as samples 0 and 31, leaving 30 template entries of 1.
std::vector<int> TemplateValues() {
    std::vector<int> values(32, 1);
    values[0] = 0;   // also the first sample
    values[1] = 31;  // also the last sample
    return values;
}

// Worked values: "Peak 0 0 -m 2" limits the range to samples 0 to 2, so channel 0 peaks at -80,
// times 2 is -160; Valley of channel 2 is 3 * -100; Height is 210 - (-100) = 310; Width is 12 - 8
// = 4 samples times 1000; Area of -2 over 32 samples is 64 / 32 = 2; NthSample 16 is 10 * 16 - 100
// = 60; ArctanPeak 785 is 1000 times pi / 4, which the default scale turns into 0.
INSTANTIATE_TEST_SUITE_P(
    Kinds, FeatureCalcCases,
    ::testing::Values(
        CalcCase{"PeakTetrode", "Peak 0 0", 4, Ramp, 0, 210},
        CalcCase{"PeakScaledShortRange", "Peak 0 0 -m 2", 4, Ramp, 0, -160},
        CalcCase{"PeakCaseInsensitive", "peak 0 1", 2, Ramp, 0, 420},
        CalcCase{"PeakSingle", "Peak 0 0", 1, Ramp, 0, 210},
        CalcCase{"ValleyChannel2Tetrode", "Valley 3 2", 4, Ramp, 0, -300},
        CalcCase{"ValleyChannel2Stereotrode", "Valley 3 2", 2, Ramp, StatusFeatureError, Unchanged},
        CalcCase{"ValleyChannel2Single", "Valley 3 2", 1, Ramp, StatusFeatureError, Unchanged},
        CalcCase{"EnergyRms", "Energy 2 0", 4, Flat, 0, 5},
        CalcCase{"HeightOneSample", "Height 3 0 5 5", 4, Ramp, 0, 0},
        CalcCase{"HeightRamp", "Height 3 0", 2, Ramp, 0, 310},
        CalcCase{"Width", "Width 1 0", 4, PeakAt8ValleyAt12, 0, 4000},
        CalcCase{"WidthFlat", "Width 1 0", 4, Flat, StatusFeatureError, Unchanged},
        CalcCase{"WidthAtLowestValue", "Width 1 0", 4, [](int, int) { return -32768; }, StatusFeatureError,
                 Unchanged},
        CalcCase{"WidthOverflow", "Width 1 0 0 31 -m 1e9", 4, PeakAt8ValleyAt12, 0, INT_MIN},
        CalcCase{"WidthHugeScale", "Width 1 0 0 31 -m 1e300", 4, PeakAt8ValleyAt12, 0, INT_MIN},
        CalcCase{"WidthNegativeScale", "Width 1 0 0 31 -m -2.7", 4, PeakAt8ValleyAt12, 0, -8},
        CalcCase{"Area", "Area 5 0", 1, [](int, int) { return -2; }, 0, 2},
        CalcCase{"DotProduct", DotProductString(TemplateValues()), 4, [](int, int) { return 2; }, 0, 11},
        CalcCase{"DotProductNegative", DotProductString(TemplateValues()), 4, [](int, int) { return -2; }, 0,
                 INT_MIN},
        CalcCase{"NormalizedPeakStereotrode", "NormalizedPeak 2 1", 2,
                 [](int c, int s) { return s == 3 ? (c == 0 ? 100 : 300) : 0; }, 0, 1500},
        CalcCase{"NormalizedPeakTetrode", "NormalizedPeak 2 1", 4,
                 [](int c, int s) { return s == 3 ? 100 * (c + 1) : 0; }, 0, 800},
        CalcCase{"NormalizedPeakZeroMean", "NormalizedPeak 2 1", 2, [](int, int) { return 0; }, StatusFeatureError,
                 Unchanged},
        CalcCase{"NormalizedPeakZeroMeanTetrode", "NormalizedPeak 2 1", 4,
                 [](int c, int) { return c == 0 ? 2 : -1; }, StatusFeatureError, Unchanged},
        CalcCase{"NormalizedPeakLowestOverMinusOne", "NormalizedPeak 2 1 0 31 -m 1e12", 2, [](int, int) { return -1; },
                 0, INT_MIN},
        CalcCase{"NormalizedPeakSingle", "NormalizedPeak 2 0", 1, Ramp, StatusFeatureError, Unchanged},
        CalcCase{"NthSample", "NthSample 5 0 16", 4, Ramp, 0, 60},
        CalcCase{"ShapeMatch", "ShapeMatch 1 0", 4, Ramp, 0, Unchanged},
        CalcCase{"Slope", "Slope 1 0", 2, Ramp, 0, Unchanged},
        CalcCase{"FFT", "FFT 1 0", 1, Ramp, 0, Unchanged},
        CalcCase{"ArctanPeakQuarter", "ArctanPeak 4 0", 4, Ramp, 0, 0},
        CalcCase{"ArctanPeakScaled", "ArctanPeak 4 0 0 31 -m 1000", 4, Ramp, 0, 785},
        CalcCase{"ArctanPeakZeroReference", "ArctanPeak 4 1 0 31 -m 1000", 2,
                 [](int c, int) { return c == 0 ? 0 : 5; }, 0, 1570},
        CalcCase{"ArctanPeakZeroOverZero", "ArctanPeak 4 0", 2, [](int, int) { return 0; }, 0, INT_MIN},
        CalcCase{"ArctanPeakSingle", "ArctanPeak 4 0", 1, Ramp, StatusFeatureError, Unchanged},
        CalcCase{"PcaStereotrodeFixed", "PCA 3 1 0 31 0", 2, Ramp, 0, -32768},
        CalcCase{"PcaSingleScaled", "PCA 3 0 0 31 0 -m 2", 1, Ramp, 0, -65536},
        CalcCase{"PcaStereotrodeChannel2", "PCA 3 2 0 31 0", 2, Ramp, StatusFeatureError, Unchanged},
        CalcCase{"PcaTetrodeWithoutTables", "PCA 3 2 0 31 0", 4, Ramp, StatusFeatureError, Unchanged}),
    [](const ::testing::TestParamInfo<CalcCase>& info) { return std::string(info.param.label); });

// make builds a fresh calculator of one kind for a fixed slot; accepted strings must read back
// verbatim, refused ones make GetFeatureString fail with an empty result.
struct ParseCase {
    const char* label;
    std::function<std::unique_ptr<FeatureCalc>()> make;
    std::string text;
    int expectedStatus;
};

class FeatureStringCases : public ::testing::TestWithParam<ParseCase> {};

TEST_P(FeatureStringCases, AcceptsOrRefuses) {
    const ParseCase& c = GetParam();
    std::unique_ptr<FeatureCalc> calc = c.make();
    EXPECT_EQ(calc->SetFeatureString(c.text), c.expectedStatus);
    std::string stored;
    if (c.expectedStatus == 0) {
        EXPECT_EQ(calc->GetFeatureString(stored), 0);
        EXPECT_EQ(stored, c.text);
    } else {
        EXPECT_EQ(calc->GetFeatureString(stored), StatusFeatureError);
        EXPECT_EQ(stored, "");
    }
}

template <typename Kind>
std::function<std::unique_ptr<FeatureCalc>()> Make(int index) {
    return [index] { return std::make_unique<Kind>(index); };
}

std::string Repeat(const std::string& token, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += " " + token;
    return text;
}

// Refusals cover a slot or kind other than the calculator's, channels outside 0 to 3, reversed or
// out-of-range samples, and DotProduct lines not of 35 tokens, which return -1; DotProduct ignores
// its kind word, and extra tokens are accepted.
INSTANTIATE_TEST_SUITE_P(
    Strings, FeatureStringCases,
    ::testing::Values(
        ParseCase{"TooFewTokens", Make<FeatureCalcPeak>(0), "Peak 0", StatusFeatureError},
        ParseCase{"OtherIndex", Make<FeatureCalcPeak>(0), "Peak 1 0", StatusFeatureError},
        ParseCase{"OtherKind", Make<FeatureCalcPeak>(0), "Valley 0 0", StatusFeatureError},
        ParseCase{"ChannelAbove3", Make<FeatureCalcValley>(3), "Valley 3 4", StatusFeatureError},
        ParseCase{"NegativeChannel", Make<FeatureCalcValley>(3), "Valley 3 -1", StatusFeatureError},
        ParseCase{"HugeChannel", Make<FeatureCalcValley>(3), "Valley 3 99999999999999999999", StatusFeatureError},
        ParseCase{"LastBelowFirst", Make<FeatureCalcHeight>(3), "Height 3 0 10 5", StatusFeatureError},
        ParseCase{"FirstOutside", Make<FeatureCalcHeight>(3), "Height 3 0 40", StatusFeatureError},
        ParseCase{"NegativeFirst", Make<FeatureCalcHeight>(3), "Height 3 0 -3 5", StatusFeatureError},
        ParseCase{"NthSampleOutside", Make<FeatureCalcSample>(5), "NthSample 5 0 32", StatusFeatureError},
        ParseCase{"NthSampleNegative", Make<FeatureCalcSample>(5), "NthSample 5 0 -1", StatusFeatureError},
        ParseCase{"DotProduct34", Make<FeatureCalcDotProduct>(6), "DotProduct 6 0" + Repeat("1", 31), -1},
        ParseCase{"DotProduct36", Make<FeatureCalcDotProduct>(6), "DotProduct 6 0" + Repeat("1", 33), -1},
        ParseCase{"DotProductAnyWord", Make<FeatureCalcDotProduct>(6), "Template 6 0 0 31" + Repeat("1", 30), 0},
        ParseCase{"ScaleOnly", Make<FeatureCalcPeak>(0), "Peak 0 0 -m 2", 0},
        ParseCase{"QuotedGarbage", Make<FeatureCalcPeak>(0), "\"Peak 0 0\" \"\" \"\"", StatusFeatureError},
        ParseCase{"ManyTokens", Make<FeatureCalcPeak>(0), "Peak 0 0 0 31" + Repeat("x", 6000), 0}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.label); });

// NthSample's fourth token is both the sample index and the first sample, the last staying 31; for
// Peak, "-m 2" in fourth place leaves first at 0, makes last 2 and also sets the scale to 2.
TEST(FeatureCalc, TokensFourAndFiveAreTheRangeWhateverTheKind) {
    FeatureCalcSample sample(5);
    ASSERT_EQ(sample.SetFeatureString("NthSample 5 0 16"), 0);
    EXPECT_EQ(sample.GetSampleIndex(), 16);
    EXPECT_EQ(sample.GetFirstSample(), 16);
    EXPECT_EQ(sample.GetLastSample(), 31);

    FeatureCalcPeak peak(0);
    ASSERT_EQ(peak.SetFeatureString("Peak 0 0 -m 2"), 0);
    EXPECT_EQ(peak.GetFirstSample(), 0);
    EXPECT_EQ(peak.GetLastSample(), 2);
    EXPECT_DOUBLE_EQ(peak.GetScale(), 2.0);
}

// Magnitudes up to 32770 are kept and larger ones become 0.
TEST(FeatureCalc, DotProductTemplateOutsideLimitsBecomesZero) {
    FeatureCalcDotProduct dot(6);
    std::vector<int> values(32, 5);
    values[0] = 0;
    values[1] = 31;
    values[2] = 32771;
    values[3] = 32770;
    values[4] = -32771;
    values[5] = -32770;
    ASSERT_EQ(dot.SetFeatureString(DotProductString(values)), 0);
    EXPECT_EQ(dot.GetTemplate()[2], 0);
    EXPECT_EQ(dot.GetTemplate()[3], 32770);
    EXPECT_EQ(dot.GetTemplate()[4], 0);
    EXPECT_EQ(dot.GetTemplate()[5], -32770);
}

// Defaults differ by kind: Energy and Area 1/32, Width and NormalizedPeak 1000, Peak 1.
TEST(FeatureCalc, DefaultScalesOfTheKinds) {
    EXPECT_DOUBLE_EQ(FeatureCalcEnergy(0).GetScale(), 1.0 / 32.0);
    EXPECT_DOUBLE_EQ(FeatureCalcArea(0).GetScale(), 1.0 / 32.0);
    EXPECT_DOUBLE_EQ(FeatureCalcWidth(0).GetScale(), 1000.0);
    EXPECT_DOUBLE_EQ(FeatureCalcNormalizedPeak(0).GetScale(), 1000.0);
    EXPECT_DOUBLE_EQ(FeatureCalcPeak(0).GetScale(), 1.0);
}

}  // namespace
