#pragma once
// QtPlotPropertiesDialogRunner: the PlotPropertiesDialogRunner of the desktop program:
// a PlotPropertiesDialogWindow over a parent window (which may be null), and Qt's
// colour chooser. Owned by the application, installed in
// PlotPropertiesDialogRunner::mInstalled; user-interface thread only.

#include <QPointer>
#include <QWidget>

#include "plots/PlotPropertiesDialogRunner.h"

class QtPlotPropertiesDialogRunner : public PlotPropertiesDialogRunner {
public:
    explicit QtPlotPropertiesDialogRunner(QWidget* parent = nullptr) : mParent(parent) {}
    void SetParent(QWidget* parent) { mParent = parent; }

    bool Run(PropsDialogBase& dialog) override;
    COLORREF ChooseColor(COLORREF preset) override;

private:
    QPointer<QWidget> mParent;
};
