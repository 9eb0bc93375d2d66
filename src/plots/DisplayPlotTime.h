#pragma once
// DisplayPlotTime: the time plot. Every spike is a point of its timestamp (across)
// against the value of the X feature (up), in an orthographic view of a movable time
// window; each defined cluster's time range is bracketed, and Ctrl-clicks set the start
// (left button) and end (right button release) of the selected cluster's range, also
// while another plot is the main plot. Drawn directly on every redraw, without a
// display list. Owned by the canvas; user-interface thread only.
//
// The window is computed from the data only while it is empty (start equal to end): at
// the first drawing and after ResetView. Zoom and pan keep it within the data's first
// and last timestamps widened by 1/100 of the current span.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "plots/DisplayPlot.h"
#include "plots/PlotPropertiesDialogs.h"

class Camera3D;

class DisplayPlotTime : public DisplayPlot {
public:
    static constexpr int NumClusters = 33;   // clusters 0..32

    DisplayPlotTime();
    ~DisplayPlotTime() override;

    void Draw() override;
    int ReservedQueryA(int, int, int, int) override { return 0; }
    // gluProject with the matrices of the last drawing: 0, or -1 when it fails.
    int ProjectToWindow(float x, float y, float z, double* winX, double* winY, double* winZ) override;
    // Not the main plot (NotMainPlotFlags): a title button closes it or makes it main
    // (MouseRouteChanged). Then, main or not, left Ctrl held: the time under the click
    // becomes the start (left press) or end (right release) of the one selected
    // cluster's time range, without an undo snapshot (MouseRouteHandled); otherwise a
    // title button makes it the main plot.
    MouseRouteResult OnMouseButton(int flags, int x, int y, bool leftDown) override;
    // Drags: plain pans the window, Ctrl+Alt zooms it, Shift pans the camera.
    MouseRouteResult OnMouseMove(int flags, int x, int y) override;
    // Point size, alpha blending and alpha level through the 3D dialog; OK keeps them. 0.
    int ShowPropertiesDialog() override;
    void ResetView() override;
    // Left and Right arrow: a 1/100 step of the window, or with Ctrl a zoom out or in.
    int StepBack() override;
    int StepForward() override;

    // Window point (y from the top) to time, value and depth through the matrices of the
    // last drawing: 0, or -1 when there is no usable projection yet.
    virtual int UnprojectFromWindow(double winX, double winY, double* x, double* y, double* z);

    // The window from the first and last record (widened by 1/100 of their span on each
    // side); nothing without records.
    void SetTimeRangeFromData();

    double GetTimeStart() const { return mTimeStart; }
    double GetTimeEnd() const { return mTimeEnd; }
    void SetTimeWindow(double start, double end) {
        mTimeStart = start;
        mTimeEnd = end;
    }
    std::int64_t GetFirstTimestamp() const { return mFirstTimestamp; }
    std::int64_t GetLastTimestamp() const { return mLastTimestamp; }
    int GetYTop() const { return mYTop; }
    int GetYBottom() const { return mYBottom; }
    // The extremes of the X value drawn per cluster in the last drawing; a cluster
    // without spikes there has its minimum above its maximum.
    int GetClusterMax(int cluster) const { return mClusterMax[cluster]; }
    int GetClusterMin(int cluster) const { return mClusterMin[cluster]; }
    Camera3D& GetCamera() { return *mCamera; }

    // The three window labels as drawn: start, end, centre and "(length)".
    struct WindowLabels {
        std::string start, end, centre, length;
    };
    WindowLabels MakeWindowLabels() const;

private:
    // Both ranges hold something: the orthographic view can be set up.
    bool HasViewRange() const { return mTimeStart < mTimeEnd && mYBottom < mYTop; }
    // The vertical range ±AD maximum.
    void SetVerticalRangeFromADMax();
    int DrawSpikes();
    void DrawAxes();
    void DrawSecondTicks();
    void DrawTimeRanges();
    void DrawWindowLabels();
    // Zoom about the window's centre: out (wider) or in.
    void ZoomWindow(bool out);
    // Moves both edges by delta timestamp units.
    void ShiftWindow(std::int64_t delta);
    // The pan's clamp: the window of width span kept inside the data plus 1/100 of span.
    void ClampKeepingWidth(std::int64_t span);

    std::array<double, 16> mModelviewMatrix{};
    std::array<double, 16> mProjectionMatrix{};
    std::array<int, 4> mViewport{};
    bool mMatricesSaved = false;
    // Timestamp at x 0 of the saved matrices (the window start at the last drawing).
    std::int64_t mTimeOrigin = 0;
    double mTimeStart = 0.0;
    double mTimeEnd = 0.0;
    std::int64_t mFirstTimestamp = 0;
    std::int64_t mLastTimestamp = 0;
    int mYTop = 0;
    int mYBottom = 0;
    std::array<int, NumClusters> mClusterMax{};
    std::array<int, NumClusters> mClusterMin{};
    double mCameraPanFactor = 2.0;
    struct MousePoint {
        int x = 0;
        int y = 0;
    } mLastMouse;
    bool mPanAxisLocked = false;
    bool mPanHorizontal = false;
    std::unique_ptr<Camera3D> mCamera;
    PropsDialog3D mPropsDialog;
};
