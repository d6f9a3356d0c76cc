/*
 * Holds the label looks, line building, name lookup and logging that the residence screens share.
 * The functions keep no state; they work on the widget or services passed in. A screen redraws by
 * emptying its box with clear_residence_box and then adding lines with add_residence_line.
 */
#include "ui/residence/residence_style.h"

#include "common/tool_utils.h"
#include "disciple/disciple_data.h"
#include "managers/disciple_manager.h"
#include "managers/game_time_manager.h"
#include "managers/log_manager.h"
#include "services.h"

#include <QLabel>
#include <QLayout>
#include <QScrollArea>

#include <charconv>

#include "ui/kit/frame_end.h"
#include "ui/kit/rich_text.h"
#include "ui/theme/style_box.h"

void set_label_pixel_size(QLabel* label, int pixel_size) {
    if (!label) return;
    // The font is copied, changed and set back, so family and weight stay as they were.
    QFont font = label->font();
    font.setPixelSize(pixel_size);
    label->setFont(font);
}

void style_residence_label(QLabel* label, const Color& color, int pixel_size) {
    if (!label) return;
    set_label_pixel_size(label, pixel_size);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, to_qcolor(color));
    label->setPalette(pal);
}

// Returns the label so that the caller can adjust it further, as the empty-list hint does with its
// alignment.
QLabel* add_residence_line(QWidget* parent, const QString& text, const Color& color, int pixel_size) {
    auto* label = new PlainLabel(text, parent);
    label->setWordWrap(true);
    style_residence_label(label, color, pixel_size);
    if (parent && parent->layout()) parent->layout()->addWidget(label);
    // Shown now, not on the next turn of the event loop as a layout would.
    label->show();
    return label;
}

std::string residence_occupant_name(Services& services, const std::string& id_text) {
    std::int64_t id = 0;
    const char* first = id_text.data();
    const char* last = first + id_text.size();
    const auto [end, ec] = std::from_chars(first, last, id);
    // The whole text must be a number. "12" is looked up as id 12, while "12a" stops before the
    // end and gives "弟子12a". Empty text and numbers too large for 64 bits also fall through.
    if (ec == std::errc() && end == last && services.DiscipleManager) {
        if (auto d = services.DiscipleManager->get_disciple(id)) return d->name;
    }
    return "弟子" + id_text;
}

void residence_log(Services& services, const std::string& text, const Color& color) {
    if (!services.LogManager) return;
    const std::int64_t months = services.GameTimeManager ? services.GameTimeManager->total_months : 0;
    services.LogManager->add_log(months, text, color);
}

void clear_residence_box(QWidget* box) {
    if (!box) return;
    for (QWidget* child : box->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Taken out first, because the child itself lives on until the end of the frame and would
        // still take up room among the new lines.
        if (box->layout()) box->layout()->removeWidget(child);
        FrameEnd::free_later(child);
    }
    // Stretches and spacers of the old content go too.
    if (QLayout* l = box->layout()) {
        while (QLayoutItem* item = l->takeAt(0)) delete item;
    }
}

// Ignores null and widgets that are not a QScrollArea. Area, viewport and content can each paint a
// background, and QScrollArea turns filling on for its content in setWidget, so all three are
// switched off.
void make_scroll_clear(QWidget* scroll_area) {
    auto* area = qobject_cast<QScrollArea*>(scroll_area);
    if (!area) return;
    area->setAutoFillBackground(false);
    area->viewport()->setAutoFillBackground(false);
    if (QWidget* content = area->widget()) content->setAutoFillBackground(false);
}
