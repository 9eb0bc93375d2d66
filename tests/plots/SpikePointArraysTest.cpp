// The spikes drawn as one vertex array must show the same pixels as the pass-by-pass
// drawing: every defined cluster in ascending order, cluster 0 taking every spike, each
// spike in its cluster's colour (one of its clusters' for a spike in several), with and
// without blending, in a plane and in depth.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <array>
#include <cstring>
#include <vector>

#include "PlotFrameSupport.h"
#include "SyntheticDataSet.h"
#include "context/SpikeRecord.h"
#include "data/SpikeDataContainer.h"
#include "plots/SpikeCoordinates.h"
#include "plots/SpikePointArrays.h"
#include "support/FailingAllocation.h"

namespace {

constexpr int kSize = 64;
constexpr int kSpikes = 3000;
constexpr int kRecordSize = 112;

class SpikePointArraysTest : public OffscreenPlotFrame {
protected:
    void SetUp() override {
        OffscreenPlotFrame::SetUp();
        std::uint8_t* place = nullptr;
        ASSERT_EQ(mData.AddRecords(static_cast<unsigned>(mSpikes), kRecordSize, place), 0);
        std::memset(place, 0, static_cast<std::size_t>(mSpikes) * kRecordSize);
        // Spikes crowd a small grid, so that many share a pixel; cluster 4 is not defined,
        // and clusters 2 and 3 share a colour, so a spike in both draws the same whatever
        // cluster is drawn for it.
        const std::uint32_t masks[] = {0x0, 0x1, 0x2, 0x4, 0x6, 0x8, 0x6, 0x1};
        std::uint32_t seed = 7;
        auto next = [&seed](int n) {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(n));
        };
        for (int i = 0; i < mSpikes; ++i) {
            std::uint8_t* record = place + static_cast<std::size_t>(i) * kRecordSize;
            const std::int32_t values[3] = {next(24) - 12, next(24) - 12, next(9) - 4};
            std::memcpy(record + SpikeRecord::FeatureOffset, values, sizeof values);
            const std::uint32_t mask = masks[next(8)];
            std::memcpy(record + SpikeRecord::ClusterMaskOffset, &mask, 4);
        }
        mColouring.colors = {};
        const COLORREF colours[] = {0x808080, 0x0000FF, 0x00FF00, 0x00FF00, 0xFF0000};
        for (int c = 0; c < 5; ++c) mColouring.colors[static_cast<std::size_t>(c)] = colours[c];
        for (int c = 0; c < 4; ++c) mColouring.defined[static_cast<std::size_t>(c)] = true;
        for (int c = 1; c < SpikePointArrays::NumClusters; ++c) mColouring.masks[static_cast<std::size_t>(c)] = 1u << (c - 1);
        mColouring.alpha = 0.5f;
    }

    void View(bool blending) {
        Begin(kSize, kSize);
        Ostrevant3DBase::mPlotOpenGL.SetOrthoView(0, 0, kSize, kSize, -16, 16, -16, 16, -10, 10);
        glPointSize(1.0f);
        if (blending) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        }
    }

    // The drawing pass by pass, one vertex at a time.
    QImage PassByPass(int dims, bool blending) {
        View(blending);
        glBegin(GL_POINTS);
        for (int c = 0; c < SpikePointArrays::NumClusters; ++c) {
            if (!mColouring.defined[static_cast<std::size_t>(c)]) continue;
            for (int i = 0; i < mSpikes; ++i) {
                const std::uint8_t* record = mData.GetRecordBuffer() + static_cast<std::size_t>(i) * kRecordSize;
                const std::uint32_t mask = SpikeRecord::CellNumber(record);
                if (c != 0 && (mask & mColouring.masks[static_cast<std::size_t>(c)]) == 0) continue;
                int shown = c;
                if (mask != mColouring.masks[static_cast<std::size_t>(c)]) {
                    shown = static_cast<int>(mask);
                    Ostrevant3DBase::PickRandomCluster(shown);
                }
                float r = 0, g = 0, b = 0;
                PlotOpenGL::ColorToFloats(mColouring.colors[static_cast<std::size_t>(shown)], &r, &g, &b);
                glColor4f(r, g, b, mColouring.alpha);
                glVertex3i(SpikeRecord::Feature(record, 0), SpikeRecord::Feature(record, 1),
                           dims == 3 ? SpikeRecord::Feature(record, 2) : 0);
            }
        }
        glEnd();
        glDisable(GL_BLEND);
        return Present();
    }

    QImage AsOneArray(int dims, bool blending) {
        SpikeCoordinates coordinates;
        EXPECT_TRUE(coordinates.Refresh(&mData, {0, 1, 2}, dims));
        SpikePointArrays points;
        SpikePointArrays::Colouring colouring = mColouring;
        colouring.everyPass = blending;
        EXPECT_TRUE(points.Prepare(coordinates, colouring));
        EXPECT_FALSE(points.Prepare(coordinates, colouring)) << "nothing changed";
        View(blending);
        points.Draw();
        glDisable(GL_BLEND);
        return Present();
    }

    int mSpikes = kSpikes;
    SpikeDataContainer mData;
    SpikePointArrays::Colouring mColouring;
};

TEST_F(SpikePointArraysTest, OneArrayShowsWhatThePassesShow) {
    for (const int dims : {2, 3})
        for (const bool blending : {false, true}) {
            const QImage expected = PassByPass(dims, blending);
            const QImage actual = AsOneArray(dims, blending);
            int differ = 0, lit = 0;
            for (int y = 0; y < kSize; ++y)
                for (int x = 0; x < kSize; ++x) {
                    differ += At(actual, x, y) != At(expected, x, y) ? 1 : 0;
                    lit += At(expected, x, y) != 0 ? 1 : 0;
                }
            EXPECT_EQ(differ, 0) << dims << " " << blending;
            EXPECT_GT(lit, 400) << dims << " " << blending;
        }
}

TEST_F(SpikePointArraysTest, NewMasksOrColoursMakeTheArraysAgain) {
    SpikeCoordinates coordinates;
    ASSERT_TRUE(coordinates.Refresh(&mData, {0, 1, 2}, 2));
    SpikePointArrays points;
    EXPECT_TRUE(points.Prepare(coordinates, mColouring));
    EXPECT_FALSE(points.Prepare(coordinates, mColouring));
    // Every spike is drawn once: cluster 0 is defined.
    EXPECT_EQ(points.VertexCount(), kSpikes);

    SpikePointArrays::Colouring selected = mColouring;
    selected.colors[1] = 0x00007F;
    EXPECT_TRUE(points.Prepare(coordinates, selected));

    ASSERT_TRUE(coordinates.Refresh(&mData, {0, 1, 2}, 2));
    EXPECT_FALSE(points.Prepare(coordinates, selected)) << "the same records again";
    std::uint8_t* first = mData.GetRecordBuffer();
    const std::uint32_t mask = 0x4;
    std::memcpy(first + SpikeRecord::ClusterMaskOffset, &mask, 4);
    ASSERT_TRUE(coordinates.Refresh(&mData, {0, 1, 2}, 2));
    EXPECT_TRUE(points.Prepare(coordinates, selected)) << "a mask changed in place";

    // Without cluster 0 only members of defined clusters are drawn.
    selected.defined[0] = false;
    EXPECT_TRUE(points.Prepare(coordinates, selected));
    EXPECT_LT(points.VertexCount(), kSpikes);
}

}  // namespace

namespace {

class PlanePointsTest : public SpikePointArraysTest {
protected:
    // Draws the points through the plane's axes, all of them and the plane's share, in
    // points of 1 and 3 pixels; the number of pixels that differ.
    int KeptDiffersFromAll(const SpikePointArrays& points, int horizontal, int vertical, float size) {
        View(false);
        glPointSize(size);
        std::array<double, 16> axes{};
        axes[4 * static_cast<std::size_t>(horizontal)] = 1.0;
        axes[4 * static_cast<std::size_t>(vertical) + 1] = 1.0;
        axes[15] = 1.0;
        glPushMatrix();
        glMultMatrixd(axes.data());
        points.Draw();
        glPopMatrix();
        const QImage all = Present();

        PlanePoints kept;
        EXPECT_TRUE(kept.Prepare(points, horizontal, vertical));
        EXPECT_LT(kept.VertexCount(), points.VertexCount() / 2);
        View(false);
        glPointSize(size);
        kept.Draw();
        const QImage last = Present();
        glPointSize(1.0f);
        int differ = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) differ += At(last, x, y) != At(all, x, y) ? 1 : 0;
        return differ;
    }
};

// Far more points than one part of the plane's search holds: the places are searched in
// parts on several threads, and the point kept at each place must still be its last.
class ManyPlanePointsTest : public PlanePointsTest {
protected:
    ManyPlanePointsTest() { mSpikes = 60000; }
};

TEST_F(ManyPlanePointsTest, TheLastPointOfEachPlaceShowsWhatAllOfThemShow) {
    SpikeCoordinates coordinates;
    ASSERT_TRUE(coordinates.Refresh(&mData, {0, 1, 2}, 3));
    SpikePointArrays points;
    points.Prepare(coordinates, mColouring);
    for (const auto& [horizontal, vertical] : {std::pair{0, 1}, std::pair{1, 2}, std::pair{0, 2}})
        EXPECT_EQ(KeptDiffersFromAll(points, horizontal, vertical, 1.0f), 0) << horizontal << vertical;
}

// The choice's tables are made before its work is shared out, so memory that cannot be
// had fails the choice on the calling thread, and the plane draws every point instead.
TEST_F(ManyPlanePointsTest, MemoryThatCannotBeHadFailsTheChoiceAndKeepsNothing) {
    SpikeCoordinates coordinates;
    ASSERT_TRUE(coordinates.Refresh(&mData, {0, 1, 2}, 3));
    SpikePointArrays points;
    points.Prepare(coordinates, mColouring);
    PlanePoints kept;
    for (const std::size_t from : {std::size_t{4096}, std::size_t{200000}}) {
        bool chosen = true;
        {
            FailLargeAllocations noMemory(from);
            chosen = kept.Prepare(points, 0, 1);
        }
        EXPECT_FALSE(chosen) << from;
        EXPECT_EQ(kept.VertexCount(), 0) << from;
    }
    EXPECT_TRUE(kept.Prepare(points, 0, 1)) << "with memory again the choice is made";
    EXPECT_GT(kept.VertexCount(), 0);
}

TEST_F(PlanePointsTest, TheLastPointOfEachPlaceShowsWhatAllOfThemShow) {
    SpikeCoordinates coordinates;
    ASSERT_TRUE(coordinates.Refresh(&mData, {0, 1, 2}, 3));
    SpikePointArrays points;
    points.Prepare(coordinates, mColouring);
    const struct {
        int horizontal, vertical;
    } planes[] = {{0, 1}, {1, 2}, {0, 2}};
    for (const auto& plane : planes)
        for (const float size : {1.0f, 3.0f})
            EXPECT_EQ(KeptDiffersFromAll(points, plane.horizontal, plane.vertical, size), 0)
                << plane.horizontal << plane.vertical << " size " << size;

    // Blended points all count; new colours alone are copied, not chosen again.
    PlanePoints kept;
    SpikePointArrays::Colouring blended = mColouring;
    blended.everyPass = true;
    SpikePointArrays blendedPoints;
    blendedPoints.Prepare(coordinates, blended);
    EXPECT_FALSE(kept.Prepare(blendedPoints, 0, 1));
    ASSERT_TRUE(kept.Prepare(points, 0, 1));
    const std::array<std::uint64_t, 3> layout = {points.Layout(0), points.Layout(1), points.Layout(2)};
    SpikePointArrays::Colouring selected = mColouring;
    selected.colors[1] = 0x00007F;
    points.Prepare(coordinates, selected);
    EXPECT_EQ((std::array<std::uint64_t, 3>{points.Layout(0), points.Layout(1), points.Layout(2)}), layout);
    EXPECT_TRUE(kept.Prepare(points, 0, 1));
}

// New values of one feature move the layout of that component alone, so that a plane
// whose two axes kept their values keeps its choice of points; new masks move them all.
TEST_F(PlanePointsTest, NewValuesOfOneFeatureMoveOnlyThatComponentsLayout) {
    SpikeCoordinates coordinates;
    ASSERT_TRUE(coordinates.Refresh(&mData, {0, 1, 2}, 3));
    SpikePointArrays points;
    points.Prepare(coordinates, mColouring);
    auto layouts = [&points] { return std::array<std::uint64_t, 3>{points.Layout(0), points.Layout(1), points.Layout(2)}; };
    const std::array<std::uint64_t, 3> before = layouts();

    std::uint8_t* record = mData.GetRecordBuffer() + 5 * static_cast<std::size_t>(kRecordSize);
    const std::int32_t value = SpikeRecord::Feature(record, 1) + 1;
    std::memcpy(record + SpikeRecord::FeatureOffset + 4, &value, 4);
    ASSERT_TRUE(coordinates.Refresh(&mData, {0, 1, 2}, 3));
    EXPECT_TRUE(points.Prepare(coordinates, mColouring));
    const std::array<std::uint64_t, 3> moved = layouts();
    EXPECT_EQ(moved[0], before[0]);
    EXPECT_GT(moved[1], before[1]);
    EXPECT_EQ(moved[2], before[2]);

    const std::uint32_t mask = SpikeRecord::CellNumber(record) == 0x8 ? 0x1 : 0x8;
    std::memcpy(record + SpikeRecord::ClusterMaskOffset, &mask, 4);
    ASSERT_TRUE(coordinates.Refresh(&mData, {0, 1, 2}, 3));
    EXPECT_TRUE(points.Prepare(coordinates, mColouring));
    for (int c = 0; c < 3; ++c) EXPECT_GT(layouts()[static_cast<std::size_t>(c)], moved[static_cast<std::size_t>(c)]) << c;
}

}  // namespace
