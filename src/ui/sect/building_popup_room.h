#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <functional>

class QWidget;

// Where the sect's building popups (task hall, arena, garden, mines, alchemy
// hall, residence) stand on the canvas. The main screen's top right buttons
// and resource bar end above BUILDING_PANEL_TOP and stay readable over the
// mask; below it the panel covers the page, the log and the bottom
// navigation whole, so that none of its edges cuts a text of the screen
// beneath.
inline constexpr int BUILDING_PANEL_TOP = 124;
inline constexpr int BUILDING_PANEL_SIDE = 20;
inline constexpr int BUILDING_PANEL_FOOT = 12;
inline constexpr int BUILDING_PANEL_MAX_WIDTH = 680;

// The panel's rectangle in a popup of `popup` size.
QRect building_panel_rect(QSize popup);

// Where a popup opened over a building popup stands, in `in`'s coordinates:
// over the building's content column below its top bar (`top_bar`, a widget
// inside the building's `panel`), as wide as the bar, from `gap` below it
// down to `foot` above the panel's bottom. The building's title and close
// button stay whole above it, and it covers the rows beneath whole, so that
// its edges cut none of their texts. Empty when one of them is missing.
QRect rect_over_building_panel(const QWidget* in, QWidget* panel, QWidget* top_bar, int gap = 14, int foot = 26);

// Keeps `panel`, a child of `popup`, at the rectangle `where` answers
// (in popup's coordinates) whatever else moves or sizes it (a frame that
// centres it on every resize, a popup window that recentres itself): lives
// as a child of the panel, which must not be null.
class PanelPlace : public QObject {
public:
    PanelPlace(QWidget* popup, QWidget* panel, std::function<QRect()> where);
    void place();
    // Places the panel again whenever `widget` moves or is resized.
    void watch(QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* _popup;
    QPointer<QWidget> _panel;
    std::function<QRect()> _where;
    bool _placing = false;
};

// A building popup's panel kept at building_panel_rect.
void keep_building_panel_placed(QWidget* popup, QWidget* panel);

// `child_panel`, the panel of a popup opened over a building popup (or that
// popup itself when it is a window without a mask), kept at
// rect_over_building_panel of the building's `panel` and `top_bar`.
void keep_over_building_panel(QWidget* child_panel, QWidget* panel, QWidget* top_bar);
