#pragma once

#include <QString>

#include <string>

#include "common/color.h"

class QLabel;
class QWidget;
class Services;

// What the three residence screens share: their labels' looks, the cost
// table's names, occupant names and their log lines.

// The pixel size of the residence screens' buttons and name input.
inline constexpr int RESIDENCE_BUTTON_PX = 17;

// Pixel font size and text colour (through the palette).
void style_residence_label(QLabel* label, const Color& color, int pixel_size);
void set_label_pixel_size(QLabel* label, int pixel_size);
// A plain-text label in that look, added to parent's layout when it has one.
QLabel* add_residence_line(QWidget* parent, const QString& text, const Color& color, int pixel_size);

// The cost keys in the order they are shown, with their names.
struct ResidenceCostKey {
    const char* key;
    const char* name;
};
inline constexpr ResidenceCostKey kResidenceCostKeys[] = {
    {"stone", "灵石"},
    {"vein_low", "低阶灵脉"},
    {"vein_mid", "中阶灵脉"},
    {"vein_high", "高阶灵脉"},
    {"spirit_marrow_primal", "混元灵髓"},
};

// The name of the disciple whose id is the number in id_text, or "弟子%s"
// with the id text when the roster is absent or knows no such disciple.
std::string residence_occupant_name(Services& services, const std::string& id_text);

// A system line stamped with the clock's month (0 without the clock);
// nothing without the log.
void residence_log(Services& services, const std::string& text, const Color& color);

// A scroll area that shows what lies beneath it (the popup's panel).
void make_scroll_clear(QWidget* scroll_area);

// Frees every child widget of box at the end of the frame and takes it out
// of box's layout at once, so new content can follow in the same frame.
void clear_residence_box(QWidget* box);
