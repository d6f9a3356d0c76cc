/*
 * Lists the books of one wing that can still be shelved and reports the one the player picks.
 * show_popup stores the floor and wing, has the list built from ResourceManager's stacks less what
 * SutraManager already has on that wing's floors, and then opens the window. The book buttons form
 * a pool that grows as needed and is refilled on each opening. A choice leaves through
 * item_selected with the stored floor and wing, and nothing is shelved here.
 */
#include "ui/sutra/sutra_add_popup.h"

#include "common/tool_utils.h"
#include "data/game_data_skills.h"
#include "data/palette.h"
#include "managers/resource_manager.h"
#include "managers/sutra_manager.h"
#include "services.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <fmt/printf.h>

#include <string>
#include <unordered_set>

#include "ui/kit/drag_scroll.h"
#include "ui/kit/find_control.h"
#include "ui/kit/ui_context.h"
#include "ui/kit/ui_loader.h"
#include "ui/sutra/sutra_style.h"
#include "ui/theme/control_style.h"
#include "ui/theme/ui_theme.h"

namespace {
const QString kTag = QStringLiteral("SutraAddPopup");
constexpr char16_t kBase[] = u"BgPanel/Margin/VBox/";
// path(u"TitleLabel") gives BgPanel/Margin/VBox/TitleLabel.
QString path(const char16_t* tail) { return QString::fromUtf16(kBase) + QString::fromUtf16(tail); }
// Name of the property in which each button carries the id of the book it now stands for.
const char* kItemIdProperty = "sutra_item_id";
}  // namespace

SutraAddPopup::SutraAddPopup(UiContext& ctx, QWidget* parent) : PopupWindow(ctx, parent) {}

SutraAddPopup* SutraAddPopup::create(UiContext& ctx, QWidget* parent) {
    auto* popup = ctx.loader().load_as<SutraAddPopup>(QStringLiteral("ui/sutra/SutraAddPopup"), nullptr, kTag);
    if (!popup) return nullptr;
    // Controls are set up and the popup hidden while it has no parent yet, so it joins the page
    // finished and unseen.
    popup->_setup();
    popup->hide();
    if (parent) popup->setParent(parent);
    return popup;
}

void SutraAddPopup::_setup() {
    _title = find_control<QLabel>(this, path(u"TitleLabel"), kTag);
    _list_box = find_control<QWidget>(this, path(u"ScrollContainer/ListVBox"), kTag);
    auto* close_btn = find_control<QPushButton>(this, path(u"CloseBtn"), kTag);
    if (_title) {
        _title->setTextFormat(Qt::PlainText);
        set_sutra_label_look(_title, UiStyleManager::C_SEM_TEXT_TITLE, 20);
    }
    if (auto* scroll = find_control_quiet<QScrollArea>(this, path(u"ScrollContainer"))) {
        make_sutra_scroll_clear(scroll);
        drag_to_scroll(scroll->viewport());
    }
    if (_list_box) {
        _list_box->setAutoFillBackground(false);
        // The code below and _button_at use the list's layout without testing it, so one has to
        // exist from here on.
        if (!_list_box->layout()) new QVBoxLayout(_list_box);
        _empty = new QLabel(_list_box);
        _empty->setObjectName(QStringLiteral("EmptyLabel"));
        _empty->setTextFormat(Qt::PlainText);
        _empty->setAlignment(Qt::AlignCenter);
        set_sutra_label_look(_empty, Color{0.6, 0.6, 0.6, 1.0}, 16);
        _empty->setMinimumHeight(80);
        _empty->hide();
        _list_box->layout()->addWidget(_empty);
        // The buttons go above this: the list starts at the top.
        if (auto* box = qobject_cast<QBoxLayout*>(_list_box->layout())) box->addStretch(1);
    }
    if (close_btn) {
        ctx().theme.apply_close_button_styles(close_btn);
        connect(close_btn, &QPushButton::clicked, this, [this] { hide(); });
    }
    // A press outside dismisses it without a choice.
    set_close_on_outside_press(true);
    connect(this, &PopupWindow::outside_pressed, this, [this] { hide(); });
}

// The floor and wing have to be stored before the list is built, since _build_list reads the wing
// from the member.
void SutraAddPopup::show_popup(const QString& title, int floor, bool is_master) {
    _floor = floor;
    _is_master = is_master;
    if (_title) _title->setText(title);
    _build_list();
    // Over the page it covers the page's panels whole, a margin inside the
    // room's edges, so that its frame cuts none of their texts; its list
    // scrolls when the room is short.
    QWidget* room = parentWidget();
    // A parent of 720 by 1280 gives a popup of 696 by 1256, 12 less on each side.
    popup_centered(room ? room->size() - QSize(2 * kRoomMargin, 2 * kRoomMargin) : kWindowSize);
}

std::vector<QPushButton*> SutraAddPopup::book_buttons() const {
    // Buttons past _shown are hidden leftovers from a longer list and are left out.
    return {_buttons.begin(), _buttons.begin() + _shown};
}

// Adds buttons until the index exists and keeps them for later openings. _list_box must not be
// null here, which _build_list checks before its loop.
QPushButton* SutraAddPopup::_button_at(int index) {
    while (int(_buttons.size()) <= index) {
        auto* btn = new QPushButton(_list_box);
        btn->setObjectName(QStringLiteral("BookBtn"));
        btn->setMinimumHeight(48);
        ctx().theme.apply_button_styles(btn);
        set_sutra_font_size(btn, 16);
        // The id is read at the press and not captured, because the same button may stand for
        // another book after the next opening.
        connect(btn, &QPushButton::clicked, this, [this, btn] { _choose(btn->property(kItemIdProperty).toString()); });
        if (auto* box = qobject_cast<QBoxLayout*>(_list_box->layout())) {
            // The stretch has to stay last. With just the empty label and the stretch in the box,
            // count is 2, so the first button goes in at 1 and the next at 2.
            box->insertWidget(box->count() - 1, btn);
        } else {
            _list_box->layout()->addWidget(btn);
        }
        _buttons.push_back(btn);
    }
    return _buttons[index];
}

void SutraAddPopup::_build_list() {
    _shown = 0;
    // Old buttons are hidden before the early return, so a missing manager leaves a blank list and
    // not the books of the last opening.
    for (QPushButton* btn : _buttons) btn->hide();
    if (_empty) _empty->hide();
    ResourceManagerBase* res = ctx().services.ResourceManager.get();
    SutraManagerBase* sutra = ctx().services.SutraManager.get();
    if (!_list_box || !res || !sutra) return;

    const int wanted_type = _is_master ? SutraManagerBase::MANUAL_MASTER : SutraManagerBase::MANUAL_MARTIAL;
    // Gathers the books from all floors of the wing, not only the chosen one: a book on floor 1
    // isn't offered for floor 2 either.
    std::unordered_set<std::string> shelved;
    for (const auto& [floor, ids] : _is_master ? sutra->master_floors : sutra->martial_floors) {
        shelved.insert(ids.begin(), ids.end());
    }
    const Variant stacks = res->get_all_pavilion_items();
    for (const Variant& stack : stacks) {
        if (!stack.is_object() || stack.empty()) continue;
        if (!ToolUtils::get_dict_bool(stack, "is_manual", false)) continue;
        if (ToolUtils::get_dict_int(stack, "manual_type", 0) != wanted_type) continue;
        const std::string item_id = ToolUtils::get_dict_string(stack, "item_id", "");
        if (item_id.empty()) continue;
        const Variant& cfg = ToolUtils::get_dict_dict(stack, "cfg");
        if (cfg.empty() || shelved.contains(item_id)) continue;
        const std::int64_t grade = ToolUtils::get_dict_int(cfg, "grade", 0);
        const std::string name = ToolUtils::get_dict_string(cfg, "name", item_id);
        const std::int64_t count = ToolUtils::get_dict_int(stack, "count", 0);

        // A button is taken only once a stack has passed every test, so skipped stacks leave no
        // gaps and _shown ends as the number of books listed.
        QPushButton* btn = _button_at(_shown++);
        btn->setProperty(kItemIdProperty, QString::fromStdString(item_id));
        btn->setText(QString::fromStdString(
            fmt::sprintf("%s  [%s]  ×%d", name, std::string(GameData::skill_grade_name(grade)), count)));
        const Color color = sutra_grade_color(grade);
        // A reused button may still have the colour of another grade, so all three states are
        // overwritten.
        for (StyleSlot slot : {StyleSlot::Normal, StyleSlot::Hover, StyleSlot::Pressed}) {
            set_font_color_override(btn, slot, color);
        }
        btn->show();
    }
    if (_shown == 0 && _empty) {
        _empty->setText(QStringLiteral("（藏宝阁中没有可添加的%1）").arg(_is_master ? u"心法" : u"武技"));
        _empty->show();
    }
}

void SutraAddPopup::_choose(const QString& item_id) {
    // The signal goes out before the popup hides, with the floor and wing given to show_popup.
    // Closing or pressing outside hides it without this signal.
    Q_EMIT item_selected(item_id, _floor, _is_master);
    hide();
}
