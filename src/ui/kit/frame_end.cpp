/*
 * Runs work on the frame driver's clock: run advances timers, then tweens, then drains the
 * deferred calls. Callbacks may add work meanwhile, so the timer, tween and call lists are swapped
 * out before they are walked. Entries are held through QPointer, so a timer, tween or call context
 * deleted in between is skipped.
 */
#include "ui/kit/frame_end.h"

#include <QVariant>

#include "ui/kit/tween.h"

namespace {
constexpr const char* kFreeingProperty = "_kit_freeing";
// Deferred calls that keep deferring more are cut off after this many rounds
// in one end of frame; the rest run at the next one.
constexpr int kMaxDeferRounds = 16;
}  // namespace

FrameTimer::FrameTimer(QObject* context, double seconds, std::function<void()> fn)
    : QObject(context), _fn(std::move(fn)), _remaining(seconds) {}

void FrameTimer::stop() {
    if (!_active) return;
    _active = false;
    deleteLater();
}

bool FrameTimer::advance(double delta) {
    if (!_active) return true;
    _remaining -= delta;
    // The margin absorbs rounding: ten deltas of 0.1 taken from 1.0 leave about 1.4e-16, which
    // counts as elapsed.
    if (_remaining > 1e-9) return false;
    _remaining = 0.0;
    _active = false;
    // The callback may delete the context and this timer with it, so members are touched again
    // only while self is set; the same holds after the signal.
    QPointer<FrameTimer> self(this);
    if (_fn) _fn();
    if (self) {
        Q_EMIT timeout();
        if (self) deleteLater();
    }
    return true;
}

FrameEnd::FrameEnd() = default;
FrameEnd::~FrameEnd() = default;

void FrameEnd::defer(QObject* context, std::function<void()> fn) {
    if (!fn) return;
    // Whether a context was given is kept apart, because a QPointer whose object has gone looks
    // the same as one that never had any.
    _calls.push_back(Call{QPointer<QObject>(context), context != nullptr, std::move(fn)});
}

void FrameEnd::next_frame(QObject* context, std::function<void()> fn) {
    if (!fn) return;
    _next_calls.emplace_back(_frames_run, Call{QPointer<QObject>(context), context != nullptr, std::move(fn)});
}

void FrameEnd::free_later(QWidget* widget) {
    if (!widget || widget->property(kFreeingProperty).toBool()) return;
    widget->setProperty(kFreeingProperty, true);
    widget->hide();
    widget->deleteLater();
}

bool FrameEnd::is_freeing(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (w->property(kFreeingProperty).toBool()) return true;
    }
    return false;
}

bool FrameEnd::in_tree(const QWidget* widget) const {
    if (!widget || is_freeing(widget)) return false;
    const QWidget* top = widget;
    while (top->parentWidget()) top = top->parentWidget();
    if (_root) return top == _root.data();
    return top->isVisible();
}

FrameTimer* FrameEnd::after(QObject* context, double seconds, std::function<void()> fn) {
    auto* timer = new FrameTimer(context, seconds, std::move(fn));
    _timers.emplace_back(timer);
    return timer;
}

Tween* FrameEnd::tween(QWidget* target) {
    auto* t = new Tween(target);
    _tweens.emplace_back(t);
    return t;
}

void FrameEnd::run(double delta_seconds) {
    // Timers and tweens made by the callbacks below start at the next frame.
    std::vector<QPointer<FrameTimer>> timers;
    timers.swap(_timers);
    for (auto& t : timers) {
        if (t && !t->advance(delta_seconds)) _timers.push_back(t);
    }
    std::vector<QPointer<Tween>> tweens;
    tweens.swap(_tweens);
    for (auto& t : tweens) {
        if (t && !t->advance(delta_seconds)) _tweens.push_back(t);
    }
    // Those made in an earlier frame join this frame's deferred calls.
    std::erase_if(_next_calls, [this](auto& made) {
        // A call made while _frames_run is 5 carries 5 and stays through that run; at the next one
        // the count is 6 and it joins.
        if (made.first >= _frames_run) return false;
        _calls.push_back(std::move(made.second));
        return true;
    });
    for (int round = 0; round < kMaxDeferRounds && !_calls.empty(); ++round) {
        std::vector<Call> calls;
        calls.swap(_calls);
        for (auto& c : calls) {
            if (c.guarded && !c.context) continue;
            c.fn();
        }
    }
    // Counted last, so next_frame calls made by the callbacks above still carry this frame's
    // number and wait for the next run.
    ++_frames_run;
}
