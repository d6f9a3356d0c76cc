/*
 * Keeps a list of the widgets parented to the layer and derives from it whether the layer is
 * shown, where the one backdrop is stacked and which parts are cut out. Child events fill and
 * empty the list; an event filter on the popups, the layer's parent and the kept-clear controls
 * reports changes. These lead to update_shown, update_backdrop or update_clear_mask, which work
 * out their result afresh from the current state, so they may be called at any time and
 * repeatedly.
 */
#include "ui/kit/popup_layer.h"

#include <QChildEvent>
#include <QEvent>

#include <algorithm>

#include "ui/kit/frame_end.h"
#include "ui/kit/full_mask.h"
#include "ui/kit/ui_context.h"

PopupLayer::PopupLayer(UiContext& ctx, QWidget* parent) : QWidget(parent), _ctx(ctx) {
    // Empty: hidden, so presses reach the pages beneath.
    QWidget::setVisible(false);
    if (parent) parent->installEventFilter(this);
    // Made before anything can be added, so it is never taken for a popup.
    auto* backdrop = new FullMask(this);
    backdrop->setObjectName(QStringLiteral("PopupBackdrop"));
    backdrop->hide();
    _backdrop = backdrop;
}

void PopupLayer::add_popup(QWidget* popup) {
    if (!popup) return;
    // setParent() delivers ChildAdded at once, so childEvent has tracked the popup by the time
    // track() runs below, and the second call finds it listed. It also hides the widget, hence the
    // show() after it.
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

// Goes by opening order and does not ask whether the popup is shown, unlike topmost_shown, which
// goes by stacking order.
QWidget* PopupLayer::top_popup() const {
    for (auto it = _popups.crbegin(); it != _popups.crend(); ++it) {
        if (*it && _ctx.frame_end().in_tree(*it)) return *it;
    }
    return nullptr;
}

void PopupLayer::free_all() {
    for (const auto& p : _popups) FrameEnd::free_later(p);
    // Popups being freed no longer count as shown, so the layer need not wait for their deletion
    // to hide.
    update_shown();
}

QWidget* PopupLayer::backdrop() const { return _backdrop; }

void PopupLayer::keep_clear(const QList<QWidget*>& controls) {
    _kept_clear.clear();
    for (QWidget* c : controls) {
        if (!c) continue;
        _kept_clear.push_back(c);
        c->installEventFilter(this);
        // A control's place in the window also changes when its parent moves, so the parent is
        // watched too. Qt keeps a filter only once per object, so controls sharing a parent cause
        // no double calls.
        if (QWidget* holder = c->parentWidget()) holder->installEventFilter(this);
    }
    update_clear_mask();
}

void PopupLayer::track(QWidget* child) {
    // The backdrop's own ChildAdded arrives while _backdrop is still null, and this test drops it.
    if (!_backdrop || child == _backdrop) return;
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
        if (event->child() == _backdrop) _backdrop = nullptr;
        // Only the address of the removed child is compared, as it may be half destroyed by now.
        // Its QPointer can already be null for the same reason, so null entries go too.
        _popups.removeIf([&](const QPointer<QWidget>& p) { return !p || p.data() == event->child(); });
        update_shown();
        Q_EMIT popups_changed();
    }
}

bool PopupLayer::eventFilter(QObject* watched, QEvent* event) {
    const bool kept = std::any_of(_kept_clear.cbegin(), _kept_clear.cend(), [&](const QPointer<QWidget>& c) {
        return c && (c.data() == watched || c->parentWidget() == watched);
    });
    // No return after this block: a kept control's parent can also be the layer's parent, whose
    // resize must still reach fit_parent below.
    if (kept) {
        switch (event->type()) {
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::Show:
            case QEvent::Hide:
                update_clear_mask();
                break;
            default:
                break;
        }
    }
    if (watched == parent()) {
        if (event->type() == QEvent::Resize) fit_parent();
    } else if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) {
        update_shown();
    } else if (event->type() == QEvent::ZOrderChange) {
        // The backdrop is not watched, so restacking it in update_backdrop does not lead back
        // here.
        update_backdrop();
    }
    return QWidget::eventFilter(watched, event);
}

void PopupLayer::paintEvent(QPaintEvent*) {}

void PopupLayer::fit_parent() {
    if (QWidget* p = parentWidget()) setGeometry(p->rect());
    if (_backdrop) _backdrop->setGeometry(rect());
    update_clear_mask();
}

// The topmost shown popup in stacking order (a popup raised after it was
// opened counts as on top).
QWidget* PopupLayer::topmost_shown() const {
    // raise() moves a widget to the end of children(), so walking backwards visits the topmost
    // first.
    const QObjectList& kids = children();
    for (auto it = kids.crbegin(); it != kids.crend(); ++it) {
        auto* w = qobject_cast<QWidget*>(*it);
        if (!w || w == _backdrop || w->isHidden() || FrameEnd::is_freeing(w)) continue;
        for (const auto& p : _popups) {
            if (p == w) return w;
        }
    }
    return nullptr;
}

void PopupLayer::update_backdrop() {
    if (!_backdrop) return;
    QWidget* top = topmost_shown();
    // A popup that veils the screen itself (a FullMask of its own) needs no
    // second veil beneath it.
    const bool own_veil = top && std::any_of(top->children().cbegin(), top->children().cend(), [](QObject* o) {
                              auto* mask = qobject_cast<FullMask*>(o);
                              return mask && !mask->isHidden();
                          });
    if (!top || own_veil) {
        _backdrop->hide();
        return;
    }
    _backdrop->setGeometry(rect());
    // With popups A, B and C stacked in that order, the backdrop goes between B and C. Once C is
    // hidden it moves between A and B.
    _backdrop->stackUnder(top);
    _backdrop->show();
}

// A widget mask limits both drawing and mouse input, so cutting a control's rectangle out of it
// uncovers the control in both ways. Rectangles are taken in window coordinates and shifted by the
// layer's origin: a control at (10, 20) with the layer at (0, 5) leaves a hole at (10, 15).
void PopupLayer::update_clear_mask() {
    QRegion region(rect());
    bool any = false;
    QWidget* win = window();
    const QPoint origin = mapTo(win, QPoint(0, 0));
    for (const auto& c : _kept_clear) {
        // mapTo() needs a common ancestor, so a control in another window is skipped.
        // isVisibleTo() also leaves out one whose parent is hidden.
        if (!c || !c->isVisibleTo(win) || c->window() != win) continue;
        region -= QRect(c->mapTo(win, QPoint(0, 0)) - origin, c->size());
        any = true;
    }
    if (!any) {
        if (!mask().isEmpty()) clearMask();
        return;
    }
    // Setting an equal mask again is skipped, as this runs on many move and resize events.
    if (region != mask()) setMask(region);
}

void PopupLayer::update_shown() {
    bool any = false;
    for (const auto& p : _popups) {
        // isHidden() is the popup's own state. isVisible() would be false for any child of a
        // hidden layer, and the layer would never open.
        if (p && !FrameEnd::is_freeing(p) && !p->isHidden()) any = true;
    }
    // Done before the early return, since the topmost popup can change while the layer stays
    // shown.
    update_backdrop();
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
