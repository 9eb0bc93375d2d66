// The butterfly plot: the quadrant points of one spike, the mask of the current
// cluster, and the picture read back from the frame: points of the current cluster
// only, axes, frame and title, the replayed display list and the debug time.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <vector>

#include "PlotFrameSupport.h"
#include "clusters/ClusterEngine.h"
#include "clusters/RColor.h"
#include "context/SpikeRecord.h"
#include "data/SpikeDataContainer.h"
#include "plots/DisplayPlotButterfly.h"

namespace {

// Grey of the two axes through the origin.
constexpr COLORREF kAxis = 0x202020;
// Grey of the frame edges and the title.
constexpr COLORREF kFrame = 0x808080;
// Green in which the debug time is drawn.
constexpr COLORREF kGreen = 0x00FF00;

}  // namespace

// Each feature pair (0,1), (1,2), (2,3), (3,0) gives a vertex only when both features are 0 or
// more. The mapping is (f1, f0), (f1, -f2), (-f3, -f2), (-f3, f0): features 1, 2, 3, 4 give (2,1),
// (2,-3), (-4,-3), (-4,1). Zero counts as not negative. Negating INT_MAX gives -INT_MAX, which
// does not overflow.
TEST(DisplayPlotButterflyPoints, OneVertexPerQuadrantWhoseFeaturesAreNotNegative) {
    const struct {
        std::int32_t features[4];
        std::vector<std::pair<int, int>> vertices;
    } cases[] = {
        {{5, 7, -3, 2}, {{7, 5}, {-2, 5}}},
        {{-1, -2, -3, -4}, {}},
        {{0, 0, 0, 0}, {{0, 0}, {0, 0}, {0, 0}, {0, 0}}},
        {{1, 2, 3, 4}, {{2, 1}, {2, -3}, {-4, -3}, {-4, 1}}},
        {{-1, 2, 3, -4}, {{2, -3}}},
        {{2147483647, 2147483647, 2147483647, 2147483647},
         {{2147483647, 2147483647}, {2147483647, -2147483647}, {-2147483647, -2147483647}, {-2147483647, 2147483647}}},
    };
    for (const auto& c : cases) {
        int xs[4] = {}, ys[4] = {};
        // Returns how many of the four slots were filled, in quadrant order.
        const int count = DisplayPlotButterfly::ButterflyVertices(c.features, xs, ys);
        std::vector<std::pair<int, int>> got;
        for (int i = 0; i < count; ++i) got.emplace_back(xs[i], ys[i]);
        EXPECT_EQ(got, c.vertices) << c.features[0] << " " << c.features[1] << " " << c.features[2] << " " << c.features[3];
    }
}

// Clusters 1 to 32 map to bit cluster - 1, so 6 gives 0x20. Cluster 0, negative numbers and
// numbers above 32 give no bit.
TEST(DisplayPlotButterflyPoints, OnlyClusterNumbersGiveAMask) {
    const struct {
        int cluster;
        std::uint32_t mask;
    } cases[] = {{0, 0}, {1, 1}, {6, 0x20}, {32, 0x80000000u}, {33, 0}, {-1, 0}, {67, 0}};
    for (const auto& c : cases) EXPECT_EQ(DisplayPlotButterfly::CurrentClusterMask(c.cluster), c.mask) << c.cluster;
}

// A 320 x 320 plot at (20, 20) in a frame of 360 x 360, with an AD maximum of 100: the
// view runs from -160 to 160, one feature unit per pixel, the origin at pixel (180, 180).
// Spikes in clusters 3 and 7.
class DisplayPlotButterflyDrawing : public OffscreenPlotFrame {
protected:
    static constexpr int kSize = 320;
    static constexpr int kOffset = 20;
    static constexpr int kFrameSize = kSize + 2 * kOffset;
    // The centre of the plot, at pixel 180 on both axes.
    static constexpr int kOrigin = kOffset + kSize / 2;
    // The last pixel row and column inside the plot; the title is looked for just below this row.
    static constexpr int kTop = kOffset + kSize - 1;
    static constexpr int kRight = kOffset + kSize - 1;

    void SetUp() override {
        OffscreenPlotFrame::SetUp();
        // The AD maximum and the debug flag are shared statics, so they are saved here and
        // restored in TearDown to keep tests apart.
        mSavedADMax = Ostrevant3DBase::mADMaxValue;
        mSavedDebug = Ostrevant3DBase::mDebug;
        Ostrevant3DBase::mADMaxValue = 100;
        Ostrevant3DBase::mSpikeData = &mData;
        Ostrevant3DBase::mClusterEngine = &mEngine;
        mPlot.SetVisible(true);
        mPlot.SetPosition(kOffset, kOffset);
        mPlot.SetSize(kSize, kSize);
        mPlot.SetWindowSize(kFrameSize, kFrameSize);
        mPlot.SetPointSize(3.0f);
    }
    // The data and engine pointers are cleared because the members they point at are destroyed
    // with the fixture.
    void TearDown() override {
        Ostrevant3DBase::mADMaxValue = mSavedADMax;
        Ostrevant3DBase::mDebug = mSavedDebug;
        Ostrevant3DBase::mSpikeData = nullptr;
        Ostrevant3DBase::mClusterEngine = nullptr;
    }

    // Cluster 3: features 50, 70, -3, 20 and 10, 100, 40, -1; cluster 7: 30 each.
    void LoadSpikes() {
        const struct {
            std::uint32_t cluster;
            std::int32_t features[4];
        } spikes[] = {{3, {50, 70, -3, 20}}, {3, {10, 100, 40, -1}}, {7, {30, 30, 30, 30}}};
        constexpr int size = SpikeRecord::StereotrodeRecordSize;
        std::uint8_t* place = nullptr;
        // Returns 0 on success and sets place to the space for three stereotrode records, which
        // are filled in before they are prepared.
        ASSERT_EQ(mData.AddRecords(3, size, place), 0);
        for (int r = 0; r < 3; ++r) {
            SpikeRecord::SetTimestamp(place + r * size, 1000u + r);
            SpikeRecord::SetCellNumber(place + r * size, spikes[r].cluster);
            for (int f = 0; f < 4; ++f) SpikeRecord::SetFeature(place + r * size, f, spikes[r].features[f]);
        }
        // Records are prepared before clusters are defined from their cell numbers. No cluster is
        // selected afterwards, so each test chooses its own current cluster.
        ASSERT_EQ(mData.PrepareAllRecords(), 0);
        ASSERT_EQ(mEngine.DefineClustersFromSpikes(), 0);
        mEngine.SelectNoClusters();
    }
    COLORREF ColorOf(int cluster) {
        COLORREF color = 0;
        mEngine.GetClusterColor(cluster, color);
        return color;
    }
    // Each draw must leave no GL error and no display list still open (a list index of 0) before
    // the frame is read back.
    QImage DrawPlot() {
        Begin(kFrameSize, kFrameSize);
        mPlot.Draw();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        GLint openList = -1;
        glGetIntegerv(GL_LIST_INDEX, &openList);
        EXPECT_EQ(openList, 0) << "the display list is closed after every draw";
        return Present();
    }
    // Pixels of the colour around feature point (x, y).
    int Near(const QImage& image, COLORREF color, int x, int y) {
        // A 5 x 5 box around the origin plus the feature point, since one feature unit is one
        // pixel here.
        return Count(image, color, kOrigin + x - 2, kOrigin + y - 2, kOrigin + x + 2, kOrigin + y + 2);
    }

    int mSavedADMax = 0;
    bool mSavedDebug = false;
    SpikeDataContainer mData;
    RColor mColors;
    ClusterEngine mEngine{mColors};
    DisplayPlotButterfly mPlot;
};

TEST_F(DisplayPlotButterflyDrawing, ShowsTheCurrentClusterInItsQuadrants) {
    LoadSpikes();
    mEngine.SelectCluster(3);
    const QImage image = DrawPlot();
    const COLORREF color = ColorOf(3);
    ASSERT_NE(color, kAxis);
    // The first cluster 3 spike gives (70,50) and (-20,50); the second gives (100,10) and
    // (100,-40). A point of size 3 leaves at least 4 pixels in the box.
    for (auto [x, y] : std::vector<std::pair<int, int>>{{70, 50}, {-20, 50}, {100, 10}, {100, -40}})
        EXPECT_GE(Near(image, color, x, y), 4) << x << " " << y;
    // Quadrants with a negative feature, and the spike of cluster 7, draw nothing.
    for (auto [x, y] : std::vector<std::pair<int, int>>{{70, 3}, {-20, 3}, {30, 30}, {-30, -30}, {1, -40}})
        EXPECT_EQ(Near(image, color, x, y), 0) << x << " " << y;
    // Cluster 7's spike has all features 30 but is not current, so its colour appears nowhere.
    EXPECT_EQ(Count(image, ColorOf(7), 0, 0, kFrameSize - 1, kFrameSize - 1), 0);
    // Half-axes reach the AD maximum, not the margin; frame and title in grey.
    EXPECT_GE(Count(image, kAxis, kOrigin + 85, kOrigin - 1, kOrigin + 95, kOrigin + 1), 10);
    EXPECT_GE(Count(image, kAxis, kOrigin - 1, kOrigin - 95, kOrigin + 1, kOrigin - 85), 10);
    EXPECT_EQ(Count(image, kAxis, kOrigin + 105, kOrigin - 1, kOrigin + 150, kOrigin + 1), 0);
    EXPECT_GT(Count(image, kFrame, kOffset, kTop - 20, kRight, kTop - 2), 20) << "title";
    EXPECT_GE(Count(image, kFrame, kOffset - 1, kOrigin - 5, kOffset, kOrigin + 5), 10) << "left edge";
    // With an AD maximum of 100 the view spans -160 to 160 on both axes.
    EXPECT_EQ(mPlot.GetViewXMin(), -160);
    EXPECT_EQ(mPlot.GetViewYMax(), 160);
}

TEST_F(DisplayPlotButterflyDrawing, NoCurrentClusterOrNoDataDrawsOnlyAxesFrameAndTitle) {
    // Runs once with no records and once with records loaded but no cluster selected.
    for (bool loaded : {false, true}) {
        if (loaded) LoadSpikes();
        mPlot.Invalidate();
        const QImage image = DrawPlot();
        // Returns -1 when there are no records and 0 when there are records but no current
        // cluster.
        EXPECT_EQ(mPlot.DrawButterflyPoints(), loaded ? 0 : -1);
        const int axis = Count(image, kAxis, 0, 0, kFrameSize - 1, kFrameSize - 1);
        const int frame = Count(image, kFrame, 0, 0, kFrameSize - 1, kFrameSize - 1);
        EXPECT_GE(axis, 4 * 95) << loaded;
        EXPECT_GT(frame, 4 * kSize) << loaded;
        // Every pixel is black, axis grey or frame grey, so no point of any colour was drawn.
        EXPECT_EQ(Count(image, 0, 0, 0, kFrameSize - 1, kFrameSize - 1) + axis + frame, kFrameSize * kFrameSize)
            << "no point: " << loaded;
    }
}

TEST_F(DisplayPlotButterflyDrawing, ANewADMaximumShowsOnlyAfterTheListIsRebuilt) {
    LoadSpikes();
    mEngine.SelectCluster(3);
    DrawPlot();
    // The new maximum is read only when the list is rebuilt. The next draw replays the old list,
    // with the same view and the point at its old place.
    Ostrevant3DBase::mADMaxValue = 40;   // view -100..100
    const QImage replayed = DrawPlot();
    EXPECT_EQ(mPlot.GetViewXMax(), 160);
    EXPECT_GE(Near(replayed, ColorOf(3), 70, 50), 4);
    // Invalidate forces a rebuild. Then 200 pixels span 100 units, 1.6 pixels a unit, and (70,50)
    // lands at (112,80) from the origin.
    mPlot.Invalidate();
    const QImage rebuilt = DrawPlot();
    EXPECT_EQ(mPlot.GetViewXMax(), 100);
    // (70, 50) now lies at 1.6 pixels per unit from the origin.
    EXPECT_EQ(Near(rebuilt, ColorOf(3), 70, 50), 0);
    EXPECT_GE(Count(rebuilt, ColorOf(3), kOrigin + 110, kOrigin + 78, kOrigin + 114, kOrigin + 82), 4);
}

// The first draw builds the list and the second replays it. The time appears in the lower-right
// corner of both, so it is drawn outside the list.
TEST_F(DisplayPlotButterflyDrawing, TheDebugTimeIsDrawnOnEveryDraw) {
    Ostrevant3DBase::mDebug = true;
    for (int draw = 0; draw < 2; ++draw) {
        const QImage image = DrawPlot();
        EXPECT_GT(Count(image, kGreen, kRight - 75, kOffset + 3, kRight, kOffset + 20), 10) << draw;
        EXPECT_EQ(Count(image, kGreen, 0, 0, kRight - 80, kFrameSize - 1), 0) << draw;
    }
}
