#include "plots/qt/QtPlotPropertiesDialogRunner.h"

#include <QColorDialog>

#include "plots/qt/PlotPropertiesDialogWindow.h"

bool QtPlotPropertiesDialogRunner::Run(PropsDialogBase& dialog) {
    PlotPropertiesDialogWindow window(dialog, mParent);
    return window.exec() == QDialog::Accepted;
}

COLORREF QtPlotPropertiesDialogRunner::ChooseColor(COLORREF preset) {
    const QColor chosen = QColorDialog::getColor(QColor(ColorRefRed(preset), ColorRefGreen(preset), ColorRefBlue(preset)),
                                                 mParent, QString());
    return chosen.isValid() ? MakeColorRef(chosen.red(), chosen.green(), chosen.blue()) : preset;
}
