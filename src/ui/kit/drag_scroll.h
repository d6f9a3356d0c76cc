#pragma once

#include <QScrollerProperties>

#include <optional>

class QScrollArea;
class QWidget;

// How a dragged list behaves at its ends; unset fields keep Qt's own.
struct DragScrollOptions {
    // How much a drag past an end moves the list per pixel dragged.
    std::optional<double> overshoot_drag_resistance;
    std::optional<QScrollerProperties::OvershootPolicy> vertical_overshoot;
};

// Lets the scroll area whose viewport this is be dragged with the left
// button, as a phone's list is, also where the canvas is shown through a
// scaled view. A press that does not move still reaches its receiver at
// once, a drag that begins on a button does not press it, and the wheel
// scrolls as before. Nothing for null.
void drag_to_scroll(QWidget* viewport, const DragScrollOptions& options = {});
// Lets go of the drag gesture again; its recogniser lives until then.
// Nothing for a viewport that was never made draggable.
void release_drag_scroll(QWidget* viewport);

// A scroll area that lets the picture beneath show through (neither it, its
// viewport nor its content fill their background) and drags so.
void make_clear_scroll(QScrollArea* area);
// release_drag_scroll for the area's viewport.
void release_clear_scroll(QScrollArea* area);
