/*
 * Builds the control layouts of the three property dialogs, moves values between a plot's
 * PlotDisplayProperties and a dialog's members, and checks and converts the text of edit controls.
 * EditProperties sets the order: LoadFrom fills the members, DoModal hands the dialog to the
 * installed runner, which reads Controls and uses FieldText, CheckField and StoreField on the
 * bound members, and StoreTo copies the members back after OK only. The pointers in the controls
 * point into the dialog itself, so they are valid only while that dialog lives.
 */
#include "plots/PlotPropertiesDialogs.h"

#include <cfloat>
#include <charconv>
#include <cmath>

#include "context/NumberText.h"
#include "plots/PlotPropertiesDialogRunner.h"

// Null until the application or a test installs a runner; until then DoModal answers cancel and
// the swatch keeps its colour.
PlotPropertiesDialogRunner* PlotPropertiesDialogRunner::mInstalled = nullptr;

namespace {

using Kind = PropsControl::Kind;

constexpr const char* kAlphaCaption = "Alpha blending:             Alpha level:";

// Strips spaces and tabs from both ends only: " 2.5 " gives "2.5", and an all-blank text gives an
// empty string.
std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Parsing as a double first lets a value beyond float, such as 1e39, be refused instead of
// becoming an infinity. One leading plus is skipped, but "+-1" and a lone "+" still fail, and
// trailing characters such as "2.5x" fail through the stop check.
bool ReadFloat(const std::string& text, float& value) {
    // from_chars takes no plus sign, which a person may well type.
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (begin != end && *begin == '+' && begin + 1 != end && begin[1] != '-') ++begin;
    double parsed = 0.0;
    const auto [stop, error] = std::from_chars(begin, end, parsed);
    // Not a number, an infinity or a double beyond the float range has no float value.
    if (begin == end || error != std::errc() || stop != end || !(std::fabs(parsed) <= FLT_MAX)) return false;
    value = static_cast<float>(parsed);
    return true;
}

PropsControl StaticText(const char* text, int x, int y, int width, int height) {
    return {Kind::Label, 0, text, x, y, width, height};
}
PropsControl FloatEdit(int id, float* member, int x, int y, bool positive) {
    PropsControl c{Kind::FloatEdit, id, "", x, y, 36, 12};
    c.floatMember = member;
    c.mustBePositive = positive;
    return c;
}
PropsControl IntEdit(int id, int* member, int x, int y) {
    PropsControl c{Kind::IntEdit, id, "", x, y, 40, 12};
    c.intMember = member;
    return c;
}
PropsControl CheckBox(int id, const char* text, bool* member, int x, int y, int width) {
    PropsControl c{Kind::CheckBox, id, text, x, y, width, 10};
    c.boolMember = member;
    return c;
}
PropsControl Bitmap(int id, int x, int y) { return {Kind::Bitmap, id, "", x, y, 15, 13}; }
// The alpha level edit shared by all three dialogs: same id and place, widened to 40 units, and
// not positive-only, so 0 passes the check.
PropsControl AlphaLevelEdit(float* member) {
    PropsControl c = FloatEdit(1051, member, 144, 66, false);
    c.width = 40;
    return c;
}

}  // namespace

// A missing runner and a runner that answers false both count as cancel.
int PropsDialogBase::DoModal() {
    PlotPropertiesDialogRunner* runner = PlotPropertiesDialogRunner::mInstalled;
    return runner != nullptr && runner->Run(*this) ? DialogResultOk : DialogResultCancel;
}

// LoadFrom runs on every call, so values left in the members by an earlier cancelled run are
// replaced before the dialog shows.
int PropsDialogBase::EditProperties(PlotDisplayProperties& properties) {
    LoadFrom(properties);
    if (DoModal() == DialogResultOk) StoreTo(properties);
    return 0;
}

// %g keeps six significant digits: 0.5 shows as "0.5", 1234567 as "1.23457e+06". Check boxes and
// swatches get an empty text.
std::string PropsDialogBase::FieldText(const PropsControl& control) {
    if (control.floatMember != nullptr) return FormatC("%g", static_cast<double>(*control.floatMember));
    if (control.intMember != nullptr) return FormatC("%d", *control.intMember);
    return {};
}

// The text is trimmed first, so surrounding blanks are accepted. A positive-only field refuses 0
// as well as negatives; a control bound to no number always passes.
const char* PropsDialogBase::CheckField(const PropsControl& control, const std::string& text) {
    const std::string value = Trimmed(text);
    if (control.floatMember != nullptr) {
        float parsed = 0.0f;
        if (!ReadFloat(value, parsed)) return "Enter a number.";
        if (control.mustBePositive && !(parsed > 0.0f)) return "Enter a number greater than 0.";
    } else if (control.intMember != nullptr) {
        int parsed = 0;
        if (!ParseWholeInt(value.c_str(), parsed)) return "Enter an integer.";
    }
    return nullptr;
}

// ReadFloat writes only when it succeeds, so a float text that fails leaves the member as it was.
void PropsDialogBase::StoreField(const PropsControl& control, const std::string& text) {
    const std::string value = Trimmed(text);
    if (control.floatMember != nullptr) ReadFloat(value, *control.floatMember);
    else if (control.intMember != nullptr) ParseWholeInt(value.c_str(), *control.intMember);
}

std::vector<PropsControl> PropsDialog3D::Controls() {
    return {
        StaticText("Point size:", 12, 12, 34, 8),
        FloatEdit(1044, &mPointSize, 54, 12, true),
        CheckBox(1050, kAlphaCaption, &mAlphaBlending, 12, 66, 129),
        AlphaLevelEdit(&mAlphaLevel),
    };
}

void PropsDialog3D::LoadFrom(const PlotDisplayProperties& p) {
    mPointSize = p.mPointSize;
    mAlphaBlending = p.mAlphaBlending;
    mAlphaLevel = p.mAlphaLevel;
}

void PropsDialog3D::StoreTo(PlotDisplayProperties& p) const {
    p.mPointSize = mPointSize;
    p.mAlphaBlending = mAlphaBlending;
    p.mAlphaLevel = mAlphaLevel;
}

std::vector<PropsControl> PropsDialog2D::Controls() {
    PropsControl swatch{Kind::ColorSwatch, 1045, "", 168, 12, 15, 13};
    swatch.colorMember = &mPositiveAxisColor;
    return {
        StaticText("Point size:", 12, 12, 34, 8),
        FloatEdit(1044, &mPointSize, 54, 12, true),
        swatch,
        StaticText("Axis depth:", 12, 30, 38, 8),
        // Bound, unlike the waveform dialog's twin it was drawn after: an edit that
        // shows nothing and takes nothing only misleads.
        FloatEdit(1043, &mAxisDepth, 54, 30, false),
        Bitmap(1046, 168, 30),
        CheckBox(1050, kAlphaCaption, &mAlphaBlending, 12, 66, 129),
        AlphaLevelEdit(&mAlphaLevel),
    };
}

// Without a runner the colour stays as it is.
void PropsDialog2D::OnPositiveAxisColor() {
    if (PlotPropertiesDialogRunner::mInstalled != nullptr)
        mPositiveAxisColor = PlotPropertiesDialogRunner::mInstalled->ChooseColor(mPositiveAxisColor);
}

// No control of this dialog edits the subsample fields or the negative-axis colour; they are
// carried in here and written back unchanged by StoreTo.
void PropsDialog2D::LoadFrom(const PlotDisplayProperties& p) {
    mPointSize = p.mPointSize;
    mAxisDepth = p.mAxisDepth;
    mSubsample = p.mSubsample;
    mMaxPoints = p.mMaxPoints;
    mAlphaBlending = p.mAlphaBlending;
    mAlphaLevel = p.mAlphaLevel;
    mPositiveAxisColor = p.mPositiveAxisColor;
    mNegativeAxisColor = p.mNegativeAxisColor;
}

void PropsDialog2D::StoreTo(PlotDisplayProperties& p) const {
    p.mPointSize = mPointSize;
    p.mAxisDepth = mAxisDepth;
    p.mSubsample = mSubsample;
    p.mMaxPoints = mMaxPoints;
    p.mAlphaBlending = mAlphaBlending;
    p.mAlphaLevel = mAlphaLevel;
    p.mPositiveAxisColor = mPositiveAxisColor;
    p.mNegativeAxisColor = mNegativeAxisColor;
}

std::vector<PropsControl> PropsDialogWF::Controls() {
    return {
        StaticText("Line size:", 12, 12, 30, 8),
        FloatEdit(1054, &mLineSize, 54, 12, true),
        Bitmap(1055, 168, 12),
        StaticText("Axis depth:", 12, 30, 38, 8),
        FloatEdit(1043, &mAxisDepth, 54, 30, false),
        Bitmap(1046, 168, 30),
        CheckBox(1010, "Subsample data:   Maximum lines:", &mSubsample, 12, 48, 123),
        IntEdit(1049, &mMaxLines, 144, 48),
        CheckBox(1050, kAlphaCaption, &mAlphaBlending, 12, 66, 129),
        AlphaLevelEdit(&mAlphaLevel),
    };
}

// mMaxLines is the plot's mMaxPoints, the same field the 2D dialog carries as its maximum points.
void PropsDialogWF::LoadFrom(const PlotDisplayProperties& p) {
    mLineSize = p.mWaveformLineWidth;
    mAxisDepth = p.mAxisDepth;
    mSubsample = p.mSubsample;
    mMaxLines = p.mMaxPoints;
    mAlphaBlending = p.mAlphaBlending;
    mAlphaLevel = p.mAlphaLevel;
}

void PropsDialogWF::StoreTo(PlotDisplayProperties& p) const {
    p.mWaveformLineWidth = mLineSize;
    p.mAxisDepth = mAxisDepth;
    p.mSubsample = mSubsample;
    p.mMaxPoints = mMaxLines;
    p.mAlphaBlending = mAlphaBlending;
    p.mAlphaLevel = mAlphaLevel;
}
