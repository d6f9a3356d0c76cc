// The baseline of the start-up benchmark: a bare Qt Widgets window of the
// game's canvas size, reporting its first painted frame as the game's bench
// build reports the title screen's. The driver hands it the game's scale
// factor.
#include <QApplication>
#include <QWidget>

#include "first_frame_report.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare"));
    window.setFixedSize(720, 1280);
    new FirstFrameReport(window, {&window});
    window.show();
    return app.exec();
}
