/*
 * Sets font size and text colour by copying a widget's palette or font, changing the one property
 * and setting the copy back, so its other roles and attributes stay as they were.
 */
#include "ui/kit/text_look.h"

#include <QLabel>
#include <QWidget>

#include "ui/theme/style_box.h"

namespace {

void apply_look(QWidget* widget, const Color& color, int pixel_size, const bool* bold) {
    QPalette pal = widget->palette();
    pal.setColor(QPalette::WindowText, to_qcolor(color));
    widget->setPalette(pal);
    QFont font = widget->font();
    font.setPixelSize(pixel_size);
    // Null keeps the widget's present weight, while a pointer to false clears bold.
    if (bold) font.setBold(*bold);
    widget->setFont(font);
}

}  // namespace

void set_pixel_size(QWidget* widget, int pixel_size) {
    if (!widget) return;
    QFont font = widget->font();
    font.setPixelSize(pixel_size);
    widget->setFont(font);
}

void set_text_look(QWidget* widget, const Color& color, int pixel_size) {
    if (widget) apply_look(widget, color, pixel_size, nullptr);
}

void set_plain_label_look(QLabel* label, const Color& color, int pixel_size, bool bold) {
    if (!label) return;
    label->setTextFormat(Qt::PlainText);
    apply_look(label, color, pixel_size, &bold);
}
