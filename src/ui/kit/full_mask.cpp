#include "ui/kit/full_mask.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include "ui/kit/fill_parent.h"

FullMask::FullMask(UiContext&, QWidget* parent) : FullMask(parent) {}

FullMask::FullMask(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_AcceptTouchEvents);
}

void FullMask::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 128));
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
