/*
 * Watches the whole application's key presses, picks out Escape and Back aimed at one window, and
 * turns each into a single back action that quits the program or goes to the current screen.
 */
#include "ui/kit/back_dispatcher.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "ui/kit/screen_host.h"
#include "ui/kit/screen_platform.h"

BackDispatcher::BackDispatcher(ScreenPlatform& platform, ScreenHost& host, QWidget& window, QObject* parent)
    : QObject(parent), _platform(platform), _host(host), _window(&window) {
    // Key presses go to the focused control, so the filter sits on the
    // application and keeps those meant for this window.
    qApp->installEventFilter(this);
}

BackDispatcher::~BackDispatcher() {
    // The application object may already be gone when this runs.
    if (qApp) qApp->removeEventFilter(this);
}

void BackDispatcher::dispatch_back() {
    if (_platform.quit_on_back()) {
        _platform.quit_program();
        return;
    }
    if (auto* handler = dynamic_cast<BackHandler*>(_host.current())) handler->handle_back();
}

bool BackDispatcher::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType() || !_window) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Escape && key->key() != Qt::Key_Back) return false;
    auto* w = static_cast<QWidget*>(watched);
    if (w->window() != _window.data()) return false;
    // A held key repeats; repeats are swallowed without acting, so one long press goes back once.
    if (!key->isAutoRepeat()) dispatch_back();
    return true;
}
