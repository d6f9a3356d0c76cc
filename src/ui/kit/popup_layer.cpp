#include "ui/kit/popup_layer.h"

#include <QChildEvent>
#include <QEvent>

#include "ui/kit/frame_end.h"
#include "ui/kit/ui_context.h"

PopupLayer::PopupLayer(UiContext& ctx, QWidget* parent) : QWidget(parent), _ctx(ctx) {
    // Empty: hidden, so presses reach the pages beneath.
    QWidget::setVisible(false);
    if (parent) parent->installEventFilter(this);
}

void PopupLayer::add_popup(QWidget* popup) {
    if (!popup) return;
    if (popup->parentWidget() != this) popup->setParent(this);
    track(popup);
    popup->show();
    popup->raise();
    update_shown();
}

QList<QWidget*> PopupLayer::popups() const {
    QList<QWidget*> out;
    for (const auto& p : _popups) {
        if (p && !FrameEnd::is_freeing(p)) out.push_back(p);
    }
    return out;
}

QWidget* PopupLayer::top_popup() const {
    for (auto it = _popups.crbegin(); it != _popups.crend(); ++it) {
        if (*it && _ctx.frame_end().in_tree(*it)) return *it;
    }
    return nullptr;
}

void PopupLayer::free_all() {
    for (const auto& p : _popups) FrameEnd::free_later(p);
    update_shown();
}

void PopupLayer::track(QWidget* child) {
    for (const auto& p : _popups) {
        if (p == child) return;
    }
    _popups.push_back(child);
    child->installEventFilter(this);
    Q_EMIT popups_changed();
}

void PopupLayer::childEvent(QChildEvent* event) {
    QWidget::childEvent(event);
    if (event->type() == QEvent::ChildAdded && event->child()->isWidgetType()) {
        track(static_cast<QWidget*>(event->child()));
    } else if (event->type() == QEvent::ChildRemoved) {
        _popups.removeIf([&](const QPointer<QWidget>& p) { return !p || p.data() == event->child(); });
        update_shown();
        Q_EMIT popups_changed();
    }
}

bool PopupLayer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent()) {
        if (event->type() == QEvent::Resize) fit_parent();
    } else if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) {
        update_shown();
    }
    return QWidget::eventFilter(watched, event);
}

void PopupLayer::paintEvent(QPaintEvent*) {}

void PopupLayer::fit_parent() {
    if (QWidget* p = parentWidget()) setGeometry(p->rect());
}

void PopupLayer::update_shown() {
    bool any = false;
    for (const auto& p : _popups) {
        if (p && !FrameEnd::is_freeing(p) && !p->isHidden()) any = true;
    }
    if (any == !isHidden()) return;
    if (any) {
        // The layer's place among its siblings is the layout's.
        fit_parent();
        show();
    } else {
        hide();
    }
}

void add_popup_to(QWidget* parent, QWidget* popup) {
    if (!parent || !popup) return;
    if (auto* layer = qobject_cast<PopupLayer*>(parent)) {
        layer->add_popup(popup);
        return;
    }
    popup->setParent(parent);
    popup->show();
    popup->raise();
}
