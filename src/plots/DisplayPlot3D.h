#pragma once
// DisplayPlot3D: the 3D plot (PlotId 0). Every loaded spike is a point at its values of
// the X, Y and Z features of the context, in perspective through the plot's own
// Camera3D, coloured by cluster, with the six half-axes, their letters and tick labels;
// the picture is kept in display list mDisplayListBase + 10. The mouse turns, pans and
// zooms the camera, Ctrl+clicks draw a lasso that puts the spikes inside it into the
// current cluster, and Shift with the right button shows the nearest spike's waveform
// in the plot's WaveformToolTip. Owned by the canvas. User-interface thread only.

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "clusters/ClusterEngineInterface.h"
#include "plots/DisplayPlot.h"
#include "plots/PlotPropertiesDialogs.h"
#include "plots/SpikeCoordinates.h"
#include "plots/SpikePointArrays.h"
#include "plots/WaveformToolTip.h"
#include "render/Camera3D.h"

class DisplayPlot3D : public DisplayPlot {
public:
    DisplayPlot3D();

    void Draw() override;
    int ReservedQueryA(int, int, int, int) override { return 0; }
    int ProjectToWindow(float x, float y, float z, double* winX, double* winY, double* winZ) override;
    MouseRouteResult OnMouseButton(int flags, int x, int y, bool leftDown) override;
    MouseRouteResult OnMouseMove(int flags, int x, int y) override;
    MouseRouteResult OnMouseWheel(int flags, std::int16_t delta, int x, int y) override;
    void ResetView() override;
    // Point size, alpha blending and alpha level in the 3D dialog; kept on OK only. 0.
    int ShowPropertiesDialog() override;

    // gluProject with the matrices and viewport of the last picture; 0.
    int ProjectToWindowD(double x, double y, double z, double* winX, double* winY, double* winZ);

    void DrawSpikePoints();
    void DrawAxes3D();
    void DrawLasso();
    // One Ctrl+click of the lasso at window pixel (x, y), y from the top: 0 a point
    // added, 2 the lasso closed and applied, StatusInvalid unless exactly one cluster
    // other than 0 is selected.
    int AddLassoPoint(int x, int y);
    // Shows the waveform of the spike drawn nearest to the mouse (window pixels, y from
    // the top) in the tool tip, or hides the tip when none lies within 10 pixels; 0.
    int PickNearestSpike(int x, int y);

    // The spike whose point projects nearest to window point (x, y), y upward, through
    // the given matrices and viewport, exactly as gluProject places it; of equally near
    // spikes the first in record order. index -1 for no spikes.
    struct NearestSpike {
        int index = -1;
        double distance = 0.0;
        double winX = 0.0;
        double winY = 0.0;
    };
    static NearestSpike FindNearestProjected(const SpikeCoordinates& points, const std::array<double, 16>& model,
                                             const std::array<double, 16>& projection,
                                             const std::array<int, 4>& viewport, double x, double y);

    // Which axes' tick labels the view angles leave readable (edge-on axes are hidden).
    struct TickLabelAxes {
        bool x = true;
        bool y = true;
        bool z = true;
    };
    static TickLabelAxes ShownTickLabels(float viewAngleY, float viewAngleX);
    // The tick spacing for an AD maximum: a power of ten a tenth of its order; 0 when
    // there is no positive range to tick.
    static int TickSpacing(int adMax);

    Camera3D& Camera() { return *mCamera; }
    WaveformToolTip& ToolTip() { return mToolTip; }
    const std::vector<IntPoint>& LassoPoints() const { return mLassoPoints; }
    bool IsLassoActive() const { return mLassoActive; }
    // The tick labels drawn at the last rebuild, in the order drawn.
    const std::vector<int>& TickLabelsDrawn() const { return mTickLabelsDrawn; }

private:
    void SaveView();
    void DrawPickMarker();
    // The record's features on the three axes; false when an axis names no feature.
    bool AxisFeatures(int& fx, int& fy, int& fz) const;
    // Drops the pick marker left by the last pick, asking for a redraw when it showed.
    void HideToolTip();

    std::array<double, 16> mModelMatrix{};
    std::array<double, 16> mProjectionMatrix{};
    std::array<int, 4> mViewport{};
    std::vector<IntPoint> mLassoPoints;
    bool mLassoActive = false;
    float mViewAngleY = 0.0f;
    float mViewAngleX = 0.0f;
    double mRotateScale = 4.0;
    double mZoomScale = 12.0;
    double mPanScale = 2.0;
    IntPoint mLastMouse;
    bool mDragLocked = false;
    IntPoint mLastClick;
    bool mDragHorizontal = false;
    std::unique_ptr<Camera3D> mCamera;
    PropsDialog3D mPropsDialog;
    float mLassoTolerance = 5.0f;
    WaveformToolTip mToolTip;
    // Window position (y upward) of the last picked spike, marked over the picture
    // until the tip is hidden.
    std::optional<IntPoint> mPickMarker;
    std::vector<int> mTickLabelsDrawn;
    // The points of the picture when its colouring differs from the other scatter
    // plots'.
    SpikePointArrays mPoints;
};
