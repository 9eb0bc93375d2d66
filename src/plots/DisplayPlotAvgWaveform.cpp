/*
 * Draws, for each selected cluster, the mean waveform of its member spikes on every channel, and
 * for a lone selected cluster also one- and two-deviation bars at each sample. Draw replays or
 * rebuilds a display list through Rebuild. Rebuild refreshes the vertical half range from the AD
 * maximum and lays out the channel viewports. Then, for each selected cluster number from 0 to 32,
 * it runs ComputeMeanAndDeviation into the shared mean and deviation arrays, which DrawDeviation
 * and DrawMean read. Every curve is bracketed by BeginChannelCurves and EndChannelCurves, which
 * set a channel's ±half-range projection and the blending, and clicks use the same half range for
 * the readout.
 */
#include "plots/DisplayPlotAvgWaveform.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <vector>

#include "clusters/ClusterEngineInterface.h"
#include "context/StatusCode.h"
#include "data/SpikeDataContainerInterface.h"
#include "plots/CanvasInterface.h"
#include "render/PlotOpenGL.h"

namespace {
constexpr COLORREF kGrey = 0x808080;
constexpr COLORREF kWhite = 0xFFFFFF;

// A colour's components, each scaled and lifted, back to a colour.
COLORREF Tinted(COLORREF color, float divisor, float lift) {
    float rgb[3];
    PlotOpenGL::ColorToFloats(color, &rgb[0], &rgb[1], &rgb[2]);
    COLORREF out = 0;
    for (int i = 0; i < 3; ++i) {
        const float v = std::clamp(rgb[i] / divisor + lift, 0.0f, 1.0f);
        out |= static_cast<COLORREF>(std::lround(v * 255.0f)) << (8 * i);
    }
    return out;
}
}  // namespace

DisplayPlotAvgWaveform::DisplayPlotAvgWaveform() {
    mHalfRange = HalfRangeOfADMax();
    mShowButtons = true;
    mVisible = false;
    mLastADMax = mADMaxValue;
    mProperties.mAlphaBlending = false;
    mProperties.mAlphaLevel = 0.35f;
    mProperties.mSubsample = true;
    mProperties.mMaxPoints = 5000;
}

void DisplayPlotAvgWaveform::Draw() {
    DrawThroughDisplayList(PlotDisplayListAvgWaveform, [this] { Rebuild(); }, true);
}

void DisplayPlotAvgWaveform::Rebuild() {
    // The half range is recomputed only when the AD maximum changed, with a margin of one
    // hundredth of it: an AD maximum of 2048 gives a margin of 20 and a half range of 2068.
    if (mLastADMax != mADMaxValue) {
        mLastADMax = mADMaxValue;
        mRangeMargin = mADMaxValue / 100;
        mHalfRange = HalfRangeOfADMax();
    }
    // Channels are capped at MaxChannels, the size of the mean and deviation arrays; without spike
    // data or cluster engine the count is 0 and only the buttons, frame and title are drawn.
    mChannelCount = mSpikeData != nullptr && mClusterEngine != nullptr
                        ? std::min(mSpikeData->GetNumChannels(), MaxChannels)
                        : 0;
    if (mChannelCount > 0) {
        int selectedCount = 0;
        mClusterEngine->GetNumSelectedClusters(selectedCount);
        // The axes and the clicks need the viewports also when no cluster is selected.
        ComputeChannelViewports();
        // Cluster numbers 0 through 32 are tried in turn; each selected one overwrites the shared
        // mean and deviation arrays, which are drawn before the next cluster computes its own.
        for (int k = 0; k <= 32; ++k) {
            if (!mClusterEngine->IsClusterSelected(k)) continue;
            // Only a count above 0 leads to the bars (drawn first, so the mean lies over them) and
            // the mean; any other result gives a grey zero line per channel.
            const int members = ComputeMeanAndDeviation(k);
            // Without members there is no mean: only the zero lines are drawn.
            if (members > 0 && selectedCount == 1) DrawDeviation();
            if (members > 0) {
                DrawMean(k);
            } else {
                for (int c = 0; c < mChannelCount; ++c) {
                    BeginChannelCurves(c);
                    mPlotOpenGL.DrawLine(0, 0, 0, mSamplesShown - 1, 0, 0, kGrey, 1, 1.0f);
                    EndChannelCurves();
                }
            }
        }
        // Value axes are drawn only when the width is under 1.5 times the height, so never in the
        // layout with all channels in one row.
        if (mWidth < 1.5 * mHeight)
            DrawChannelAxes(-mHalfRange, mHalfRange, mHalfRange, -mHalfRange, mHalfRange, false);
        DrawChannelDividers();
    }
    if (mShowButtons) DrawTitleButtons();
    DrawFrameAndTitle("Avg Waveform");
}

void DisplayPlotAvgWaveform::DrawSampleGrid() {
    for (int c = 0; c < mChannelCount; ++c) {
        SetChannelProjection(c, -mHalfRange, mHalfRange);
        DrawChannelSampleGrid(c, false);
    }
}

int DisplayPlotAvgWaveform::HalfRangeOfADMax() const {
    // An AD maximum of 0 or below would leave an empty range that no projection can show,
    // and one at the int limit would wrap with its margin.
    const std::int64_t half = static_cast<std::int64_t>(mADMaxValue) + mRangeMargin;
    // The sum is taken in 64 bits before clamping; a negative AD maximum with its margin ends at
    // 1.
    return static_cast<int>(std::clamp<std::int64_t>(half, 1, MaxVerticalSpan / 2));
}

void DisplayPlotAvgWaveform::ComputeChannelViewports() {
    if (!IsWide()) {
        DisplayPlotWaveform::ComputeChannelViewports();
        return;
    }
    // Equal full-height columns by integer division: 4 channels in 802 pixels give columns of 200,
    // leaving 2 pixels at the right unused; the max with 1 keeps a zero channel count from
    // dividing by zero.
    mChannelWidth = mWidth / std::max(mChannelCount, 1);
    mChannelHeight = mHeight;
    for (int c = 0; c < mChannelCount; ++c) mChannelOrigin[c] = {mPosition.x + c * mChannelWidth, mPosition.y};
}

int DisplayPlotAvgWaveform::ComputeMeanAndDeviation(int cluster) {
    if (mSpikeData == nullptr) return StatusFailed;
    const std::uint8_t* buffer = mSpikeData->GetRecordBuffer();
    if (buffer == nullptr) return StatusFailed;
    const int records = mSpikeData->GetNumRecords();
    const int recordSize = mSpikeData->GetRecordSize();
    const int maskOffset = mSpikeData->GetClusterMaskOffset();
    const int sampleOffset = mSpikeData->GetSampleOffset();
    const int channels = mSpikeData->GetNumChannels();
    const int used = std::min(channels, MaxChannels);
    const int samples = std::min(mSpikeData->GetNumSamples(), static_cast<int>(SamplesShown));
    int mask = cluster;
    // A cluster number without a mask yields 0 members, and the arrays keep their previous values.
    if (ClusterNumberToMask(mask) != StatusOk) return 0;

    // Cluster 0 takes records whose mask word is wholly 0, any other cluster takes records with
    // its mask bit set; the word is copied byte-wise so any offset can be read.
    auto isMember = [&](const std::uint8_t* record) {
        std::uint32_t m = 0;
        std::memcpy(&m, record + maskOffset, sizeof m);
        return cluster == 0 ? m == 0 : (m & static_cast<std::uint32_t>(mask)) != 0;
    };
    // Samples are interleaved by channel, two bytes each, with the full channel count as stride:
    // with 4 channels, sample 3 of channel 1 sits (3 × 4 + 1) × 2 = 26 bytes past the sample
    // offset.
    auto sampleAt = [&](const std::uint8_t* record, int i, int c) {
        std::int16_t s = 0;
        std::memcpy(&s, record + sampleOffset + (static_cast<std::size_t>(i) * channels + c) * 2, 2);
        return s;
    };

    // Sums of 16-bit samples are exact in 64 bits, however many spikes there are.
    std::array<std::array<std::int64_t, SamplesShown>, MaxChannels> sums{};
    int n = 0;
    for (int r = 0; r < records; ++r) {
        const std::uint8_t* record = buffer + static_cast<std::size_t>(r) * recordSize;
        if (!isMember(record)) continue;
        ++n;
        for (int c = 0; c < used; ++c)
            for (int i = 0; i < samples; ++i) sums[c][i] += sampleAt(record, i, c);
    }
    if (n == 0) return 0;
    // Samples past the record's own sample count keep a sum of 0 and therefore a mean of 0.
    for (int c = 0; c < used; ++c)
        for (int i = 0; i < SamplesShown; ++i) mMeanWaveform[c][i] = static_cast<float>(double(sums[c][i]) / n);

    // Second pass: the squared distances from the stored mean, divided by n rather than n − 1,
    // give the population deviation.
    std::array<std::array<double, SamplesShown>, MaxChannels> squares{};
    for (int r = 0; r < records; ++r) {
        const std::uint8_t* record = buffer + static_cast<std::size_t>(r) * recordSize;
        if (!isMember(record)) continue;
        for (int c = 0; c < used; ++c)
            for (int i = 0; i < samples; ++i) {
                const double d = sampleAt(record, i, c) - double(mMeanWaveform[c][i]);
                squares[c][i] += d * d;
            }
    }
    for (int c = 0; c < used; ++c)
        for (int i = 0; i < SamplesShown; ++i) mStdDevWaveform[c][i] = std::sqrt(squares[c][i] / n);
    return n;
}

void DisplayPlotAvgWaveform::BeginChannelCurves(int channel) {
    // Every channel maps −half range..half range vertically, whatever the inherited pan and zoom.
    SetChannelProjection(channel, -mHalfRange, mHalfRange);
    // Blending is set only when alpha blending is chosen, and EndChannelCurves turns it off again.
    if (mProperties.mAlphaBlending) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glShadeModel(GL_FLAT);
        glClearColor(0, 0, 0, 0);
    }
}

void DisplayPlotAvgWaveform::EndChannelCurves() {
    if (mProperties.mAlphaBlending) glDisable(GL_BLEND);
}

void DisplayPlotAvgWaveform::DrawMean(int cluster) {
    const COLORREF color = ClusterColorOrGrey(cluster);
    // The line width is rounded and held at least 1: 0.4 gives 1, 2.6 gives 3.
    const int width = std::max(1, static_cast<int>(std::lround(mProperties.mWaveformLineWidth)));
    for (int c = 0; c < mChannelCount; ++c) {
        BeginChannelCurves(c);
        mPlotOpenGL.DrawLine(0, 0, 0, mSamplesShown - 1, 0, 0, kGrey, width, 1.0f);
        std::vector<std::int16_t> mean(SamplesShown);
        // The mean is truncated to 16 bits for DrawWaveforms: a mean of −12.7 becomes −12.
        for (int i = 0; i < SamplesShown; ++i) mean[i] = static_cast<std::int16_t>(mMeanWaveform[c][i]);
        mPlotOpenGL.DrawWaveforms(mean, 0, color, width, mProperties.mAlphaLevel);
        EndChannelCurves();
    }
}

void DisplayPlotAvgWaveform::DrawDeviation() {
    int current = 0;
    // The bars take the current cluster's colour, or grey when it can't be obtained; the inner
    // tint is lifted more and so lighter than the outer one.
    const COLORREF color = mClusterEngine->GetCurrentCluster(current) == StatusOk ? ClusterColorOrGrey(current) : kGrey;
    const COLORREF inner = Tinted(color, 7.0f, 0.45f);
    const COLORREF outer = Tinted(color, 15.0f, 0.2f);
    const int width = std::max(1, static_cast<int>(std::lround(mProperties.mWaveformLineWidth)));
    const float alpha = mProperties.mAlphaLevel;
    const double cap = mCapHalfWidth;
    PlotOpenGL& gl = mPlotOpenGL;
    for (int c = 0; c < mChannelCount; ++c) {
        BeginChannelCurves(c);
        gl.DrawLine(0, 0, 0, mSamplesShown - 1, 0, 0, kWhite, width, 1.0f);
        // The two-deviation bars stand behind the one-deviation bars they enclose, or
        // they would cover them.
        for (const auto& [spread, tint, depth] : {std::tuple{1.0, inner, 0.0}, std::tuple{2.0, outer, -0.1}}) {
            for (int i = 0; i < SamplesShown; ++i) {
                const double mean = mMeanWaveform[c][i];
                const double dev = mStdDevWaveform[c][i];
                // Bar ends are truncated toward zero: mean 10.0 and deviation 3.6 give 13 and 6
                // for one deviation, 17 and 2 for two.
                const int hi = static_cast<int>(mean + spread * dev);
                const int lo = static_cast<int>(mean - spread * dev);
                gl.DrawLineD(i, hi, depth, i, lo, depth, tint, width, alpha);
                // Each bar end gets a short horizontal cap reaching mCapHalfWidth to either side
                // of the sample.
                gl.DrawLineD(i - cap, hi, depth, i + cap, hi, depth, tint, width, alpha);
                gl.DrawLineD(i - cap, lo, depth, i + cap, lo, depth, tint, width, alpha);
            }
        }
        EndChannelCurves();
    }
}

void DisplayPlotAvgWaveform::DrawChannelDividers() {
    SetPlotOrthoView();
    const int w = mWidth, h = mHeight;
    // The ortho view is set before the count is checked; with 0 or 1 channel there is nothing to
    // divide.
    if (mChannelCount < 2) return;
    if (!IsWide()) {
        // In the stacked layout a vertical midline appears from 2 channels and a horizontal one
        // from 3, splitting the plot into halves or quarters.
        mPlotOpenGL.DrawLine(w / 2, 0, 0, w / 2, h, 0, kGrey, 1, 1.0f);
        if (mChannelCount >= 3) mPlotOpenGL.DrawLine(0, h / 2, 0, w, h / 2, 0, kGrey, 1, 1.0f);
        return;
    }
    for (int c = 1; c < mChannelCount; ++c) {
        // Same integer division as the viewports: 800 pixels and 4 channels put dividers at 200,
        // 400 and 600.
        const int x = (w / mChannelCount) * c;
        mPlotOpenGL.DrawLine(x, 0, 0, x, h, 0, kGrey, 1, 1.0f);
    }
}

MouseRouteResult DisplayPlotAvgWaveform::OnMouseButton(int flags, int x, int y, bool leftDown) {
    int rel[2];
    // Points outside this plot are left for the other plots.
    if (!WindowToPlot(x, y, rel)) return MouseRouteNotHandled;
    if (flags == NotMainPlotFlags) return TitleButtonClick(x, y, PlotIdAvgWaveform);
    if (!leftDown) {
        // Releasing the button hides the readout cursor.
        mCursorShown = false;
        return MouseRouteChanged;
    }
    ChannelClick click;
    // The click is read in the same ±half-range projection the curves use.
    if (!ConvertClick(x, y, -mHalfRange, mHalfRange, click)) return MouseRouteNotHandled;
    ShowReadout(click);
    return MouseRouteChanged;
}
