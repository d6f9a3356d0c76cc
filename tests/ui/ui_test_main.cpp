#include <QApplication>

#include <gtest/gtest.h>

#include "ui/platform/canvas_view.h"

// Qt 6.4 never frees the gesture recognizer that QScroller::grabGesture
// registers for a target on which no gesture ever started (16 bytes for each
// scroller); the leak checker of the sanitizer build is told so.
extern "C" const char* __lsan_default_suppressions() { return "leak:QScroller::grabGesture\n"; }

namespace {
double g_view_scale = 1.0;
}  // namespace

double test_view_scale() { return g_view_scale; }

// Screen tests need one QApplication for the whole run; ctest sets the
// offscreen platform, and so does this main when run by hand without a display.
// QT_SCALE_FACTOR is the fit factor of the run, carried out as the game
// carries it out: Qt scales from 1 up, a scaled view below.
int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) qputenv("QT_SCALE_FACTOR", "1");
    const CanvasFit fit = split_canvas_fit(qgetenv("QT_SCALE_FACTOR").toDouble());
    qputenv("QT_SCALE_FACTOR", QByteArray::number(fit.qt_scale));
    g_view_scale = fit.view_scale;
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
