#pragma once
// MvlToolTip: an empty tool-tip window, a bare widget that draws nothing of its own. The
// waveform tip uses its own window (QtToolTipWindow); nothing in the application
// creates an MvlToolTip. Owned by whoever makes it, or by its parent widget;
// user-interface thread only.

#include <QWidget>

class MvlToolTip : public QWidget {
public:
    explicit MvlToolTip(QWidget* parent = nullptr);
    ~MvlToolTip() override;
};
