#include "ui/kit/drag_scroll.h"

#include <QScrollArea>
#include <QScroller>
#include <QScrollerProperties>
#include <QWidget>

void drag_to_scroll(QWidget* viewport) {
    if (!viewport) return;
    QScroller::grabGesture(viewport, QScroller::LeftMouseButtonGesture);
    QScrollerProperties props = QScroller::scroller(viewport)->scrollerProperties();
    props.setScrollMetric(QScrollerProperties::MousePressEventDelay, 0.0);
    QScroller::scroller(viewport)->setScrollerProperties(props);
}

void make_clear_scroll(QScrollArea* area) {
    if (!area) return;
    area->setAutoFillBackground(false);
    area->viewport()->setAutoFillBackground(false);
    if (QWidget* content = area->widget()) content->setAutoFillBackground(false);
    drag_to_scroll(area->viewport());
}

void release_clear_scroll(QScrollArea* area) {
    if (area) QScroller::ungrabGesture(area->viewport());
}
