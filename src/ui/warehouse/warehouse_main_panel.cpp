#include "ui/warehouse/warehouse_main_panel.h"

#include "common/tool_utils.h"
#include "managers/resource_manager.h"
#include "services.h"

#include <QAbstractButton>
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
    _refresh_all_pavilion_ui();
}

void WarehouseMainPanel::_refresh_all_pavilion_ui() {
    _grid_dirty = true;
    if (_rebuild_queued) return;
    _rebuild_queued = true;
    _ctx.frame_end().defer(this, [this] {
        _rebuild_queued = false;
        if (_grid_dirty) _refresh_grid();
    });
}

void WarehouseMainPanel::_on_tab_click(const QString& key) {
    _current_filter = key;
    for (const auto& [filter, btn] : _filter_buttons) {
        if (btn) btn->setChecked(filter == key);
    }
    _refresh_all_pavilion_ui();
}

void WarehouseMainPanel::_on_single_cell_click(const QString& /*item_id*/, const QString& batch_uid) {
    if (batch_uid.isEmpty()) return;
    Q_EMIT open_item_detail(batch_uid);
}

void WarehouseMainPanel::_refresh_grid() {
    _grid_dirty = false;
    if (!_grid) return;
    ++_rebuild_count;
    // Hidden while the old cells go and the new ones come, so no mixture of
    // the two is laid out or drawn.
    const bool was_visible = !_grid->isHidden();
    _grid->hide();
    _grid->set_columns(_ctx.services.GameData.global_grid_column_count);
    for (QWidget* old : _grid->take_cells()) FrameEnd::free_later(old);

    Variant stacks = Variant::array();
    if (ResourceManagerBase* rm = _ctx.services.ResourceManager.get())
        stacks = rm->get_filter_items(_current_filter.toStdString());
    const int n = stacks.is_array() ? int(stacks.size()) : 0;
    const int c = _grid->columns();
    const int empty = (c - n % c) % c;
    for (int i = 0; i < n + empty; ++i) {
        ItemCell* cell = ItemCell::create(_ctx, _grid);
        if (!cell) break;
        connect(cell, &ItemCell::cell_clicked, this, &WarehouseMainPanel::_on_single_cell_click);
        _grid->add_cell(cell);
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
        cell->show();
    }
    _grid->setVisible(was_visible);
}

QList<ItemCell*> WarehouseMainPanel::cells() const {
    QList<ItemCell*> out;
    if (!_grid) return out;
    for (QWidget* w : _grid->cells())
        if (auto* cell = qobject_cast<ItemCell*>(w)) out.push_back(cell);
    return out;
}

QPushButton* WarehouseMainPanel::filter_button(const QString& key) const {
    for (const auto& [k, btn] : _filter_buttons)
        if (k == key) return btn;
    return nullptr;
}
