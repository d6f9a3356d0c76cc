#pragma once

// Shared by the two programs the start-up benchmark starts: once `window`
// has been painted and flushed for the first time, prints the monotonic
// clock and the scale factor in effect on one line of standard output and
// quits.
//   first_frame_ns=<CLOCK_MONOTONIC nanoseconds> scale=<QT_SCALE_FACTOR or 1>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>

class FirstFrameReport final : public QObject {
public:
    explicit FirstFrameReport(QWidget& window) : QObject(&window), _window(window) { window.installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &_window && event->type() == QEvent::Paint && !_seen) {
            _seen = true;
            // The paint runs inside the repaint manager's paint-and-flush; a
            // queued call runs once the frame has reached the window system.
            QTimer::singleShot(0, this, [] {
                timespec now{};
                clock_gettime(CLOCK_MONOTONIC, &now);
                const QByteArray scale = qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? qgetenv("QT_SCALE_FACTOR")
                                                                                      : QByteArray("1");
                std::printf("first_frame_ns=%lld scale=%s\n",
                            static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec, scale.constData());
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return false;
    }

private:
    QWidget& _window;
    bool _seen = false;
};
