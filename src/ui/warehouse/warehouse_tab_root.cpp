/*
 * Hosts the item grid and, over it, one detail popup at a time on a copy of the page's background.
 * Month and resource signals and the closing of a popup all end in the same request to the grid
 * panel, which rebuilds itself at the end of the frame. A press on a cell goes the other way: the
 * panel's signal reaches the page, which replaces the popup. _setup has to run after loading,
 * since it finds the controls that the other methods check for null.
 */
#include "ui/warehouse/warehouse_tab_root.h"

#include "data/game_const.h"
#include "managers/game_time_manager.h"
#include "managers/resource_manager.h"
#include "services.h"

#include <QEvent>
#include <QVBoxLayout>

#include "ui/kit/cover_picture.h"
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
    // Has to follow set_content_margin_all, which would put this side back to 0.
    style.content_margin[SIDE_BOTTOM] = 5;
    return style;
}

}  // namespace

WarehouseTabRoot::WarehouseTabRoot(UiContext& ctx, QWidget* parent) : QWidget(parent), _ctx(ctx) {}

WarehouseTabRoot::~WarehouseTabRoot() = default;

// The constructor only stores the context; the layout's controls are there once the loader is
// done, so _setup runs here and is skipped when loading gave nullptr.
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
        // Under the open popup the page shows only its background, dimmed by
        // the popup's mask: no cell or filter is left for the panel's edge
        // to cut in half, however the panel sits on the page.
        _backdrop = new CoverPicture(_ctx, _popup_root);
        _backdrop->setObjectName(QStringLiteral("PopupBackdrop"));
        _backdrop->setAttribute(Qt::WA_TransparentForMouseEvents);
        _backdrop->set_texture_path(
            QString::fromUtf8(GameConst::BG_TAB_TREASURE_HALL.data(), qsizetype(GameConst::BG_TAB_TREASURE_HALL.size())));
        _backdrop->lower();
        _popup_root->installEventFilter(this);
        // Both are watched because the backdrop's place depends on both: on where PopupRoot lies
        // and on the page's own moves and resizes.
        installEventFilter(this);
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

// Only a hide while the page is being freed tears it down; a plain hide keeps the subscriptions
// and the popup.
bool WarehouseTabRoot::event(QEvent* event) {
    // Hidden by free_later on its way out: the page leaves the tree.
    if (event->type() == QEvent::Hide && FrameEnd::is_freeing(this)) _leave_tree();
    return QWidget::event(event);
}

bool WarehouseTabRoot::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((watched == _popup_root.data() || watched == this) &&
        (type == QEvent::Resize || type == QEvent::Move || type == QEvent::Show))
        _place_backdrop();
    return QWidget::eventFilter(watched, event);
}

// Does nothing while PopupRoot is hidden. With a holder of 400 by 800 and PopupRoot at (0, 60) in
// it, the rectangle is 400 by 800 at (0, -60) in PopupRoot's coordinates, so both pictures
// coincide.
void WarehouseTabRoot::_place_backdrop() {
    if (!_backdrop || !_popup_root || _popup_root->isHidden()) return;
    // Lined up with the page's own background, which covers the holder the
    // page stands in (the page itself when it stands alone).
    const QWidget* holder = parentWidget() ? parentWidget() : static_cast<QWidget*>(this);
    const QRect where(_popup_root->mapFrom(holder, QPoint(0, 0)), holder->size());
    if (_backdrop->geometry() != where) _backdrop->setGeometry(where);
    _backdrop->lower();
}

// The subscriptions go first, so that no month or resource change asks a panel on its way out for
// a rebuild.
void WarehouseTabRoot::_leave_tree() {
    _month_connection.disconnect();
    _resource_connection.disconnect();
    _close_active_popup();
    if (_main_panel) FrameEnd::free_later(_main_panel);
}

// The old popup is closed first, which also hides PopupRoot; it is shown again only once the new
// popup exists, so a failed creation leaves it hidden.
void WarehouseTabRoot::open_item_detail(const QString& item_uid) {
    _close_active_popup();
    if (!_popup_root) return;
    ItemDetailPopup* popup = ItemDetailPopup::create(_ctx, _popup_root);
    if (!popup) return;
    _popup_root->show();
    _popup_root->raise();
    // After show(), because _place_backdrop returns early for a hidden PopupRoot.
    _place_backdrop();
    _active_popup = popup;
    // Connected before the item is set, so that a close raised during the setup still reaches the
    // page.
    connect(popup, &ItemDetailPopup::closed, this, &WarehouseTabRoot::_on_popup_closed);
    popup->setup_with_item_uid(item_uid);
}

void WarehouseTabRoot::_on_popup_closed() {
    _close_active_popup();
    _refresh_all_pavilion_ui();
}

// The pointer is cleared at once although the popup is freed later, so a second call finds nothing
// to free and active_popup() is nullptr right away.
void WarehouseTabRoot::_close_active_popup() {
    if (_active_popup) FrameEnd::free_later(_active_popup);
    _active_popup = nullptr;
    if (_popup_root) _popup_root->hide();
}

void WarehouseTabRoot::_refresh_all_pavilion_ui() {
    if (_main_panel) _main_panel->_refresh_all_pavilion_ui();
}
