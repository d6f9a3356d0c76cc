#pragma once

#include <QColor>
#include <QLabel>
#include <QList>
#include <QString>

#include <string>

#include "common/color.h"

// Rich-text labels escape every name they embed, so "<" and "&" in a name
// show as they are; data labels show game text as plain text.

// HTML-escaped text ("<" "&" ">" quotes); newlines become <br>.
QString rich_escape(const std::string& text);
QString rich_escape(const QString& text);
// The escaped text in a colour span.
QString rich_color(const std::string& text, const Color& color);
QString rich_color(const QString& text, const Color& color);
// "#rrggbb" or "#aarrggbb" when not opaque: a colour for rich text.
QString rich_color_name(const Color& color);

// Game text may colour a part of itself with "[color=#rrggbb]...[/color]"
// (or #aarrggbb), the managers' log lines do. The text in runs, each with the
// colour of its tag or none; only a complete, unnested pair with a valid
// colour counts as a tag, everything else (other bracketed words, a tag left
// open) stays text as written.
struct ColorRun {
    QString text;
    QColor color;  // invalid: the surrounding colour
};
QList<ColorRun> split_color_tags(const QString& text);

// Shows the label's text as plain text. Null is ignored.
void make_plain(QLabel* label);

// A label that shows plain text from the start (registered in the loader).
class PlainLabel : public QLabel {
    Q_OBJECT
public:
    explicit PlainLabel(QWidget* parent = nullptr);
    explicit PlainLabel(const QString& text, QWidget* parent = nullptr);
};
