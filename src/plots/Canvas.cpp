/*
 * Owns the plots, one per PlotId, and the status strip. It lays them out in the client area, draws
 * them in one GL frame and routes mouse input to them. Layout picks an arrangement from flags:
 * cluster summary, feature distribution, time plot, dual screen, or else a main plot with a column
 * of side plots. The toggles only change those flags, and the arrangement follows on the next
 * Layout. Plot visibility is kept as a bitmask through SaveVisibility and RestoreVisibility, so
 * ShowPlot can return to the normal set after a special layout.
 */
#include "plots/Canvas.h"

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "clusters/ClusterEngineInterface.h"
#include "context/NumberText.h"
#include "plots/DisplayPlot.h"
#include "plots/StatusPlot.h"
#include "render/PlotOpenGL.h"

namespace {
constexpr COLORREF kDebugTextColor = 0x00FF00;
constexpr COLORREF kLegendColor = 0xB0B0B0;
constexpr float kMinPointSize = 1.0f;
constexpr float kMaxPointSize = 5.0f;
}  // namespace

Canvas::Canvas() : Canvas(CreateCanvasPlots(), std::make_unique<StatusPlot>()) {}

Canvas::Canvas(CanvasPlotList plots, std::unique_ptr<DisplayPlotInterface> statusPlot)
    : mPlots(std::move(plots)), mStatusPlot(std::move(statusPlot)) {
    // A wrong plot count, a null plot or a missing strip throws std::invalid_argument, so every
    // later mPlots[id] access has a plot behind it.
    if (mPlots.size() != PlotIdCount || mStatusPlot == nullptr ||
        std::any_of(mPlots.begin(), mPlots.end(), [](const auto& plot) { return plot == nullptr; }))
        throw std::invalid_argument("Canvas needs one plot per PlotId and a status strip");
    // Only the three plane plots are given their ids here.
    for (int id : {PlotIdPlaneXY, PlotIdPlaneYZ, PlotIdPlaneXZ}) mPlots[id]->SetPlotId(id);
    // The strip starts hidden, and the starting visibility becomes the first restore point.
    mStatusPlot->SetVisible(false);
    SaveVisibility();
}

Canvas::~Canvas() = default;

int Canvas::Redraw() {
    const auto start = std::chrono::steady_clock::now();
    const int w = mClientWidth;
    const int h = mClientHeight;
    PlotOpenGL& gl = mPlotOpenGL;
    // Without a frame (no context yet, a zero-sized view) the GL calls would land in
    // whatever happens to be bound.
    if (gl.BeginFrame(w, h) != 0) return -1;
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Both buffers are cleared each frame. With LEQUAL, something drawn later at the same depth
    // still shows.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Plots draw in PlotId order, and the strip draws last.
    for (auto& plot : mPlots)
        if (plot->IsVisible()) plot->Draw();
    if (mStatusPlot->IsVisible()) mStatusPlot->Draw();
    // The time covers only the plot drawing, not the debug text or the flush.
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    // A full-window orthographic view for the debug text, which goes 5 pixels from the left and 30
    // up.
    gl.SetOrthoView(0, 0, w, h, 0, w, 0, h, -1, 1);
    if (mDebug)
        gl.DrawText("Redraw Time(ms): " + FormatC("%lld", static_cast<long long>(elapsed)), 5, 30, 0, kDebugTextColor);
    gl.Flush();
    return 0;
}

// Clamped at 0 when the strip is taller than the window.
int Canvas::PlotAreaHeight() const { return std::max(0, mClientHeight - mStatusHeight); }

void Canvas::Place(DisplayPlotInterface& plot, int x, int y, int width, int height) {
    plot.SetPosition(x, y);
    // Negative sizes become 0; each plot is also told the whole client size.
    plot.SetSize(std::max(0, width), std::max(0, height));
    plot.SetWindowSize(mClientWidth, mClientHeight);
}

void Canvas::PlaceStrip() {
    // The strip spans the full width at y = client height minus strip height.
    Place(*mStatusPlot, 0, mClientHeight - mStatusHeight, mClientWidth, mStatusHeight);
    mStatusPlot->Invalidate();
}

// If the main plot is hidden, the first visible plot in id order becomes main; with none visible
// the id stays. Every visible plot except the main one shows its buttons. Returns the number of
// visible side plots.
int Canvas::PrepareMainPlot() {
    if (!MainPlot().IsVisible()) {
        for (int p = 0; p < PlotIdCount; ++p)
            if (mPlots[p]->IsVisible()) {
                mMainPlotId = p;
                break;
            }
    }
    int others = 0;
    for (int p = 0; p < PlotIdCount; ++p) {
        if (!mPlots[p]->IsVisible()) continue;
        mPlots[p]->SetShowButtons(p != mMainPlotId);
        if (p != mMainPlotId) ++others;
    }
    return others;
}

int Canvas::Layout() {
    if (mClusterSummaryShown) {
        LayoutClusterSummary();
        return 0;
    }
    if (mFeatureDistributionShown) {
        LayoutFeatureDistribution();
        return 0;
    }
    if (mTimePlotShown) {
        LayoutTimePlot();
        return 0;
    }
    if (mDualScreen) {
        LayoutDualScreen();
        return 0;
    }
    const int w = mClientWidth;
    const int area = PlotAreaHeight();
    mStatusPlot->SetVisible(true);
    const int n = PrepareMainPlot();
    // a is a side plot's height and b the side column's width. With area 600 and width 800: n = 2
    // gives 200 and 200; n = 4 gives 150 and 800/5 = 160, the width divided as integers. n = 0
    // gives main the full width.
    const double a = n == 0 ? 0.0 : n <= 2 ? area / 3.0 : static_cast<double>(area) / n;
    const double b = n == 0 ? 0.0 : n <= 2 ? w / 4.0 : static_cast<double>(w / (n + 1));

    DisplayPlotInterface& main = MainPlot();
    Place(main, 0, 0, static_cast<int>(w - b), area);
    main.SetSidePlot(false);
    main.Invalidate();
    PlaceStrip();

    // Side plots stack from the top down, each one a below the last, in id order.
    double top = area - a;
    for (int p = 0; p < PlotIdCount; ++p) {
        if (p == mMainPlotId || !mPlots[p]->IsVisible()) continue;
        DisplayPlotInterface& side = *mPlots[p];
        Place(side, static_cast<int>(w - b), static_cast<int>(top), static_cast<int>(b), static_cast<int>(a));
        side.SetSidePlot(true);
        side.Invalidate();
        top -= static_cast<int>(a);
    }
    return 0;
}

void Canvas::LayoutClusterSummary() {
    const int w = mClientWidth;
    // d is the square cell size: the smaller of half the width and half the height minus the
    // strip, never negative. Width 800, height 700, strip 40: d = 310, y0 = 350. The average
    // waveform spans the width at 350, and below at 40 come the butterfly (0..310), ISI (310..620)
    // and waveform (620..800).
    const int d = std::max(0, std::min(w / 2, mClientHeight / 2 - mStatusHeight));
    mStatusPlot->SetVisible(true);
    mStatusPlot->SetSize(w, mStatusHeight);
    // Every plot is hidden first, so only the listed cells show; the saved mask stays as it was
    // for a later restore.
    for (auto& plot : mPlots) plot->SetVisible(false);
    const int y0 = mClientHeight - d - mStatusHeight;
    const struct {
        int id, x, y, width, height;
    } cells[] = {
        {PlotIdAvgWaveform, 0, y0, w, d},
        {PlotIdButterfly, 0, y0 - d, d, d},
        {PlotIdIsi, d, y0 - d, d, d},
        {PlotIdWaveform, 2 * d, y0 - d, w - 2 * d, d},
    };
    for (const auto& cell : cells) {
        DisplayPlotInterface& plot = *mPlots[cell.id];
        plot.SetVisible(true);
        Place(plot, cell.x, cell.y, cell.width, cell.height);
        plot.SetShowButtons(false);
        // Only the waveform cell is marked as a side plot.
        if (cell.id == PlotIdWaveform) plot.SetSidePlot(true);
        plot.Invalidate();
    }
}

void Canvas::LayoutFeatureDistribution() {
    mStatusPlot->SetVisible(true);
    mStatusPlot->SetSize(mClientWidth, mStatusHeight);
    for (auto& plot : mPlots) plot->SetVisible(false);
    DisplayPlotInterface& plot = *mPlots[PlotIdFeatureHist];
    plot.SetVisible(true);
    // The feature histogram alone fills the whole plot area.
    Place(plot, 0, 0, mClientWidth, PlotAreaHeight());
    plot.SetShowButtons(false);
    plot.Invalidate();
}

void Canvas::LayoutTimePlot() {
    const int w = mClientWidth;
    const int d = std::max(0, std::min(w / 2, mClientHeight / 2 - mStatusHeight));
    mStatusPlot->SetVisible(true);
    mStatusPlot->SetSize(w, mStatusHeight);
    for (auto& plot : mPlots) plot->SetVisible(false);
    const int y0 = mClientHeight - d - mStatusHeight;
    const struct {
        int id, x, y, width, height;
    } cells[] = {
        {PlotIdTime, 0, y0, w, d},
        {PlotIdPlaneXY, 0, y0 - d, d, d},
        {PlotIdAvgWaveform, d, y0 - d, w - d, d},
    };
    for (const auto& cell : cells) {
        DisplayPlotInterface& plot = *mPlots[cell.id];
        plot.SetVisible(true);
        Place(plot, cell.x, cell.y, cell.width, cell.height);
        plot.SetShowButtons(false);
        if (cell.id == PlotIdPlaneXY) plot.SetSidePlot(true);
        plot.Invalidate();
    }
}

void Canvas::LayoutDualScreen() {
    // A virtual width of 0 or less falls back to the client width.
    const int virtualWidth = mVirtualScreenWidth > 0 ? mVirtualScreenWidth : mClientWidth;
    const int area = PlotAreaHeight();
    mStatusPlot->SetVisible(true);
    const int n = PrepareMainPlot();
    // c is the cell size: two rows when at most two side plots show, else three. Cells fill
    // columns of three to the right of the main plot.
    const double c = n == 0 ? 0.0 : n <= 2 ? area / 2.0 : area / 3.0;

    DisplayPlotInterface& main = MainPlot();
    Place(main, 0, 0, virtualWidth / 2 - 3, area);
    main.SetSidePlot(false);
    main.Invalidate();
    PlaceStrip();

    int cell = 0;
    for (int p = 0; p < PlotIdCount; ++p) {
        if (p == mMainPlotId || !mPlots[p]->IsVisible()) continue;
        // With area 600 and n = 4, c = 200. Cells 0 to 2 fill the first column at y 400, 200 and
        // 0; cell 3 starts the next column 200 pixels further right, at y 400.
        const int column = cell / 3;
        const int row = cell % 3;
        DisplayPlotInterface& side = *mPlots[p];
        Place(side, static_cast<int>(virtualWidth / 2 - 1 + column * c), static_cast<int>(area - c - row * c),
              static_cast<int>(c), static_cast<int>(c));
        side.SetSidePlot(true);
        side.Invalidate();
        ++cell;
    }
}

int Canvas::SetMainPlot(int plotId) {
    // An id out of range returns -1 before the main id changes.
    if (!IsPlotIndex(plotId)) return -1;
    mMainPlotId = plotId;
    return Layout();
}

int Canvas::InvalidateAll() {
    // Every change of the records, the features or the clusters ends here; a plot
    // invalidated alone only moved its view, and its spikes are still those of the copy.
    DisplayPlot::Scatter().Invalidate();
    for (auto& plot : mPlots) plot->Invalidate();
    return 0;
}

int Canvas::OnMouseButton(int flags, int x, int y, bool leftDown) {
    const MouseRouteResult stripResult = mStatusPlot->OnMouseButton(flags, x, y, leftDown);
    // A strip result ranked above MouseRouteChanged ends the routing at once.
    if (stripResult > MouseRouteChanged) return stripResult;
    // The view repaints after every click; drawing here, outside a frame, would find
    // no current GL context.
    if (stripResult == MouseRouteChanged) mStatusPlot->Invalidate();
    // In these two layouts a click reaches no plot, and everything is invalidated.
    if (InSummaryOrDistribution()) {
        InvalidateAll();
        return 0;
    }
    for (int p = 0; p < PlotIdCount; ++p) {
        DisplayPlotInterface& plot = *mPlots[p];
        if (!plot.IsVisible()) continue;
        // Plots other than the main one get NotMainPlotFlags instead of the caller's flags. The
        // first plot in id order that reports a change or handles the click ends the routing.
        const MouseRouteResult result = plot.OnMouseButton(p == mMainPlotId ? flags : NotMainPlotFlags, x, y, leftDown);
        if (result == MouseRouteChanged) {
            plot.Invalidate();
            return result;
        }
        if (result == MouseRouteHandled) return result;
    }
    return 0;
}

int Canvas::OnMouseMove(int flags, int x, int y) {
    if (InSummaryOrDistribution()) return 0;
    // Moves go only to the time plot when it is shown, else only to the main plot.
    DisplayPlotInterface& target = mTimePlotShown ? *mPlots[PlotIdTime] : MainPlot();
    const MouseRouteResult result = target.OnMouseMove(flags, x, y);
    if (result > MouseRouteNotHandled) target.Invalidate();
    return result;
}

int Canvas::OnMouseWheel(int flags, std::int16_t delta, int x, int y) {
    if (InSummaryOrDistribution()) return 0;
    const MouseRouteResult stripResult = mStatusPlot->OnMouseWheel(flags, delta, x, y);
    // The strip sees the wheel first. With the time plot shown, the time plot always gets it next;
    // otherwise the main plot gets it only when the strip did not handle it.
    if (mTimePlotShown || stripResult < MouseRouteHandled) {
        DisplayPlotInterface& target = mTimePlotShown ? *mPlots[PlotIdTime] : MainPlot();
        const MouseRouteResult result = target.OnMouseWheel(flags, delta, x, y);
        if (result > MouseRouteNotHandled) target.Invalidate();
        return result;
    }
    // The strip changed an axis feature: every plot shows other values now.
    InvalidateAll();
    return stripResult;
}

// Asks the main plot for its own id rather than returning the index.
int Canvas::GetMainPlotId() { return MainPlot().GetPlotId(); }

int Canvas::SetStateLimit(int limit) {
    mStateLimit = limit;
    return 0;
}

int Canvas::ProjectOnMainPlot(float x, float y, float z, double* winX, double* winY, double* winZ) {
    return MainPlot().ProjectToWindow(x, y, z, winX, winY, winZ);
}

bool Canvas::IsPlotVisible(int plotId) { return IsPlotIndex(plotId) && mPlots[plotId]->IsVisible(); }

int Canvas::ShowPlot(int plotId, bool show) {
    if (plotId == -1) {
        // -1 restores the saved set, but only when no special layout is on.
        if (!mClusterSummaryShown && !mFeatureDistributionShown && !mTimePlotShown) RestoreVisibility();
        return 0;
    }
    if (!IsPlotIndex(plotId)) return -1;
    // Showing one plot leaves every special layout, starts from the saved set, changes that one
    // plot, lays out again and saves the result.
    mClusterSummaryShown = mFeatureDistributionShown = mTimePlotShown = false;
    RestoreVisibility();
    mPlots[plotId]->SetVisible(show);
    Layout();
    SaveVisibility();
    return 0;
}

int Canvas::SaveVisibility() {
    int mask = 0;
    // Each plot adds its bit and then shifts, so the first plot ends up highest and bit 0 is
    // always clear. Visible, hidden, visible gives binary 1010; RestoreVisibility shifts before
    // reading, so it walks back from the last plot to the first.
    for (auto& plot : mPlots) {
        mask += plot->IsVisible() ? 1 : 0;
        mask <<= 1;
    }
    mVisibilityMask = mask;
    return 0;
}

int Canvas::RestoreVisibility() {
    int mask = mVisibilityMask;
    for (int p = PlotIdCount - 1; p >= 0; --p) {
        mask >>= 1;
        mPlots[p]->SetVisible((mask & 1) != 0);
    }
    return 0;
}

int Canvas::HideAllPlots() {
    for (auto& plot : mPlots) plot->SetVisible(false);
    // With everything hidden, the main plot falls back to id 0.
    mMainPlotId = 0;
    return 0;
}

void Canvas::HideAllWithStatus() {
    for (auto& plot : mPlots) plot->SetVisible(false);
    mStatusPlot->SetVisible(false);
}

int Canvas::SetClassicLayout() {
    HideAllWithStatus();
    mMainPlotId = PlotIdPlaneXY;
    mPlots[PlotIdPlaneXY]->SetVisible(true);
    mPlots[PlotIdWaveform]->SetVisible(true);
    mStatusPlot->SetVisible(true);
    return 0;
}

int Canvas::ShowMainPlotProperties() {
    if (MainPlot().IsVisible()) MainPlot().ShowPropertiesDialog();
    return 0;
}

int Canvas::IncreasePointSize() {
    // The main plot's size plus one, capped at 5, is applied to every plot; DecreasePointSize
    // floors at 1 the same way.
    const float size = std::min(MainPlot().GetPointSize() + 1.0f, kMaxPointSize);
    for (auto& plot : mPlots) plot->SetPointSize(size);
    return 0;
}

int Canvas::DecreasePointSize() {
    const float size = std::max(MainPlot().GetPointSize() - 1.0f, kMinPointSize);
    for (auto& plot : mPlots) plot->SetPointSize(size);
    return 0;
}

int Canvas::ResetWindows() {
    // Classic mode shows the XY plane as main with the waveform; otherwise the 3D plot is main
    // with the three planes beside it.
    if (mClassicMode) return SetClassicLayout();
    HideAllWithStatus();
    mMainPlotId = PlotId3D;
    for (int id : {PlotId3D, PlotIdPlaneXY, PlotIdPlaneYZ, PlotIdPlaneXZ}) mPlots[id]->SetVisible(true);
    mStatusPlot->SetVisible(true);
    return 0;
}

int Canvas::ToggleClusterSummary() {
    // The three special layouts exclude one another; each toggle takes effect on the next Layout.
    mClusterSummaryShown = !mClusterSummaryShown;
    mFeatureDistributionShown = mTimePlotShown = false;
    return 0;
}

int Canvas::ToggleFeatureDistribution() {
    mFeatureDistributionShown = !mFeatureDistributionShown;
    mClusterSummaryShown = mTimePlotShown = false;
    return 0;
}

int Canvas::ToggleTimePlot() {
    mTimePlotShown = !mTimePlotShown;
    mClusterSummaryShown = mFeatureDistributionShown = false;
    return 0;
}

int Canvas::ResetMainView() {
    // The time plot is invalidated here; the main plot is reset without an invalidate.
    if (mTimePlotShown) {
        mPlots[PlotIdTime]->ResetView();
        mPlots[PlotIdTime]->Invalidate();
    } else {
        MainPlot().ResetView();
    }
    return 0;
}

int Canvas::StepBack() { return (mTimePlotShown ? *mPlots[PlotIdTime] : MainPlot()).StepBack(); }

int Canvas::StepForward() { return (mTimePlotShown ? *mPlots[PlotIdTime] : MainPlot()).StepForward(); }

bool Canvas::ToggleDualScreen() {
    mDualScreen = !mDualScreen;
    return mDualScreen;
}

void Canvas::DrawLegend() {
    PlotOpenGL& gl = mPlotOpenGL;
    const int w = mClientWidth;
    const int h = mClientHeight;
    gl.SetOrthoView(0, 0, w, h, 0, w, 0, h, -1, 1);
    const int y = h - 15;
    int x = 10;
    const struct {
        const char* label;
        int feature;
    } axes[] = {{"X - ", mFeatureX}, {"Y - ", mFeatureY}, {"Z - ", mFeatureZ}};
    for (const auto& axis : axes) {
        // Each axis entry takes 80 pixels; the cluster list starts 100 pixels after its heading,
        // 15 per cluster.
        gl.DrawText(axis.label + FormatC("%d", axis.feature), x, y, 0, kLegendColor);
        x += 80;
    }
    gl.DrawText("Clusters: ", x, y, 0, kLegendColor);
    x += 100;
    if (mClusterEngine != nullptr) {
        // Clusters 0 to 32 inclusive; undefined ones take no space.
        for (int cluster = 0; cluster <= 32; ++cluster) {
            if (!mClusterEngine->IsClusterDefined(cluster)) continue;
            COLORREF color = 0;
            mClusterEngine->GetClusterColor(cluster, color);
            // Halves each channel: the shift moves every channel down a bit, and the mask clears
            // the bit that crossed from the channel above. 0xFF8040 becomes 0x7F4020.
            if (!mClusterEngine->IsClusterSelected(cluster)) color = (color >> 1) & 0x7F7F7F;
            gl.DrawText(FormatC("%d", cluster), x, y, 0, color);
            x += 15;
        }
    }
    gl.Flush();
}
