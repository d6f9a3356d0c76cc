/*
 * Builds the warehouse's list of pills and herbs and reports which stack, and how much of it, the
 * player picked. create() loads the layout and calls setup(), which styles the fixed controls and
 * fills the list once through _render_items(). Pill rows put their amount field into _line_edits
 * under the stack's uid, and a press on a use button reads the field back by that uid. Both ways
 * out, use and back, emit a signal first and then hand the popup over to be freed.
 */
#include "ui/warehouse/item_picker_popup.h"

#include "common/tool_utils.h"
#include "data/palette.h"
#include "managers/audio_manager.h"
#include "managers/resource_manager.h"
#include "services.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>

#include <algorithm>
#include <limits>

#include "ui/kit/find_control.h"
#include "ui/kit/frame_end.h"
#include "ui/kit/ui_context.h"
#include "ui/kit/ui_loader.h"
#include "ui/theme/control_style.h"
#include "ui/theme/style_box.h"
#include "ui/theme/ui_theme.h"
#include "ui/ui_helper.h"

namespace {

const QString kTag = QStringLiteral("ItemPickerPopup");

// Labels paint with the WindowText role and line edits with Text, so both are set and the helper
// suits either kind.
void set_look(QWidget* w, const Color& color, int px) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, to_qcolor(color));
    pal.setColor(QPalette::Text, to_qcolor(color));
    w->setPalette(pal);
    QFont font = w->font();
    font.setPixelSize(px);
    w->setFont(font);
}

QLabel* plain_label(const QString& text, QWidget* parent, const Color& color, int px) {
    auto* label = new QLabel(text, parent);
    // Left on automatic, a QLabel would draw text that looks like markup as rich text; names and
    // descriptions come from item data and must show as written.
    label->setTextFormat(Qt::PlainText);
    set_look(label, color, px);
    return label;
}

}  // namespace

ItemPickerPopup::ItemPickerPopup(UiContext& ctx, QWidget* parent) : PopupWindow(ctx, parent) { setObjectName(kTag); }

ItemPickerPopup* ItemPickerPopup::create(UiContext& ctx) {
    auto* picker = ctx.loader().load_as<ItemPickerPopup>(LAYOUT, nullptr, kTag);
    if (picker) picker->setup();
    return picker;
}

void ItemPickerPopup::setup() {
    // A second pass would connect the back button twice, and one click would then run _on_back()
    // twice.
    if (_set_up) return;
    _set_up = true;
    _list = find_widget(this, u"OuterVBox/Scroll/ListVBox", kTag);
    _back = find_control<QPushButton>(this, u"OuterVBox/TopRow/BackBtn", kTag);
    _title = find_control<QLabel>(this, u"OuterVBox/TopRow/TitleLabel", kTag);
    UIHelper::create_nine_panel(ctx(), this);
    if (_back) {
        ctx().theme.apply_texture_button_styles(_back, 20, 10);
        _back->setFixedSize(110, 48);
        QFont font = _back->font();
        font.setPixelSize(18);
        _back->setFont(font);
        connect(_back, &QPushButton::clicked, this, [this] { _on_back(); });
    }
    if (_title) set_look(_title, UiStyleManager::C_SEM_TEXT_TITLE, 22);
    if (auto* scroll = find_control_quiet<QScrollArea>(this, u"OuterVBox/Scroll")) {
        scroll->setAutoFillBackground(false);
        scroll->viewport()->setAutoFillBackground(false);
    }
    if (_list) _list->setAutoFillBackground(false);
    _render_items();
}

void ItemPickerPopup::enter_tree() {
    QWidget* parent = parentWidget();
    if (!parent) return;
    // Keeps 20 pixels of the parent's width and 40 of its height free: a 500 by 700 parent gives
    // 480 by 660, while 1000 by 1000 gives the full 640 by 820.
    popup_centered(QSize(std::min(PANEL_WIDTH, parent->width() - 20), std::min(PANEL_HEIGHT, parent->height() - 40)));
}

void ItemPickerPopup::_render_items() {
    if (!_list || !_list->layout()) return;
    QLayout* box = _list->layout();
    // takeAt() hands the layout item over, so it is deleted here; its widget, if it has one, is a
    // separate object and goes to free_later(). The closing stretch is an item without a widget.
    while (QLayoutItem* item = box->takeAt(0)) {
        if (QWidget* w = item->widget()) FrameEnd::free_later(w);
        delete item;
    }
    // Emptied along with the rows, so that no uid leads to a field of a row that is on its way
    // out.
    _line_edits.clear();

    const ResourceManagerBase* resources = ctx().services.ResourceManager.get();
    const Variant stacks = resources ? resources->get_all_pavilion_items() : Variant::array();
    if (!stacks.is_array() || stacks.empty()) {
        _show_empty(UiStyleManager::C_SEM_TEXT_EMPTY);
        return;
    }
    int rows = 0;
    for (const Variant& stack : stacks) {
        const Variant cfg = ToolUtils::get_dict_dict(stack, "cfg");
        const std::string type = ToolUtils::get_dict_string(cfg, "type", "");
        if (type != "pill" && type != "herb") continue;
        _add_row(stack);
        ++rows;
    }
    // There are stacks, but none is a pill or herb: the text is the same as for an empty
    // warehouse, only the colour differs.
    if (rows == 0) {
        _show_empty(UiStyleManager::COLOR_TEXT_EMPTY_HINT);
        return;
    }
    // The stretch takes the spare height, so a few rows stay together at the top.
    if (auto* vbox = qobject_cast<QVBoxLayout*>(box)) vbox->addStretch(1);
}

void ItemPickerPopup::_show_empty(const Color& color) {
    auto* label = plain_label(QStringLiteral("藏宝阁当前无可用道具"), _list, color, 18);
    label->setObjectName(QStringLiteral("EmptyLabel"));
    label->setAlignment(Qt::AlignCenter);
    label->setMinimumHeight(120);
    _list->layout()->addWidget(label);
    label->show();
}

void ItemPickerPopup::_add_row(const Variant& stack) {
    const QString uid = QString::fromStdString(ToolUtils::get_dict_string(stack, "item_uid", ""));
    const Variant cfg = ToolUtils::get_dict_dict(stack, "cfg");
    const bool is_pill = ToolUtils::get_dict_string(cfg, "type", "") == "pill";

    auto* row = new QWidget(_list);
    row->setObjectName(QStringLiteral("ItemRow"));
    set_style_override(row, StyleSlot::Panel, flat_card_style(UiStyleManager::C_SEM_BG_CARD_ROW, 6));
    auto* hbox = new QHBoxLayout(row);
    hbox->setContentsMargins(12, 10, 12, 10);
    hbox->setSpacing(10);

    auto* name = plain_label(QString::fromStdString(ToolUtils::get_dict_string(cfg, "name", "道具")), row,
                             UiStyleManager::C_SEM_TEXT_TITLE, 17);
    name->setObjectName(QStringLiteral("NameLabel"));
    hbox->addWidget(name);
    auto* count = plain_label(QStringLiteral("x%1").arg(ToolUtils::get_dict_int(stack, "count", 0)), row,
                              UiStyleManager::C_SCENE_LOG_SUCCESS, 16);
    count->setObjectName(QStringLiteral("CountLabel"));
    hbox->addWidget(count);
    auto* desc = plain_label(QString::fromStdString(ToolUtils::get_dict_string(cfg, "desc", "此道具暂无描述。")), row,
                             UiStyleManager::COLOR_TEXT_OWNER, 14);
    desc->setObjectName(QStringLiteral("DescLabel"));
    desc->setWordWrap(true);
    desc->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    hbox->addWidget(desc, 1);
    if (is_pill) {
        hbox->addWidget(plain_label(QStringLiteral("数量:"), row, UiStyleManager::C_SCENE_SECT_OWNER, 15));
        auto* amount = new QLineEdit(row);
        amount->setObjectName(QStringLiteral("AmountEdit"));
        amount->setPlaceholderText(QStringLiteral("1"));
        amount->setFixedWidth(56);
        QFont font = amount->font();
        font.setPixelSize(15);
        amount->setFont(font);
        hbox->addWidget(amount);
        _line_edits.insert(uid, amount);
    }
    auto* use = new QPushButton(QStringLiteral("使用"), row);
    use->setObjectName(QStringLiteral("UseBtn"));
    ctx().theme.apply_texture_button_styles(use, 20, 10);
    use->setFixedSize(88, 44);
    QFont use_font = use->font();
    use_font.setPixelSize(17);
    use->setFont(use_font);
    // uid is a local of this call, so the handler takes its own copy.
    connect(use, &QPushButton::clicked, this, [this, uid] { _on_row_use_pressed(uid); });
    hbox->addWidget(use, 0, Qt::AlignVCenter);
    _list->layout()->addWidget(row);
    row->show();
}

std::int64_t ItemPickerPopup::parse_amount(const QString& text) {
    // Below cap, one more digit cannot overflow: the largest such value times 10 plus 9 still lies
    // under the 64-bit limit.
    constexpr std::int64_t cap = std::numeric_limits<std::int64_t>::max() / 10 - 9;
    std::int64_t value = 0;
    for (QChar c : text.trimmed()) {
        // 12a3 gives 123, -5 gives 5 and 1.5 gives 15, since sign and point are skipped like
        // letters.
        if (c < u'0' || c > u'9') continue;
        // A longer number than any stack holds is still a number; the use
        // refuses it like any amount above the count.
        value = value >= cap ? cap : value * 10 + (c.unicode() - u'0');
    }
    return value > 0 ? value : 1;
}

void ItemPickerPopup::_on_row_use_pressed(const QString& item_uid) {
    std::int64_t amount = 1;
    // Herb rows have no field in the hash, so they ask for 1.
    if (auto it = _line_edits.constFind(item_uid); it != _line_edits.constEnd() && *it) amount = parse_amount((*it)->text());
    // A listener may delete the popup while the signal runs; the QPointer then turns null and the
    // freed object is not touched again.
    QPointer<ItemPickerPopup> alive(this);
    Q_EMIT confirmed(item_uid, amount);
    if (alive) FrameEnd::free_later(this);
}

void ItemPickerPopup::_on_back() {
    QPointer<ItemPickerPopup> alive(this);
    Q_EMIT closed();
    if (alive) FrameEnd::free_later(this);
}
