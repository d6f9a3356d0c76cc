/*
 * Swaps the one shown screen. change_screen_to notes the wanted path and defers a single swap to
 * the end of the frame; change_screen_now builds the new screen through its factory, puts it in
 * place and hands the old one over to be freed.
 */
#include "ui/kit/screen_host.h"

#include "common/warning.h"
#include "ui/kit/frame_end.h"
#include "ui/kit/ui_context.h"

ScreenHost::ScreenHost(QWidget* parent) : QWidget(parent) {}

void ScreenHost::register_screen(const QString& layout_path, ScreenFactory factory) {
    _factories.insert(layout_path, std::move(factory));
}

void ScreenHost::change_screen_to(const QString& layout_path) {
    // Stored even when a swap is already waiting, so the deferred call takes the latest path.
    _pending_path = layout_path;
    if (_change_pending || !_ctx) {
        if (!_ctx) push_warning("[ScreenHost] 未绑定界面上下文，无法切换界面: " + layout_path.toStdString());
        return;
    }
    _change_pending = true;
    _ctx->frame_end().defer(this, [this] {
        _change_pending = false;
        change_screen_now(_pending_path);
    });
}

bool ScreenHost::change_screen_now(const QString& layout_path) {
    if (!_ctx) {
        push_warning("[ScreenHost] 未绑定界面上下文，无法切换界面: " + layout_path.toStdString());
        return false;
    }
    auto it = _factories.constFind(layout_path);
    if (it == _factories.constEnd()) {
        push_warning("[ScreenHost] 未注册的界面: " + layout_path.toStdString());
        return false;
    }
    // Built before the current screen is touched, so a failure leaves that one in place.
    QWidget* screen = (*it)(*_ctx, this);
    if (!screen) {
        push_warning("[ScreenHost] 界面创建失败: " + layout_path.toStdString());
        return false;
    }
    QWidget* old = _current;
    if (screen->parentWidget() != this) screen->setParent(this);
    screen->setGeometry(rect());
    screen->show();
    // Set before the signal, so its receivers already get the new screen from current().
    _current = screen;
    _current_path = layout_path;
    FrameEnd::free_later(old);
    Q_EMIT screen_changed(screen);
    return true;
}

void ScreenHost::resizeEvent(QResizeEvent*) {
    if (_current) _current->setGeometry(rect());
}
