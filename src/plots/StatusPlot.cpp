/*
 * Draws the status strip: the X, Y and Z axis labels, then the numbers of the defined clusters. It
 * records each label's and number's horizontal extent so that mouse positions can be mapped back
 * to them. A left click on a number selects that cluster, or toggles it with Control held. A click
 * on a label arms that axis, and the mouse wheel then steps the armed axis's feature through 0 to
 * 7 with wraparound. The bounds come from the last DrawStrip, so clicks match what was last shown.
 */
#include "plots/StatusPlot.h"

#include "clusters/ClusterEngineInterface.h"
#include "context/NumberText.h"
#include "data/SpikeDataContainerInterface.h"
#include "render/PlotOpenGL.h"

namespace {
constexpr COLORREF kArmedLabelColor = 0xFFFFFF;
constexpr COLORREF kLabelColor = 0xAFAFAF;
constexpr COLORREF kClustersCaptionColor = 0xB0B0B0;
constexpr int kTextY = 5;
constexpr int kFirstX = 10;
constexpr int kNumFeatures = 8;
}  // namespace

std::string StatusPlot::AxisLabel(char axis, int feature, const std::string& definition) {
    // For axis 'X' and feature 3, the label starts with "X(3) ". A definition longer than
    // MaxDefinitionLength is cut to that length and followed by "...".
    std::string label = std::string(1, axis) + "(" + FormatC("%d", feature) + ") ";
    if (definition.size() > MaxDefinitionLength)
        label += definition.substr(0, MaxDefinitionLength) + "...";
    else
        label += definition;
    return label;
}

// Maps axes 1 to 3 to the field holding their feature. Axis 0 (none armed) or any other value
// gives null, which OnMouseWheel answers as not handled.
int* StatusPlot::FeatureOfAxis(int axis) {
    switch (axis) {
        case 1: return &mFeatureX;
        case 2: return &mFeatureY;
        case 3: return &mFeatureZ;
        default: return nullptr;
    }
}

void StatusPlot::Draw() {
    DrawStrip();
    DrawFrameAndTitle("");
}

void StatusPlot::DrawStrip() {
    PlotOpenGL& gl = mPlotOpenGL;
    SetPlotOrthoView();
    int x = kFirstX;

    static constexpr char kAxisNames[] = {'X', 'Y', 'Z'};
    for (int axis = 1; axis <= 3; ++axis) {
        // The loop runs over axes 1 to 3 only, so FeatureOfAxis never returns null here.
        const int feature = *FeatureOfAxis(axis);
        std::string definition;
        // No data (or no feature set) leaves the definition empty.
        if (mSpikeData == nullptr || mSpikeData->GetFeatureString(feature, definition) != 0) definition.clear();
        const std::string label = AxisLabel(kAxisNames[axis - 1], feature, definition);
        gl.DrawText(label, x, kTextY, 0, mSelectedAxis == axis ? kArmedLabelColor : kLabelColor);
        const int width = gl.GetTextWidth(label);
        const bool last = axis == 3;
        // The Z label reaches over the gap to the cluster numbers.
        mLabelBounds[axis - 1] = {x - 3, x + width + (last ? 17 : 2)};
        x += width + (last ? 20 : 5);
    }

    const std::string caption = "Clusters:";
    gl.DrawText(caption, x, kTextY, 0, kClustersCaptionColor);
    x += gl.GetTextWidth(caption);

    // Undefined clusters get empty bounds, so an extent left from an earlier draw cannot catch a
    // click.
    for (int cluster = 0; cluster < NumClusterNumbers; ++cluster) {
        if (mClusterEngine == nullptr || !mClusterEngine->IsClusterDefined(cluster)) {
            mNumberBounds[cluster] = {};
            continue;
        }
        const std::string number = FormatC("%d", cluster);
        gl.DrawText(number, x, kTextY, 0, ClusterDisplayColor(cluster));
        const int width = gl.GetTextWidth(number);
        mNumberBounds[cluster] = {x - 3, x + width + 2};
        x += width + 5;
    }
    gl.Flush();
}

MouseRouteResult StatusPlot::OnMouseButton(int, int x, int y, bool leftDown) {
    int point[2];
    // A point outside the plot disarms the axis and reports a change so the strip is redrawn.
    if (!WindowToPlot(x, y, point)) {
        mSelectedAxis = 0;
        return MouseRouteChanged;
    }
    // Whenever leftDown is false, the cluster selection is cleared without looking at where the
    // pointer is.
    if (!leftDown) {
        if (mClusterEngine != nullptr) mClusterEngine->SelectNoClusters();
        return MouseRouteHandled;
    }
    // Cluster numbers are tested before the axis labels, and the first number whose bounds hold x
    // wins.
    for (int cluster = 0; cluster < NumClusterNumbers; ++cluster) {
        if (!mNumberBounds[cluster].Contains(point[0])) continue;
        if (mClusterEngine != nullptr) {
            if (IsKeyDown(AsyncKey::LeftControl)) {
                mClusterEngine->ToggleClusterSelection(cluster);
            } else {
                mClusterEngine->SelectNoClusters();
                mClusterEngine->SelectCluster(cluster);
            }
        }
        return MouseRouteHandled;
    }
    // A left click on neither a number nor a label disarms the axis.
    mSelectedAxis = 0;
    for (int axis = 1; axis <= 3; ++axis)
        if (mLabelBounds[axis - 1].Contains(point[0])) {
            mSelectedAxis = axis;
            break;
        }
    return MouseRouteChanged;
}

MouseRouteResult StatusPlot::OnMouseWheel(int, std::int16_t delta, int, int) {
    int* feature = FeatureOfAxis(mSelectedAxis);
    if (feature == nullptr) return MouseRouteNotHandled;
    // A zero delta steps down, as a negative one does.
    const int step = delta <= 0 ? -1 : 1;
    // Modulo, not a single wrap: an index from outside 0..7 comes back into range.
    *feature = ((*feature + step) % kNumFeatures + kNumFeatures) % kNumFeatures;
    return MouseRouteHandled;
}
