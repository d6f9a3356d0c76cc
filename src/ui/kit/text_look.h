#pragma once

#include "common/color.h"

class QWidget;

// The text colour (WindowText) and pixel size of a label or other text
// widget; nothing for null.
void set_text_look(QWidget* widget, const Color& color, int pixel_size);
