#pragma once
// DisplayPlot2D: one 2D feature plane (plot 1 XY, 2 YZ or 3 XZ, chosen by the plot id
// the canvas gives it). It shows every spike as a point of its horizontal and vertical
// feature in an orthographic view of feature values, with the axes, each defined
// cluster's hull or ranges in this plane, and the boundary being drawn. The user draws a
// cluster's feature ranges as a box (two Shift+Ctrl clicks) or a convex hull as a
// polygon (Ctrl clicks, closed near its first vertex), zooms and pans the view, and
// points at spikes for their waveform. The picture lives in the display list at
// mDisplayListBase + plot id. Owned by the canvas; user-interface thread only.
//
// World coordinates are feature values; window coordinates are view pixels with y
// downward, as the canvas passes mouse positions.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "clusters/ClusterEngineInterface.h"
#include "plots/DisplayPlot.h"
#include "plots/PlotPropertiesDialogs.h"
#include "plots/SpikeCoordinates.h"
#include "plots/SpikePointArrays.h"
#include "plots/WaveformToolTip.h"

class DisplayPlot2D : public DisplayPlot {
public:
    // Clusters 0..33, the ones the planes walk.
    static constexpr int NumPlaneClusters = 34;
    // The view never zooms to a half span below this (the drag zoom's 5 % step could not
    // grow it again) nor beyond MaxHalfSpan, and its centre stays within MaxCentre, so
    // that every bound fits an int.
    static constexpr int MinHalfSpan = 20;
    static constexpr int MaxHalfSpan = 1 << 29;
    static constexpr int MaxCentre = 1 << 29;

    struct ViewBounds {
        int xMin = 0;
        int yMin = 0;
        int xMax = 0;
        int yMax = 0;
        friend bool operator==(const ViewBounds&, const ViewBounds&) = default;
    };

    DisplayPlot2D();
    ~DisplayPlot2D() override;

    // Replays the plane's list, or rebuilds it when dirty: view, axes, spikes, hulls,
    // ranges, the boundary being drawn, title buttons, frame and title.
    void Draw() override;
    int ReservedQueryA(int, int, int, int) override { return -1; }
    // Every bound divided by 1.5, then shifted by the world point under (x, y). 0.
    int ZoomAtPoint(int x, int y) override;
    // View ±(AD maximum + range margin). 0.
    int ResetRange() override;
    // gluProject with the matrices of the last rebuild. 0.
    int ProjectToWindow(float x, float y, float z, double* winX, double* winY, double* winZ) override;
    // Title buttons when not the main plot; else range and polygon clicks (left button)
    // or the cancel of a definition (right button released).
    MouseRouteResult OnMouseButton(int flags, int x, int y, bool leftDown) override;
    // Shift + right button picks the nearest spike; middle or left+right drags pan, or
    // zoom with Alt+Ctrl.
    MouseRouteResult OnMouseMove(int flags, int x, int y) override;
    // Zooms about the view's centre by 1.5 per step. MouseRouteChanged.
    MouseRouteResult OnMouseWheel(int flags, std::int16_t delta, int x, int y) override;
    // The plane's display properties in its dialog; OK keeps them. 0.
    int ShowPropertiesDialog() override;
    // View ±AD maximum; the picture is rebuilt.
    void ResetView() override;

    int DrawAxes();
    // -1 without spike data.
    int DrawSpikes();
    int DrawHulls();
    int DrawRanges();
    // StatusInvalid when the current cluster or its colour cannot be had.
    int DrawDefinition();
    // 1 first corner taken or nothing stored, 2 box applied, StatusInvalid unless exactly
    // one cluster is selected.
    int RangeClick(int x, int y);
    // 0 vertex added, 2 hull applied, StatusInvalid unless exactly one cluster is
    // selected.
    int PolygonClick(int x, int y);
    // The record nearest to (x, y) within 10 pixels, shown in the tool tip; -1 for none.
    int PickNearestSpike(int x, int y);
    // Window point to world point, truncated toward zero; false (out untouched) before
    // the first rebuild has saved the matrices.
    bool WindowToWorld(double x, double y, int* worldX, int* worldY) const;
    // World point to window pixels, y upward, with the matrices of the last rebuild.
    void ProjectToPixels(int x, int y, int z, double* winX, double* winY, double* winZ) const;
    // The same for a point of the plane (depth 0), without the window depth.
    void ProjectXYToPixels(int x, int y, double* winX, double* winY) const;
    // Window point (y downward) to world point, untruncated; false (out untouched) before
    // the first rebuild has saved the matrices.
    bool UnprojectToWorld(double x, double y, double* worldX, double* worldY) const;
    // Every bound divided by 1.5, truncated; nothing once the view would be narrower than
    // twice MinHalfSpan.
    void ZoomIn();
    // Every bound multiplied by 1.5, truncated, within the view's limits.
    void ZoomOut();
    // Zooms in by 1.5 about plot pixel (px, py) (y upward from the plot's corner): that
    // point's world position becomes the centre and the view a third of its span either
    // side. Nothing for a plot without area.
    void ZoomAtPixel(int px, int py);

    // The features of the plane's axes, read from the context when asked; -1 for a plot
    // id that is no plane.
    int HorizontalFeature() const;
    int VerticalFeature() const;
    // "2D Plane XY", "2D Plane YZ" or "2D Plane XZ".
    std::string Title() const;

    ViewBounds GetViewBounds() const { return {mViewXMin, mViewYMin, mViewXMax, mViewYMax}; }
    bool IsDefining() const { return mDefining; }
    int RangeClickCount() const { return mRangeClickCount; }
    const std::vector<IntPoint>& Polygon() const { return mPolygon; }
    float CloseDistance() const { return mCloseDistance; }
    int PanScale() const { return mPanScale; }
    const PlotDisplayProperties& Properties() const { return mProperties; }
    const WaveformToolTip& ToolTip() const { return mToolTip; }

private:
    // Sets the view to centre ± half on both axes, half and centre kept in bounds.
    void SetViewAround(long long centreX, long long centreY, double half);
    double HalfSpan() const;
    // The view's centre (integer halves) ± half on both axes.
    void SetViewAroundCentre(double half);
    bool PlaneFeatures(int* horizontal, int* vertical) const;
    // Which of the scatter plots' X, Y, Z values lies on the plane's horizontal (or
    // vertical) axis.
    int AxisComponent(bool horizontal) const;
    void FeaturePoint(const std::uint8_t* record, int featureOffset, int horizontal, int vertical, int* x,
                      int* y) const;

    int mViewXMin = 0;
    int mViewYMin = 0;
    int mViewXMax = 0;
    int mViewYMax = 0;
    std::array<double, 16> mModelviewMatrix{};
    std::array<double, 16> mProjectionMatrix{};
    std::array<int, 4> mViewport{};
    bool mMatricesSaved = false;
    float mCloseDistance = 0.0f;
    std::array<IntPoint, 2> mClickPos{};
    std::array<int, 2> mRangeX{};
    std::array<int, 2> mRangeY{};
    int mRangeClickCount = 0;
    std::vector<IntPoint> mPolygon;
    bool mDefining = false;
    std::array<bool, NumPlaneClusters> mHullDrawn{};
    int mLastADMax = 0;
    int mPanScale = 6;
    PropsDialog2D mPropsDialog;
    IntPoint mLastMouse;
    WaveformToolTip mToolTip;
    // The points of the picture when its colouring differs from the other scatter
    // plots'.
    SpikePointArrays mPoints;
    // The points of the plane that show, each place's last.
    PlanePoints mPlanePoints;
};
