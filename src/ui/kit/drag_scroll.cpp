#include "ui/kit/drag_scroll.h"

#include <QAbstractButton>
#include <QEvent>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScroller>
#include <QVariant>
#include <QWidget>

namespace {

const QString kListDragName = QStringLiteral("ListDrag");

// What a dragged list needs beyond the scroller's gesture; a child of the
// viewport, so it goes with it.
class ListDrag final : public QObject {
public:
    ListDrag(QWidget* viewport, QScroller* scroller) : QObject(viewport) {
        setObjectName(kListDragName);
        viewport->installEventFilter(this);
        connect(scroller, &QScroller::stateChanged, this, [viewport](QScroller::State state) {
            if (state == QScroller::Dragging) let_go_of_buttons(viewport);
        });
    }

    // Takes the left presses that nothing in the list wanted. Through the
    // scaled view, a press that no widget accepts leaves the scene without a
    // mouse grabber, and it drops every move made with the button held: the
    // scroller would never see the drag. (A window of its own sends the moves
    // anyway.) The gesture manager sees each event before any event filter,
    // so the scroller has the press by the time it stops here.
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A list that is hidden (a popup closing, which frees it next) ends
        // the drag under way first: a gesture whose widget is gone is left
        // for the gesture manager to warn about at the next move.
        if (event->type() == QEvent::Hide) {
            end_gesture(static_cast<QWidget*>(watched));
            return false;
        }
        if (event->type() != QEvent::MouseButtonPress || static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            return false;
        event->accept();
        return true;
    }

    // Stops the scroller where it is; its gesture ends with it.
    static void end_gesture(QWidget* viewport) {
        if (!QScroller::hasScroller(viewport)) return;
        QScroller* scroller = QScroller::scroller(viewport);
        if (scroller->state() != QScroller::Inactive) scroller->stop();
    }

private:
    // A drag that began on a button is no press of it. The button had the
    // press at once and the scroller keeps the moves and the release from
    // it, so it would stay drawn down; this lets go as moving off it would.
    static void let_go_of_buttons(QWidget* viewport) {
        for (QAbstractButton* button : viewport->findChildren<QAbstractButton*>()) {
            if (!button->isDown()) continue;
            button->setDown(false);
            Q_EMIT button->released();
        }
    }
};

QObject* list_drag_of(QWidget* viewport) {
    return viewport->findChild<QObject*>(kListDragName, Qt::FindDirectChildrenOnly);
}

}  // namespace

void drag_to_scroll(QWidget* viewport, const DragScrollOptions& options) {
    if (!viewport) return;
    QScroller::grabGesture(viewport, QScroller::LeftMouseButtonGesture);
    QScroller* scroller = QScroller::scroller(viewport);
    QScrollerProperties props = scroller->scrollerProperties();
    // No wait before the press goes on: a tap on a card's button acts at once.
    props.setScrollMetric(QScrollerProperties::MousePressEventDelay, 0.0);
    if (options.overshoot_drag_resistance) {
        props.setScrollMetric(QScrollerProperties::OvershootDragResistanceFactor, *options.overshoot_drag_resistance);
    }
    if (options.vertical_overshoot) {
        props.setScrollMetric(QScrollerProperties::VerticalOvershootPolicy,
                              QVariant::fromValue(*options.vertical_overshoot));
    }
    scroller->setScrollerProperties(props);
    if (!list_drag_of(viewport)) new ListDrag(viewport, scroller);
}

void release_drag_scroll(QWidget* viewport) {
    // Asking for the scroller of a viewport that has none would make one.
    if (!viewport || !QScroller::hasScroller(viewport)) return;
    // The drag under way ends before the gesture's recogniser goes.
    ListDrag::end_gesture(viewport);
    QScroller::ungrabGesture(viewport);
    delete list_drag_of(viewport);
}

void make_clear_scroll(QScrollArea* area) {
    if (!area) return;
    area->setAutoFillBackground(false);
    area->viewport()->setAutoFillBackground(false);
    if (QWidget* content = area->widget()) content->setAutoFillBackground(false);
    drag_to_scroll(area->viewport());
}

void release_clear_scroll(QScrollArea* area) {
    if (area) release_drag_scroll(area->viewport());
}
