/*
 * Gives each docking pane three kept sizes, one for top/bottom docking, one for left/right and one
 * for floating, and keeps a static list of every created bar so their sizes can be read from or
 * written to a QSettings profile together. DockArea asks the parent QMainWindow where the bar
 * sits, and IsHorzDocked or IsVertDocked then picks which size CurrentSize stands for. sizeHint
 * reads that size and resizeEvent overwrites it. Create must run first, since it sets the id
 * behind the profile section and adds the bar to mSizingBars. Showing a hidden bar runs
 * ApplyKeptSize, which resizes its dock area to the larger of its own size and its shown
 * neighbours'.
 */
#include "panes/CSizingControlBar.h"

#include <QMainWindow>
#include <QResizeEvent>
#include <QSettings>
#include <algorithm>

namespace {

// The profile keys of mSizeHorz, mSizeVert and mSizeFloat, in that order.
struct SizeKeys {
    const char* cx;
    const char* cy;
};
// Entry i names the keys of sizes[i] in ReadBarSizes and WriteBarSizes, so this order must match
// the order of mSizeHorz, mSizeVert, mSizeFloat there.
constexpr SizeKeys ProfileKeys[3] = {
    {"sizeHorzCX", "sizeHorzCY"}, {"sizeVertCX", "sizeVertCY"}, {"sizeFloatCX", "sizeFloatCY"}};

// An absent key gives an invalid QVariant, and a text that is not a number fails toInt, so in both
// cases `ok` stays false and `current` is returned unchanged.
int ReadProfileInt(const QSettings& profile, const char* key, int current) {
    bool ok = false;
    const int value = profile.value(QLatin1String(key)).toInt(&ok);
    return ok ? value : current;
}

}  // namespace

std::vector<CSizingControlBar*> CSizingControlBar::mSizingBars;

CSizingControlBar::CSizingControlBar(QWidget* parent) : QDockWidget(parent) {}

// A bar that never went through Create is not listed, so FindSizingBar returns -1 and nothing is
// erased.
CSizingControlBar::~CSizingControlBar() {
    const int index = FindSizingBar(this);
    if (index >= 0) mSizingBars.erase(mSizingBars.begin() + index);
}

bool CSizingControlBar::Create(const QString& title, QMainWindow* parent, QSize size, bool gripper, int id) {
    setParent(parent);
    setWindowTitle(title);
    // Id 202 gives the object name "SCBar-202".
    setObjectName(QStringLiteral("SCBar-%1").arg(id));
    mSizeHorz = mSizeVert = mSizeFloat = size;
    mGripperHeight = gripper ? 12 : 0;
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    // The empty widget takes the place of the default title bar, so neither the title nor the
    // close button is drawn.
    if (!gripper) setTitleBarWidget(new QWidget(this));
    setMinimumSize(mSizeMin);
    setCursor(Qt::CrossCursor);
    mControlId = id;
    // The check means a second Create on the same bar does not list it twice.
    if (FindSizingBar(this) < 0) mSizingBars.push_back(this);
    return true;
}

int CSizingControlBar::FindSizingBar(const CSizingControlBar* bar) {
    const auto found = std::find(mSizingBars.begin(), mSizingBars.end(), bar);
    return found == mSizingBars.end() ? -1 : static_cast<int>(found - mSizingBars.begin());
}

QString CSizingControlBar::ProfileSection(const QString& profileName) const {
    // Profile name "Main" with id 202 gives the group "Main-SCBar-202".
    return QStringLiteral("%1-SCBar-%2").arg(profileName).arg(mControlId);
}

void CSizingControlBar::ReadBarSizes(QSettings& profile, const QString& profileName) {
    profile.beginGroup(ProfileSection(profileName));
    QSize* sizes[3] = {&mSizeHorz, &mSizeVert, &mSizeFloat};
    for (int i = 0; i < 3; ++i) {
        // The floor is applied after the read, so a kept value also gets it: a stored width of 30
        // with mSizeMin 50 x 32 becomes 50.
        sizes[i]->setWidth(std::max(ReadProfileInt(profile, ProfileKeys[i].cx, sizes[i]->width()), mSizeMin.width()));
        sizes[i]->setHeight(
            std::max(ReadProfileInt(profile, ProfileKeys[i].cy, sizes[i]->height()), mSizeMin.height()));
    }
    profile.endGroup();
}

void CSizingControlBar::WriteBarSizes(QSettings& profile, const QString& profileName) {
    profile.beginGroup(ProfileSection(profileName));
    const QSize* sizes[3] = {&mSizeHorz, &mSizeVert, &mSizeFloat};
    for (int i = 0; i < 3; ++i) {
        // Sizes are written as they are, with no floor applied on the way out.
        profile.setValue(QLatin1String(ProfileKeys[i].cx), sizes[i]->width());
        profile.setValue(QLatin1String(ProfileKeys[i].cy), sizes[i]->height());
    }
    profile.endGroup();
}

int CSizingControlBar::LoadAllBarSizes(QSettings& profile, const QString& profileName) {
    for (CSizingControlBar* bar : mSizingBars) bar->ReadBarSizes(profile, profileName);
    return static_cast<int>(mSizingBars.size());
}

int CSizingControlBar::SaveAllBarSizes(QSettings& profile, const QString& profileName) {
    for (CSizingControlBar* bar : mSizingBars) bar->WriteBarSizes(profile, profileName);
    return static_cast<int>(mSizingBars.size());
}

Qt::DockWidgetArea CSizingControlBar::DockArea() const {
    auto* window = qobject_cast<QMainWindow*>(parentWidget());
    // While the bar floats, or when its parent is not a QMainWindow, the area is NoDockWidgetArea,
    // so neither docked test holds.
    if (window == nullptr || isFloating()) return Qt::NoDockWidgetArea;
    return window->dockWidgetArea(const_cast<CSizingControlBar*>(this));
}

bool CSizingControlBar::IsHorzDocked() const {
    const Qt::DockWidgetArea area = DockArea();
    return area == Qt::TopDockWidgetArea || area == Qt::BottomDockWidgetArea;
}

bool CSizingControlBar::IsVertDocked() const {
    const Qt::DockWidgetArea area = DockArea();
    return area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea;
}

// This is also true when the parent is not a QMainWindow, because both docked tests are then
// false.
bool CSizingControlBar::IsFloating() const { return !IsHorzDocked() && !IsVertDocked(); }

const QSize& CSizingControlBar::CurrentSize() const {
    if (IsHorzDocked()) return mSizeHorz;
    if (IsVertDocked()) return mSizeVert;
    return mSizeFloat;
}

// The non-const overload lets the const one choose the member, then returns a writable reference
// to that same member.
QSize& CSizingControlBar::CurrentSize() { return const_cast<QSize&>(std::as_const(*this).CurrentSize()); }

QSize CSizingControlBar::sizeHint() const { return CurrentSize().expandedTo(mSizeMin); }

QSize CSizingControlBar::minimumSizeHint() const { return mSizeMin; }

void CSizingControlBar::setVisible(bool visible) {
    // This is read before the base call changes isHidden, so it is true only on a change from
    // hidden to shown.
    const bool showing = visible && isHidden();
    QDockWidget::setVisible(visible);
    if (showing) ApplyKeptSize();
}

QMainWindow* CSizingControlBar::ShownDockWindow(Qt::Orientation& across) const {
    auto* window = qobject_cast<QMainWindow*>(parentWidget());
    // While the window is being built or restored its layout sizes the bars.
    if (window == nullptr || !window->isVisible()) return nullptr;
    // For a left or right area the bars share a width, measured horizontally. For a top or bottom
    // area they share a height, measured vertically.
    if (IsVertDocked())
        across = Qt::Horizontal;
    else if (IsHorzDocked())
        across = Qt::Vertical;
    else
        return nullptr;
    return window;
}

int CSizingControlBar::ShownNeighboursExtent() const {
    int extent = 0;
    const Qt::DockWidgetArea area = DockArea();
    const bool vertical = IsVertDocked();
    // The test compares the area itself, so bars in the opposite area of the same orientation, and
    // floating bars, are not counted.
    for (const CSizingControlBar* bar : mSizingBars)
        if (bar != this && bar->isVisible() && bar->DockArea() == area)
            extent = std::max(extent, vertical ? bar->width() : bar->height());
    return extent;
}

void CSizingControlBar::ApplyKeptSize() {
    Qt::Orientation across{};
    QMainWindow* window = ShownDockWindow(across);
    if (window == nullptr) return;
    // The bars of a dock area share its width (left, right) or height (top, bottom):
    // the largest of the shown ones.
    const QSize own = sizeHint();
    // Example: a kept width of 200 next to a shown neighbour 260 wide in a left area gives 260, so
    // the neighbour is not narrowed.
    const int extent = std::max(across == Qt::Horizontal ? own.width() : own.height(), ShownNeighboursExtent());
    window->resizeDocks({this}, {extent}, across);
}

void CSizingControlBar::resizeEvent(QResizeEvent* event) {
    QDockWidget::resizeEvent(event);
    // Resizes of a hidden pane come from the layout, not from the user.
    if (isVisible()) CurrentSize() = event->size().expandedTo(mSizeMin);
}
