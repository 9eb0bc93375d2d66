#pragma once
// QtKlustaKwikDialogRunner: the KlustaKwikDialogRunner of the desktop program: shows a
// KlustaKwikDialogWindow modally over a parent window (which may be null). Owned by the
// application and installed in the spike data container; user-interface thread only.

#include <QPointer>
#include <QWidget>

#include "data/KlustaKwikDialogRunner.h"

class QtKlustaKwikDialogRunner : public KlustaKwikDialogRunner {
public:
    explicit QtKlustaKwikDialogRunner(QWidget* parent = nullptr) : mParent(parent) {}
    void SetParent(QWidget* parent) { mParent = parent; }

    bool Run(KlustaKwikDialog& dialog) override;

private:
    QPointer<QWidget> mParent;
};
