// Disabled buttons of every family stay readable: their text keeps at least
// 3:1 against the disabled background, as drawn on a popup panel.
#include "ui/theme/theme_fixture.h"

#include <cmath>
#include <functional>

#include "data/palette.h"
#include "ui/theme/control_style.h"

using namespace theme_test;

namespace {

// Undoes the sRGB curve for each channel before weighting it, because contrast is defined on
// linear light: a channel at 0.5 counts for only about 0.21. The three weights add up to 1, so
// white gives 1 and black 0.
double luminance(const QColor& c) {
    auto lin = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
}

// The lighter colour goes on top whichever order they come in, so the result is never below 1. The
// 0.05 terms keep a black background from dividing by zero.
double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A colour laid over an opaque ground.
QColor over(const QColor& top, const QColor& ground) {
    // Each channel is mixed by the top colour's alpha: white at alpha 0.5 over black gives 0.5.
    // The result is opaque, which luminance() relies on since it ignores alpha.
    const double a = top.alphaF();
    return QColor::fromRgbF(top.redF() * a + ground.redF() * (1 - a), top.greenF() * a + ground.greenF() * (1 - a),
                            top.blueF() * a + ground.blueF() * (1 - a));
}

}  // namespace

TEST_F(ThemeTest, DisabledButtonsOfEveryFamilyKeepTheirTextReadable) {
    struct Family {
        const char* name;
        std::function<void(QAbstractButton*)> apply;
    };
    const Family families[] = {
        {"primary", [&](QAbstractButton* b) { theme->apply_primary_button_styles(b); }},
        {"secondary", [&](QAbstractButton* b) { theme->apply_secondary_button_styles(b); }},
        {"danger", [&](QAbstractButton* b) { theme->apply_danger_button_styles(b); }},
        {"plain", [&](QAbstractButton* b) { theme->apply_button_styles(b); }},
        {"icon", [&](QAbstractButton* b) { theme->apply_icon_button_styles(b); }},
        {"top", [&](QAbstractButton* b) { theme->apply_top_button_styles(b); }},
        {"close", [&](QAbstractButton* b) { theme->apply_close_button_styles(b); }},
        {"texture", [&](QAbstractButton* b) { theme->apply_texture_button_styles(b); }},
    };
    // The textured buttons on the game's own skins.
    for (std::string_view skin : {GameConst::UI_BTN_NORMAL, GameConst::UI_BTN_HOVER, GameConst::UI_BTN_PRESSED,
                                  GameConst::UI_BTN_DISABLED}) {
        // The skins are read from disk into the fixture's image table before make_theme() runs, so
        // the theme finds real pictures for the texture family. A missing file stops the test here
        // and is not measured as a blank button.
        images[std::string(skin)] = QImage(QString::fromStdString((repo_root() / std::string(skin)).string()));
        ASSERT_FALSE(images[std::string(skin)].isNull()) << skin;
    }
    make_theme();
    // The popup panel's fill, on which most buttons stand.
    const QColor panel = over(to_qcolor(UiStyleManager::C_SEM_BG_PANEL), Qt::black);
    for (const Family& f : families) {
        SCOPED_TRACE(f.name);
        QWidget ground;
        ground.resize(240, 80);
        // Without this the ground would not paint its palette colour, and a translucent button
        // would be measured against something other than the panel.
        ground.setAutoFillBackground(true);
        QPalette pal = ground.palette();
        pal.setColor(QPalette::Window, panel);
        ground.setPalette(pal);
        auto* button = new QPushButton(QStringLiteral("升级至 Lv 2"), &ground);
        button->setGeometry(20, 20, 200, 60);
        f.apply(button);
        button->setEnabled(false);
        const std::optional<Color> text = font_color_override(button, StyleSlot::Disabled);
        ASSERT_TRUE(text.has_value());
        const QImage drawn = render(&ground);
        // Inside the edge (and the skins' corner ornaments), left of the
        // centred text.
        const QColor background = drawn.pixelColor(20 + 40, 20 + 30);
        // The background is a pixel as drawn, so it already includes the panel showing through.
        // The text colour may be translucent too and is laid over that pixel before the two are
        // compared.
        const double ratio = contrast(over(to_qcolor(*text), background), background);
        EXPECT_GE(ratio, 3.0) << "background " << background.name().toStdString();
    }
}
