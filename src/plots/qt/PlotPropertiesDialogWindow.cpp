/*
 * Builds a Qt dialog from a PropsDialogBase's control list. The constructor makes one widget per
 * control and keeps it in mBound beside a copy of that control. It then sizes the controls in
 * dialog units and adds OK and Cancel. accept calls SaveFields, which checks every line edit
 * before writing anything, then stores edits through PropsDialogBase::StoreField and check boxes
 * through their bool members. A swatch click goes to ChooseSwatchColor, which acts only for a
 * PropsDialog2D.
 */
#include "plots/qt/PlotPropertiesDialogWindow.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>
#include <utility>

#include "plots/PlotPropertiesDialogRunner.h"

namespace {

using Kind = PropsControl::Kind;

// Dialog units to pixels. Templates are measured in the character size of their
// font; the captions of this one were fitted to a narrower font than ours, so the
// horizontal unit grows until every caption fits its box.
class DialogUnits {
public:
    // Base units are a quarter of the average character width and an eighth of the line height; a
    // caption whose hint is 90 px in a 40-unit box raises the horizontal unit to 2.25 px if that
    // is larger.
    DialogUnits(const QFontMetrics& metrics, const std::vector<std::pair<QWidget*, int>>& captions)
        : mUnitWidth(metrics.averageCharWidth() / 4.0), mUnitHeight(metrics.height() / 8.0) {
        for (const auto& [widget, widthUnits] : captions)
            mUnitWidth = std::max(mUnitWidth, widget->sizeHint().width() / static_cast<double>(widthUnits));
    }
    // Position and size share one unit, so the controls keep their layout relative to each other.
    QRect Rect(int x, int y, int width, int height) const { return {X(x), Y(y), X(width), Y(height)}; }
    int X(int units) const { return static_cast<int>(units * mUnitWidth); }
    int Y(int units) const { return static_cast<int>(units * mUnitHeight); }

private:
    double mUnitWidth;
    double mUnitHeight;
};

QString ToQ(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

PlotPropertiesDialogWindow::PlotPropertiesDialogWindow(PropsDialogBase& dialog, QWidget* parent)
    : QDialog(parent), mDialog(dialog) {
    // Captions and label texts go through QLatin1String, so their bytes are read as Latin-1.
    setWindowTitle(QLatin1String(dialog.Caption()));
    for (const PropsControl& control : mDialog.Controls()) {
        QWidget* widget = nullptr;
        switch (control.kind) {
        case Kind::Label:
            widget = new QLabel(QLatin1String(control.text), this);
            break;
        case Kind::FloatEdit:
        case Kind::IntEdit: {
            // Integer and float edits start from FieldText and differ only when checked and
            // stored.
            auto* edit = new QLineEdit(ToQ(PropsDialogBase::FieldText(control)), this);
            widget = edit;
            break;
        }
        case Kind::CheckBox: {
            auto* box = new QCheckBox(QLatin1String(control.text), this);
            // The box shows the member as it was at construction; the member is written back only
            // by SaveFields.
            box->setChecked(*control.boolMember);
            widget = box;
            break;
        }
        case Kind::ColorSwatch: {
            auto* swatch = new QPushButton(this);
            swatch->setAutoDefault(false);
            swatch->setFlat(true);
            PaintSwatch(swatch, *control.colorMember);
            // The lambda captures the index this control will take in mBound, not a reference, so
            // growth of the vector cannot leave it pointing at freed memory.
            const std::size_t index = mBound.size();
            connect(swatch, &QPushButton::clicked, this, [this, index] { ChooseSwatchColor(mBound[index]); });
            widget = swatch;
            break;
        }
        case Kind::Bitmap: {
            // The bitmap panel gets a sunken frame and nothing else here.
            auto* bitmap = new QLabel(this);
            bitmap->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            widget = bitmap;
            break;
        }
        }
        // Only non-zero identifiers become the controlId property.
        if (control.id != 0) widget->setProperty("controlId", control.id);
        mBound.push_back({control, widget});
    }

    // Only labels and check boxes, with their widths in units, can widen the horizontal unit.
    std::vector<std::pair<QWidget*, int>> captions;
    for (const Bound& bound : mBound)
        if (bound.control.kind == Kind::Label || bound.control.kind == Kind::CheckBox)
            captions.emplace_back(bound.widget, bound.control.width);
    const DialogUnits units(fontMetrics(), captions);
    setFixedSize(units.X(PropsDialogBase::WidthUnits), units.Y(PropsDialogBase::HeightUnits));
    for (const Bound& bound : mBound) {
        const PropsControl& c = bound.control;
        bound.widget->setGeometry(units.Rect(c.x, c.y, c.width, c.height));
    }

    mOkButton = new QPushButton(QStringLiteral("OK"), this);
    // OK and Cancel sit at fixed dialog-unit positions and are not in mBound, so Control never
    // returns them.
    mOkButton->setGeometry(units.Rect(102, 84, 50, 14));
    // Enter triggers OK; autoDefault is off on Cancel and the swatches so focus on them does not
    // take Enter.
    mOkButton->setDefault(true);
    mCancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    mCancelButton->setGeometry(units.Rect(156, 84, 50, 14));
    mCancelButton->setAutoDefault(false);
    connect(mOkButton, &QPushButton::clicked, this, &PlotPropertiesDialogWindow::accept);
    connect(mCancelButton, &QPushButton::clicked, this, &PlotPropertiesDialogWindow::reject);
}

// Returns the first bound control whose identifier matches, including controls whose identifier is
// 0.
QWidget* PlotPropertiesDialogWindow::Control(int controlId) const {
    for (const Bound& bound : mBound)
        if (bound.control.id == controlId) return bound.widget;
    return nullptr;
}

// qobject_cast yields null when the control with that identifier is of another kind.
QLineEdit* PlotPropertiesDialogWindow::Edit(int controlId) const { return qobject_cast<QLineEdit*>(Control(controlId)); }

QCheckBox* PlotPropertiesDialogWindow::CheckBox(int controlId) const {
    return qobject_cast<QCheckBox*>(Control(controlId));
}

void PlotPropertiesDialogWindow::PaintSwatch(QWidget* swatch, COLORREF color) {
    swatch->setStyleSheet(QStringLiteral("background-color: rgb(%1, %2, %3); border: 1px solid gray;")
                              .arg(ColorRefRed(color))
                              .arg(ColorRefGreen(color))
                              .arg(ColorRefBlue(color)));
}

void PlotPropertiesDialogWindow::ChooseSwatchColor(const Bound& bound) {
    // Only the 2D dialog has a swatch.
    if (auto* dialog2D = dynamic_cast<PropsDialog2D*>(&mDialog)) {
        // The dialog's chooser writes the colour member; the swatch is then repainted from that
        // member through the pointer kept in the bound copy.
        dialog2D->OnPositiveAxisColor();
        PaintSwatch(bound.widget, *bound.control.colorMember);
    }
}

// Two passes: the first stops at the first bad edit, puts focus and selection on it and writes
// nothing, so a failure never leaves members half updated.
bool PlotPropertiesDialogWindow::SaveFields() {
    for (const Bound& bound : mBound) {
        auto* edit = qobject_cast<QLineEdit*>(bound.widget);
        if (edit == nullptr) continue;
        if (const char* complaint = PropsDialogBase::CheckField(bound.control, edit->text().toStdString())) {
            QMessageBox::warning(this, windowTitle(), QLatin1String(complaint));
            edit->setFocus();
            edit->selectAll();
            return false;
        }
    }
    for (const Bound& bound : mBound) {
        if (auto* edit = qobject_cast<QLineEdit*>(bound.widget))
            PropsDialogBase::StoreField(bound.control, edit->text().toStdString());
        else if (auto* box = qobject_cast<QCheckBox*>(bound.widget))
            *bound.control.boolMember = box->isChecked();
    }
    return true;
}

void PlotPropertiesDialogWindow::accept() {
    // Cancel goes to QDialog's reject and writes nothing, though a colour already chosen through a
    // swatch stays written.
    if (SaveFields()) QDialog::accept();
}
