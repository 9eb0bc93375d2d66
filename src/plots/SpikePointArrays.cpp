#include "plots/SpikePointArrays.h"

#include <GL/gl.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <new>
#include <numeric>

#include "context/Ostrevant3DBase.h"
#include "context/WorkerPool.h"
#include "features/ParallelRecords.h"
#include "plots/SpikeCoordinates.h"

namespace {

void PutColour(std::uint8_t* at, COLORREF color, std::uint8_t alpha) {
    at[0] = static_cast<std::uint8_t>(color & 0xFF);
    at[1] = static_cast<std::uint8_t>((color >> 8) & 0xFF);
    at[2] = static_cast<std::uint8_t>((color >> 16) & 0xFF);
    at[3] = alpha;
}

// Places per partition of the search below: a partition's table of twice as many slots
// stays within a core's cache.
constexpr std::size_t kPartitionPlaces = 8192;

// The numbers of the vertices drawn last at their place (components `horizontal` and
// `vertical` of the three-value positions), in drawing order; false, and none, when more
// than `limit` places are taken. The places are spread over partitions by a one-to-one
// hash, the vertices of each partition kept in drawing order, and each partition walked
// from its last vertex back with a small table of the places seen, on the worker pool:
// the first vertex seen at a place is the one drawn last there, as in one walk back
// over all of them.
bool KeepLastOfEachPlace(const std::int32_t* positions, std::size_t count, int horizontal, int vertical,
                         std::size_t limit, std::vector<std::uint32_t>& kept) {
    kept.clear();
    auto hashOf = [=](std::size_t i) {
        const std::int32_t* p = positions + 3 * i;
        const std::uint64_t place = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(p[horizontal])) << 32) |
                                    static_cast<std::uint32_t>(p[vertical]);
        return place * 0x9E3779B97F4A7C15ull;   // odd: equal hashes are equal places
    };
    int partitionBits = 0;
    while (partitionBits < 12 && (count >> partitionBits) > kPartitionPlaces) ++partitionBits;
    const std::size_t partitions = std::size_t{1} << partitionBits;
    auto partitionOf = [partitionBits](std::uint64_t hash) {
        return partitionBits == 0 ? std::size_t{0} : static_cast<std::size_t>(hash >> (64 - partitionBits));
    };

    // Each slice of the vertices counts its own by partition, then writes them into its
    // run within each partition: partition by partition, slice by slice, in order.
    const std::size_t slices = ParallelRecordsSlices(count);
    std::vector<std::size_t> next(slices * partitions, 0);
    ParallelRecords(count, [&](std::size_t slice, std::size_t first, std::size_t end) {
        std::size_t* own = next.data() + slice * partitions;
        for (std::size_t i = first; i < end; ++i) ++own[partitionOf(hashOf(i))];
    });
    std::vector<std::size_t> starts(partitions + 1, 0);
    std::size_t at = 0;
    for (std::size_t part = 0; part < partitions; ++part) {
        starts[part] = at;
        for (std::size_t slice = 0; slice < slices; ++slice) {
            const std::size_t n = next[slice * partitions + part];
            next[slice * partitions + part] = at;
            at += n;
        }
    }
    starts[partitions] = at;
    std::vector<std::uint64_t> hashes(count);
    std::vector<std::uint32_t> vertices(count);
    ParallelRecords(count, [&](std::size_t slice, std::size_t first, std::size_t end) {
        std::size_t* own = next.data() + slice * partitions;
        for (std::size_t i = first; i < end; ++i) {
            const std::uint64_t hash = hashOf(i);
            const std::size_t to = own[partitionOf(hash)]++;
            hashes[to] = hash;
            vertices[to] = static_cast<std::uint32_t>(i);
        }
    });

    std::vector<std::uint8_t> last(count, 0);
    std::vector<std::size_t> taken(partitions, 0);
    auto tableBitsFor = [](std::size_t places) {
        int bits = 1;
        while ((std::size_t{1} << bits) < 2 * places) ++bits;
        return bits;
    };
    // Each task's table is made here, large enough for every partition: memory that
    // cannot be had must fail on this thread, as a worker that throws ends the program.
    std::size_t largest = 0;
    for (std::size_t part = 0; part < partitions; ++part) largest = std::max(largest, starts[part + 1] - starts[part]);
    const std::size_t tasks = std::min<std::size_t>(WorkerPool::Shared().Concurrency(), partitions);
    std::vector<std::vector<std::uint64_t>> tables(tasks,
                                                   std::vector<std::uint64_t>(std::size_t{1} << tableBitsFor(largest)));
    std::atomic<std::size_t> nextPart{0};
    WorkerPool::Shared().Run(tasks, [&](std::size_t task) {
        std::uint64_t* seen = tables[task].data();
        for (std::size_t part = nextPart++; part < partitions; part = nextPart++) {
            const std::size_t first = starts[part];
            const std::size_t end = starts[part + 1];
            if (first == end) continue;
            const int tableBits = tableBitsFor(end - first);
            const std::size_t mask = (std::size_t{1} << tableBits) - 1;
            // 0 marks an empty slot; the place whose hash is 0 is remembered apart.
            std::fill(seen, seen + mask + 1, 0);
            bool zeroSeen = false;
            std::size_t n = 0;
            for (std::size_t e = end; e-- > first;) {
                const std::uint64_t hash = hashes[e];
                bool fresh = false;
                if (hash == 0) {
                    fresh = !zeroSeen;
                    zeroSeen = true;
                } else {
                    // The bits below the partition's own.
                    std::size_t slot = static_cast<std::size_t>((hash << partitionBits) >> (64 - tableBits));
                    while (seen[slot] != 0 && seen[slot] != hash) slot = (slot + 1) & mask;
                    fresh = seen[slot] == 0;
                    seen[slot] = hash;
                }
                if (!fresh) continue;
                last[vertices[e]] = 1;
                ++n;
            }
            taken[part] = n;
        }
    });
    const std::size_t total = std::accumulate(taken.begin(), taken.end(), std::size_t{0});
    if (total > limit) return false;
    kept.reserve(total);
    for (std::size_t i = 0; i < count; ++i)
        if (last[i] != 0) kept.push_back(static_cast<std::uint32_t>(i));
    return true;
}

}  // namespace

bool SpikePointArrays::Prepare(const SpikeCoordinates& coordinates, const Colouring& colouring) {
    if (mMade && mSource == &coordinates && mGeneration == coordinates.Generation() && mColouring == colouring &&
        mDims == coordinates.Dims())
        return false;
    // The order of the vertices follows the masks and which clusters are drawn; their
    // places follow the values, component by component.
    const bool sameOrder = mMade && mSource == &coordinates && mMasksGeneration == coordinates.MasksGeneration() &&
                           mDims == coordinates.Dims() && mColouring.defined == colouring.defined &&
                           mColouring.masks == colouring.masks && mColouring.everyPass == colouring.everyPass;
    ++mStamp;
    for (int d = 0; d < 3; ++d) {
        const auto k = static_cast<std::size_t>(d);
        if (!sameOrder || mValuesGeneration[k] != coordinates.ValuesGeneration(d)) ++mLayout[k];
        mValuesGeneration[k] = coordinates.ValuesGeneration(d);
    }
    mMade = true;
    mSource = &coordinates;
    mGeneration = coordinates.Generation();
    mMasksGeneration = coordinates.MasksGeneration();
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
    const std::array<std::uint64_t, 2> layout = {points.Layout(horizontal), points.Layout(vertical)};
    if (mSource != &points || mLayout != layout || mHorizontal != horizontal || mVertical != vertical) {
        mSource = &points;
        mLayout = layout;
        mHorizontal = horizontal;
        mVertical = vertical;
        mStamp = 0;
        mKept.clear();
        mPositions.clear();
        mColours.clear();
        try {
            mUsable = KeepLastOfEachPlace(positions, static_cast<std::size_t>(count), horizontal, vertical,
                                          static_cast<std::size_t>(count) / 2, mKept);
            if (mUsable) mPositions.resize(2 * mKept.size());
        } catch (const std::bad_alloc&) {
            // Without the memory to choose, the plane draws every point, as it does when
            // the choice would keep too many; the next frame tries again.
            mUsable = false;
            mSource = nullptr;
        }
        if (!mUsable) {
            mKept.clear();
            mKept.shrink_to_fit();
            return false;
        }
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
