/*
 * Sets the look of labels, clears scroll area backgrounds and turns a book grade into a colour.
 * Both grade functions take one path: the table's text is parsed and written as hex, and the Color
 * version parses that hex again, so the two agree.
 */
#include "ui/sutra/sutra_style.h"

#include "data/game_data_skills.h"

#include <QColor>
#include <QLabel>
#include <QPalette>
#include <QScrollArea>

#include "ui/theme/style_box.h"

void set_sutra_label_look(QLabel* label, const Color& color, int pixel_size) {
    if (!label) return;
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, to_qcolor(color));
    label->setPalette(pal);
    set_sutra_font_size(label, pixel_size);
}

void set_sutra_font_size(QWidget* widget, int pixel_size) {
    if (!widget) return;
    QFont font = widget->font();
    font.setPixelSize(pixel_size);
    widget->setFont(font);
}

void make_sutra_scroll_clear(QWidget* scroll_area) {
    auto* scroll = qobject_cast<QScrollArea*>(scroll_area);
    if (!scroll) return;
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    // The content widget is null until one has been set.
    if (QWidget* inner = scroll->widget()) inner->setAutoFillBackground(false);
}

QString sutra_grade_hex(std::int64_t grade) {
    const std::string_view text = GameData::skill_grade_color(grade);
    QColor color(QString::fromUtf8(text.data(), qsizetype(text.size())));
    // An invalid QColor would be named "#000000", so unreadable table text would come out black
    // without this.
    if (!color.isValid()) color = Qt::white;
    return color.name(QColor::HexRgb);
}

Color sutra_grade_color(std::int64_t grade) {
    const QColor c(sutra_grade_hex(grade));
    return Color{c.redF(), c.greenF(), c.blueF(), 1.0};
}
