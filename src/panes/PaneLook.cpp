/*
 * Sets a widget's font and colours: the system general font, or the named fallback when that font
 * has no family, with Background behind it and `text` as its text colour.
 */
#include "panes/PaneLook.h"

#include <QFont>
#include <QFontDatabase>
#include <QPalette>
#include <QWidget>

void PaneLook::Apply(QWidget* view, const QColor& text) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    if (font.family().isEmpty()) font = QFont(QStringLiteral("MS Sans Serif"), 8);
    view->setFont(font);
    QPalette palette = view->palette();
    for (QPalette::ColorRole role : {QPalette::Base, QPalette::Window, QPalette::AlternateBase})
        palette.setColor(role, Background);
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText}) palette.setColor(role, text);
    view->setPalette(palette);
    // Without auto-fill the widget would not paint the Window colour it was just given.
    view->setAutoFillBackground(true);
}
