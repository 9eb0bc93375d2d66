/*
 * Shows the property dialog and Qt's colour chooser modally, pausing any override cursor while
 * each is open.
 */
#include "plots/qt/QtPlotPropertiesDialogRunner.h"

#include <QColorDialog>

#include "platform/qt/OverrideCursorPause.h"
#include "plots/qt/PlotPropertiesDialogWindow.h"

bool QtPlotPropertiesDialogRunner::Run(PropsDialogBase& dialog) {
    const platform::OverrideCursorPause normalCursor;
    PlotPropertiesDialogWindow window(dialog, mParent);
    // exec blocks until the window closes; Accepted comes only from accept, after SaveFields has
    // written the fields.
    return window.exec() == QDialog::Accepted;
}

COLORREF QtPlotPropertiesDialogRunner::ChooseColor(COLORREF preset) {
    const platform::OverrideCursorPause normalCursor;
    const QColor chosen = QColorDialog::getColor(QColor(ColorRefRed(preset), ColorRefGreen(preset), ColorRefBlue(preset)),
                                                 mParent, QString());
    // A cancelled chooser returns an invalid QColor, so the preset comes back unchanged.
    return chosen.isValid() ? MakeColorRef(chosen.red(), chosen.green(), chosen.blue()) : preset;
}
