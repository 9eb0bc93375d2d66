#pragma once
// SpikePointArrays: a scatter plot's spikes as one vertex array of positions and colours
// in drawing order, drawn as GL_POINTS with one call. The plots colour spikes in passes,
// one for each defined cluster in ascending order (cluster 0 takes every spike, the
// others their members); a spike drawn more than once lands on the same point again,
// so without blending only its last drawing shows and the array holds each spike once,
// in the order of its last pass; with blending every drawing counts and the array
// holds them all in pass order. The arrays are made again only when the spikes, their
// masks or the cluster colours changed: a view that only moved draws the same array.
// Owned by its plot; user-interface thread only, with the plot's GL context current.

#include <array>
#include <cstdint>
#include <vector>

#include "clusters/ColorRef.h"

class SpikeCoordinates;

class SpikePointArrays {
public:
    static constexpr int NumClusters = 33;   // clusters 0 to 32

    struct Colouring {
        std::array<COLORREF, NumClusters> colors{};   // as shown (dimmed when not selected)
        std::array<bool, NumClusters> defined{};
        std::array<std::uint32_t, NumClusters> masks{};   // cluster c's bit; 0 for cluster 0
        float alpha = 1.0f;
        bool everyPass = false;   // blending: every drawing of a spike counts
        friend bool operator==(const Colouring&, const Colouring&) = default;
    };

    // Makes the arrays from the spikes' coordinates (2 or 3 a spike; a plane's lie at
    // depth 0) unless they were made from the same coordinates and colouring. A spike
    // in several clusters takes the colour of one of them, drawn at random when the
    // arrays are made. True when they were made anew.
    bool Prepare(const SpikeCoordinates& coordinates, const Colouring& colouring);
    // One GL_POINTS draw of the arrays in the current view, point size and blending.
    void Draw() const;
    void Clear();

    int VertexCount() const { return mCount; }
    int Dims() const { return mDims; }
    bool EveryPass() const { return mColouring.everyPass; }
    const std::int32_t* Positions() const { return mPositions.data(); }
    const std::uint8_t* Colours() const { return mColours.data(); }
    // Goes up whenever the arrays are made again (Stamp), and when the vertices' order
    // or their component c (0 to 2) may have changed (Layout(c)): new colours alone keep
    // every layout, new values of one feature keep the other components'.
    std::uint64_t Stamp() const { return mStamp; }
    std::uint64_t Layout(int c) const { return mLayout.at(static_cast<std::size_t>(c)); }

private:
    std::vector<std::int32_t> mPositions;   // mDims values a vertex
    std::vector<std::uint8_t> mColours;     // RGBA a vertex
    int mCount = 0;
    int mDims = 0;
    bool mMade = false;
    std::uint64_t mGeneration = 0;
    std::uint64_t mMasksGeneration = 0;
    std::array<std::uint64_t, 3> mValuesGeneration{};
    const SpikeCoordinates* mSource = nullptr;
    Colouring mColouring;
    std::uint64_t mStamp = 0;
    std::array<std::uint64_t, 3> mLayout{};
};

// PlanePoints: a 2D plane's share of a scatter plot's points without blending. Points
// on the same place of the plane cover the same pixels at the same depth, so only the
// last one drawn there shows: the plane keeps that one of each place, in drawing order,
// and draws far fewer vertices where spikes share their two feature values. The choice
// of vertices is made again only when the points' order or the plane's two components
// change; new colours are only copied. Owned by its plane; user-interface thread only.
class PlanePoints {
public:
    // Takes components `horizontal` and `vertical` of the three-value points. False (and
    // nothing kept) when the points are blended, when fewer than half of them would go,
    // or when the memory for the choice cannot be had: the plane then draws the points
    // as they are.
    bool Prepare(const SpikePointArrays& points, int horizontal, int vertical);
    // One GL_POINTS draw of the kept vertices at depth 0.
    void Draw() const;
    void Clear();

    int VertexCount() const { return static_cast<int>(mKept.size()); }

private:
    std::vector<std::uint32_t> mKept;   // vertex numbers in the points, in drawing order
    std::vector<std::int32_t> mPositions;
    std::vector<std::uint8_t> mColours;
    const SpikePointArrays* mSource = nullptr;
    std::array<std::uint64_t, 2> mLayout{};   // the points' layouts of the two components
    std::uint64_t mStamp = 0;
    int mHorizontal = -1;
    int mVertical = -1;
    bool mUsable = false;
};
