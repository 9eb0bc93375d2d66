#pragma once
// PlotPropertiesDialogWindow: the modal window of one display-property dialog, laid
// out from the dialog's controls in dialog units, with OK and Cancel. OK checks every
// edit (a bad one is named in a message, "Enter a number." or "Enter an integer.", and
// the window stays open) and only then writes the edits and check boxes into the
// dialog's members. A click on a colour swatch runs the dialog's colour chooser at once.
// Lives on the stack of the runner that shows it; user-interface thread only.

#include <QDialog>
#include <vector>

#include "plots/PlotPropertiesDialogs.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QWidget;

class PlotPropertiesDialogWindow : public QDialog {
    Q_OBJECT
public:
    explicit PlotPropertiesDialogWindow(PropsDialogBase& dialog, QWidget* parent = nullptr);

    // The control with the given identifier, or null.
    QLineEdit* Edit(int controlId) const;
    QCheckBox* CheckBox(int controlId) const;
    QWidget* Control(int controlId) const;
    QPushButton* OkButton() const { return mOkButton; }
    QPushButton* CancelButton() const { return mCancelButton; }

    void accept() override;

private:
    struct Bound {
        PropsControl control;
        QWidget* widget = nullptr;
    };

    bool SaveFields();
    void ChooseSwatchColor(const Bound& bound);
    static void PaintSwatch(QWidget* swatch, COLORREF color);

    PropsDialogBase& mDialog;
    std::vector<Bound> mBound;
    QPushButton* mOkButton = nullptr;
    QPushButton* mCancelButton = nullptr;
};
