/*
 * Runs value animations by elapsed time: the builder calls turn each effect into a setter with a
 * start, an end, a duration and a curve, and advance() feeds all of them from one shared clock.
 * Setters and callbacks are foreign code that may kill or delete the tween in mid-step, so the
 * running flag and guarded pointers are checked again after such calls.
 */
#include "ui/kit/tween.h"

#include <QGraphicsOpacityEffect>

#include <algorithm>

Tween::Tween(QWidget* target) : QObject(target), _target(target) {}

QGraphicsOpacityEffect* Tween::opacity_effect() {
    if (!_target) return nullptr;
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(_target->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(_target);
        // The widget owns the effect and deletes any graphics effect of another kind it had.
        _target->setGraphicsEffect(effect);
    }
    return effect;
}

double Tween::opacity_of(const QWidget* target) {
    if (!target) return 1.0;
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(target->graphicsEffect());
    return effect ? effect->opacity() : 1.0;
}

Tween& Tween::add(Track track) {
    track.setter(track.from);
    _tracks.push_back(std::move(track));
    return *this;
}

Tween& Tween::fade(double from, double to, double seconds, QEasingCurve curve) {
    // Guarded, as the widget deletes this effect if another is set on it while the tween runs.
    QPointer<QGraphicsOpacityEffect> effect = opacity_effect();
    return add(Track{[effect](double v) {
                         if (effect) effect->setOpacity(std::clamp(v, 0.0, 1.0));
                     },
                     from, to, seconds, curve});
}

Tween& Tween::move(QPoint from, QPoint to, double seconds, QEasingCurve curve) {
    QPointer<QWidget> target = _target;
    // Two tracks share one eased value: x and y follow the same curve.
    return add(Track{[target, from, to](double t) {
                         // t is not clamped, so a curve that overshoots carries the widget past
                         // its end: from 0 to 100 with t at 1.1 gives 110.
                         if (!target) return;
                         target->move(QPoint(qRound(from.x() + (to.x() - from.x()) * t),
                                             qRound(from.y() + (to.y() - from.y()) * t)));
                     },
                     0.0, 1.0, seconds, curve});
}

Tween& Tween::method(std::function<void(double)> setter, double from, double to, double seconds, QEasingCurve curve) {
    if (!setter) return *this;
    return add(Track{std::move(setter), from, to, seconds, curve});
}

Tween& Tween::finished(std::function<void()> fn) {
    if (fn) _finished.push_back(std::move(fn));
    return *this;
}

void Tween::kill() {
    if (!_running) return;
    _running = false;
    // Deferred, so a setter may call this from inside advance(), which still reads the tween
    // afterwards.
    deleteLater();
}

bool Tween::advance(double delta) {
    if (!_running) return true;
    if (!_target) {
        kill();
        return true;
    }
    _elapsed += delta;
    bool all_done = true;
    QPointer<Tween> self(this);
    for (std::size_t i = 0; i < _tracks.size(); ++i) {
        Track& tr = _tracks[i];
        if (tr.done) continue;
        // A track without a duration jumps to its end on the first advance, which also avoids
        // dividing by zero. Otherwise 0.1 s into 0.4 s gives 0.25, and a late frame stops at 1.
        const double progress = tr.seconds <= 0.0 ? 1.0 : std::min(1.0, _elapsed / tr.seconds);
        const double eased = tr.curve.valueForProgress(progress);
        tr.setter(tr.from + (tr.to - tr.from) * eased);
        // Tests self first: if the setter deleted the tween, _running can no longer be read.
        if (!self || !_running) return true;
        if (progress >= 1.0) tr.done = true;
        else all_done = false;
    }
    if (!all_done) return false;
    _running = false;
    // Moved to a local so the list outlives the tween if a callback deletes it.
    auto callbacks = std::move(_finished);
    for (auto& fn : callbacks) fn();
    if (self) deleteLater();
    return true;
}
