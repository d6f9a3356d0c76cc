#include <QApplication>

#include <random>

#include "common/platform.h"
#include "managers/alchemy_manager.h"
#include "services.h"
#include "ui/kit/frame_end.h"
#include "ui/kit/screen_host.h"
#include "ui/kit/screen_platform.h"
#include "ui/kit/ui_context.h"
#include "ui/main/game_window.h"
#include "ui/platform/display_fit.h"
#include "ui/platform/qt_platform.h"
#include "ui/screen_registry.h"
#include "ui/theme/ui_theme.h"

#ifdef SECT_REPORT_FIRST_FRAME
// The start-up benchmark's build: reports the first shown frame and quits.
#include "first_frame_report.h"
#endif

int main(int argc, char** argv) {
    select_media_backend();
    const std::unique_ptr<QApplication> app = create_fitted_application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("chengxiao-sect"));
    apply_game_font(*app);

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
    // The theme decodes each picture the first time a screen asks for it.
    UiTheme theme(services);

    GameWindow window(services);
    QtScreenPlatform screen_platform(&window);
    UiContext ui(services, theme, screen_platform, window);
    // Every screen of the game (src/ui/screen_registry.cpp).
    register_game_screens(window.host());
    // The window appears at once on its navy backdrop, which the title
    // picture continues; the title screen follows right after that first
    // frame: decoding its full-screen picture alone takes about as long as a
    // bare window needs to appear.
    after_first_frame(window, [&window, &audio] {
        window.host().change_screen_now(QStringLiteral("ui/splash/SplashRoot"));
        audio.release_music();
    });
#ifdef SECT_REPORT_FIRST_FRAME
    new FirstFrameReport(window);
#endif
    window.show();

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
