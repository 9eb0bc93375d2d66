#pragma once
// KlustaKwikDialogWindow: the modal "KlustaKwik Interface" window over a
// KlustaKwikDialog's members: the eight feature check boxes captioned with the feature
// strings, the "Only write feature files" button, one field per KlustaKwik option
// (DistThresh between "ln(" and ")"), the command line that Run will start, read-only
// and following every edit of the fields, and "Run" and "Cancel". Both closing buttons first check every field (an
// integer field refuses anything but an integer with "Enter an integer.", a number field
// anything but a number with "Enter a number.") and write the fields into the members
// only when all are good. Lives on the stack of the runner that shows it;
// user-interface thread only.

#include <QDialog>

#include "data/KlustaKwikDialog.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class KlustaKwikDialogWindow : public QDialog {
    Q_OBJECT
public:
    KlustaKwikDialogWindow(KlustaKwikDialog& dialog, QWidget* parent = nullptr);

    QCheckBox* FeatureBox(int index) const { return mFeatureBoxes[index]; }
    // A parameter field by its option name, e.g. "MaxIter"; null for another name.
    QLineEdit* Field(const QString& option) const;
    QPlainTextEdit* CommandLine() const { return mCommandLine; }
    QPushButton* OnlyWriteButton() const { return mOnlyWriteButton; }
    QPushButton* RunButton() const { return mRunButton; }

    // "Run".
    void accept() override;

private:
    // One option field bound to an int or a float member.
    struct Option {
        const char* name;
        int controlId;
        int KlustaKwikDialog::*intMember;
        float KlustaKwikDialog::*floatMember;
        QLineEdit* field = nullptr;
    };

    void OnOnlyWriteFeatureFiles();
    // Reads every field in order into `into`'s members; on the first bad one, its option
    // and the complaint come back and `into` is left as it was.
    bool ReadFields(KlustaKwikDialog& into, const Option*& bad, const char*& complaint) const;
    // Checks every field in order, telling the user about the first bad one; on success
    // writes all fields and check boxes into the members.
    bool SaveFields();
    // The command line field after an edit: the command the present fields would run.
    void UpdateCommandLine();

    KlustaKwikDialog& mDialog;
    QCheckBox* mFeatureBoxes[KlustaKwikDialog::NumFeatures] = {};
    std::vector<Option> mOptions;
    QPlainTextEdit* mCommandLine = nullptr;
    QPushButton* mOnlyWriteButton = nullptr;
    QPushButton* mRunButton = nullptr;
};
