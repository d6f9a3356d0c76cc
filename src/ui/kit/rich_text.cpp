/*
 * Turns game text into what a QLabel can show: escaped HTML, coloured spans, runs split at colour
 * tags, or labels fixed to plain text. The std::string forms convert and hand over to the QString
 * forms.
 */
#include "ui/kit/rich_text.h"

#include <QColor>

#include <algorithm>
#include <cctype>

#include "ui/theme/style_box.h"

QString rich_escape(const QString& text) {
    // Escaping comes first; the other way round, the inserted line breaks would be escaped and
    // show as text.
    QString out = text.toHtmlEscaped();
    out.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    return out;
}

QString rich_escape(const std::string& text) { return rich_escape(QString::fromStdString(text)); }

QString rich_color_name(const Color& color) {
    const QColor c = to_qcolor(color);
    return c.alpha() == 255 ? c.name(QColor::HexRgb) : c.name(QColor::HexArgb);
}

QString rich_color(const QString& text, const Color& color) {
    // Both arguments go into one arg() call, which replaces in a single pass, so a "%1" within the
    // text stays as it is.
    return QStringLiteral("<span style=\"color:%1\">%2</span>").arg(rich_color_name(color), rich_escape(text));
}

QString rich_color(const std::string& text, const Color& color) {
    return rich_color(QString::fromStdString(text), color);
}

QList<ColorRun> split_color_tags(const QString& text) {
    static const QString kOpen = QStringLiteral("[color=");
    static const QString kClose = QStringLiteral("[/color]");
    QList<ColorRun> runs;
    QString plain;
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype open = text.indexOf(kOpen, at);
        if (open < 0) break;
        // A failed search carries on as -1 and empty strings, down to the one test that rejects
        // the tag.
        const qsizetype name_end = text.indexOf(u']', open + kOpen.size());
        const qsizetype close = name_end < 0 ? -1 : text.indexOf(kClose, name_end + 1);
        const QString name = name_end < 0 ? QString() : text.mid(open + kOpen.size(), name_end - open - kOpen.size());
        const QString inner = close < 0 ? QString() : text.mid(name_end + 1, close - name_end - 1);
        // isxdigit() is defined only for unsigned char values, hence the limit to ASCII before it.
        const auto hex_digit = [](QChar c) { return c.unicode() < 128 && std::isxdigit(c.unicode()); };
        // Seven characters are "#" and six digits, nine add two digits of alpha in front.
        const bool hex = (name.size() == 7 || name.size() == 9) && name.startsWith(u'#') &&
                         std::all_of(name.begin() + 1, name.end(), hex_digit);
        if (close < 0 || !hex || inner.contains(kOpen)) {
            // Not a tag: the bracket is text, look again after it.
            plain += text.mid(at, open + 1 - at);
            // Moving on by one character keeps the loop going forward and still finds a complete
            // pair nested inside: the outer opening stays text, the inner pair gives a coloured
            // run.
            at = open + 1;
            continue;
        }
        plain += text.mid(at, open - at);
        if (!plain.isEmpty()) runs.push_back({plain, QColor()});
        plain.clear();
        if (!inner.isEmpty()) runs.push_back({inner, QColor::fromString(name)});
        at = close + kClose.size();
    }
    plain += text.mid(at);
    if (!plain.isEmpty()) runs.push_back({plain, QColor()});
    return runs;
}

void make_plain(QLabel* label) {
    if (label) label->setTextFormat(Qt::PlainText);
}

PlainLabel::PlainLabel(QWidget* parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

PlainLabel::PlainLabel(const QString& text, QWidget* parent) : QLabel(parent) {
    // Set before the text, as a QLabel otherwise guesses from the content whether it is rich text.
    setTextFormat(Qt::PlainText);
    setText(text);
}
