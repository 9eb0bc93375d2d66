#include "clusters/ConvexHull.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace ConvexHull {
namespace {

__extension__ typedef __int128 Wide;

struct Vec {
    std::int64_t x;
    std::int64_t y;
};

Vec Minus(IntPoint a, IntPoint b) {
    return {static_cast<std::int64_t>(a.x) - b.x, static_cast<std::int64_t>(a.y) - b.y};
}

int Sign(Wide value) { return (value > 0) - (value < 0); }

// Sign of u x v.
int Cross(Vec u, Vec v) { return Sign(static_cast<Wide>(u.x) * v.y - static_cast<Wide>(v.x) * u.y); }

// Sign of the turn a -> b -> c: positive for a left (counter-clockwise) turn.
int Turn(IntPoint a, IntPoint b, IntPoint c) { return CrossProductSign(b, a, c); }

// True when u points the same way as v and further.
bool SameWayFurther(Vec u, Vec v) {
    if (Cross(u, v) != 0 || Sign(u.x) != Sign(v.x) || Sign(u.y) != Sign(v.y)) return false;
    return std::abs(u.x) + std::abs(u.y) > std::abs(v.x) + std::abs(v.y);
}

// The polar angle of a vector of the upper half-plane (y >= 0), 0 for the positive x
// axis and pi for the negative one, compared exactly: true when u's angle is below v's.
// The zero vector counts as angle 0.
bool AngleLess(Vec u, Vec v) {
    const bool uZero = u.x == 0 && u.y == 0;
    const bool vZero = v.x == 0 && v.y == 0;
    if (vZero) return false;
    if (uZero) return v.y > 0 || v.x < 0;
    const int cross = Cross(u, v);
    if (cross != 0) return cross > 0;
    return u.x > 0 && v.x < 0;  // opposite directions on the x axis: 0 before pi
}

// The next hull vertex has the smallest angle; of points at one angle the furthest, since
// the nearer ones lie on the edge to it (taking a nearer one first would drop the further
// one with the points at or below the new vertex's height).
bool BetterCandidate(Vec v, Vec best) { return AngleLess(v, best) || SameWayFurther(v, best); }

bool OnSegment(IntPoint a, IntPoint b, std::int64_t x, std::int64_t y) {
    const Vec ab = Minus(b, a);
    const Vec ap{x - a.x, y - a.y};
    if (Cross(ab, ap) != 0) return false;
    return std::min<std::int64_t>(a.x, b.x) <= x && x <= std::max<std::int64_t>(a.x, b.x) &&
           std::min<std::int64_t>(a.y, b.y) <= y && y <= std::max<std::int64_t>(a.y, b.y);
}

Wide TwiceSignedArea(const std::vector<IntPoint>& polygon) {
    Wide area = 0;
    const IntPoint origin = polygon.front();
    for (std::size_t i = 1; i + 1 < polygon.size(); ++i) {
        const Vec u = Minus(polygon[i], origin);
        const Vec v = Minus(polygon[i + 1], origin);
        area += static_cast<Wide>(u.x) * v.y - static_cast<Wide>(v.x) * u.y;
    }
    return area;
}

// All points on one horizontal line: the hull is the segment between the extremes.
std::vector<IntPoint> HorizontalExtremes(const std::vector<IntPoint>& points) {
    IntPoint left = points.front();
    IntPoint right = points.front();
    for (const IntPoint& p : points) {
        if (p.x < left.x) left = p;
        if (p.x > right.x) right = p;
    }
    return {left, right};
}

// The monotone chain of one side over the points of that side (in x order, the
// last point included); `keepTurn` is the turn sign the chain keeps (-1 for the upper
// side, which bends clockwise, 1 for the lower side).
std::vector<IntPoint> Chain(const std::vector<IntPoint>& side, int keepTurn) {
    std::vector<IntPoint> stack;
    for (const IntPoint& p : side) {
        while (stack.size() >= 2 && Turn(stack[stack.size() - 2], stack.back(), p) != keepTurn) stack.pop_back();
        stack.push_back(p);
    }
    return stack;
}

bool InsideOrOnTriangle(IntPoint a, IntPoint b, IntPoint c, IntPoint p) {
    return Turn(a, b, p) >= 0 && Turn(b, c, p) >= 0 && Turn(c, a, p) >= 0;
}

bool FitsInt(long double value) { return value >= INT_MIN && value <= INT_MAX; }

// The bounding box of a polygon.
struct Box {
    int minX, maxX, minY, maxY;
    bool Holds(IntPoint p) const { return p.x >= minX && p.x <= maxX && p.y >= minY && p.y <= maxY; }
};

Box BoxOf(const std::vector<IntPoint>& points) {
    Box box{points.front().x, points.front().x, points.front().y, points.front().y};
    for (const IntPoint& p : points) {
        box.minX = std::min(box.minX, p.x);
        box.maxX = std::max(box.maxX, p.x);
        box.minY = std::min(box.minY, p.y);
        box.maxY = std::max(box.maxY, p.y);
    }
    return box;
}

// For the counter-clockwise polygon `h` (no three consecutive vertices collinear), the
// integer point within `box` that may replace vertices i and i+1 so that the polygon
// stays convex and still holds both, with the area it adds; none when the outer edge
// lines do not meet beyond the edge or no integer point near their meeting point will do.
struct Merge {
    IntPoint point;
    long double addedArea;
};

std::optional<Merge> MergeOfEdge(const std::vector<IntPoint>& h, std::size_t i, const Box& box) {
    const std::size_t n = h.size();
    const IntPoint beforePrev = h[(i + n - 2) % n];
    const IntPoint prev = h[(i + n - 1) % n];
    const IntPoint a = h[i];
    const IntPoint b = h[(i + 1) % n];
    const IntPoint next = h[(i + 2) % n];
    const IntPoint afterNext = h[(i + 3) % n];

    const Vec d1 = Minus(a, prev);
    const Vec d2 = Minus(next, b);
    if (Cross(d1, d2) <= 0) return std::nullopt;  // the outer edges diverge

    const long double denom = static_cast<long double>(d1.x) * d2.y - static_cast<long double>(d2.x) * d1.y;
    const Vec pb = Minus(b, prev);
    const long double s = (static_cast<long double>(pb.x) * d2.y - static_cast<long double>(d2.x) * pb.y) / denom;
    const long double mx = prev.x + s * d1.x;
    const long double my = prev.y + s * d1.y;

    // Candidates: the integer points around the meeting point, then the same a little
    // further out along the edge's outer normal (rounding may land just inside).
    const long double nx = static_cast<long double>(b.y) - a.y;
    const long double ny = static_cast<long double>(a.x) - b.x;
    const long double norm = std::sqrt(nx * nx + ny * ny);
    std::optional<Merge> best;
    for (int push = 0; push <= 2 && !best; ++push) {
        const long double cx = mx + push * nx / norm;
        const long double cy = my + push * ny / norm;
        for (const long double qx : {std::floor(cx), std::ceil(cx)}) {
            for (const long double qy : {std::floor(cy), std::ceil(cy)}) {
                if (!FitsInt(qx) || !FitsInt(qy)) continue;
                const IntPoint q{static_cast<int>(qx), static_cast<int>(qy)};
                if (!box.Holds(q)) continue;
                if (Turn(beforePrev, prev, q) < 0 || Turn(prev, q, next) <= 0 || Turn(q, next, afterNext) < 0) continue;
                if (!InsideOrOnTriangle(prev, q, next, a) || !InsideOrOnTriangle(prev, q, next, b)) continue;
                // Twice the area of the triangle a, q, b that the merge adds.
                const long double added = std::fabs((static_cast<long double>(q.x) - a.x) * (static_cast<long double>(b.y) - a.y) -
                                                    (static_cast<long double>(b.x) - a.x) * (static_cast<long double>(q.y) - a.y));
                if (!best || added < best->addedArea) best = Merge{q, added};
            }
        }
    }
    return best;
}

// Drops repeated vertices and vertices on the straight line through their neighbours;
// the outline stays the same.
void DropStraightVertices(std::vector<IntPoint>& h) {
    bool changed = true;
    while (changed && h.size() > 3) {
        changed = false;
        for (std::size_t i = 0; i < h.size() && h.size() > 3; ++i) {
            const std::size_t n = h.size();
            if (Turn(h[(i + n - 1) % n], h[i], h[(i + 1) % n]) == 0) {
                h.erase(h.begin() + static_cast<std::ptrdiff_t>(i));
                changed = true;
            }
        }
    }
}

}  // namespace

int CrossProductSign(IntPoint q, IntPoint r, IntPoint p) { return Cross(Minus(q, r), Minus(p, r)); }

// The same exact turn test: the angle's sign is that of (start - end) x (point - end).
int EdgeAngle(IntPoint edgeStart, IntPoint edgeEnd, IntPoint point) {
    return CrossProductSign(edgeStart, edgeEnd, point);
}

bool GiftWrap(std::vector<IntPoint>& points) {
    if (points.empty()) return false;
    std::size_t lo = 0;
    std::size_t hi = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (points[i].y < points[lo].y) lo = i;
        else if (points[i].y > points[hi].y) hi = i;
    }
    const IntPoint low = points[lo];
    const IntPoint high = points[hi];
    if (low.y == high.y) {
        points = HorizontalExtremes(points);
        return true;
    }

    std::vector<IntPoint> right;
    std::vector<IntPoint> left;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i == lo || i == hi) continue;
        const int side = EdgeAngle(high, low, points[i]);
        if (side < 0) right.push_back(points[i]);
        else if (side > 0) left.push_back(points[i]);
    }

    std::vector<IntPoint> hull{low};
    // Up the right side: from the current vertex, the point of smallest polar angle.
    IntPoint c = low;
    for (;;) {
        const IntPoint* candidate = nullptr;
        for (const IntPoint& p : right) {
            const Vec v = Minus(p, c);
            if (v.y < 0) continue;
            if (candidate == nullptr || BetterCandidate(v, Minus(*candidate, c))) candidate = &p;
        }
        if (candidate == nullptr || AngleLess(Minus(high, c), Minus(*candidate, c))) {
            hull.push_back(high);
            break;
        }
        c = *candidate;
        hull.push_back(c);
        std::erase_if(right, [&](const IntPoint& p) { return p.y <= c.y; });
    }
    // Down the left side, the same seen from below.
    c = high;
    for (;;) {
        const IntPoint* candidate = nullptr;
        for (const IntPoint& p : left) {
            const Vec v = Minus(c, p);
            if (v.y < 0) continue;
            if (candidate == nullptr || BetterCandidate(v, Minus(c, *candidate))) candidate = &p;
        }
        if (candidate == nullptr || AngleLess(Minus(c, low), Minus(c, *candidate))) break;
        c = *candidate;
        hull.push_back(c);
        std::erase_if(left, [&](const IntPoint& p) { return p.y >= c.y; });
    }
    points = std::move(hull);
    return true;
}

bool IsPointInPolygon(const std::vector<IntPoint>& polygon, int x, int y) {
    const std::size_t n = polygon.size();
    if (n < 3) return false;
    const IntPoint p{x, y};
    if (TwiceSignedArea(polygon) == 0) {
        for (std::size_t i = 0; i < n; ++i)
            if (OnSegment(polygon[i], polygon[(i + 1) % n], x, y)) return true;
        return false;
    }
    for (std::size_t i = 0; i < n; ++i) {
        const IntPoint a = polygon[i];
        const IntPoint b = polygon[(i + 1) % n];
        if (EdgeAngle(a, b, p) > 0) return false;  // strictly right of the edge
    }
    return true;
}

std::vector<IntPoint> MonotoneChainHull(const std::vector<FeatureRow>& rows, int featureX, int featureY) {
    if (rows.empty()) return {};
    auto point = [&](const FeatureRow& row) { return IntPoint{row[featureX], row[featureY]}; };

    // Within one x value only the highest point can be on the upper side and only the
    // lowest on the lower side; rows of equal x may come in any order.
    std::vector<IntPoint> upper;
    std::vector<IntPoint> lower;
    for (std::size_t i = 0; i < rows.size();) {
        IntPoint top = point(rows[i]);
        IntPoint bottom = top;
        std::size_t j = i + 1;
        for (; j < rows.size() && rows[j][featureX] == top.x; ++j) {
            const IntPoint p = point(rows[j]);
            if (p.y > top.y) top = p;
            if (p.y < bottom.y) bottom = p;
        }
        upper.push_back(top);
        lower.push_back(bottom);
        i = j;
    }
    std::vector<IntPoint> hull = Chain(upper, -1);
    const std::vector<IntPoint> lowerChain = Chain(lower, 1);
    // Back along the lower side, leaving out its ends where they are the upper side's.
    for (std::size_t k = lowerChain.size(); k-- > 0;) {
        const IntPoint p = lowerChain[k];
        if (k == lowerChain.size() - 1 && p == hull.back()) continue;
        if (k == 0 && p == hull.front()) continue;
        hull.push_back(p);
    }
    if (hull.size() == 1) hull.push_back(hull.front());
    return hull;
}

std::vector<IntPoint> LimitHullVertices(std::vector<IntPoint> hull, std::size_t maxVertices) {
    if (hull.size() <= maxVertices) return hull;
    const bool clockwise = TwiceSignedArea(hull) < 0;
    if (clockwise) std::reverse(hull.begin(), hull.end());
    DropStraightVertices(hull);
    // Merged vertices stay within the hull's own box: the features of spikes at the
    // edge of the AD scale then give vertices on the scale, which boundary lines carry.
    const Box box = BoxOf(hull);
    while (hull.size() > maxVertices) {
        std::optional<Merge> best;
        std::size_t bestEdge = 0;
        for (std::size_t i = 0; i < hull.size(); ++i) {
            const std::optional<Merge> merge = MergeOfEdge(hull, i, box);
            if (merge && (!best || merge->addedArea < best->addedArea)) {
                best = merge;
                bestEdge = i;
            }
        }
        if (!best) {
            hull = BoundingOctagon(hull);
            break;
        }
        const std::size_t n = hull.size();
        hull[bestEdge] = best->point;
        const std::size_t removed = (bestEdge + 1) % n;
        hull.erase(hull.begin() + static_cast<std::ptrdiff_t>(removed));
    }
    if (clockwise) std::reverse(hull.begin(), hull.end());
    return hull;
}

std::vector<IntPoint> BoundingOctagon(const std::vector<IntPoint>& points) {
    if (points.empty()) return {};
    std::int64_t minX = INT64_MAX, maxX = INT64_MIN, minY = INT64_MAX, maxY = INT64_MIN;
    std::int64_t minSum = INT64_MAX, maxSum = INT64_MIN, minDiff = INT64_MAX, maxDiff = INT64_MIN;
    for (const IntPoint& p : points) {
        const std::int64_t x = p.x;
        const std::int64_t y = p.y;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
        minSum = std::min(minSum, x + y);
        maxSum = std::max(maxSum, x + y);
        minDiff = std::min(minDiff, x - y);
        maxDiff = std::max(maxDiff, x - y);
    }
    const std::int64_t corners[8][2] = {
        {minSum - minY, minY}, {maxDiff + minY, minY},   // bottom side
        {maxX, maxX - maxDiff}, {maxX, maxSum - maxX},   // right side
        {maxSum - maxY, maxY}, {minDiff + maxY, maxY},   // top side
        {minX, minX - minDiff}, {minX, minSum - minX},   // left side
    };
    std::vector<IntPoint> octagon;
    for (const auto& corner : corners) {
        const IntPoint p{static_cast<int>(corner[0]), static_cast<int>(corner[1])};
        if (octagon.empty() || !(octagon.back() == p)) octagon.push_back(p);
    }
    while (octagon.size() > 1 && octagon.back() == octagon.front()) octagon.pop_back();
    return octagon;
}

}  // namespace ConvexHull
