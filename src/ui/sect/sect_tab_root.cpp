/*
 * Places the map panel in the page's main container and keeps two subscriptions, to month changes
 * and to sect data changes. create loads the page, and _setup then finds the containers, clears
 * their look, adds the panel and subscribes. Each show event subscribes again, filling in only the
 * connections that are missing.
 */
#include "ui/sect/sect_tab_root.h"

#include "managers/game_time_manager.h"
#include "managers/sect_manager.h"
#include "services.h"

#include <QLayout>
#include <QVBoxLayout>

#include "ui/kit/find_control.h"
#include "ui/kit/frame_end.h"
#include "ui/kit/ui_context.h"
#include "ui/kit/ui_loader.h"
#include "ui/sect/sect_sand_box_panel.h"
#include "ui/theme/control_style.h"

namespace {

const QString kTag = QStringLiteral("SectTabRoot");

// No fill, border or margin, so the containers hide nothing behind them.
StyleBox clear_panel_style() {
    StyleBox style = StyleBox::flat();
    FlatStyle* flat = style.as_flat();
    flat->bg_color = Color{0.0, 0.0, 0.0, 0.0};
    flat->draw_center = false;
    flat->set_border_width_all(0);
    style.set_content_margin_all(0);
    return style;
}

}  // namespace

SectTabRoot::SectTabRoot(UiContext& ctx, QWidget* parent) : QWidget(parent), _ctx(ctx) {}

// The subscriptions end here; the map panel goes with its container.
SectTabRoot::~SectTabRoot() = default;

SectTabRoot* SectTabRoot::create(UiContext& ctx, QWidget* parent) {
    auto* page = ctx.loader().load_as<SectTabRoot>(QStringLiteral("ui/sect/SectTabRoot"), parent, kTag);
    if (page) page->_setup();
    return page;
}

void SectTabRoot::_setup() {
    auto* main_container = find_control<QWidget>(this, u"MainContainer", kTag);
    auto* popup_root = find_control<QWidget>(this, u"PopupRoot", kTag);
    for (QWidget* container : {main_container, popup_root}) {
        if (container) set_style_override(container, StyleSlot::Panel, clear_panel_style());
    }
    // The empty popup root lies over the map; presses go through it.
    if (popup_root) popup_root->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (main_container) {
        _panel = SectSandBoxPanel::create(_ctx, main_container);
        if (_panel) {
            // A layout the container already has is kept. Otherwise a box without margins is made,
            // so the panel reaches the container's edges.
            if (!main_container->layout()) {
                auto* box = new QVBoxLayout(main_container);
                box->setContentsMargins(0, 0, 0, 0);
            }
            main_container->layout()->addWidget(_panel);
        }
    }
    _subscribe();
}

void SectTabRoot::showEvent(QShowEvent* event) {
    _subscribe();
    QWidget::showEvent(event);
}

// Runs at setup and on each show, so the connected() tests keep one signal from being connected
// twice. A service that is still null is passed over and tried again at the next show.
void SectTabRoot::_subscribe() {
    if (!_month_connection.connected()) {
        if (auto* clock = _ctx.services.GameTimeManager.get()) {
            _month_connection = ScopedConnection(clock->month_changed.connect([this](std::int64_t, double) { _refresh_sect_view(); }));
        }
    }
    if (!_sect_connection.connected()) {
        if (auto* sect = _ctx.services.SectManager.get()) {
            _sect_connection = ScopedConnection(sect->sect_data_changed.connect([this] { _refresh_sect_view(); }));
        }
    }
}

void SectTabRoot::_refresh_sect_view() {}
