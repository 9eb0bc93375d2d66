#include "data/qt/QtKlustaKwikDialogRunner.h"

#include "data/qt/KlustaKwikDialogWindow.h"

bool QtKlustaKwikDialogRunner::Run(KlustaKwikDialog& dialog) {
    KlustaKwikDialogWindow window(dialog, mParent);
    return window.exec() == QDialog::Accepted;
}
