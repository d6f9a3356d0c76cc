/*
 * Pins the looks of buttons, panels, list items and labels to tables of expected values, so a
 * changed number in a factory shows up as a named failing row. Flat styles come from free
 * functions and are compared field by field with flat_rows(). Textured styles come from a theme
 * object, made by the fixture from the pictures in its images map, and are checked for their skin,
 * rectangle and margins. Other tests cover the independence of separate calls, fallback margins,
 * the limits of trimming, missing pictures and the role keys of label colours.
 */
#include "ui/theme/theme_fixture.h"

#include "common/warning.h"
#include "data/palette.h"
#include "data/ui_style_constants.h"
#include "ui/theme/style_factories.h"

using namespace UiStyleManager;
using namespace theme_test;

namespace {

// Takes the colour by value, so the palette constant stays as it is and just the returned copy
// gets the new alpha.
constexpr Color a(Color c, double alpha) {
    c.a = alpha;
    return c;
}

constexpr Color kNoBorderColor{0.8, 0.8, 0.8, 1.0};  // "no border colour set"
// Fills the shadow column of rows whose shadow size is 0; the table test skips the colour there,
// so this value is never compared.
constexpr Color kNoShadow{0.0, 0.0, 0.0, 0.6};
constexpr int U = MARGIN_UNSET;

// One expected flat style. Rows are filled by position, so the order of these members is the order
// of the columns in flat_rows(), and moving one shifts the values after it.
struct FlatRow {
    const char* name;
    // A plain function pointer cannot carry default arguments, so a factory that has parameters
    // goes into the table through a lambda without captures, as in the transparent row.
    StyleBox (*make)();
    Color fill;
    // Left, top, right, bottom: {0, 0, 0, 1} is a single line under a list item.
    SideInts border_width;
    Color border_color;
    std::array<int, 4> radius;  // top-left, top-right, bottom-right, bottom-left
    SideInts margins;
    Color shadow_color;
    int shadow_size;
    double shadow_x;
    // Positive values move the shadow down: the main panel's 8, 0, 4 is a shadow of size 8 dropped
    // by 4 pixels.
    double shadow_y;
};

SideInts all(int v) { return {v, v, v, v}; }

const std::vector<FlatRow>& flat_rows() {
    // Built on the first call and kept to the program's end, so the returned reference stays
    // valid. A new flat factory needs a row here to be covered by the table test. In the selected
    // bottom nav row, {0, 0, 0, 3} is an underline of 3 pixels and {8, 8, 0, 0} rounds just the
    // two top corners.
    static const std::vector<FlatRow> rows = {
        {"primary normal", create_primary_button_style_normal, C_BASE_GOLD, all(0), kNoBorderColor, all(8),
         {28, 12, 28, 12}, C_SEM_SHADOW, 4, 0, 2},
        {"primary hover", create_primary_button_style_hover, C_BASE_GOLD_LIGHT, all(0), kNoBorderColor, all(8),
         {28, 12, 28, 12}, a(C_BASE_GOLD, 0.5), 8, 0, 4},
        {"primary pressed", create_primary_button_style_pressed, C_BASE_GOLD_DARK, all(0), kNoBorderColor, all(8),
         {28, 12, 28, 12}, C_SEM_SHADOW, 4, 0, 2},
        {"primary disabled", create_primary_button_style_disabled, C_BTN_DISABLED_BG, all(0), kNoBorderColor,
         all(8), {28, 12, 28, 12}, kNoShadow, 0, 0, 0},
        {"secondary normal", create_secondary_button_style_normal, a(C_BASE_NAVY_LIGHT, 0.9), all(2),
         C_SEM_BORDER_ACCENT, all(8), {28, 10, 28, 10}, kNoShadow, 0, 0, 0},
        {"secondary hover", create_secondary_button_style_hover, C_BASE_NAVY_ALPHA95, all(2), C_BASE_GOLD_LIGHT,
         all(8), {28, 10, 28, 10}, kNoShadow, 0, 0, 0},
        {"secondary pressed", create_secondary_button_style_pressed, a(C_BASE_NAVY_DARK, 0.95), all(2),
         C_BASE_GOLD_DARK, all(8), {28, 10, 28, 10}, kNoShadow, 0, 0, 0},
        {"secondary disabled", create_secondary_button_style_disabled, C_BTN_DISABLED_BG, all(2),
         C_BTN_DISABLED_BORDER, all(8), {28, 10, 28, 10}, kNoShadow, 0, 0, 0},
        {"danger normal", create_danger_button_style_normal, C_SEM_STATUS_DANGER, all(0), kNoBorderColor, all(8),
         {28, 12, 28, 12}, kNoShadow, 0, 0, 0},
        {"danger hover", create_danger_button_style_hover, {1, 0.45, 0.45, 1}, all(0), kNoBorderColor, all(8),
         {28, 12, 28, 12}, kNoShadow, 0, 0, 0},
        {"danger pressed", create_danger_button_style_pressed, {0.7, 0.18, 0.18, 1}, all(0), kNoBorderColor, all(8),
         {28, 12, 28, 12}, kNoShadow, 0, 0, 0},
        {"button normal", create_button_style_normal, {0.12, 0.18, 0.3, 0.95}, all(1), {0.35, 0.45, 0.65, 0.7},
         all(8), {14, 8, 14, 8}, kNoShadow, 0, 0, 0},
        {"button hover", create_button_style_hover, {0.18, 0.25, 0.4, 0.95}, all(1), {0.95, 0.78, 0.35, 0.8},
         all(8), {14, 8, 14, 8}, kNoShadow, 0, 0, 0},
        {"button pressed", create_button_style_pressed, {0.08, 0.12, 0.22, 0.95}, all(1), {0.95, 0.78, 0.35, 0.6},
         all(8), {14, 8, 14, 8}, kNoShadow, 0, 0, 0},
        {"button disabled flat", create_button_style_disabled_flat, C_BTN_DISABLED_BG, all(1),
         C_BTN_DISABLED_BORDER, all(8), {14, 8, 14, 8}, kNoShadow, 0, 0, 0},
        {"button selected", create_button_style_selected, {0.2, 0.28, 0.45, 0.95}, all(1), C_BASE_GOLD, all(8),
         {14, 8, 14, 8}, kNoShadow, 0, 0, 0},
        {"icon normal", create_icon_button_style_normal, {0.12, 0.18, 0.3, 0.95}, all(1), {0.35, 0.45, 0.65, 0.7},
         all(8), {8, 6, 8, 6}, kNoShadow, 0, 0, 0},
        {"icon hover", create_icon_button_style_hover, {0.18, 0.25, 0.4, 0.95}, all(1), {0.95, 0.78, 0.35, 0.8},
         all(8), {8, 6, 8, 6}, kNoShadow, 0, 0, 0},
        {"icon pressed", create_icon_button_style_pressed, {0.08, 0.12, 0.22, 0.95}, all(1),
         {0.95, 0.78, 0.35, 0.6}, all(8), {8, 6, 8, 6}, kNoShadow, 0, 0, 0},
        {"top normal", create_top_button_style_normal, TOP_BTN_BG_NORMAL, all(2), TOP_BTN_BORDER, all(4),
         {14, 5, 14, 5}, kNoShadow, 0, 0, 0},
        {"top hover", create_top_button_style_hover, TOP_BTN_BG_HOVER, all(2), TOP_BTN_BORDER, all(4),
         {14, 5, 14, 5}, kNoShadow, 0, 0, 0},
        {"top pressed", create_top_button_style_pressed, TOP_BTN_BG_PRESSED, all(2), TOP_BTN_BORDER, all(4),
         {14, 5, 14, 5}, kNoShadow, 0, 0, 0},
        {"top disabled", create_top_button_style_disabled, TOP_BTN_BG_DISABLED, all(2), {0.4, 0.4, 0.4, 0.8},
         all(4), {14, 5, 14, 5}, kNoShadow, 0, 0, 0},
        {"panel", create_panel_style, C_SEM_BG_PANEL, all(1), C_SEM_BORDER_DEFAULT, all(12), {16, 12, 16, 12},
         kNoShadow, 0, 0, 0},
        {"main panel", create_main_panel_style, C_SEM_BG_PANEL, all(1), C_SEM_BORDER_DEFAULT, all(12),
         {16, 12, 16, 12}, C_SEM_SHADOW, 8, 0, 4},
        {"elevated panel", create_elevated_panel_style, C_SEM_BG_PANEL_ELEVATED, all(2), C_SEM_BORDER_ACCENT,
         all(16), {20, 16, 20, 16}, C_SEM_SHADOW_STRONG, 20, 0, 8},
        {"popup panel", create_popup_panel_style, {0.06, 0.1, 0.16, 0.96}, all(2), C_SEM_BORDER_ACCENT, all(16),
         {24, 20, 24, 20}, C_SEM_SHADOW_STRONG, 32, 0, 16},
        {"list item normal", create_list_item_style_normal, {0, 0, 0, 0}, {0, 0, 0, 1},
         a(C_SEM_BORDER_DEFAULT, 0.4), all(0), {16, 12, U, 12}, kNoShadow, 0, 0, 0},
        {"list item hover", create_list_item_style_hover, a(C_BASE_NAVY_ALPHA95, 0.7), {0, 0, 0, 1},
         a(C_SEM_BORDER_DEFAULT, 0.4), all(0), {16, 12, U, 12}, kNoShadow, 0, 0, 0},
        {"list item selected", create_list_item_style_selected, a(C_BASE_NAVY_ALPHA95, 0.9), {0, 0, 0, 1},
         a(C_SEM_BORDER_ACCENT, 0.6), all(8), {16, 12, U, 12}, kNoShadow, 0, 0, 0},
        {"bottom nav normal", create_bottom_nav_style_normal, {0, 0, 0, 0}, all(0), kNoBorderColor, all(0),
         all(8), kNoShadow, 0, 0, 0},
        {"bottom nav selected", create_bottom_nav_style_selected, a(C_BASE_NAVY_ALPHA95, 0.9), {0, 0, 0, 3},
         C_BASE_GOLD, {8, 8, 0, 0}, all(8), kNoShadow, 0, 0, 0},
        {"transparent", [] { return create_transparent_stylebox(); }, {0, 0, 0, 0}, all(0), kNoBorderColor, all(0),
         all(0), kNoShadow, 0, 0, 0},
    };
    return rows;
}

}  // namespace

TEST(StyleFactories, EveryFlatFactoryBuildsItsRow) {
    for (const FlatRow& row : flat_rows()) {
        SCOPED_TRACE(row.name);
        const StyleBox box = row.make();
        const FlatStyle* f = box.as_flat();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->bg_color, row.fill);
        EXPECT_EQ(f->border_width, row.border_width);
        EXPECT_EQ(f->border_color, row.border_color);
        EXPECT_EQ(f->corner_radius, row.radius);
        EXPECT_EQ(box.content_margin, row.margins);
        EXPECT_EQ(f->shadow_size, row.shadow_size);
        // With size 0 there is no shadow to see, so its colour and offsets are left free.
        if (row.shadow_size > 0) {
            EXPECT_EQ(f->shadow_color, row.shadow_color);
            EXPECT_EQ(f->shadow_offset_x, row.shadow_x);
            EXPECT_EQ(f->shadow_offset_y, row.shadow_y);
        }
        // These three are the same for every row, so they have no column; a factory that is to
        // differ in one would need its own.
        EXPECT_TRUE(f->anti_aliasing);
        EXPECT_EQ(f->anti_aliasing_size, 1.0);
        EXPECT_TRUE(f->draw_center);
    }
}

TEST(StyleFactories, EachCallGivesAStyleOfItsOwn) {
    StyleBox first = create_primary_button_style_hover();
    // Made before first is changed, so storage shared between the two results would show up in it;
    // the fresh call at the end would reveal a changed template kept inside the factory.
    const StyleBox second = create_primary_button_style_hover();
    first.as_flat()->bg_color = C_BASE_RED;
    first.content_margin[SIDE_LEFT] = 99;
    EXPECT_EQ(second.as_flat()->bg_color, C_BASE_GOLD_LIGHT);
    EXPECT_EQ(second.content_margin[SIDE_LEFT], 28);
    EXPECT_EQ(create_primary_button_style_hover().as_flat()->bg_color, C_BASE_GOLD_LIGHT);
}

TEST(StyleFactories, TransparentStyleOnlyPads) {
    const StyleBox box = create_transparent_stylebox(36, 18);
    EXPECT_EQ(box.content_margin, (SideInts{36, 18, 36, 18}));
    QImage canvas(40, 40, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        // The painter lives in its own block so that it has ended before the canvas is compared.
        QPainter p(&canvas);
        paint_style_box(p, QRectF(0, 0, 40, 40), box);
    }
    QImage empty(40, 40, QImage::Format_ARGB32_Premultiplied);
    empty.fill(Qt::transparent);
    EXPECT_EQ(canvas, empty);
}

// A list item sets no right margin; the toolkit's default for a flat style is
// the border width of that side (none here).
TEST(StyleFactories, UnsetMarginFallsBackToTheBorder) {
    const StyleBox item = create_list_item_style_normal();
    EXPECT_EQ(item.effective_content_margin(SIDE_RIGHT), 0);
    StyleBox bordered = create_panel_style();
    // The panel sets 12 here; with that unset, its border width of 1 is the answer.
    bordered.content_margin[SIDE_TOP] = MARGIN_UNSET;
    EXPECT_EQ(bordered.effective_content_margin(SIDE_TOP), 1);
}

TEST(ButtonTrim, CutsTwentyFivePixelsFromEverySideAsAView) {
    const QImage skin = make_skin(kSkinNormal, QSize(200, 100));
    const ImageRegion trimmed = _trim_button_texture(skin);
    // Twice 25 comes off each dimension: 200 - 50 = 150 wide and 100 - 50 = 50 high.
    EXPECT_EQ(trimmed.rect, QRect(25, 25, 150, 50));
    // Copies of a QImage share one key until one of them is modified; a deep copy would have a key
    // of its own.
    EXPECT_EQ(trimmed.image.cacheKey(), skin.cacheKey());  // the same pixels, not a copy
    EXPECT_TRUE(_trim_button_texture(QImage()).isNull());
}

TEST(ButtonTrim, TooSmallSkinIsUsedWholeWithAWarning) {
    struct Case {
        QSize size;
        bool warns;
    };
    // Trimming takes 50 pixels from each dimension. Width 50 leaves none and height 40 would go
    // below zero, so either alone makes the skin unfit; 51 is the smallest size that still works,
    // leaving 1 × 1 at (25, 25).
    for (const Case& c : {Case{{50, 100}, true}, Case{{100, 40}, true}, Case{{51, 51}, false}}) {
        SCOPED_TRACE(c.size.width());
        // A fresh capture for each case keeps one case's warnings out of the next; it has to exist
        // before the trim runs.
        ScopedWarningCapture warnings;
        const QImage skin(c.size, QImage::Format_ARGB32_Premultiplied);
        const ImageRegion trimmed = _trim_button_texture(skin);
        EXPECT_EQ(!warnings.warnings().empty(), c.warns);
        if (c.warns) {
            EXPECT_EQ(trimmed.rect, QRect(QPoint(0, 0), c.size));
            EXPECT_TRUE(warnings.contains("[UiStyleManager]"));
        } else {
            EXPECT_EQ(trimmed.rect, QRect(25, 25, 1, 1));
        }
    }
}

TEST_F(ThemeTest, TextureFactoriesUseTheTrimmedSkins) {
    struct Row {
        const char* name;
        StyleBox (UiTheme::*make)() const;
        QColor skin;
        int margin_h;
        int margin_v;
    };
    // Normal and small buttons share the four skins and differ in padding: 36 and 18 against 32
    // and 15.
    const Row rows[] = {
        {"normal", &UiTheme::create_button_style_normal_texture, kSkinNormal, 36, 18},
        {"hover", &UiTheme::create_button_style_hover_texture, kSkinHover, 36, 18},
        {"pressed", &UiTheme::create_button_style_pressed_texture, kSkinPressed, 36, 18},
        {"disabled", &UiTheme::create_button_style_disabled_texture, kSkinDisabled, 36, 18},
        {"small normal", &UiTheme::create_small_button_style_normal_texture, kSkinNormal, 32, 15},
        {"small hover", &UiTheme::create_small_button_style_hover_texture, kSkinHover, 32, 15},
        {"small pressed", &UiTheme::create_small_button_style_pressed_texture, kSkinPressed, 32, 15},
        {"small disabled", &UiTheme::create_small_button_style_disabled_texture, kSkinDisabled, 32, 15},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The smart pointer has no ->* of its own, hence get(); the outer parentheses are needed
        // because a call binds tighter than ->*.
        const StyleBox box = (theme.get()->*row.make)();
        const TextureStyle* t = box.as_texture();
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->texture.rect, QRect(25, 25, 110, 70));
        // The rectangle is in the coordinates of the full picture, so its top left is pixel (25,
        // 25); the colour there tells which skin was taken.
        EXPECT_EQ(t->texture.image.pixelColor(t->texture.rect.topLeft()), row.skin);
        EXPECT_EQ(t->texture_margin, (SideInts{20, 20, 20, 20}));
        EXPECT_EQ(t->axis_stretch_horizontal, AxisStretch::Stretch);
        EXPECT_EQ(t->axis_stretch_vertical, AxisStretch::Stretch);
        EXPECT_TRUE(t->draw_center);
        EXPECT_EQ(t->modulate_color, (Color{1, 1, 1, 1}));
        EXPECT_EQ(box.content_margin, (SideInts{row.margin_h, row.margin_v, row.margin_h, row.margin_v}));
    }
}

TEST_F(ThemeTest, StatusBarStyleIsTheUntrimmedBar) {
    // The bar is entered before make_theme(), so that the theme under test is made with it.
    images[std::string(GameConst::BG_TOP_STATUS_BAR)] = make_skin(kSkinNormal, QSize(300, 40));
    make_theme();
    const StyleBox box = theme->create_status_bar_style();
    const TextureStyle* t = box.as_texture();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->texture.rect, QRect(0, 0, 300, 40));
    // Sixty pixels at each end belong to the fixed parts, which leaves 300 - 120 = 180 for the
    // middle.
    EXPECT_EQ(t->texture_margin, (SideInts{60, 4, 60, 4}));
    EXPECT_EQ(box.content_margin, (SideInts{16, 8, 16, 8}));
    EXPECT_TRUE(t->draw_center);
}

TEST_F(ThemeTest, MissingSkinsGiveTextureStylesWithoutAPicture) {
    images.clear();
    make_theme();
    // The result is still a texture style, so as_texture() may be followed here; the temporary box
    // lives until the whole expression is done.
    EXPECT_TRUE(theme->create_button_style_normal_texture().as_texture()->texture.isNull());
    EXPECT_TRUE(theme->game_const_image(GameConst::BG_POPUP_PANEL).isNull());
    EXPECT_TRUE(theme->game_const_image("assets/not/a/constant.png").isNull());
}

TEST(LabelColor, RoleKeysAndTheFallback) {
    // Keys are matched exactly, case included: accent gives gold, while Accent falls back to the
    // primary text colour. The name of a colour, such as gold, is no role either.
    const std::pair<const char*, Color> rows[] = {
        {"primary", C_SEM_TEXT_PRIMARY},   {"secondary", C_SEM_TEXT_SECONDARY}, {"accent", C_BASE_GOLD},
        {"success", C_SEM_STATUS_SUCCESS}, {"warning", C_SEM_STATUS_WARN},      {"danger", C_SEM_STATUS_DANGER},
        {"lingshi", C_BASE_GOLD},          {"lingqi", C_BASE_BLUE},             {"", C_SEM_TEXT_PRIMARY},
        {"Accent", C_SEM_TEXT_PRIMARY},    {"gold", C_SEM_TEXT_PRIMARY},
    };
    for (const auto& [key, color] : rows) {
        SCOPED_TRACE(key);
        EXPECT_EQ(get_label_color(key), color);
    }
}
