#pragma once

#include <QEvent>

class QWidget;
class UiContext;

// For a widget that acts only while it stands in the window's tree: whether
// it stands there after an event of this type, given was_in. A Show or a
// ParentChange asks the tree (a hidden widget is out); a Hide takes it out
// only when it is hidden itself or freed at the frame's end (free_later
// hides it): a hide from the window closing leaves it be, as the context
// may be gone by then. Other events change nothing.
bool in_tree_after(UiContext& ctx, const QWidget* widget, QEvent::Type type, bool was_in);

// Whether an event of this type can move a widget in or out of the tree. Ask
// before reading the widget after its QWidget::event: any other event may
// have been the deferred delete that freed it.
constexpr bool may_change_tree_state(QEvent::Type type) {
    return type == QEvent::ParentChange || type == QEvent::Show || type == QEvent::Hide;
}
