/*
 * Shows the KlustaKwik window modally and reports whether it was closed by Run or "Only write
 * feature files".
 */
#include "data/qt/QtKlustaKwikDialogRunner.h"

#include "data/qt/KlustaKwikDialogWindow.h"
#include "platform/qt/OverrideCursorPause.h"

bool QtKlustaKwikDialogRunner::Run(KlustaKwikDialog& dialog) {
    const platform::OverrideCursorPause normalCursor;
    KlustaKwikDialogWindow window(dialog, mParent);
    return window.exec() == QDialog::Accepted;
}
