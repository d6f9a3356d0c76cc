/*
 * Places a panel within a popup: fit_panel_in sets size and position once, and PanelFrame, as an
 * event filter on popup and mask, keeps the position centred afterwards without changing the size.
 */
#include "ui/kit/panel_frame.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

#include <algorithm>

void fit_panel_in(const QWidget* popup, QWidget* panel, int max_width, int max_height, int free_width,
                  int free_height) {
    if (!panel) return;
    // For a popup 720 wide, max_width 600 and free_width 40 give min(600, 680) = 600, placed at x
    // = 60. A popup narrower than free_width makes w negative, which is cut to 0 for the size.
    const int w = std::min(max_width, popup->width() - free_width);
    const int h = std::min(max_height, popup->height() - free_height);
    panel->setGeometry((popup->width() - w) / 2, (popup->height() - h) / 2, std::max(w, 0), std::max(h, 0));
}

PanelFrame::PanelFrame(QWidget* popup, QWidget* mask, QWidget* panel, std::function<void()> on_mask_press)
    : QObject(popup), _popup(popup), _mask(mask), _panel(panel), _on_mask_press(std::move(on_mask_press)) {
    popup->installEventFilter(this);
    if (mask) mask->installEventFilter(this);
}

bool PanelFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _popup) {
        if (event->type() == QEvent::Resize && _panel) {
            _panel->move((_popup->width() - _panel->width()) / 2, (_popup->height() - _panel->height()) / 2);
        }
        // False lets the popup handle its own resize as well.
        return false;
    }
    if (watched == _mask && ((event->type() == QEvent::MouseButtonPress &&
                              static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) ||
                             event->type() == QEvent::TouchBegin)) {
        if (_on_mask_press) _on_mask_press();
        return true;
    }
    return false;
}
