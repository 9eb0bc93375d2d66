/*
 * Defines the context's static members with their start values: null pointers, zero settings and
 * generator state 1. It implements the helpers that convert between a cluster mask and cluster
 * numbers or lists; in a mask, bit n-1 stands for cluster n and 0 means no cluster. The undo pair
 * forwards to the cluster engine and the spike container when each is installed. The random
 * cluster choice draws from the process's own generator, so it repeats from a given seed.
 */
#include "context/Ostrevant3DBase.h"

#include <bit>

#include "clusters/ClusterEngineInterface.h"
#include "context/StatusCode.h"
#include "data/SpikeDataContainerInterface.h"
#include "platform/WindowRequests.h"

int Ostrevant3DBase::mClientWidth = 0;
int Ostrevant3DBase::mClientHeight = 0;
int Ostrevant3DBase::mPointSize = 0;
MainWindow* Ostrevant3DBase::mMainWindow = nullptr;
int Ostrevant3DBase::mDisplayListBase = 0;
bool Ostrevant3DBase::mClassicMode = false;
bool Ostrevant3DBase::mOnlineData = false;
bool Ostrevant3DBase::mRemoteHostSet = false;
bool Ostrevant3DBase::mDebug = false;
ArgcArgvProcessor* Ostrevant3DBase::mArgcArgvProcessor = nullptr;
CanvasInterface* Ostrevant3DBase::mCanvas = nullptr;
SpikeDataContainerInterface* Ostrevant3DBase::mSpikeData = nullptr;
Math3DInterface* Ostrevant3DBase::mMath3D = nullptr;
ClusterEngineInterface* Ostrevant3DBase::mClusterEngine = nullptr;
int Ostrevant3DBase::mFeatureX = 0;
int Ostrevant3DBase::mFeatureY = 0;
int Ostrevant3DBase::mFeatureZ = 0;
int Ostrevant3DBase::mSelectedAxis = 0;
int Ostrevant3DBase::mADMaxValue = 0;
double Ostrevant3DBase::mADBitVolts[4] = {0.0, 0.0, 0.0, 0.0};
double Ostrevant3DBase::mSamplingFrequency = 0.0;
std::string Ostrevant3DBase::mWorkingDirectory;
std::string Ostrevant3DBase::mConfigDirectory;
std::string Ostrevant3DBase::mDataName;
std::string Ostrevant3DBase::mRemoteHost;
platform::UserPrompts* Ostrevant3DBase::mUserPrompts = nullptr;
platform::WindowRequests* Ostrevant3DBase::mWindowRequests = nullptr;
platform::ProcessRunner* Ostrevant3DBase::mProcessRunner = nullptr;
platform::ProgressReporter* Ostrevant3DBase::mProgressReporter = nullptr;
std::uint32_t Ostrevant3DBase::mRandomState = 1;

int Ostrevant3DBase::RequestRedraw() {
    if (mWindowRequests != nullptr) mWindowRequests->PostRedraw();
    return StatusOk;
}

int Ostrevant3DBase::MaskToClusterNumber(int& value) {
    if (value == 0) return StatusOk;
    const auto mask = static_cast<std::uint32_t>(value);
    // Example: mask 12 (bits 2 and 3) gives cluster 3 and a failure result, since value is
    // rewritten either way; bit 31, set in a negative int, stands for cluster 32.
    value = std::countr_zero(mask) + 1;
    return std::popcount(mask) > 1 ? StatusFailed : StatusOk;
}

int Ostrevant3DBase::ClusterNumberToMask(int& value) {
    if (value < 0 || value > 32) return StatusFailed;
    // Cluster 32 sets bit 31, so its mask is a negative int; 0 stays 0.
    if (value > 0) value = static_cast<int>(1u << (value - 1));
    return StatusOk;
}

int Ostrevant3DBase::MaskToLowestCluster(int& value) {
    if (value != 0) value = std::countr_zero(static_cast<std::uint32_t>(value)) + 1;
    return StatusOk;
}

int Ostrevant3DBase::PickRandomCluster(int& value) {
    if (value == 0) return StatusOk;
    return PickClusterWithDraw(value, NextRandom());
}

int Ostrevant3DBase::PickClusterWithDraw(int& value, int r) {
    if (value == 0) return StatusOk;
    std::uint32_t mask = static_cast<std::uint32_t>(value);
    const unsigned bits = static_cast<unsigned>(std::popcount(mask));
    // Scales the draw to an index among the set bits; r = 32767 gives n = bits, which the next
    // line turns into the lowest cluster.
    const unsigned n = (bits * static_cast<unsigned>(r)) / 32767u;
    if (n >= bits) return MaskToLowestCluster(value);
    for (unsigned skipped = 0; skipped < n; ++skipped) mask &= mask - 1;  // drop the lowest bit
    // Example: mask 11 (bits 0, 1, 3) and r = 20000 give n = 3 * 20000 / 32767 = 1; dropping one
    // bit leaves bits 1 and 3, so the result is cluster 2.
    value = std::countr_zero(mask) + 1;
    return StatusOk;
}

int Ostrevant3DBase::MaskToClusterList(int mask, std::list<int>& clusters) {
    // An empty mask yields the single entry 0; the list is appended to, not cleared, and clusters
    // come in ascending order.
    if (mask == 0) {
        clusters.push_back(0);
        return StatusOk;
    }
    for (int bit = 0; bit < 32; ++bit)
        if ((static_cast<std::uint32_t>(mask) >> bit) & 1u) clusters.push_back(bit + 1);
    return StatusOk;
}

int Ostrevant3DBase::ClusterListToMask(int*, const std::list<int>&) { return StatusInvalid; }

int Ostrevant3DBase::SaveUndoSnapshot() {
    if (mClusterEngine != nullptr) mClusterEngine->SaveUndoState();
    if (mSpikeData != nullptr) mSpikeData->SaveClusterMasks();
    return StatusOk;
}

int Ostrevant3DBase::RestoreUndoSnapshot() {
    if (mClusterEngine != nullptr) mClusterEngine->RestoreUndoState();
    if (mSpikeData != nullptr) mSpikeData->RestoreClusterMasks();
    // The copy holds no count of the unassigned spikes and no quality figures: both are
    // taken again from the masks as they now are.
    if (mClusterEngine != nullptr) mClusterEngine->UpdateAllClusterStatistics();
    return StatusOk;
}

int Ostrevant3DBase::BoundedADMaxValue(std::int64_t value) {
    // Example: 5000 is kept; 0, -5 and 100001 all become 2048.
    return value >= 1 && value <= LargestADMaxValue ? static_cast<int>(value) : FallbackADMaxValue;
}

void Ostrevant3DBase::SeedRandomGenerator(std::uint32_t seed) { mRandomState = seed; }

int Ostrevant3DBase::NextRandom() {
    // A linear congruential generator taking the high 15 bits: 0..32767, as the
    // cluster choice expects, on every platform alike.
    mRandomState = mRandomState * 214013u + 2531011u;
    // Unsigned arithmetic wraps modulo 2^32, so the sequence from a given seed is the same on
    // every compiler.
    return static_cast<int>((mRandomState >> 16) & 0x7FFFu);
}
