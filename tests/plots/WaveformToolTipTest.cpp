// The waveform tool tip: where its window goes beside the mouse and what it draws for
// one, two and four channels, through a window that records the drawing calls.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "context/SpikeRecord.h"
#include "RecordingToolTipWindow.h"
#include "plots/WaveformToolTip.h"

namespace {

constexpr COLORREF kTrace = 0x00C0FF;
constexpr COLORREF kGrey = 0xAAAAAA;

class WaveformToolTipTest : public testing::Test {
protected:
    void SetUp() override {
        mSavedADMax = Ostrevant3DBase::mADMaxValue;
        Ostrevant3DBase::mADMaxValue = 2048;
        ToolTipWindowFactory::mInstalled = &mFactory;
        ASSERT_EQ(mTip.Create(nullptr, WaveformToolTip::ToolTipIdentifier), 0);
        ASSERT_NE(mFactory.mWindow, nullptr);
    }
    void TearDown() override {
        ToolTipWindowFactory::mInstalled = nullptr;
        Ostrevant3DBase::mADMaxValue = mSavedADMax;
    }
    RecordingToolTipWindow& Window() { return *mFactory.mWindow; }

    // A record of the given channel count whose every sample is `value`.
    static std::vector<std::uint8_t> Record(int channels, std::int16_t value) {
        std::vector<std::uint8_t> record(SpikeRecord::RecordSizeForChannels(channels));
        for (int j = 0; j < SpikeRecord::NumSamples; ++j)
            for (int c = 0; c < channels; ++c) SpikeRecord::SetSample(record.data(), channels, j, c, value);
        return record;
    }

    int mSavedADMax = 0;
    OneWindowFactory mFactory;
    WaveformToolTip mTip;
};

}  // namespace

TEST_F(WaveformToolTipTest, WindowStaysHiddenUntilMovedAndHidesAgain) {
    EXPECT_FALSE(mTip.IsShown());
    EXPECT_EQ(Window().mPictures, 0);
    mTip.MoveNear(10, 10);
    EXPECT_TRUE(mTip.IsShown());
    EXPECT_EQ(Window().mWidth, 128);
    EXPECT_EQ(Window().mHeight, 128);
    EXPECT_EQ(Window().mPictures, 1);
    mTip.Hide();
    EXPECT_FALSE(mTip.IsShown());
}

TEST_F(WaveformToolTipTest, WindowGoesFromTheMouseTowardTheCentreOfTheParent) {
    // Parent 400 x 300, centre (200, 150); start corner (x - 62, y - 39); r = 110.
    const struct {
        int x, y;
        int cornerX, cornerY;
    } cases[] = {
        {200, 150, 28, 111},    // at the centre: straight to the left
        {300, 150, 128, 111},   // right of the centre: left by r
        {100, 150, 148, 111},   // left of it: right by r
        {200, 250, 138, 101},   // below: up by r
        {200, 50, 138, 121},    // above: down by r
        {300, 250, 161, 134},   // right and below, on the diagonal: 77 each way
    };
    for (const auto& c : cases) {
        mTip.MoveNear(c.x, c.y);
        EXPECT_EQ(Window().mX, c.cornerX) << c.x << "," << c.y;
        EXPECT_EQ(Window().mY, c.cornerY) << c.x << "," << c.y;
    }
    // Right of and below the centre the window sits up and to the left of the mouse.
    mTip.MoveNear(390, 290);
    EXPECT_LT(Window().mX + 64, 390);
    EXPECT_LT(Window().mY + 64, 290);
}

TEST_F(WaveformToolTipTest, WithoutARecordOnlyBackgroundAndBorderAreDrawn) {
    mTip.MoveNear(50, 50);
    EXPECT_EQ(Window().mFills, std::vector<COLORREF>({0x000000}));
    ASSERT_EQ(Window().mSegments.size(), 4u);
    const ToolTipSegment border[] = {{0, 0, 0, 127, kGrey}, {0, 127, 127, 127, kGrey}, {127, 127, 127, 0, kGrey},
                              {127, 0, 0, 0, kGrey}};
    for (int i = 0; i < 4; ++i) {
        const ToolTipSegment& s = Window().mSegments[i];
        EXPECT_EQ(std::vector<int>({s.x1, s.y1, s.x2, s.y2}),
                  std::vector<int>({border[i].x1, border[i].y1, border[i].x2, border[i].y2}));
        EXPECT_EQ(s.color, kGrey);
    }
    EXPECT_EQ(mTip.DrawSingleTrace(), -1) << "no picture is being drawn";
}

TEST_F(WaveformToolTipTest, TracesScaleSamplesToTheirCells) {
    // For A = 2048 in a 128-pixel window: a single-channel 0 at y 65, +1024 at y 2;
    // a tetrode -A at y 128 in the lower row and 63 in the upper one.
    const struct {
        int channels;
        std::int16_t value;
        std::vector<int> channelYs;   // y of every trace point, per channel
        std::vector<int> firstXs;     // x of sample 0, per channel
        int lastX0;                   // x of sample 31 of channel 0
        int dividers;
    } cases[] = {
        {1, 0, {65}, {1}, 94, 0},
        {1, 1024, {2}, {1}, 94, 0},
        {2, -1024, {128, 128}, {1, 66}, 32, 1},
        {4, -2048, {63, 63, 128, 128}, {1, 66, 1, 66}, 62, 2},
    };
    for (const auto& c : cases) {
        const auto record = Record(c.channels, c.value);
        if (c.channels == 1) mTip.SetSingleRecord(record.data(), kTrace);
        if (c.channels == 2) mTip.SetStereotrodeRecord(record.data(), kTrace);
        if (c.channels == 4) mTip.SetTetrodeRecord(record.data(), kTrace);
        mTip.MoveNear(50, 50);
        const auto trace = Window().InColor(kTrace);
        ASSERT_EQ(trace.size(), 32u * c.channels) << c.channels;
        for (int ch = 0; ch < c.channels; ++ch) {
            const ToolTipSegment& first = trace[32 * ch];
            EXPECT_EQ(first.x1, c.firstXs[ch]) << c.channels << " channel " << ch;
            for (int j = 0; j < 32; ++j) {
                EXPECT_EQ(trace[32 * ch + j].y1, c.channelYs[ch]) << c.channels << " channel " << ch;
                EXPECT_EQ(trace[32 * ch + j].y2, c.channelYs[ch]) << c.channels << " channel " << ch;
            }
        }
        EXPECT_EQ(trace[31].x2, c.lastX0) << c.channels;
        EXPECT_EQ(Window().InColor(kGrey).size(), 4u + c.dividers) << c.channels;
    }
}

TEST_F(WaveformToolTipTest, NonPositiveADMaximumScalesLikeTheDefault) {
    Ostrevant3DBase::mADMaxValue = 0;
    const auto record = Record(1, 1024);
    mTip.SetSingleRecord(record.data(), kTrace);
    mTip.MoveNear(50, 50);
    const auto trace = Window().InColor(kTrace);
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.front().y1, 2);
}

TEST(WaveformToolTipWithoutFactory, CreateFailsAndMovesDoNothing) {
    ToolTipWindowFactory::mInstalled = nullptr;
    WaveformToolTip tip;
    EXPECT_EQ(tip.Create(nullptr, WaveformToolTip::ToolTipIdentifier), -1);
    EXPECT_FALSE(tip.IsCreated());
    EXPECT_EQ(tip.MoveNear(10, 10), -1);
    EXPECT_EQ(tip.Hide(), 0);
}
