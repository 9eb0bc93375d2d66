/*
 * Draws the waveforms of the selected clusters' spikes, with value axes, a sample grid, the one
 * selected cluster's template and a readout cursor, in one panel per channel; mouse input sets a
 * template sample by two Ctrl-clicks, shows readouts, and drags and the wheel move the vertical
 * range. Rebuild is the drawing recorded for the waveform display list: mChannelCount and the
 * panel origins and sizes it computes first bound every channel loop, SetChannelProjection and
 * ConvertClick. The template state left by a first Ctrl-click (sample, channel, cluster, first
 * value) colours the grid and the marker until a matching second click consumes it, a release
 * clears it, or the selection moves to another cluster.
 */
#include "plots/DisplayPlotWaveform.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "clusters/ClusterEngineInterface.h"
#include "context/NumberText.h"
#include "context/StatusCode.h"
#include "data/SpikeDataContainerInterface.h"
#include "plots/CanvasInterface.h"
#include "render/GlyphFont.h"
#include "render/PlotOpenGL.h"

namespace {
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kDividerGrey = 0x808080;
constexpr COLORREF kGridGrey = 0x202020;        // 0x808080 at a quarter
constexpr COLORREF kPendingSampleGrey = 0x404040;
constexpr COLORREF kSampleSevenRed = 0x000040;
constexpr COLORREF kTemplateGrey = 0xB3B3B3;    // white less 0.3
constexpr COLORREF kNoClusterGrey = 0x808080;
// The sample whose grid line is tinted when no template click is pending in that channel.
constexpr int kHighlightedSample = 7;
// Panels no wider than this many pixels get no sample grid.
constexpr int kGridMinWidth = 150;
// Template entries equal to these mean no bound is set at that sample.
constexpr int kUnsetMaximum = 32768;
constexpr int kUnsetMinimum = -32768;

// Value in AD units to the unit rule of the value axes: microvolts above a million are
// volts, above a thousand millivolts.
std::string InUnits(double adValue, double voltsPerBit, const char* format) {
    // Example: 2,000 AD units at 3e-6 volts per bit is 6,000 uV, above a thousand, so "6.00 mV"
    // with the label format.
    double u = adValue * voltsPerBit * 1000000.0;
    const char* unit = "uV";
    if (std::fabs(u) > 1000000.0) {
        u /= 1000000.0;
        unit = "V";
    } else if (std::fabs(u) > 1000.0) {
        u /= 1000.0;
        unit = "mV";
    }
    return FormatC(format, u) + " " + unit;
}

// Rounded and never below 1: 0.4 gives 1, 2.6 gives 3.
int LineWidth(float width) { return std::max(1, static_cast<int>(std::lround(width))); }
}  // namespace

DisplayPlotWaveform::DisplayPlotWaveform() {
    mVerticalSpan = FullVerticalSpan();
    mVerticalCentre = 0;
    // Recorded so Rebuild refits the span only when the AD maximum later changes.
    mLastADMax = mADMaxValue;
    mShowButtons = true;
    mVisible = false;
    mProperties.mAlphaBlending = true;
    mProperties.mAlphaLevel = 0.35f;
    mProperties.mSubsample = true;
    mProperties.mMaxPoints = 5000;
    mProperties.mPositiveAxisColor = 0x503030;
    mProperties.mNegativeAxisColor = 0x404040;
}

std::string DisplayPlotWaveform::ValueLabel(int value, double voltsPerBit) {
    // Without a volts-per-bit factor the label is the raw AD value.
    if (voltsPerBit == 0) return FormatC("%d", value);
    return InUnits(value, voltsPerBit, "%.2f");
}

std::string DisplayPlotWaveform::ReadoutValueText(float value, double voltsPerBit) {
    if (voltsPerBit == 0) return FormatC("%d", static_cast<int>(value));
    return InUnits(value, voltsPerBit, "%f");
}

std::string DisplayPlotWaveform::ReadoutTimeText(double seconds, double samplingFrequency) {
    if (samplingFrequency == 0) return "";
    // Seconds to microseconds: 0.000125 gives "125.00 us"; without a sampling frequency the text
    // is empty.
    return FormatC("%.2f us", seconds * 1000000.0);
}

COLORREF DisplayPlotWaveform::ClusterColorOrGrey(int cluster) {
    // Grey when there is no engine; otherwise the colour is whatever GetClusterColor leaves in it.
    COLORREF color = kNoClusterGrey;
    if (mClusterEngine != nullptr) mClusterEngine->GetClusterColor(cluster, color);
    return color;
}

// ---------------------------------------------------------------- drawing

void DisplayPlotWaveform::Draw() {
    // Rebuild is handed over as the content of the waveform display list.
    DrawThroughDisplayList(PlotDisplayListWaveform, [this] { Rebuild(); }, true);
}

void DisplayPlotWaveform::Rebuild() {
    // On a new AD maximum the margin becomes 1/100 of it and the span is refitted: 2,047 gives
    // margin 20 and span 2 × 2,067 = 4,134 before clamping.
    if (mLastADMax != mADMaxValue) {
        mLastADMax = mADMaxValue;
        mRangeMargin = mADMaxValue / 100;
        mVerticalSpan = FullVerticalSpan();
    }
    if (mProperties.mAlphaBlending) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glShadeModel(GL_FLAT);
        glClearColor(0, 0, 0, 0);
    }
    // Without spike data or an engine no panel is drawn, only the buttons and frame.
    mChannelCount = mSpikeData != nullptr && mClusterEngine != nullptr
                        ? std::min(mSpikeData->GetNumChannels(), MaxChannels)
                        : 0;
    if (mChannelCount > 0) {
        // Viewports before anything else, as every later step projects into the panels; the axes
        // lie behind the traces, templates over them, and the marker sets its own projection again
        // after the dividers switch to the whole-plot view.
        ComputeChannelViewports();
        DrawChannelAxes(ViewBottom(), ViewTop(), mVerticalSpan, ViewBottom(), ViewTop(), true);
        DrawSpikeWaveforms();
        DrawTemplates();
        DrawChannelDividers();
        DrawTemplateMarker();
    }
    if (mProperties.mAlphaBlending) glDisable(GL_BLEND);
    if (mShowButtons) DrawTitleButtons();
    DrawFrameAndTitle("Waveform");
}

void DisplayPlotWaveform::ComputeChannelViewports() {
    const int x = mPosition.x, y = mPosition.y, w = mWidth, h = mHeight;
    // Two channels sit side by side; three or more share a two-by-two grid, channels 0 and 1 in
    // the half at y + h/2. Example: 400 × 300 pixels gives panels of 200 × 150.
    if (mChannelCount <= 1) {
        mChannelWidth = w;
        mChannelHeight = h;
        mChannelOrigin[0] = {x, y};
    } else if (mChannelCount == 2) {
        mChannelWidth = w / 2;
        mChannelHeight = h;
        mChannelOrigin[0] = {x, y};
        mChannelOrigin[1] = {x + w / 2, y};
    } else {
        mChannelWidth = w / 2;
        mChannelHeight = h / 2;
        mChannelOrigin[0] = {x, y + h / 2};
        mChannelOrigin[1] = {x + w / 2, y + h / 2};
        mChannelOrigin[2] = {x, y};
        mChannelOrigin[3] = {x + w / 2, y};
    }
}

void DisplayPlotWaveform::SetChannelProjection(int channel, double bottom, double top) {
    const ChannelOrigin& origin = mChannelOrigin[channel];
    // x runs from -1 to mSamplesShown so samples 0 to mSamplesShown - 1 sit inside with a margin
    // at each side.
    mPlotOpenGL.SetOrthoView(origin.x, origin.y, mChannelWidth, mChannelHeight, -1, mSamplesShown, bottom, top, -1, 1);
}

void DisplayPlotWaveform::DrawChannelAxes(double bottom, double top, int span, int labelLow, int labelHigh,
                                          bool highlight) {
    PlotOpenGL& gl = mPlotOpenGL;
    const PlotDisplayProperties& p = mProperties;
    // In 64 bits and doubles: an AD maximum at the int limit must wrap neither the axis
    // ends nor the tick and label walks.
    const std::int64_t adMax = mADMaxValue;
    const double ad = static_cast<double>(adMax);
    // The tick step is the power of ten one decade below twice the span: span 4,134 gives log10 of
    // 8,268, about 3.92, truncated to 3, minus 1, so a step of 100.
    const std::int64_t step = std::max<std::int64_t>(
        1, static_cast<std::int64_t>(std::pow(10.0, static_cast<int>(std::log10(2.0 * std::max(span, 1)) - 1))));
    const double depth = p.mAxisDepth;
    const int last = mSamplesShown - 1;
    // Ticks at multiples of the step from `from` to `to`, below the AD maximum. The walk
    // keeps to the view: a step that follows a zoomed-in span would otherwise take
    // billions of steps up to a large AD maximum.
    auto forTicks = [&](double from, double to, auto&& draw) {
        // The first multiple of the step at or above max(from, 0); from -50 gives 0, raised to the
        // step itself, so ticks start at 100.
        const double firstMultiple = std::ceil(std::max(from, 0.0) / static_cast<double>(step));
        if (firstMultiple > static_cast<double>(adMax) / static_cast<double>(step)) return;
        const std::int64_t first = std::max(step, static_cast<std::int64_t>(firstMultiple) * step);
        for (std::int64_t t = first; t < adMax && static_cast<double>(t) <= to; t += step) draw(static_cast<double>(t));
    };
    for (int c = 0; c < mChannelCount; ++c) {
        SetChannelProjection(c, bottom, top);
        // The zero line runs across the panel half a sample past the first and last sample.
        gl.DrawLineD(-0.5, 0, depth, last + 0.5, 0, depth, p.mPositiveAxisColor, 1, 1.0f);
        DrawChannelSampleGrid(c, highlight);
        // Side plots keep only the zero line and grid: no value axes, labels or readout.
        if (mSidePlot) continue;

        const double front = depth + 1;
        for (const int sign : {1, -1}) {
            const COLORREF color = sign > 0 ? p.mPositiveAxisColor : p.mNegativeAxisColor;
            gl.DrawLineD(0, 0, front, 0, sign * ad, front, color, 1, 1.0f);
            gl.DrawLineD(last, 0, front, last, sign * ad, front, color, 1, 1.0f);
            // The negative half walks the mirrored range: for a view of -1,000 to 500 it ticks 100
            // to 900 and draws them at -100 to -900.
            const double from = sign > 0 ? bottom : -top;
            const double to = sign > 0 ? top : -bottom;
            forTicks(from, to, [&](double t) { gl.DrawLineD(0, sign * t, front, 0.5, sign * t, front, color, 1, 1.0f); });
        }

        const double voltsPerBit = mADBitVolts[c];
        // A label stands on its value and rises one text line; one nearer the channel's
        // top would be cut there, or run over the channel above.
        const double labelRoof = top - GlyphFont::kCellHeight * (top - bottom) / std::max(mChannelHeight, 1);
        std::int64_t lo = std::max<std::int64_t>(labelLow, -adMax);
        std::int64_t hi = std::min<std::int64_t>(labelHigh, adMax);
        // Remainders truncate toward zero, so both ends move toward zero before hi gains a step:
        // lo -1,050 becomes -1,000, hi 520 becomes 600, and labels run from -1,000 to 500,
        // skipping 0.
        lo -= lo % step;
        hi = hi - hi % step + step;
        for (std::int64_t v = lo; v < hi; v += step) {
            if (v == 0 || static_cast<double>(v) > labelRoof) continue;
            // Between the two label ends, so within the int range.
            gl.DrawTextD(ValueLabel(static_cast<int>(v), voltsPerBit), 0.6, static_cast<double>(v), front,
                         v > 0 ? p.mPositiveAxisColor : p.mNegativeAxisColor);
        }

        // The readout is drawn only in the clicked channel's panel.
        if (mCursorShown && c == mCursorChannel) {
            const std::string value = ReadoutValueText(mCursorValue, voltsPerBit);
            const std::string time = ReadoutTimeText(mCursorTime, mSamplingFrequency);
            // Two in front of the axes would lie beyond the near plane (depth 1) and be
            // clipped away; the near plane itself keeps the point in front of the traces.
            gl.DrawPoint(static_cast<int>(mCursorSample), static_cast<int>(mCursorValue),
                         std::min(static_cast<int>(p.mAxisDepth) + 2, 1), kWhite, 2, 1.0f);
            // Near the right edge the texts go to the left of the point.
            const double x = mCursorSample < 28 ? static_cast<int>(mCursorSample) + 0.5 : mCursorSample - 3.0;
            // Integer offsets above the point: span 4,134 lifts the value text by 82 and the time
            // text by 344 AD units.
            gl.DrawTextD(value, x, mCursorValue + span / 50, depth + 1.1, kWhite);
            gl.DrawTextD(time, x, mCursorValue + span / 12, depth + 1.1, kWhite);
        }
    }
}

void DisplayPlotWaveform::DrawChannelSampleGrid(int channel, bool highlight) {
    if (mChannelWidth <= kGridMinWidth) return;
    const double ad = static_cast<double>(mADMaxValue);
    // Just behind the axis depth, so the axes draw over the grid lines.
    const double depth = mProperties.mAxisDepth - 0.1;
    for (int i = 0; i < mSamplesShown; ++i) {
        COLORREF color = kGridGrey;
        // In the channel of a pending template click only that sample is tinted and sample 7 is
        // not; other channels still tint sample 7.
        if (highlight && mTemplatePending && channel == mTemplateChannel) {
            if (i == mTemplateSample) color = kPendingSampleGrey;
        } else if (highlight && i == kHighlightedSample) {
            color = kSampleSevenRed;
        }
        mPlotOpenGL.DrawLineD(i, ad, depth, i, -ad, depth, color, 1, 1.0f);
    }
}

int DisplayPlotWaveform::DrawSpikeWaveforms() {
    const std::uint8_t* buffer = mSpikeData->GetRecordBuffer();
    if (buffer == nullptr || mClusterEngine == nullptr) return StatusFailed;
    const int records = mSpikeData->GetNumRecords();
    const int recordSize = mSpikeData->GetRecordSize();
    const int maskOffset = mSpikeData->GetClusterMaskOffset();
    const int sampleOffset = mSpikeData->GetSampleOffset();
    const int channels = mSpikeData->GetNumChannels();
    const int samples = std::min(mSpikeData->GetNumSamples(), mSamplesShown);

    // Per-cluster colour and mask for clusters 0 to 32, looked up once instead of per record.
    std::array<COLORREF, 33> colors{};
    std::array<int, 33> masks{};
    for (int k = 0; k <= 32; ++k) {
        colors[k] = ClusterDisplayColor(k);
        masks[k] = k;
        ClusterNumberToMask(masks[k]);
    }
    int selectedCount = 0;
    mClusterEngine->GetNumSelectedClusters(selectedCount);
    // A new cluster without spikes, alone in the selection, shows the unassigned spikes
    // it may take them from.
    bool emptySelection = false;
    if (selectedCount == 1) {
        int first = 0, count = 0;
        emptySelection = mClusterEngine->GetFirstSelectedCluster(first) == StatusOk &&
                         mClusterEngine->GetClusterSpikeCount(first, count) == StatusOk && count == 0;
    }
    std::vector<int> drawn;
    double total = 0;
    // Clusters go from 32 down to 0; cluster 0 is still skipped when not defined.
    for (int k = 32; k >= 0; --k) {
        if (!mClusterEngine->IsClusterDefined(k)) continue;
        if (!mClusterEngine->IsClusterSelected(k) && !(k == 0 && emptySelection)) continue;
        drawn.push_back(k);
        int count = 0;
        mClusterEngine->GetClusterSpikeCount(k, count);
        // The engine's spike counts of the drawn clusters set the subsampling stride.
        total += count;
    }

    // Example: 20,000 spikes with a maximum of 5,000 give stride 4, every fourth member record
    // drawn; a stride below 1 or of 0 draws every record.
    double stride = 0;
    if (mProperties.mSubsample) {
        if (mProperties.mMaxPoints < 0) mProperties.mMaxPoints = 1;
        stride = total / mProperties.mMaxPoints;   // no lines at all for a maximum of 0
    }
    double accumulator = 0;
    const int width = LineWidth(mProperties.mWaveformLineWidth);
    const float alpha = mProperties.mAlphaLevel;

    std::vector<std::int16_t> batch;
    COLORREF batchColor = 0;
    auto flush = [&] {
        if (!batch.empty()) mPlotOpenGL.DrawWaveforms(batch, 0, batchColor, width, alpha);
        batch.clear();
    };
    for (int c = 0; c < mChannelCount; ++c) {
        SetChannelProjection(c, ViewBottom(), ViewTop());
        for (const int k : drawn) {
            for (int r = 0; r < records; ++r) {
                const std::uint8_t* record = buffer + static_cast<std::size_t>(r) * recordSize;
                std::uint32_t m = 0;
                std::memcpy(&m, record + maskOffset, sizeof m);
                // A record belongs through its mask bit; cluster 0 also takes records whose mask
                // is 0.
                const bool member = (m & static_cast<std::uint32_t>(masks[k])) != 0 || (k == 0 && m == 0);
                if (!member) continue;
                accumulator += 1;
                if (!(accumulator >= stride)) continue;   // 0 of 0 lines (NaN) draws none
                accumulator -= stride;

                COLORREF color = colors[k];
                // A record in more than one cluster is coloured by the cluster PickRandomCluster
                // gives, when that is a number from 0 to 32.
                if (m != static_cast<std::uint32_t>(masks[k])) {
                    int picked = static_cast<int>(m);
                    PickRandomCluster(picked);
                    if (picked >= 0 && picked <= 32) color = colors[picked];
                }
                // Consecutive records of one colour go to DrawWaveforms in one batch of
                // mSamplesShown values each; a colour change or the end of a channel sends it.
                if (color != batchColor) {
                    flush();
                    batchColor = color;
                }
                for (int i = 0; i < mSamplesShown; ++i) {
                    std::int16_t s = 0;
                    if (i < samples)
                        std::memcpy(&s, record + sampleOffset + (static_cast<std::size_t>(i) * channels + c) * 2, 2);
                    else
                        s = batch.empty() ? 0 : batch.back();   // a shorter waveform ends flat
                    batch.push_back(s);
                }
            }
        }
        flush();
    }
    return StatusOk;
}

int DisplayPlotWaveform::DrawTemplates() {
    int selectedCount = 0;
    mClusterEngine->GetNumSelectedClusters(selectedCount);
    // Templates are drawn only with exactly one selected cluster, and not for cluster 0.
    if (selectedCount != 1) return StatusFailed;
    int cluster = 0;
    mClusterEngine->GetFirstSelectedCluster(cluster);
    if (cluster == 0) return StatusOk;
    PlotOpenGL& gl = mPlotOpenGL;
    // Wide panels show a bar from maximum to minimum with caps of mCapHalfWidth at each sample;
    // narrower ones join consecutive set maxima, and minima, with lines.
    const bool bars = mChannelWidth >= mCapMinWidth;
    const double capDepth = mProperties.mAxisDepth;
    const int lineDepth = static_cast<int>(mProperties.mAxisDepth);
    const double cap = mCapHalfWidth;
    for (int c = 0; c < mChannelCount; ++c) {
        std::vector<int> maxima, minima;
        if (mClusterEngine->GetTemplate(cluster, c, maxima, minima) != StatusOk) continue;
        SetChannelProjection(c, ViewBottom(), ViewTop());
        // Limited by both bound lists and the samples shown.
        const int n = static_cast<int>(std::min({maxima.size(), minima.size(), std::size_t(mSamplesShown)}));
        for (int i = 0; i < n; ++i) {
            const bool maxSet = maxima[i] != kUnsetMaximum;
            const bool minSet = minima[i] != kUnsetMinimum;
            if (!bars) {
                if (i + 1 >= n) continue;
                if (maxSet && maxima[i + 1] != kUnsetMaximum)
                    gl.DrawLine(i, maxima[i], lineDepth, i + 1, maxima[i + 1], lineDepth, kTemplateGrey, 1, 1.0f);
                if (minSet && minima[i + 1] != kUnsetMinimum)
                    gl.DrawLine(i, minima[i], lineDepth, i + 1, minima[i + 1], lineDepth, kTemplateGrey, 1, 1.0f);
            } else if (maxSet || minSet) {
                gl.DrawLine(i, maxima[i], 0, i, minima[i], 0, kTemplateGrey, 1, 1.0f);
                gl.DrawLineD(i - cap, maxima[i], capDepth, i + cap, maxima[i], capDepth, kTemplateGrey, 1, 1.0f);
                gl.DrawLineD(i - cap, minima[i], capDepth, i + cap, minima[i], capDepth, kTemplateGrey, 1, 1.0f);
            }
        }
    }
    return StatusOk;
}

void DisplayPlotWaveform::DrawChannelDividers() {
    SetPlotOrthoView();
    const int w = mWidth, h = mHeight;
    // A vertical divider from two channels up, a horizontal one from three, in the whole-plot
    // pixel view.
    if (mChannelCount >= 2) mPlotOpenGL.DrawLine(w / 2, 0, 0, w / 2, h, 0, kDividerGrey, 1, 1.0f);
    if (mChannelCount >= 3) mPlotOpenGL.DrawLine(0, h / 2, 0, w, h / 2, 0, kDividerGrey, 1, 1.0f);
}

int DisplayPlotWaveform::DrawTemplateMarker() {
    int selectedCount = 0;
    mClusterEngine->GetNumSelectedClusters(selectedCount);
    if (selectedCount != 1) return StatusFailed;
    if (!mTemplatePending) return StatusOk;
    int cluster = 0;
    mClusterEngine->GetFirstSelectedCluster(cluster);
    // When the selection has moved to another cluster the pending click is dropped instead of
    // marked.
    if (cluster != mTemplateCluster) {
        mTemplatePending = false;
        return StatusOk;
    }
    SetChannelProjection(mTemplateChannel, ViewBottom(), ViewTop());
    const double s = mTemplateSample, u = mTemplateValue1;
    PlotOpenGL& gl = mPlotOpenGL;
    // A short horizontal bar at the first clicked value with end ticks, 0.2 of a sample each way.
    gl.DrawLineD(s - 0.2, u, 0, s + 0.2, u, 0, kWhite, 1, 1.0f);
    gl.DrawLineD(s + 0.2, u - 0.2, 0, s + 0.2, u + 0.2, 0, kWhite, 1, 1.0f);
    gl.DrawLineD(s - 0.2, u - 0.2, 0, s - 0.2, u + 0.2, 0, kWhite, 1, 1.0f);
    return StatusOk;
}

// ---------------------------------------------------------------- input

bool DisplayPlotWaveform::ConvertClick(int x, int y, double bottom, double top, ChannelClick& click) const {
    // Window y counts from the top and panel origins from the bottom; panel edges are inclusive.
    const int wy = mWindowHeight - y;
    for (int c = 0; c < mChannelCount; ++c) {
        const ChannelOrigin& o = mChannelOrigin[c];
        if (x < o.x || x > o.x + mChannelWidth || wy < o.y || wy > o.y + mChannelHeight) continue;
        if (mChannelWidth <= 0 || mChannelHeight <= 0) return false;
        // The inverse of the channel's orthographic projection.
        const double sample = -1.0 + (x - o.x) * (mSamplesShown + 1.0) / mChannelWidth;
        const double value = bottom + (wy - o.y) * (top - bottom) / mChannelHeight;
        click.channel = c;
        click.sample = static_cast<float>(std::clamp(sample + 0.5, 0.0, mSamplesShown - 1.0));
        click.value = static_cast<float>(value);
        return true;
    }
    return false;
}

void DisplayPlotWaveform::ShowReadout(const ChannelClick& click) {
    mCursorShown = true;
    mCursorSample = click.sample;
    mCursorValue = click.value;
    mCursorChannel = click.channel;
    // The time is that of the whole sample under the click, the fraction dropped.
    mCursorTime = mSamplingFrequency != 0 ? static_cast<int>(click.sample) / mSamplingFrequency : 0;
}

MouseRouteResult DisplayPlotWaveform::OnMouseButton(int flags, int x, int y, bool leftDown) {
    int rel[2];
    if (!WindowToPlot(x, y, rel)) return MouseRouteNotHandled;
    // While another plot is main, only the title buttons answer.
    if (flags == NotMainPlotFlags) return TitleButtonClick(x, y, PlotIdWaveform);
    // A call without leftDown clears the pending template click and the readout.
    if (!leftDown) {
        mTemplatePending = false;
        mCursorShown = false;
        return MouseRouteChanged;
    }
    // Ctrl is tested before the title buttons, so a Ctrl-click on a button goes to TemplateClick.
    if ((flags & MouseFlagControl) != 0) return TemplateClick(x, y);
    if (HitTestButtons(rel[0], rel[1]) != ButtonHitNone) {
        if (mCanvas != nullptr) mCanvas->SetMainPlot(PlotIdWaveform);
        mDirty = true;
        mCursorShown = false;
        return MouseRouteChanged;
    }
    ChannelClick click;
    if (!ConvertClick(x, y, ViewBottom(), ViewTop(), click)) return MouseRouteNotHandled;
    ShowReadout(click);
    return MouseRouteChanged;
}

MouseRouteResult DisplayPlotWaveform::TemplateClick(int x, int y) {
    // -1, outside the named results, without an engine or with other than one selected cluster.
    if (mClusterEngine == nullptr) return static_cast<MouseRouteResult>(-1);
    int selectedCount = 0;
    mClusterEngine->GetNumSelectedClusters(selectedCount);
    if (selectedCount != 1) return static_cast<MouseRouteResult>(-1);
    int cluster = 0;
    mClusterEngine->GetFirstSelectedCluster(cluster);
    if (cluster == 0) return MouseRouteNotHandled;
    ChannelClick click;
    if (!ConvertClick(x, y, ViewBottom(), ViewTop(), click)) return MouseRouteNotHandled;
    const int sample = static_cast<int>(click.sample);
    // A pending click of a cluster that is no longer the selected one must not set
    // that cluster's template: it starts over for the selected one.
    if (!mTemplatePending || sample != mTemplateSample || click.channel != mTemplateChannel ||
        cluster != mTemplateCluster) {
        mTemplateSample = sample;
        mTemplateChannel = click.channel;
        mTemplateCluster = cluster;
        mTemplateValue1 = click.value;
        mTemplatePending = true;
        mCursorShown = false;
        return MouseRouteChanged;
    }
    mTemplateValue2 = click.value;
    SaveUndoSnapshot();
    // Both values are truncated and ordered: 812.7 and -40.2 set the maximum 812 and the minimum
    // -40, after an undo snapshot.
    const int first = static_cast<int>(mTemplateValue1);
    const int second = static_cast<int>(mTemplateValue2);
    mClusterEngine->SetTemplateSample(mTemplateCluster, mTemplateChannel, sample, std::max(first, second),
                                      std::min(first, second));
    mClusterEngine->ApplyClusterBoundaries(mTemplateCluster);
    mTemplatePending = false;
    return MouseRouteHandled;
}

void DisplayPlotWaveform::SetVerticalSpan(double span) {
    // Clamped to the allowed spans and truncated to whole units.
    mVerticalSpan = static_cast<int>(std::clamp(span, double(MinVerticalSpan), double(MaxVerticalSpan)));
}

MouseRouteResult DisplayPlotWaveform::OnMouseMove(int, int, int y) {
    // One pixel moves the view by span / 500: span 4,134 gives 8.27 units, so 3 pixels move it by
    // 24.
    const double scale = mVerticalSpan / 500.0;
    const bool dragging = IsKeyDown(AsyncKey::MiddleButton) ||
                          (IsKeyDown(AsyncKey::LeftButton) && IsKeyDown(AsyncKey::RightButton));
    const bool alt = IsKeyDown(AsyncKey::AltOrMeta);
    const bool shift = IsKeyDown(AsyncKey::Shift);
    const bool ctrl = IsKeyDown(AsyncKey::Control);
    const int moved = mLastMouseY - y;
    // Updated before the drag test, so a drag starts from the last seen position.
    mLastMouseY = y;
    if (!dragging) return MouseRouteNotHandled;
    if (!alt && !shift && !ctrl) {
        mVerticalCentre -= static_cast<int>(moved * scale);
        mDirty = true;
        return MouseRouteChanged;
    }
    // An upward drag narrows the span by 1.05, a downward one widens it; a move whose scaled
    // distance truncates to 0 changes nothing.
    if (alt && ctrl && !shift) {
        const int d = static_cast<int>(moved * scale);
        if (d < 0) SetVerticalSpan(static_cast<int>(mVerticalSpan * 1.05));
        if (d > 0) SetVerticalSpan(static_cast<int>(mVerticalSpan / 1.05));
        mDirty = true;
        return MouseRouteChanged;
    }
    return MouseRouteNotHandled;
}

MouseRouteResult DisplayPlotWaveform::OnMouseWheel(int, std::int16_t delta, int, int) {
    if (delta < 0) SetVerticalSpan(static_cast<int>(mVerticalSpan * 1.2));
    if (delta > 0) SetVerticalSpan(static_cast<int>(mVerticalSpan / 1.2));
    // Spans near the two full ranges snap to them plus the margin: 2,080 lies within 50 of 2,048
    // and becomes 2,048 plus the margin, not clamped again.
    if (std::abs(mVerticalSpan - 32768) < 500)
        mVerticalSpan = mRangeMargin + 32768;
    else if (std::abs(mVerticalSpan - 2048) < 50)
        mVerticalSpan = mRangeMargin + 2048;
    mDirty = true;
    return MouseRouteChanged;
}

int DisplayPlotWaveform::FullVerticalSpan() const {
    // In 64 bits, so an AD maximum at the int limit does not overflow before the clamp.
    const std::int64_t span = 2 * (static_cast<std::int64_t>(mADMaxValue) + mRangeMargin);
    return static_cast<int>(std::clamp<std::int64_t>(span, MinVerticalSpan, MaxVerticalSpan));
}

void DisplayPlotWaveform::ResetView() {
    mVerticalSpan = FullVerticalSpan();
    mVerticalCentre = 0;
    mDirty = true;
}
