/*
 * Caches the 3-D coordinates of the spike data for the three axis features held in
 * Ostrevant3DBase, and the coloured point arrays made from them once per frame.
 */
#include "plots/ScatterSpikes.h"

#include "context/Ostrevant3DBase.h"
#include "context/SpikeRecord.h"

// The features are copied out even when one lies outside [0, NumFeatures) and false is returned.
bool ScatterSpikes::AxisFeatures(std::array<int, 3>& features) {
    features = {Ostrevant3DBase::mFeatureX, Ostrevant3DBase::mFeatureY, Ostrevant3DBase::mFeatureZ};
    for (int f : features)
        if (f < 0 || f >= SpikeRecord::NumFeatures) return false;
    return true;
}

// Invalid features drop the cache, so the next valid call rebuilds it; a current cache is returned
// without work.
const SpikeCoordinates* ScatterSpikes::Refresh() {
    std::array<int, 3> features{};
    if (!AxisFeatures(features)) {
        mCoordinates.Clear();
        mRefreshed = false;
        return nullptr;
    }
    const SpikeDataContainerInterface* data = Ostrevant3DBase::mSpikeData;
    if (mRefreshed && mCoordinates.IsCurrent(data, features, 3)) return &mCoordinates;
    mRefreshed = mCoordinates.Refresh(data, features, 3);
    return mRefreshed ? &mCoordinates : nullptr;
}

const SpikeCoordinates* ScatterSpikes::Current() {
    std::array<int, 3> features{};
    if (!AxisFeatures(features)) return nullptr;
    return mCoordinates.MakeCurrent(Ostrevant3DBase::mSpikeData, features, 3) ? &mCoordinates : nullptr;
}

const SpikePointArrays& ScatterSpikes::Points(const SpikePointArrays::Colouring& colouring, SpikePointArrays& own,
                                              std::uint64_t frame) {
    // Within one frame, a call whose colouring differs from the cached one is prepared into the
    // caller's own arrays, leaving mPoints as it is.
    if (!mColoured || mColouredFrame != frame || colouring == mColouring) {
        mColoured = true;
        mColouredFrame = frame;
        mColouring = colouring;
        mPoints.Prepare(mCoordinates, colouring);
        own.Clear();
        return mPoints;
    }
    own.Prepare(mCoordinates, colouring);
    return own;
}
