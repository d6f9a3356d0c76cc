/*
 * Sizes a child to its parent's rectangle at once, then leaves an event filter on the parent that
 * repeats it at each resize.
 */
#include "ui/kit/fill_parent.h"

#include <QEvent>
#include <QWidget>

namespace {

// Follows the parent's resizes for as long as the child lives.
class FillFollower : public QObject {
public:
    explicit FillFollower(QWidget* child) : QObject(child), _child(child) {
        setObjectName(QStringLiteral("_kit_fill"));
        child->parentWidget()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize && watched == _child->parentWidget()) {
            _child->setGeometry(_child->parentWidget()->rect());
        }
        return false;
    }

private:
    QWidget* _child;
};

}  // namespace

void stretch_over_parent(QWidget* child) {
    if (!child || !child->parentWidget()) return;
    child->setGeometry(child->parentWidget()->rect());
    // The follower is found again by its object name, so a second call only resets the geometry
    // and adds no second filter.
    if (!child->findChild<QObject*>(QStringLiteral("_kit_fill"), Qt::FindDirectChildrenOnly)) new FillFollower(child);
}

void send_to_back(QWidget* child) {
    if (child) child->lower();
}
