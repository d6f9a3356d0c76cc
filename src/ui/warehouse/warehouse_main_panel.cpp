/*
 * Shows the warehouse's stacks in a grid, narrowed by one filter at a time, and emits
 * open_item_detail when a cell with a batch uid is clicked. Filter clicks, resource changes and
 * the panel coming into sight go through _refresh_all_pavilion_ui(), which marks the grid dirty
 * and queues a single rebuild for the end of the frame. _refresh_grid() then asks the resource
 * manager for the stacks of the current filter and pours them into the cells already there, adding
 * or removing cells at the end.
 */
#include "ui/warehouse/warehouse_main_panel.h"

#include "common/tool_utils.h"
#include "common/warning.h"
#include "managers/resource_manager.h"
#include "services.h"

#include <QAbstractButton>
#include <QEvent>
#include <QPushButton>
#include <QScrollArea>

#include "ui/kit/drag_scroll.h"
#include "ui/kit/find_control.h"
#include "ui/kit/frame_end.h"
#include "ui/kit/subscriptions.h"
#include "ui/kit/ui_context.h"
#include "ui/kit/ui_loader.h"
#include "ui/theme/ui_theme.h"
#include "ui/warehouse/grid_container.h"
#include "ui/warehouse/item_cell.h"

using ToolUtils::get_dict_bool;
using ToolUtils::get_dict_dict;
using ToolUtils::get_dict_int;
using ToolUtils::get_dict_string;

namespace {

const QString kTag = QStringLiteral("WarehouseMainPanel");
const QString kCellLayout = QStringLiteral("ui/warehouse/ItemCell");

void set_button_font(QAbstractButton* btn, int pixel_size) {
    if (!btn) return;
    QFont font = btn->font();
    font.setPixelSize(pixel_size);
    btn->setFont(font);
}

struct FilterButton {
    const char16_t* path;
    const char* key;
};

constexpr FilterButton kFilterButtons[] = {
    {u"FilterBar/FilterRow/BtnAll", "all"},         {u"FilterBar/FilterRow/BtnHerb", "herb"},
    {u"FilterBar/FilterRow/BtnPill", "pill"},       {u"FilterBar/FilterRow/BtnSpecial", "special"},
    {u"FilterBar/FilterRow/BtnManual", "manual"},
};

}  // namespace

WarehouseMainPanel::WarehouseMainPanel(UiContext& ctx, QWidget* parent) : QWidget(parent), _ctx(ctx) {}

WarehouseMainPanel::~WarehouseMainPanel() = default;

WarehouseMainPanel* WarehouseMainPanel::create(UiContext& ctx, QWidget* parent) {
    auto* panel = ctx.loader().load_as<WarehouseMainPanel>(QStringLiteral("ui/warehouse/WarehouseMainPanel"), parent, kTag);
    if (panel) panel->_setup();
    return panel;
}

void WarehouseMainPanel::_setup() {
    _grid = find_control<GridContainer>(this, u"ItemsGridScroll/GridCenterHBox/ItemsGrid", kTag);
    if (auto* scroll = find_control<QScrollArea>(this, u"ItemsGridScroll", kTag)) {
        make_clear_scroll(scroll);
    }
    for (const FilterButton& entry : kFilterButtons) {
        auto* btn = find_control<QPushButton>(this, QStringView(entry.path), kTag);
        const QString key = QString::fromLatin1(entry.key);
        // Entered even when the layout lacks the button, so readers of _filter_buttons must expect
        // a null.
        _filter_buttons.push_back({key, btn});
        if (!btn) continue;
        _ctx.theme.apply_texture_button_styles(btn);
        set_button_font(btn, 22);
        // The chosen filter stays down (its pressed look), one at a time.
        btn->setCheckable(true);
        btn->setAutoExclusive(true);
        btn->setChecked(key == _current_filter);
        connect(btn, &QPushButton::clicked, this, [this, key] { _on_tab_click(key); });
    }
    if (ResourceManagerBase* rm = _ctx.services.ResourceManager.get()) {
        subscribe_once(_resource_connection,
                       rm->resource_changed.connect([this](std::int64_t, std::int64_t) { _refresh_all_pavilion_ui(); }));
    }
    // While the panel is not yet visible this only marks the grid dirty; the first Show event
    // brings the rebuild.
    _refresh_all_pavilion_ui();
}

void WarehouseMainPanel::_refresh_all_pavilion_ui() {
    _grid_dirty = true;
    // Out of sight (another page is shown) the grid waits: showing the panel
    // again rebuilds it once, however many changes came meanwhile.
    if (_rebuild_queued || !isVisible()) return;
    // Three resource changes within one frame lead to one rebuild: the first queues it, the others
    // find the flag set.
    _rebuild_queued = true;
    _ctx.frame_end().defer(this, [this] {
        // Cleared before the rebuild, so a change arriving during it can queue the next one. If
        // the panel was hidden meanwhile, the grid stays dirty for the next Show.
        _rebuild_queued = false;
        if (_grid_dirty && isVisible()) _refresh_grid();
    });
}

bool WarehouseMainPanel::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::Show && _grid_dirty) _refresh_all_pavilion_ui();
    return handled;
}

void WarehouseMainPanel::_on_tab_click(const QString& key) {
    _current_filter = key;
    for (const auto& [filter, btn] : _filter_buttons) {
        // setChecked() does not emit clicked, so this does not come back into _on_tab_click().
        if (btn) btn->setChecked(filter == key);
    }
    _refresh_all_pavilion_ui();
}

void WarehouseMainPanel::_on_single_cell_click(const QString& /*item_id*/, const QString& batch_uid) {
    if (batch_uid.isEmpty()) return;
    Q_EMIT open_item_detail(batch_uid);
}

// Returns nullptr when no cell can be built. _cell_layout is unset before the first read, holds
// the text after a good one, and is empty after a failure, so a broken layout is read and warned
// of here once and not on every rebuild.
ItemCell* WarehouseMainPanel::make_cell() {
    // The layout's text is read once; every cell is built from it.
    if (!_cell_layout) {
        _cell_layout = _ctx.loader().read_layout(kCellLayout);
        if (!_cell_layout) {
            push_warning("[WarehouseMainPanel] 加载布局失败: " + kCellLayout.toStdString());
            _cell_layout = QByteArray();
        }
    }
    if (_cell_layout->isEmpty()) return nullptr;
    ItemCell* cell = ItemCell::create_from_layout(_ctx, *_cell_layout, _grid);
    if (!cell) {
        _cell_layout = QByteArray();
        return nullptr;
    }
    ++_cells_created;
    // Connected once, when the cell is made: cells are reused across rebuilds, and connecting in
    // _refresh_grid() would run the handler once more after each of them.
    connect(cell, &ItemCell::cell_clicked, this, &WarehouseMainPanel::_on_single_cell_click);
    return cell;
}

void WarehouseMainPanel::_refresh_grid() {
    _grid_dirty = false;
    if (!_grid) return;
    ++_rebuild_count;
    _grid->set_columns(_ctx.services.GameData.global_grid_column_count);

    Variant stacks = Variant::array();
    if (ResourceManagerBase* rm = _ctx.services.ResourceManager.get())
        stacks = rm->get_filter_items(_current_filter.toStdString());
    const int n = stacks.is_array() ? int(stacks.size()) : 0;
    const int c = _grid->columns();
    // Rounds n up to full lines; c must not be 0. With 5 columns, 12 stacks give 12 + 3 = 15
    // cells, 10 give 10, as the outer % c turns 5 into 0, and none give none.
    const int wanted = n + (c - n % c) % c;

    // The cells there are are refilled in place; only as many are made or
    // freed as the grid grew or shrank. While cells come or go the grid is
    // hidden, so that no half-built grid is laid out or drawn.
    const int have = int(_grid->cells().size());
    const bool reshaped = have != wanted;
    // isHidden() is the grid's own flag and not that of its parents, so the closing setVisible()
    // restores just what hide() changed.
    const bool was_visible = !_grid->isHidden();
    if (reshaped) _grid->hide();
    for (QWidget* old : _grid->take_last(have - wanted)) FrameEnd::free_later(old);
    for (int i = have; i < wanted; ++i) {
        ItemCell* cell = make_cell();
        // The grid then stays shorter than wanted; the loop below runs over the cells that exist,
        // so stacks beyond them are left out.
        if (!cell) break;
        _grid->add_cell(cell);
    }
    const QList<ItemCell*> shown = cells();
    for (int i = 0; i < int(shown.size()); ++i) {
        ItemCell* cell = shown[i];
        // Cells from n on only fill up the last line.
        if (i < n) {
            const Variant& stack = stacks[std::size_t(i)];
            const Variant cfg = get_dict_dict(stack, "cfg");
            const std::string item_id = get_dict_string(stack, "item_id", "");
            cell->set_item(QString::fromStdString(item_id), get_dict_int(stack, "count", 1),
                           get_dict_bool(stack, "is_manual", false), get_dict_int(stack, "manual_type", 0),
                           get_dict_int(cfg, "grade", 0),
                           QString::fromStdString(get_dict_string(cfg, "name", item_id)));
            cell->set_batch_uid(QString::fromStdString(get_dict_string(stack, "item_uid", "")));
        } else {
            cell->set_empty();
        }
        if (cell->isHidden()) cell->show();
    }
    if (reshaped) _grid->setVisible(was_visible);
}

QList<ItemCell*> WarehouseMainPanel::cells() const {
    QList<ItemCell*> out;
    if (!_grid) return out;
    for (QWidget* w : _grid->cells())
        if (auto* cell = qobject_cast<ItemCell*>(w)) out.push_back(cell);
    return out;
}

// nullptr both for an unknown key and for a button the layout lacks.
QPushButton* WarehouseMainPanel::filter_button(const QString& key) const {
    for (const auto& [k, btn] : _filter_buttons)
        if (k == key) return btn;
    return nullptr;
}
