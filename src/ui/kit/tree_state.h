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
