#pragma once
// ConvexHull: the polygon arithmetic of the cluster model on integer points, free
// functions without shared state (any thread). Points are feature values or window
// pixels; feature values span the whole signed 32-bit range, so every turn and edge test
// takes differences in 64 bits and forms their products in 128 bits: exact, never
// overflowing, never rounding a point to the wrong side.
//
// Two hull builders: gift wrapping (any list of points; the drawing tools and the
// single-cluster command) and the monotone chain (member rows sorted by the x feature,
// for the 56 hulls of each cluster). A hull boundary stores at most 50 vertices;
// LimitHullVertices makes a larger hull fit while still containing it.

#include <array>
#include <cstddef>
#include <vector>

#include "clusters/ClusterEngineInterface.h"

namespace ConvexHull {

// One spike's eight features, as the monotone-chain builder sorts them.
using FeatureRow = std::array<int, 8>;

// -1, 0 or 1: the sign of (q - r) x (p - r), i.e. negative when p lies above the line
// from q to r as seen with y upwards and q left of r.
int CrossProductSign(IntPoint q, IntPoint r, IntPoint p);

// The side of the directed edge from `edgeStart` to `edgeEnd` that `point` lies on, as
// the sign of the angle at the edge's end from the edge's start round to the point:
// 1 right of the edge (y upwards), -1 left of it, 0 on its line. The polygon tests
// (which points lie inside, which side of the lowest-to-highest line) use it.
int EdgeAngle(IntPoint edgeStart, IntPoint edgeEnd, IntPoint point);

// Replaces the points by their convex hull, counter-clockwise (y upwards) from the first
// lowest point: up the right side to the first highest point, down the left side.
// Interior points and points on the line from the lowest to the highest point are
// dropped. One point gives that point twice; points all at one height give the leftmost
// and the rightmost. False, and the list unchanged, for an empty list.
bool GiftWrap(std::vector<IntPoint>& points);

// True when (x, y) lies inside or on a counter-clockwise convex polygon. Fewer than three
// vertices: false. Vertices without area (all on one line): only points on their segment.
bool IsPointInPolygon(const std::vector<IntPoint>& polygon, int x, int y);

// Rows ordered by feature x ascending (ties in any order): the hull of the points
// (row[x], row[y]), clockwise (y upwards) along the upper side from the leftmost points
// to the rightmost and back along the lower side. One row gives its point twice.
std::vector<IntPoint> MonotoneChainHull(const std::vector<FeatureRow>& rows, int featureX, int featureY);

// Orders rows by one feature (signed).
struct CompareRowsByFeature {
    int feature;
    bool operator()(const FeatureRow& a, const FeatureRow& b) const { return a[feature] < b[feature]; }
};

// A convex polygon of at most maxVertices vertices (at least 8) that contains the given
// convex polygon: the hull itself when it is small enough, else the hull with pairs of
// neighbouring vertices merged into the meeting point of their outer edges, cheapest
// added area first, never outside the hull's bounding box; deterministic. Keeps the
// orientation of the input.
std::vector<IntPoint> LimitHullVertices(std::vector<IntPoint> hull, std::size_t maxVertices);

// The smallest octagon with horizontal, vertical and diagonal sides that contains the
// points, counter-clockwise; its corners are integer points inside the points' bounding
// box. The last resort of LimitHullVertices.
std::vector<IntPoint> BoundingOctagon(const std::vector<IntPoint>& points);

}  // namespace ConvexHull
