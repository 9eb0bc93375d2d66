/*
 * Keeps one cluster's boundaries in fixed arrays of owned slots, filled from boundary text or by
 * the GetOrCreate calls, and tests spikes against them. Classify only ever sets the cluster's mask
 * bit and Retest only ever clears it, both deciding through Accepts. Text enters through
 * SetBoundaryFromString, which picks the slot from the kind word and indices and hands the whole
 * argument text to that boundary's own parser; GetBoundaryStrings writes the slots back in
 * template, range, hull order.
 */
#include "clusters/ClusterBoundarySet.h"

#include "clusters/BoundaryText.h"
#include "clusters/ClusterBoundaryCommand.h"
#include "context/SpikeRecord.h"
#include "context/StatusCode.h"

namespace {

// Casting to unsigned turns a negative index into a huge value beyond any count, so one comparison
// refuses both ends.
bool InRange(int index, int count) { return static_cast<unsigned>(index) < static_cast<unsigned>(count); }

bool TemplateAccepts(const TemplateDef& boundary, const std::uint8_t* record, int channels) {
    switch (channels) {
        case 1: return boundary.IsInsideSE(record);
        case 2: return boundary.IsInsideST(record);
        case 4: return boundary.IsInsideTT(record);
        // A record of any other channel count fails every template, so a set holding a template
        // rejects it.
        default: return false;
    }
}

}  // namespace

ClusterBoundarySet::ClusterBoundarySet(std::string name, int number) : mName(std::move(name)), mNumber(number) {}

std::uint32_t ClusterBoundarySet::ClusterBit() const {
    // Number 1 gives 0x1 and number 3 gives 0x4; 0 or a negative number gives no bit, which also
    // keeps the shift in range.
    if (mNumber < 1 || mNumber > SpikeRecord::MaxUserClusters) return 0;
    return 1u << (mNumber - 1);
}

bool ClusterBoundarySet::Accepts(const std::uint8_t* record, int channels) const {
    // Empty slots are skipped; a set whose slots are all empty rejects every record, so a cluster
    // without boundaries gains no spikes.
    bool any = false;
    for (const auto& boundary : mTemplates) {
        if (!boundary) continue;
        if (!TemplateAccepts(*boundary, record, channels)) return false;
        any = true;
    }
    for (const auto& boundary : mRanges) {
        if (!boundary) continue;
        if (!boundary->IsInside(record)) return false;
        any = true;
    }
    for (const auto& boundary : mHulls) {
        if (!boundary) continue;
        if (!boundary->IsInside(record)) return false;
        any = true;
    }
    return any;
}

int ClusterBoundarySet::Classify(std::uint8_t* record, int channels) const {
    const std::uint32_t bit = ClusterBit();
    // With no bit nothing is tested at all, and a bit already set stays set when the record is
    // rejected.
    if (bit != 0 && Accepts(record, channels))
        SpikeRecord::SetCellNumber(record, SpikeRecord::CellNumber(record) | bit);
    return StatusOk;
}

int ClusterBoundarySet::Retest(std::uint8_t* record, int channels) const {
    const std::uint32_t bit = ClusterBit();
    const std::uint32_t mask = SpikeRecord::CellNumber(record);
    // A record outside the cluster is left alone; for a member the boundaries reject, mask 0b101
    // with bit 0b100 becomes 0b001.
    if ((mask & bit) == 0) return StatusOk;
    SpikeRecord::SetCellNumber(record, Accepts(record, channels) ? mask : (mask & ~bit));
    return StatusOk;
}

int ClusterBoundarySet::ClassifySpikeSE(std::uint8_t* record) const { return Classify(record, 1); }
int ClusterBoundarySet::ClassifySpikeST(std::uint8_t* record) const { return Classify(record, 2); }
int ClusterBoundarySet::ClassifySpikeTT(std::uint8_t* record) const { return Classify(record, 4); }
int ClusterBoundarySet::RetestSpikeSE(std::uint8_t* record) const { return Retest(record, 1); }
int ClusterBoundarySet::RetestSpikeST(std::uint8_t* record) const { return Retest(record, 2); }
int ClusterBoundarySet::RetestSpikeTT(std::uint8_t* record) const { return Retest(record, 4); }

const TemplateDef* ClusterBoundarySet::FindTemplate(int channel) const {
    return InRange(channel, NumTemplates) ? mTemplates[channel].get() : nullptr;
}
const RangeDef* ClusterBoundarySet::FindRange(int feature) const {
    return InRange(feature, NumRanges) ? mRanges[feature].get() : nullptr;
}
const ConvexHullDef* ClusterBoundarySet::FindConvexHull(int hullIndex) const {
    return InRange(hullIndex, NumHulls) ? mHulls[hullIndex].get() : nullptr;
}

bool ClusterBoundarySet::IsEmpty() const {
    for (const auto& b : mTemplates)
        if (b) return false;
    for (const auto& b : mRanges)
        if (b) return false;
    for (const auto& b : mHulls)
        if (b) return false;
    return true;
}

int ClusterBoundarySet::GetTemplate(int channel, std::vector<int>& maxima, std::vector<int>& minima) const {
    const TemplateDef* boundary = FindTemplate(channel);
    return boundary ? boundary->GetTemplate(maxima, minima) : StatusInvalid;
}

int ClusterBoundarySet::GetRange(int feature, int& max, int& min) const {
    const RangeDef* boundary = FindRange(feature);
    return boundary ? boundary->GetRange(max, min) : StatusInvalid;
}

int ClusterBoundarySet::GetConvexHull(int hullIndex, std::vector<int>& xs, std::vector<int>& ys) const {
    const ConvexHullDef* boundary = FindConvexHull(hullIndex);
    return boundary ? boundary->GetVertices(xs, ys) : StatusInvalid;
}

int ClusterBoundarySet::GetOrCreateTemplate(int channel, TemplateDef*& boundary) {
    if (!InRange(channel, NumTemplates)) return StatusInvalid;
    // A new template starts at the full scale on every sample, BoundaryScaleMin..BoundaryScaleMax,
    // until the caller changes it.
    if (!mTemplates[channel]) mTemplates[channel] = std::make_unique<TemplateDef>(mName, mNumber, channel);
    boundary = mTemplates[channel].get();
    return StatusOk;
}

int ClusterBoundarySet::GetOrCreateRange(int feature, RangeDef*& boundary) {
    if (!InRange(feature, NumRanges)) return StatusInvalid;
    if (!mRanges[feature]) mRanges[feature] = std::make_unique<RangeDef>(mName, mNumber, feature);
    boundary = mRanges[feature].get();
    return StatusOk;
}

int ClusterBoundarySet::GetOrCreateConvexHull(int hullIndex, ConvexHullDef*& boundary) {
    if (!InRange(hullIndex, NumHulls)) return StatusInvalid;
    // The slot index holds both features: index 19 makes the hull of feature 2 against feature 3.
    if (!mHulls[hullIndex])
        mHulls[hullIndex] = std::make_unique<ConvexHullDef>(mName, mNumber, hullIndex / 8, hullIndex % 8);
    boundary = mHulls[hullIndex].get();
    return StatusOk;
}

int ClusterBoundarySet::GetBoundaryStrings(std::vector<std::string>& lines) const {
    // A boundary whose line is refused, such as a hull without vertices, is left out instead of
    // failing the whole list.
    auto append = [&lines](const ClusterDef& boundary) {
        std::string line;
        if (boundary.GetBoundaryString(line) == StatusOk) lines.push_back(std::move(line));
    };
    for (const auto& b : mTemplates)
        if (b) append(*b);
    for (const auto& b : mRanges)
        if (b) append(*b);
    for (const auto& b : mHulls)
        if (b) append(*b);
    return StatusOk;
}

int ClusterBoundarySet::Clear() {
    for (auto& b : mTemplates) b.reset();
    for (auto& b : mRanges) b.reset();
    for (auto& b : mHulls) b.reset();
    return StatusOk;
}

namespace {

// Creates the boundary when absent, parses it, and drops it when the parse fails.
template <typename Kind>
int ApplyBody(std::unique_ptr<Kind>& slot, const std::string& name, int number, const std::string& rest) {
    // The two-argument constructors leave the index to ParseBoundary, which reads it again from
    // the front of rest.
    if (!slot) slot = std::make_unique<Kind>(name, number);
    const int result = slot->ParseBoundary(rest);
    // Only StatusInvalid drops the slot; any other result keeps what the parse stored.
    if (result == StatusInvalid) slot.reset();
    return result;
}

// A hull refuses a body without vertices before changing anything: a hull that was
// there stays, one made for this body goes.
int ApplyHullBody(std::unique_ptr<ConvexHullDef>& slot, const std::string& name, int number, const std::string& rest) {
    if (slot) return slot->ParseBoundary(rest);
    return ApplyBody(slot, name, number, rest);
}

}  // namespace

int ClusterBoundarySet::SetBoundaryFromString(std::string body) {
    // Leading blanks go first; a body of blanks only becomes empty and then has no blank, so it is
    // refused.
    const std::size_t firstNonBlank = body.find_first_not_of(' ');
    body.erase(0, firstNonBlank == std::string::npos ? body.size() : firstNonBlank);
    // Every quote is removed, inside the text too: "\"Range 2 10 -5 \"" leaves kind "Range" and
    // rest "2 10 -5 ".
    std::erase(body, '"');
    const std::size_t blank = body.find(' ');
    if (blank == std::string::npos) return StatusInvalid;
    const std::string kind = body.substr(0, blank);
    const std::string rest = body.substr(blank + 1);

    // This reader only picks the slot; rest goes to the boundary whole, indices included.
    BoundaryText indices(rest);
    if (kind == ClusterBoundaryCommand::ConvexHullWord) {
        const int featureX = indices.NextInt();
        const int featureY = indices.NextInt();
        // Both features are checked against NumRanges, so fx * 8 + fy is at most 7 * 8 + 7 = 63,
        // inside the 64 hull slots.
        if (!InRange(featureX, NumRanges) || !InRange(featureY, NumRanges)) return StatusInvalid;
        return ApplyHullBody(mHulls[featureX * 8 + featureY], mName, mNumber, rest);
    }
    if (kind == ClusterBoundaryCommand::TemplateWord) {
        const int channel = indices.NextInt();
        if (!InRange(channel, NumTemplates)) return StatusInvalid;
        return ApplyBody(mTemplates[channel], mName, mNumber, rest);
    }
    if (kind == ClusterBoundaryCommand::RangeWord) {
        const int feature = indices.NextInt();
        if (!InRange(feature, NumRanges)) return StatusInvalid;
        return ApplyBody(mRanges[feature], mName, mNumber, rest);
    }
    return StatusInvalid;
}
