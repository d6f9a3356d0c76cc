#pragma once

#include <QHash>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QWidget>

#include <cstdint>
#include <utility>
#include <vector>

#include "common/signal.h"

class SandBoxMapPicture;
class UiContext;

// The sect map (layout ui/sect/SectSandBoxPanel): the picture of the sect's
// grounds seen through the window MapViewport, panned with one finger or the
// mouse, zoomed with two fingers or a double tap, and tapped to open a
// building through SectSandBoxViewModel::req_open_building.
//
// Window positions are local to MapViewport; map positions are pixels of the
// picture: (window position - container position) / scale.
//
// Every press, release and cancel is taken where it happens (the pressing
// control keeps the pointer), so a gesture that leaves the window still ends;
// a release outside the window is no tap. Hiding the panel or the window
// losing activation forgets every point.
class SectSandBoxPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr double DRAG_THRESHOLD = 8.0;
    static constexpr std::int64_t DOUBLE_TAP_MS = 300;
    static constexpr double DOUBLE_TAP_DISTANCE = 50.0;

    SectSandBoxPanel(UiContext& ctx, QWidget* parent = nullptr);
    // The panel from its layout, its controls found and the fit deferred to
    // the end of the frame; nullptr when the layout cannot be loaded.
    static SectSandBoxPanel* create(UiContext& ctx, QWidget* parent);

    bool is_ready() const { return _ready; }
    double current_scale() const { return _current_scale; }
    double min_scale() const { return _min_scale; }
    double max_scale() const { return _max_scale; }
    QPointF map_position() const { return _map_pos; }
    QSizeF map_size() const { return _map_size; }
    bool is_dragging() const { return _is_dragging; }
    bool is_pinching() const { return _is_pinching; }
    int touch_point_count() const { return static_cast<int>(_touch_points.size()); }
    QWidget* viewport() const { return _viewport; }
    // Map position of a window position at the present scale.
    QPointF window_to_map(QPointF window_pos) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void _setup();
    void _fit();
    void _clamp();
    void _apply();
    QSizeF _window_size() const;
    bool _in_window(QPointF pos) const;

    bool _handle_mouse(QEvent* event);
    bool _handle_touch(QEvent* event);
    void _press(int index, QPointF pos);
    void _move(int index, QPointF pos);
    void _release(int index, QPointF pos, bool inside);
    void _update_gesture_state();
    void _start_pinch();
    void _update_pinch();
    void _handle_tap(QPointF pos);
    void _zoom_at(double target, QPointF pos);
    void _hit_test(QPointF window_pos);
    // Forgets every point and ends any gesture.
    void _clear_points();
    // Index of a touch point: press order, the lowest index not held.
    int _index_for_new_touch(int touch_id);
    std::vector<std::pair<int, QPointF>>::iterator _find_point(int index);

    UiContext& _ctx;
    QPointer<QWidget> _viewport;
    QPointer<QWidget> _container;
    QPointer<SandBoxMapPicture> _background;
    ScopedConnection _refresh_connection;

    QSizeF _map_size{0.0, 0.0};
    double _current_scale = 1.0;
    double _min_scale = 1.0;
    double _max_scale = 3.0;
    QPointF _map_pos{0.0, 0.0};
    bool _is_dragging = false;
    bool _drag_moved = false;
    QPointF _drag_start_pos{0.0, 0.0};
    QPointF _map_start_pos{0.0, 0.0};
    bool _is_pinching = false;
    double _pinch_start_distance = 0.0;
    double _pinch_start_scale = 1.0;
    QPointF _pinch_center{0.0, 0.0};
    QPointF _pinch_map_start_pos{0.0, 0.0};
    // The points that are down, in the order they went down.
    std::vector<std::pair<int, QPointF>> _touch_points;
    std::int64_t _last_tap_time = 0;
    QPointF _last_tap_pos{0.0, 0.0};
    bool _ready = false;

    // Qt's touch point ids to point indexes.
    QHash<int, int> _touch_index;
    // Index 0 was put down by a mouse press that the platform made from a
    // touch: the touch's own report of it is the same point.
    bool _index0_synth_mouse = false;
};
