#include "ui/kit/text_look.h"

#include <QWidget>

#include "ui/theme/style_box.h"

void set_text_look(QWidget* widget, const Color& color, int pixel_size) {
    if (!widget) return;
    QPalette pal = widget->palette();
    pal.setColor(QPalette::WindowText, to_qcolor(color));
    widget->setPalette(pal);
    QFont font = widget->font();
    font.setPixelSize(pixel_size);
    widget->setFont(font);
}
