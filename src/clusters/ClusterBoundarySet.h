#pragma once
// ClusterBoundarySet: all boundaries of one cluster, and the decision whether a spike
// belongs to it by them. The cluster engine owns one set per cluster index and keeps it
// for the whole run; the set owns its boundaries: the template of channel 0..3, the
// range of feature 0..7 and the hull of x feature fx and y feature fy at fx * 8 + fy.
// The set accepts a record when it has a boundary and every boundary accepts it
// (templates, then ranges, then hulls; the first rejection ends the test). Its cluster
// bit is bit n-1 of the ClusterMask for number n in 1..32; any other number has no bit,
// so classifying and re-testing with it change nothing. Any other index is refused
// with StatusInvalid. User-interface thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "clusters/ClusterDef.h"

class ClusterBoundarySet {
public:
    static constexpr int NumTemplates = 4;
    static constexpr int NumRanges = 8;
    static constexpr int NumHulls = 64;

    ClusterBoundarySet(std::string name, int number);

    // Set the cluster bit when the set accepts the record; never clear it. 0.
    int ClassifySpikeSE(std::uint8_t* record) const;
    int ClassifySpikeST(std::uint8_t* record) const;
    int ClassifySpikeTT(std::uint8_t* record) const;
    // For a member: clear the bit, set it again only when the set accepts the record. 0.
    int RetestSpikeSE(std::uint8_t* record) const;
    int RetestSpikeST(std::uint8_t* record) const;
    int RetestSpikeTT(std::uint8_t* record) const;

    // Tests without touching the mask, by record channel count (1, 2 or 4).
    bool Accepts(const std::uint8_t* record, int channels) const;

    int GetTemplate(int channel, std::vector<int>& maxima, std::vector<int>& minima) const;
    int GetRange(int feature, int& max, int& min) const;
    int GetConvexHull(int hullIndex, std::vector<int>& xs, std::vector<int>& ys) const;
    int GetOrCreateTemplate(int channel, TemplateDef*& boundary);
    int GetOrCreateRange(int feature, RangeDef*& boundary);
    int GetOrCreateConvexHull(int hullIndex, ConvexHullDef*& boundary);
    // The boundary at an index, or null (also for a bad index).
    const TemplateDef* FindTemplate(int channel) const;
    const RangeDef* FindRange(int feature) const;
    const ConvexHullDef* FindConvexHull(int hullIndex) const;
    bool IsEmpty() const;

    // Appends one line per boundary that writes itself (templates, ranges, hulls). 0.
    int GetBoundaryStrings(std::vector<std::string>& lines) const;
    int Clear();
    // Applies the quoted body of one boundary line; a failed parse deletes the boundary
    // at that index, except a hull body without vertices, which leaves a hull that was
    // there. The parse result, or StatusInvalid.
    int SetBoundaryFromString(std::string body);

    const std::string& Name() const { return mName; }
    int Number() const { return mNumber; }
    // The mask bit of this set's cluster; 0 when it has none.
    std::uint32_t ClusterBit() const;

private:
    int Classify(std::uint8_t* record, int channels) const;
    int Retest(std::uint8_t* record, int channels) const;

    std::array<std::unique_ptr<TemplateDef>, NumTemplates> mTemplates;
    std::array<std::unique_ptr<RangeDef>, NumRanges> mRanges;
    std::array<std::unique_ptr<ConvexHullDef>, NumHulls> mHulls;
    std::string mName;
    int mNumber;
};
