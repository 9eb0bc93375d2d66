/*
 * Exercises the single boundary types on spike records. It covers template envelopes per channel
 * and record kind, closed feature ranges, and convex hull point tests from ordinary outlines down
 * to empty, single-point, collinear and far-apart vertex lists. It also pins the exact line each
 * type writes. It checks that template bounds beyond the 16-bit scale, written and read back
 * through ClusterBoundarySet, accept the same samples. The last test compares ContainsPoint with
 * an exact 128-bit reference on random vertex lists.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "clusters/ClusterBoundarySet.h"
#include "clusters/ClusterBoundaryCommand.h"
#include "clusters/ClusterDef.h"
#include "context/SpikeRecord.h"
#include "context/StatusCode.h"

namespace {

std::vector<std::uint8_t> MakeRecord(int channels) {
    std::vector<std::uint8_t> record(SpikeRecord::RecordSizeForChannels(channels), 0);
    // Sample i of channel c holds 1000 c + i, so a wrong interleaving reads wrong values.
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < 32; ++i) SpikeRecord::SetSample(record.data(), channels, i, c, static_cast<std::int16_t>(1000 * c + i));
    return record;
}

// Upper and lower bounds are equal, so the envelope on channel accepts only the 32 values
// MakeRecord put on valueChannel; a different valueChannel gives another channel's samples.
TemplateDef ExactTemplate(int channel, int valueChannel) {
    TemplateDef envelope("UNK", 1, channel);
    for (int i = 0; i < 32; ++i) envelope.mUpper[i] = envelope.mLower[i] = 1000 * valueChannel + i;
    return envelope;
}

// Calls the inside test of the record kind the buffer was built as, chosen by channel count.
bool TestByChannels(const TemplateDef& envelope, const std::uint8_t* record, int channels) {
    switch (channels) {
        case 1: return envelope.IsInsideSE(record);
        case 2: return envelope.IsInsideST(record);
        default: return envelope.IsInsideTT(record);
    }
}

// Builds a single-electrode record whose features 0 and 1 carry the point, the two features the
// hulls built by Hull test.
std::vector<std::uint8_t> PointRecord(int x, int y) {
    std::vector<std::uint8_t> record(SpikeRecord::SingleElectrodeRecordSize, 0);
    SpikeRecord::SetFeature(record.data(), 0, x);
    SpikeRecord::SetFeature(record.data(), 1, y);
    return record;
}

ConvexHullDef Hull(const std::vector<int>& xs, const std::vector<int>& ys) {
    ConvexHullDef hull("UNK", 1, 0, 1);
    hull.SetVertices(xs, ys);
    return hull;
}

}  // namespace

// Channels 0 to 3 are tried on records of 1, 2 and 4 channels, so an envelope on a channel the
// record lacks must be rejected. The neighbour check uses (channel + 1) % channels: on a
// stereotrode, channel 1 tested with channel 0's values 0..31 meets samples 1000..1031 and fails.
// The plain IsInside rejects even an exact template on every kind.
TEST(TemplateDef, ReadsItsChannelOnEveryRecordKind) {
    for (int channels : {1, 2, 4}) {
        const auto record = MakeRecord(channels);
        for (int channel = 0; channel < 4; ++channel) {
            const bool exists = channel < channels;
            EXPECT_EQ(TestByChannels(ExactTemplate(channel, channel), record.data(), channels), exists)
                << channels << " channels, template channel " << channel;
            // The bounds of another channel must not fit: the test reads the right samples.
            if (exists && channels > 1) {
                EXPECT_FALSE(TestByChannels(ExactTemplate(channel, (channel + 1) % channels), record.data(), channels));
            }
        }
        EXPECT_FALSE(ExactTemplate(0, 0).IsInside(record.data()));
    }
}

// Both bounds are inclusive and the first and last samples both take part, as either single change
// below rejects the record; a template on channel -1 rejects it too.
TEST(TemplateDef, BoundsAreInclusiveAndEverySampleCounts) {
    const auto record = MakeRecord(4);
    TemplateDef envelope = ExactTemplate(3, 3);
    EXPECT_TRUE(envelope.IsInsideTT(record.data()));
    envelope.mUpper[31] = 3000 + 30;  // sample 31 is 3031
    EXPECT_FALSE(envelope.IsInsideTT(record.data()));
    envelope.mUpper[31] = 3031;
    envelope.mLower[0] = 3001;  // sample 0 is 3000
    EXPECT_FALSE(envelope.IsInsideTT(record.data()));
    TemplateDef negative("UNK", 1, -1);
    EXPECT_FALSE(negative.IsInsideTT(record.data()));
}

// Feature 2 at -100 and 100 is accepted and -101 and 101 are not, by both IsInside and the
// stereotrode test. A feature index of 9 or -3 given at construction is stored as 0.
TEST(RangeDef, AcceptsItsClosedInterval) {
    RangeDef range("UNK", 1, 2);
    range.mMin = -100;
    range.mMax = 100;
    for (const auto& [value, inside] : std::vector<std::pair<int, bool>>{{-101, false}, {-100, true}, {0, true}, {100, true}, {101, false}}) {
        std::vector<std::uint8_t> record(SpikeRecord::StereotrodeRecordSize, 0);
        SpikeRecord::SetFeature(record.data(), 2, value);
        EXPECT_EQ(range.IsInside(record.data()), inside) << value;
        EXPECT_EQ(range.IsInsideST(record.data()), inside) << value;
    }
    EXPECT_EQ(RangeDef("UNK", 1, 9).mFeature, 0);
    EXPECT_EQ(RangeDef("UNK", 1, -3).mFeature, 0);
}

// A square accepts its corners and edges, and an empty hull accepts nothing. One vertex, a
// repeated vertex, two vertices or three collinear ones accept only points on the segments between
// them, ends included. The far coordinates give edge components of about 4e9, whose products reach
// about 1.6e19, beyond a signed 64-bit range.
TEST(ConvexHullDef, TestsPointsAgainstTheOutline) {
    struct Case {
        const char* what;
        std::vector<int> xs, ys;
        std::vector<std::pair<int, int>> inside, outside;
    };
    const std::vector<Case> cases = {
        {"square", {0, 10, 10, 0}, {0, 0, 10, 10}, {{5, 5}, {10, 5}, {0, 0}}, {{11, 5}, {-1, -1}, {5, 11}}},
        {"no vertices", {}, {}, {}, {{0, 0}}},
        // Without area a hull has no inside: only the points on it belong.
        {"one vertex", {3}, {4}, {{3, 4}}, {{3, 5}, {0, 0}}},
        {"repeated vertex", {2, 2}, {2, 2}, {{2, 2}}, {{2, 3}}},
        {"two vertices", {0, 10}, {0, 10}, {{5, 5}, {10, 10}, {0, 0}}, {{11, 11}, {5, 6}, {-1, -1}}},
        {"on one line", {0, 5, 10}, {0, 0, 0}, {{7, 0}, {0, 0}}, {{7, 1}, {11, 0}}},
        // A vertex listed twice in a row adds no edge to be beyond.
        {"triangle with repeated vertex", {0, 10, 10, 0}, {0, 3, 3, 10}, {{1, 1}, {2, 7}}, {{9, 9}, {-1, 5}}},
        {"far coordinates", {-2000000000, 2000000000, 0}, {-2000000000, -2000000000, 2000000000}, {{0, 0}}, {{0, 2000000001}}},
        // Integer points on slanted edges are on the edge's line, so they pass; one step
        // off the edge they are outside.
        {"on a slanted edge", {-30974, -26588, -2805}, {2255, 12962, 3846},
         {{-26792, 12464}, {-26690, 12713}}, {{-26793, 12464}}},
        {"on another slanted edge", {11250, 10137, 12575}, {30009, 30429, -13787},
         {{11197, 30029}, {11144, 30049}, {11091, 30069}}, {{11197, 30030}}},
    };
    for (const Case& c : cases) {
        const ConvexHullDef hull = Hull(c.xs, c.ys);
        for (const auto& [x, y] : c.inside) EXPECT_TRUE(hull.IsInside(PointRecord(x, y).data())) << c.what << " " << x << "," << y;
        for (const auto& [x, y] : c.outside) EXPECT_FALSE(hull.IsInside(PointRecord(x, y).data())) << c.what << " " << x << "," << y;
    }
}

// SetVertices replaces the old outline and its centroid: (100 + 110 + 110 + 100) / 4 = 105, and
// the old square's inside no longer counts. ParseBoundary then takes features 0 and 1 and the
// vertices (0, 0), (4, 0), (4, 4), (0, 4), whose centroid y is 8 / 4 = 2.
TEST(ConvexHullDef, NewVerticesBringTheirCentroid) {
    ConvexHullDef hull = Hull({0, 10, 10, 0}, {0, 0, 10, 10});
    hull.SetVertices({100, 110, 110, 100}, {100, 100, 110, 110});
    EXPECT_DOUBLE_EQ(hull.CentroidX(), 105.0);
    EXPECT_TRUE(hull.IsInside(PointRecord(105, 105).data()));
    EXPECT_FALSE(hull.IsInside(PointRecord(5, 5).data()));
    EXPECT_EQ(hull.ParseBoundary("0 1 0 0 4 0 4 4 0 4 "), 0);
    EXPECT_DOUBLE_EQ(hull.CentroidY(), 2.0);
    EXPECT_TRUE(hull.IsInside(PointRecord(2, 2).data()));
}

// The 200 points of radius 10000 are reduced to 50. The first 50 alone would cover angles 0 to
// about 88 degrees, leaving (-9000, 0) and (0, -9000) outside, so passing all four axis points
// needs the kept vertices spread around the circle.
TEST(ConvexHullDef, KeepsFiftyVerticesSpreadAroundALongOutline) {
    std::vector<int> xs, ys;
    for (int i = 0; i < 200; ++i) {  // a 200-gon approximated by integers on a circle
        xs.push_back(static_cast<int>(10000 * std::cos(2 * 3.14159265358979 * i / 200)));
        ys.push_back(static_cast<int>(10000 * std::sin(2 * 3.14159265358979 * i / 200)));
    }
    const ConvexHullDef hull = Hull(xs, ys);
    EXPECT_EQ(hull.NumVertices(), 50);
    // Points all around the circle stay inside, not just those near the first vertices.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{9000, 0}, {0, 9000}, {-9000, 0}, {0, -9000}})
        EXPECT_TRUE(hull.IsInside(PointRecord(x, y).data())) << x << "," << y;
}

// Each line is -SetClusterBoundary, the quoted name, the cluster number and the quoted body, whose
// last number is followed by a blank inside the quotes. A range writes its feature, then max
// before min. A hull writes its two features, then each vertex as x y. A template writes its
// channel, then 32 upper lower pairs.
TEST(ClusterDef, WritesTheBoundaryLineByteForByte) {
    RangeDef range("UNK", 3, 2);
    range.mMax = 100;
    range.mMin = -100;
    std::string line;
    ASSERT_EQ(range.GetBoundaryString(line), 0);
    EXPECT_EQ(line, "-SetClusterBoundary \"UNK\" 3 \"Range 2 100 -100 \"");

    const ConvexHullDef hull = [] {
        ConvexHullDef h("ZeroCluster", 0, 4, 5);
        // The vertices -32768 and 32768 are written as they are: hull vertices are not clamped.
        h.SetVertices({0, -32768, 32768}, {7, 0, -1});
        return h;
    }();
    ASSERT_EQ(hull.GetBoundaryString(line), 0);
    EXPECT_EQ(line, "-SetClusterBoundary \"ZeroCluster\" 0 \"ConvexHull 4 5 0 7 -32768 0 32768 -1 \"");

    TemplateDef envelope("UNK", 12, 1);
    std::string expected = "-SetClusterBoundary \"UNK\" 12 \"Template 1 ";
    for (int i = 0; i < 32; ++i) {
        envelope.mUpper[i] = i;
        envelope.mLower[i] = -i;
        expected += std::to_string(i) + " " + std::to_string(-i) + " ";
    }
    expected += "\"";
    ASSERT_EQ(envelope.GetBoundaryString(line), 0);
    EXPECT_EQ(line, expected);
}

// Each refused write returns StatusInvalid and leaves the output string as it was: here a RangeDef
// named "Error", and a hull with no vertices.
TEST(ClusterDef, RefusesToWriteWhatCannotBeWritten) {
    const std::string untouched = "untouched";
    std::string out = untouched;

    RangeDef orphan("Error", 1, 0);
    EXPECT_EQ(orphan.GetBoundaryString(out), StatusInvalid);
    EXPECT_EQ(out, untouched);
    EXPECT_EQ(Hull({}, {}).GetBoundaryString(out), StatusInvalid);  // it would accept nothing
    EXPECT_EQ(out, untouched);

    // Vertices and bounds beyond the AD scale are written as they are.
    ASSERT_EQ(Hull({0, 370000}, {-65535, 0}).GetBoundaryString(out), 0);
    EXPECT_NE(out.find("\"ConvexHull 0 1 0 -65535 370000 0 \""), std::string::npos) << out;

    TemplateDef crossed("UNK", 1, 0);  // written unchanged; the reader decides
    crossed.mUpper[3] = -5;
    crossed.mLower[3] = 5;
    EXPECT_EQ(crossed.GetBoundaryString(out), 0);
}

namespace {

// Each case puts one out-of-scale pair at sample 17 and follows it through the written line,
// SplitLine and SetBoundaryFromString. Writing clamps each bound to -32768..32768, so 40000
// becomes 32768. A pair no 16-bit sample can meet (lower above 32767 or upper below -32768) is
// written as 32768 32768, which still accepts nothing since samples stop at 32767.
TEST(TemplateDef, BoundsBeyondTheScaleAreSavedAndReadBackTestingTheSame) {
    // Bounds beyond -32768..32768 come from lines the reader took without testing them;
    // the saved line must read back and accept exactly the same 16-bit samples.
    struct Case {
        int upper, lower;
        const char* written;  // the pair as the line holds it
    };
    const Case cases[] = {
        {40000, -5, "32768 -5"},      {5, -40000, "5 -32768"},      {2147483647, -2147483647 - 1, "32768 -32768"},
        {40000, 35000, "32768 32768"}, {-35000, -40000, "32768 32768"},  // no sample meets them
        {40000, 32768, "32768 32768"}, {-40000, -40000, "32768 32768"},
    };
    for (const Case& c : cases) {
        TemplateDef original("UNK", 3, 0);
        original.mUpper[17] = c.upper;
        original.mLower[17] = c.lower;
        std::string line;
        ASSERT_EQ(original.GetBoundaryString(line), 0) << c.upper << " " << c.lower;
        EXPECT_NE(line.find(std::string(" ") + c.written + " "), std::string::npos) << line;
        int cluster = 0;
        std::string body;
        // SplitLine takes the cluster number and the body from the written line, as the reader
        // receives them.
        ASSERT_EQ(ClusterBoundaryCommand::SplitLine(line, cluster, body), 0);
        ClusterBoundarySet set("UNK", 3);
        ASSERT_EQ(set.SetBoundaryFromString(body), 0) << line;
        const TemplateDef* read = set.FindTemplate(0);
        ASSERT_NE(read, nullptr);
        // The nine samples sit at and beside each written bound and at both ends of the 16-bit
        // range, so any drift from clamping shows as a differing answer.
        for (const int sample : {-32768, -32767, -6, -5, 0, 5, 6, 32766, 32767}) {
            std::vector<std::uint8_t> record(SpikeRecord::SingleElectrodeRecordSize, 0);
            SpikeRecord::SetSample(record.data(), 1, 17, 0, static_cast<std::int16_t>(sample));
            EXPECT_EQ(read->IsInsideSE(record.data()), original.IsInsideSE(record.data()))
                << c.upper << " " << c.lower << " sample " << sample;
        }
    }
}

}  // namespace

namespace {

// The hull rule spelled out edge by edge in exact arithmetic: a vertex passes; without
// area only points on an edge pass; else a point fails when it lies strictly on the
// other side of some edge's line from the centroid.
bool ReferenceHullTest(const std::vector<int>& xs, const std::vector<int>& ys, std::int64_t px, std::int64_t py) {
    using Wide = __int128;
    // sign maps a 128-bit value to -1, 0 or 1, and cross gives the sign of the 2D cross product u
    // × v; with coordinates inside 32 bits, every product here fits in 128 bits.
    const auto sign = [](Wide v) { return (v > 0) - (v < 0); };
    const auto cross = [&](Wide ux, Wide uy, Wide vx, Wide vy) { return sign(ux * vy - uy * vx); };
    const std::size_t n = xs.size();
    if (n == 0) return false;
    // The centroid stays as coordinate sums: sumX - n * x1 is n times the centroid's offset from
    // the edge start, with the same sign and no division or rounding.
    Wide sumX = 0, sumY = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (xs[i] == px && ys[i] == py) return true;
        sumX += xs[i];
        sumY += ys[i];
    }
    // area turns true once some vertex j lies off the line through vertex 0 and vertex i;
    // coincident or collinear vertices leave it false.
    bool area = false;
    for (std::size_t i = 0; i < n && !area; ++i)
        for (std::size_t j = 0; j < n && !area; ++j)
            area = cross(Wide{xs[j]} - xs[0], Wide{ys[j]} - ys[0], Wide{xs[i]} - xs[0], Wide{ys[i]} - ys[0]) != 0;
    for (std::size_t i = 0; i < n; ++i) {
        // Edge i runs from vertex i to the next one, and the modulo makes the last edge close back
        // to vertex 0.
        const Wide x1 = xs[i], y1 = ys[i], ex = xs[(i + 1) % n] - x1, ey = ys[(i + 1) % n] - y1;
        const int pointSide = cross(ex, ey, px - x1, py - y1);
        // Without area, a point passes only if it lies on an edge's line and inside that edge's
        // bounding box, that is, on the segment itself.
        if (!area) {
            if (pointSide == 0 && px >= std::min(x1, x1 + ex) && px <= std::max(x1, x1 + ex) &&
                py >= std::min(y1, y1 + ey) && py <= std::max(y1, y1 + ey))
                return true;
            continue;
        }
        // A repeated vertex gives a zero edge, whose cross products are 0 for both point and
        // centroid, so it rejects nothing.
        if (pointSide * cross(ex, ey, sumX - Wide(n) * x1, sumY - Wide(n) * y1) < 0) return false;
    }
    // With area, no edge rejected the point; without area, no segment held it.
    return area;
}

// Seed 77 makes every run draw the same lists. Scale 40 crowds vertices into repeats and collinear
// sets, while 2147483647 lets products exceed 64 bits. Lists hold 1 to 12 vertices, and every
// fifth round puts all of them on the line y = x.
TEST(ConvexHullDef, RandomVertexListsFollowTheEdgeRule) {
    std::mt19937 random(77);
    for (const int scale : {40, 1 << 30, 2147483647}) {
        std::uniform_int_distribution<int> coordinate(-scale, scale);
        for (int round = 0; round < 400; ++round) {
            std::vector<int> xs, ys;
            for (int n = std::uniform_int_distribution<int>(1, 12)(random); n > 0; --n) {
                xs.push_back(coordinate(random));
                ys.push_back(round % 5 == 0 ? xs.back() : coordinate(random));  // some on one line
            }
            const ConvexHullDef hull = Hull(xs, ys);
            for (int k = 0; k < 60; ++k) {
                std::int64_t px = coordinate(random), py = coordinate(random);
                // Every fourth probe is taken from a vertex: on it when k is a multiple of 8,
                // otherwise one unit above it.
                if (k % 4 == 0) px = xs[k % xs.size()], py = ys[k % ys.size()] + (k % 8 == 0 ? 0 : 1);
                ASSERT_EQ(hull.ContainsPoint(px, py), ReferenceHullTest(xs, ys, px, py))
                    << "scale " << scale << " round " << round << " point " << px << "," << py;
            }
        }
    }
}

}  // namespace
