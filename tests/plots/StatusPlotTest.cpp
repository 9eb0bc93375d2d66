// The status strip: axis labels and cluster numbers drawn and recorded, clicks that
// select clusters or arm an axis, and the wheel that steps the armed axis's feature.
#include <gtest/gtest.h>

#include <cstring>

#include "PlotFrameSupport.h"
#include "SyntheticDataSet.h"
#include "clusters/ClusterEngine.h"
#include "clusters/RColor.h"
#include "data/SpikeDataContainer.h"
#include "platform/ScriptedUserPrompts.h"
#include "plots/StatusPlot.h"

namespace {

// The draw tests expect more than 20 pixels of this grey inside an unarmed label's bounds and none
// of kArmedWhite; an armed label reverses both counts.
constexpr COLORREF kLabelGrey = 0xAFAFAF;
constexpr COLORREF kArmedWhite = 0xFFFFFF;

// Keeps the axis features and the armed axis of the context for one test.
class SavedAxes {
public:
    // Takes the three feature indices and the armed axis as they are when the test starts, so the
    // test can overwrite these static members freely.
    SavedAxes()
        : mX(Ostrevant3DBase::mFeatureX), mY(Ostrevant3DBase::mFeatureY), mZ(Ostrevant3DBase::mFeatureZ),
          mAxis(Ostrevant3DBase::mSelectedAxis) {}
    // Writes the taken values back when the owner goes out of scope, also after a failed ASSERT
    // returns from the test, so one test's axis settings do not reach the next.
    ~SavedAxes() {
        Ostrevant3DBase::mFeatureX = mX;
        Ostrevant3DBase::mFeatureY = mY;
        Ostrevant3DBase::mFeatureZ = mZ;
        Ostrevant3DBase::mSelectedAxis = mAxis;
    }

private:
    // Saved values, in the order feature X, Y, Z, then the armed axis, where 0 arms nothing and 1
    // to 3 arm X, Y or Z as the wheel cases use them.
    int mX, mY, mZ, mAxis;
};

}  // namespace

TEST(StatusPlotLabel, LongDefinitionsAreCutToTwentyFourCharacters) {
    const std::string thirty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234";
    // A definition of exactly 24 characters is kept whole with no ellipsis; the 30-character one
    // loses its last 6 and gains "...".
    const std::string twentyFour = thirty.substr(0, 24);
    EXPECT_EQ(StatusPlot::AxisLabel('X', 7, thirty), "X(7) " + twentyFour + "...");
    EXPECT_EQ(StatusPlot::AxisLabel('Y', 0, twentyFour), "Y(0) " + twentyFour);
    // An empty definition still leaves the space after the parenthesised index.
    EXPECT_EQ(StatusPlot::AxisLabel('Z', 2, ""), "Z(2) ");
}

TEST(StatusPlotWheel, StepsTheArmedAxisFeatureAndWraps) {
    SavedAxes saved;
    // In these cases only the sign of delta decides the step: 120 and 1 both step up by one, while
    // -120 and 0 both step down, so a zero delta counts as a backward step. Steps wrap within
    // 0..7: 7+1 gives 0, 0-1 gives 7, and 12+1 = 13 wraps to 5.
    const struct {
        int axis;
        int feature;
        std::int16_t delta;
        int expected;
        MouseRouteResult result;
    } cases[] = {
        {1, 7, 120, 0, MouseRouteHandled},   {1, 0, -120, 7, MouseRouteHandled},
        {2, 3, 0, 2, MouseRouteHandled},     {3, 5, 1, 6, MouseRouteHandled},
        {2, 12, 120, 5, MouseRouteHandled},  // an index from outside 0..7 comes back into range
        {0, 4, 120, 4, MouseRouteNotHandled},
    };
    for (const auto& c : cases) {
        StatusPlot strip;
        // All three features start at 4 so the loop below can tell that only the armed one moved.
        Ostrevant3DBase::mFeatureX = Ostrevant3DBase::mFeatureY = Ostrevant3DBase::mFeatureZ = 4;
        int* features[] = {&Ostrevant3DBase::mFeatureX, &Ostrevant3DBase::mFeatureY, &Ostrevant3DBase::mFeatureZ};
        // Axis 0 arms nothing; it is mapped onto feature X here only to give the case a target,
        // which must keep its 4 while the call reports not handled.
        int* target = features[c.axis == 0 ? 0 : c.axis - 1];
        *target = c.feature;
        Ostrevant3DBase::mSelectedAxis = c.axis;
        EXPECT_EQ(strip.OnMouseWheel(0, c.delta, 0, 0), c.result) << c.axis << " " << c.feature << " " << c.delta;
        EXPECT_EQ(*target, c.expected) << c.axis << " " << c.feature << " " << c.delta;
        for (int* other : features) {
            if (other != target) {
                EXPECT_EQ(*other, 4);
            }
        }
        EXPECT_EQ(Ostrevant3DBase::mSelectedAxis, c.axis) << "the axis stays armed";
    }
}

// A strip of 600 x 20 along the top of a 600 x 120 view, over a container of 40
// two-channel spikes in clusters 0, 3, 7 and 32, with its default features.
class StatusPlotWithClusters : public OffscreenPlotFrame {
protected:
    static constexpr int kWidth = 600;
    static constexpr int kHeight = 120;
    // With y upward the strip covers image rows kStripY..kStripY+19; the draw checks count pixels
    // two rows in from each edge of that band.
    static constexpr int kStripY = kHeight - 20;   // lower edge, y upward

    // Installs this fixture's prompts, data, engine and key state in the static context before any
    // loading, and resets the features to 0, 1, 2 with no armed axis.
    void SetUp() override {
        OffscreenPlotFrame::SetUp();
        Ostrevant3DBase::mUserPrompts = &mPrompts;
        Ostrevant3DBase::mSpikeData = &mData;
        Ostrevant3DBase::mClusterEngine = &mEngine;
        DisplayPlot::mAsyncKeyState = &mKeys;
        Ostrevant3DBase::mFeatureX = 0;
        Ostrevant3DBase::mFeatureY = 1;
        Ostrevant3DBase::mFeatureZ = 2;
        Ostrevant3DBase::mSelectedAxis = 0;

        SyntheticSpikes spikes;
        spikes.channels = 2;
        spikes.count = 40;
        spikes.clusterNumbers = {0, 3, 7, 32};
        // Both loading and cluster definition must return 0; otherwise no clusters are defined and
        // every later bounds check is meaningless.
        ASSERT_EQ(LoadSyntheticSpikes(mData, spikes, false), 0);
        ASSERT_EQ(mEngine.DefineClustersFromSpikes(), 0);

        // The click tests use window y from the top (10 lies inside the strip), while SetPosition
        // takes the strip's lower edge with y upward, so the strip is given both its own rectangle
        // and the window size.
        mStrip.SetVisible(true);
        mStrip.SetPosition(0, kStripY);
        mStrip.SetSize(kWidth, 20);
        mStrip.SetWindowSize(kWidth, kHeight);
    }
    // Clears the static pointers so nothing after this test reaches the fixture's destroyed
    // members.
    void TearDown() override {
        Ostrevant3DBase::mUserPrompts = nullptr;
        Ostrevant3DBase::mSpikeData = nullptr;
        Ostrevant3DBase::mClusterEngine = nullptr;
        DisplayPlot::mAsyncKeyState = nullptr;
    }

    // Drawing also records the label and number bounds, so every click test draws first.
    QImage DrawStrip() {
        Begin(kWidth, kHeight);
        mStrip.Draw();
        return Present();
    }
    // A click at the middle of an interval of the strip (window y 10 from the top).
    MouseRouteResult ClickAt(const StatusPlot::OpenInterval& bounds, bool left = true) {
        // The middle of the open interval, for example bounds 40..60 give x 50.
        return mStrip.OnMouseButton(0, (bounds.low + bounds.high) / 2, 10, left);
    }
    // Scans cluster numbers 0..32, the range the strip keeps number bounds for, and returns the
    // selected ones in ascending order so results compare as vectors.
    std::vector<int> Selected() {
        std::vector<int> selected;
        for (int c = 0; c <= 32; ++c)
            if (mEngine.IsClusterSelected(c)) selected.push_back(c);
        return selected;
    }

    // Built with the fixture, before SetUp overwrites the features, so the values from before the
    // test are the ones restored.
    SavedAxes mSavedAxes;
    platform::ScriptedUserPrompts mPrompts;
    SpikeDataContainer mData;
    RColor mColors;
    // Member order puts mColors before the engine that is built from it.
    ClusterEngine mEngine{mColors};
    HeldKeys mKeys;
    StatusPlot mStrip;
};

TEST_F(StatusPlotWithClusters, DrawsTheDefinedClusterNumbersInTheirColoursAfterTheLabels) {
    mEngine.SelectNoClusters();
    mEngine.SelectCluster(7);
    const QImage image = DrawStrip();

    const int defined[] = {0, 3, 7, 32};
    // Numbers are drawn after all three labels, so the first one must start after the Z label.
    int previousHigh = mStrip.LabelBounds(3).high;
    for (int c = 0; c <= 32; ++c) {
        const auto& bounds = mStrip.NumberBounds(c);
        const bool isDefined = std::find(std::begin(defined), std::end(defined), c) != std::end(defined);
        // An undefined cluster has an empty interval, with high not above low.
        EXPECT_EQ(bounds.high > bounds.low, isDefined) << c;
        if (!isDefined) continue;
        // Neighbouring numbers may overlap by at most 9 pixels.
        EXPECT_GT(bounds.low, previousHigh - 10) << "numbers follow each other, left to right: " << c;
        previousHigh = bounds.high;
        COLORREF color = 0;
        mEngine.GetClusterColor(c, color);
        // Unselected numbers are expected at half brightness: each channel is shifted right by one
        // and masked to 7 bits, so 0xFF8040 becomes 0x7F4020. Only the selected cluster 7 keeps
        // its full colour.
        if (c != 7) color = (color >> 1) & 0x7F7F7F;
        EXPECT_GT(Count(image, color, bounds.low + 1, kStripY + 2, bounds.high - 1, kStripY + 18), 3) << c;
    }
    // The labels in grey, in order, none armed.
    for (int axis = 1; axis <= 3; ++axis) {
        const auto& bounds = mStrip.LabelBounds(axis);
        EXPECT_GT(Count(image, kLabelGrey, bounds.low + 1, kStripY + 2, bounds.high - 1, kStripY + 18), 20) << axis;
        EXPECT_EQ(Count(image, kArmedWhite, bounds.low + 1, kStripY + 2, bounds.high - 1, kStripY + 18), 0) << axis;
    }
    // Labels run X, Y, Z from left to right.
    EXPECT_LT(mStrip.LabelBounds(1).high, mStrip.LabelBounds(2).high);
    EXPECT_LT(mStrip.LabelBounds(2).high, mStrip.LabelBounds(3).high);
    // Nothing below the strip.
    EXPECT_EQ(Count(image, kLabelGrey, 0, 0, kWidth - 1, kStripY - 2), 0);
}

TEST_F(StatusPlotWithClusters, ClicksOnNumbersSelectAndRightClicksClear) {
    DrawStrip();
    // Arms the X axis first, so the test can show below that clicks on numbers leave it armed.
    mStrip.OnMouseButton(0, (mStrip.LabelBounds(1).low + mStrip.LabelBounds(1).high) / 2, 10, true);
    ASSERT_EQ(Ostrevant3DBase::mSelectedAxis, 1);

    // A plain click replaces the selection rather than adding to it.
    EXPECT_EQ(ClickAt(mStrip.NumberBounds(7)), MouseRouteHandled);
    EXPECT_EQ(Selected(), std::vector<int>({7}));
    EXPECT_EQ(ClickAt(mStrip.NumberBounds(32)), MouseRouteHandled);
    EXPECT_EQ(Selected(), std::vector<int>({32}));

    // With left Ctrl held, a click toggles: it adds 3, then removes 32.
    mKeys.Press(AsyncKey::LeftControl);
    EXPECT_EQ(ClickAt(mStrip.NumberBounds(3)), MouseRouteHandled);
    EXPECT_EQ(Selected(), std::vector<int>({3, 32}));
    EXPECT_EQ(ClickAt(mStrip.NumberBounds(32)), MouseRouteHandled);
    EXPECT_EQ(Selected(), std::vector<int>({3}));
    mKeys.ReleaseAll();
    mKeys.Press(AsyncKey::RightControl);   // only the left Ctrl key toggles
    EXPECT_EQ(ClickAt(mStrip.NumberBounds(0)), MouseRouteHandled);
    EXPECT_EQ(Selected(), std::vector<int>({0}));
    mKeys.ReleaseAll();
    EXPECT_EQ(Ostrevant3DBase::mSelectedAxis, 1) << "clicks on numbers keep the armed axis";

    // A right click outside the strip only disarms; inside it clears every selection.
    EXPECT_EQ(mStrip.OnMouseButton(0, 100, 60, false), MouseRouteChanged);
    // Window y 60 lies below the strip's top 20 rows, so this click is outside it.
    EXPECT_EQ(Ostrevant3DBase::mSelectedAxis, 0);
    EXPECT_EQ(Selected(), std::vector<int>({0}));
    EXPECT_EQ(ClickAt(mStrip.NumberBounds(7), false), MouseRouteHandled);
    EXPECT_TRUE(Selected().empty());
}

TEST_F(StatusPlotWithClusters, LabelClicksArmAnAxisAndAnyOtherClickDisarmsIt) {
    DrawStrip();   // cluster 32 is defined: its number must not disturb the labels
    for (int axis = 1; axis <= 3; ++axis) {
        // A label click arms its axis and reports Changed rather than Handled.
        EXPECT_EQ(ClickAt(mStrip.LabelBounds(axis)), MouseRouteChanged);
        EXPECT_EQ(Ostrevant3DBase::mSelectedAxis, axis);
    }
    // In the strip beyond the last number: none armed.
    const int beyond = mStrip.NumberBounds(32).high + 20;
    EXPECT_EQ(mStrip.OnMouseButton(0, beyond, 10, true), MouseRouteChanged);
    EXPECT_EQ(Ostrevant3DBase::mSelectedAxis, 0);

    // Armed, the Y label is white; a click on a plot below disarms it and the next draw
    // shows it grey again.
    ClickAt(mStrip.LabelBounds(2));
    const QImage armed = DrawStrip();
    const auto& y = mStrip.LabelBounds(2);
    EXPECT_GT(Count(armed, kArmedWhite, y.low + 1, kStripY + 2, y.high - 1, kStripY + 18), 20);
    EXPECT_EQ(Count(armed, kLabelGrey, y.low + 1, kStripY + 2, y.high - 1, kStripY + 18), 0);

    // Window y 70 is below the strip and stands for a click on a plot beneath it.
    EXPECT_EQ(mStrip.OnMouseButton(0, 300, 70, true), MouseRouteChanged);
    EXPECT_EQ(Ostrevant3DBase::mSelectedAxis, 0);
    const QImage disarmed = DrawStrip();
    EXPECT_EQ(Count(disarmed, kArmedWhite, y.low + 1, kStripY + 2, y.high - 1, kStripY + 18), 0);
    EXPECT_GT(Count(disarmed, kLabelGrey, y.low + 1, kStripY + 2, y.high - 1, kStripY + 18), 20);
}

TEST_F(StatusPlotWithClusters, WithoutDataOrEngineTheStripShowsBareLabelsAndIgnoresNumberClicks) {
    // With neither data nor engine, no cluster has a number to draw or click.
    Ostrevant3DBase::mSpikeData = nullptr;
    Ostrevant3DBase::mClusterEngine = nullptr;
    const QImage image = DrawStrip();
    for (int c = 0; c <= 32; ++c) EXPECT_EQ(mStrip.NumberBounds(c).high, mStrip.NumberBounds(c).low) << c;
    EXPECT_GT(Count(image, kLabelGrey, 0, kStripY, kWidth - 1, kHeight - 1), 20);
    // A right click in the strip is still reported as handled, and a left click there as changed,
    // as other clicks off the labels are.
    EXPECT_EQ(mStrip.OnMouseButton(0, 300, 10, false), MouseRouteHandled);
    EXPECT_EQ(mStrip.OnMouseButton(0, 300, 10, true), MouseRouteChanged);
}
