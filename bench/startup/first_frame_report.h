#pragma once

// Shared by the two programs the start-up benchmark starts: once every
// watched widget has been painted and that frame has gone out, prints the
// monotonic clock and the scale factor in effect on one line of standard
// output and quits.
//   first_frame_ns=<CLOCK_MONOTONIC nanoseconds> scale=<QT_SCALE_FACTOR or 1>
// The bare window watches itself; the game watches the title screen's
// picture and its two buttons.

#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>

class FirstFrameReport final : public QObject {
public:
    FirstFrameReport(QObject& owner, QList<QWidget*> watched) : QObject(&owner), _pending(std::move(watched)) {
        _pending.removeAll(nullptr);
        for (QWidget* w : std::as_const(_pending)) w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || _pending.isEmpty()) return false;
        if (!_pending.removeOne(static_cast<QWidget*>(watched))) return false;
        watched->removeEventFilter(this);
        if (!_pending.isEmpty()) return false;
        // The paint runs inside the repaint manager's paint-and-flush; a
        // queued call runs once the frame has reached the window system.
        QTimer::singleShot(0, this, [] {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            const QByteArray scale =
                qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? qgetenv("QT_SCALE_FACTOR") : QByteArray("1");
            std::printf("first_frame_ns=%lld scale=%s\n",
                        static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec, scale.constData());
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
        return false;
    }

private:
    QList<QWidget*> _pending;
};
