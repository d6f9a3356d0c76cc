#pragma once

// The layout faults a player sees, each found by one function that walks the
// shown widgets under a root and answers one line per fault, naming the
// widget by its path below the root and giving the numbers.

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

class QWidget;

namespace layout_checks {

inline constexpr QRect kCanvas{0, 0, 720, 1280};

// A widget's object names (class names where it has none) from below `root`
// down to it.
QString path_of(const QWidget* w, const QWidget* root);

// Shown widgets under root, root first, without those being freed or of no size.
QList<QWidget*> shown_widgets(QWidget* root);

// Shown widgets that reach past the canvas.
QStringList outside_canvas(QWidget* root, QWidget* window);

// Shown controls (buttons, labels, line edits, drop-downs, cards) that one of
// their parents cuts short. Inside a scroll area's page the page may run past
// the viewport, but only the way the area scrolls.
QStringList cut_by_parents(QWidget* root);

// Shown labels, buttons and drop-downs whose text does not fit the room
// inside their frame and padding.
QStringList cut_texts(QWidget* root);

// Shown sibling controls whose rectangles intersect.
QStringList overlapping_siblings(QWidget* root);

// Labels shortened with "…", wrapped to a lone character on their last
// line, or wrapped between a caption ending in "：" and its value.
QStringList broken_label_lines(QWidget* root);

// Texts drawn over a picture of the card they belong to.
QStringList texts_over_card_pictures(QWidget* root);

// Shown texts beneath a popup that the popup's panel edge runs across, for
// every popup shown in `window` that does not mask what lies beneath it.
QStringList popup_edges_over_texts(QWidget* window);

// Shown close buttons ("CloseBtn") without the one close look: the theme's
// close style and gold text of the close size; and, but for one that takes
// its cell of a grid of actions, the close button's size.
QStringList odd_close_buttons(QWidget* root);

// Shown texts under 14 px, but for those whose size the game fixes smaller.
QStringList small_texts(QWidget* root);

}  // namespace layout_checks
