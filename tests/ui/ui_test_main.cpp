#include <QApplication>

#include <gtest/gtest.h>

// Qt 6.4 never frees the gesture recognizer that QScroller::grabGesture
// registers for a target on which no gesture ever started (16 bytes for each
// scroller); the leak checker of the sanitizer build is told so.
extern "C" const char* __lsan_default_suppressions() { return "leak:QScroller::grabGesture\n"; }

// Screen tests need one QApplication for the whole run; ctest sets the
// offscreen platform, and so does this main when run by hand without a display.
int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) qputenv("QT_SCALE_FACTOR", "1");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
