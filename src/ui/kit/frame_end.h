#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class GameLoop;
class Tween;

// A one-shot timer that counts the frame driver's deltas, not wall-clock
// time, so tests decide exactly when it fires. Made by FrameEnd::after; it is
// a child of its context object and goes with it (then it never fires).
class FrameTimer : public QObject {
    Q_OBJECT
public:
    bool active() const { return _active; }
    double remaining() const { return _remaining; }
    // Stops it for good; it frees itself at the end of the frame.
    void stop();

Q_SIGNALS:
    void timeout();

private:
    friend class FrameEnd;
    FrameTimer(QObject* context, double seconds, std::function<void()> fn);
    // True once it has fired or been stopped.
    bool advance(double delta);
    std::function<void()> _fn;
    double _remaining = 0.0;
    bool _active = true;
};

// "The end of the frame": one tick of the frame driver runs GameLoop::frame
// and then run(delta), which advances the frame timers and tweens and then
// runs the deferred calls. Widgets freed here go with deleteLater, so they are
// deleted when the event loop next turns (tests: run_frame).
class FrameEnd {
public:
    FrameEnd();
    ~FrameEnd();
    FrameEnd(const FrameEnd&) = delete;
    FrameEnd& operator=(const FrameEnd&) = delete;

    // Runs fn at the end of the current frame (after GameLoop::frame), unless
    // context has gone by then. A null context means no guard. A call
    // deferred from inside a deferred call runs in the same end of frame.
    void defer(QObject* context, std::function<void()> fn);
    // Runs fn at the end of the next frame, unless context has gone by then:
    // for work spread over frames, a share each.
    void next_frame(QObject* context, std::function<void()> fn);

    // Hides the widget and deletes it later. Idempotent: a second call in the
    // same frame (or any later one) does nothing. Null is ignored.
    static void free_later(QWidget* widget);
    // True once free_later has been called on the widget or an ancestor.
    static bool is_freeing(const QWidget* widget);

    // "Still in the tree": not null, neither it nor an ancestor is being
    // freed, and its top-level ancestor is the tree root (the game window)
    // or, without a root, a shown window. Hidden widgets inside it count.
    bool in_tree(const QWidget* widget) const;
    void set_tree_root(QWidget* root) { _root = root; }
    QWidget* tree_root() const { return _root; }

    // A one-shot frame timer: fn runs once `seconds` of frame time have
    // passed (counted from the next end of frame), unless context goes first.
    FrameTimer* after(QObject* context, double seconds, std::function<void()> fn);
    // A tween of the target's opacity, position or any value; see tween.h.
    // It starts counting at the next end of frame and goes with the target.
    Tween* tween(QWidget* target);

    // The end-of-frame step: timers, then tweens, then the deferred calls.
    void run(double delta_seconds);

    std::int64_t frames_run() const { return _frames_run; }
    std::size_t pending_calls() const { return _calls.size() + _next_calls.size(); }

private:
    friend class Tween;
    struct Call {
        QPointer<QObject> context;
        bool guarded = false;
        std::function<void()> fn;
    };
    std::vector<Call> _calls;
    // Calls for the end of a later frame, with the frame they were made in.
    std::vector<std::pair<std::int64_t, Call>> _next_calls;
    std::vector<QPointer<FrameTimer>> _timers;
    std::vector<QPointer<Tween>> _tweens;
    QPointer<QWidget> _root;
    std::int64_t _frames_run = 0;
};
