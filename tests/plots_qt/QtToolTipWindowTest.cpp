// The tool tip's desktop window: placed inside its parent beside the mouse, showing the
// picture the tip drew, and painting that picture again whenever it is exposed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

#include "context/SpikeRecord.h"
#include "plots/WaveformToolTip.h"
#include "plots/qt/MvlToolTip.h"
#include "plots/qt/QtToolTipWindow.h"

namespace {

COLORREF At(const QImage& image, int x, int y) {
    const QRgb p = image.pixel(x, y);
    return static_cast<COLORREF>(qRed(p) | (qGreen(p) << 8) | (qBlue(p) << 16));
}

class QtToolTipWindowTest : public testing::Test {
protected:
    void SetUp() override {
        mSavedADMax = Ostrevant3DBase::mADMaxValue;
        Ostrevant3DBase::mADMaxValue = 2048;
        mParent.resize(400, 300);
        mParent.show();
        ToolTipWindowFactory::mInstalled = &mFactory;
    }
    void TearDown() override {
        ToolTipWindowFactory::mInstalled = nullptr;
        Ostrevant3DBase::mADMaxValue = mSavedADMax;
    }

    int mSavedADMax = 0;
    QWidget mParent;
    QtToolTipWindowFactory mFactory{&mParent};
};

}  // namespace

TEST_F(QtToolTipWindowTest, ShowsTheSpikeBesideTheMouseAndKeepsThePicture) {
    WaveformToolTip tip;
    ASSERT_EQ(tip.Create(nullptr, WaveformToolTip::ToolTipIdentifier), 0);
    auto* child = mParent.findChild<QWidget*>(QStringLiteral("WaveformToolTip123892"));
    ASSERT_NE(child, nullptr);
    EXPECT_FALSE(child->isVisible());

    // One channel at +1024 for the first half, then a dip: a flat trace on row 2.
    std::vector<std::uint8_t> record(SpikeRecord::SingleElectrodeRecordSize);
    for (int j = 0; j < SpikeRecord::NumSamples; ++j)
        SpikeRecord::SetSample(record.data(), 1, j, 0, static_cast<std::int16_t>(j < 16 ? 1024 : -600 + 40 * (j - 16)));
    tip.SetSingleRecord(record.data(), 0x00FF00);
    ASSERT_EQ(tip.MoveNear(200, 150), 0);
    EXPECT_TRUE(child->isVisible());
    EXPECT_EQ(child->geometry(), QRect(28, 111, 128, 128));

    QApplication::processEvents();
    const QImage shown = child->grab().toImage();
    ASSERT_EQ(shown.size(), QSize(128, 128));
    EXPECT_EQ(At(shown, 0, 60), 0xAAAAAAu) << "left border";
    EXPECT_EQ(At(shown, 60, 60), 0x000000u) << "background";
    EXPECT_EQ(At(shown, 40, 2), 0x00FF00u) << "the trace";
    QDir().mkpath(OSTREVANT_SCREENSHOT_DIR);
    shown.save(QStringLiteral(OSTREVANT_SCREENSHOT_DIR "/WaveformToolTip.png"));

    // Covered and uncovered, the window still shows the spike.
    child->hide();
    child->show();
    QApplication::processEvents();
    EXPECT_EQ(At(child->grab().toImage(), 40, 2), 0x00FF00u);

    tip.Hide();
    EXPECT_FALSE(child->isVisible());
}

TEST_F(QtToolTipWindowTest, NoParentMakesNoWindow) {
    QtToolTipWindowFactory orphan;
    EXPECT_EQ(orphan.CreateToolTipWindow(1), nullptr);
}

// The bare tool-tip window: a hidden child of its parent that goes with it.
TEST(MvlToolTipTest, IsAHiddenChildThatGoesWithItsParent) {
    auto parent = std::make_unique<QWidget>();
    parent->show();
    QPointer<MvlToolTip> tip = new MvlToolTip(parent.get());
    EXPECT_EQ(tip->parentWidget(), parent.get());
    EXPECT_FALSE(tip->isVisible());
    EXPECT_FALSE(tip->isWindow());
    parent.reset();
    EXPECT_TRUE(tip.isNull());
}
