#include "ui/main/global_layer.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QWheelEvent>

#include "ui/common/toast_bar.h"
#include "ui/kit/fill_parent.h"

GlobalLayer::GlobalLayer(UiContext&, QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_NoSystemBackground);
}

void GlobalLayer::set_toast_bar(ToastBar* bar) {
    if (_toast_bar) disconnect(_toast_bar, nullptr, this, nullptr);
    _toast_bar = bar;
    if (!bar) return;
    if (bar->parentWidget() != this) bar->setParent(this);
    stretch_over_parent(bar);
    bar->raise();
    bar->show();
    connect(bar, &ToastBar::occupied_changed, this, [this] { update_mask(); });
    update_mask();
}

QRegion GlobalLayer::kept_region() const {
    QRegion region;
    for (QObject* object : children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (!child || child->isHidden() || child->isWindow()) continue;
        if (child == _toast_bar) {
            region += _toast_bar->occupied_region().translated(child->pos());
        } else if (!child->testAttribute(Qt::WA_TransparentForMouseEvents)) {
            region += child->geometry();
        }
    }
    return region;
}

void GlobalLayer::update_mask() {
    QRegion region = kept_region();
    // An empty mask would mean no mask at all: the whole layer.
    if (region.isEmpty()) region = QRect(0, 0, 1, 1);
    const QRegion before = mask();
    if (region == before) return;
    // QWidget::setMask repaints all of the parent that lies outside the new
    // mask: for this layer the whole window, each time a toast came or went
    // or the status bar grew. Only what left the mask shows something else
    // now (what joins it setMask repaints on the layer itself), so the
    // parent's repaint is held for the call and made for that part alone.
    QWidget* parent = parentWidget();
    if (!parent || !isVisible() || before.isEmpty()) {
        setMask(region);
        return;
    }
    const bool held = parent->testAttribute(Qt::WA_UpdatesDisabled);
    parent->setAttribute(Qt::WA_UpdatesDisabled, true);
    setMask(region);
    parent->setAttribute(Qt::WA_UpdatesDisabled, held);
    parent->update((before - region).translated(pos()));
}

void GlobalLayer::watch(QObject* child) {
    if (child->isWidgetType()) child->installEventFilter(this);
}

bool GlobalLayer::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::ChildAdded: {
            QObject* child = static_cast<QChildEvent*>(event)->child();
            watch(child);
            // The toasts stay in front of whatever joins the layer later.
            if (_toast_bar && child != _toast_bar && child->isWidgetType()) _toast_bar->raise();
            update_mask();
            break;
        }
        case QEvent::ChildRemoved:
        case QEvent::Resize:
        case QEvent::LayoutRequest:
            update_mask();
            break;
        default:
            break;
    }
    return QWidget::event(event);
}

bool GlobalLayer::eventFilter(QObject* watched, QEvent* event) {
    if (watched->parent() == this) {
        switch (event->type()) {
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::Show:
            case QEvent::Hide:
                update_mask();
                break;
            default:
                break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QWidget* GlobalLayer::widget_beneath(const QPointF& global) const {
    QWidget* top = window();
    auto* self = const_cast<GlobalLayer*>(this);
    const bool was_transparent = testAttribute(Qt::WA_TransparentForMouseEvents);
    self->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    QWidget* beneath = top->childAt(top->mapFromGlobal(global.toPoint()));
    self->setAttribute(Qt::WA_TransparentForMouseEvents, was_transparent);
    return beneath;
}

void GlobalLayer::forward(QMouseEvent* event, QWidget* target) {
    if (!target) {
        event->ignore();
        return;
    }
    QMouseEvent copy(event->type(), target->mapFromGlobal(event->globalPosition()), event->scenePosition(),
                     event->globalPosition(), event->button(), event->buttons(), event->modifiers(),
                     event->pointingDevice());
    QCoreApplication::sendEvent(target, &copy);
    event->setAccepted(copy.isAccepted());
}

// Only presses on the layer's own ground (where a toast floats) go beneath;
// a press that one of its controls left alone stops here.
void GlobalLayer::mousePressEvent(QMouseEvent* event) {
    if (childAt(event->position().toPoint())) {
        event->accept();
        return;
    }
    _press_target = widget_beneath(event->globalPosition());
    forward(event, _press_target);
}

void GlobalLayer::mouseMoveEvent(QMouseEvent* event) {
    if (_press_target) {
        forward(event, _press_target);
    } else {
        event->ignore();
    }
}

void GlobalLayer::mouseReleaseEvent(QMouseEvent* event) {
    QPointer<QWidget> target = _press_target;
    _press_target = nullptr;
    if (target) {
        forward(event, target);
    } else {
        event->accept();
    }
}

void GlobalLayer::mouseDoubleClickEvent(QMouseEvent* event) {
    if (childAt(event->position().toPoint())) {
        event->accept();
        return;
    }
    _press_target = widget_beneath(event->globalPosition());
    forward(event, _press_target);
}

void GlobalLayer::wheelEvent(QWheelEvent* event) {
    QWidget* target = childAt(event->position().toPoint()) ? nullptr : widget_beneath(event->globalPosition());
    if (!target) {
        event->ignore();
        return;
    }
    QWheelEvent copy(target->mapFromGlobal(event->globalPosition()), event->globalPosition(), event->pixelDelta(),
                     event->angleDelta(), event->buttons(), event->modifiers(), event->phase(), event->inverted(),
                     event->source(), event->pointingDevice());
    QCoreApplication::sendEvent(target, &copy);
    event->setAccepted(copy.isAccepted());
}
