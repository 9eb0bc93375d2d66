#include "clusters/ClusterDef.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "clusters/BoundaryText.h"
#include "clusters/ClusterBoundaryCommand.h"
#include "context/NumberText.h"
#include "context/SpikeRecord.h"
#include "context/StatusCode.h"

namespace {

bool FitsInt32(std::int64_t value) { return value >= INT32_MIN && value <= INT32_MAX; }

// Sign of the cross product (ux, uy) x (vx, vy); 128-bit because the vectors may span
// the whole int range (and a centroid offset is scaled by up to 50 vertices).
int CrossSign(std::int64_t ux, std::int64_t uy, std::int64_t vx, std::int64_t vy) {
    const __int128 cross = static_cast<__int128>(ux) * vy - static_cast<__int128>(uy) * vx;
    return cross > 0 ? 1 : (cross < 0 ? -1 : 0);
}

// Sign of (b - a) x (c - a).
int CrossSign(std::int64_t ax, std::int64_t ay, std::int64_t bx, std::int64_t by, std::int64_t cx, std::int64_t cy) {
    return CrossSign(bx - ax, by - ay, cx - ax, cy - ay);
}

bool ValidFeature(int feature) { return static_cast<unsigned>(feature) < static_cast<unsigned>(SpikeRecord::NumFeatures); }

}  // namespace

// ---------------------------------------------------------------- ClusterDef

ClusterDef::ClusterDef(std::string clusterName, int clusterNumber)
    : mClusterName(std::move(clusterName)), mClusterNumber(clusterNumber) {}

bool ClusterDef::IsInside(const std::uint8_t*) const { return false; }
bool ClusterDef::IsInsideSE(const std::uint8_t*) const { return false; }
bool ClusterDef::IsInsideST(const std::uint8_t*) const { return false; }
bool ClusterDef::IsInsideTT(const std::uint8_t*) const { return false; }

int ClusterDef::ComposeLine(const char* kindWord, const std::vector<int>& arguments, std::string& out) const {
    // A boundary that never learnt its cluster's name was made outside a set: refuse it.
    if (mClusterName == "Error") return StatusInvalid;
    std::string line = ClusterBoundaryCommand::Keyword;
    line += " \"";
    line += mClusterName;
    line += "\" ";
    line += FormatC("%d", mClusterNumber);
    line += " \"";
    line += kindWord;
    line += ' ';
    for (const int value : arguments) {
        line += FormatC("%d", value);
        line += ' ';
    }
    line += '"';
    out = std::move(line);
    return StatusOk;
}

// ---------------------------------------------------------------- TemplateDef

TemplateDef::TemplateDef(std::string clusterName, int clusterNumber) : ClusterDef(std::move(clusterName), clusterNumber) {
    mUpper.fill(BoundaryScaleMax);
    mLower.fill(BoundaryScaleMin);
}

TemplateDef::TemplateDef(std::string clusterName, int clusterNumber, int channel)
    : TemplateDef(std::move(clusterName), clusterNumber) {
    mChannel = channel;
}

int TemplateDef::ParseBoundary(std::string text) {
    BoundaryText reader(text);
    mChannel = reader.NextInt();
    for (int i = 0; i < NumSamples; ++i) {
        if (!reader.NextFollowedByBlank()) return StatusInvalid;
        const int upper = reader.LastInt();
        const bool blankAfterLower = reader.NextFollowedByBlank();
        // The line's last lower bound may end the text without its blank.
        if (!blankAfterLower && i != NumSamples - 1) return StatusInvalid;
        const int lower = reader.LastInt();
        mUpper[i] = upper;
        mLower[i] = lower;
        // Equal bounds (a one-spike cluster, a sample constant over the cluster) are a
        // real envelope the writer produces; only crossed bounds are refused.
        if (lower > upper) return StatusInvalid;
    }
    return StatusOk;
}

int TemplateDef::GetBoundaryString(std::string& out) const {
    std::vector<int> arguments;
    arguments.reserve(1 + 2 * NumSamples);
    arguments.push_back(mChannel);
    for (int i = 0; i < NumSamples; ++i) {
        int upper = mUpper[i];
        int lower = mLower[i];
        if (upper > BoundaryScaleMax || lower < BoundaryScaleMin) {
            // The reader takes bounds beyond the scale (it does not test them), so refusing
            // them here would drop the template from a saved file. Samples are 16-bit:
            // a bound beyond the scale tests the same as the scale's end, and a pair that
            // no sample can meet is written as 32768..32768, which no sample meets either
            // and which reads back. In-scale pairs are written as they are.
            upper = std::min(upper, BoundaryScaleMax);
            lower = std::max(lower, BoundaryScaleMin);
            if (lower > upper || upper < std::numeric_limits<std::int16_t>::min() ||
                lower > std::numeric_limits<std::int16_t>::max())
                upper = lower = BoundaryScaleMax;
        }
        arguments.push_back(upper);
        arguments.push_back(lower);
    }
    return ComposeLine(ClusterBoundaryCommand::TemplateWord, arguments, out);
}

bool TemplateDef::IsInside(const std::uint8_t*) const { return false; }
bool TemplateDef::IsInsideSE(const std::uint8_t* record) const { return IsInsideChannels(record, 1); }
bool TemplateDef::IsInsideST(const std::uint8_t* record) const { return IsInsideChannels(record, 2); }
bool TemplateDef::IsInsideTT(const std::uint8_t* record) const { return IsInsideChannels(record, 4); }

bool TemplateDef::IsInsideChannels(const std::uint8_t* record, int channels) const {
    if (static_cast<unsigned>(mChannel) >= static_cast<unsigned>(channels)) return false;
    for (int i = 0; i < NumSamples; ++i) {
        const int sample = SpikeRecord::Sample(record, channels, i, mChannel);
        if (sample < mLower[i] || sample > mUpper[i]) return false;
    }
    return true;
}

int TemplateDef::GetTemplate(std::vector<int>& maxima, std::vector<int>& minima) const {
    maxima.assign(mUpper.begin(), mUpper.end());
    minima.assign(mLower.begin(), mLower.end());
    return StatusOk;
}

// ---------------------------------------------------------------- RangeDef

RangeDef::RangeDef(std::string clusterName, int clusterNumber) : ClusterDef(std::move(clusterName), clusterNumber) {}

RangeDef::RangeDef(std::string clusterName, int clusterNumber, int feature)
    : ClusterDef(std::move(clusterName), clusterNumber) {
    mFeature = ValidFeature(feature) ? feature : 0;
}

int RangeDef::ParseBoundary(std::string text) {
    BoundaryText reader(text);
    mFeature = reader.NextInt();
    reader.NextFollowedByBlank();
    const std::int64_t max = reader.LastInt64();
    const std::int64_t min = reader.RestInt64();
    mMax = static_cast<int>(std::clamp<std::int64_t>(max, INT32_MIN, INT32_MAX));
    mMin = static_cast<int>(std::clamp<std::int64_t>(min, INT32_MIN, INT32_MAX));
    // Features beyond the AD scale (principal components, heights) need bounds beyond it:
    // any 32-bit bound is read. Equal bounds (a one-spike cluster) are written by the
    // writer and must read back.
    if (min > max || !FitsInt32(min) || !FitsInt32(max)) return StatusInvalid;
    return StatusOk;
}

int RangeDef::GetBoundaryString(std::string& out) const {
    return ComposeLine(ClusterBoundaryCommand::RangeWord, {mFeature, mMax, mMin}, out);
}

bool RangeDef::IsInside(const std::uint8_t* record) const {
    if (!ValidFeature(mFeature)) return false;
    const int value = SpikeRecord::Feature(record, mFeature);
    return mMin <= value && value <= mMax;
}

int RangeDef::GetRange(int& max, int& min) const {
    max = mMax;
    min = mMin;
    return StatusOk;
}

// ---------------------------------------------------------------- ConvexHullDef

ConvexHullDef::ConvexHullDef(std::string clusterName, int clusterNumber)
    : ClusterDef(std::move(clusterName), clusterNumber) {}

ConvexHullDef::ConvexHullDef(std::string clusterName, int clusterNumber, int featureX, int featureY)
    : ClusterDef(std::move(clusterName), clusterNumber) {
    mFeature = featureX;
    mFeatureY = featureY;
}

int ConvexHullDef::ParseBoundary(std::string text) {
    BoundaryText reader(text);
    const int featureX = reader.NextInt();
    const int featureY = reader.NextInt();
    std::vector<int> xs, ys;
    while (static_cast<int>(xs.size()) < MaxHullVertices) {
        if (reader.AtEnd()) break;
        if (!reader.NextFollowedByBlank()) break;
        const int x = reader.LastInt();
        if (reader.AtEnd()) break;
        const bool blankAfterY = reader.NextFollowedByBlank();
        xs.push_back(x);
        ys.push_back(reader.LastInt());
        // The last y may end the text without its blank.
        if (!blankAfterY) break;
    }
    // A hull without vertices accepts nothing: it must not replace a hull that works.
    if (xs.empty()) return StatusInvalid;
    mFeature = featureX;
    mFeatureY = featureY;
    mNumVertices = static_cast<int>(xs.size());
    std::copy(xs.begin(), xs.end(), mX.begin());
    std::copy(ys.begin(), ys.end(), mY.begin());
    VerticesChanged();
    return StatusOk;
}

int ConvexHullDef::GetBoundaryString(std::string& out) const {
    if (mNumVertices == 0) return StatusInvalid;
    std::vector<int> arguments{mFeature, mFeatureY};
    arguments.reserve(2 + 2 * static_cast<std::size_t>(mNumVertices));
    for (int i = 0; i < mNumVertices; ++i) {
        arguments.push_back(mX[i]);
        arguments.push_back(mY[i]);
    }
    return ComposeLine(ClusterBoundaryCommand::ConvexHullWord, arguments, out);
}

int ConvexHullDef::GetVertices(std::vector<int>& xs, std::vector<int>& ys) const {
    if (mNumVertices == 0) return StatusInvalid;
    xs.insert(xs.end(), mX.begin(), mX.begin() + mNumVertices);
    ys.insert(ys.end(), mY.begin(), mY.begin() + mNumVertices);
    return StatusOk;
}

void ConvexHullDef::SetVertices(const std::vector<int>& xs, const std::vector<int>& ys) {
    const std::size_t given = std::min(xs.size(), ys.size());
    const std::size_t count = std::min(given, static_cast<std::size_t>(MaxHullVertices));
    // A longer outline keeps vertices spread evenly along it, first vertex included:
    // the first 50 alone would close the polygon across the hull and cut most of it off.
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t from = i * given / count;
        mX[i] = xs[from];
        mY[i] = ys[from];
    }
    mNumVertices = static_cast<int>(count);
    VerticesChanged();
}

void ConvexHullDef::VerticesChanged() {
    mSumX = 0;
    mSumY = 0;
    mCentroidX = 0.0;
    mCentroidY = 0.0;
    mHasArea = false;
    mNumEdges = 0;
    if (mNumVertices == 0) return;
    mMinX = mMaxX = mX[0];
    mMinY = mMaxY = mY[0];
    mNarrow = true;
    for (int i = 0; i < mNumVertices; ++i) {
        mSumX += mX[i];
        mSumY += mY[i];
        mMinX = std::min(mMinX, mX[i]);
        mMaxX = std::max(mMaxX, mX[i]);
        mMinY = std::min(mMinY, mY[i]);
        mMaxY = std::max(mMaxY, mY[i]);
        if (std::abs(std::int64_t{mX[i]}) > NarrowLimit || std::abs(std::int64_t{mY[i]}) > NarrowLimit) mNarrow = false;
    }
    mCentroidX = static_cast<double>(mSumX) / mNumVertices;
    mCentroidY = static_cast<double>(mSumY) / mNumVertices;
    // The centroid enters scaled by the vertex count, so its offset from an edge stays an
    // integer. A repeated vertex is no edge, and an edge whose line runs through the
    // centroid has no far side: neither can fail a point.
    const std::int64_t n = mNumVertices;
    for (int i = 0; i < mNumVertices; ++i) {
        const int next = (i + 1) % mNumVertices;
        const std::int64_t x1 = mX[i], y1 = mY[i];
        const std::int64_t ex = mX[next] - x1, ey = mY[next] - y1;
        const int centroidSide = CrossSign(ex, ey, mSumX - n * x1, mSumY - n * y1);
        if (centroidSide == 0) continue;
        mEdgeStartX[mNumEdges] = x1;
        mEdgeStartY[mNumEdges] = y1;
        mEdgeDirX[mNumEdges] = centroidSide * ex;
        mEdgeDirY[mNumEdges] = centroidSide * ey;
        ++mNumEdges;
    }
    // Area exists when some vertex lies off the line through the first two distinct ones.
    int second = 1;
    while (second < mNumVertices && mX[second] == mX[0] && mY[second] == mY[0]) ++second;
    if (second >= mNumVertices) return;
    for (int i = second + 1; i < mNumVertices; ++i) {
        if (CrossSign(mX[0], mY[0], mX[second], mY[second], mX[i], mY[i]) != 0) {
            mHasArea = true;
            return;
        }
    }
}

bool ConvexHullDef::IsInside(const std::uint8_t* record) const {
    if (!ValidFeature(mFeature) || !ValidFeature(mFeatureY)) return false;
    return ContainsPoint(SpikeRecord::Feature(record, mFeature), SpikeRecord::Feature(record, mFeatureY));
}

bool ConvexHullDef::ContainsPoint(std::int64_t px, std::int64_t py) const {
    if (mNumVertices == 0) return false;
    if (px >= mMinX && px <= mMaxX && py >= mMinY && py <= mMaxY)
        for (int i = 0; i < mNumVertices; ++i)
            if (mX[i] == px && mY[i] == py) return true;
    if (!mHasArea) return ContainsPointFlat(px, py);
    // For each edge the point fails when it lies strictly on the other side of the edge's
    // line from the centroid. The sides are the signs of exact cross products: with the
    // line's slope and intercept in floating point, points on a slanted edge land on
    // either side by rounding, and hulls made from a cluster's spikes lose the spikes
    // that lie on their edges. Every spike of a reclassification runs this loop, so the
    // usual case, small coordinates, multiplies in 64 bits.
    if (mNarrow && px >= -NarrowLimit && px <= NarrowLimit && py >= -NarrowLimit && py <= NarrowLimit) {
        for (int i = 0; i < mNumEdges; ++i)
            if (mEdgeDirX[i] * (py - mEdgeStartY[i]) - mEdgeDirY[i] * (px - mEdgeStartX[i]) < 0) return false;
        return true;
    }
    for (int i = 0; i < mNumEdges; ++i)
        if (CrossSign(mEdgeDirX[i], mEdgeDirY[i], px - mEdgeStartX[i], py - mEdgeStartY[i]) < 0) return false;
    return true;
}

bool ConvexHullDef::ContainsPointFlat(std::int64_t px, std::int64_t py) const {
    // All vertices lie on one line (or coincide); the closed outline covers the segment
    // between the extreme vertices, so a point belongs when it is on one of the edges.
    for (int i = 0; i < mNumVertices; ++i) {
        const int next = (i + 1) % mNumVertices;
        const std::int64_t x1 = mX[i], y1 = mY[i], x2 = mX[next], y2 = mY[next];
        if (CrossSign(x1, y1, x2, y2, px, py) != 0) continue;
        if (px >= std::min(x1, x2) && px <= std::max(x1, x2) && py >= std::min(y1, y2) && py <= std::max(y1, y2))
            return true;
    }
    return false;
}
