#pragma once
// QtFeatureDialogRunner: the FeatureDialogRunner of the desktop program: shows a
// FeatureDialogWindow modally over a parent window (which may be null). Owned by the
// application and installed in the spike data container; user-interface thread only.

#include <QPointer>
#include <QWidget>

#include "features/FeatureDialogRunner.h"

class QtFeatureDialogRunner : public FeatureDialogRunner {
public:
    explicit QtFeatureDialogRunner(QWidget* parent = nullptr) : mParent(parent) {}
    void SetParent(QWidget* parent) { mParent = parent; }

    bool Run(FeatureDialog& dialog) override;

private:
    QPointer<QWidget> mParent;
};
