#include <QApplication>
#include <QTimer>

#include <optional>
#include <random>

#include "common/platform.h"
#include "managers/alchemy_manager.h"
#include "services.h"
#include "ui/kit/frame_end.h"
#include "ui/kit/screen_host.h"
#include "ui/kit/screen_platform.h"
#include "ui/kit/ui_context.h"
#include "ui/main/game_window.h"
#include "ui/platform/canvas_view.h"
#include "ui/platform/display_fit.h"
#include "ui/platform/qt_platform.h"
#include "ui/screen_registry.h"
#include "ui/theme/ui_theme.h"

#ifdef SECT_REPORT_FIRST_FRAME
// The start-up benchmark's build: reports the first frame that shows the
// title screen, its picture and both buttons, and quits.
#include <cstdio>
#include <cstdlib>

#include "first_frame_report.h"
#include "ui/kit/cover_picture.h"

namespace {
void report_title_frame(ScreenHost& host) {
    QWidget* title = host.current();
    auto* picture = title ? title->findChild<CoverPicture*>(QStringLiteral("Background")) : nullptr;
    QWidget* enter = title ? title->findChild<QWidget*>(QStringLiteral("BtnEnterGame")) : nullptr;
    QWidget* quit = title ? title->findChild<QWidget*>(QStringLiteral("BtnQuitGame")) : nullptr;
    if (!picture || picture->texture().isNull() || !enter || !quit) {
        std::fprintf(stderr, "the title screen lacks its picture or a button\n");
        std::exit(1);
    }
    new FirstFrameReport(host, {picture, enter, quit});
}
}  // namespace
#endif

int main(int argc, char** argv) {
    select_media_backend();
    // The fonts load on a worker while the application is made and the
    // services and the title screen are set up.
    std::optional<EarlyFonts> fonts;
    const FittedApplication fitted = create_fitted_application(argc, argv, [&fonts] { fonts.emplace(); });
    QApplication* app = fitted.app.get();
    // Started by now on every path; never left unstarted should one change.
    if (!fonts) fonts.emplace();
    fonts->application_made();
    QApplication::setApplicationName(QStringLiteral("chengxiao-sect"));
    apply_game_font(*app);
    // The pictures kept decoded for the first frame are read into memory
    // beside the start-up, not by that frame's paint.
    const PagingIn first_frame_pictures = page_in_resources(QStringLiteral(":/pixels"));

    DiskFileStore files(game_data_dir());
    SystemWallClock wall_clock;
    SteadyTicks ticks;
    SeededRandom random(std::random_device{}());
    QtAudioBackend audio;
    // The media stack loads when the music starts: after the first frame.
    audio.hold_music();
    QtImageLoader images;

    Services services(Platform{files, wall_clock, ticks, random, audio, images});
    services.start_all();
    // The pictures of the title's first frame are kept decoded in the program
    // (ui/theme/picture_pixels.h); the theme decodes each other picture the
    // first time a screen asks for it.
    UiTheme theme(services, ThemeAssets::from_resources());

    GameWindow window(services);
    // Below factor 1 the window the player sees is a scaled view of the
    // canvas; it goes before the canvas and hands it back.
    CanvasHost shown(window, fitted.view_scale);
    QtScreenPlatform screen_platform(&shown.window(), shown.view_scale());
    UiContext ui(services, theme, screen_platform, window);
    // Every screen of the game (src/ui/screen_registry.cpp).
    register_game_screens(window.host());
    // The window's frame buffer is made now and paged in beside the title's
    // set-up, not by the first paint.
    PagingIn frame_buffer = ready_frame_buffer(shown.window());
    // Below factor 1 the canvas paints into a picture of its own first.
    PagingIn canvas_picture = shown.view() ? page_in_picture(shown.view()->canvas_picture()) : PagingIn();
    // The window's first frame shows the title screen, whose first text
    // needs the font configuration; once it is built the worker is done.
    fonts->wait_for_configuration();
    window.host().change_screen_now(QStringLiteral("ui/splash/SplashRoot"));
    fonts.reset();
#ifdef SECT_REPORT_FIRST_FRAME
    report_title_frame(window.host());
#endif
    // The media stack loads once that frame is out, a turn of the event loop
    // later, so that nothing queued by the frame waits for it.
    after_first_frame(shown.window(), [&window, &audio] {
        QTimer::singleShot(0, &window, [&audio] { audio.release_music(); });
    });
    frame_buffer.wait();
    canvas_picture.wait();
    shown.show();

    FrameDriver driver(services.game_loop);
    // Deferred calls, frame timers and tweens run after each frame.
    driver.set_after_frame([&ui](double delta) { ui.frame_end().run(delta); });
    driver.start();
    const int exit_code = app->exec();
    // However the program ends, the furnaces let their alchemists go (the
    // quit dialog's way out has done so already; a second time changes
    // nothing).
    driver.stop();
    services.AlchemyManager->shutdown();
    return exit_code;
}
