/*
 * Moves and scales one large control inside a smaller window and turns mouse and touch reports
 * into pans, zooms and taps. Both kinds of report end in _press, _move and _release under a point
 * index, so a single list of held points decides whether a drag or a pinch is under way. The view
 * is held in _current_scale and _map_pos; gestures change these, then call _clamp and _apply to
 * move the real controls. Presses and moves are refused until the deferred _fit has run. A tap
 * that completes no double tap is looked up in map pixels among the view model's building
 * rectangles.
 */
#include "ui/sect/sect_sand_box_panel.h"

// The core's headers before Qt's: its Signal has members named like Qt's
// keyword macros.
#include "services.h"
#include "viewmodel/sect_sand_box_view_model.h"

#include <QEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QTouchEvent>
#include <QtMath>

#include <algorithm>
#include <cmath>

#include "common/warning.h"
#include "ui/kit/find_control.h"
#include "ui/kit/frame_end.h"
#include "ui/kit/ui_context.h"
#include "ui/kit/ui_loader.h"
#include "ui/sect/sand_box_map_picture.h"

namespace {

const QString kTag = QStringLiteral("SectSandBoxPanel");

double distance(QPointF a, QPointF b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); }

// Lays out the chain from the top window down to w, so that w has its real
// size before the first paint.
void settle_layouts(QWidget* w) {
    // The chain is gathered from w upwards but walked in reverse, because a layout can only hand
    // out the right sizes once its own widget has been sized by the parent above it.
    std::vector<QWidget*> chain;
    for (QWidget* p = w; p; p = p->parentWidget()) chain.push_back(p);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (QLayout* l = (*it)->layout()) l->activate();
    }
}

}  // namespace

SectSandBoxPanel::SectSandBoxPanel(UiContext& ctx, QWidget* parent) : QWidget(parent), _ctx(ctx) {}

SectSandBoxPanel* SectSandBoxPanel::create(UiContext& ctx, QWidget* parent) {
    auto* panel = ctx.loader().load_as<SectSandBoxPanel>(QStringLiteral("ui/sect/SectSandBoxPanel"), parent, kTag);
    if (panel) panel->_setup();
    return panel;
}

void SectSandBoxPanel::_setup() {
    if (auto* vm = _ctx.services.SectSandBoxViewModel.get()) {
        // The map draws no building state; the notice is taken and let be.
        _refresh_connection = ScopedConnection(vm->sand_box_data_refresh.connect([] {}));
    }
    _viewport = find_control<QWidget>(this, u"MapViewport", kTag);
    _container = find_control<QWidget>(this, u"MapViewport/MapContainer", kTag);
    _background = find_control<SandBoxMapPicture>(this, u"MapViewport/MapContainer/MapBackground", kTag);
    if (_viewport) {
        // Qt sends touch events only to widgets that ask for them. The viewport is a plain widget,
        // so its events are read through this panel's eventFilter.
        _viewport->setAttribute(Qt::WA_AcceptTouchEvents);
        _viewport->installEventFilter(this);
    }
    // The container lies over the viewport and would take the presses itself; this attribute
    // passes over it and its children, so they reach the viewport.
    if (_container) _container->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (_background) {
        _map_size = QSizeF(_background->picture_size());
        if (_map_size.isEmpty()) push_warning("[SectSandBoxPanel] 地图图片缺失，地图尺寸为 0");
    }
    // Still at scale 1.0 and position (0, 0): the controls get a valid geometry now, and the fit
    // follows at the end of the frame.
    _apply();
    _ctx.frame_end().defer(this, [this] { _fit(); });
}

QSizeF SectSandBoxPanel::_window_size() const { return _viewport ? QSizeF(_viewport->size()) : QSizeF(); }

bool SectSandBoxPanel::_in_window(QPointF pos) const {
    const QSizeF w = _window_size();
    // The far edges count as inside: in a window 400 wide, x = 400 is still accepted.
    return pos.x() >= 0.0 && pos.y() >= 0.0 && pos.x() <= w.width() && pos.y() <= w.height();
}

// Undoes the placing done by _apply. With _map_pos (-100, 0) and scale 0.5, window point (50, 20)
// gives map point (300, 40).
QPointF SectSandBoxPanel::window_to_map(QPointF window_pos) const { return (window_pos - _map_pos) / _current_scale; }

void SectSandBoxPanel::_fit() {
    // Runs once; a second fit would throw away the user's pan and zoom.
    if (_ready) return;
    _ready = true;
    settle_layouts(_viewport ? _viewport.data() : this);
    const QSizeF win = _window_size();
    // An empty window or a missing picture falls back to scale 1.0, which avoids a division by
    // zero here and a zero scale in later divisions.
    if (win.width() <= 0 || win.height() <= 0 || _map_size.width() <= 0 || _map_size.height() <= 0) {
        _min_scale = 1.0;
    } else {
        // The larger ratio makes the picture cover the window without bare bands. A 1024 × 512
        // window over a 2048 × 2048 picture gives 0.5 and 0.25; 0.5 wins, and the 1024 × 1024
        // result overhangs in height, centred at y = -256.
        _min_scale = std::max(win.width() / _map_size.width(), win.height() / _map_size.height());
    }
    _current_scale = _min_scale;
    _map_pos = QPointF((win.width() - _map_size.width() * _current_scale) / 2.0,
                       (win.height() - _map_size.height() * _current_scale) / 2.0);
    _clamp();
    // The map rests at the fit scale: keep the picture scaled for it.
    if (_background) _background->cache_scaled(QSize(qRound(_map_size.width() * _current_scale),
                                                     qRound(_map_size.height() * _current_scale)));
    _apply();
}

void SectSandBoxPanel::_clamp() {
    const QSizeF win = _window_size();
    const double w = _map_size.width() * _current_scale;
    const double h = _map_size.height() * _current_scale;
    double x = _map_pos.x();
    double y = _map_pos.y();
    // A picture larger than the window may move only until its edge meets the window's edge: 1024
    // wide in a window of 512, x stays within -512 to 0. A smaller one is centred, which also
    // keeps std::clamp from being given a low bound above its high bound.
    x = w <= win.width() ? (win.width() - w) / 2.0 : std::clamp(x, win.width() - w, 0.0);
    y = h <= win.height() ? (win.height() - h) / 2.0 : std::clamp(y, win.height() - h, 0.0);
    _map_pos = QPointF(x, y);
}

void SectSandBoxPanel::_apply() {
    // Rounded just as in _fit, so at the resting scale the control has exactly the size the
    // picture was cached for. The container carries the offset; the background stays at its
    // origin.
    const QSize size(qRound(_map_size.width() * _current_scale), qRound(_map_size.height() * _current_scale));
    if (_container) _container->setGeometry(QRect(QPoint(qRound(_map_pos.x()), qRound(_map_pos.y())), size));
    if (_background) _background->setGeometry(QRect(QPoint(0, 0), size));
}

// ---------------------------------------------------------------------------
// Intake
// ---------------------------------------------------------------------------

bool SectSandBoxPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched != _viewport) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
            return _handle_mouse(event);
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
            return _handle_touch(event);
        default:
            return QWidget::eventFilter(watched, event);
    }
}

bool SectSandBoxPanel::_handle_mouse(QEvent* event) {
    auto* me = static_cast<QMouseEvent*>(event);
    if (!_ready || !isVisible()) return false;
    const QPointF pos = _viewport->mapFromGlobal(me->globalPosition());
    const bool synthesized = me->source() != Qt::MouseEventNotSynthesized;
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (me->button() != Qt::LeftButton || !_in_window(pos)) return false;
            // Remembers that this point came from a touch, so that the touch's own press can take
            // index 0 too. Without it one finger would be held as two points and start a pinch. If
            // index 0 is already held, the press only updates it.
            if (synthesized && _find_point(0) == _touch_points.end()) _index0_synth_mouse = true;
            _press(0, pos);
            return true;
        case QEvent::MouseButtonRelease:
            if (me->button() != Qt::LeftButton) return false;
            // Taken wherever it happens: the press's point must not stay held.
            _release(0, pos, _in_window(pos));
            _index0_synth_mouse = false;
            return true;
        case QEvent::MouseMove:
            // Moves outside the window are dropped, so a drag rests at its last inside position
            // until the pointer comes back.
            if (!(me->buttons() & Qt::LeftButton) || !_in_window(pos)) return false;
            _move(0, pos);
            return true;
        default:
            return false;
    }
}

int SectSandBoxPanel::_index_for_new_touch(int touch_id) {
    if (auto it = _touch_index.constFind(touch_id); it != _touch_index.constEnd()) return it.value();
    const QList<int> taken_by_touch = _touch_index.values();
    // The platform's mouse report of this very touch came first.
    if (_index0_synth_mouse && !taken_by_touch.contains(0) && _find_point(0) != _touch_points.end()) {
        _touch_index.insert(touch_id, 0);
        return 0;
    }
    // Looks at the held points as well as the touch indexes, since a mouse can hold index 0
    // without a touch id. With the mouse button down, the first finger gets index 1.
    int index = 0;
    while (taken_by_touch.contains(index) || _find_point(index) != _touch_points.end()) ++index;
    _touch_index.insert(touch_id, index);
    return index;
}

bool SectSandBoxPanel::_handle_touch(QEvent* event) {
    // Handled before the readiness and visibility test, so a cancel clears the points even while
    // the panel is hidden.
    if (event->type() == QEvent::TouchCancel) {
        _clear_points();
        return true;
    }
    if (!_ready || !isVisible()) return false;
    auto* te = static_cast<QTouchEvent*>(event);
    for (const QEventPoint& point : te->points()) {
        const QPointF pos = _viewport->mapFromGlobal(point.globalPosition());
        const int id = point.id();
        switch (point.state()) {
            case QEventPoint::Pressed:
                // A finger that lands outside gets no index, so its later updates and release are
                // ignored by the lookups below.
                if (_in_window(pos)) _press(_index_for_new_touch(id), pos);
                break;
            case QEventPoint::Updated:
                if (_touch_index.contains(id) && _in_window(pos)) _move(_touch_index.value(id), pos);
                break;
            case QEventPoint::Released:
                if (_touch_index.contains(id)) _release(_touch_index.take(id), pos, _in_window(pos));
                break;
            default:
                break;
        }
    }
    if (event->type() == QEvent::TouchEnd) {
        // Every point is up: nothing may stay held, whatever the report said.
        _touch_index.clear();
        // While a synthesized mouse press is outstanding, the flag and its point are left for the
        // matching mouse release to finish.
        if (!_index0_synth_mouse && !_touch_points.empty()) _clear_points();
    }
    return true;
}

void SectSandBoxPanel::hideEvent(QHideEvent* event) {
    _clear_points();
    QWidget::hideEvent(event);
}

void SectSandBoxPanel::changeEvent(QEvent* event) {
    // The event comes on gaining activation as well; only losing it ends the gesture.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) _clear_points();
    QWidget::changeEvent(event);
}

// ---------------------------------------------------------------------------
// Gestures
// ---------------------------------------------------------------------------

std::vector<std::pair<int, QPointF>>::iterator SectSandBoxPanel::_find_point(int index) {
    return std::find_if(_touch_points.begin(), _touch_points.end(), [index](const auto& p) { return p.first == index; });
}

void SectSandBoxPanel::_clear_points() {
    // Only points and gesture flags are dropped; the map keeps the scale and position it had
    // reached.
    _touch_points.clear();
    _touch_index.clear();
    _index0_synth_mouse = false;
    _is_dragging = false;
    _is_pinching = false;
    _drag_moved = false;
}

void SectSandBoxPanel::_press(int index, QPointF pos) {
    if (auto it = _find_point(index); it != _touch_points.end()) {
        it->second = pos;
    } else {
        _touch_points.emplace_back(index, pos);
    }
    // A drag is measured from where it began, so a further press during a gesture must not move
    // that origin.
    if (!_is_pinching && !_is_dragging) {
        _drag_start_pos = pos;
        _map_start_pos = _map_pos;
        _drag_moved = false;
    }
    _update_gesture_state();
}

// Follows the number of held points. A pinch that drops from two points to one stays a pinch, so
// the finger left behind neither drags the map nor counts as a tap; the flag falls only when no
// point is held.
void SectSandBoxPanel::_update_gesture_state() {
    const std::size_t n = _touch_points.size();
    if (n >= 2) {
        if (!_is_pinching) _start_pinch();
        _is_dragging = false;
        _drag_moved = false;
    } else if (n == 1) {
        if (!_is_pinching && !_is_dragging) _is_dragging = true;
    } else {
        _is_dragging = false;
        _is_pinching = false;
        _drag_moved = false;
    }
}

void SectSandBoxPanel::_move(int index, QPointF pos) {
    auto it = _find_point(index);
    if (it == _touch_points.end()) return;
    it->second = pos;
    if (_is_pinching && _touch_points.size() >= 2) {
        _update_pinch();
    } else if (_is_dragging && _touch_points.size() == 1) {
        // Up to DRAG_THRESHOLD the map stays put and the press can still be a tap. A move of 5
        // pixels does nothing; one of 9 shifts the map by all 9. Once set, the flag stays, so
        // returning to the start does not make a tap.
        if (!_drag_moved && distance(pos, _drag_start_pos) > DRAG_THRESHOLD) _drag_moved = true;
        if (_drag_moved) {
            _map_pos = _map_start_pos + (pos - _drag_start_pos);
            _clamp();
            _apply();
        }
    }
}

void SectSandBoxPanel::_start_pinch() {
    _is_pinching = true;
    _is_dragging = false;
    _drag_moved = false;
    const QPointF a = _touch_points[0].second;
    const QPointF b = _touch_points[1].second;
    // These values stay fixed for the whole pinch; _update_pinch works from them, not from the
    // previous step, so rounding and clamping do not add up.
    _pinch_start_distance = distance(a, b);
    _pinch_center = (a + b) / 2.0;
    _pinch_start_scale = _current_scale;
    _pinch_map_start_pos = _map_pos;
}

void SectSandBoxPanel::_update_pinch() {
    // Two points that began on the same spot give no ratio to scale by.
    if (_pinch_start_distance <= 0.0) return;
    const QPointF a = _touch_points[0].second;
    const QPointF b = _touch_points[1].second;
    const double scale =
        std::clamp(_pinch_start_scale * (distance(a, b) / _pinch_start_distance), _min_scale, _max_scale);
    const QPointF mid = (a + b) / 2.0;
    // Keeps the map point first under the fingers' midpoint beneath the present midpoint, before
    // clamping. From x = -100 at scale 1.0 with the midpoint at 200, going to scale 1.5 and
    // midpoint 220 gives 220 - 300 * 1.5 = -230; both show map x 300.
    _map_pos = mid - (_pinch_center - _pinch_map_start_pos) * (scale / _pinch_start_scale);
    _current_scale = scale;
    _clamp();
    _apply();
}

void SectSandBoxPanel::_release(int index, QPointF pos, bool inside) {
    auto it = _find_point(index);
    // Decided before the point is erased, because _update_gesture_state resets the flags being
    // read. When touch and mouse both report one release, the second finds no point and makes no
    // second tap.
    const bool tap = it != _touch_points.end() && inside && !_is_pinching && !_drag_moved && _touch_points.size() == 1;
    if (it != _touch_points.end()) _touch_points.erase(it);
    _update_gesture_state();
    if (tap) _handle_tap(pos);
}

void SectSandBoxPanel::_handle_tap(QPointF pos) {
    const std::int64_t now = _ctx.services.ticks.now_ms();
    // A last tap time of 0 means no first tap is waiting for its second.
    if (_last_tap_time > 0 && now - _last_tap_time < DOUBLE_TAP_MS &&
        distance(pos, _last_tap_pos) < DOUBLE_TAP_DISTANCE) {
        // The 1.1 leaves some slack around the resting scale. With a minimum of 0.5, a scale of
        // 0.54 zooms in to 2.0, while 0.6 goes back to 0.5.
        _zoom_at(_current_scale <= _min_scale * 1.1 ? 2.0 : _min_scale, pos);
        // Uses up the pair, so a quick third tap counts as a new first one.
        _last_tap_time = 0;
        _last_tap_pos = QPointF(0.0, 0.0);
        return;
    }
    _last_tap_time = now;
    _last_tap_pos = pos;
    // Looked up at once, without waiting to see whether a second tap follows.
    _hit_test(pos);
}

void SectSandBoxPanel::_zoom_at(double target, QPointF pos) {
    target = std::clamp(target, _min_scale, _max_scale);
    // Holds the map point under pos in place and must come before the scale is overwritten. From
    // position 0 and scale 0.5 to 2.0 at x = 300, the new x is 300 - 300 * 4 = -900; both show map
    // x 600.
    _map_pos = pos - (pos - _map_pos) * (target / _current_scale);
    _current_scale = target;
    _clamp();
    _apply();
}

void SectSandBoxPanel::_hit_test(QPointF window_pos) {
    auto* vm = _ctx.services.SectSandBoxViewModel.get();
    if (!vm) return;
    const QPointF p = window_to_map(window_pos);
    for (const auto& row : vm->get_all_building_configs()) {
        if (row.id.empty()) continue;
        const double half_w = row.click_w / 2.0;
        const double half_h = row.click_h / 2.0;
        // click_x and click_y are the rectangle's centre. The far edges are left out, so touching
        // rectangles never share a point: centre 100 and width 40 cover 80 up to, but not
        // including, 120.
        if (p.x() >= row.click_x - half_w && p.x() < row.click_x + half_w && p.y() >= row.click_y - half_h &&
            p.y() < row.click_y + half_h) {
            // The first row that contains the point ends the search, even if it has no target to
            // open.
            if (!row.nav_target.empty()) vm->req_open_building(std::string(row.nav_target), std::string(row.id));
            return;
        }
    }
}
