#include <QApplication>

#include <random>

#include "common/platform.h"
#include "services.h"
#include "ui/main/game_window.h"
#include "ui/platform/display_fit.h"
#include "ui/platform/qt_platform.h"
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
    after_first_frame(window, [&audio] { audio.release_music(); });
#ifdef SECT_REPORT_FIRST_FRAME
    new FirstFrameReport(window);
#endif
    window.show();

    FrameDriver driver(services.game_loop);
    driver.start();
    return app->exec();
}
