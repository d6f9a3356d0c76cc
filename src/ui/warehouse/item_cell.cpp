/*
 * Fills one grid cell with a stack's icon, count and name, or blanks it. Both creators load the
 * widget tree from a layout and then run bind_controls, which looks up the children, dresses them
 * and leaves the cell empty; set_item and set_empty then switch the same cell back and forth. The
 * button over the icon feeds two paths: its clicks leave as cell_clicked, and its enter and leave
 * events reach eventFilter, which swaps the panel's look through apply_look.
 */
#include "ui/warehouse/item_cell.h"

#include "data/game_data_items.h"
#include "data/palette.h"
#include "common/warning.h"
#include "services.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

#include "ui/kit/find_control.h"
#include "ui/kit/nine_panel.h"
#include "ui/kit/text_look.h"
#include "ui/kit/ui_context.h"
#include "ui/kit/ui_loader.h"
#include "ui/platform/qt_platform.h"
#include "ui/theme/control_style.h"
#include "ui/theme/ui_theme.h"
#include "ui/warehouse/item_icon_cache.h"

namespace {

const QString kTag = QStringLiteral("ItemCell");

}  // namespace

ItemCell::ItemCell(UiContext& ctx, QWidget* parent) : QWidget(parent), _ctx(ctx) {}

ItemCell* ItemCell::create(UiContext& ctx, QWidget* parent) {
    auto* cell = ctx.loader().load_as<ItemCell>(QStringLiteral("ui/warehouse/ItemCell"), parent, kTag);
    if (cell) cell->bind_controls();
    return cell;
}

ItemCell* ItemCell::create_from_layout(UiContext& ctx, const QByteArray& ui_text, QWidget* parent) {
    QWidget* root = ctx.loader().create_from(ui_text, parent);
    auto* cell = qobject_cast<ItemCell*>(root);
    if (!cell) {
        // The cast is null for a null root as well, and deleting null does nothing, so this branch
        // covers both a failed load and a root of another type.
        delete root;
        push_warning("[ItemCell] 格子布局的根不是 ItemCell");
        return nullptr;
    }
    cell->bind_controls();
    return cell;
}

// Looks the children up by path, so it can run only once the layout has been built.
void ItemCell::bind_controls() {
    _icon = find_control<QLabel>(this, u"InnerVBox/IconArea/Icon", kTag);
    _count_label = find_control<QLabel>(this, u"InnerVBox/IconArea/CountLabel", kTag);
    _mask_btn = find_control<QPushButton>(this, u"InnerVBox/IconArea/MaskBtn", kTag);
    _name_label = find_control<QLabel>(this, u"InnerVBox/NameLabel", kTag);
    set_plain_label_look(_count_label, UiStyleManager::C_BASE_GOLD_LIGHT, 15, true);
    if (_count_label) set_outline_size_override(_count_label, 2);
    set_plain_label_look(_name_label, UiStyleManager::C_SEM_TEXT_PRIMARY, 14, false);
    if (_mask_btn) {
        // See-through: it only takes the pointer over the icon area.
        _mask_btn->setFlat(true);
        StyleBox clear = StyleBox::flat();
        clear.as_flat()->draw_center = false;
        for (StyleSlot slot : {StyleSlot::Normal, StyleSlot::Hover, StyleSlot::Pressed, StyleSlot::Disabled})
            set_style_override(_mask_btn, slot, clear);
        _mask_btn->setAttribute(Qt::WA_Hover);
        _mask_btn->installEventFilter(this);
        // The members are read at the click, so a refilled cell reports its new item. The button
        // stays live on an empty cell, whose click carries an empty item id.
        connect(_mask_btn, &QPushButton::clicked, this, [this] { Q_EMIT cell_clicked(cur_item_id, _batch_uid); });
    }
    set_empty();
}

// The batch uid is not touched here: a refill keeps the earlier one until set_batch_uid or
// set_empty changes it.
void ItemCell::set_item(const QString& item_id, std::int64_t count, bool is_manual, std::int64_t manual_type,
                        std::int64_t grade, const QString& item_name) {
    if (count <= 0) {
        set_empty();
        return;
    }
    // Has to be set before find_icon runs, which looks the picture up by this id.
    cur_item_id = item_id;
    _count = count;
    _name = item_name;
    apply_look(NORMAL);
    if (_icon) {
        const QPixmap icon = find_icon(is_manual, manual_type, grade);
        if (_icon->pixmap().cacheKey() != icon.cacheKey()) _icon->setPixmap(icon);
        _icon->setVisible(!icon.isNull());
    }
    if (_count_label) {
        _count_label->setText(QStringLiteral("x%1").arg(count));
        // A single item shows no number; 5 shows "x5".
        _count_label->setVisible(count > 1);
    }
    if (_name_label) {
        _name_label->setText(_name);
        _name_label->setVisible(!_name.isEmpty());
    }
}

// The labels are hidden, not cleared: the icon keeps its pixmap, so a refill with the same picture
// only has to show it again.
void ItemCell::set_empty() {
    cur_item_id.clear();
    _count = 0;
    _batch_uid.clear();
    _name.clear();
    apply_look(EMPTY);
    for (QLabel* label : {_icon.data(), _count_label.data(), _name_label.data()}) {
        if (label) label->hide();
    }
}

// The item's own icon comes first. A book without one, or whose icon fails to load, falls back to
// the picture of its grade; a null pixmap means that nothing was found, and set_item then hides
// the icon.
QPixmap ItemCell::find_icon(bool is_manual, std::int64_t manual_type, std::int64_t grade) const {
    const std::string id = cur_item_id.toStdString();
    ItemIconCache& icons = ItemIconCache::of(_ctx);
    if (const std::string_view path = GameData::item_icon_path(id); !path.empty()) {
        const QPixmap icon = icons.fitted(std::string(path), ICON_SIDE, [&] {
            // The picture the store named at start-up, else the asset itself.
            const auto& cache = _ctx.services.GameData.item_icon_cache;
            if (auto it = cache.find(id); it != cache.end()) {
                // The cast gives null for a null entry or another image type, and both go on to
                // load_texture.
                if (const auto* picture = dynamic_cast<const QtImage*>(it->second.get()); picture && !picture->image().isNull())
                    return picture->image();
            }
            return load_texture(_ctx.theme, QString::fromUtf8(path.data(), qsizetype(path.size())));
        });
        if (!icon.isNull()) return icon;
    }
    if (is_manual) {
        std::string_view path;
        if (manual_type == GameData::MANUAL_TYPE_SKILL) path = GameData::master_grade_icon(grade);
        if (manual_type == GameData::MANUAL_TYPE_MARTIAL) path = GameData::martial_grade_icon(grade);
        if (!path.empty()) {
            return icons.fitted(std::string(path), ICON_SIDE, [&] {
                return load_texture(_ctx.theme, QString::fromUtf8(path.data(), qsizetype(path.size())));
            });
        }
    }
    return {};
}

void ItemCell::apply_look(Look look) {
    // A refill in place keeps most cells' looks: restyling would repaint.
    if (look == _look && _look_applied) return;
    // The look is recorded even when its style is unset or not found. The panel then keeps its
    // previous style, and _look_applied stays false so that the next request for this look tries
    // again.
    _look = look;
    _look_applied = false;
    const QString& path = _style_paths[look];
    if (path.isEmpty()) return;
    if (const StyleBox* style = _ctx.theme.get_style(path.toStdString())) {
        set_style_override(this, StyleSlot::Panel, *style);
        _look_applied = true;
    }
}

QString ItemCell::current_look() const {
    switch (_look) {
        case NORMAL:
            return QStringLiteral("normal");
        case HOVER:
            return QStringLiteral("hover");
        default:
            return QStringLiteral("empty");
    }
}

bool ItemCell::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _mask_btn) {
        if (event->type() == QEvent::Enter) {
            // The look to return to comes from the item id, since _look may already be HOVER.
            _prev_state = cur_item_id.isEmpty() ? EMPTY : NORMAL;
            apply_look(HOVER);
        } else if (event->type() == QEvent::Leave) {
            apply_look(_prev_state);
        }
    }
    // The event is passed on, not consumed, so the button still handles it.
    return QWidget::eventFilter(watched, event);
}
