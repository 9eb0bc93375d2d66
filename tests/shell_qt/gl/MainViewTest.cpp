// The view's hand-over to the canvas: which mouse events reach it, with which flags
// and coordinates, what the results make the view do, and the size it reports.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "support/NullCanvas.h"
#include "render/GlxPixelFormats.h"
#include "render/PlotOpenGL.h"
#include "shell/qt/MainView.h"

namespace {

// A canvas that records the view's calls and answers the mouse with set results.
class RecordingCanvas : public NullCanvas {
public:
    // Returned by both the button and the move handler, so one setting drives every mouse result a
    // test wants.
    int mouseResult = 0;
    // Returned by the wheel handler; the tests expect 0 to leave the wheel event unaccepted and 1
    // to accept it and redraw.
    int wheelResult = 0;
    // Every recorded call in order, as text, so a test can compare whole sequences.
    std::vector<std::string> calls;
    // Stays -1 until Layout runs; then it holds the client width the view had set by that moment.
    int layoutWidth = -1;

    int Redraw() override { return Note("Redraw"); }
    int Layout() override {
        layoutWidth = Ostrevant3DBase::mClientWidth;
        return Note("Layout");
    }
    int InvalidateAll() override { return Note("InvalidateAll"); }
    int OnMouseButton(int flags, int x, int y, bool leftDown) override {
        // Records flags, position and whether the left button is down, e.g. "Button 9 30 40 down".
        Note("Button " + std::to_string(flags) + " " + std::to_string(x) + " " + std::to_string(y) +
             (leftDown ? " down" : " up"));
        return mouseResult;
    }
    // Only the flags are recorded for a move.
    int OnMouseMove(int flags, int, int) override {
        Note("Move " + std::to_string(flags));
        return mouseResult;
    }
    int OnMouseWheel(int, std::int16_t delta, int, int) override {
        Note("Wheel " + std::to_string(delta));
        return wheelResult;
    }

private:
    // Always returns 0, so Redraw, Layout and InvalidateAll report 0 to the view.
    int Note(const std::string& call) {
        calls.push_back(call);
        return 0;
    }
};

class MainViewTest : public testing::Test {
protected:
    void SetUp() override {
        // Skipped without a QApplication; TearDown still runs and only nulls the canvas pointer.
        if (QApplication::instance() == nullptr) GTEST_SKIP() << "no X display: run under tools/with-xvfb.sh";
        Ostrevant3DBase::mCanvas = &mCanvas;
        // The view gets its parent before the window is shown, so it is shown with the window.
        mView.setParent(&mWindow);
        mWindow.resize(200, 150);
        mView.resize(200, 150);
        mWindow.show();
        // The rendering context is set up with the first frame, whether or not the
        // window is on the screen yet.
        mView.grabFramebuffer();
        ASSERT_TRUE(Ostrevant3DBase::mPlotOpenGL.Ready());
        // Pending events from showing are processed and the calls they caused are dropped, so each
        // test sees only its own calls.
        QApplication::processEvents();
        mCanvas.calls.clear();
    }
    void TearDown() override { Ostrevant3DBase::mCanvas = nullptr; }

    void Mouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // Every event lands at view position 30,40, with the matching global position.
        QMouseEvent event(type, QPointF(30, 40), mView.mapToGlobal(QPointF(30, 40)), button, buttons, modifiers);
        QApplication::sendEvent(&mView, &event);
    }

    RecordingCanvas mCanvas;
    QWidget mWindow;   // the view is a child window, as in the main window
    // Declared after mWindow, so it is destroyed first and leaves its parent; if the window were
    // destroyed first, it would delete this member as its child.
    MainView mView;
};

TEST_F(MainViewTest, RedrawNowDrawsBeforeReturning) {
    // The Redraw call is already recorded when RedrawNow returns, with no paint event processed in
    // between.
    mView.RedrawNow();
    EXPECT_EQ(mCanvas.calls, std::vector<std::string>{"Redraw"});
}

TEST_F(MainViewTest, TheContextHasTheDisplaysBestWindowFormatWithoutAlpha) {
    const std::optional<QSurfaceFormat> best = BestWindowFormat();
    ASSERT_TRUE(best.has_value());
    const QSurfaceFormat actual = mView.context()->format();
    EXPECT_GE(actual.depthBufferSize(), best->depthBufferSize());
    EXPECT_EQ(mView.format().swapBehavior(), best->swapBehavior());
    // The view's requested format asks for no alpha buffer.
    EXPECT_EQ(mView.format().alphaBufferSize(), 0);
    EXPECT_EQ(actual.profile(), QSurfaceFormat::CompatibilityProfile);
}

TEST_F(MainViewTest, ASizeReachesTheContextBeforeTheLayout) {
    mView.resize(321, 123);
    QApplication::processEvents();
    // The client width is in device pixels, the logical width times the device pixel ratio, and
    // Layout already saw that value.
    EXPECT_EQ(Ostrevant3DBase::mClientWidth, 321 * mView.devicePixelRatio());
    EXPECT_EQ(mCanvas.layoutWidth, Ostrevant3DBase::mClientWidth);
}

TEST_F(MainViewTest, OnlyALeftPressAndARightReleaseReachTheCanvas) {
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
    // Neither the left release nor the right press reaches the canvas; the calls are filtered by
    // name because redraws are recorded too.
    Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    Mouse(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton);
    Mouse(QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, Qt::ShiftModifier);
    std::vector<std::string> buttons;
    for (const std::string& call : mCanvas.calls)
        if (call.rfind("Button", 0) == 0) buttons.push_back(call);
    // Control with the left button, then Shift alone.
    EXPECT_EQ(buttons, (std::vector<std::string>{"Button 9 30 40 down", "Button 4 30 40 up"}));
}

// A double click arrives as press, release, double click, release: the canvas sees the
// first press and both right releases, and the second press of neither button.
TEST_F(MainViewTest, TheSecondPressOfADoubleClickReachesNoPlot) {
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        Mouse(QEvent::MouseButtonPress, button, button, Qt::ControlModifier);
        Mouse(QEvent::MouseButtonRelease, button, Qt::NoButton, Qt::ControlModifier);
        Mouse(QEvent::MouseButtonDblClick, button, button, Qt::ControlModifier);
        // After the double click the view still counts the button as held, though the canvas was
        // not told of that press.
        EXPECT_TRUE(mView.Keys().IsKeyDown(button == Qt::LeftButton ? AsyncKey::LeftButton : AsyncKey::RightButton));
        Mouse(QEvent::MouseButtonRelease, button, Qt::NoButton, Qt::ControlModifier);
    }
    std::vector<std::string> buttons;
    for (const std::string& call : mCanvas.calls)
        if (call.rfind("Button", 0) == 0) buttons.push_back(call);
    EXPECT_EQ(buttons, (std::vector<std::string>{"Button 9 30 40 down", "Button 8 30 40 up", "Button 8 30 40 up"}));
}

TEST_F(MainViewTest, AHandledClickRebuildsThePlotsAChangedOneOnlyRedraws) {
    struct Case {
        int result;
        bool invalidated;
    };
    // Result 2 rebuilds the plots with InvalidateAll before the redraw; results 1 and 0 only
    // redraw.
    for (const Case& c : {Case{2, true}, Case{1, false}, Case{0, false}}) {
        mCanvas.mouseResult = c.result;
        mCanvas.calls.clear();
        Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
        const auto& calls = mCanvas.calls;
        EXPECT_EQ(std::find(calls.begin(), calls.end(), "InvalidateAll") != calls.end(), c.invalidated) << c.result;
        EXPECT_NE(std::find(calls.begin(), calls.end(), "Redraw"), calls.end()) << c.result;
    }
}

TEST_F(MainViewTest, AWheelTurnNoPlotTakesIsLeftUnhandledAndPaintsNothing) {
    QWheelEvent turn(QPointF(10, 10), mView.mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&mView, &turn);
    // With wheelResult 0 the event stays unaccepted, and no redraw follows the wheel call.
    EXPECT_FALSE(turn.isAccepted());
    EXPECT_EQ(mCanvas.calls, std::vector<std::string>{"Wheel -120"});

    mCanvas.wheelResult = 1;
    mCanvas.calls.clear();
    QWheelEvent taken(QPointF(10, 10), mView.mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&mView, &taken);
    EXPECT_TRUE(taken.isAccepted());
    EXPECT_NE(std::find(mCanvas.calls.begin(), mCanvas.calls.end(), "Redraw"), mCanvas.calls.end());
}

// Only the vertical wheel steps the plots; X hands a vertical turn with Alt held over as
// a sideways one, which must still step them as the plain wheel does.
TEST_F(MainViewTest, OnlyTheVerticalWheelStepsThePlotsAltIncluded) {
    const struct {
        QPoint angle;
        Qt::KeyboardModifiers modifiers;
        std::vector<std::string> calls;
    } turns[] = {
        {QPoint(0, -120), Qt::NoModifier, {"Wheel -120", "Redraw"}},
        {QPoint(-120, 0), Qt::AltModifier, {"Wheel -120", "Redraw"}},
        {QPoint(0, 120), Qt::AltModifier, {"Wheel 120", "Redraw"}},
        {QPoint(-120, 0), Qt::NoModifier, {}},
        {QPoint(120, 0), Qt::ControlModifier, {}},
    };
    // Every turn that reaches the canvas is taken here, so a case with no calls shows the view
    // never passed the turn on and left the event unaccepted.
    mCanvas.wheelResult = 1;
    for (const auto& t : turns) {
        mCanvas.calls.clear();
        QWheelEvent turn(QPointF(10, 10), mView.mapToGlobal(QPointF(10, 10)), QPoint(), t.angle, Qt::NoButton,
                         t.modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&mView, &turn);
        EXPECT_EQ(mCanvas.calls, t.calls) << t.angle.x() << "," << t.angle.y() << " " << t.modifiers.toInt();
        EXPECT_EQ(turn.isAccepted(), !t.calls.empty()) << t.angle.x() << "," << t.angle.y();
    }
}

TEST_F(MainViewTest, HeldModifiersFollowTheMouseEvents) {
    // A move with the middle button held and Control and Alt down sets all three in the view's key
    // state; the next plain move clears them.
    Mouse(QEvent::MouseMove, Qt::NoButton, Qt::MiddleButton, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(mView.Keys().IsKeyDown(AsyncKey::Control));
    EXPECT_TRUE(mView.Keys().IsKeyDown(AsyncKey::Alt));
    EXPECT_TRUE(mView.Keys().IsKeyDown(AsyncKey::MiddleButton));
    Mouse(QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
    EXPECT_FALSE(mView.Keys().IsKeyDown(AsyncKey::Control));
    EXPECT_FALSE(mView.Keys().IsKeyDown(AsyncKey::MiddleButton));
}

// The Meta (Super) key turns the plots as Alt does, whether the view learns of it from
// the key itself or from the modifiers of a mouse event.
TEST_F(MainViewTest, MetaCountsLikeAltForThePlots) {
    const struct {
        Qt::KeyboardModifiers modifiers;
        bool alt, meta;
    } moves[] = {
        {Qt::AltModifier, true, false},
        {Qt::MetaModifier, false, true},
        {Qt::AltModifier | Qt::MetaModifier, true, true},
        {Qt::NoModifier, false, false},
    };
    for (const auto& m : moves) {
        // Each move sets Alt and Meta from its own modifiers alone, so state left over from the
        // previous move would fail a later case.
        Mouse(QEvent::MouseMove, Qt::NoButton, Qt::MiddleButton, m.modifiers);
        EXPECT_EQ(mView.Keys().IsKeyDown(AsyncKey::Alt), m.alt) << m.modifiers.toInt();
        EXPECT_EQ(mView.Keys().IsKeyDown(AsyncKey::Meta), m.meta) << m.modifiers.toInt();
        EXPECT_EQ(mView.Keys().IsKeyDown(AsyncKey::AltOrMeta), m.alt || m.meta) << m.modifiers.toInt();
    }
    for (Qt::Key key : {Qt::Key_Super_L, Qt::Key_Super_R, Qt::Key_Meta}) {
        // Each of these keys sets AltOrMeta by a key press alone, and its release clears it.
        QKeyEvent press(QEvent::KeyPress, key, Qt::MetaModifier);
        QApplication::sendEvent(&mView, &press);
        EXPECT_TRUE(mView.Keys().IsKeyDown(AsyncKey::AltOrMeta)) << key;
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(&mView, &release);
        EXPECT_FALSE(mView.Keys().IsKeyDown(AsyncKey::AltOrMeta)) << key;
    }
}

}  // namespace
