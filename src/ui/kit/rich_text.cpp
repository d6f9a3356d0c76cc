#include "ui/kit/rich_text.h"

#include <QColor>

#include "ui/theme/style_box.h"

QString rich_escape(const QString& text) {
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
    return QStringLiteral("<span style=\"color:%1\">%2</span>").arg(rich_color_name(color), rich_escape(text));
}

QString rich_color(const std::string& text, const Color& color) {
    return rich_color(QString::fromStdString(text), color);
}

void make_plain(QLabel* label) {
    if (label) label->setTextFormat(Qt::PlainText);
}

PlainLabel::PlainLabel(QWidget* parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

PlainLabel::PlainLabel(const QString& text, QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setText(text);
}
