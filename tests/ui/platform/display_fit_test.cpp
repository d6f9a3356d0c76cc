// Fitting the canvas to the screen: the factor, the platform the estimate
// applies to, and the check of an estimate against Qt's own screen.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include <map>

#include "ui/platform/display_fit.h"

TEST(DisplayFit, FactorFitsThePortraitCanvasFlooredAndClamped) {
    struct Case {
        QSize available;
        double factor;
    };
    // The tighter side decides, as a fraction of the 720 × 1280 canvas cut to two decimals: 1920 ×
    // 1080 gives 1080 / 1280 = 0.84375, so 0.84. The result is held between 0.25 and 4, and a side
    // of zero or less gives 1.
    const Case cases[] = {
        {{720, 1280}, 1.0},   {{1080, 1920}, 1.5},  {{1920, 1080}, 0.84}, {{800, 800}, 0.62},
        {{1439, 2560}, 1.99},  // floored, not rounded
        {{1536, 824}, 0.64},   {{10000, 10000}, 4.0}, {{100, 100}, 0.25},
        {{0, 1280}, 1.0},      {{720, 0}, 1.0},       {{-720, 1280}, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.available.width() << "x" << c.available.height());
        EXPECT_DOUBLE_EQ(canvas_fit_factor(c.available), c.factor);
    }
}

TEST(DisplayFit, EstimateGivesTheSizeQtShowsAtItsDpi) {
    EXPECT_EQ((ScreenEstimate{{1920, 1080}, 1.0}).logical_available(), QSize(1920, 1080));
    // Available pixels divided by the scale: 1920 / 1.25 = 1536 and 1030 / 1.25 = 824.
    EXPECT_EQ((ScreenEstimate{{1920, 1030}, 1.25}).logical_available(), QSize(1536, 824));
    EXPECT_EQ((ScreenEstimate{{1081, 1919}, 2.0}).logical_available(), QSize(541, 960));  // rounded
    // The window manager's frame comes off what the canvas may fill: on a
    // 1080p monitor with a 37-pixel title bar the fit is 0.81, not 0.84.
    const ScreenEstimate framed{{1920, 1080}, 1.0, QMargins(1, 37, 1, 1)};
    EXPECT_EQ(framed.logical_available(), QSize(1920, 1080));
    // Both edges come off the width (1920 - 2) and the title bar and bottom edge off the height
    // (1080 - 38).
    EXPECT_EQ(framed.logical_fit_area(), QSize(1918, 1042));
    EXPECT_DOUBLE_EQ(canvas_fit_factor(framed.logical_fit_area()), 0.81);
    // The frame is in device pixels and comes off before the division: (1080 - 50) / 1.25 = 824,
    // where taking it off afterwards would give 814.
    EXPECT_EQ((ScreenEstimate{{1920, 1080}, 1.25, QMargins(0, 50, 0, 0)}).logical_fit_area(), QSize(1536, 824));
    // A frame taller than the screen leaves a height of 0, not -100.
    EXPECT_EQ((ScreenEstimate{{100, 100}, 1.0, QMargins(0, 200, 0, 0)}).logical_fit_area(), QSize(100, 0));
}

TEST(DisplayFit, ThePlatformIsPredictedOnlyWhenItIsCertain) {
    using Env = std::map<std::string, QByteArray>;
    struct Case {
        const char* name;
        QStringList arguments;
        Env env;
        // Empty when no platform can be predicted.
        std::string platform;
    };
    const QStringList none{QStringLiteral("sect")};
    // A plain offscreen or xcb name is taken as it is, and DISPLAY alone means xcb. Signs of
    // Wayland, a DPI or screen factor setting, or an argument choosing the platform or display
    // make the answer empty, even where the environment alone would have settled it.
    const Case cases[] = {
        {"offscreen", none, {{"QT_QPA_PLATFORM", "offscreen"}}, "offscreen"},
        {"xcb by name", none, {{"QT_QPA_PLATFORM", "xcb"}}, "xcb"},
        {"X by default", none, {{"DISPLAY", ":0"}}, "xcb"},
        {"no display at all", none, {}, ""},
        {"another platform", none, {{"QT_QPA_PLATFORM", "wayland"}}, ""},
        {"platform options", none, {{"QT_QPA_PLATFORM", "offscreen:configfile=/tmp/screens.json"}}, ""},
        {"a fallback list", none, {{"QT_QPA_PLATFORM", "wayland;xcb"}}, ""},
        {"a Wayland session", none, {{"DISPLAY", ":0"}, {"XDG_SESSION_TYPE", "wayland"}}, ""},
        {"a Wayland display", none, {{"DISPLAY", ":0"}, {"WAYLAND_DISPLAY", "wayland-0"}}, ""},
        {"a Qt DPI setting", none, {{"QT_QPA_PLATFORM", "offscreen"}, {"QT_FONT_DPI", "120"}}, ""},
        {"screen factors", none, {{"DISPLAY", ":0"}, {"QT_SCREEN_SCALE_FACTORS", "2"}}, ""},
        {"-platform", {QStringLiteral("sect"), QStringLiteral("-platform"), QStringLiteral("xcb")},
         {{"QT_QPA_PLATFORM", "offscreen"}}, ""},
        {"--display", {QStringLiteral("sect"), QStringLiteral("--display"), QStringLiteral(":1")},
         {{"DISPLAY", ":0"}}, ""},
        {"other arguments", {QStringLiteral("sect"), QStringLiteral("-reverse")}, {{"DISPLAY", ":0"}}, "xcb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Env env = c.env;
        // Variables come from the case's map, not from the process, so the machine running the
        // test cannot sway a case. One that is not in the map reads as an empty array.
        const auto lookup = [&env](const char* name) {
            auto it = env.find(name);
            return it == env.end() ? QByteArray() : it->second;
        };
        EXPECT_EQ(predicted_platform(c.arguments, lookup), c.platform);
    }
}

TEST(DisplayFit, TheOffscreenEstimateIsQtsOffscreenScreen) {
    // The test program runs offscreen at QT_SCALE_FACTOR=1.
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    // Another factor would change the logical size Qt reports, and the comparisons below would no
    // longer hold.
    ASSERT_EQ(qgetenv("QT_SCALE_FACTOR"), QByteArray("1"));
    const QScreen& screen = *QGuiApplication::primaryScreen();
    EXPECT_TRUE(estimate_matches(offscreen_screen_estimate(), screen, 1.0));

    // Any other screen, DPI or factor fails the check.
    EXPECT_FALSE(estimate_matches({QSize(800, 600), 1.0}, screen, 1.0));
    EXPECT_FALSE(estimate_matches({QSize(802, 800), 1.0}, screen, 1.0));
    EXPECT_FALSE(estimate_matches({QSize(800, 800), 1.25}, screen, 1.0));
    // The right estimate still fails when the factor passed is not the one Qt runs at.
    EXPECT_FALSE(estimate_matches(offscreen_screen_estimate(), screen, 0.62));
}

TEST(DisplayFit, WithoutAnXServerThereIsNoEstimate) {
    const QByteArray saved = qgetenv("DISPLAY");
    // Kept apart from the value, since an unset variable and an empty one both read as empty.
    const bool had = qEnvironmentVariableIsSet("DISPLAY");
    qputenv("DISPLAY", ":4093");
    std::shared_ptr<void> connection;
    // An EXPECT, not an ASSERT: a failure here must still go on to put DISPLAY back for the tests
    // that follow in this process.
    EXPECT_EQ(xcb_screen_estimate(connection), std::nullopt);
    connection.reset();
    if (had) {
        qputenv("DISPLAY", saved);
    } else {
        qunsetenv("DISPLAY");
    }
}
