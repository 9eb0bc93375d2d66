#pragma once
// The display-property dialogs of the plots: PropsDialog3D ("3D Display Properties",
// 3D and time plots), PropsDialog2D ("2D Display Properties", the 2D planes) and
// PropsDialogWF ("Waveform Display Properties", waveform and average-waveform plots).
// Each plot keeps its dialog as a member for its whole life. A dialog holds the values
// being edited and describes its controls; a PlotPropertiesDialogRunner shows it (the
// Qt window in the program, a scripted runner in tests). User-interface thread only.
//
// A plot's ShowPropertiesDialog is EditProperties: the plot's fields go into the
// dialog, the dialog runs, and only OK copies them back.

#include <string>
#include <vector>

#include "clusters/ColorRef.h"
#include "plots/PlotDisplayProperties.h"

// Results of DoModal.
constexpr int DialogResultOk = 1;
constexpr int DialogResultCancel = 2;

// One control of a dialog's layout, bound to at most one member of the dialog.
// Position and size are in dialog units (a quarter of the average character width, an
// eighth of the character height of the dialog's 8 pt font).
struct PropsControl {
    enum class Kind { Label, FloatEdit, IntEdit, CheckBox, ColorSwatch, Bitmap };

    Kind kind = Kind::Label;
    int id = 0;               // 0 for the captions
    const char* text = "";
    int x = 0, y = 0, width = 0, height = 0;
    float* floatMember = nullptr;
    int* intMember = nullptr;
    bool* boolMember = nullptr;
    COLORREF* colorMember = nullptr;
    // Sizes must be above 0: a point or line of size 0 is refused by GL.
    bool mustBePositive = false;
};

class PlotPropertiesDialogRunner;

class PropsDialogBase {
public:
    static constexpr int WidthUnits = 214;
    static constexpr int HeightUnits = 106;

    virtual ~PropsDialogBase() = default;

    virtual int TemplateId() const = 0;
    virtual const char* Caption() const = 0;
    // The controls, OK and Cancel aside, in template order, bound to this dialog.
    virtual std::vector<PropsControl> Controls() = 0;

    // Runs the dialog through the installed runner: DialogResultOk or
    // DialogResultCancel (also when no runner is installed).
    int DoModal();
    // Copies the plot's exchanged fields in, runs, and copies them back on OK only. 0.
    int EditProperties(PlotDisplayProperties& properties);

    // The text shown in an edit of a float (six significant digits) or an int member.
    static std::string FieldText(const PropsControl& control);
    // Checks the text of an edit: nullptr when it is good, else the complaint for the user.
    static const char* CheckField(const PropsControl& control, const std::string& text);
    // Writes a text that CheckField accepted into the control's member.
    static void StoreField(const PropsControl& control, const std::string& text);

protected:
    virtual void LoadFrom(const PlotDisplayProperties& properties) = 0;
    virtual void StoreTo(PlotDisplayProperties& properties) const = 0;
};

class PropsDialog3D : public PropsDialogBase {
public:
    int TemplateId() const override { return 133; }
    const char* Caption() const override { return "3D Display Properties"; }
    std::vector<PropsControl> Controls() override;

    float mPointSize = 0.0f;
    bool mAlphaBlending = false;
    float mAlphaLevel = 0.0f;

protected:
    void LoadFrom(const PlotDisplayProperties& properties) override;
    void StoreTo(PlotDisplayProperties& properties) const override;
};

class PropsDialog2D : public PropsDialogBase {
public:
    int TemplateId() const override { return 134; }
    const char* Caption() const override { return "2D Display Properties"; }
    std::vector<PropsControl> Controls() override;

    // The swatch was clicked: the colour chooser, preset with the positive-axis colour,
    // decides that colour (a cancelled chooser hands the preset back).
    void OnPositiveAxisColor();

    float mPointSize = 0.0f;
    float mAxisDepth = 0.0f;
    bool mSubsample = false;
    int mMaxPoints = 0;
    bool mAlphaBlending = false;
    float mAlphaLevel = 0.0f;
    COLORREF mPositiveAxisColor = 0;
    COLORREF mNegativeAxisColor = 0;

protected:
    void LoadFrom(const PlotDisplayProperties& properties) override;
    void StoreTo(PlotDisplayProperties& properties) const override;
};

// The waveform dialog's "Line size:" is the plot's waveform line width, not its line size.
class PropsDialogWF : public PropsDialogBase {
public:
    int TemplateId() const override { return 132; }
    const char* Caption() const override { return "Waveform Display Properties"; }
    std::vector<PropsControl> Controls() override;

    float mLineSize = 0.0f;
    float mAxisDepth = 0.0f;
    bool mSubsample = false;
    // Any int is a choice: the plot draws no waveform for 0 and takes a negative maximum as 1.
    int mMaxLines = 0;
    bool mAlphaBlending = false;
    float mAlphaLevel = 0.0f;

protected:
    void LoadFrom(const PlotDisplayProperties& properties) override;
    void StoreTo(PlotDisplayProperties& properties) const override;
};
