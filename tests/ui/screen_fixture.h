#pragma once

// The core's headers before Qt's: its Signal has members named like Qt's
// keyword macros.
#include "common/platform_fakes.h"
#include "common/warning.h"
#include "services.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "ui/kit/frame_end.h"
#include "ui/kit/screen_host.h"
#include "ui/kit/screen_platform.h"
#include "ui/kit/ui_context.h"
#include "ui/main/game_window.h"
#include "ui/theme/ui_theme.h"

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

// Grabs the widget at 720 × 1280 (a widget of another size: at its size)
// into <build>/screenshots/<name>.png; answers the file's path.
inline std::string save_screenshot(QWidget* widget, const std::string& name) {
    const std::filesystem::path dir = std::filesystem::path(SECT_BUILD_DIR) / "screenshots";
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / (name + ".png");
    if (!widget) return file.string();
    QCoreApplication::processEvents();
    const QImage shot = widget->grab().toImage();
    EXPECT_TRUE(shot.save(QString::fromStdString(file.string()))) << file;
    return file.string();
}

struct ScreenWorld {
    ScreenWorld() {
        services.start_all();
        window.show();
    }
    FakePlatform fake;
    Services services{fake.platform()};
    UiTheme theme{services};
    FakeScreenPlatform platform;
    GameWindow window{services};
    UiContext ctx{services, theme, platform, window};

    ScreenHost& host() { return ctx.host; }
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
