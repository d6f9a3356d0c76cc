/*
 * Turns a widget event into a new in-tree flag: showing and reparenting ask the frame end afresh,
 * while hiding can clear the earlier answer but never set it.
 */
#include "ui/kit/tree_state.h"

#include <QWidget>

#include "ui/kit/frame_end.h"
#include "ui/kit/ui_context.h"

bool in_tree_after(UiContext& ctx, const QWidget* widget, QEvent::Type type, bool was_in) {
    switch (type) {
        case QEvent::ParentChange:
        case QEvent::Show:
            return !widget->isHidden() && ctx.frame_end().in_tree(widget);
        case QEvent::Hide:
            return was_in && !(widget->isHidden() || FrameEnd::is_freeing(widget));
        default:
            return was_in;
    }
}
