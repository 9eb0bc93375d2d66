/*
 * Backs the tip's window with a ToolTipWidget. BeginPicture starts a QPainter on a fresh RGB32
 * image, and the drawing calls paint into it. EndPicture ends the painter, copies the image into
 * the widget's mPicture and asks for a repaint. mWidget is a QPointer, so each call checks it in
 * case the parent has already deleted the widget.
 */
#include "plots/qt/QtToolTipWindow.h"

#include <QColor>

namespace {
// COLORREF keeps red in the low byte, green in the next and blue in the third, so 0x0000FF is red.
QColor ToQColor(COLORREF color) { return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF); }
}  // namespace

ToolTipWidget::ToolTipWidget(QWidget* parent) : QWidget(parent) {
    // The kept picture covers the whole widget, so Qt need not clear the background; mouse events
    // pass through to the view.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ToolTipWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, mPicture);
}

QtToolTipWindow::QtToolTipWindow(QWidget* parent, int identifier) : mWidget(new ToolTipWidget(parent)) {
    mWidget->setObjectName(QStringLiteral("WaveformToolTip%1").arg(identifier));
    mWidget->setWindowTitle(QStringLiteral("Test"));
    mWidget->setGeometry(0, 0, 100, 100);
    mWidget->hide();
}

// The parent deletes the widget when it goes first; QPointer knows.
QtToolTipWindow::~QtToolTipWindow() {
    // The painter must end before its image goes; delete through a null QPointer does nothing.
    mPainter.reset();
    delete mWidget.data();
}

void QtToolTipWindow::GetParentClientSize(int& width, int& height) {
    const QWidget* parent = mWidget ? mWidget->parentWidget() : nullptr;
    width = parent != nullptr ? parent->width() : 0;
    height = parent != nullptr ? parent->height() : 0;
}

void QtToolTipWindow::ShowAt(int x, int y, int width, int height) {
    if (!mWidget) return;
    mWidget->setGeometry(x, y, width, height);
    mWidget->raise();
    mWidget->show();
}

void QtToolTipWindow::Hide() {
    if (mWidget) mWidget->hide();
}

bool QtToolTipWindow::IsShown() const { return mWidget && mWidget->isVisible(); }

void QtToolTipWindow::BeginPicture(int width, int height) {
    // Any earlier painter ends before the image it paints on is replaced.
    mPainter.reset();
    mDrawing = QImage(width, height, QImage::Format_RGB32);
    mDrawing.fill(Qt::black);
    mPainter = std::make_unique<QPainter>(&mDrawing);
    // Each picture starts its current point at the origin.
    mCurrent = QPoint(0, 0);
}

void QtToolTipWindow::FillRect(int x, int y, int width, int height, COLORREF color) {
    if (mPainter) mPainter->fillRect(x, y, width, height, ToQColor(color));
}

void QtToolTipWindow::SetPen(COLORREF color, int width) {
    if (mPainter) mPainter->setPen(QPen(ToQColor(color), width));
}

// Only records the point, so it works even with no painter.
void QtToolTipWindow::MoveTo(int x, int y) { mCurrent = QPoint(x, y); }

void QtToolTipWindow::LineTo(int x, int y) {
    if (mPainter) mPainter->drawLine(mCurrent, QPoint(x, y));
    mCurrent = QPoint(x, y);
}

void QtToolTipWindow::EndPicture() {
    mPainter.reset();
    if (!mWidget) return;
    // QImage copies share their data; the next BeginPicture assigns a new image to mDrawing and
    // leaves the kept picture intact.
    mWidget->mPicture = mDrawing;
    mWidget->update();
}

std::unique_ptr<ToolTipWindow> QtToolTipWindowFactory::CreateToolTipWindow(int identifier) {
    // With no parent there is no window, and WaveformToolTip::Create returns -1.
    if (!mParent) return nullptr;
    return std::make_unique<QtToolTipWindow>(mParent.data(), identifier);
}
