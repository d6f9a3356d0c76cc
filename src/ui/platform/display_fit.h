#pragma once

#include <QByteArray>
#include <QMargins>
#include <QSize>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QApplication;
class QScreen;

// Fitting the 720 × 1280 canvas to the screen: through QT_SCALE_FACTOR, which
// Qt reads once, when the application object is made, for factors of 1 and
// more; through a scaled view below 1. The screen is read
// cheaply from the platform before that (a few X requests, or the offscreen
// platform's fixed screen) and checked against Qt's own screen once the one
// application exists; only when that cannot be done, or the check fails, is
// a short-lived probe application made first.

// The factor that fits the canvas into an available area given in Qt's
// device-independent pixels without any QT_SCALE_FACTOR: min(h / 1280,
// w / 720), floored to two decimals, within 0.25..4; 1 for an empty area.
double canvas_fit_factor(QSize available);

// What the platform says of its primary screen before Qt starts: the
// available area in the platform's own pixels and the device-independent
// factor Qt derives from the screen's logical DPI.
struct ScreenEstimate {
    QSize available_pixels;
    double dpi_factor = 1.0;
    // The frame the window manager puts round a window, in the platform's
    // pixels; none without one.
    QMargins frame_pixels;

    // The available area as a Qt application without QT_SCALE_FACTOR sees it.
    QSize logical_available() const;
    // What of it the canvas may fill: the available area less the frame, so
    // that the whole window, title bar included, fits.
    QSize logical_fit_area() const;
};

// The platform Qt will open for these arguments and this environment, when
// it can be told for sure: "xcb" or "offscreen"; empty otherwise (another
// platform, platform options, a Wayland session, a -platform or -display
// argument, or one of Qt's own DPI settings in the environment).
using EnvLookup = std::function<QByteArray(const char* name)>;
std::string predicted_platform(const QStringList& arguments, const EnvLookup& env);

// The fixed screen of Qt's offscreen platform.
ScreenEstimate offscreen_screen_estimate();
// The primary screen of the X server in DISPLAY, read over a connection of
// our own, with the frame its window manager will give the window (asked of
// a window that is never shown, as _NET_REQUEST_FRAME_EXTENTS asks; none
// without a window manager or when it does not answer within a tenth of a
// second); nothing when there is no server or it cannot be told. The
// connection stays open while `connection` holds it: a bare X server (Xvfb)
// resets when its last client leaves, and a connection made meanwhile (Qt's
// own, next) waits that out.
std::optional<ScreenEstimate> xcb_screen_estimate(std::shared_ptr<void>& connection);

// True when the running application, made with QT_SCALE_FACTOR =
// scale_factor, sees the screen the estimate described: the same
// device-pixel ratio and the same available area up to Qt's rounding.
bool estimate_matches(const ScreenEstimate& estimate, const QScreen& screen, double scale_factor);

// The game's one QApplication, made so that the canvas fits the primary
// screen (or at the QT_SCALE_FACTOR the user set): Qt scales by qt_scale,
// and a view_scale below 1 is left to CanvasView (canvas_view.h). argc must
// outlive the application, as QApplication requires.
//
// `environment_set`, when given, is called once, as soon as no variable is
// added to or taken from the environment any more: just before the game's
// application is made (after the probe, where one is made), or just after
// it where Qt's X platform takes DESKTOP_STARTUP_ID out of the environment
// as it starts. Where the first application proves not to fit the screen
// it is made again, and QT_SCALE_FACTOR only takes another value.
struct FittedApplication {
    std::unique_ptr<QApplication> app;
    double qt_scale = 1.0;
    double view_scale = 1.0;
};
FittedApplication create_fitted_application(int& argc, char** argv,
                                            const std::function<void()>& environment_set = {});
