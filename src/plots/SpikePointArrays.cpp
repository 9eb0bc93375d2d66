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
