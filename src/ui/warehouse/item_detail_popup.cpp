/*
 * Shows one stack in a popup and carries out use and sale on it. _setup binds and dresses the
 * controls; setup_with_item_uid then stores the uid, and _render_detail_for_selected fetches the
 * entry from the resource manager and fills the controls from it. Use and sale take their number
 * from the amount field, call the resource manager and render again, so the popup shows what is
 * left or closes when the stack is gone. A completed render and a resize both end in _fit_panel,
 * which chooses between loose and compact spacing.
 */
#include "ui/warehouse/item_detail_popup.h"

#include "common/tool_utils.h"
#include "data/game_data_items.h"
#include "data/palette.h"
#include "managers/game_time_manager.h"
#include "managers/log_manager.h"
#include "managers/resource_manager.h"
#include "services.h"

#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QAbstractButton>
#include <QPushButton>
#include <QResizeEvent>

#include <fmt/printf.h>

#include <algorithm>
#include <limits>

#include "ui/kit/fill_parent.h"
#include "ui/kit/find_control.h"
#include "ui/kit/frame_end.h"
#include "ui/kit/panel_frame.h"
#include "ui/kit/nine_panel.h"
#include "ui/kit/text_look.h"
#include "ui/kit/ui_context.h"
#include "ui/kit/ui_loader.h"
#include "ui/theme/control_style.h"
#include "ui/theme/style_factories.h"
#include "ui/theme/ui_theme.h"
#include "ui/warehouse/item_icon_cache.h"
#include "ui/warehouse/warehouse_disciple_picker.h"

using ToolUtils::get_dict_bool;
using ToolUtils::get_dict_dict;
using ToolUtils::get_dict_float;
using ToolUtils::get_dict_int;
using ToolUtils::get_dict_string;

namespace {

const QString kTag = QStringLiteral("ItemDetailPopup");

// Changes a copy of the button's own font, so that family and weight stay as they are.
void set_button_font(QAbstractButton* btn, int pixel_size) {
    if (!btn) return;
    QFont font = btn->font();
    font.setPixelSize(pixel_size);
    btn->setFont(font);
}

QString qs(const std::string& s) { return QString::fromStdString(s); }

bool is_book(const Variant& entry) { return get_dict_bool(entry, "is_manual", false); }

}  // namespace

ItemDetailPopup::ItemDetailPopup(UiContext& ctx, QWidget* parent) : QWidget(parent), _ctx(ctx) {}

ItemDetailPopup* ItemDetailPopup::create(UiContext& ctx, QWidget* parent) {
    auto* popup = ctx.loader().load_as<ItemDetailPopup>(QStringLiteral("ui/warehouse/ItemDetailPopup"), parent, kTag);
    if (!popup) return nullptr;
    popup->_setup();
    if (parent) stretch_over_parent(popup);
    // Shown before a stack is chosen: setup_with_item_uid has to follow to fill it.
    popup->show();
    return popup;
}

// Meant to run once per popup, from create: a second run would connect the buttons again, and one
// click would then sell twice.
void ItemDetailPopup::_setup() {
    if (auto* mask = find_widget_quiet(this, u"MaskBg")) stretch_over_parent(mask);
    _panel = find_widget(this, u"OuterVBox", kTag);
    auto* back_btn = find_control<QPushButton>(this, u"OuterVBox/ContentHBox/LeftPanel/LeftVBox/BackBtn", kTag);
    _icon = find_control<QLabel>(this, u"OuterVBox/ContentHBox/LeftPanel/LeftVBox/IconContainer/ItemIconRect", kTag);
    _icon_fallback =
        find_control<QLabel>(this, u"OuterVBox/ContentHBox/LeftPanel/LeftVBox/IconContainer/ItemIconFallback", kTag);
    _name_label = find_control<QLabel>(this, u"OuterVBox/ContentHBox/LeftPanel/LeftVBox/ItemNameLabel", kTag);
    _count_label = find_control<QLabel>(this, u"OuterVBox/ContentHBox/LeftPanel/LeftVBox/ItemCountLabel", kTag);
    _type_label = find_control<QLabel>(this, u"OuterVBox/ContentHBox/LeftPanel/LeftVBox/ItemTypeLabel", kTag);
    _desc_title = find_control<QLabel>(this, u"OuterVBox/ContentHBox/RightPanel/RightVBox/DescTitle", kTag);
    _desc_label = find_control<QLabel>(this, u"OuterVBox/ContentHBox/RightPanel/RightVBox/DescLabel", kTag);
    _effect_title = find_control<QLabel>(this, u"OuterVBox/ContentHBox/RightPanel/RightVBox/EffectTitle", kTag);
    _effect_label = find_control<QLabel>(this, u"OuterVBox/ContentHBox/RightPanel/RightVBox/EffectLabel", kTag);
    _limit_info = find_control<QLabel>(this, u"OuterVBox/ContentHBox/RightPanel/RightVBox/LimitInfo", kTag);
    _batch_row = find_widget(this, u"OuterVBox/ContentHBox/RightPanel/RightVBox/BatchRow", kTag);
    _batch_edit = find_control<QLineEdit>(this, u"OuterVBox/ContentHBox/RightPanel/RightVBox/BatchRow/BatchLineEdit", kTag);
    _use_btn = find_control<QPushButton>(this, u"OuterVBox/ContentHBox/RightPanel/RightVBox/BottomRow/UseBtn", kTag);
    _sell_btn = find_control<QPushButton>(this, u"OuterVBox/ContentHBox/RightPanel/RightVBox/BottomRow/SellBtn", kTag);
    _split_btn = find_control<QPushButton>(this, u"OuterVBox/ContentHBox/RightPanel/RightVBox/BottomRow/SplitBtn", kTag);

    for (QWidget* card : {find_widget_quiet(this, u"OuterVBox/ContentHBox/LeftPanel"),
                          find_widget_quiet(this, u"OuterVBox/ContentHBox/RightPanel")}) {
        if (card) set_style_override(card, StyleSlot::Panel, UiStyleManager::create_panel_style());
    }
    set_plain_label_look(_name_label, UiStyleManager::C_SEM_TEXT_TITLE, 26, true);
    set_plain_label_look(_count_label, UiStyleManager::C_SEM_TEXT_PRIMARY, 18);
    set_plain_label_look(_type_label, UiStyleManager::C_SEM_TEXT_SECONDARY, 18);
    set_plain_label_look(_icon_fallback, UiStyleManager::C_SEM_TEXT_TITLE, 40, true);
    set_plain_label_look(_desc_title, UiStyleManager::C_SEM_TEXT_TITLE, 20, true);
    set_plain_label_look(_desc_label, UiStyleManager::C_SEM_TEXT_PRIMARY, 18);
    set_plain_label_look(_effect_title, UiStyleManager::C_SEM_TEXT_TITLE, 20, true);
    set_plain_label_look(_effect_label, UiStyleManager::C_SCENE_DISCIPLE_XIUWEI_GREEN, 18);
    set_plain_label_look(_limit_info, UiStyleManager::C_BASE_GOLD_LIGHT, 17);
    set_plain_label_look(find_control_quiet<QLabel>(this, u"OuterVBox/ContentHBox/RightPanel/RightVBox/BatchRow/BatchCaption"),
                         UiStyleManager::C_SEM_TEXT_PRIMARY, 18);
    // Wrapping makes the height of these texts depend on the panel's width, which is why
    // _content_height asks for a height at a given width.
    for (QLabel* wrapping : {_desc_label.data(), _effect_label.data(), _limit_info.data(), _name_label.data()}) {
        if (wrapping) wrapping->setWordWrap(true);
    }

    for (QPushButton* btn : {back_btn, _use_btn.data(), _sell_btn.data(), _split_btn.data()}) {
        _ctx.theme.apply_texture_button_styles(btn);
        set_button_font(btn, 20);
    }
    if (_split_btn) _split_btn->hide();
    if (back_btn) connect(back_btn, &QPushButton::clicked, this, [this] { _close(); });
    if (_use_btn) connect(_use_btn, &QPushButton::clicked, this, [this] { _on_use_pressed(); });
    if (_sell_btn) connect(_sell_btn, &QPushButton::clicked, this, [this] { _on_sell_pressed(); });
    if (_batch_edit) {
        QPalette pal = _batch_edit->palette();
        pal.setColor(QPalette::Base, to_qcolor(UiStyleManager::C_BASE_NAVY_DARK));
        pal.setColor(QPalette::Text, to_qcolor(UiStyleManager::C_SEM_TEXT_PRIMARY));
        _batch_edit->setPalette(pal);
        QFont font = _batch_edit->font();
        font.setPixelSize(20);
        _batch_edit->setFont(font);
        // Return only tidies the number in the field; it neither uses nor sells.
        connect(_batch_edit, &QLineEdit::returnPressed, this, [this] { _on_batch_text_submitted(); });
    }
}

void ItemDetailPopup::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _fit_panel();
}

void ItemDetailPopup::_fit_panel() {
    // The panel's size has to be settled first: _content_height measures at its width, and the
    // result is compared with its height.
    fit_panel_in(this, _panel, PANEL_WIDTH, PANEL_HEIGHT, 20, 20);
    // The warehouse page above the log is far shorter than the panel's full
    // height: where the texts do not fit at the layout's spacing, the panel
    // packs them closer, so that the amount and the buttons stay in sight.
    _set_compact(false);
    // Measured with the loose spacing just restored, so a panel that was compact opens up again
    // once there is room. The first two checks also guard _content_height, which uses the panel
    // and its layout unchecked.
    if (_panel && _panel->layout() && _content_height() > _panel->height()) _set_compact(true);
}

int ItemDetailPopup::_content_height() const {
    QLayout* box = _panel->layout();
    // Drops the sizes the layout has cached, which may date from before the last change of text or
    // spacing.
    box->invalidate();
    return box->hasHeightForWidth() ? box->totalHeightForWidth(_panel->width()) : box->totalMinimumSize().height();
}

void ItemDetailPopup::_set_compact(bool compact) {
    // The record must be taken before any margin is changed; taken later, it would store compact
    // values as the loose ones, and the panel could not return to its first look.
    if (_boxes.empty()) {
        // The layout's own spacing is the loose look; taken once.
        for (QStringView path : {u"OuterVBox", u"OuterVBox/ContentHBox/LeftPanel/LeftVBox",
                                 u"OuterVBox/ContentHBox/RightPanel/RightVBox"}) {
            QWidget* w = find_widget_quiet(this, path);
            if (w && w->layout()) _boxes.push_back({w->layout(), w->layout()->contentsMargins(), w->layout()->spacing()});
        }
        _icon_box = find_widget_quiet(this, u"OuterVBox/ContentHBox/LeftPanel/LeftVBox/IconContainer");
        if (_icon_box) _icon_side = _icon_box->minimumHeight();
    }
    for (const LooseBox& b : _boxes) {
        // The pointer turns null when its layout is destroyed.
        if (!b.layout) continue;
        // The first recorded box, OuterVBox when it has a layout, may keep margins up to 16, the
        // inner ones up to 10. The caps only shrink: an inner margin of 24 becomes 10, one of 8
        // stays 8, and a spacing of 12 becomes 6.
        const int cap = b.layout == _boxes.front().layout ? 16 : 10;
        const QMargins m = b.margins;
        b.layout->setContentsMargins(compact ? QMargins(std::min(m.left(), cap), std::min(m.top(), cap),
                                                        std::min(m.right(), cap), std::min(m.bottom(), cap))
                                             : m);
        b.layout->setSpacing(compact ? std::min(b.spacing, 6) : b.spacing);
    }
    if (_icon_box) {
        // The recorded minimum height serves for both sides, so the icon area is square: 160
        // shrinks to 132, while 120 stays 120.
        const int side = compact ? std::min(_icon_side, 132) : _icon_side;
        _icon_box->setMinimumSize(side, side);
    }
}

void ItemDetailPopup::setup_with_item_uid(const QString& item_uid) {
    _current_item_uid = item_uid;
    _render_detail_for_selected();
}

void ItemDetailPopup::_close() {
    // The host may free the popup on the notice; free_later is idempotent.
    QPointer<ItemDetailPopup> alive(this);
    Q_EMIT closed();
    // Null here means that a handler of closed() has already deleted the popup, and then no member
    // may be touched.
    if (alive) FrameEnd::free_later(this);
}

// The count as of the last render, not a fresh query; 0 before the first one.
std::int64_t ItemDetailPopup::_held_count() const { return get_dict_int(_current_entry, "count", 0); }

void ItemDetailPopup::_render_detail_for_selected() {
    ResourceManagerBase* rm = _ctx.services.ResourceManager.get();
    // Without a manager or a uid the popup stays open and keeps what it shows.
    if (!rm || _current_item_uid.isEmpty()) return;
    Variant entry = rm->get_item_by_uid(_current_item_uid.toStdString());
    // A stack that is gone comes back as an empty entry or as no object at all. The return after
    // _close matters, because a handler of closed() may have deleted the popup.
    if (!entry.is_object() || entry.empty()) {
        _close();
        return;
    }
    // cfg below is taken from the member, not from the moved-out local. It may refer into the
    // member, so _current_entry must not be replaced while the rest of this method runs.
    _current_entry = std::move(entry);
    const Variant& cfg = get_dict_dict(_current_entry, "cfg");
    const bool book = is_book(_current_entry);
    const std::int64_t manual_type = get_dict_int(_current_entry, "manual_type", 0);
    const std::string item_id = get_dict_string(_current_entry, "item_id", "");
    const std::string name = get_dict_string(cfg, "name", "道具");
    const std::string type = get_dict_string(cfg, "type", "");
    const std::int64_t sell_price = get_dict_int(cfg, "sell_price", 0);

    const std::string icon_path = _get_icon_path(_current_entry);
    // Rendered again after every use or sale: the fitted icon is the
    // cache's, decoded and scaled once.
    const QPixmap icon = icon_path.empty() ? QPixmap()
                                           : ItemIconCache::of(_ctx).fitted(icon_path, ICON_SIDE, [&] {
                                                 return load_texture(_ctx.theme, qs(icon_path));
                                             });
    if (_icon) {
        // A missing icon does not clear the old pixmap; the label is only hidden.
        if (!icon.isNull() && _icon->pixmap().cacheKey() != icon.cacheKey()) _icon->setPixmap(icon);
        _icon->setVisible(!icon.isNull());
    }
    // Stands in when there is no picture: a three-character name shows its first two characters,
    // and an item without a name shows "道具".
    if (_icon_fallback) {
        _icon_fallback->setText(qs(name).left(2));
        _icon_fallback->setVisible(icon.isNull());
    }

    if (_name_label) _name_label->setText(qs(name));
    // fmt formats by the argument's real type, so %d prints a 64-bit count in full.
    if (_count_label) _count_label->setText(qs(fmt::sprintf("持有: %d", _held_count())));
    if (_type_label) {
        // A book's stored config carries no type; the page files books under
        // "manual", so that is the category it reads.
        const std::string_view category = GameData::pavilion_filter_name(book ? "manual" : std::string_view(type));
        _type_label->setText(qs(fmt::sprintf("分类: %s", std::string(category))));
    }
    if (_desc_title) _desc_title->setText(book ? QStringLiteral("功法描述") : QStringLiteral("道具描述"));
    if (_desc_label) _desc_label->setText(qs(get_dict_string(cfg, "desc", "此道具暂无描述。")));

    // Only books fill the effect section. For other items both labels are hidden, and the effect
    // goes into the line made by limit_info_text.
    const std::string effects = book ? GameData::get_manual_effect_text(item_id, manual_type) : std::string();
    for (QLabel* label : {_effect_title.data(), _effect_label.data()}) {
        if (label) label->setVisible(!effects.empty());
    }
    if (_effect_label) _effect_label->setText(qs(effects));
    if (_limit_info) _limit_info->setText(qs(limit_info_text(_current_entry)));

    // Only pills and herbs can be used from here; a book never can, whatever type its config
    // names.
    const bool usable = !book && (type == "pill" || type == "herb");
    if (_use_btn) {
        _use_btn->setText(QStringLiteral("使用道具"));
        _use_btn->setVisible(usable);
    }
    const bool sellable = sell_price > 0;
    if (_sell_btn) _sell_btn->setVisible(sellable);
    if (_split_btn) _split_btn->hide();
    // The amount row serves selling as well as using: it shows for whatever has a price, and for a
    // pill without one. A herb without a price gets the use button but no row.
    const bool amount_row = sellable || (!book && type == "pill");
    if (_batch_row) _batch_row->setVisible(amount_row);
    // Each render puts the amount back to 1, so that a sale of 20 is not followed by another 20 on
    // the next click. A field with focus is left alone, as the player may be typing in it.
    if (amount_row && _batch_edit && !_batch_edit->hasFocus()) _batch_edit->setText(QStringLiteral("1"));
    // New texts may need more height than the panel has.
    _fit_panel();
}

// Builds the line from parts joined by " | ". The price, or the note that the item cannot be sold,
// always comes first; a book then adds its kind and where it can be placed, another item its
// effect. An item without an effect ends after the first part.
std::string ItemDetailPopup::limit_info_text(const Variant& entry) {
    const Variant& cfg = get_dict_dict(entry, "cfg");
    const bool book = is_book(entry);
    const std::int64_t sell_price = get_dict_int(cfg, "sell_price", 0);
    std::vector<std::string> parts;
    if (sell_price > 0) {
        parts.push_back(fmt::sprintf("单件售价: 灵石%d", sell_price));
    } else {
        parts.emplace_back(book ? "此功法书不可出售" : "此道具不可出售");
    }
    if (book) {
        // A book of any other manual type gets no kind, only the placement hint.
        const std::int64_t manual_type = get_dict_int(entry, "manual_type", 0);
        if (manual_type == GameData::MANUAL_TYPE_SKILL) parts.emplace_back("类型：心法功法");
        if (manual_type == GameData::MANUAL_TYPE_MARTIAL) parts.emplace_back("类型：战斗武技");
        parts.emplace_back("可在藏经阁安置到楼层供弟子修习");
    } else if (const Variant& effect = get_dict_dict(cfg, "effect"); effect.is_object() && !effect.empty()) {
        const bool herb = get_dict_string(cfg, "type", "") == "herb";
        const std::string effect_type = get_dict_string(effect, "type", "");
        const double v = get_dict_float(effect, "value", 0.0);
        // Used for the wording only; nothing is applied to a disciple here. If the discount were
        // 0.5, a herb worth 100 cultivation would read +50.0, with 50% and the original +100 in
        // brackets, while a pill would read plain +100.
        const double d = GameData::HERB_EFFECT_DISCOUNT;
        if (effect_type == GameData::ITEM_EFFECT_TYPE_CULTIVATION) {
            parts.push_back(herb ? fmt::sprintf("单件效果: 修为+%.1f（灵植折扣 %.0f%%，原修为+%.0f）", v * d, d * 100, v)
                                 : fmt::sprintf("单件效果: 修为+%.0f", v));
        } else if (effect_type == GameData::ITEM_EFFECT_TYPE_LIFESPAN) {
            parts.push_back(herb ? fmt::sprintf("单件效果: 寿命+%.1f年（灵植折扣 %.0f%%，原寿命+%.1f年）", v * d, d * 100, v)
                                 : fmt::sprintf("单件效果: 寿命+%.1f年", v));
        } else if (effect_type == GameData::ITEM_EFFECT_TYPE_RESOURCE) {
            // Any resource other than "ling_cao" is worded as 灵石, and the herb discount is not
            // applied to this kind.
            const bool herbs = get_dict_string(effect, "resource", "") == "ling_cao";
            parts.push_back(fmt::sprintf("单件效果: %s+%.0f", herbs ? "灵草" : "灵石", v));
        } else {
            parts.emplace_back("特殊道具");
        }
    }
    std::string out;
    for (const std::string& part : parts) {
        if (!out.empty()) out += " | ";
        out += part;
    }
    return out;
}

// "12a3" gives 12 and "007" gives 7, while "abc", "-5", "0" and an empty text give the default.
std::int64_t ItemDetailPopup::_read_batch_amount(const QString& text, std::int64_t default_amount) {
    const QString trimmed = text.trimmed();
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    std::int64_t value = 0;
    int digits = 0;
    for (const QChar ch : trimmed) {
        // Compared with '0' to '9' directly, so digits of other scripts, full-width ones included,
        // end the run.
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) break;
        // The test below avoids the overflow instead of detecting it afterwards. The maximum is
        // 9223372036854775807: with value at 922337203685477580, a 7 passes and gives exactly the
        // maximum, while an 8 lowers the limit to 922337203685477579 and pins the value. Once
        // pinned, it stays there for every further digit.
        const int d = ch.unicode() - u'0';
        // A long run of digits pins at the top instead of wrapping round.
        value = value > (kMax - d) / 10 ? kMax : value * 10 + d;
        ++digits;
    }
    if (digits == 0 || value == 0) return default_amount;
    return value;
}

// With 5 held, "12" gives 5 and an empty field gives 1. A missing field also counts as 1.
std::int64_t ItemDetailPopup::_read_action_amount() const {
    std::int64_t amount = _read_batch_amount(_batch_edit ? _batch_edit->text() : QString(), 1);
    const std::int64_t held = _held_count();
    // A held count of 0 means that no stack has been rendered or that its entry has no count; the
    // typed amount is then not capped.
    if (held > 0 && amount > held) amount = held;
    return amount < 1 ? 1 : amount;
}

void ItemDetailPopup::_on_batch_text_submitted() {
    if (!_batch_edit) return;
    // The default of 0 is raised to 1 below, so the field ends up with the number the use and sell
    // buttons would read: with 5 held, "12" becomes "5" and an empty text becomes "1".
    std::int64_t amount = _read_batch_amount(_batch_edit->text(), 0);
    const std::int64_t held = _held_count();
    if (held > 0 && amount > held) amount = held;
    if (amount < 1) amount = 1;
    _batch_edit->setText(QString::number(amount));
}

void ItemDetailPopup::_on_use_pressed() {
    // Read when the button is pressed and carried along by the lambda, so a later change of the
    // field does not alter the amount for the disciple being picked.
    const std::int64_t amount = _read_action_amount();
    // Given this popup as its parent; pickers() looks for it among the direct children.
    WarehouseDisciplePicker* picker = WarehouseDisciplePicker::create(_ctx, this);
    if (!picker) return;
    connect(picker, &WarehouseDisciplePicker::confirmed, this,
            [this, amount](std::int64_t disciple_id, const QString& name) {
                _on_disciple_pick_confirmed(disciple_id, name, amount);
            });
    // Freed later, not deleted here, because the picker is still in the middle of emitting its own
    // signal.
    connect(picker, &WarehouseDisciplePicker::closed, this, [picker] { FrameEnd::free_later(picker); });
}

void ItemDetailPopup::_on_disciple_pick_confirmed(std::int64_t disciple_id, const QString& /*name*/,
                                                  std::int64_t amount) {
    // Without a manager nothing is used, but the pickers are still freed below.
    if (ResourceManagerBase* rm = _ctx.services.ResourceManager.get()) {
        const Variant result = rm->use_item(_current_item_uid.toStdString(), amount, disciple_id);
        // A result without "ok" counts as a refusal.
        if (!get_dict_bool(result, "ok", false))
            _log_failure(fmt::sprintf("对弟子使用失败：%s", get_dict_string(result, "reason", "操作失败")));
    }
    // Runs after a refusal too: the picker goes away either way, and the reason is left in the
    // log.
    for (WarehouseDisciplePicker* picker : pickers()) FrameEnd::free_later(picker);
    // Has to stay the last statement: using up the stack makes the render close the popup, and a
    // handler of closed() may delete it.
    _render_detail_for_selected();
}

void ItemDetailPopup::_on_sell_pressed() {
    ResourceManagerBase* rm = _ctx.services.ResourceManager.get();
    if (!rm) return;
    // Capped by the count of the last render; the manager still decides, and its refusal arrives
    // through "ok".
    const std::int64_t amount = _read_action_amount();
    const Variant result = rm->sell_item(_current_item_uid.toStdString(), amount);
    if (!get_dict_bool(result, "ok", false))
        _log_failure(fmt::sprintf("出售失败：%s", get_dict_string(result, "reason", "操作失败")));
    // Last for the same reason as after a use: selling the whole stack closes the popup in here.
    _render_detail_for_selected();
}

// Without a log the message is dropped; without a time manager the line is filed under month 0.
void ItemDetailPopup::_log_failure(const std::string& text) {
    if (!_ctx.services.LogManager) return;
    const std::int64_t months = _ctx.services.GameTimeManager ? _ctx.services.GameTimeManager->total_months : 0;
    _ctx.services.LogManager->add_log(months, text, UiStyleManager::C_SCENE_LOG_FAIL);
}

QList<WarehouseDisciplePicker*> ItemDetailPopup::pickers() const {
    QList<WarehouseDisciplePicker*> out;
    for (auto* picker : findChildren<WarehouseDisciplePicker*>(QString(), Qt::FindDirectChildrenOnly))
        if (!FrameEnd::is_freeing(picker)) out.push_back(picker);
    return out;
}

std::string ItemDetailPopup::_get_icon_path(const Variant& entry) {
    // The grade's book for a book, else the config's own icon or the item's
    // entry in the icon table; empty when there is none.
    const Variant& cfg = get_dict_dict(entry, "cfg");
    // A book is settled in this branch: one of an unknown manual type gets no icon, even if its
    // config names one.
    if (is_book(entry)) {
        const std::int64_t grade = get_dict_int(cfg, "grade", 0);
        const std::int64_t manual_type = get_dict_int(entry, "manual_type", 0);
        if (manual_type == GameData::MANUAL_TYPE_SKILL) return std::string(GameData::master_grade_icon(grade));
        if (manual_type == GameData::MANUAL_TYPE_MARTIAL) return std::string(GameData::martial_grade_icon(grade));
        return {};
    }
    std::string icon_path = get_dict_string(cfg, "icon", "");
    // The table is asked only when the config names no icon, so the config's own choice wins.
    if (icon_path.empty()) icon_path = GameData::item_icon_path(get_dict_string(entry, "item_id", ""));
    return icon_path;
}
