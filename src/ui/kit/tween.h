#pragma once

#include <QEasingCurve>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class QGraphicsOpacityEffect;

// A small property tween advanced by the frame deltas (FrameEnd::tween), so
// an animation is a function of the frames a test runs. Its tracks run side
// by side from the tween's start; each has its own duration and easing
// curve. Each track writes its start value when added. When every track is
// done, the `finished` callbacks run and the tween frees itself. It is a
// child of its target and goes with it (then nothing more is called).
//
//   ctx.frame_end().tween(panel)
//       ->fade(0.0, 1.0, 0.4, QEasingCurve::OutBack)
//       .move(start, place, 0.4, QEasingCurve::OutBack)
//       .finished([] { ... });
class Tween : public QObject {
    Q_OBJECT
public:
    // Opacity through a QGraphicsOpacityEffect on the target (made once,
    // reused by later tweens of the same target).
    Tween& fade(double from, double to, double seconds, QEasingCurve curve = QEasingCurve::Linear);
    // The target's position in its parent (QWidget::move).
    Tween& move(QPoint from, QPoint to, double seconds, QEasingCurve curve = QEasingCurve::Linear);
    // Any value: setter receives the eased value from `from` to `to`.
    Tween& method(std::function<void(double)> setter, double from, double to, double seconds,
                  QEasingCurve curve = QEasingCurve::Linear);
    Tween& finished(std::function<void()> fn);

    bool running() const { return _running; }
    double elapsed() const { return _elapsed; }
    // Stops where it is, without the finished callbacks; frees itself.
    void kill();

    // The opacity the target shows: its effect's opacity, 1 without one.
    static double opacity_of(const QWidget* target);

private:
    friend class FrameEnd;
    explicit Tween(QWidget* target);
    struct Track {
        std::function<void(double)> setter;
        double from = 0.0;
        double to = 0.0;
        double seconds = 0.0;
        QEasingCurve curve;
        bool done = false;
    };
    Tween& add(Track track);
    // True when done (finished or killed).
    bool advance(double delta);
    QGraphicsOpacityEffect* opacity_effect();

    QPointer<QWidget> _target;
    std::vector<Track> _tracks;
    std::vector<std::function<void()>> _finished;
    double _elapsed = 0.0;
    bool _running = true;
};
