#pragma once
// FeatureDialogWindow: the modal "Feature Selection" window over a FeatureDialog's
// members: eight rows, each with a feature list, an electrode list, a first- and a
// last-sample list and a parameter field, in two columns (rows 0..3 left, 4..7 right),
// with OK and Cancel. It fills and selects its controls from the members when built,
// keeps the sample lists' enabling in step with the feature chosen, and writes the
// controls back into the members only on OK. Lives on the stack of the runner that
// shows it; user-interface thread only.

#include <QDialog>

#include "features/FeatureDialog.h"

class QComboBox;
class QLineEdit;
class QListWidget;

class FeatureDialogWindow : public QDialog {
    Q_OBJECT
public:
    FeatureDialogWindow(FeatureDialog& dialog, QWidget* parent = nullptr);

    QListWidget* FeatureList(int row) const { return mRows[row].featureList; }
    QComboBox* Electrode(int row) const { return mRows[row].electrode; }
    QComboBox* FirstSample(int row) const { return mRows[row].firstSample; }
    QComboBox* LastSample(int row) const { return mRows[row].lastSample; }
    QLineEdit* Parameter(int row) const { return mRows[row].parameter; }

    // OK: the controls into the members, then close with OK.
    void accept() override;

private:
    struct Row {
        QListWidget* featureList = nullptr;
        QComboBox* electrode = nullptr;
        QComboBox* firstSample = nullptr;
        QComboBox* lastSample = nullptr;
        QLineEdit* parameter = nullptr;
    };

    QWidget* BuildRow(int row);
    void OnSelChangeFeatureList(int row);

    FeatureDialog& mDialog;
    Row mRows[FeatureDialog::NumRows];
};
