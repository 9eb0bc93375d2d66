/*
 * Shows a FeatureDialogWindow modally with the normal cursor; true only when it closes with OK.
 */
#include "features/qt/QtFeatureDialogRunner.h"

#include "features/qt/FeatureDialogWindow.h"
#include "platform/qt/OverrideCursorPause.h"

bool QtFeatureDialogRunner::Run(FeatureDialog& dialog) {
    const platform::OverrideCursorPause normalCursor;
    FeatureDialogWindow window(dialog, mParent);
    return window.exec() == QDialog::Accepted;
}
