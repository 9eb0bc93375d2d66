#pragma once
// StatusPlot: the strip along the top of the view. It shows the feature on each display
// axis and the numbers of the defined clusters in their colours, and it is a small
// control: a click on a cluster number selects that cluster (left Ctrl toggles it), a
// right click clears the selection, a click on an axis label arms that axis and the
// wheel then steps the armed axis's feature (Ostrevant3DBase::mFeatureX/Y/Z) through
// the eight features. Owned by the canvas, which offers it every click and wheel step
// before any plot. User-interface thread only.

#include <array>
#include <string>

#include "plots/DisplayPlot.h"

class StatusPlot : public DisplayPlot {
public:
    // An open interval of strip x; the empty one holds nothing.
    struct OpenInterval {
        int low = 0;
        int high = 0;
        bool Contains(int x) const { return x > low && x < high; }
    };

    static constexpr int NumClusterNumbers = 33;   // clusters 0..32
    static constexpr int MaxDefinitionLength = 24;

    // The strip, then the frame lines (no title).
    void Draw() override;
    int ReservedQueryA(int, int, int, int) override { return 0; }
    int ProjectToWindow(float, float, float, double*, double*, double*) override { return -1; }
    // Outside the strip: disarms the axis, MouseRouteChanged. Right button: clears the
    // selection, MouseRouteHandled. On a cluster number: selects it, MouseRouteHandled.
    // Elsewhere: arms the label's axis or none, MouseRouteChanged.
    MouseRouteResult OnMouseButton(int flags, int x, int y, bool leftDown) override;
    // Steps the armed axis's feature, wrapping within 0..7: MouseRouteHandled; with no
    // axis armed MouseRouteNotHandled.
    MouseRouteResult OnMouseWheel(int flags, std::int16_t delta, int x, int y) override;
    // The axis labels and the cluster numbers; records where each was drawn.
    virtual void DrawStrip();

    // Where the last draw put cluster c's number and the label of axis 1 (X) to 3 (Z).
    const OpenInterval& NumberBounds(int cluster) const { return mNumberBounds.at(cluster); }
    const OpenInterval& LabelBounds(int axis) const { return mLabelBounds.at(axis - 1); }

    // The label of one axis: "X(", the feature index, ") " and its definition cut to
    // MaxDefinitionLength characters with "..." after a cut.
    static std::string AxisLabel(char axis, int feature, const std::string& definition);

private:
    static int* FeatureOfAxis(int axis);

    std::array<OpenInterval, NumClusterNumbers> mNumberBounds{};
    std::array<OpenInterval, 3> mLabelBounds{};
};
