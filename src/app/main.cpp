#include <QApplication>

#include <random>

#include "common/platform.h"
#include "services.h"
#include "ui/main/game_window.h"
#include "ui/platform/qt_platform.h"
#include "ui/theme/ui_theme.h"

int main(int argc, char** argv) {
    configure_display_scaling(argc, argv);
    select_media_backend();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("chengxiao-sect"));
    apply_game_font(app);

    DiskFileStore files(game_data_dir());
    SystemWallClock wall_clock;
    SteadyTicks ticks;
    SeededRandom random(std::random_device{}());
    QtAudioBackend audio;
    QtImageLoader images;

    Services services(Platform{files, wall_clock, ticks, random, audio, images});
    services.start_all();
    // The theme loads its pictures and style assets once for the whole run.
    UiTheme theme(services);

    GameWindow window(services);
    window.show();

    FrameDriver driver(services.game_loop);
    driver.start();
    return app.exec();
}
