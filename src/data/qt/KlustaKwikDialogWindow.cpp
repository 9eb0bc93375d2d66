/*
 * Builds the KlustaKwik window from a KlustaKwikDialog and moves values between its controls and
 * the dialog's members. The constructor asks the dialog to initialise itself, then fills the check
 * boxes and a table of option fields. Each entry in the table binds a name and control id to
 * exactly one int or float member. ReadFields parses the fields into staged values and writes them
 * only when all pass. UpdateCommandLine runs it on a copy after every edit. SaveFields runs it on
 * the real dialog before either closing handler.
 */
#include "data/qt/KlustaKwikDialogWindow.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cfloat>
#include <charconv>
#include <cmath>

#include "context/NumberText.h"

namespace {

// Control identifiers of the dialog layout, in member order; tests and tools find
// controls by them.
constexpr int FeatureBoxIds[KlustaKwikDialog::NumFeatures] = {1010, 1007, 1011, 1009, 1012, 1029, 1025, 1026};
constexpr int OnlyWriteButtonId = 1058;
constexpr int CommandLineId = 1044;

// The explicit length means the whole std::string is converted, not just the part before its first
// null byte.
QString ToQ(const std::string& text) { return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size())); }

std::string Trimmed(const QLineEdit* field) { return field->text().trimmed().toStdString(); }

bool ReadFloat(const std::string& text, float& value) {
    // from_chars takes no plus sign, which a person may well type.
    const char* begin = text.data();
    const char* end = begin + text.size();
    // The plus is skipped only when something follows it and that is not a minus. A lone "+" stays
    // and is refused, and "+-3" is not read as -3.
    if (begin != end && *begin == '+' && begin + 1 != end && begin[1] != '-') ++begin;
    double parsed = 0.0;
    const auto [stop, error] = std::from_chars(begin, end, parsed);
    // A double beyond the float range has no float value: converting it is undefined.
    if (begin == end || error != std::errc() || stop != end || !(std::fabs(parsed) <= FLT_MAX)) return false;
    value = static_cast<float>(parsed);
    return true;
}

}  // namespace

KlustaKwikDialogWindow::KlustaKwikDialogWindow(KlustaKwikDialog& dialog, QWidget* parent)
    : QDialog(parent), mDialog(dialog) {
    setWindowTitle(QStringLiteral("KlustaKwik Interface"));
    // The dialog initialises first because the labels, check states, option values and command
    // line below are read from its members.
    mDialog.OnInitDialog();

    auto* featureGroup = new QGroupBox(QStringLiteral("Select which features to use"), this);
    auto* featureGrid = new QGridLayout(featureGroup);
    for (int i = 0; i < KlustaKwikDialog::NumFeatures; ++i) {
        auto* box = new QCheckBox(ToQ(mDialog.mFeatureLabel[i]), featureGroup);
        box->setObjectName(QStringLiteral("feature%1").arg(i));
        box->setProperty("controlId", FeatureBoxIds[i]);
        box->setChecked(mDialog.mUseFeature[i]);
        // Row i % 4 and column i / 4 put features 0 to 3 in the first column and 4 to 7 in the
        // second.
        featureGrid->addWidget(box, i % 4, i / 4);
        mFeatureBoxes[i] = box;
    }

    mOnlyWriteButton = new QPushButton(QStringLiteral("Only write feature files"), this);
    mOnlyWriteButton->setProperty("controlId", OnlyWriteButtonId);
    // The button does not claim Enter, which goes to the default Run button.
    mOnlyWriteButton->setAutoDefault(false);
    connect(mOnlyWriteButton, &QPushButton::clicked, this, &KlustaKwikDialogWindow::OnOnlyWriteFeatureFiles);

    using D = KlustaKwikDialog;
    // Each entry sets exactly one member pointer. The table order is both the order of the form
    // rows and the order in which fields are checked, so the first bad field reported is the
    // topmost.
    mOptions = {
        {"ChangedThresh", 1056, nullptr, &D::mChangedThresh},
        {"DistThresh", 1014, nullptr, &D::mDistThresh},
        {"FullStepEvery", 1015, &D::mFullStepEvery, nullptr},
        {"MaxClusters", 1016, &D::mMaxClusters, nullptr},
        {"MaxIter", 1017, &D::mMaxIter, nullptr},
        {"MaxPossibleClusters", 1018, &D::mMaxPossibleClusters, nullptr},
        {"MinClusters", 1019, &D::mMinClusters, nullptr},
        {"PenaltyMix", 1020, nullptr, &D::mPenaltyMix},
        {"nStarts", 1021, &D::mNStarts, nullptr},
        {"RandomSeed", 1022, &D::mRandomSeed, nullptr},
        {"SplitEvery", 1057, &D::mSplitEvery, nullptr},
    };
    auto* optionGroup = new QGroupBox(QStringLiteral("Other KlustaKwik options: see documentation"), this);
    auto* form = new QFormLayout(optionGroup);
    for (Option& option : mOptions) {
        option.field = new QLineEdit(optionGroup);
        option.field->setObjectName(QLatin1String(option.name));
        option.field->setProperty("controlId", option.controlId);
        // Floats show six significant digits, as the values have always been shown.
        option.field->setText(option.intMember ? QString::number(mDialog.*option.intMember)
                                               : ToQ(FormatC("%g", static_cast<double>(mDialog.*option.floatMember))));
        if (option.floatMember == &KlustaKwikDialog::mDistThresh) {
            auto* row = new QHBoxLayout;
            row->addWidget(new QLabel(QStringLiteral("ln("), optionGroup));
            row->addWidget(option.field);
            row->addWidget(new QLabel(QStringLiteral(")"), optionGroup));
            form->addRow(QLatin1String(option.name), row);
        } else {
            form->addRow(QLatin1String(option.name), option.field);
        }
    }

    auto* commandLabel = new QLabel(QStringLiteral("KlustaKwik Command Line"), this);
    mCommandLine = new QPlainTextEdit(ToQ(mDialog.mCommandLine), this);
    mCommandLine->setObjectName(QStringLiteral("commandLine"));
    mCommandLine->setProperty("controlId", CommandLineId);
    mCommandLine->setReadOnly(true);
    // The box is fixed at four text lines plus 10 pixels.
    mCommandLine->setFixedHeight(mCommandLine->fontMetrics().lineSpacing() * 4 + 10);
    // Only the option fields refresh the command line; toggling a check box does not.
    for (const Option& option : mOptions)
        connect(option.field, &QLineEdit::textChanged, this, &KlustaKwikDialogWindow::UpdateCommandLine);

    auto* buttons = new QDialogButtonBox(this);
    mRunButton = buttons->addButton(QStringLiteral("Run"), QDialogButtonBox::AcceptRole);
    mRunButton->setDefault(true);
    buttons->addButton(QDialogButtonBox::Cancel);
    // The button box's accepted signal reaches the overridden accept, so Run is checked before the
    // window closes.
    connect(buttons, &QDialogButtonBox::accepted, this, &KlustaKwikDialogWindow::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &KlustaKwikDialogWindow::reject);

    auto* upper = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(featureGroup);
    left->addWidget(mOnlyWriteButton);
    left->addStretch();
    upper->addLayout(left);
    upper->addWidget(optionGroup);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(upper);
    layout->addWidget(commandLabel);
    layout->addWidget(mCommandLine);
    layout->addWidget(buttons);
}

QLineEdit* KlustaKwikDialogWindow::Field(const QString& option) const {
    for (const Option& o : mOptions)
        if (option == QLatin1String(o.name)) return o.field;
    return nullptr;
}

bool KlustaKwikDialogWindow::ReadFields(KlustaKwikDialog& into, const Option*& bad, const char*& complaint) const {
    // Values are staged in vectors indexed like mOptions, so a bad field leaves `into` untouched.
    // Only the slot matching each option's member kind is used.
    std::vector<int> ints(mOptions.size(), 0);
    std::vector<float> floats(mOptions.size(), 0.0f);
    for (std::size_t i = 0; i < mOptions.size(); ++i) {
        const Option& option = mOptions[i];
        const std::string text = Trimmed(option.field);
        // Clearing the complaint on each pass means a non-null value always belongs to the current
        // field.
        complaint = nullptr;
        if (option.intMember != nullptr && !ParseWholeInt(text.c_str(), ints[i]))
            complaint = "Enter an integer.";
        else if (option.floatMember != nullptr && !ReadFloat(text, floats[i]))
            complaint = "Enter a number.";
        else if (option.floatMember == &KlustaKwikDialog::mDistThresh && floats[i] <= 0.0f)
            complaint = "Enter a number greater than 0.";  // its logarithm is what KlustaKwik gets
        if (complaint != nullptr) {
            bad = &option;
            return false;
        }
    }
    // This is reached only when every field parsed, so all members are written together.
    for (std::size_t i = 0; i < mOptions.size(); ++i) {
        if (mOptions[i].intMember != nullptr) into.*mOptions[i].intMember = ints[i];
        else into.*mOptions[i].floatMember = floats[i];
    }
    return true;
}

bool KlustaKwikDialogWindow::SaveFields() {
    const Option* bad = nullptr;
    const char* complaint = nullptr;
    if (!ReadFields(mDialog, bad, complaint)) {
        QMessageBox::warning(this, windowTitle(), QLatin1String(complaint));
        // Focusing and selecting the bad field lets the user retype it at once.
        bad->field->setFocus();
        bad->field->selectAll();
        return false;
    }
    // The check boxes are stored only after every field has passed.
    for (int i = 0; i < KlustaKwikDialog::NumFeatures; ++i) mDialog.mUseFeature[i] = mFeatureBoxes[i]->isChecked();
    return true;
}

void KlustaKwikDialogWindow::UpdateCommandLine() {
    // A copy is edited, so typing never changes the real members before a closing button.
    KlustaKwikDialog edited = mDialog;
    const Option* bad = nullptr;
    const char* complaint = nullptr;
    if (ReadFields(edited, bad, complaint)) {
        mCommandLine->setPlainText(ToQ(edited.RunCommandLine()));
    } else {
        // A bad field shows, for example, "MaxIter: Enter an integer." in place of a command.
        mCommandLine->setPlainText(QStringLiteral("%1: %2").arg(QLatin1String(bad->name), QLatin1String(complaint)));
    }
}

void KlustaKwikDialogWindow::OnOnlyWriteFeatureFiles() {
    if (!SaveFields()) return;
    mDialog.OnOnlyWriteFeatureFiles();
    // The base accept closes the window without calling the override, so OnBnClickedOk does not
    // run as well. exec still reports Accepted.
    QDialog::accept();
}

void KlustaKwikDialogWindow::accept() {
    // A refused field keeps the window open.
    if (!SaveFields()) return;
    mDialog.OnBnClickedOk();
    QDialog::accept();
}
