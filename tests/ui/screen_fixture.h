#pragma once

// The core's headers before Qt's: its Signal has members named like Qt's
// keyword macros.
#include "common/platform_fakes.h"
#include "common/warning.h"
#include "services.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "ui/kit/frame_end.h"
#include "ui/kit/screen_host.h"
#include "ui/kit/screen_platform.h"
#include "ui/kit/ui_context.h"
#include "ui/main/game_window.h"
#include "ui/platform/canvas_view.h"
#include "ui/theme/ui_theme.h"

// The view scale of this run's fit factor (the test main reads it from
// QT_SCALE_FACTOR): 1 when Qt carries the factor, below 1 when a CanvasView
// shows the canvas.
double test_view_scale();

// What a screen test needs: a started game on the fake platform, the theme
// over the compiled-in resources, a fake screen platform and a shown
// 720 × 1280 window with its screen host and context.

// One tick of the frame driver: the game loop's frame, the end of frame, and
// the deletes it left for the event loop.
inline void run_frame(UiContext& ctx, double delta = 1.0 / 60.0) {
    ctx.services.game_loop.frame(delta);
    ctx.frame_end().run(delta);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Frames of `delta` until `seconds` have passed (the last one may be shorter).
inline void run_seconds(UiContext& ctx, double seconds, double delta = 1.0 / 60.0) {
    while (seconds > 1e-9) {
        const double step = seconds < delta ? seconds : delta;
        run_frame(ctx, step);
        seconds -= step;
    }
}

// Ends of frames with no game time passing, until `done` answers true or
// `frames` have ended: for a view that spreads its work over frames.
template <class Done>
void end_frames_until(UiContext& ctx, Done done, int frames = 64) {
    for (int i = 0; i < frames && !done(); ++i) ctx.frame_end().run(0.0);
}

// The window the player sees over `widget`: the view of the canvas when one
// shows it, else the widget itself.
inline QWidget* shown_window_of(QWidget* widget) {
    if (auto* view = widget ? qobject_cast<CanvasView*>(widget->graphicsProxyWidget()
                                                            ? widget->graphicsProxyWidget()->scene()->views().value(0)
                                                            : nullptr)
                            : nullptr) {
        return view;
    }
    return widget;
}

// The fit factor a widget is shown at as a file-name suffix: "" at 1,
// "@0.84".
inline std::string fit_suffix(QWidget* shown) {
    double factor = QByteArray(qgetenv("QT_SCALE_FACTOR")).toDouble();
    if (auto* view = qobject_cast<CanvasView*>(shown)) factor *= view->scale();
    if (factor <= 0.0 || std::abs(factor - 1.0) < 1e-9) return {};
    return "@" + QByteArray::number(factor, 'g', 3).toStdString();
}

// Grabs the widget as the player sees it at this run's fit factor (the
// canvas through its view, when one shows it; other widgets at their own
// size) into <build>/screenshots/<name><fit suffix>.png; answers the file's
// path.
inline std::string save_screenshot(QWidget* widget, const std::string& name) {
    const std::filesystem::path dir = std::filesystem::path(SECT_BUILD_DIR) / "screenshots";
    std::filesystem::create_directories(dir);
    QWidget* shown = shown_window_of(widget);
    const std::filesystem::path file = dir / (name + fit_suffix(shown) + ".png");
    if (!widget) return file.string();
    QCoreApplication::processEvents();
    const QImage shot = shown->grab().toImage();
    EXPECT_TRUE(shot.save(QString::fromStdString(file.string()))) << file;
    return file.string();
}

struct ScreenWorld {
    // view_scale: below 1, the window shows through a CanvasView of that
    // scale (the run's own by default).
    explicit ScreenWorld(double view_scale = test_view_scale()) : shown(window, view_scale) {
        services.start_all();
        shown.show();
    }
    FakePlatform fake;
    Services services{fake.platform()};
    UiTheme theme{services};
    FakeScreenPlatform platform;
    GameWindow window{services};
    // The window as the game shows it at this run's fit factor.
    CanvasHost shown;
    UiContext ctx{services, theme, platform, window};

    ScreenHost& host() { return ctx.host; }
    // Where presses go as the player makes them: the shown window, at the
    // device-independent point over a point of the canvas.
    QWindow* device() { return shown.window().windowHandle(); }
    QPoint device_point(QPoint canvas_point) const { return shown.to_window(canvas_point); }
    void frame(double delta = 1.0 / 60.0) { run_frame(ctx, delta); }
    void seconds(double s, double delta = 1.0 / 60.0) { run_seconds(ctx, s, delta); }
};

// A gtest fixture over one ScreenWorld; `warnings` captures every developer
// warning of the test.
class ScreenTest : public ::testing::Test {
protected:
    ScreenWorld world;
    UiContext& ctx = world.ctx;
    ScopedWarningCapture warnings;
    void frame(double delta = 1.0 / 60.0) { world.frame(delta); }
    void seconds(double s, double delta = 1.0 / 60.0) { world.seconds(s, delta); }
};
