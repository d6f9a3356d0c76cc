#include "ui/sect/building_popup_room.h"

#include <QEvent>
#include <QLayout>
#include <QWidget>

#include <algorithm>

QRect building_panel_rect(QSize popup) {
    const int width = std::max(0, std::min(BUILDING_PANEL_MAX_WIDTH, popup.width() - 2 * BUILDING_PANEL_SIDE));
    const int height = std::max(0, popup.height() - BUILDING_PANEL_TOP - BUILDING_PANEL_FOOT);
    return {(popup.width() - width) / 2, BUILDING_PANEL_TOP, width, height};
}

QRect rect_over_building_panel(const QWidget* in, QWidget* panel, QWidget* top_bar, int gap, int foot) {
    if (!in || !panel || !top_bar) return {};
    // The bar's place comes from the panel's layout, which may not have run
    // since the panel last changed size.
    if (QLayout* layout = panel->layout()) layout->activate();
    const QPoint bar = top_bar->mapTo(panel, QPoint(0, 0));
    const QPoint origin = panel->mapTo(panel->window(), QPoint(0, 0)) - in->mapTo(in->window(), QPoint(0, 0));
    const int top = bar.y() + top_bar->height() + gap;
    const int bottom = panel->height() - foot;
    return QRect(bar.x(), top, top_bar->width(), std::max(0, bottom - top)).translated(origin);
}

PanelPlace::PanelPlace(QWidget* popup, QWidget* panel, std::function<QRect()> where)
    : QObject(panel), _popup(popup), _panel(panel), _where(std::move(where)) {
    popup->installEventFilter(this);
    panel->installEventFilter(this);
    place();
}

void PanelPlace::place() {
    if (!_panel || _placing) return;
    const QRect want = _where();
    if (want.isEmpty() || _panel->geometry() == want) return;
    _placing = true;
    // A popup window fixes its size; the room sets it.
    _panel->setFixedSize(want.size());
    _panel->move(want.topLeft());
    _placing = false;
}

void PanelPlace::watch(QWidget* widget) {
    if (widget) widget->installEventFilter(this);
}

bool PanelPlace::eventFilter(QObject*, QEvent* event) {
    // Whoever moved the panel (a frame that centres it) or what it is placed
    // by has done so by now.
    const QEvent::Type type = event->type();
    if (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show) place();
    return false;
}

void keep_building_panel_placed(QWidget* popup, QWidget* panel) {
    if (!popup || !panel) return;
    new PanelPlace(popup, panel, [popup] { return building_panel_rect(popup->size()); });
}

void keep_over_building_panel(QWidget* child_panel, QWidget* panel, QWidget* top_bar) {
    if (!child_panel || !child_panel->parentWidget() || !panel || !top_bar) return;
    QWidget* in = child_panel->parentWidget();
    const QPointer<QWidget> guarded_panel(panel), guarded_bar(top_bar);
    auto* place = new PanelPlace(in, child_panel, [in, guarded_panel, guarded_bar] {
        return rect_over_building_panel(in, guarded_panel, guarded_bar);
    });
    // The building's panel and bar may move after the popups over it.
    place->watch(panel);
    place->watch(top_bar);
}
