/*
 * Draws the current cluster's spikes as points in one plane whose four half-axes carry the first
 * four features, inside a display list that Draw rebuilds through BuildPicture. BuildPicture sets
 * a square view of ±(AD maximum + margin), saves the resulting matrices and viewport, and draws
 * the four half-axes. It then calls DrawButterflyPoints, which reads each record's mask and four
 * features and places up to four vertices per spike through ButterflyVertices.
 */
#include "plots/DisplayPlotButterfly.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <limits>

#include "clusters/ClusterEngineInterface.h"
#include "context/SpikeRecord.h"
#include "data/SpikeDataContainerInterface.h"
#include "render/PlotOpenGL.h"

namespace {
constexpr COLORREF kAxisColor = 0x202020;
constexpr COLORREF kFallbackPointColor = 0x7F7F7F;
}  // namespace

DisplayPlotButterfly::DisplayPlotButterfly() {
    // The margin is set before SetViewFromADMax, which reads it.
    mRangeMargin = 60;
    SetViewFromADMax();
    mProperties.mPositiveAxisColor = kAxisColor;
    mProperties.mNegativeAxisColor = kAxisColor;
}

void DisplayPlotButterfly::Draw() {
    DrawThroughDisplayList(PlotDisplayListButterfly, [this] { BuildPicture(); }, true);
}

void DisplayPlotButterfly::BuildPicture() {
    PlotOpenGL& gl = mPlotOpenGL;
    // The view is recomputed on every rebuild, so a changed AD maximum takes effect.
    SetViewFromADMax();
    gl.SetOrthoView(mPosition.x, mPosition.y, mWidth, mHeight, mViewXMin, mViewXMax, mViewYMin, mViewYMax, -1, 1);
    // Queries run at once even while the list compiles.
    glGetDoublev(GL_MODELVIEW_MATRIX, mModelviewMatrix);
    glGetDoublev(GL_PROJECTION_MATRIX, mProjectionMatrix);
    mPlotOpenGL.GetViewport(mViewport);

    const double z = mProperties.mAxisDepth;
    const double ad = mADMaxValue;
    // Left and down half-axes take the negative colour, right and up the positive one, each
    // reaching the AD maximum from the origin.
    gl.DrawLineD(0, 0, z, -ad, 0, z, mProperties.mNegativeAxisColor, 1, 1.0f);
    gl.DrawLineD(0, 0, z, 0, -ad, z, mProperties.mNegativeAxisColor, 1, 1.0f);
    gl.DrawLineD(0, 0, z, ad, 0, z, mProperties.mPositiveAxisColor, 1, 1.0f);
    gl.DrawLineD(0, 0, z, 0, ad, z, mProperties.mPositiveAxisColor, 1, 1.0f);

    DrawButterflyPoints();
    gl.Flush();
    DrawFrameAndTitle(kTitle);
}

void DisplayPlotButterfly::SetViewFromADMax() {
    // An AD maximum at the int limit would wrap with its margin, and one that leaves no
    // extent would give a view no projection can show.
    const std::int64_t extent = static_cast<std::int64_t>(mADMaxValue) + mRangeMargin;
    // An AD maximum of 2047 with the margin of 60 gives a view from −2107 to 2107.
    const int e = static_cast<int>(std::clamp<std::int64_t>(extent, 1, std::numeric_limits<int>::max()));
    mViewXMin = mViewYMin = -e;
    mViewXMax = mViewYMax = e;
}

std::uint32_t DisplayPlotButterfly::CurrentClusterMask(int cluster) {
    // A failed conversion leaves the number itself in place, which would then be
    // tested as a mask of unrelated clusters.
    int mask = cluster;
    if (ClusterNumberToMask(mask) != 0) return 0;
    return static_cast<std::uint32_t>(mask);
}

int DisplayPlotButterfly::ButterflyVertices(const std::int32_t features[4], int xs[4], int ys[4]) {
    const std::int32_t f0 = features[0], f1 = features[1], f2 = features[2], f3 = features[3];
    int count = 0;
    auto add = [&](int x, int y) {
        xs[count] = x;
        ys[count] = y;
        ++count;
    };
    // Features 10, 20, 5 and −1 give (20, 10) and (20, −5); feature 3 is negative, so both left
    // quadrants get no point and the count is 2.
    if (f1 >= 0 && f0 >= 0) add(f1, f0);
    if (f1 >= 0 && f2 >= 0) add(f1, -f2);
    if (f3 >= 0 && f2 >= 0) add(-f3, -f2);
    if (f3 >= 0 && f0 >= 0) add(-f3, f0);
    return count;
}

int DisplayPlotButterfly::DrawButterflyPoints() {
    if (mSpikeData == nullptr) return -1;
    const std::uint8_t* buffer = mSpikeData->GetRecordBuffer();
    if (buffer == nullptr) return -1;
    const int numRecords = mSpikeData->GetNumRecords();
    const std::size_t recordSize = static_cast<std::size_t>(mSpikeData->GetRecordSize());
    const std::size_t featureOffset = static_cast<std::size_t>(mSpikeData->GetFeatureOffset());
    const std::size_t maskOffset = static_cast<std::size_t>(mSpikeData->GetClusterMaskOffset());

    int cluster = 0;
    COLORREF color = kFallbackPointColor;
    if (mClusterEngine != nullptr) {
        mClusterEngine->GetCurrentCluster(cluster);   // also when several are selected
        // A failed colour lookup falls back to mid grey.
        if (mClusterEngine->GetClusterColor(cluster, color) != 0) color = kFallbackPointColor;
    }
    // A mask of 0 skips every record, yet an empty point batch is still emitted and 0 returned.
    const std::uint32_t testMask = CurrentClusterMask(cluster);

    SeedRandomGenerator(static_cast<std::uint32_t>(std::time(nullptr)));
    glPointSize(mProperties.mPointSize);
    const bool blend = mProperties.mAlphaBlending;
    if (blend) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glShadeModel(GL_SMOOTH);
        glClearColor(0, 0, 0, 0);
    }
    float r = 0, g = 0, b = 0;
    PlotOpenGL::ColorToFloats(color, &r, &g, &b);
    glBegin(GL_POINTS);
    // One colour, carrying the alpha level, is set once for the whole batch.
    glColor4f(r, g, b, mProperties.mAlphaLevel);
    int xs[4], ys[4];
    for (int i = 0; i < numRecords && testMask != 0; ++i) {
        const std::uint8_t* record = buffer + static_cast<std::size_t>(i) * recordSize;
        if ((SpikeRecord::Load<std::uint32_t>(record + maskOffset) & testMask) == 0) continue;
        std::int32_t features[4];
        // The four features are consecutive 32-bit values starting at the feature offset.
        for (int f = 0; f < 4; ++f) features[f] = SpikeRecord::Load<std::int32_t>(record + featureOffset + 4 * f);
        const int count = ButterflyVertices(features, xs, ys);
        for (int v = 0; v < count; ++v) glVertex3i(xs[v], ys[v], 0);
    }
    glEnd();
    if (blend) glDisable(GL_BLEND);
    return 0;
}
