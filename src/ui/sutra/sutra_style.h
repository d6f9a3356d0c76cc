#pragma once

#include <QString>

#include <cstdint>

#include "common/color.h"

class QLabel;
class QWidget;

// Looks shared by the pavilion page and its add-book popup.

// Pixel font size and text colour (through the palette).
void set_sutra_label_look(QLabel* label, const Color& color, int pixel_size);
void set_sutra_font_size(QWidget* widget, int pixel_size);
// A scroll area that shows what lies beneath it.
void make_sutra_scroll_clear(QWidget* scroll_area);

// The colour of a book grade; white for a grade outside the table.
Color sutra_grade_color(std::int64_t grade);
// The same as "#rrggbb".
QString sutra_grade_hex(std::int64_t grade);
