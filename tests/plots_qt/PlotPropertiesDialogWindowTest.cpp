// The display-property dialogs: what a plot's properties become after OK, Cancel and
// the colour chooser, the windows' fields and their refusals, and a screenshot of each.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <string>

#include "plots/ScriptedPlotPropertiesDialogRunner.h"
#include "plots/qt/PlotPropertiesDialogWindow.h"
#include "plots/qt/QtPlotPropertiesDialogRunner.h"

namespace {

// Installs a runner for one test.
class InstalledRunner {
public:
    // Points the static runner slot at the given runner for this object's lifetime; the destructor
    // empties the slot, so a runner installed before is not brought back.
    explicit InstalledRunner(PlotPropertiesDialogRunner& runner) { PlotPropertiesDialogRunner::mInstalled = &runner; }
    ~InstalledRunner() { PlotPropertiesDialogRunner::mInstalled = nullptr; }
};

// Properties unlike the defaults in every field.
PlotDisplayProperties Distinct() {
    // Each field differs from its default, so a field that a dialog writes back by mistake shows
    // up in Same.
    PlotDisplayProperties p;
    p.mPositiveAxisColor = 0x112233;
    p.mNegativeAxisColor = 0x445566;
    p.mAxisDepth = -0.25f;
    p.mAlphaBlending = true;
    p.mPointSize = 3.0f;
    p.mLineSize = 2.0f;
    p.mWaveformLineWidth = 1.5f;
    p.mSubsample = true;
    p.mMaxPoints = 1234;
    p.mAlphaLevel = 0.75f;
    return p;
}

// Compares the same ten fields that Distinct sets. Exact float comparison is enough because each
// expected value is assigned from the same float literal as the value written.
bool Same(const PlotDisplayProperties& a, const PlotDisplayProperties& b) {
    return a.mPositiveAxisColor == b.mPositiveAxisColor && a.mNegativeAxisColor == b.mNegativeAxisColor &&
           a.mAxisDepth == b.mAxisDepth && a.mAlphaBlending == b.mAlphaBlending && a.mPointSize == b.mPointSize &&
           a.mLineSize == b.mLineSize && a.mWaveformLineWidth == b.mWaveformLineWidth &&
           a.mSubsample == b.mSubsample && a.mMaxPoints == b.mMaxPoints && a.mAlphaLevel == b.mAlphaLevel;
}

// Runs `act` once the event loop of the next modal window turns.
void Soon(std::function<void()> act) { QTimer::singleShot(0, std::move(act)); }

// Returns the first visible top-level widget of type T, or nullptr; actions queued with Soon use
// it to find the box or window that a modal call has just shown.
template <typename T>
T* VisibleTopLevel() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<T*>(widget); found && found->isVisible()) return found;
    return nullptr;
}

}  // namespace

TEST(PlotPropertiesDialogs, CancelLeavesThePropertiesEvenAfterAColourWasChosen) {
    // The script edits one member of each dialog and returns false, which stands for Cancel.
    ScriptedPlotPropertiesDialogRunner runner([](PropsDialogBase& dialog) {
        // The colour handler on the 2D dialog takes the runner's mChosenColor, showing that even a
        // chosen colour is dropped on Cancel.
        if (auto* d2 = dynamic_cast<PropsDialog2D*>(&dialog)) d2->OnPositiveAxisColor();
        if (auto* d3 = dynamic_cast<PropsDialog3D*>(&dialog)) d3->mPointSize = 5.0f;
        if (auto* wf = dynamic_cast<PropsDialogWF*>(&dialog)) wf->mMaxLines = 7;
        return false;
    });
    runner.mChosenColor = 0x0000FF;
    InstalledRunner installed(runner);
    PropsDialog3D d3;
    PropsDialog2D d2;
    PropsDialogWF wf;
    for (PropsDialogBase* dialog : {static_cast<PropsDialogBase*>(&d3), static_cast<PropsDialogBase*>(&d2),
                                    static_cast<PropsDialogBase*>(&wf)}) {
        PlotDisplayProperties properties = Distinct();
        // EditProperties returns 0 even when the dialog is cancelled.
        EXPECT_EQ(dialog->EditProperties(properties), 0);
        EXPECT_TRUE(Same(properties, Distinct())) << dialog->Caption();
    }
    // One run per dialog, since each EditProperties call goes through the installed runner once.
    EXPECT_EQ(runner.mRuns, 3);
}

TEST(PlotPropertiesDialogs, OkCopiesOnlyTheExchangedFieldsBack) {
    ScriptedPlotPropertiesDialogRunner runner([](PropsDialogBase& dialog) {
        if (auto* d3 = dynamic_cast<PropsDialog3D*>(&dialog)) {
            d3->mPointSize = 4.0f;
            d3->mAlphaBlending = false;
            d3->mAlphaLevel = 0.1f;
        }
        if (auto* d2 = dynamic_cast<PropsDialog2D*>(&dialog)) {
            d2->mPointSize = 2.0f;
            d2->OnPositiveAxisColor();
        }
        if (auto* wf = dynamic_cast<PropsDialogWF*>(&dialog)) {
            wf->mLineSize = 3.0f;
            wf->mMaxLines = 99;
            wf->mSubsample = false;
        }
        // Returning true stands for OK, so the edited members are copied back.
        return true;
    });
    runner.mChosenColor = 0x00FF00;
    InstalledRunner installed(runner);

    PlotDisplayProperties p3 = Distinct();
    // The 3D dialog writes back point size, alpha blending and alpha level, and leaves the other
    // seven fields as Distinct set them.
    PropsDialog3D().EditProperties(p3);
    PlotDisplayProperties want3 = Distinct();
    want3.mPointSize = 4.0f;
    want3.mAlphaBlending = false;
    want3.mAlphaLevel = 0.1f;
    EXPECT_TRUE(Same(p3, want3));

    // Axis depth, subsample, maximum points and the negative-axis colour ride through.
    PlotDisplayProperties p2 = Distinct();
    PropsDialog2D().EditProperties(p2);
    PlotDisplayProperties want2 = Distinct();
    want2.mPointSize = 2.0f;
    want2.mPositiveAxisColor = 0x00FF00;
    EXPECT_TRUE(Same(p2, want2));

    // "Line size:" is the waveform line width; the line size keeps its 2.
    PlotDisplayProperties pw = Distinct();
    PropsDialogWF().EditProperties(pw);
    PlotDisplayProperties wantW = Distinct();
    wantW.mWaveformLineWidth = 3.0f;
    // The dialog's mMaxLines lands in the properties' mMaxPoints.
    wantW.mMaxPoints = 99;
    wantW.mSubsample = false;
    EXPECT_TRUE(Same(pw, wantW));
    EXPECT_EQ(pw.mLineSize, 2.0f);
}

TEST(PlotPropertiesDialogs, WithoutARunnerNothingChanges) {
    PlotDisplayProperties properties = Distinct();
    PropsDialog2D dialog;
    // With no runner installed, DoModal reports cancel, so EditProperties and the colour handler
    // leave everything as it was.
    EXPECT_EQ(dialog.DoModal(), DialogResultCancel);
    dialog.EditProperties(properties);
    dialog.OnPositiveAxisColor();
    EXPECT_TRUE(Same(properties, Distinct()));
}

TEST(PlotPropertiesDialogWindow, ShowsTheMembersAndSavesScreenshots) {
    PropsDialog3D d3;
    PropsDialog2D d2;
    PropsDialogWF wf;
    PlotDisplayProperties properties = Distinct();
    properties.mPointSize = 2.5f;
    ScriptedPlotPropertiesDialogRunner runner([&](PropsDialogBase& dialog) {
        // The window is built over the dialog the runner receives, so its fields show that
        // dialog's members as copied from properties.
        PlotPropertiesDialogWindow window(dialog);
        window.show();
        QApplication::processEvents();
        EXPECT_EQ(window.windowTitle().toStdString(), dialog.Caption());
        EXPECT_EQ(window.CheckBox(1050)->text(), "Alpha blending:             Alpha level:");
        EXPECT_TRUE(window.CheckBox(1050)->isChecked());
        // Floats appear in their shortest form, as in 0.75, 1.5 and -0.25.
        EXPECT_EQ(window.Edit(1051)->text(), "0.75");
        EXPECT_EQ(window.OkButton()->text(), "OK");
        if (&dialog == &wf) {
            EXPECT_EQ(window.Edit(1054)->text(), "1.5");
            EXPECT_EQ(window.Edit(1043)->text(), "-0.25");
            EXPECT_EQ(window.Edit(1049)->text(), "1234");
            EXPECT_EQ(window.CheckBox(1010)->text(), "Subsample data:   Maximum lines:");
            EXPECT_TRUE(window.CheckBox(1010)->isChecked());
        } else {
            EXPECT_EQ(window.Edit(1044)->text(), "2.5");
            // Only the 2D dialog has control 1045, the swatch that the end-to-end test clicks to
            // open the colour chooser.
            EXPECT_EQ(window.Control(1045) != nullptr, &dialog == &d2);
        }
        QDir().mkpath(OSTREVANT_SCREENSHOT_DIR);
        // One file per dialog, named by its template id, in the directory given by
        // OSTREVANT_SCREENSHOT_DIR; mkpath creates it when it is absent.
        const QString name = QStringLiteral(OSTREVANT_SCREENSHOT_DIR "/PropsDialog%1.png").arg(dialog.TemplateId());
        EXPECT_TRUE(window.grab().save(name));
        // Returning false cancels, so taking the screenshots leaves the properties untouched.
        return false;
    });
    InstalledRunner installed(runner);
    d3.EditProperties(properties);
    d2.EditProperties(properties);
    wf.EditProperties(properties);
    EXPECT_EQ(runner.mRuns, 3);
}

TEST(PlotPropertiesDialogWindow, BadFieldsKeepTheWindowOpenAndTheMembers) {
    // Each case puts one bad text into one field while the others hold good values, and expects
    // the matching message. 1e300 parses as a double but overflows a float, so it counts as no
    // number.
    const struct {
        int control;
        const char* text;
        const char* message;
    } cases[] = {
        {1054, "abc", "Enter a number."},
        {1054, "0", "Enter a number greater than 0."},
        {1054, "-1", "Enter a number greater than 0."},
        {1043, "inf", "Enter a number."},
        {1043, "1e300", "Enter a number."},   // a double, but no float
        {1049, "12x", "Enter an integer."},
        {1049, "2.5", "Enter an integer."},
        {1051, "", "Enter a number."},
    };
    for (const auto& c : cases) {
        PropsDialogWF dialog;
        dialog.mLineSize = 1.0f;
        dialog.mMaxLines = 10;
        PlotPropertiesDialogWindow window(dialog);
        // Line size 4 and the checked alpha box are good inputs that would change the members if
        // OK succeeded, so the checks at the end show that nothing was written.
        window.Edit(1054)->setText("4");
        window.CheckBox(1050)->setChecked(true);
        window.Edit(c.control)->setText(c.text);
        std::string shown;
        // The message box is modal, so its answer is queued before OK is clicked; the timer fires
        // inside the box's own event loop, records the text and closes the box.
        Soon([&] {
            if (auto* box = VisibleTopLevel<QMessageBox>()) {
                shown = box->text().toStdString();
                box->accept();
            }
        });
        window.OkButton()->click();
        // Lets events left after the box closed run before the result is read.
        QApplication::processEvents();
        EXPECT_EQ(shown, c.message) << c.control << " " << c.text;
        // The window stays open, so its result is still Rejected.
        EXPECT_EQ(window.result(), QDialog::Rejected) << c.text;
        EXPECT_EQ(dialog.mLineSize, 1.0f) << "nothing is written while a field is bad";
        EXPECT_FALSE(dialog.mAlphaBlending);
    }
}

// Any whole number of lines is a choice: 0 draws no waveform, a negative maximum one
// line; a point size of 0 is not.
TEST(PlotPropertiesDialogWindow, AnyMaximumLinesIsTakenButNoPointSizeOfZero) {
    // Includes the lowest 32-bit int, showing that the maximum has no range check.
    for (const char* text : {"0", "-1", "-2147483648"}) {
        PropsDialogWF waveform;
        waveform.mLineSize = 1.0f;
        waveform.mMaxLines = 10;
        PlotPropertiesDialogWindow waveformWindow(waveform);
        waveformWindow.Edit(1049)->setText(text);
        std::string shown;
        Soon([&] {
            if (auto* box = VisibleTopLevel<QMessageBox>()) {
                shown = box->text().toStdString();
                box->accept();
            }
        });
        waveformWindow.OkButton()->click();
        QApplication::processEvents();
        // No message box appears at all, so shown stays empty.
        EXPECT_EQ(shown, "") << text;
        EXPECT_EQ(waveformWindow.result(), QDialog::Accepted) << text;
        EXPECT_EQ(waveform.mMaxLines, std::stoi(text));
    }

    PropsDialog3D d3;
    PropsDialog2D d2;
    for (PropsDialogBase* dialog : {static_cast<PropsDialogBase*>(&d3), static_cast<PropsDialogBase*>(&d2)}) {
        PlotPropertiesDialogWindow window(*dialog);
        // Both point-size dialogs refuse 0 with the greater-than-0 message.
        window.Edit(1044)->setText("0");
        std::string shown;
        Soon([&] {
            if (auto* box = VisibleTopLevel<QMessageBox>()) {
                shown = box->text().toStdString();
                box->accept();
            }
        });
        window.OkButton()->click();
        QApplication::processEvents();
        EXPECT_EQ(shown, "Enter a number greater than 0.") << dialog->TemplateId();
        EXPECT_EQ(window.result(), QDialog::Rejected) << dialog->TemplateId();
    }
}

TEST(PlotPropertiesDialogWindow, OkWritesTheFieldsWithBlanksAndPlusSigns) {
    PropsDialogWF dialog;
    PlotPropertiesDialogWindow window(dialog);
    // Blanks around the text and a leading plus sign are accepted: " +2.5 " gives 2.5.
    window.Edit(1054)->setText(" +2.5 ");
    window.Edit(1043)->setText("-0.75");
    window.Edit(1049)->setText("300");
    window.CheckBox(1010)->setChecked(true);
    window.Edit(1051)->setText("0.2");
    window.OkButton()->click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_FLOAT_EQ(dialog.mLineSize, 2.5f);
    EXPECT_FLOAT_EQ(dialog.mAxisDepth, -0.75f);
    EXPECT_EQ(dialog.mMaxLines, 300);
    EXPECT_TRUE(dialog.mSubsample);
    EXPECT_FLOAT_EQ(dialog.mAlphaLevel, 0.2f);
}

// The desktop runner end to end: the swatch opens Qt's colour chooser, whose choice
// reaches the plot only through the dialog's OK.
TEST(PlotPropertiesDialogWindow, ChosenColourReachesThePlotOnlyWithOk) {
    // The desktop runner opens real modal windows, so every answer is queued with Soon before the
    // call that blocks.
    QtPlotPropertiesDialogRunner runner;
    InstalledRunner installed(runner);
    const struct {
        bool chooserOk;
        bool dialogOk;
        COLORREF expected;
    } cases[] = {
        {true, true, MakeColorRef(0, 200, 10)},
        {false, true, 0x112233},   // a cancelled chooser keeps the old colour
        {true, false, 0x112233},   // a cancelled dialog forgets the chosen one
    };
    for (const auto& c : cases) {
        PlotDisplayProperties properties = Distinct();
        PropsDialog2D dialog;
        // Once the properties window's loop turns, this finds it, queues the chooser's answer and
        // clicks the swatch. That click blocks in the chooser's loop until the answer runs, and
        // only then does OK or Cancel close the properties window.
        Soon([&] {
            auto* window = VisibleTopLevel<PlotPropertiesDialogWindow>();
            ASSERT_NE(window, nullptr);
            Soon([&] {
                auto* chooser = VisibleTopLevel<QColorDialog>();
                ASSERT_NE(chooser, nullptr);
                chooser->setCurrentColor(QColor(0, 200, 10));
                c.chooserOk ? chooser->accept() : chooser->reject();
            });
            qobject_cast<QPushButton*>(window->Control(1045))->click();
            (c.dialogOk ? window->OkButton() : window->CancelButton())->click();
        });
        // Blocks until the queued actions have closed both windows.
        dialog.EditProperties(properties);
        EXPECT_EQ(properties.mPositiveAxisColor, c.expected) << c.chooserOk << c.dialogOk;
        // Only the positive-axis colour goes through the swatch, so the negative one keeps
        // Distinct's value in every case.
        EXPECT_EQ(properties.mNegativeAxisColor, 0x445566u);
    }
}
