/*
 * Checks the convex hull routines on integer points: gift wrapping in place, the monotone chain
 * over feature rows with x and y picked by feature index, point-in-polygon, the exact turn tests,
 * and two ways of bounding a hull with fewer vertices. In these cases the gift-wrapped hull starts
 * at the lowest, then leftmost, point and runs counterclockwise, while the monotone chain's hull
 * is clockwise. The hull is therefore reversed before IsPointInPolygon, and hulls are compared as
 * sets of corners rather than as vertex lists. Random sets at small and full 32-bit ranges check
 * that both methods agree.
 */
#include "clusters/ConvexHull.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {

using Points = std::vector<IntPoint>;
using ConvexHull::FeatureRow;

// The corners of a polygon, without repeated vertices and without vertices on the
// straight line through their neighbours, as a set.
std::set<std::pair<int, int>> Corners(const Points& polygon) {
    // Consecutive repeats are dropped first, then copies of the first point at the end, so a
    // doubled hull such as {7,-2},{7,-2} comes down to one point.
    Points p;
    for (const IntPoint& v : polygon)
        if (p.empty() || !(p.back() == v)) p.push_back(v);
    while (p.size() > 1 && p.back() == p.front()) p.pop_back();
    std::set<std::pair<int, int>> corners;
    const std::size_t n = p.size();
    // A vertex is kept when its neighbours make a real turn at it; with fewer than 3 points every
    // point is kept, since there is no turn to test.
    for (std::size_t i = 0; i < n; ++i) {
        const IntPoint a = p[(i + n - 1) % n];
        const IntPoint c = p[(i + 1) % n];
        if (n < 3 || ConvexHull::CrossProductSign(p[i], a, c) != 0) corners.insert({p[i].x, p[i].y});
    }
    return corners;
}

std::vector<FeatureRow> RowsOf(const Points& points) {
    std::vector<FeatureRow> rows;
    // x and y go to features 0 and 1, and the other six stay 0.
    for (const IntPoint& p : points) rows.push_back(FeatureRow{p.x, p.y, 0, 0, 0, 0, 0, 0});
    return rows;
}

Points MonotoneHullOf(const Points& points) {
    std::vector<FeatureRow> rows = RowsOf(points);
    // MonotoneChainHull takes rows already sorted by the x feature; rows with equal x may stay in
    // any order, as the next test but two checks.
    std::stable_sort(rows.begin(), rows.end(), ConvexHull::CompareRowsByFeature{0});
    return ConvexHull::MonotoneChainHull(rows, 0, 1);
}

Points Reversed(Points p) {
    std::reverse(p.begin(), p.end());
    return p;
}

TEST(ConvexHull, GiftWrapExamples) {
    struct Case {
        const char* name;
        Points in;
        Points out;
    };
    // Points inside or on an edge between corners are dropped, collinear input keeps only its two
    // ends, and a single point comes back twice.
    const Case cases[] = {
        {"square with inner point", {{0, 0}, {3, 0}, {3, 3}, {0, 3}, {1, 2}}, {{0, 0}, {3, 0}, {3, 3}, {0, 3}}},
        {"point on the low-high line", {{0, 0}, {3, 0}, {3, 3}, {0, 3}, {1, 1}}, {{0, 0}, {3, 0}, {3, 3}, {0, 3}}},
        {"kite", {{0, 0}, {2, 1}, {4, 0}, {2, 3}}, {{0, 0}, {4, 0}, {2, 3}}},
        {"one point", {{7, -2}}, {{7, -2}, {7, -2}}},
        {"two points", {{1, 5}, {0, 0}}, {{0, 0}, {1, 5}}},
        {"one height keeps both ends", {{2, 4}, {-3, 4}, {9, 4}, {0, 4}}, {{-3, 4}, {9, 4}}},
        {"collinear slope", {{0, 0}, {2, 2}, {1, 1}, {3, 3}}, {{0, 0}, {3, 3}}},
    };
    for (const Case& c : cases) {
        Points points = c.in;
        EXPECT_TRUE(ConvexHull::GiftWrap(points)) << c.name;
        EXPECT_EQ(points, c.out) << c.name;
    }
    // An empty set gives false and stays empty.
    Points empty;
    EXPECT_FALSE(ConvexHull::GiftWrap(empty));
    EXPECT_TRUE(empty.empty());
}

TEST(ConvexHull, MonotoneChainIgnoresOrderOfEqualX) {
    // b lies inside the triangle of a, c and d, and is dropped whichever of b and c comes first in
    // the rows.
    const FeatureRow a{0, 0}, b{2, 1}, c{2, 3}, d{4, 0};
    for (const auto& rows : {std::vector<FeatureRow>{a, b, c, d}, std::vector<FeatureRow>{a, c, b, d}}) {
        EXPECT_EQ(ConvexHull::MonotoneChainHull(rows, 0, 1), (Points{{0, 0}, {2, 3}, {4, 0}}));
    }
    // A single row is doubled, as in GiftWrap.
    EXPECT_EQ(ConvexHull::MonotoneChainHull({FeatureRow{5, 6}}, 0, 1), (Points{{5, 6}, {5, 6}}));
    // Features are picked by index: x from feature 3, y from feature 7.
    const FeatureRow r1{0, 0, 0, -1, 0, 0, 0, 10}, r2{0, 0, 0, 4, 0, 0, 0, -10};
    EXPECT_EQ(ConvexHull::MonotoneChainHull({r1, r2}, 3, 7), (Points{{-1, 10}, {4, -10}}));
}

TEST(ConvexHull, PointInPolygon) {
    const Points square{{0, 0}, {3, 0}, {3, 3}, {0, 3}};
    const Points segment{{0, 0}, {4, 4}, {2, 2}};
    struct Case {
        const Points* polygon;
        int x, y;
        bool inside;
    };
    // Two vertices enclose no area, so even a vertex of theirs is outside.
    const Points twoVertices{{0, 0}, {5, 5}};
    // Edges and corners count as inside, as (3,2) and (0,0) show. The three collinear vertices of
    // segment contain (3,3) between its ends, but not (5,5) beyond them or (1,2) beside them.
    const Case cases[] = {
        {&square, 1, 1, true},   {&square, 3, 2, true},   {&square, 0, 0, true},  {&square, 4, 1, false},
        {&square, -1, 1, false}, {&square, 1, 4, false},  {&twoVertices, 0, 0, false},
        {&segment, 3, 3, true},  {&segment, 5, 5, false}, {&segment, 1, 2, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConvexHull::IsPointInPolygon(*c.polygon, c.x, c.y), c.inside) << c.x << "," << c.y;
}

TEST(ConvexHull, TurnTestsExactAtThe32BitLimits) {
    // Coordinate differences here reach 2^32 − 1, beyond int, and a product of two of them comes
    // near 2^64, beyond a signed 64-bit integer, so a turn test that overflowed or rounded would
    // fail these checks.
    const IntPoint low{INT_MIN, INT_MIN}, high{INT_MAX, INT_MAX};
    // -1 marks a point left of the directed line from the first point to the second, 1 a point to
    // its right, and 0 a point on it.
    EXPECT_EQ(ConvexHull::CrossProductSign(low, high, {INT_MIN, INT_MAX}), -1);  // above the diagonal
    EXPECT_EQ(ConvexHull::CrossProductSign(low, high, {INT_MAX, INT_MIN}), 1);
    EXPECT_EQ(ConvexHull::CrossProductSign(low, high, {0, 0}), 0);
    // One unit off the diagonal still counts, though float would lose it.
    EXPECT_EQ(ConvexHull::CrossProductSign(low, high, {INT_MAX - 1, INT_MAX}), -1);
    // Swapping the edge's ends flips the answer, and any point on the line through it, such as
    // (−7,−7), gives 0.
    EXPECT_EQ(ConvexHull::EdgeAngle(low, high, {INT_MAX - 1, INT_MAX}), -1);  // left of the edge up the diagonal
    EXPECT_EQ(ConvexHull::EdgeAngle(high, low, {INT_MAX - 1, INT_MAX}), 1);   // right of the edge down it
    EXPECT_EQ(ConvexHull::EdgeAngle(high, low, {-7, -7}), 0);

    // The origin and (INT_MAX − 1, 5) lie inside the square of extremes and drop out; (INT_MAX,
    // 0), on its right edge, counts as inside.
    Points corners{{INT_MIN, INT_MIN}, {INT_MAX, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MAX}, {0, 0}, {INT_MAX - 1, 5}};
    ASSERT_TRUE(ConvexHull::GiftWrap(corners));
    EXPECT_EQ(corners, (Points{{INT_MIN, INT_MIN}, {INT_MAX, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MAX}}));
    EXPECT_TRUE(ConvexHull::IsPointInPolygon(corners, INT_MAX, 0));
    // A sliver one unit wide: (INT_MAX − 1, INT_MAX) lies one unit outside, across the edge from
    // the top corner back to INT_MIN, while the top corner itself is inside.
    const Points thin{{INT_MIN, INT_MIN}, {INT_MAX, INT_MAX - 1}, {INT_MAX, INT_MAX}};
    EXPECT_FALSE(ConvexHull::IsPointInPolygon(thin, INT_MAX - 1, INT_MAX));
    EXPECT_TRUE(ConvexHull::IsPointInPolygon(thin, INT_MAX, INT_MAX));
}

// Gift wrapping and the monotone chain agree on random sets, small ranges (many ties and
// collinear points) and huge ones alike; every input point lies in both hulls.
TEST(ConvexHull, GiftWrapAndMonotoneChainAgree) {
    std::mt19937 random(7);
    // Range 3 gives many repeated and collinear points, and INT_MAX switches to the full int
    // range; each range has 60 trials of 1 to 40 points.
    const int ranges[] = {3, 50, INT_MAX};
    for (int range : ranges) {
        std::uniform_int_distribution<int> coordinate(range == INT_MAX ? INT_MIN : -range, range);
        for (int trial = 0; trial < 60; ++trial) {
            Points points(1 + trial % 40);
            for (IntPoint& p : points) p = {coordinate(random), coordinate(random)};
            Points wrapped = points;
            ASSERT_TRUE(ConvexHull::GiftWrap(wrapped));
            const Points chained = MonotoneHullOf(points);
            ASSERT_EQ(Corners(wrapped), Corners(chained)) << "range " << range << " trial " << trial;
            // Below 3 corners the hull has no area, and a two-vertex polygon contains nothing, so
            // containment is not checked.
            if (Corners(wrapped).size() < 3) continue;
            for (const IntPoint& p : points) {
                EXPECT_TRUE(ConvexHull::IsPointInPolygon(wrapped, p.x, p.y));
                EXPECT_TRUE(ConvexHull::IsPointInPolygon(Reversed(chained), p.x, p.y));
            }
        }
    }
}

// Points are rounded to the nearest integer; every case keeps centre ± radius within int, the
// widest reaching 2.1e9 against INT_MAX of about 2.147e9.
Points CirclePoints(int count, double radius, double cx, double cy) {
    Points points;
    for (int i = 0; i < count; ++i) {
        const double a = 2.0 * M_PI * i / count;
        points.push_back({static_cast<int>(std::lround(cx + radius * std::cos(a))),
                          static_cast<int>(std::lround(cy + radius * std::sin(a)))});
    }
    return points;
}

TEST(ConvexHull, LimitedHullContainsEveryPoint) {
    struct Case {
        double radius, cx, cy;
    };
    const Case cases[] = {{1e6, 0, 0}, {300, 20, -40}, {2.1e9, 0, 0}, {1e9, 1.1e9, -1.1e9}};
    for (const Case& c : cases) {
        const Points points = CirclePoints(400, c.radius, c.cx, c.cy);
        Points hull = points;
        ASSERT_TRUE(ConvexHull::GiftWrap(hull));
        // More than 50 hull vertices, so LimitHullVertices must actually cut to its limit of 50.
        ASSERT_GT(hull.size(), 50u) << c.radius;
        const Points limited = ConvexHull::LimitHullVertices(hull, 50);
        EXPECT_LE(limited.size(), 50u);
        EXPECT_GE(limited.size(), 3u);
        EXPECT_EQ(limited, ConvexHull::LimitHullVertices(hull, 50));  // deterministic
        for (const IntPoint& p : points) ASSERT_TRUE(ConvexHull::IsPointInPolygon(limited, p.x, p.y)) << c.radius;

        // The clockwise hull of the monotone chain stays clockwise.
        const Points clockwise = ConvexHull::LimitHullVertices(MonotoneHullOf(points), 50);
        EXPECT_LE(clockwise.size(), 50u);
        for (const IntPoint& p : points) ASSERT_TRUE(ConvexHull::IsPointInPolygon(Reversed(clockwise), p.x, p.y));
    }
    const Points small{{0, 0}, {1, 0}, {0, 1}};
    // A hull already under the limit comes back unchanged.
    EXPECT_EQ(ConvexHull::LimitHullVertices(small, 50), small);
}

TEST(ConvexHull, LimitedHullStaysWithinThePointsBox) {
    // Features at the edge of the AD scale: a hull reaching beyond the points' box would
    // leave the scale, and its boundary line could not be written to a cluster file.
    for (const double radius : {32767.0, 32000.0}) {
        const Points points = CirclePoints(400, radius, 0, 0);
        Points hull = points;
        ASSERT_TRUE(ConvexHull::GiftWrap(hull));
        const Points limited = ConvexHull::LimitHullVertices(hull, 50);
        EXPECT_LE(limited.size(), 50u);
        EXPECT_GT(limited.size(), 40u);  // still a close fit, not the octagon of last resort
        // The box of the input points, which every vertex of the limited hull must stay inside.
        int minX = INT_MAX, maxX = INT_MIN, minY = INT_MAX, maxY = INT_MIN;
        for (const IntPoint& p : points) {
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        }
        for (const IntPoint& p : limited) {
            EXPECT_TRUE(p.x >= minX && p.x <= maxX && p.y >= minY && p.y <= maxY) << p.x << "," << p.y;
        }
        for (const IntPoint& p : points) ASSERT_TRUE(ConvexHull::IsPointInPolygon(limited, p.x, p.y)) << radius;
    }
}

TEST(ConvexHull, BoundingOctagonContainsEveryPoint) {
    std::mt19937 random(3);
    std::uniform_int_distribution<int> coordinate(INT_MIN, INT_MAX);
    Points points(200);
    for (IntPoint& p : points) p = {coordinate(random), coordinate(random)};
    // The points span the full 32-bit range, and the octagon must still contain every one.
    const Points octagon = ConvexHull::BoundingOctagon(points);
    EXPECT_LE(octagon.size(), 8u);
    for (const IntPoint& p : points) EXPECT_TRUE(ConvexHull::IsPointInPolygon(octagon, p.x, p.y));
    // A triangle comes back as itself, three vertices in the same order.
    EXPECT_EQ(ConvexHull::BoundingOctagon({{0, 0}, {2, 0}, {0, 2}}), (Points{{0, 0}, {2, 0}, {0, 2}}));
}

}  // namespace
