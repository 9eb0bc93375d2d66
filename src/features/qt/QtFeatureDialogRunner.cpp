#include "features/qt/QtFeatureDialogRunner.h"

#include "features/qt/FeatureDialogWindow.h"

bool QtFeatureDialogRunner::Run(FeatureDialog& dialog) {
    FeatureDialogWindow window(dialog, mParent);
    return window.exec() == QDialog::Accepted;
}
