/*
 * Exercises ClusterBoundarySet on raw spike records and on boundary body text. It covers how
 * classifying adds the set's mask bit and retesting removes it, which cluster numbers own a bit,
 * the order boundaries are listed in, and which bodies are accepted or refused. Records are
 * zero-filled buffers sized for a channel count, and the helpers below assemble bodies so their
 * numbers stay visible. Every case builds its own set, so no state carries from one case to the
 * next.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "clusters/ClusterBoundarySet.h"
#include "context/SpikeRecord.h"
#include "context/StatusCode.h"

namespace {

// Builds a zero-filled tetrode record holding the given cell mask, feature 0 and one sample value
// repeated over all 32 samples of channel 0; the 4 passed to SetSample is the channel count, so
// the value lands at the tetrode interleaving.
std::vector<std::uint8_t> TetrodeRecord(std::uint32_t mask, int feature0, std::int16_t sample) {
    std::vector<std::uint8_t> record(SpikeRecord::TetrodeRecordSize, 0);
    SpikeRecord::SetCellNumber(record.data(), mask);
    SpikeRecord::SetFeature(record.data(), 0, feature0);
    for (int i = 0; i < 32; ++i) SpikeRecord::SetSample(record.data(), 4, i, 0, sample);
    return record;
}

// Writes the kind word, the channel and pairs copies of "upper lower": TemplateBody(2, 2, 5, -5)
// gives "Template 2 5 -5 5 -5 ". With trailingBlank false the last lower bound ends the text, and
// the parser must take that too.
std::string TemplateBody(int channel, int pairs, int upper, int lower, bool trailingBlank = true) {
    std::string body = "Template " + std::to_string(channel);
    for (int i = 0; i < pairs; ++i) body += " " + std::to_string(upper) + " " + std::to_string(lower);
    return body + (trailingBlank ? " " : "");
}

// Builds a hull on features 0 and 1 whose vertex i is (i, -i): HullBody(3) gives "ConvexHull 0 1 0
// 0 1 -1 2 -2 ", the body expected back in the listing test; tail is appended raw to try endings
// without a blank.
std::string HullBody(int pairs, const std::string& tail = "") {
    std::string body = "ConvexHull 0 1 ";
    for (int i = 0; i < pairs; ++i) body += std::to_string(i) + " " + std::to_string(-i) + " ";
    return body + tail;
}

// Which boundaries a set holds, as text, for comparing before and after.
std::vector<std::string> Listing(const ClusterBoundarySet& set) {
    std::vector<std::string> lines;
    set.GetBoundaryStrings(lines);
    return lines;
}

}  // namespace

// A set numbered 3 marks members with bit 1 << (3 - 1) = 4. The range -100..100 is closed, so
// feature 100 joins and 101 does not. Once a template is added both must accept, so samples of 51
// fail the ±50 envelope even though feature 0 = 0 lies in the range.
TEST(ClusterBoundarySet, ClassifiesByEveryBoundary) {
    ClusterBoundarySet set("UNK", 3);
    RangeDef* range = nullptr;
    // GetOrCreateRange returns 0 and a pointer into the set, which the test edits in place to set
    // the bounds.
    ASSERT_EQ(set.GetOrCreateRange(0, range), 0);
    range->mMin = -100;
    range->mMax = 100;

    auto joins = TetrodeRecord(0, 100, 0);
    auto stays = TetrodeRecord(0, 101, 0);
    set.ClassifySpikeTT(joins.data());
    set.ClassifySpikeTT(stays.data());
    EXPECT_EQ(SpikeRecord::CellNumber(joins.data()), 4u);
    EXPECT_EQ(SpikeRecord::CellNumber(stays.data()), 0u);

    // With a template too, a spike inside the range but outside the envelope stays out.
    TemplateDef* envelope = nullptr;
    ASSERT_EQ(set.GetOrCreateTemplate(0, envelope), 0);
    envelope->mUpper.fill(50);
    envelope->mLower.fill(-50);
    auto loud = TetrodeRecord(0, 0, 51);
    auto quiet = TetrodeRecord(0, 0, 50);
    set.ClassifySpikeTT(loud.data());
    set.ClassifySpikeTT(quiet.data());
    EXPECT_EQ(SpikeRecord::CellNumber(loud.data()), 0u);
    EXPECT_EQ(SpikeRecord::CellNumber(quiet.data()), 4u);
}

// Retesting never adds a bit and removes only this set's bit 4. leaving has feature 50, outside
// 0..10, and drops from 0b10100 to 0b10000; staying fits and keeps its bit; outsider fits but was
// never a member, so its mask is untouched.
TEST(ClusterBoundarySet, RetestRemovesOnlyItsOwnBitFromMembers) {
    ClusterBoundarySet set("UNK", 3);
    RangeDef* range = nullptr;
    set.GetOrCreateRange(0, range);
    range->mMin = 0;
    range->mMax = 10;

    auto leaving = TetrodeRecord(0b10100, 50, 0);     // clusters 3 and 5, outside the range
    auto staying = TetrodeRecord(0b00100, 5, 0);      // cluster 3, inside
    auto outsider = TetrodeRecord(0b10000, 5, 0);     // inside but not a member
    for (auto* record : {&leaving, &staying, &outsider}) set.RetestSpikeTT(record->data());
    EXPECT_EQ(SpikeRecord::CellNumber(leaving.data()), 0b10000u);
    EXPECT_EQ(SpikeRecord::CellNumber(staying.data()), 0b00100u);
    EXPECT_EQ(SpikeRecord::CellNumber(outsider.data()), 0b10000u);

    // Clear removes every boundary, so retest drops staying's bit and classify does not put it
    // back.
    set.Clear();  // a set without boundaries accepts nothing
    set.RetestSpikeTT(staying.data());
    EXPECT_EQ(SpikeRecord::CellNumber(staying.data()), 0u);
    set.ClassifySpikeTT(staying.data());
    EXPECT_EQ(SpikeRecord::CellNumber(staying.data()), 0u);
}

// For 0, 33, 40 and 67 ClusterBit is 0, while 32 owns the top bit 1 << 31. So classifying by
// either record kind and retesting leave the mask 0b100001 exactly as it was, even though the
// range accepts the record.
TEST(ClusterBoundarySet, SetsWithoutAMaskBitChangeNoMask) {
    for (int number : {0, 33, 40, 67}) {
        ClusterBoundarySet set(number == 0 ? "ZeroCluster" : "UNK", number);
        RangeDef* range = nullptr;
        set.GetOrCreateRange(0, range);  // accepts everything on the scale
        auto record = TetrodeRecord(0b100001, 0, 0);  // clusters 1 and 6: what 33 means as a mask
        set.ClassifySpikeTT(record.data());
        set.ClassifySpikeSE(record.data());
        set.RetestSpikeTT(record.data());
        EXPECT_EQ(SpikeRecord::CellNumber(record.data()), 0b100001u) << number;
        EXPECT_EQ(set.ClusterBit(), 0u);
    }
    EXPECT_EQ(ClusterBoundarySet("UNK", 32).ClusterBit(), 0x80000000u);
}

// Boundaries added as hull, range, template 3, template 1 come back as templates in channel order,
// then ranges, then hulls, each body quoted in its line.
TEST(ClusterBoundarySet, ListsTemplatesThenRangesThenHulls) {
    ClusterBoundarySet set("UNK", 4);
    ASSERT_EQ(set.SetBoundaryFromString(HullBody(3)), 0);
    ASSERT_EQ(set.SetBoundaryFromString("Range 6 10 0 "), 0);
    ASSERT_EQ(set.SetBoundaryFromString(TemplateBody(3, 32, 5, -5)), 0);
    ASSERT_EQ(set.SetBoundaryFromString(TemplateBody(1, 32, 5, -5)), 0);
    const auto lines = Listing(set);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[0].find("\"Template 1 "), std::string::npos);
    EXPECT_NE(lines[1].find("\"Template 3 "), std::string::npos);
    EXPECT_NE(lines[2].find("\"Range 6 10 0 \""), std::string::npos);
    EXPECT_NE(lines[3].find("\"ConvexHull 0 1 0 0 1 -1 2 -2 \""), std::string::npos);
    // A hull without vertices is neither taken nor listed.
    EXPECT_EQ(set.SetBoundaryFromString("ConvexHull 2 2 "), StatusInvalid);
    // Hulls are looked up here by x * 8 + y of their feature pair, so 18 is the pair 2, 2 that the
    // refused body named, and 1 in the hull test is the pair 0, 1.
    EXPECT_EQ(set.FindConvexHull(2 * 8 + 2), nullptr);
    EXPECT_EQ(Listing(set), lines);
}

// Each body goes into a fresh set numbered 5, and feature 2's range is read back as max,min. Quote
// characters anywhere are dropped before the numbers are read, leading blanks and a missing final
// blank are accepted, and max below min is refused while equal bounds stand. Bounds must fit 32
// signed bits, indices 8 and -1 are refused, a huge index is not wrapped, and the kind word must
// match exactly, case included.
TEST(ClusterBoundarySet, AppliesBodiesAndRefusesHostileOnes) {
    struct Case {
        std::string body;
        int status;
        // After applying: the range of feature 2 as "max,min" or "none"; templates and
        // hull vertex counts are checked where they matter.
        const char* range2;
    };
    const std::vector<Case> cases = {
        {"Range 2 100 -100 ", 0, "100,-100"},
        {"  Range 2 100 -100", 0, "100,-100"},
        {"\"Range\" 2 \"100\" -1\"00 ", 0, "100,-100"},
        {"Range 2 7 7 ", 0, "7,7"},                 // equal bounds read back
        {"Range 2 -100 100 ", StatusInvalid, "none"},
        {"Range 2 40000 -100 ", 0, "40000,-100"},   // features reach far beyond the AD scale
        {"Range 2 2147483647 -2147483648 ", 0, "2147483647,-2147483648"},
        {"Range 2 2147483648 0 ", StatusInvalid, "none"},   // beyond 32 bits
        {"Range 2 99999999999999999999 0 ", StatusInvalid, "none"},
        {"Range 2 0 -99999999999999999999 ", StatusInvalid, "none"},
        {"Range 8 1 0 ", StatusInvalid, "none"},
        {"Range -1 1 0 ", StatusInvalid, "none"},
        {"Range 4294967298 1 0 ", StatusInvalid, "none"},
        {"range 2 1 0 ", StatusInvalid, "none"},
        {"Ranges 2 1 0 ", StatusInvalid, "none"},
        {"Range", StatusInvalid, "none"},
        {"", StatusInvalid, "none"},
        {"\"\"\"", StatusInvalid, "none"},
        {"Template 4 1 0 ", StatusInvalid, "none"},
        {"ConvexHull 8 0 1 1 ", StatusInvalid, "none"},
        {"ConvexHull 0 -1 1 1 ", StatusInvalid, "none"},
    };
    for (const Case& c : cases) {
        ClusterBoundarySet set("UNK", 5);
        EXPECT_EQ(set.SetBoundaryFromString(c.body), c.status) << c.body;
        int max = 0, min = 0;
        // GetRange returns 0 and fills max and min when feature 2 has a range; otherwise "none" is
        // compared.
        const std::string range = set.GetRange(2, max, min) == 0 ? std::to_string(max) + "," + std::to_string(min) : "none";
        EXPECT_EQ(range, c.range2) << c.body;
        // Every refused body must leave the set with no boundary at all.
        if (c.status != 0) {
            EXPECT_TRUE(set.IsEmpty()) << c.body;
        }
    }
}

// A body that fails after its kind and index are read removes the range already stored at that
// index, so the crossed range for feature 2 deletes the earlier one while feature 3 is kept.
TEST(ClusterBoundarySet, AFailedParseDropsTheBoundaryAtThatIndexOnly) {
    ClusterBoundarySet set("UNK", 5);
    ASSERT_EQ(set.SetBoundaryFromString("Range 2 100 -100 "), 0);
    ASSERT_EQ(set.SetBoundaryFromString("Range 3 100 -100 "), 0);
    EXPECT_EQ(set.SetBoundaryFromString("Range 2 -100 100 "), StatusInvalid);
    EXPECT_EQ(set.FindRange(2), nullptr);
    EXPECT_NE(set.FindRange(3), nullptr);
    // A refused kind word or index changes nothing at all.
    EXPECT_EQ(set.SetBoundaryFromString("Range 9 1 0 "), StatusInvalid);
    EXPECT_EQ(set.SetBoundaryFromString("Hull 3 1 0 "), StatusInvalid);
    EXPECT_NE(set.FindRange(3), nullptr);
}

// A template body needs its channel and exactly 32 upper lower pairs. A missing pair or a lone
// extra number is refused, pairs beyond the 32nd are ignored, and crossed bounds are refused. The
// existence check also accepts channel 0, for the body whose empty index token reads as 0.
TEST(ClusterBoundarySet, ReadsTemplateBodies) {
    struct Case {
        std::string body;
        int status;
    };
    const std::vector<Case> cases = {
        {TemplateBody(2, 32, 100, -100), 0},
        {TemplateBody(2, 32, 100, -100, false), 0},          // the last lower bound may end the text
        {TemplateBody(2, 32, 5, 5), 0},                      // equal bounds: a one-spike cluster
        {TemplateBody(2, 32, -5, 5), StatusInvalid},         // crossed bounds
        {TemplateBody(2, 31, 100, -100), StatusInvalid},     // a pair missing
        {TemplateBody(2, 31, 100, -100) + "100", StatusInvalid},
        {TemplateBody(2, 40, 100, -100), 0},                 // text after the 32nd pair is ignored
        {"Template 2 ", StatusInvalid},
        {"Template 2", StatusInvalid},
        {"Template  2 1 0 ", StatusInvalid},                 // empty index token reads 0, then pairs missing
    };
    for (const Case& c : cases) {
        ClusterBoundarySet set("UNK", 5);
        EXPECT_EQ(set.SetBoundaryFromString(c.body), c.status) << c.body;
        EXPECT_EQ(set.FindTemplate(2) != nullptr || set.FindTemplate(0) != nullptr, c.status == 0) << c.body;
    }
    ClusterBoundarySet set("UNK", 5);
    ASSERT_EQ(set.SetBoundaryFromString(TemplateBody(1, 32, 9, 9, false)), 0);
    std::vector<int> maxima, minima;
    // The bounds come back as two 32-element vectors, maxima from the upper bounds and minima from
    // the lower ones.
    ASSERT_EQ(set.GetTemplate(1, maxima, minima), 0);
    EXPECT_EQ(maxima, std::vector<int>(32, 9));
    EXPECT_EQ(minima, std::vector<int>(32, 9));
}

// Reads back the vertex count of hull 0, 1 after each body. Pairs past the 50th are ignored, a
// body with no complete pair is refused, and a final x without its y is dropped. HullBody(2, "7
// 20") yields (0, 0), (1, -1), (7, 20).
TEST(ClusterBoundarySet, ReadsHullBodies) {
    struct Case {
        std::string body;
        int vertices;
    };
    const std::vector<Case> cases = {
        {HullBody(4), 4},
        {HullBody(60), 50},            // the first 50 are kept
        {HullBody(10000), 50},
        {"ConvexHull 0 1 ", 0},        // no vertex: refused
        {"ConvexHull 0 1", 0},
        {"ConvexHull 0 1 7", 0},
        {HullBody(2, "7 20"), 3},      // the last y ends the text without a blank
        {HullBody(2, "7 370000"), 3},  // ... also far beyond the AD scale
        {HullBody(2, "7"), 2},         // an x without its y
        {HullBody(2, "7 "), 2},
    };
    for (const Case& c : cases) {
        ClusterBoundarySet set("UNK", 5);
        // The prefix keeps failure messages short for the 10000-pair body.
        EXPECT_EQ(set.SetBoundaryFromString(c.body), c.vertices > 0 ? 0 : StatusInvalid) << c.body.substr(0, 40);
        const ConvexHullDef* hull = set.FindConvexHull(1);
        EXPECT_EQ(hull != nullptr ? hull->NumVertices() : 0, c.vertices) << c.body.substr(0, 40);
    }
    // A body without vertices leaves the hull that was there.
    {
        ClusterBoundarySet set("UNK", 5);
        ASSERT_EQ(set.SetBoundaryFromString(HullBody(4)), 0);
        // A refused hull body neither replaces nor removes the hull already stored for the same
        // pair, unlike the failed range body above.
        EXPECT_EQ(set.SetBoundaryFromString("ConvexHull 0 1 "), StatusInvalid);
        ASSERT_NE(set.FindConvexHull(1), nullptr);
        EXPECT_EQ(set.FindConvexHull(1)->NumVertices(), 4);
    }
    ClusterBoundarySet set("UNK", 5);
    set.SetBoundaryFromString(HullBody(60));
    std::vector<int> xs, ys;
    ASSERT_EQ(set.GetConvexHull(1, xs, ys), 0);
    // The last kept vertex is pair 49, (49, -49), so the 50 kept are the first 50 in the text.
    EXPECT_EQ(xs.back(), 49);
    EXPECT_EQ(ys.back(), -49);
}

// Cases pair a channel count with the template channel: channel 1 on a single electrode and
// channel 2 on a stereotrode lie beyond the record, so those spikes stay out. The set is numbered
// 2, so a joining spike gets mask 2.
TEST(ClusterBoundarySet, EachRecordKindTestsItsOwnChannelLayout) {
    // Channel c of every sample holds 100 * (c + 1) with the sign alternating by
    // sample, so only the right channel at the right stride fits an envelope.
    struct Case {
        int channels;
        int templateChannel;
        bool joins;
    };
    const Case cases[] = {
        {1, 0, true}, {1, 1, false},  // a single electrode has no channel 1
        {2, 0, true}, {2, 1, true}, {2, 2, false},
        {4, 0, true}, {4, 1, true}, {4, 3, true},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> record(SpikeRecord::RecordSizeForChannels(c.channels), 0);
        for (int channel = 0; channel < c.channels; ++channel)
            for (int i = 0; i < 32; ++i)
                SpikeRecord::SetSample(record.data(), c.channels, i, channel,
                                       static_cast<std::int16_t>((i % 2 ? -1 : 1) * 100 * (channel + 1)));
        ClusterBoundarySet set("UNK", 2);
        TemplateDef* envelope = nullptr;
        ASSERT_EQ(set.GetOrCreateTemplate(c.templateChannel, envelope), 0);
        for (int i = 0; i < 32; ++i)
            envelope->mUpper[i] = envelope->mLower[i] = (i % 2 ? -1 : 1) * 100 * (c.templateChannel + 1);
        switch (c.channels) {
            case 1: set.ClassifySpikeSE(record.data()); break;
            case 2: set.ClassifySpikeST(record.data()); break;
            default: set.ClassifySpikeTT(record.data()); break;
        }
        EXPECT_EQ(SpikeRecord::CellNumber(record.data()), c.joins ? 2u : 0u)
            << c.channels << " channels, template channel " << c.templateChannel;
        if (!c.joins) continue;
        // A member that still fits stays when re-tested by the same record kind.
        switch (c.channels) {
            case 1: set.RetestSpikeSE(record.data()); break;
            case 2: set.RetestSpikeST(record.data()); break;
            default: set.RetestSpikeTT(record.data()); break;
        }
        // The retest keeps bit 2 because the spike still fits the same envelope read by the same
        // layout.
        EXPECT_EQ(SpikeRecord::CellNumber(record.data()), 2u) << c.channels << " channels, retest";
    }
}
