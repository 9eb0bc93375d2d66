/*
 * Tests the static cluster-mask helpers of Ostrevant3DBase, where bit n - 1 stands for cluster n
 * and mask 0 for cluster 0. The helpers cover conversion both ways, the lowest cluster, lists, a
 * draw-based pick, seeded random picks, and RequestRedraw with and without a window.
 */
#include <gtest/gtest.h>

#include <climits>
#include <list>
#include <set>

#include "context/Ostrevant3DBase.h"
#include "context/StatusCode.h"
#include "platform/RecordingWindowRequests.h"

namespace {

// In two's complement INT_MIN has only bit 31 set.
constexpr int Bit31 = INT_MIN;  // cluster 32 alone

TEST(ClusterMask, MaskToClusterNumber) {
    // 5 has bits 0 and 2 set. The conversion reports failure but still writes 1, the lowest
    // cluster.
    int value = 5;
    EXPECT_EQ(Ostrevant3DBase::MaskToClusterNumber(value), StatusFailed);
    EXPECT_EQ(value, 1);
    value = Bit31;
    EXPECT_EQ(Ostrevant3DBase::MaskToClusterNumber(value), StatusOk);
    EXPECT_EQ(value, 32);
    value = 0;
    EXPECT_EQ(Ostrevant3DBase::MaskToClusterNumber(value), StatusOk);
    EXPECT_EQ(value, 0);
}

TEST(ClusterMask, ClusterNumberToMask) {
    int value = 32;
    EXPECT_EQ(Ostrevant3DBase::ClusterNumberToMask(value), StatusOk);
    EXPECT_EQ(value, Bit31);
    for (int bad : {33, -1, 1000}) {
        value = bad;
        EXPECT_EQ(Ostrevant3DBase::ClusterNumberToMask(value), StatusFailed);
        EXPECT_EQ(value, bad);
    }
    value = 0;
    EXPECT_EQ(Ostrevant3DBase::ClusterNumberToMask(value), StatusOk);
    EXPECT_EQ(value, 0);
    // Cluster 2 is bit 1, whose mask is also 2.
    value = 2;
    Ostrevant3DBase::ClusterNumberToMask(value);
    EXPECT_EQ(value, 2);
}

TEST(ClusterMask, LowestAndList) {
    // 6 holds clusters 2 and 3, so the lowest is 2. Bit31 | 4 holds clusters 3 and 32, so the
    // lowest is 3.
    int value = 6;
    EXPECT_EQ(Ostrevant3DBase::MaskToLowestCluster(value), StatusOk);
    EXPECT_EQ(value, 2);
    value = Bit31 | 4;
    Ostrevant3DBase::MaskToLowestCluster(value);
    EXPECT_EQ(value, 3);

    std::list<int> clusters;
    Ostrevant3DBase::MaskToClusterList(0, clusters);
    EXPECT_EQ(clusters, (std::list<int>{0}));
    clusters.clear();
    Ostrevant3DBase::MaskToClusterList(Bit31 | 1, clusters);
    EXPECT_EQ(clusters, (std::list<int>{1, 32}));
    int mask = 0;
    // The list {1, 32} produced above is refused with StatusInvalid.
    EXPECT_EQ(Ostrevant3DBase::ClusterListToMask(&mask, clusters), StatusInvalid);
}

TEST(ClusterMask, PickClusterWithDraw) {
    struct Case { int mask; int r; int expected; };
    // Draws r run over 0..32767. Every result is a cluster of the mask, and mask 0 gives 0
    // whatever r is.
    const Case cases[] = {
        {6, 0, 2}, {6, 20000, 3}, {6, 32767, 2},
        {Bit31, 0, 32}, {Bit31, 32767, 32},
        {Bit31 | 1, 16384, 32}, {0, 100, 0},
    };
    for (const auto& c : cases) {
        int value = c.mask;
        EXPECT_EQ(Ostrevant3DBase::PickClusterWithDraw(value, c.r), StatusOk);
        EXPECT_EQ(value, c.expected) << c.mask << " " << c.r;
    }
}

TEST(ClusterMask, RandomPickStaysInsideTheMaskAndIsReproducible) {
    // Seed 7 makes the NextRandom sequence repeatable. The second loop repeats the same
    // interleaving of NextRandom and PickRandomCluster, so the comparison holds whether or not a
    // pick draws from the same generator.
    Ostrevant3DBase::SeedRandomGenerator(7);
    std::set<int> seen;
    std::vector<int> first;
    for (int i = 0; i < 200; ++i) {
        const int r = Ostrevant3DBase::NextRandom();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 32767);
        first.push_back(r);
        // 0x15 sets bits 0, 2 and 4.
        int value = 0x15;  // clusters 1, 3, 5
        Ostrevant3DBase::PickRandomCluster(value);
        seen.insert(value);
    }
    // Over 200 picks, all three clusters appear and nothing outside the mask does.
    EXPECT_EQ(seen, (std::set<int>{1, 3, 5}));
    Ostrevant3DBase::SeedRandomGenerator(7);
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(Ostrevant3DBase::NextRandom(), first[i]);
        int value = 0x15;
        Ostrevant3DBase::PickRandomCluster(value);
    }
}

TEST(Context, RequestRedrawPostsOnlyOnceAWindowExists) {
    // Requires that no earlier test left a window set. The pointer is reset at the end so that
    // later tests also start without one.
    ASSERT_EQ(Ostrevant3DBase::mWindowRequests, nullptr);
    EXPECT_EQ(Ostrevant3DBase::RequestRedraw(), 0);
    platform::RecordingWindowRequests window;
    Ostrevant3DBase::mWindowRequests = &window;
    EXPECT_EQ(Ostrevant3DBase::RequestRedraw(), 0);
    EXPECT_EQ(window.mRedrawsPosted, 1);
    Ostrevant3DBase::mWindowRequests = nullptr;
}

}  // namespace
