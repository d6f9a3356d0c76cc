/*
 * Paints one 720 by 1280 page of the theme's buttons, panels, list rows and navigation and saves
 * it as a picture for a person to look at. Helpers draw substitutes for pictures that cannot be
 * read from the repository and build labels, buttons and frames at fixed places. The test fills
 * the fixture's image map, makes a new theme over it, styles the controls, puts some into their
 * hover, pressed or disabled state, and renders the page once at the end. It checks only that the
 * file was saved and that one pixel has the primary button's gold.
 */
#include "ui/theme/theme_fixture.h"

#include <QDir>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QLinearGradient>
#include <QPainterPath>

#include "data/palette.h"
#include "data/ui_style_constants.h"
#include "ui/theme/control_style.h"
#include "ui/theme/style_factories.h"

using namespace UiStyleManager;
using namespace theme_test;

// A page of every look of the theme on the real palette, written to
// <temp>/m/theme_sheet.png for a person to judge: it should read as the
// interface of a finished game.
namespace {

// Stand-in button skin for a checkout whose pictures are not made yet: a
// lacquered gold frame around a warm plate, inside the 25-pixel trim border.
QImage stand_in_skin(const QColor& top, const QColor& bottom, const QColor& frame) {
    // With 25 pixels cut from each side of 220 by 130, a part of 170 by 80 is left, starting at
    // (25, 25). The plate starts at (26, 26) and is 168 by 78, so one clear pixel stays around it
    // after the trim.
    QImage image(220, 130, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels and the plate covers only part of it, so the rest has to
    // be cleared first.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF plate(26, 26, 168, 78);
    QLinearGradient fill(plate.topLeft(), plate.bottomLeft());
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    p.setPen(QPen(frame, 3));
    p.setBrush(fill);
    // A pen is centred on its path, so the 3-pixel frame needs an inset of 1.5 to stay within the
    // plate: its left side runs along x = 27.5 and covers 26 to 29.
    p.drawRoundedRect(plate.adjusted(1.5, 1.5, -1.5, -1.5), 12, 12);
    p.setPen(QPen(QColor(255, 255, 255, 70), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(plate.adjusted(6, 6, -6, -6), 8, 8);
    return image;
}

QImage stand_in_status_bar() {
    QImage image(480, 64, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    QLinearGradient fill(0, 0, 0, 64);
    fill.setColorAt(0, QColor(18, 28, 48));
    fill.setColorAt(1, QColor(8, 14, 28));
    // The gradient is opaque and covers the whole picture, so nothing has to be cleared
    // beforehand.
    p.fillRect(image.rect(), fill);
    p.fillRect(QRect(0, 61, 480, 3), to_qcolor(C_BASE_GOLD_DARK));
    return image;
}

QImage page_background() {
    // Two failures lead to the drawn scene: a file that cannot be opened gives no bytes, and bytes
    // that do not decode give a null image.
    if (auto bytes = read_repo_file(std::string(GameConst::BG_TAB_SECTOR_MAIN))) {
        QImage real = QImage::fromData(QByteArray::fromStdString(*bytes));
        // Expanding keeps the proportions and covers the page, so one side may come out longer
        // than asked: 360 by 320 becomes 1440 by 1280.
        if (!real.isNull()) return real.scaled(720, 1280, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    }
    QImage image(720, 1280, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, 1280);
    sky.setColorAt(0, QColor(22, 38, 66));
    sky.setColorAt(0.6, QColor(12, 22, 40));
    sky.setColorAt(1, QColor(6, 10, 20));
    p.fillRect(image.rect(), sky);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 62, 96, 90));  // far mountains
    QPainterPath hills;
    hills.moveTo(0, 1000);
    hills.cubicTo(160, 860, 260, 960, 380, 900);
    hills.cubicTo(500, 840, 600, 930, 720, 880);
    hills.lineTo(720, 1280);
    hills.lineTo(0, 1280);
    p.drawPath(hills);
    return image;
}

// A missing file and one that does not decode both end in the fallback. Arguments are evaluated
// before the call, so callers draw the fallback even when the real picture is used.
QImage load_or(const std::string& path, const QImage& fallback) {
    if (auto bytes = read_repo_file(path)) {
        QImage real = QImage::fromData(QByteArray::fromStdString(*bytes));
        if (!real.isNull()) return real;
    }
    return fallback;
}

// The parent owns the label, as it owns what button() and frame() make, so callers use the pointer
// but never delete it.
QLabel* label(QWidget* parent, const QString& text, const Color& color, int px, QRect geometry,
              Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setPixelSize(px);
    l->setFont(f);
    l->setGeometry(geometry);
    l->setAlignment(align);
    set_font_color_override(l, StyleSlot::Normal, color);
    return l;
}

QPushButton* button(QWidget* parent, const QString& text, QRect geometry, int px = 20) {
    auto* b = new QPushButton(text, parent);
    QFont f = b->font();
    f.setPixelSize(px);
    b->setFont(f);
    b->setGeometry(geometry);
    return b;
}

QFrame* frame(QWidget* parent, QRect geometry) {
    auto* f = new QFrame(parent);
    f->setGeometry(geometry);
    return f;
}

}  // namespace

TEST_F(ThemeTest, ThemeSheetShowsEveryLook) {
    // The same constant is the path in the repository and the key under which the theme asks for
    // the picture. These entries replace the flat skins set by the fixture's constructor.
    images[std::string(GameConst::UI_BTN_NORMAL)] = load_or(
        std::string(GameConst::UI_BTN_NORMAL), stand_in_skin(QColor(236, 206, 140), QColor(196, 150, 78), QColor(110, 66, 22)));
    images[std::string(GameConst::UI_BTN_HOVER)] = load_or(
        std::string(GameConst::UI_BTN_HOVER), stand_in_skin(QColor(250, 226, 168), QColor(216, 172, 96), QColor(140, 90, 32)));
    images[std::string(GameConst::UI_BTN_PRESSED)] = load_or(
        std::string(GameConst::UI_BTN_PRESSED), stand_in_skin(QColor(176, 128, 60), QColor(140, 96, 40), QColor(80, 46, 14)));
    images[std::string(GameConst::UI_BTN_DISABLED)] = load_or(
        std::string(GameConst::UI_BTN_DISABLED), stand_in_skin(QColor(150, 146, 140), QColor(112, 108, 104), QColor(70, 68, 66)));
    images[std::string(GameConst::BG_TOP_STATUS_BAR)] =
        load_or(std::string(GameConst::BG_TOP_STATUS_BAR), stand_in_status_bar());
    // The fixture made its theme before these pictures were in place, so a new one is made to
    // start from them.
    make_theme();

    // Lives on the stack and is never shown. The controls below hang from it, directly or through
    // a frame, and go with it when the test ends; the theme is a fixture member and outlives them.
    QWidget page;
    page.resize(720, 1280);
    QFont base(QStringLiteral("Noto Sans CJK SC"));
    base.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei")});
    page.setFont(base);
    auto* backdrop = new QLabel(&page);
    // Siblings are painted in the order they were created, so the backdrop has to be the first
    // child or it would cover the others.
    backdrop->setGeometry(page.rect());
    backdrop->setPixmap(QPixmap::fromImage(page_background()));

    // Status bar.
    auto* bar = frame(&page, QRect(0, 0, 720, 72));
    set_style_override(bar, StyleSlot::Panel, theme->create_status_bar_style());
    label(bar, QStringLiteral("公元 3 年 05 月"), C_SEM_TEXT_PRIMARY, 20, QRect(76, 0, 180, 68));
    label(bar, QStringLiteral("灵石 12,800"), get_label_color("lingshi"), 20, QRect(270, 0, 150, 68));
    label(bar, QStringLiteral("灵草 356"), C_SEM_STATUS_SUCCESS, 20, QRect(430, 0, 120, 68));
    auto* settings = button(bar, QStringLiteral("设置"), QRect(560, 16, 96, 40), 18);
    theme->apply_top_button_styles(settings);

    auto* title = label(&page, QStringLiteral("澄霄阁 · 宗门事务"), C_SEM_TEXT_TITLE, 36,
                        QRect(0, 84, 720, 60), Qt::AlignCenter);
    set_outline_size_override(title, 3, Color{0.12, 0.07, 0.02, 1.0});

    // Main panel: the button families.
    auto* main_panel = frame(&page, QRect(30, 154, 660, 420));
    theme->apply_main_panel_style(main_panel);
    label(main_panel, QStringLiteral("弟子事务"), C_BASE_GOLD, 22, QRect(20, 12, 300, 36));
    label(main_panel, QStringLiteral("每年首月可招收新弟子，每人花费灵石一千。"), C_SEM_TEXT_SECONDARY, 16,
          QRect(20, 46, 620, 28));

    auto* recruit = button(main_panel, QStringLiteral("招收弟子"), QRect(20, 86, 190, 56));
    theme->apply_primary_button_styles(recruit);
    auto* recruit_hover = button(main_panel, QStringLiteral("一键招收"), QRect(230, 86, 190, 56));
    theme->apply_primary_button_styles(recruit_hover);
    // No pointer moves over a page that is not shown, so the hover look is brought on by sending
    // the enter event by hand.
    send(recruit_hover, QEvent::Enter);
    auto* poor = button(main_panel, QStringLiteral("灵石不足"), QRect(440, 86, 190, 56));
    theme->apply_primary_button_styles(poor);
    poor->setEnabled(false);

    auto* details = button(main_panel, QStringLiteral("查看详情"), QRect(20, 160, 190, 52));
    theme->apply_secondary_button_styles(details);
    auto* details_hover = button(main_panel, QStringLiteral("传授功法"), QRect(230, 160, 190, 52));
    theme->apply_secondary_button_styles(details_hover);
    send(details_hover, QEvent::Enter);
    auto* expel = button(main_panel, QStringLiteral("逐出宗门"), QRect(440, 160, 190, 52));
    theme->apply_danger_button_styles(expel);

    auto* sort = button(main_panel, QStringLiteral("按境界"), QRect(20, 232, 130, 44), 18);
    theme->apply_button_styles(sort);
    auto* sort_down = button(main_panel, QStringLiteral("按年龄"), QRect(164, 232, 130, 44), 18);
    theme->apply_button_styles(sort_down);
    // setDown() changes the state without emitting pressed() or clicked(), so the button holds its
    // pressed look.
    sort_down->setDown(true);
    auto* all = button(main_panel, QStringLiteral("全部"), QRect(308, 232, 100, 44), 18);
    theme->apply_button_styles(all);
    // Selection goes on after the generic look, because the generic applier also sets the normal
    // box and would replace the selected one.
    theme->apply_selected_button_styles(all, true);
    auto* outer = button(main_panel, QStringLiteral("外门"), QRect(420, 232, 100, 44), 18);
    theme->apply_button_styles(outer);
    auto* close = button(main_panel, QString(), QRect(586, 232, 44, 44), 18);
    close->setIcon(QIcon(QPixmap::fromImage(load_or(std::string(GameConst::UI_ICON_CLOSE), QImage()))));
    close->setIconSize(QSize(24, 24));
    theme->apply_icon_button_styles(close);

    auto* go = button(main_panel, QStringLiteral("前往任务堂"), QRect(20, 300, 270, 96), 24);
    // The plural applier puts texture boxes into the button's style slots. The singular one, used
    // for the next two buttons, lays a NinePatchLayer with the skin under the text and gives the
    // slots transparent boxes.
    theme->apply_texture_button_styles(go);
    auto* retreat = button(main_panel, QStringLiteral("闭关修炼"), QRect(305, 300, 160, 96), 22);
    theme->apply_texture_button_style(retreat);
    send(retreat, QEvent::Enter);
    auto* locked = button(main_panel, QStringLiteral("未开放"), QRect(480, 300, 160, 96), 22);
    theme->apply_texture_button_style(locked);
    // For a disabled button the layer shows the normal skin tinted at 0.6, not the disabled
    // picture.
    locked->setEnabled(false);

    // Elevated panel: a roster.
    auto* roster = frame(&page, QRect(30, 598, 400, 300));
    theme->apply_elevated_panel_style(roster);
    label(roster, QStringLiteral("内门弟子"), C_BASE_GOLD, 22, QRect(20, 14, 200, 34));
    const std::array<std::tuple<const char*, const char*, Color>, 4> rows = {{
        {"张青云", "炼气·3层", C_SEM_TEXT_SECONDARY},
        {"李玄霜", "筑基·大圆满", C_BASE_GOLD},
        {"王小虎", "炼气·9层", C_SEM_TEXT_SECONDARY},
        {"赵明月", "金丹·1层", C_SEM_TEXT_SECONDARY},
    }};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& [name, realm, color] = rows[i];
        // Rows start 58 apart and are 54 high, so 4 pixels show between them: tops at 56, 114, 172
        // and 230, the last ending at 284 inside the 300-pixel panel.
        auto* row = frame(roster, QRect(12, 56 + int(i) * 58, 376, 54));
        theme->apply_list_item_style(row, i == 1);
        label(row, QString::fromUtf8(name), C_SEM_TEXT_PRIMARY, 19, QRect(16, 0, 160, 54));
        label(row, QString::fromUtf8(realm), color, 17, QRect(180, 0, 180, 54), Qt::AlignRight | Qt::AlignVCenter);
    }

    // The slot card from its style asset.
    auto* card = frame(&page, QRect(454, 598, 236, 300));
    // The returned style is a copy, so moving it onto the card leaves the theme's cached one
    // untouched.
    if (auto card_style = theme->get_style_duplicate("assets/styles/panels/card_panel_normal")) {
        set_style_override(card, StyleSlot::Panel, std::move(*card_style));
    }
    label(card, QStringLiteral("存档一"), C_SEM_TEXT_TITLE, 24, QRect(18, 14, 200, 40));
    label(card, QStringLiteral("第12年3月"), C_SEM_TEXT_PRIMARY, 18, QRect(18, 60, 200, 30));
    label(card, QStringLiteral("弟子 28 人"), C_SEM_TEXT_SECONDARY, 16, QRect(18, 94, 200, 28));
    label(card, QStringLiteral("游玩 15 次"), C_SEM_TEXT_SECONDARY, 16, QRect(18, 124, 200, 28));
    auto* load = button(card, QStringLiteral("读取"), QRect(18, 176, 200, 50));
    theme->apply_primary_button_styles(load);
    auto* wipe = button(card, QStringLiteral("删除"), QRect(18, 236, 200, 46), 18);
    theme->apply_danger_button_styles(wipe);

    // The quit dialog on the popup panel style.
    auto* popup = frame(&page, QRect(50, 924, 620, 210));
    set_style_override(popup, StyleSlot::Panel, create_popup_panel_style());
    label(popup, QStringLiteral("是否保存进度并退出游戏？"), C_SEM_TEXT_PRIMARY, 22, QRect(0, 22, 620, 50),
          Qt::AlignCenter);
    label(popup, QStringLiteral("未保存的进度将会丢失。"), C_SEM_TEXT_SECONDARY, 16, QRect(0, 70, 620, 30),
          Qt::AlignCenter);
    auto* save_quit = button(popup, QStringLiteral("保存并退出"), QRect(24, 126, 200, 56));
    theme->apply_primary_button_styles(save_quit);
    auto* quit = button(popup, QStringLiteral("不保存退出"), QRect(236, 126, 200, 56));
    theme->apply_secondary_button_styles(quit);
    auto* back = button(popup, QStringLiteral("返回游戏"), QRect(452, 132, 144, 44), 18);
    theme->apply_top_button_styles(back);

    // Bottom navigation.
    auto* nav = frame(&page, QRect(0, 1170, 720, 110));
    set_style_override(nav, StyleSlot::Panel, create_panel_style());
    const char* tabs[] = {"宗门", "弟子", "藏经阁", "珍宝阁"};
    for (int i = 0; i < 4; ++i) {
        auto* tab = button(nav, QString::fromUtf8(tabs[i]), QRect(12 + i * 176, 14, 168, 80), 22);
        theme->apply_bottom_nav_style(tab, i == 1);
    }
    auto* top_disabled = button(&page, QStringLiteral("已满员"), QRect(560, 98, 130, 40), 17);
    theme->apply_top_button_styles(top_disabled);
    top_disabled->setEnabled(false);

    QImage sheet(page.size(), QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::black);
    // Controls are drawn in the state they have at this moment, so changes of state belong above
    // this line.
    page.render(&sheet);
    // Written for a look by hand; nothing reads it back.
    const QString dir = QDir::tempPath() + QStringLiteral("/sect_theme_sheet");
    QDir().mkpath(dir);
    EXPECT_TRUE(sheet.save(dir + QStringLiteral("/theme_sheet.png")));
    // In page coordinates the panel is at (30, 154) and the button at (20, 86) inside it. The
    // sample (130, 268) is thus 80 pixels from the button's left and 28 from its top, half of its
    // 56.
    EXPECT_TRUE(near(sheet.pixelColor(30 + 100, 154 + 86 + 28), to_qcolor(C_BASE_GOLD), 6));  // the recruit button
}
