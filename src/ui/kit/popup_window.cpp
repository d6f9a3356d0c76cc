/*
 * Keeps a popup centred over its parent and reports presses outside it. One event filter does two
 * jobs: on the parent it follows resizes, and on the application, once switched on, it looks at
 * presses. event() notices a new parent or a show, moves the parent filter along and runs
 * enter_tree() once.
 */
#include "ui/kit/popup_window.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

#include "ui/kit/screen_platform.h"
#include "ui/kit/ui_context.h"

PopupWindow::PopupWindow(UiContext& ctx, QWidget* parent) : QWidget(parent), _ctx(ctx) {
    setAttribute(Qt::WA_StyledBackground, false);
}

void PopupWindow::popup_centered(QSize size) {
    // Equal minimum and maximum sizes are also what eventFilter tests before it recentres, so a
    // popup sized in another way stays where it is when the parent resizes.
    setMinimumSize(size);
    setMaximumSize(size);
    resize(size);
    recentre();
    show();
    raise();
}

void PopupWindow::recentre() {
    QWidget* p = parentWidget();
    if (!p) return;
    move((p->width() - width()) / 2, (p->height() - height()) / 2);
}

void PopupWindow::cap_height(int cap) {
    if (height() <= cap) return;
    // The minimum has to come down too, as it wins over the maximum: a popup fixed at 800 with a
    // cap of 600 would stay at 800. Both end at 600, so the popup still counts as fixed.
    setMinimumHeight(std::min(minimumHeight(), cap));
    setMaximumHeight(cap);
    resize(width(), cap);
    recentre();
}

int PopupWindow::height_cap(const ScreenPlatform& platform, int max_px) {
    // A visible height of 1001 gives 600.6, floored to 600; with max_px 500 the result is 500.
    return std::min(int(std::floor(0.6 * platform.visible_screen_height())), max_px);
}

void PopupWindow::set_close_on_outside_press(bool on) {
    if (on == _outside) return;
    _outside = on;
    if (on) qApp->installEventFilter(this);
    else qApp->removeEventFilter(this);
}

void PopupWindow::maybe_enter_tree() {
    // Runs on each call, even after entering, so a later change of parent is followed. A parent
    // given to the constructor is picked up at the first show.
    watch_parent();
    if (_entered || !parentWidget()) return;
    // Set before the call, so a show or reparenting inside enter_tree() does not run it again.
    _entered = true;
    enter_tree();
}

void PopupWindow::watch_parent() {
    QWidget* p = parentWidget();
    if (p == _watched_parent) return;
    if (_watched_parent) _watched_parent->removeEventFilter(this);
    _watched_parent = p;
    if (p) p->installEventFilter(this);
}

bool PopupWindow::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::ParentChange:
        case QEvent::Show:
        case QEvent::ShowToParent:
            maybe_enter_tree();
            break;
        default:
            break;
    }
    return QWidget::event(event);
}

bool PopupWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _watched_parent && event->type() == QEvent::Resize && minimumSize() == maximumSize()) {
        recentre();
    }
    const bool press = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::TouchBegin;
    // The application filter sees events of other objects and windows too; only presses delivered
    // to a widget in the popup's own window count.
    if (_outside && press && isVisible() && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == window()) {
        auto* input = static_cast<QPointerEvent*>(event);
        if (!input->points().isEmpty()) {
            // A press ignored by its receiver is offered again to each parent
            // (as a copy with the same time and place): count it once.
            const QPointF global = input->points().first().globalPosition();
            const bool seen = input->timestamp() == _last_press_time && global == _last_press_pos;
            _last_press_time = input->timestamp();
            _last_press_pos = global;
            if (!seen && !rect().contains(mapFromGlobal(global).toPoint())) Q_EMIT outside_pressed();
        }
    }
    return QWidget::eventFilter(watched, event);
}
