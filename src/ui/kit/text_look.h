#pragma once

#include "common/color.h"

class QLabel;
class QWidget;

// The font's pixel size of a widget; nothing for null.
void set_pixel_size(QWidget* widget, int pixel_size);
// The text colour (WindowText) and pixel size of a label or other text
// widget; nothing for null.
void set_text_look(QWidget* widget, const Color& color, int pixel_size);
// The same for a label that shows plain text, bold or not.
void set_plain_label_look(QLabel* label, const Color& color, int pixel_size, bool bold = false);
