#pragma once

// The core's headers before Qt's: its Signal has members named like Qt's
// keyword macros.
#include "common/platform_fakes.h"
#include "managers/audio_manager.h"
#include "services.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "data/game_const.h"
#include "ui/theme/ui_theme.h"

namespace theme_test {

// The repository's root, found from this file's place in tests/ui/theme.
inline std::filesystem::path repo_root() {
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path();
}

inline std::optional<std::string> read_repo_file(const std::string& path) {
    std::ifstream in(repo_root() / path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A button skin whose 25-pixel trim border is magenta and whose usable part
// is one flat colour, so a test can tell which skin, and whether trimmed.
inline QImage make_skin(const QColor& inside, QSize size = QSize(160, 120)) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(255, 0, 255));
    QPainter p(&image);
    p.fillRect(QRect(25, 25, size.width() - 50, size.height() - 50), inside);
    return image;
}

inline const QColor kSkinNormal(40, 160, 60);
inline const QColor kSkinHover(40, 60, 200);
inline const QColor kSkinPressed(200, 120, 20);
inline const QColor kSkinDisabled(90, 90, 90);

// Press and release the left button at the control's centre: one click.
inline void click(QWidget* w) {
    const QPointF pos = QRectF(w->rect()).center();
    const QPointF global = w->mapToGlobal(pos);
    QMouseEvent press(QEvent::MouseButtonPress, pos, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, pos, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

inline void send(QWidget* w, QEvent::Type type) {
    QEvent e(type);
    QApplication::sendEvent(w, &e);
}

// The control drawn on a transparent picture of its own size.
inline QImage render(QWidget* w) {
    QImage image(w->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    w->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Colours drawn through QColor lose a little precision.
inline bool near(const QColor& a, const QColor& b, int tolerance = 3) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

// A started game on the fake platform and a theme whose pictures are the test
// skins and whose style assets are the texts in style_files, with every read
// counted.
class ThemeTest : public ::testing::Test {
protected:
    ThemeTest() {
        services.start_all();
        images[std::string(GameConst::UI_BTN_NORMAL)] = make_skin(kSkinNormal);
        images[std::string(GameConst::UI_BTN_HOVER)] = make_skin(kSkinHover);
        images[std::string(GameConst::UI_BTN_PRESSED)] = make_skin(kSkinPressed);
        images[std::string(GameConst::UI_BTN_DISABLED)] = make_skin(kSkinDisabled);
        style_files = {
            {"assets/styles/buttons/top_button_normal", *read_repo_file("assets/styles/buttons/top_button_normal")},
            {"assets/styles/buttons/top_button_hover", *read_repo_file("assets/styles/buttons/top_button_hover")},
            {"assets/styles/buttons/top_button_pressed", *read_repo_file("assets/styles/buttons/top_button_pressed")},
            {"assets/styles/buttons/top_button_disabled",
             *read_repo_file("assets/styles/buttons/top_button_disabled")},
            {"assets/styles/panels/card_panel_normal", *read_repo_file("assets/styles/panels/card_panel_normal")},
        };
        make_theme();
    }

    void make_theme() {
        theme.reset();
        ThemeAssets assets;
        assets.load_image = [this](const std::string& path) {
            auto it = images.find(path);
            return it == images.end() ? QImage() : it->second;
        };
        assets.read_style_text = [this](const std::string& path) -> std::optional<std::string> {
            ++style_reads[path];
            auto it = style_files.find(path);
            if (it == style_files.end()) return std::nullopt;
            return it->second;
        };
        theme = std::make_unique<UiTheme>(services, std::move(assets));
    }

    std::size_t clicks_played() const { return fake.audio.sfx_played.size(); }

    FakePlatform fake;
    Services services{fake.platform()};
    std::map<std::string, QImage> images;
    std::map<std::string, std::string> style_files;
    std::map<std::string, int> style_reads;
    std::unique_ptr<UiTheme> theme;
};

}  // namespace theme_test
