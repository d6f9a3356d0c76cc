#pragma once

class QScrollArea;
class QWidget;

// Lets the scroll area whose viewport this is be dragged with the left
// button, as a phone's list is; a press that does not move still reaches its
// receiver at once. Nothing for null.
void drag_to_scroll(QWidget* viewport);

// A scroll area that lets the picture beneath show through (neither it, its
// viewport nor its content fill their background) and drags so.
void make_clear_scroll(QScrollArea* area);
// Lets go of the drag gesture again; its recogniser lives until then.
void release_clear_scroll(QScrollArea* area);
