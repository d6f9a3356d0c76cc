/*
 * Sets up the fixed-size top-level window and paints its bare navy ground. The screen host takes
 * the window's whole rect once, in the constructor, which is enough because the size never changes
 * afterwards.
 */
#include "ui/main/game_window.h"

#include <QPainter>

#include "data/game_data_core.h"
#include "data/palette.h"
#include "services.h"
#include "ui/kit/screen_host.h"
#include "ui/platform/qt_platform.h"

namespace {
QColor to_qcolor(const Color& c) { return QColor::fromRgbF(float(c.r), float(c.g), float(c.b), float(c.a)); }
}  // namespace

GameWindow::GameWindow(Services& services, QWidget* parent)
    : QWidget(parent), _services(services), _host(new ScreenHost(this)) {
    // The length is passed along, so the title doesn't depend on a terminating null.
    setWindowTitle(QString::fromUtf8(GameData::SECT_NAME.data(), qsizetype(GameData::SECT_NAME.size())));
    setFixedSize(kCanvasWidth, kCanvasHeight);
    _host->setObjectName(QStringLiteral("ScreenHost"));
    _host->setGeometry(rect());
}

void GameWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), to_qcolor(UiStyleManager::C_BASE_NAVY));
}
