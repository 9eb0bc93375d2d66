/*
 * Builds the eight-row feature window over a FeatureDialog and moves values between its controls
 * and the dialog's members. The constructor lays out the rows BuildRow makes, then selects each
 * row's controls from the members and sets the sample lists' enabling before connecting the
 * feature lists' change signal. OnSelChangeFeatureList then keeps that enabling in step with the
 * pick, and accept copies every row's selections back before closing with OK.
 */
#include "features/qt/FeatureDialogWindow.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

// Items "0" to "count-1", so an item's index equals its number; empty when count is 0 or less.
QComboBox* NumberList(int count, QWidget* parent) {
    auto* list = new QComboBox(parent);
    for (int number = 0; number < count; ++number) list->addItem(QString::number(number));
    return list;
}

// The identifier of the control in the dialog layout; tests and tools find controls by it.
void Identify(QWidget* control, const char* kind, int row, int id) {
    // The object name is the kind followed by the row, e.g. "electrode3".
    control->setObjectName(QStringLiteral("%1%2").arg(QLatin1String(kind)).arg(row));
    control->setProperty("controlId", id);
}

// A selection the list does not hold keeps the member's value.
void ReadSelection(int selected, int& member) {
    // currentRow and currentIndex answer -1 when nothing is selected.
    if (selected >= 0) member = selected;
}

}  // namespace

FeatureDialogWindow::FeatureDialogWindow(FeatureDialog& dialog, QWidget* parent) : QDialog(parent), mDialog(dialog) {
    setWindowTitle(QStringLiteral("Feature Selection"));

    auto* grid = new QGridLayout;
    for (int row = 0; row < FeatureDialog::NumRows; ++row)
        grid->addWidget(BuildRow(row), row % 4, row / 4);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &FeatureDialogWindow::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &FeatureDialogWindow::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);

    // Selections are made before the change handlers are connected: presetting a row
    // must not re-enable lists that the members keep disabled.
    for (int row = 0; row < FeatureDialog::NumRows; ++row) {
        Row& r = mRows[row];
        // An index the list or combo box does not hold leaves it without a current item, hence the
        // null check before scrolling.
        r.featureList->setCurrentRow(mDialog.mFeatureIndex[row]);
        if (r.featureList->currentItem() != nullptr) r.featureList->scrollToItem(r.featureList->currentItem());
        r.electrode->setCurrentIndex(mDialog.mElectrode[row]);
        r.firstSample->setCurrentIndex(mDialog.mFirstSample[row]);
        r.lastSample->setCurrentIndex(mDialog.mLastSample[row]);
        r.firstSample->setEnabled(mDialog.FirstSampleEnabled(row));
        r.lastSample->setEnabled(mDialog.LastSampleEnabled(row));
        // row is captured by value so each list reports its own row.
        connect(r.featureList, &QListWidget::currentRowChanged, this, [this, row] { OnSelChangeFeatureList(row); });
    }
}

QWidget* FeatureDialogWindow::BuildRow(int row) {
    const FeatureDialog::RowControlIds& ids = FeatureDialog::ControlIds()[row];
    auto* box = new QWidget(this);
    Row& r = mRows[row];

    r.featureList = new QListWidget(box);
    r.featureList->setSelectionMode(QAbstractItemView::SingleSelection);
    // The entries come from mFeatureNames only; with an empty vector the list holds nothing and
    // reads back -1, which accept leaves unused.
    for (const std::string& name : mDialog.mFeatureNames) r.featureList->addItem(QString::fromStdString(name));
    // Shows five entries at a time plus the frame.
    r.featureList->setMaximumHeight(r.featureList->sizeHintForRow(0) * 5 + 2 * r.featureList->frameWidth());
    r.featureList->setMaximumWidth(130);
    r.electrode = NumberList(mDialog.mNumChannels, box);
    r.firstSample = NumberList(mDialog.mNumSamples, box);
    r.lastSample = NumberList(mDialog.mNumSamples, box);
    // Disabled until the constructor applies the members' enabling.
    r.firstSample->setEnabled(false);
    r.lastSample->setEnabled(false);
    r.parameter = new QLineEdit(box);

    Identify(r.featureList, "featureList", row, ids.featureList);
    Identify(r.electrode, "electrode", row, ids.electrode);
    Identify(r.firstSample, "firstSample", row, ids.firstSample);
    Identify(r.lastSample, "lastSample", row, ids.lastSample);
    Identify(r.parameter, "parameter", row, ids.parameter);

    auto* layout = new QGridLayout(box);
    layout->addWidget(new QLabel(QStringLiteral("Feature %1").arg(row), box), 0, 0, 1, 3);
    layout->addWidget(r.featureList, 1, 0, 4, 1);
    layout->addWidget(new QLabel(QStringLiteral("Electrode:"), box), 1, 1);
    layout->addWidget(r.electrode, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("Sample:"), box), 2, 1, 1, 2);
    auto* samples = new QHBoxLayout;
    samples->addWidget(r.firstSample);
    samples->addWidget(r.lastSample);
    layout->addLayout(samples, 3, 1, 1, 2);
    layout->addWidget(r.parameter, 4, 1, 1, 2);
    return box;
}

void FeatureDialogWindow::OnSelChangeFeatureList(int row) {
    Row& r = mRows[row];
    r.firstSample->setEnabled(true);
    // Any pick enables the first-sample list; the last-sample list is disabled only for the
    // NthSample entry, and with no current row (-1) it is enabled.
    r.lastSample->setEnabled(FeatureDialog::LastSampleEnabledFor(r.featureList->currentRow()));
}

void FeatureDialogWindow::accept() {
    for (int row = 0; row < FeatureDialog::NumRows; ++row) {
        const Row& r = mRows[row];
        // Cancel never reaches here, so the members change only on OK.
        ReadSelection(r.featureList->currentRow(), mDialog.mFeatureIndex[row]);
        ReadSelection(r.firstSample->currentIndex(), mDialog.mFirstSample[row]);
        ReadSelection(r.lastSample->currentIndex(), mDialog.mLastSample[row]);
        ReadSelection(r.electrode->currentIndex(), mDialog.mElectrode[row]);
        // The parameter text is copied for every row, used or not.
        mDialog.mParameter[row] = r.parameter->text().toStdString();
    }
    // Closes with Accepted, which the runner's exec reports as OK.
    QDialog::accept();
}
