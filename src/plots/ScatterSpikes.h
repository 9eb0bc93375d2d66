#pragma once
// ScatterSpikes: what the 3D plot and the three 2D planes share to show the spikes: one
// compact copy of the spikes' values of the context's X, Y and Z features and their
// masks, read from the records again only when they may have changed (the canvas says
// so whenever it invalidates every plot, which every change of the records, features
// or clusters is followed by), so that a picture redrawn because only its view moved
// reads no record; and the points of the
// picture as one vertex array (x, y, z and a colour a vertex) that every scatter plot
// with the same colouring draws (a plane through a matrix that lays its two axes on x
// and y). A plot whose colouring differs from the one the frame's first scatter plot
// asked for (its own alpha or blending) draws arrays of its own. One for the process,
// reached through DisplayPlot::Scatter(); user-interface thread only.

#include <cstdint>

#include "plots/SpikeCoordinates.h"
#include "plots/SpikePointArrays.h"

class ScatterSpikes {
public:
    // The copy, read from the records when they may have changed since it was last
    // read, or when it came from other records or features; null when there are no
    // records or an axis names no feature.
    const SpikeCoordinates* Refresh();
    // The records may have changed in place: the next Refresh reads them again.
    void Invalidate() { mRefreshed = false; }
    // The copy, refreshed only when it was not made from the records and features of
    // now (a pick between frames); null as for Refresh.
    const SpikeCoordinates* Current();
    // The points for this colouring, prepared: the shared arrays when this is the
    // frame's first call or they carry the same colouring, else `own` (and the shared
    // ones stay as they are).
    const SpikePointArrays& Points(const SpikePointArrays::Colouring& colouring, SpikePointArrays& own,
                                   std::uint64_t frame);

private:
    static bool AxisFeatures(std::array<int, 3>& features);

    SpikeCoordinates mCoordinates;
    SpikePointArrays mPoints;
    SpikePointArrays::Colouring mColouring;
    bool mRefreshed = false;   // read since the last Invalidate
    bool mColoured = false;
    std::uint64_t mColouredFrame = 0;
};
