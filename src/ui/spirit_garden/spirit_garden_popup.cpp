/*
 * Draws the garden popup from a snapshot of FieldManager's status and passes the player's presses
 * back to the managers. full_refresh takes the snapshot and the building level, then redraws the
 * upgrade row, the keeper row and the field cards from those two alone. Field changes, roster
 * changes and the end of a month's settlement lead there, so the press handlers call a manager and
 * draw nothing themselves beyond a tip on some failures. The controls have to be bound before the
 * first redraw. A card's buttons carry its field index, while sowing keeps that index in
 * _seed_field_index until the seed picker answers.
 */
#include "ui/spirit_garden/spirit_garden_popup.h"

#include "common/tool_utils.h"
#include "common/warning.h"
#include "data/game_data_buildings.h"
#include "data/game_data_core.h"
#include "data/game_data_items.h"
#include "data/game_data_production.h"
#include "data/game_enums.h"
#include "data/palette.h"
#include "managers/building_manager.h"
#include "managers/disciple_manager.h"
#include "managers/field_manager.h"
#include "managers/resource_manager.h"
#include "services.h"
#include "viewmodel/main_view_model.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <fmt/printf.h>

#include "ui/common/disciple_picker_popup.h"
#include "ui/kit/fill_parent.h"
#include "ui/kit/find_control.h"
#include "ui/kit/frame_end.h"
#include "ui/kit/rich_text.h"
#include "ui/kit/subscriptions.h"
#include "ui/kit/ui_context.h"
#include "ui/kit/ui_loader.h"
#include "ui/sect/building_popup_room.h"
#include "ui/spirit_garden/seed_picker_popup.h"
#include "ui/theme/control_style.h"
#include "ui/theme/ui_theme.h"
#include "ui/ui_helper.h"

using ToolUtils::get_dict_bool;
using ToolUtils::get_dict_int;
using ToolUtils::get_dict_string;

namespace {

const QString kTag = QStringLiteral("SpiritGardenPopup");

// The crop's own name, else its item's name, else nothing.
std::string crop_name(const std::string& crop_id) {
    // An id without an item row ends in the same empty string as an empty id, so a card then shows
    // its state without a crop name.
    if (crop_id.empty()) return {};
    if (const GameData::ItemRow* item = GameData::find_item(crop_id)) return std::string(item->name);
    return {};
}

}  // namespace

SpiritGardenPopup::SpiritGardenPopup(UiContext& ctx, QWidget* parent) : TreePopup(ctx, parent) {}

// The connected lambdas hold a bare this, so the connections are cut here too, for a popup
// destroyed without leaving the tree first.
SpiritGardenPopup::~SpiritGardenPopup() {
    // Pickers, tips and warnings are children and go with the popup.
    _field_changed.disconnect();
    _roster_changed.disconnect();
    _month_settled.disconnect();
    release_clear_scroll(_scroll);
}

SpiritGardenPopup* SpiritGardenPopup::create(UiContext& ctx, QWidget* parent) {
    auto* popup =
        ctx.loader().load_as<SpiritGardenPopup>(QStringLiteral("ui/spirit_garden/SpiritGardenPopup"), parent, kTag);
    // Binding at once lets the caller use the controls before the popup enters the tree. A layout
    // that fails to load is passed on as null.
    if (popup) popup->bind_controls();
    return popup;
}

void SpiritGardenPopup::bind_controls() {
    // Both create and on_enter_tree come here. A second pass would connect the buttons again, and
    // one press would then run on_upgrade twice.
    if (_bound) return;
    _bound = true;
    const PopupFrame frame = bind_frame(u"MainPanel/FieldScroll", u"MainPanel/FieldScroll/FieldGrid", kTag, 24);
    keep_building_panel_placed(this, frame.panel);
    _scroll = frame.scroll;
    _grid = frame.list_box;
    _level_label = find_control<QLabel>(this, u"MainPanel/GardenRow/GardenLevelLabel", kTag);
    _upgrade = find_control<QPushButton>(this, u"MainPanel/GardenRow/UpgradeBtn", kTag);
    _keeper_row = find_widget(this, u"MainPanel/DiscipleRow", kTag);
    _keeper_name = find_control<QLabel>(this, u"MainPanel/DiscipleRow/DiscipleNameLabel", kTag);
    _keeper_desc = find_control<QLabel>(this, u"MainPanel/DiscipleRow/DiscipleDescLabel", kTag);
    _assign = find_control<QPushButton>(this, u"MainPanel/DiscipleRow/AssignBtn", kTag);
    // A property that is missing or not a number reads as 0. It is raised to 1 because
    // rebuild_fields divides by _columns.
    if (_grid) _columns = std::max(1, _grid->property("columns").toInt());
    set_even_columns(_grid, _columns, 160);
    for (QLabel* l : {_level_label.data(), _keeper_name.data(), _keeper_desc.data()}) make_plain(l);
    set_popup_label_look(_level_label, UiStyleManager::C_SEM_TEXT_PRIMARY, 18);
    if (_keeper_desc) _keeper_desc->setWordWrap(true);
    if (_upgrade) _ctx.theme.apply_primary_button_styles(_upgrade);
    set_popup_button_font(_upgrade);
    set_popup_button_font(_assign);
    if (_upgrade) connect(_upgrade, &QPushButton::clicked, this, [this] { on_upgrade(); });
    if (_assign) connect(_assign, &QPushButton::clicked, this, [this] { on_keeper_button(); });
}

// The subscriptions last from entering the tree to leaving it. Whatever changed in between is
// caught up by the full refresh at the end.
void SpiritGardenPopup::on_enter_tree() {
    bind_controls();
    if (FieldManagerBase* fm = _ctx.services.FieldManager.get()) {
        subscribe_once(_field_changed, fm->field_data_changed.connect([this] { full_refresh(); }));
    }
    if (DiscipleManagerBase* dm = _ctx.services.DiscipleManager.get()) {
        // The keeper row shows the disciple's name, rank and realm, so a change in the roster can
        // make it stale without any field event.
        subscribe_once(_roster_changed, dm->disciple_list_changed.connect([this] { full_refresh(); }));
    }
    // A month of growth raises no garden event: the settlement's end does.
    if (MainViewModelBase* vm = _ctx.services.MainViewModel.get()) {
        subscribe_once(_month_settled, vm->month_settle_finished.connect([this](std::int64_t) { full_refresh(); }));
    }
    if (_keeper_row) {
        set_style_override(_keeper_row, StyleSlot::Panel,
                           flat_card_style(UiStyleManager::C_SEM_BG_CARD, 0, 0, 1, UiStyleManager::C_SEM_BORDER_LIGHT));
    }
    full_refresh();
}

// The pickers are freed later but their pointers are cleared at once, so seed_picker() and
// disciple_picker() don't hand out one that is on its way out. Forgetting the field index as well
// keeps a late seed choice from sowing.
void SpiritGardenPopup::on_leave_tree() {
    _field_changed.disconnect();
    _roster_changed.disconnect();
    _month_settled.disconnect();
    FrameEnd::free_later(_seed_picker);
    FrameEnd::free_later(_disciple_picker);
    _seed_picker = nullptr;
    _disciple_picker = nullptr;
    _seed_field_index = -1;
}

// _status and _level have to be set before the three redraws, which read them and not the
// managers' fields. Without a FieldManager the status is an empty object: no keeper, no cards, and
// paused by default. Without a BuildingManager the level counts as 1.
void SpiritGardenPopup::full_refresh() {
    FieldManagerBase* fm = _ctx.services.FieldManager.get();
    _status = fm ? fm->get_field_status() : Variant::object();
    if (!_status.is_object()) _status = Variant::object();
    BuildingManagerBase* bm = _ctx.services.BuildingManager.get();
    _level = bm ? bm->get_building_level(GameData::BUILDING_TYPE::LING_FIELD) : 1;
    refresh_garden_row();
    refresh_keeper_row();
    rebuild_fields();
}

void SpiritGardenPopup::refresh_garden_row() {
    if (_level_label) _level_label->setText(QString::fromStdString(fmt::sprintf("灵药园 Lv.%d", _level)));
    if (!_upgrade) return;
    // The top level is handled before the cost lookup, since there is no next level to look up.
    if (_level >= GameData::BUILDING_MAX_LEVEL) {
        _upgrade->setText(QStringLiteral("已满级"));
        _upgrade->setEnabled(false);
    } else {
        // The cost table is asked by the level to be reached: at level 2 it is asked for 3. If it
        // has no entry, both costs count as 0.
        const GameData::BuildingUpCost* cost = GameData::building_up_cost(_level + 1);
        const std::int64_t stones = cost ? cost->ling_shi : 0;
        const std::int64_t herbs = cost ? cost->ling_cao : 0;
        // With 100 stones and 5 herbs the caption reads 升级（100灵石/5灵草）, with no herbs 升级（100灵石）.
        // fmt's sprintf takes the width from the argument's type, so %d is right for these 64-bit
        // values.
        _upgrade->setText(QString::fromStdString(herbs > 0 ? fmt::sprintf("升级（%d灵石/%d灵草）", stones, herbs)
                                                           : fmt::sprintf("升级（%d灵石）", stones)));
        ResourceManagerBase* rm = _ctx.services.ResourceManager.get();
        // Without a ResourceManager the button stays enabled and the decision is left to
        // upgrade_building, whose refusal on_upgrade reports.
        _upgrade->setEnabled(!rm || (rm->get_ling_shi() >= stones && rm->get_ling_cao() >= herbs));
    }
}

// A missing id reads as -1 and means a vacant post, while 0 is a valid keeper. The answer comes
// from the last snapshot, so it changes with the next full_refresh and not before.
bool SpiritGardenPopup::keeper_post_taken() const { return get_dict_int(_status, "disciple_id", -1) >= 0; }

void SpiritGardenPopup::refresh_keeper_row() {
    using namespace UiStyleManager;
    // The texts go by disciple_data, the button further down by disciple_id. With an id of 7 but
    // no data, the name reads 未派遣弟子 while the button still offers 撤回.
    const Variant keeper = _status.is_object() && _status.contains("disciple_data") ? _status["disciple_data"] : Variant();
    if (keeper.is_object()) {
        const std::int64_t rank = get_dict_int(keeper, "rank", -1);
        // std::ssize is signed, so the default rank of -1 is compared as a negative number and
        // fails the test. A rank outside the table leaves the brackets after the name empty.
        const std::string rank_name = rank >= 0 && rank < std::ssize(GameData::RANK_NAMES)
                                          ? std::string(GameData::RANK_NAMES[static_cast<std::size_t>(rank)])
                                          : std::string();
        if (_keeper_name) {
            _keeper_name->setText(
                QString::fromStdString(fmt::sprintf("%s（%s）", get_dict_string(keeper, "name", ""), rank_name)));
        }
        set_popup_label_look(_keeper_name, C_SEM_TEXT_PRIMARY, 18);
        if (_keeper_desc) {
            _keeper_desc->setText(QString::fromStdString(
                fmt::sprintf("%s  |  可种植%d阶灵草", GameData::get_realm_name(get_dict_int(keeper, "realm", 0)),
                             get_dict_int(_status, "max_tier", 1))));
        }
    } else {
        if (_keeper_name) _keeper_name->setText(QStringLiteral("未派遣弟子"));
        // The label outlives each refresh and keeps its last look, so both branches have to set
        // the colour.
        set_popup_label_look(_keeper_name, C_SCENE_EMPTY_HINT, 18);
        if (_keeper_desc) _keeper_desc->setText(QStringLiteral("点击右侧按钮派遣弟子照料灵田"));
    }
    set_popup_label_look(_keeper_desc, C_SEM_TEXT_SECONDARY, 14);
    if (!_assign) return;
    // The caption follows the post, as the press does: a keeper who fell
    // still holds it until recalled, and the garden takes no other before.
    if (keeper_post_taken()) {
        _assign->setText(QStringLiteral("撤回"));
        _ctx.theme.apply_danger_button_styles(_assign);
    } else {
        _assign->setText(QStringLiteral("派遣"));
        _ctx.theme.apply_primary_button_styles(_assign);
    }
}

// All cards are thrown away and built anew, so a card never has to change from one state to
// another. The status has to be fresh, as full_refresh makes it.
void SpiritGardenPopup::rebuild_fields() {
    if (!_grid) return;
    clear_box(_grid);
    auto* grid = qobject_cast<QGridLayout*>(_grid->layout());
    if (!grid) return;
    // A status without the flag counts as paused, which locks sowing until the manager says
    // otherwise.
    const bool paused = get_dict_bool(_status, "is_paused", true);
    const Variant fields = ToolUtils::get_dict_array(_status, "fields");
    int index = 0;
    for (const Variant& field : fields) {
        QWidget* card = make_field_card(field, index, paused);
        // Cards fill row by row: with three columns, index 4 lands in row 1, column 1.
        grid->addWidget(card, index / _columns, index % _columns, Qt::AlignTop);
        // A child made under a parent that is already visible isn't shown by its creation alone.
        card->show();
        ++index;
    }
    set_even_columns(_grid, _columns, 160);
    // Rounds up: 7 fields in 3 columns give (7 + 2) / 3 = 3 rows.
    const int rows = (index + _columns - 1) / _columns;
    // QGridLayout remembers row stretches after its items are gone. Going from 3 fields to 4 turns
    // row 1 from the spare row into a card row, so its old stretch has to be taken back.
    for (int r = 0; r < rows; ++r) grid->setRowStretch(r, 0);
    // The empty row below the cards takes the spare height, which keeps the cards at the top. With
    // no fields this is row 0.
    grid->setRowStretch(rows, 1);
}

// Builds the parts common to all states first, then fills them for a ripe, growing or empty field.
// The handlers get the index and not the field's data, because the Variant belongs to the snapshot
// the card was drawn from.
QWidget* SpiritGardenPopup::make_field_card(const Variant& field, int index, bool paused) {
    using namespace UiStyleManager;
    auto* card = new QWidget(_grid);
    card->setObjectName(QStringLiteral("FieldCard"));
    set_card_panel(card, 10);
    card->setMinimumHeight(250);
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* box = new QVBoxLayout(card);
    box->setContentsMargins(10, 10, 10, 10);
    box->setSpacing(6);

    // The title counts from one, while the handlers and FieldManager are given the index from
    // zero.
    QLabel* title = make_popup_label(card, QString::fromStdString(fmt::sprintf("灵田 %d", index + 1)), C_SEM_TEXT_ACCENT,
                                     16, QStringLiteral("TitleLabel"));
    title->setAlignment(Qt::AlignCenter);
    box->addWidget(title);

    auto* picture = new QWidget(card);
    picture->setObjectName(QStringLiteral("PicturePanel"));
    picture->setMinimumHeight(80);
    set_style_override(picture, StyleSlot::Panel, flat_card_style(C_SEM_BG_CARD_ROW, 6));
    auto* pic_box = new QVBoxLayout(picture);
    pic_box->setContentsMargins(0, 0, 0, 0);
    QLabel* icon = make_popup_label(picture, QString(), C_SEM_TEXT_SECONDARY, 38, QStringLiteral("IconLabel"));
    icon->setAlignment(Qt::AlignCenter);
    pic_box->addWidget(icon);
    box->addWidget(picture);

    QLabel* info = make_popup_label(card, QString(), C_SEM_TEXT_SECONDARY, 14, QStringLiteral("InfoLabel"));
    info->setAlignment(Qt::AlignCenter);
    info->setWordWrap(true);
    box->addWidget(info);

    auto* button = new QPushButton(card);
    button->setObjectName(QStringLiteral("ActionBtn"));
    button->setMinimumHeight(44);
    set_popup_button_font(button);

    const std::string name = crop_name(get_dict_string(field, "crop_id", ""));
    // Ripe is tested before growing, so a field that carries both flags offers the harvest and not
    // the clearing.
    if (get_dict_bool(field, "is_ready", false)) {
        icon->setText(QStringLiteral("🌾"));
        set_popup_label_look(icon, C_SCENE_LOG_GOLD, 38);
        info->setText(QString::fromStdString(name + "（已成熟）"));
        set_popup_label_look(info, C_SCENE_LOG_GOLD, 14);
        button->setText(QStringLiteral("收获"));
        _ctx.theme.apply_primary_button_styles(button);
        connect(button, &QPushButton::clicked, this, [this, index] { on_harvest(index); });
    } else if (get_dict_bool(field, "is_planting", false)) {
        icon->setText(QStringLiteral("🌱"));
        set_popup_label_look(icon, C_SCENE_LOG_SUCCESS, 38);
        info->setText(QString::fromStdString(name));
        set_popup_label_look(info, C_SEM_TEXT_PRIMARY, 14);
        const std::int64_t total = get_dict_int(field, "total_growth_months", 0);
        const std::int64_t left = get_dict_int(field, "growth_months_left", 0);
        // With 12 months in total and 3 left this is (12 - 3) / 12 = 75 percent. A total of 0
        // gives 0 instead of a division by zero.
        const double percent = total > 0 ? static_cast<double>(total - left) / static_cast<double>(total) * 100.0 : 0.0;
        auto* bar = new QProgressBar(card);
        bar->setObjectName(QStringLiteral("ProgressBar"));
        bar->setRange(0, 100);
        // QProgressBar ignores a value outside its range, so an odd month count is brought to the
        // nearest end instead of leaving the bar unset.
        bar->setValue(static_cast<int>(std::clamp(percent, 0.0, 100.0)));
        bar->setTextVisible(false);
        bar->setMaximumHeight(12);
        style_progress_bar(bar, C_SCENE_LOG_SUCCESS);
        box->addWidget(bar);
        QLabel* progress = make_popup_label(card, QString(), C_SEM_TEXT_SECONDARY, 14, QStringLiteral("ProgressLabel"));
        progress->setAlignment(Qt::AlignCenter);
        if (paused) {
            progress->setText(QString::fromStdString(fmt::sprintf("暂停中 · %.1f%%", percent)));
            set_popup_label_look(progress, C_SCENE_LOG_WARN, 14);
        } else {
            // The doubled sign prints one percent sign: 75 percent with 3 months left reads
            // 75.0%（剩3月）.
            progress->setText(QString::fromStdString(fmt::sprintf("%.1f%%（剩%d月）", percent, left)));
        }
        box->addWidget(progress);
        button->setText(QStringLiteral("铲除"));
        _ctx.theme.apply_danger_button_styles(button);
        connect(button, &QPushButton::clicked, this, [this, index] { on_clear(index); });
    } else {
        icon->setText(QStringLiteral("➕"));
        info->setText(QStringLiteral("未种植"));
        button->setText(QStringLiteral("选择种子"));
        _ctx.theme.apply_secondary_button_styles(button);
        // A pause blocks only new sowing. The harvest and clear buttons of the other two states
        // stay enabled.
        button->setEnabled(!paused);
        connect(button, &QPushButton::clicked, this, [this, index] { open_seed_picker(index); });
    }
    box->addStretch(1);
    // The button is made early so that each state can fill it, but joins the layout last, below
    // the progress bar and label that only a growing field has.
    box->addWidget(button);
    return card;
}

// The cost isn't checked again here: upgrade_building decides, and whatever makes it return false
// ends in the same tip.
void SpiritGardenPopup::on_upgrade() {
    BuildingManagerBase* bm = _ctx.services.BuildingManager.get();
    if (!bm) return;
    if (!bm->upgrade_building(GameData::BUILDING_TYPE::LING_FIELD)) {
        show_tip(QStringLiteral("升级失败"), QStringLiteral("灵石或灵草不足"));
    }
}

// Takes the same test as the caption, so the press does what the button says. Assigning opens the
// picker directly, while recalling has to be confirmed because it pauses the growth in all fields.
void SpiritGardenPopup::on_keeper_button() {
    if (!keeper_post_taken()) {
        open_disciple_picker();
        return;
    }
    // The lambdas run after this method has returned. Capturing this reference binds them to the
    // context itself and not to the popup, so they don't need the popup to be alive.
    UiContext& ctx = _ctx;
    UIHelper::show_confirm_warn(
        _ctx, this, QStringLiteral("确认撤回弟子？"),
        QStringLiteral("撤回弟子后所有灵田将暂停生长，已种植的灵草不会消失。"), QStringLiteral("确认撤回"),
        QStringLiteral("取消"),
        [&ctx] {
            UIHelper::close_confirm_warn(ctx);
            if (FieldManagerBase* fm = ctx.services.FieldManager.get()) fm->remove_disciple();
        },
        [&ctx] { UIHelper::close_confirm_warn(ctx); });
}

void SpiritGardenPopup::open_disciple_picker() {
    open_common_disciple_picker(_disciple_picker, QStringLiteral("选择弟子"),
                                [this](qint64 id) { on_disciple_picked(id); });
}

// The picker is let go before the manager is asked, so it closes whether or not the assignment
// succeeds. A result without ok counts as a refusal and its reason goes into the tip.
void SpiritGardenPopup::on_disciple_picked(qint64 disciple_id) {
    FrameEnd::free_later(_disciple_picker);
    _disciple_picker = nullptr;
    FieldManagerBase* fm = _ctx.services.FieldManager.get();
    if (!fm) return;
    const Variant result = fm->assign_disciple(disciple_id);
    if (!get_dict_bool(result, "ok", false)) {
        show_tip(QStringLiteral("派遣失败"), QString::fromStdString(get_dict_string(result, "reason", "")));
    }
}

void SpiritGardenPopup::on_harvest(int field_index) {
    // The outcome isn't looked at. The card changes when the manager reports the field as changed.
    if (FieldManagerBase* fm = _ctx.services.FieldManager.get()) fm->harvest_field(field_index);
}

void SpiritGardenPopup::on_clear(int field_index) {
    UiContext& ctx = _ctx;
    // Clearing loses the crop for good, so it waits for a confirmation. The index is captured by
    // value: what gets cleared is the field at that position when the player confirms.
    UIHelper::show_confirm_warn(
        _ctx, this, QStringLiteral("确认铲除？"), QStringLiteral("铲除后当前种植的灵草将消失，无法恢复。"),
        QStringLiteral("确认铲除"), QStringLiteral("取消"),
        [&ctx, field_index] {
            UIHelper::close_confirm_warn(ctx);
            if (FieldManagerBase* fm = ctx.services.FieldManager.get()) fm->clear_field(field_index);
        },
        [&ctx] { UIHelper::close_confirm_warn(ctx); });
}

void SpiritGardenPopup::open_seed_picker(int field_index) {
    // The picker's signal brings only a crop id, so the target field is kept here meanwhile. For
    // the card titled 4 it holds 3.
    _seed_field_index = field_index;
    FrameEnd::free_later(_seed_picker);
    _seed_picker = SeedPickerPopup::create(_ctx, this);
    if (!_seed_picker) return;
    _seed_picker->show();
    _seed_picker->raise();
    keep_over_rows(_seed_picker);
    _seed_picker->set_max_tier(static_cast<int>(get_dict_int(_status, "max_tier", 1)));
    // An older picker is freed later and can still send its close request. Each handler therefore
    // knows its own picker and clears the shared pointer and index only if that one is still
    // current.
    SeedPickerPopup* opened = _seed_picker;
    connect(opened, &SeedPickerPopup::seed_picked, this, [this](const QString& id) { on_seed_picked(id); });
    connect(opened, &SeedPickerPopup::close_requested, this, [this, opened] {
        if (_seed_picker == opened) {
            _seed_picker = nullptr;
            _seed_field_index = -1;
        }
        FrameEnd::free_later(opened);
    });
}

void SpiritGardenPopup::on_seed_picked(const QString& crop_id) {
    // The index is copied before it is reset. A second pick from the same picker then finds -1 and
    // returns without sowing again.
    const int field = _seed_field_index;
    FrameEnd::free_later(_seed_picker);
    _seed_picker = nullptr;
    _seed_field_index = -1;
    if (field < 0) return;
    FieldManagerBase* fm = _ctx.services.FieldManager.get();
    if (!fm) return;
    const Variant result = fm->plant_crop(field, crop_id.toStdString());
    if (!get_dict_bool(result, "ok", false)) {
        show_tip(QStringLiteral("种植失败"), QString::fromStdString(get_dict_string(result, "reason", "")));
    }
}
