#include "ui/warehouse/warehouse_tab_root.h"

#include "managers/game_time_manager.h"
#include "managers/resource_manager.h"
#include "services.h"

#include <QEvent>
#include <QVBoxLayout>

#include "ui/kit/find_control.h"
#include "ui/kit/frame_end.h"
#include "ui/kit/subscriptions.h"
#include "ui/kit/ui_context.h"
#include "ui/kit/ui_loader.h"
#include "ui/theme/control_style.h"
#include "ui/warehouse/item_detail_popup.h"
#include "ui/warehouse/warehouse_main_panel.h"

namespace {

const QString kTag = QStringLiteral("WarehouseTabRoot");

StyleBox container_style() {
    StyleBox style = StyleBox::flat();
    FlatStyle* flat = style.as_flat();
    flat->bg_color = Color{0.0, 0.0, 0.0, 0.0};
    flat->draw_center = false;
    flat->set_border_width_all(0);
    style.set_content_margin_all(0);
    style.content_margin[SIDE_BOTTOM] = 5;
    return style;
}

}  // namespace

WarehouseTabRoot::WarehouseTabRoot(UiContext& ctx, QWidget* parent) : QWidget(parent), _ctx(ctx) {}

WarehouseTabRoot::~WarehouseTabRoot() = default;

WarehouseTabRoot* WarehouseTabRoot::create(UiContext& ctx, QWidget* parent) {
    auto* page = ctx.loader().load_as<WarehouseTabRoot>(QStringLiteral("ui/warehouse/WarehouseTabRoot"), parent, kTag);
    if (page) page->_setup();
    return page;
}

void WarehouseTabRoot::_setup() {
    auto* main_container = find_control<QWidget>(this, u"MainContainer", kTag);
    _popup_root = find_control<QWidget>(this, u"PopupRoot", kTag);
    if (_popup_root) {
        _popup_root->hide();
    }
    if (main_container) {
        set_style_override(main_container, StyleSlot::Panel, container_style());
        _main_panel = WarehouseMainPanel::create(_ctx, main_container);
        if (_main_panel) {
            if (!main_container->layout()) new QVBoxLayout(main_container);
            main_container->layout()->setContentsMargins(0, 0, 0, 5);
            main_container->layout()->addWidget(_main_panel);
            connect(_main_panel, &WarehouseMainPanel::open_item_detail, this, &WarehouseTabRoot::open_item_detail);
        }
    }
    if (auto* clock = _ctx.services.GameTimeManager.get()) {
        subscribe_once(_month_connection,
                       clock->month_changed.connect([this](std::int64_t, double) { _refresh_all_pavilion_ui(); }));
    }
    if (auto* rm = _ctx.services.ResourceManager.get()) {
        subscribe_once(_resource_connection,
                       rm->resource_changed.connect([this](std::int64_t, std::int64_t) { _refresh_all_pavilion_ui(); }));
    }
}

bool WarehouseTabRoot::event(QEvent* event) {
    // Hidden by free_later on its way out: the page leaves the tree.
    if (event->type() == QEvent::Hide && FrameEnd::is_freeing(this)) _leave_tree();
    return QWidget::event(event);
}

void WarehouseTabRoot::_leave_tree() {
    _month_connection.disconnect();
    _resource_connection.disconnect();
    _close_active_popup();
    if (_main_panel) FrameEnd::free_later(_main_panel);
}

void WarehouseTabRoot::open_item_detail(const QString& item_uid) {
    _close_active_popup();
    if (!_popup_root) return;
    ItemDetailPopup* popup = ItemDetailPopup::create(_ctx, _popup_root);
    if (!popup) return;
    _popup_root->show();
    _popup_root->raise();
    _active_popup = popup;
    connect(popup, &ItemDetailPopup::closed, this, &WarehouseTabRoot::_on_popup_closed);
    popup->setup_with_item_uid(item_uid);
}

void WarehouseTabRoot::_on_popup_closed() {
    _close_active_popup();
    _refresh_all_pavilion_ui();
}

void WarehouseTabRoot::_close_active_popup() {
    if (_active_popup) FrameEnd::free_later(_active_popup);
    _active_popup = nullptr;
    if (_popup_root) _popup_root->hide();
}

void WarehouseTabRoot::_refresh_all_pavilion_ui() {
    if (_main_panel) _main_panel->_refresh_all_pavilion_ui();
}
