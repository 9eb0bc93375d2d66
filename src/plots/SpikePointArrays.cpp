#include "plots/SpikePointArrays.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "context/Ostrevant3DBase.h"
#include "plots/SpikeCoordinates.h"

namespace {

void PutColour(std::uint8_t* at, COLORREF color, std::uint8_t alpha) {
    at[0] = static_cast<std::uint8_t>(color & 0xFF);
    at[1] = static_cast<std::uint8_t>((color >> 8) & 0xFF);
    at[2] = static_cast<std::uint8_t>((color >> 16) & 0xFF);
    at[3] = alpha;
}

}  // namespace

bool SpikePointArrays::Prepare(const SpikeCoordinates& coordinates, const Colouring& colouring) {
    if (mMade && mSource == &coordinates && mGeneration == coordinates.Generation() && mColouring == colouring &&
        mDims == coordinates.Dims())
        return false;
    const bool sameLayout = mMade && mSource == &coordinates && mGeneration == coordinates.Generation() &&
                            mDims == coordinates.Dims() && mColouring.defined == colouring.defined &&
                            mColouring.masks == colouring.masks && mColouring.everyPass == colouring.everyPass;
    ++mStamp;
    if (!sameLayout) ++mLayout;
    mMade = true;
    mSource = &coordinates;
    mGeneration = coordinates.Generation();
    mColouring = colouring;
    mDims = coordinates.Dims();

    const int count = coordinates.Count();
    const int dims = mDims;
    const std::int32_t* values = coordinates.Values();
    const std::uint32_t* masks = coordinates.Masks();
    const auto alpha = static_cast<std::uint8_t>(std::lround(std::clamp(colouring.alpha, 0.0f, 1.0f) * 255.0f));

    // Which passes draw spike i, and in which colour: pass c draws a spike whose mask is
    // c's alone in c's colour, any other in one of its clusters' colours.
    auto colourIn = [&](int c, std::uint32_t mask) {
        if (mask == colouring.masks[static_cast<std::size_t>(c)]) return colouring.colors[static_cast<std::size_t>(c)];
        int other = static_cast<int>(mask);
        Ostrevant3DBase::PickRandomCluster(other);
        return colouring.colors[static_cast<std::size_t>(std::clamp(other, 0, NumClusters - 1))];
    };
    auto put = [&](std::size_t slot, int i, COLORREF color) {
        std::memcpy(&mPositions[slot * dims], values + static_cast<std::size_t>(i) * dims, 4 * dims);
        PutColour(&mColours[slot * 4], color, alpha);
    };

    mPositions.clear();
    mColours.clear();
    mCount = 0;
    if (colouring.everyPass) {
        std::size_t total = 0;
        for (int c = 0; c < NumClusters; ++c) {
            if (!colouring.defined[static_cast<std::size_t>(c)]) continue;
            if (c == 0) {
                total += static_cast<std::size_t>(count);
                continue;
            }
            for (int i = 0; i < count; ++i) total += (masks[i] & colouring.masks[static_cast<std::size_t>(c)]) != 0;
        }
        mPositions.resize(total * dims);
        mColours.resize(total * 4);
        std::size_t slot = 0;
        for (int c = 0; c < NumClusters; ++c) {
            if (!colouring.defined[static_cast<std::size_t>(c)]) continue;
            const std::uint32_t bit = colouring.masks[static_cast<std::size_t>(c)];
            for (int i = 0; i < count; ++i)
                if (c == 0 || (masks[i] & bit) != 0) put(slot++, i, colourIn(c, masks[i]));
        }
        mCount = static_cast<int>(total);
        return true;
    }

    // Each spike's last pass: its highest defined cluster, else 0 when cluster 0 is
    // defined; -1 when no pass draws it. A counting sort by last pass keeps the record
    // order within a pass.
    std::uint32_t definedBits = 0;
    for (int c = 1; c < NumClusters; ++c)
        if (colouring.defined[static_cast<std::size_t>(c)]) definedBits |= colouring.masks[static_cast<std::size_t>(c)];
    std::array<int, NumClusters> clusterOfBit{};
    for (int c = 1; c < NumClusters; ++c)
        for (int b = 0; b < 32; ++b)
            if (colouring.masks[static_cast<std::size_t>(c)] == (1u << b)) clusterOfBit[static_cast<std::size_t>(b)] = c;
    const bool zeroDrawn = colouring.defined[0];
    std::vector<std::int8_t> lastPass(static_cast<std::size_t>(count));
    std::array<std::size_t, NumClusters + 1> starts{};
    for (int i = 0; i < count; ++i) {
        const std::uint32_t shown = masks[i] & definedBits;
        int pass = zeroDrawn ? 0 : -1;
        if (shown != 0) pass = clusterOfBit[static_cast<std::size_t>(31 - __builtin_clz(shown))];
        lastPass[static_cast<std::size_t>(i)] = static_cast<std::int8_t>(pass);
        if (pass >= 0) ++starts[static_cast<std::size_t>(pass) + 1];
    }
    for (int c = 0; c < NumClusters; ++c) starts[static_cast<std::size_t>(c) + 1] += starts[static_cast<std::size_t>(c)];
    const std::size_t total = starts[NumClusters];
    mPositions.resize(total * dims);
    mColours.resize(total * 4);
    for (int i = 0; i < count; ++i) {
        const int pass = lastPass[static_cast<std::size_t>(i)];
        if (pass < 0) continue;
        put(starts[static_cast<std::size_t>(pass)]++, i, colourIn(pass, masks[i]));
    }
    mCount = static_cast<int>(total);
    return true;
}

void SpikePointArrays::Draw() const {
    if (mCount == 0) return;
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(mDims, GL_INT, 0, mPositions.data());
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, mColours.data());
    glDrawArrays(GL_POINTS, 0, mCount);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

void SpikePointArrays::Clear() {
    mPositions.clear();
    mColours.clear();
    mCount = 0;
    mMade = false;
    mSource = nullptr;
}

bool PlanePoints::Prepare(const SpikePointArrays& points, int horizontal, int vertical) {
    if (points.EveryPass() || points.Dims() != 3 || points.VertexCount() == 0) {
        Clear();
        return false;
    }
    const int count = points.VertexCount();
    const std::int32_t* positions = points.Positions();
    if (mSource != &points || mLayout != points.Layout() || mHorizontal != horizontal || mVertical != vertical) {
        mSource = &points;
        mLayout = points.Layout();
        mHorizontal = horizontal;
        mVertical = vertical;
        mStamp = 0;
        mKept.clear();
        mPositions.clear();
        mColours.clear();
        // From the last vertex back, the first one seen at a place is the one drawn last
        // there. An open-addressed set of places; a place equal to the empty mark is
        // remembered apart.
        constexpr std::uint64_t kEmpty = 0x8000000080000000ull;
        std::size_t size = 1;
        while (size < 2 * static_cast<std::size_t>(count)) size <<= 1;
        std::vector<std::uint64_t> places(size, kEmpty);
        bool emptyPlaceSeen = false;
        const std::size_t limit = static_cast<std::size_t>(count) / 2;
        int shift = 64;
        for (std::size_t s = size; s > 1; s >>= 1) --shift;
        mUsable = true;
        for (int i = count - 1; i >= 0 && mUsable; --i) {
            const std::int32_t* p = positions + 3 * static_cast<std::size_t>(i);
            const std::uint64_t place = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(p[horizontal])) << 32) |
                                        static_cast<std::uint32_t>(p[vertical]);
            bool fresh = false;
            if (place == kEmpty) {
                fresh = !emptyPlaceSeen;
                emptyPlaceSeen = true;
            } else {
                std::size_t slot = static_cast<std::size_t>((place * 0x9E3779B97F4A7C15ull) >> shift);
                while (places[slot] != kEmpty && places[slot] != place) slot = (slot + 1) & (size - 1);
                fresh = places[slot] == kEmpty;
                places[slot] = place;
            }
            if (!fresh) continue;
            mKept.push_back(static_cast<std::uint32_t>(i));
            mUsable = mKept.size() <= limit;
        }
        if (!mUsable) {
            mKept.clear();
            mKept.shrink_to_fit();
            return false;
        }
        std::reverse(mKept.begin(), mKept.end());
        mPositions.resize(2 * mKept.size());
        for (std::size_t k = 0; k < mKept.size(); ++k) {
            const std::int32_t* p = positions + 3 * static_cast<std::size_t>(mKept[k]);
            mPositions[2 * k] = p[horizontal];
            mPositions[2 * k + 1] = p[vertical];
        }
    }
    if (!mUsable) return false;
    if (mStamp != points.Stamp()) {
        mStamp = points.Stamp();
        mColours.resize(4 * mKept.size());
        const std::uint8_t* colours = points.Colours();
        for (std::size_t k = 0; k < mKept.size(); ++k)
            std::memcpy(&mColours[4 * k], colours + 4 * static_cast<std::size_t>(mKept[k]), 4);
    }
    return true;
}

void PlanePoints::Draw() const {
    if (mKept.empty()) return;
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(2, GL_INT, 0, mPositions.data());
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, mColours.data());
    glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(mKept.size()));
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

void PlanePoints::Clear() {
    mKept.clear();
    mPositions.clear();
    mColours.clear();
    mSource = nullptr;
    mUsable = false;
}
