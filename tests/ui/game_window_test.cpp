/*
 * Checks the main window's size and title on a fake platform, then how the Qt platform layer
 * resolves asset paths and reports a missing image.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "common/platform_fakes.h"
#include "services.h"
#include "ui/main/game_window.h"
#include "ui/platform/qt_platform.h"

TEST(GameWindow, ShowsTheDesignCanvasUnderTheSectName) {
    FakePlatform fake;
    Services services(fake.platform());
    services.start_all();
    GameWindow window(services);
    window.show();
    EXPECT_EQ(window.size(), QSize(kCanvasWidth, kCanvasHeight));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("澄霄阁"));
    const QImage shot = window.grab().toImage();
    // Literal numbers pin the canvas constants too; grab() yields device pixels, so this needs a
    // pixel ratio of 1.
    EXPECT_EQ(shot.size(), QSize(720, 1280));
}

TEST(QtPlatform, AssetPathsMapToResources) {
    EXPECT_EQ(asset_resource_path("assets/audio/bgm.mp3"), QStringLiteral(":/assets/audio/bgm.mp3"));
    // A path already starting with ":/" gains no second prefix.
    EXPECT_EQ(asset_resource_path(":/x.png"), QStringLiteral(":/x.png"));
}

TEST(QtPlatform, MissingImageLoadsAsNothing) {
    QtImageLoader loader;
    EXPECT_EQ(loader.load("assets/does/not/exist.png"), nullptr);
}
