#pragma once
// ClusterDef and its three kinds: the boundaries of one cluster. A TemplateDef is a
// waveform envelope on one channel (upper and lower bound of each of the 32 samples), a
// RangeDef an interval of one feature, a ConvexHullDef a convex polygon in the plane of
// two features. Each tests a spike record, writes itself as one "-SetClusterBoundary"
// line (ClusterBoundaryCommand.h) and reads itself back from the body of such a line.
// Boundaries are owned by the ClusterBoundarySet of their cluster, which creates, finds
// and deletes them. Template bounds share the signed AD scale of the samples,
// -32768..32768; range bounds and hull vertices follow their features, which may reach
// far beyond it (principal components), and take any 32-bit value. User-interface
// thread only.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

constexpr int BoundaryScaleMin = -32768;
constexpr int BoundaryScaleMax = 32768;

class ClusterDef {
public:
    virtual ~ClusterDef() = default;

    // Reads the boundary's arguments from the body text after the kind word
    // (index tokens included). 0 or StatusInvalid.
    virtual int ParseBoundary(std::string text) = 0;
    // The whole line of this boundary into `out`; StatusInvalid (out untouched) when it
    // cannot be written.
    virtual int GetBoundaryString(std::string& out) const = 0;
    // Test by features (ranges and hulls).
    virtual bool IsInside(const std::uint8_t* record) const;
    // Tests of a record of 1, 2 or 4 channels (112, 176 or 304 bytes).
    virtual bool IsInsideSE(const std::uint8_t* record) const;
    virtual bool IsInsideST(const std::uint8_t* record) const;
    virtual bool IsInsideTT(const std::uint8_t* record) const;

    int mFeature = 0;
    int mFeatureY = 0;
    int mChannel = 0;
    std::string mClusterName = "Error";
    int mClusterNumber = 0;

protected:
    ClusterDef() = default;
    ClusterDef(std::string clusterName, int clusterNumber);
    // The shared head and tail of every line; StatusInvalid for the placeholder name.
    int ComposeLine(const char* kindWord, const std::vector<int>& arguments, std::string& out) const;
};

class TemplateDef : public ClusterDef {
public:
    static constexpr int NumSamples = 32;

    TemplateDef(std::string clusterName, int clusterNumber);
    TemplateDef(std::string clusterName, int clusterNumber, int channel);

    int ParseBoundary(std::string text) override;
    // A pair with a bound beyond the scale is written at the scale's end (32768..32768
    // when no 16-bit sample can meet it), so that it reads back testing the same.
    int GetBoundaryString(std::string& out) const override;
    bool IsInside(const std::uint8_t* record) const override;
    bool IsInsideSE(const std::uint8_t* record) const override;
    bool IsInsideST(const std::uint8_t* record) const override;
    bool IsInsideTT(const std::uint8_t* record) const override;

    // Both lists replaced by the 32 upper and the 32 lower bounds. 0.
    int GetTemplate(std::vector<int>& maxima, std::vector<int>& minima) const;

    std::array<int, NumSamples> mUpper;
    std::array<int, NumSamples> mLower;

private:
    bool IsInsideChannels(const std::uint8_t* record, int channels) const;
};

class RangeDef : public ClusterDef {
public:
    RangeDef(std::string clusterName, int clusterNumber);
    // A feature outside 0..7 becomes 0.
    RangeDef(std::string clusterName, int clusterNumber, int feature);

    int ParseBoundary(std::string text) override;
    int GetBoundaryString(std::string& out) const override;
    bool IsInside(const std::uint8_t* record) const override;
    bool IsInsideSE(const std::uint8_t* record) const override { return IsInside(record); }
    bool IsInsideST(const std::uint8_t* record) const override { return IsInside(record); }
    bool IsInsideTT(const std::uint8_t* record) const override { return IsInside(record); }

    int GetRange(int& max, int& min) const;

    int mMax = BoundaryScaleMax;
    int mMin = BoundaryScaleMin;
};

class ConvexHullDef : public ClusterDef {
public:
    static constexpr int MaxHullVertices = 50;

    ConvexHullDef(std::string clusterName, int clusterNumber);
    ConvexHullDef(std::string clusterName, int clusterNumber, int featureX, int featureY);

    // Keeps at most the first 50 vertices. A body without a vertex is refused
    // (StatusInvalid) and changes nothing.
    int ParseBoundary(std::string text) override;
    // A hull without vertices is not written: StatusInvalid, `out` unchanged.
    int GetBoundaryString(std::string& out) const override;
    // A hull with area: the point is not strictly beyond any edge line from the centroid
    // (decided in exact integer arithmetic, so points on an edge always pass).
    // A hull without area (one point, or all vertices on one line) accepts only the points
    // on it: a polygon with no inside has nothing to be inside of.
    bool IsInside(const std::uint8_t* record) const override;
    bool IsInsideSE(const std::uint8_t* record) const override { return IsInside(record); }
    bool IsInsideST(const std::uint8_t* record) const override { return IsInside(record); }
    bool IsInsideTT(const std::uint8_t* record) const override { return IsInside(record); }
    // The same test on a point of the feature plane.
    bool ContainsPoint(std::int64_t px, std::int64_t py) const;

    // Appends the vertices in order; StatusInvalid when there are none.
    int GetVertices(std::vector<int>& xs, std::vector<int>& ys) const;
    // Replaces the vertices by the pairs of the two lists (the shorter length; of a longer
    // outline 50 vertices evenly spread along it) and recomputes the centroid and shape.
    void SetVertices(const std::vector<int>& xs, const std::vector<int>& ys);

    int NumVertices() const { return mNumVertices; }
    double CentroidX() const { return mCentroidX; }
    double CentroidY() const { return mCentroidY; }

private:
    // Recomputes what the containment test keeps beside the vertices (the centroid,
    // whether the vertices span an area, the bounding box and the edge table); every
    // change of the vertices ends here so the test never sees stale values.
    void VerticesChanged();
    bool ContainsPointFlat(std::int64_t px, std::int64_t py) const;

    // The vertex store is private so that no change can bypass VerticesChanged.
    std::array<int, MaxHullVertices> mX{};
    std::array<int, MaxHullVertices> mY{};
    int mNumVertices = 0;
    double mCentroidX = 0.0;
    double mCentroidY = 0.0;
    // The vertex sums, the centroid times the vertex count, for exact side tests.
    std::int64_t mSumX = 0;
    std::int64_t mSumY = 0;
    bool mHasArea = false;
    // What each test needs, fixed by the vertices: the vertices' bounding box (a point
    // outside it is no vertex), and every edge whose line does not run through the
    // centroid, as its start and its direction turned so that the centroid lies to its
    // left (a point strictly to the right fails). mNarrow: every vertex coordinate lies
    // within +-NarrowLimit, so for a point within it too the cross products fit 64 bits.
    static constexpr std::int64_t NarrowLimit = (std::int64_t{1} << 30) - 1;
    int mMinX = 0, mMaxX = 0, mMinY = 0, mMaxY = 0;
    bool mNarrow = false;
    int mNumEdges = 0;
    std::array<std::int64_t, MaxHullVertices> mEdgeStartX{};
    std::array<std::int64_t, MaxHullVertices> mEdgeStartY{};
    std::array<std::int64_t, MaxHullVertices> mEdgeDirX{};
    std::array<std::int64_t, MaxHullVertices> mEdgeDirY{};
};
