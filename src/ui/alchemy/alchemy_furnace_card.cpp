/*
 * Draws one furnace as a card and turns button clicks into signals that carry its furnace index.
 * The controls are looked up in bind_controls, which create runs after loading the layout and
 * refresh tries again when needed. A record given to refresh is classed by state_of, and
 * show_record rewrites icon, texts, progress and button visibility from that one state. The card
 * changes no furnace itself: whoever receives the signals acts, and the outcome shows when the
 * next record arrives.
 */
#include "ui/alchemy/alchemy_furnace_card.h"

#include "common/tool_utils.h"
#include "data/palette.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>
#include <fmt/printf.h>

#include "ui/alchemy/tree_popup.h"
#include "ui/kit/find_control.h"
#include "ui/kit/rich_text.h"
#include "ui/kit/ui_context.h"
#include "ui/kit/ui_loader.h"
#include "ui/theme/control_style.h"
#include "ui/theme/ui_theme.h"

using ToolUtils::get_dict_bool;
using ToolUtils::get_dict_float;
using ToolUtils::get_dict_int;
using ToolUtils::get_dict_string;

namespace {
const QString kTag = QStringLiteral("AlchemyFurnaceCard");
}  // namespace

AlchemyFurnaceCard::AlchemyFurnaceCard(UiContext& ctx, QWidget* parent) : QWidget(parent), _ctx(ctx) {}

AlchemyFurnaceCard* AlchemyFurnaceCard::create(UiContext& ctx, QWidget* parent) {
    auto* card = ctx.loader().load_as<AlchemyFurnaceCard>(QStringLiteral("ui/alchemy/AlchemyFurnaceCard"), parent, kTag);
    if (card) card->bind_controls();
    return card;
}

// Returns true once the controls are bound; later calls leave at the first test, so the click
// handlers are connected a single time. When the title label is missing, _bound stays false and a
// later call can try again.
bool AlchemyFurnaceCard::bind_controls() {
    if (_bound) return true;
    // Made bare (not from the layout), the card has nothing to bind yet.
    if (!findChild<QLabel*>(QStringLiteral("FurnaceTitle"))) return false;
    _bound = true;
    set_card_panel(this, 12);
    _title = find_control<QLabel>(this, u"FurnaceTitle", kTag);
    _icon = find_control<QLabel>(this, u"IconPanel/IconLabel", kTag);
    _name = find_control<QLabel>(this, u"NameLabel", kTag);
    _desc = find_control<QLabel>(this, u"DescLabel", kTag);
    _progress = find_control<QProgressBar>(this, u"ProgressBar", kTag);
    _progress_label = find_control<QLabel>(this, u"ProgressLabel", kTag);
    _assign = find_control<QPushButton>(this, u"ButtonRow/AssignBtn", kTag);
    _recipe = find_control<QPushButton>(this, u"ButtonRow/RecipeBtn", kTag);
    _release = find_control<QPushButton>(this, u"ButtonRow/ReleaseBtn", kTag);
    _stop = find_control<QPushButton>(this, u"ButtonRow/StopBtn", kTag);
    for (QLabel* l : {_title.data(), _icon.data(), _name.data(), _desc.data(), _progress_label.data()}) make_plain(l);
    set_popup_label_look(_title, UiStyleManager::C_SEM_TEXT_ACCENT, 18);
    set_popup_label_look(_icon, UiStyleManager::C_SEM_TEXT_SECONDARY, 40);
    set_popup_label_look(_name, UiStyleManager::C_SEM_TEXT_PRIMARY, 16);
    set_popup_label_look(_desc, UiStyleManager::C_SEM_TEXT_SECONDARY, 14);
    set_popup_label_look(_progress_label, UiStyleManager::C_SEM_TEXT_SECONDARY, 14);
    // Matches the whole percent that show_record writes.
    if (_progress) _progress->setRange(0, 100);
    style_progress_bar(_progress, UiStyleManager::C_SEM_TEXT_ACCENT);
    if (QWidget* icon_panel = find_widget_quiet(this, u"IconPanel")) {
        set_style_override(icon_panel, StyleSlot::Panel, flat_card_style(UiStyleManager::C_SEM_BG_CARD_ROW, 8));
    }
    for (QPushButton* b : {_assign.data(), _recipe.data(), _release.data(), _stop.data()}) set_popup_button_font(b);
    for (QPushButton* b : {_assign.data(), _recipe.data()}) {
        if (b) _ctx.theme.apply_primary_button_styles(b);
    }
    for (QPushButton* b : {_release.data(), _stop.data()}) {
        if (b) _ctx.theme.apply_danger_button_styles(b);
    }
    // The handlers read _furnace_index at the moment of the click, so setup may run after binding
    // or renumber the card without reconnecting anything.
    if (_assign) connect(_assign, &QPushButton::clicked, this, [this] { Q_EMIT request_assign(_furnace_index); });
    if (_recipe)
        connect(_recipe, &QPushButton::clicked, this, [this] { Q_EMIT request_select_recipe(_furnace_index); });
    if (_release) connect(_release, &QPushButton::clicked, this, [this] { Q_EMIT request_release(_furnace_index); });
    if (_stop) connect(_stop, &QPushButton::clicked, this, [this] { Q_EMIT request_stop(_furnace_index); });
    // Catches up with a setup call made before the controls existed: the index was stored then,
    // but there was no title to write it to.
    if (_furnace_index >= 0) setup(_furnace_index);
    if (_pending) {
        // The record is moved out and _pending cleared before drawing, so has_pending_record is
        // already false while the record is shown.
        const Variant held = std::move(*_pending);
        _pending.reset();
        show_record(held);
    }
    return true;
}

// Takes a zero-based index and shows it counted from one: index 0 is titled 丹炉 1. The signals send
// back the zero-based value.
void AlchemyFurnaceCard::setup(int furnace_index) {
    _furnace_index = furnace_index;
    if (_title) _title->setText(QString::fromStdString(fmt::sprintf("丹炉 %d", furnace_index + 1)));
}

void AlchemyFurnaceCard::refresh(const Variant& furnace_data) {
    if (!bind_controls()) {
        // One record is held, so a second refresh before binding replaces the first. state() keeps
        // its former value until the record is drawn.
        _pending = furnace_data;
        return;
    }
    show_record(furnace_data);
}

// An active brew wins over the alchemist id: an active furnace with alchemist 7 is Brewing, not
// Staffed. Id 0 is a valid alchemist, while a record without an id falls back to -1 and counts as
// Empty.
AlchemyFurnaceCard::State AlchemyFurnaceCard::state_of(const Variant& furnace_data) {
    if (get_dict_bool(furnace_data, "is_active", false)) return State::Brewing;
    if (get_dict_int(furnace_data, "alchemist_id", -1) >= 0) return State::Staffed;
    return State::Empty;
}

// Each state sets icon, name and their colours anew, because a reused card would otherwise keep
// the look of its previous state.
void AlchemyFurnaceCard::show_record(const Variant& data) {
    using namespace UiStyleManager;
    _state = state_of(data);
    const bool brewing = _state == State::Brewing;
    const bool staffed = _state == State::Staffed;
    switch (_state) {
        case State::Brewing: {
            const std::string recipe = get_dict_string(data, "recipe_name", "");
            if (_icon) _icon->setText(QStringLiteral("🔥"));
            set_popup_label_look(_icon, C_SCENE_LOG_WARN, 40);
            if (_name) _name->setText(recipe.empty() ? QStringLiteral("炼丹中") : QString::fromStdString(recipe));
            set_popup_label_look(_name, C_SEM_TEXT_PRIMARY, 16);
            break;
        }
        case State::Staffed:
            if (_icon) _icon->setText(QStringLiteral("⚗\uFE0F"));
            set_popup_label_look(_icon, C_SEM_TEXT_ACCENT, 40);
            if (_name) _name->setText(QString::fromStdString(get_dict_string(data, "alchemist_name", "")));
            set_popup_label_look(_name, C_SEM_TEXT_PRIMARY, 16);
            break;
        case State::Empty:
            if (_icon) _icon->setText(QStringLiteral("➕"));
            set_popup_label_look(_icon, C_SEM_TEXT_SECONDARY, 40);
            if (_name) _name->setText(QStringLiteral("未派遣"));
            set_popup_label_look(_name, C_SEM_TEXT_SECONDARY, 16);
            break;
    }
    if (_desc) {
        _desc->setVisible(staffed);
        if (staffed) {
            _desc->setText(QString::fromStdString(fmt::sprintf("%s | %s", get_dict_string(data, "alchemist_realm", ""),
                                                               get_dict_string(data, "alchemist_rank", ""))));
        }
    }
    if (brewing) {
        const double total = get_dict_float(data, "total_months", 1.0);
        const double progress = get_dict_float(data, "progress_months", 0.0);
        // The test on total avoids a division by zero. With total 3 and progress 1 the label reads
        // 33.3% with 2.0 months left, and the bar, cut to a whole number, stands at 33.
        const double percent = total > 0.0 ? progress / total * 100.0 : 0.0;
        const double left = std::max(0.0, total - progress);
        if (_progress) _progress->setValue(static_cast<int>(std::clamp(percent, 0.0, 100.0)));
        if (_progress_label) _progress_label->setText(QString::fromStdString(fmt::sprintf("%.1f%%（剩%.1f月）", percent, left)));
    }
    if (_progress) _progress->setVisible(brewing);
    if (_progress_label) _progress_label->setVisible(brewing);
    if (_assign) _assign->setVisible(_state == State::Empty);
    if (_recipe) _recipe->setVisible(staffed);
    if (_release) _release->setVisible(staffed);
    if (_stop) _stop->setVisible(brewing);
}
