/*
 * Keeps the hall's view in step with the managers and passes the cards' requests on to the alchemy
 * manager. Entering the tree subscribes to change events and runs full_refresh, which turns the
 * furnaces into view records with make_view and lets sync_cards match the cards to them. Clicks
 * come back with a furnace index; for the two pickers that index waits in _picker_furnace_index
 * until a choice arrives. Leaving the tree drops subscriptions, pickers and cards, so the next
 * entry builds them from fresh data.
 */
#include "ui/alchemy/alchemy_hall_popup.h"

#include "common/tool_utils.h"
#include "common/warning.h"
#include "data/game_data_core.h"
#include "data/game_data_items.h"
#include "data/palette.h"
#include "disciple/disciple_data.h"
#include "managers/alchemy_manager.h"
#include "managers/disciple_manager.h"
#include "managers/resource_manager.h"
#include "services.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

#include <fmt/printf.h>

#include "ui/alchemy/alchemy_furnace_card.h"
#include "ui/alchemy/recipe_picker_popup.h"
#include "ui/common/disciple_picker_popup.h"
#include "ui/kit/fill_parent.h"
#include "ui/kit/find_control.h"
#include "ui/kit/frame_end.h"
#include "ui/kit/rich_text.h"
#include "ui/kit/subscriptions.h"
#include "ui/kit/ui_context.h"
#include "ui/kit/ui_loader.h"
#include "ui/sect/building_popup_room.h"
#include "ui/theme/ui_theme.h"
#include "ui/ui_helper.h"

using ToolUtils::get_dict_int;
using ToolUtils::get_dict_string;

namespace {
const QString kTag = QStringLiteral("AlchemyHallPopup");
}  // namespace

AlchemyHallPopup::AlchemyHallPopup(UiContext& ctx, QWidget* parent) : TreePopup(ctx, parent) {}

AlchemyHallPopup::~AlchemyHallPopup() {
    // The pickers and cards are children and go with the popup.
    _alchemy_changed.disconnect();
    // The subscribed handlers capture this, so they are cut off before the members they use are
    // destroyed.
    _roster_changed.disconnect();
    _resource_changed.disconnect();
    release_clear_scroll(_scroll);
}

AlchemyHallPopup* AlchemyHallPopup::create(UiContext& ctx, QWidget* parent) {
    auto* popup = ctx.loader().load_as<AlchemyHallPopup>(QStringLiteral("ui/alchemy/AlchemyHallPopup"), parent, kTag);
    if (popup) popup->bind_controls();
    return popup;
}

// Called from create and again from on_enter_tree, so a popup made without create is bound too;
// the guard keeps the button from being connected twice.
void AlchemyHallPopup::bind_controls() {
    if (_bound) return;
    _bound = true;
    const PopupFrame frame = bind_frame(u"MainPanel/FurnaceScroll", u"MainPanel/FurnaceScroll/FurnaceGrid", kTag, 24);
    keep_building_panel_placed(this, frame.panel);
    _scroll = frame.scroll;
    _grid = frame.list_box;
    _hall_info = find_control<QLabel>(this, u"MainPanel/HallRow/HallInfoLabel", kTag);
    _new_furnace = find_control<QPushButton>(this, u"MainPanel/HallRow/NewFurnaceBtn", kTag);
    // A missing or non-numeric property reads as 0. The lower bound of 1 matters because
    // place_card divides by _columns.
    if (_grid) _columns = std::max(1, _grid->property("columns").toInt());
    set_even_columns(_grid, _columns, 260);
    make_plain(_hall_info);
    set_popup_label_look(_hall_info, UiStyleManager::C_SEM_TEXT_PRIMARY, 18);
    if (_new_furnace) _ctx.theme.apply_primary_button_styles(_new_furnace);
    set_popup_button_font(_new_furnace);
    if (_new_furnace) connect(_new_furnace, &QPushButton::clicked, this, [this] { on_new_furnace(); });
}

// May return nullptr, after a warning, so every caller tests the result before using it.
AlchemyManagerBase* AlchemyHallPopup::alchemy() const {
    AlchemyManagerBase* am = _ctx.services.AlchemyManager.get();
    if (!am) push_warning("[AlchemyHallPopup] AlchemyManager is null!");
    return am;
}

DiscipleManagerBase* AlchemyHallPopup::roster() const {
    DiscipleManagerBase* dm = _ctx.services.DiscipleManager.get();
    if (!dm) push_warning("[AlchemyHallPopup] DiscipleManager is null!");
    return dm;
}

void AlchemyHallPopup::on_enter_tree() {
    bind_controls();
    if (AlchemyManagerBase* am = alchemy()) {
        subscribe_once(_alchemy_changed, am->alchemy_data_changed.connect([this] { full_refresh(); }));
    }
    if (DiscipleManagerBase* dm = roster()) {
        subscribe_once(_roster_changed, dm->disciple_list_changed.connect([this] { full_refresh(); }));
    }
    // A change of resources touches just the purchase button; the furnaces and cards are left as
    // they are.
    if (ResourceManagerBase* rm = _ctx.services.ResourceManager.get()) {
        subscribe_once(_resource_changed,
                       rm->resource_changed.connect([this](std::int64_t, std::int64_t) { refresh_new_furnace_button(); }));
    }
    // Picks up whatever changed while the popup was out of the tree and had no subscriptions.
    full_refresh();
}

// Undoes on_enter_tree but leaves the bound controls in place, since _bound stays true. With
// _cards emptied here, the full_refresh of the next entry creates every card again.
void AlchemyHallPopup::on_leave_tree() {
    _alchemy_changed.disconnect();
    _roster_changed.disconnect();
    _resource_changed.disconnect();
    FrameEnd::free_later(_disciple_picker);
    FrameEnd::free_later(_recipe_picker);
    _disciple_picker = nullptr;
    _recipe_picker = nullptr;
    for (const auto& card : _cards) FrameEnd::free_later(card);
    _cards.clear();
}

// Copies the furnace record and adds the display texts the card reads. An alchemist id that finds
// no disciple adds no fields, and the card then shows empty texts for name, realm and rank. A
// recipe without a catalogue item gets no recipe_name, for which the card has its general brewing
// text; an item without a name shows the recipe id.
Variant AlchemyHallPopup::make_view(const Variant& furnace) const {
    Variant view = furnace;
    const std::int64_t alchemist_id = get_dict_int(furnace, "alchemist_id", -1);
    if (alchemist_id >= 0) {
        if (DiscipleManagerBase* dm = roster()) {
            if (auto d = dm->get_disciple(alchemist_id)) {
                view["alchemist_name"] = d->name;
                view["alchemist_realm"] = GameData::get_realm_name(d->realm);
                // The range is checked on the signed value before the cast, as a negative rank
                // would turn into a huge index.
                view["alchemist_rank"] = d->rank >= 0 && d->rank < std::ssize(GameData::RANK_NAMES)
                                             ? std::string(GameData::RANK_NAMES[static_cast<std::size_t>(d->rank)])
                                             : std::string();
            }
        }
    }
    const std::string recipe = get_dict_string(furnace, "current_recipe", "");
    if (!recipe.empty()) {
        const Variant item = GameData::get_item_config(recipe);
        if (item.is_object() && !item.empty()) view["recipe_name"] = get_dict_string(item, "name", recipe);
    }
    return view;
}

// Rebuilds views and recipes from nothing, so without a manager both end up empty and sync_cards
// removes the cards. The views must be complete before sync_cards runs, and the signal comes last
// so that its receivers find the new state.
void AlchemyHallPopup::full_refresh() {
    _furnace_views.clear();
    _recipes = Variant::array();
    if (AlchemyManagerBase* am = alchemy()) {
        const Variant furnaces = am->get_all_furnaces();
        if (furnaces.is_array()) {
            for (const Variant& f : furnaces) {
                if (f.is_object()) _furnace_views.push_back(make_view(f));
            }
        }
        const Variant recipes = am->get_all_recipes();
        // Anything but an array leaves the empty array set above, which the loops over _recipes
        // and the picker can take as it is.
        if (recipes.is_array()) _recipes = recipes;
    }
    if (_hall_info) {
        _hall_info->setText(QString::fromStdString(
            fmt::sprintf("炼丹堂  丹炉：%d座", static_cast<std::int64_t>(_furnace_views.size()))));
    }
    refresh_new_furnace_button();
    sync_cards();
    Q_EMIT view_data_refresh();
}

void AlchemyHallPopup::refresh_new_furnace_button() {
    if (!_new_furnace) return;
    AlchemyManagerBase* am = alchemy();
    // Without a manager the button still shows a price, the constant one, but stays disabled.
    const std::int64_t cost = am ? am->get_new_furnace_cost() : AlchemyManagerBase::NEW_FURNACE_COST;
    _new_furnace->setText(QString::fromStdString(fmt::sprintf("新建丹炉（%d灵石）", cost)));
    _new_furnace->setEnabled(am && am->can_add_furnace());
}

// Matches the number of cards to the views and then redraws them all. With 3 cards and 2 views the
// last card goes; with 1 card and 3 views, cards 1 and 2 are made. Trimming from the back leaves
// the indices of the remaining cards unchanged.
void AlchemyHallPopup::sync_cards() {
    const int wanted = static_cast<int>(_furnace_views.size());
    // A QPointer becomes null when its card is deleted elsewhere. Such entries must go first,
    // because the code below counts the cards and calls through the pointers.
    std::erase_if(_cards, [](const QPointer<AlchemyFurnaceCard>& c) { return c.isNull(); });
    while (static_cast<int>(_cards.size()) > wanted) {
        AlchemyFurnaceCard* card = _cards.back();
        // Taken out of the layout at once, so the card holds no cell while it waits to be freed.
        if (_grid && _grid->layout()) _grid->layout()->removeWidget(card);
        FrameEnd::free_later(card);
        _cards.pop_back();
    }
    while (static_cast<int>(_cards.size()) < wanted && _grid) {
        const int i = static_cast<int>(_cards.size());
        AlchemyFurnaceCard* card = AlchemyFurnaceCard::create(_ctx, _grid);
        // Without this exit a layout that fails to load would keep the loop running forever, since
        // _cards would not grow.
        if (!card) break;
        place_card(card, i);
        card->setup(i);
        connect(card, &AlchemyFurnaceCard::request_assign, this, [this](int f) { on_request_assign(f); });
        connect(card, &AlchemyFurnaceCard::request_select_recipe, this, [this](int f) { on_request_select_recipe(f); });
        connect(card, &AlchemyFurnaceCard::request_release, this, [this](int f) { on_request_release(f); });
        connect(card, &AlchemyFurnaceCard::request_stop, this, [this](int f) { on_request_stop(f); });
        // Filled before it is shown, so the card does not appear without its record.
        card->refresh(_furnace_views[static_cast<std::size_t>(i)]);
        card->show();
        _cards.emplace_back(card);
    }
    // Both bounds are needed: after a failed load there are fewer cards than views.
    for (std::size_t i = 0; i < _cards.size() && i < _furnace_views.size(); ++i) _cards[i]->refresh(_furnace_views[i]);
}

// Fills the grid row by row: with 2 columns, index 3 lands in row 1, column 1. Needs a non-null
// _grid, which the loop in sync_cards has tested.
void AlchemyHallPopup::place_card(AlchemyFurnaceCard* card, int index) {
    auto* grid = qobject_cast<QGridLayout*>(_grid->layout());
    if (!grid) return;
    grid->addWidget(card, index / _columns, index % _columns, Qt::AlignTop);
    // The rows keep their cards' height; the space below stays empty.
    grid->setRowStretch(index / _columns, 0);
    // The stretch moves down as rows are added: index 3 gives it to row 2, and index 4, placed in
    // row 2, resets that row to 0 and passes it to row 3.
    grid->setRowStretch(index / _columns + 1, 1);
}

// The picker hands back a disciple id alone, so the furnace it was opened for is remembered here.
void AlchemyHallPopup::on_request_assign(int furnace_index) {
    _picker_furnace_index = furnace_index;
    open_common_disciple_picker(_disciple_picker, QStringLiteral("选择炼丹师"),
                                [this](qint64 id) { on_disciple_picked(id); });
}

// The picker is closed before the assignment is tried, so a refusal leaves the tip and no open
// picker. Nothing is redrawn here; that is left to the change event.
void AlchemyHallPopup::on_disciple_picked(qint64 disciple_id) {
    FrameEnd::free_later(_disciple_picker);
    _disciple_picker = nullptr;
    if (_picker_furnace_index < 0) return;
    AlchemyManagerBase* am = alchemy();
    if (!am) return;
    if (!am->assign_alchemist(_picker_furnace_index, disciple_id)) {
        show_tip(QStringLiteral("派遣失败"), QStringLiteral("弟子不可用"));
    }
}

void AlchemyHallPopup::on_request_select_recipe(int furnace_index) {
    _picker_furnace_index = furnace_index;
    FrameEnd::free_later(_recipe_picker);
    _recipe_picker = RecipePickerPopup::create(_ctx, this);
    if (!_recipe_picker) return;
    _recipe_picker->show();
    _recipe_picker->raise();
    keep_over_rows(_recipe_picker);
    // Rates are asked for this furnace, recipe by recipe. Entries without an id are skipped, as
    // the picker does too; with no manager the map stays empty and the picker shows 0%.
    RecipePickerPopup::RateMap rates;
    if (AlchemyManagerBase* am = alchemy()) {
        for (const Variant& recipe : _recipes) {
            const std::string id = get_dict_string(recipe, "recipe_id", "");
            if (!id.empty()) rates[id] = am->get_success_rate(furnace_index, id);
        }
    }
    _recipe_picker->setup(furnace_index, _recipes, rates);
    RecipePickerPopup* opened = _recipe_picker;
    connect(opened, &RecipePickerPopup::recipe_selected, this,
            [this](const QString& id, bool repeat) { on_recipe_selected(id, repeat); });
    connect(opened, &RecipePickerPopup::close_requested, this, [this, opened] {
        // The handler knows its own picker by the captured pointer. If another one has been opened
        // since, _recipe_picker points to that and must not be cleared by the old one closing.
        if (_recipe_picker == opened) _recipe_picker = nullptr;
        FrameEnd::free_later(opened);
    });
}

void AlchemyHallPopup::on_recipe_selected(const QString& recipe_id, bool auto_repeat) {
    FrameEnd::free_later(_recipe_picker);
    _recipe_picker = nullptr;
    if (_picker_furnace_index < 0) return;
    AlchemyManagerBase* am = alchemy();
    if (!am) return;
    if (!am->start_alchemy(_picker_furnace_index, recipe_id.toStdString(), auto_repeat)) {
        show_tip(QStringLiteral("炼丹失败"), QStringLiteral("材料不足或弟子不可用"));
    }
}

void AlchemyHallPopup::on_request_release(int furnace_index) {
    if (AlchemyManagerBase* am = alchemy()) am->release_alchemist(furnace_index);
}

void AlchemyHallPopup::on_request_stop(int furnace_index) {
    if (AlchemyManagerBase* am = alchemy()) am->stop_alchemy(furnace_index);
}

void AlchemyHallPopup::on_new_furnace() {
    AlchemyManagerBase* am = alchemy();
    if (!am) return;
    const Variant result = am->add_new_furnace();
    // A result without "ok" counts as a failure.
    if (!ToolUtils::get_dict_bool(result, "ok", false)) {
        show_tip(QStringLiteral("新建失败"), QString::fromStdString(get_dict_string(result, "reason", "")));
    }
}
