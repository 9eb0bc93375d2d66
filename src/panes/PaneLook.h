#pragma once
// PaneLook: the look the side panes share: light grey text on a near-black background
// (red 2, green 0, blue 0) in the desktop's default interface font, or 8-point
// "MS Sans Serif" when there is none. User-interface thread only.

#include <QColor>

class QWidget;

namespace PaneLook {

inline const QColor Background{2, 0, 0};
inline const QColor TreeText{0xB0, 0xB0, 0xB0};
inline const QColor ReportText{0xD0, 0xD0, 0xD0};

// Gives `view` the pane font and the background with `text` as its text colour.
void Apply(QWidget* view, const QColor& text);

}  // namespace PaneLook
