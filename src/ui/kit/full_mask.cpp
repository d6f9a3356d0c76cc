/*
 * Draws a veil that swallows presses, touches and wheel turns, and pairs such a veil with a popup
 * as its sibling. The backdrop filters the popup's events, and when the popup is shown, hidden,
 * restacked or reparented, follow works out anew whether to show and where to stack. A property on
 * the popup points to its backdrop, which is how a later lookup finds it.
 */
#include "ui/kit/full_mask.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVariant>

#include "data/ui_style_constants.h"
#include "ui/kit/fill_parent.h"
#include "ui/kit/frame_end.h"
#include "ui/kit/popup_layer.h"
#include "ui/theme/style_box.h"

namespace {
constexpr const char* kBackdropProperty = "_kit_modal_backdrop";
}

FullMask::FullMask(UiContext&, QWidget* parent) : FullMask(parent) {}

FullMask::FullMask(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_NoSystemBackground);
    // Without this attribute Qt sends the widget no touch events, and the touch cases in event
    // would not be reached.
    setAttribute(Qt::WA_AcceptTouchEvents);
}

void FullMask::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), to_qcolor(UiStyleManager::C_MODAL_BACKDROP));
}

// Every press stops here and does nothing.
void FullMask::mousePressEvent(QMouseEvent* event) { event->accept(); }
void FullMask::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }
void FullMask::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }
void FullMask::wheelEvent(QWheelEvent* event) { event->accept(); }

bool FullMask::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
            event->accept();
            return true;
        default:
            return QWidget::event(event);
    }
}

ModalBackdrop::ModalBackdrop(QWidget* popup) : FullMask(popup->parentWidget()), _popup(popup) {
    setObjectName(popup->objectName() + QStringLiteral("_Backdrop"));
    popup->setProperty(kBackdropProperty, QVariant::fromValue(static_cast<QObject*>(this)));
    popup->installEventFilter(this);
    // Freed with the popup, whoever frees it.
    connect(popup, &QObject::destroyed, this, [this] {
        // Hidden at once, since deleteLater leaves it alive until the event loop turns and it
        // would go on blocking its parent.
        hide();
        deleteLater();
    });
    stretch_over_parent(this);
    follow();
}

ModalBackdrop* ModalBackdrop::attach(QWidget* popup) {
    // The layer check comes before the lookup, so a popup moved into a PopupLayer gets nullptr
    // even when it already has a backdrop.
    if (!popup || !popup->parentWidget() || qobject_cast<PopupLayer*>(popup->parentWidget())) return nullptr;
    if (ModalBackdrop* existing = of(popup)) return existing;
    return new ModalBackdrop(popup);
}

ModalBackdrop* ModalBackdrop::of(const QWidget* popup) {
    if (!popup) return nullptr;
    return qobject_cast<ModalBackdrop*>(popup->property(kBackdropProperty).value<QObject*>());
}

void ModalBackdrop::follow() {
    if (!_popup) return;
    if (_popup->parentWidget() != parentWidget()) {
        // Moved elsewhere (a popup layer veils on its own): the backdrop
        // stays behind hidden.
        hide();
        return;
    }
    // isHidden reads the popup's own state, so a popup shown inside a parent not yet on screen
    // still has its backdrop readied. One given to free_later counts as gone, though it lives
    // until the event loop turns.
    const bool shown = !_popup->isHidden() && !FrameEnd::is_freeing(_popup);
    if (shown) {
        setGeometry(parentWidget()->rect());
        stackUnder(_popup);
        show();
    } else {
        hide();
    }
}

bool ModalBackdrop::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _popup) {
        switch (event->type()) {
            case QEvent::Show:
            case QEvent::ShowToParent:
            case QEvent::Hide:
            case QEvent::HideToParent:
            case QEvent::ZOrderChange:
            case QEvent::ParentChange:
                follow();
                break;
            default:
                break;
        }
    }
    return FullMask::eventFilter(watched, event);
}
