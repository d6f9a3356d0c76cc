/*
 * Checks how a style box is painted and how one is read from its JSON text. The painting tests
 * build a box, draw it on a transparent canvas and sample single pixels inside borders, corners,
 * shadows or tiles, so the coordinates depend on the rectangle and widths given in the same test.
 * The reading tests pass text to the parser and look at the resulting fields, and a loader
 * function supplies the picture where a style names one. The last test reads the shipped style
 * files and compares the top buttons' fill with the colour of the text drawn on it.
 */
#include "ui/theme/theme_fixture.h"

#include "data/palette.h"
#include "ui/theme/style_asset.h"
#include "ui/theme/style_box.h"

using namespace theme_test;

namespace {

// A new QImage has undefined contents, so the fill is what makes alpha 0 mean that nothing was
// painted there.
QImage blank(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QImage paint(const StyleBox& box, QSize canvas, const QRectF& rect) {
    QImage image = blank(canvas.width(), canvas.height());
    QPainter p(&image);
    paint_style_box(p, rect, box);
    return image;
}

// The shadow stays at its default, which the first panel test relies on when it expects nothing
// outside the rectangle.
StyleBox flat_box(const Color& fill, int border, const Color& border_color, int radius) {
    StyleBox box = StyleBox::flat();
    box.as_flat()->bg_color = fill;
    box.as_flat()->set_border_width_all(border);
    box.as_flat()->border_color = border_color;
    box.as_flat()->set_corner_radius_all(radius);
    return box;
}

// Times 255 these channels give the whole numbers 51, 102 and 153, so exact comparison with
// painted pixels meets no rounding.
const Color kFill{0.2, 0.4, 0.6, 1.0};
const Color kRed{1.0, 0.0, 0.0, 1.0};

// A 30 × 30 nine-patch source with 10-pixel margins: red corners, green
// edges, and a centre whose left half is yellow and right half cyan.
QImage patch_source() {
    QImage image = blank(30, 30);
    QPainter p(&image);
    p.fillRect(image.rect(), Qt::green);
    for (QPoint corner : {QPoint(0, 0), QPoint(20, 0), QPoint(0, 20), QPoint(20, 20)}) {
        p.fillRect(QRect(corner, QSize(10, 10)), Qt::red);
    }
    p.fillRect(QRect(10, 10, 5, 10), Qt::yellow);
    p.fillRect(QRect(15, 10, 5, 10), Qt::cyan);
    return image;
}

StyleBox patch_box(AxisStretch mode) {
    StyleBox box = StyleBox::texture();
    TextureStyle& t = *box.as_texture();
    t.texture = ImageRegion(patch_source());
    t.texture_margin = {10, 10, 10, 10};
    t.axis_stretch_horizontal = mode;
    t.axis_stretch_vertical = mode;
    return box;
}

}  // namespace

TEST(StylePainter, FlatPanelFillsBordersAndRoundsItsCorners) {
    // The rectangle covers x 10 to 109 and y 10 to 69, so the 3-pixel border takes columns 10 to
    // 12 on the left and rows 67 to 69 at the bottom.
    const QImage img = paint(flat_box(kFill, 3, kRed, 12), {140, 100}, QRectF(10, 10, 100, 60));
    EXPECT_EQ(img.pixelColor(60, 40), to_qcolor(kFill));       // inside
    EXPECT_EQ(img.pixelColor(11, 40), to_qcolor(kRed));        // left border
    EXPECT_EQ(img.pixelColor(60, 68), to_qcolor(kRed));        // bottom border
    EXPECT_EQ(img.pixelColor(10, 10).alpha(), 0);              // outside the corner's arc
    // The bottom-right arc has its centre at (98, 58); this pixel's middle lies about 14.8 away,
    // beyond the radius of 12.
    EXPECT_EQ(img.pixelColor(108, 68).alpha(), 0);
    EXPECT_EQ(img.pixelColor(5, 40).alpha(), 0);               // outside the rectangle: no shadow
}

TEST(StylePainter, BordersAndRadiiAreSetPerSideAndCorner) {
    StyleBox box = flat_box(kFill, 0, kRed, 0);
    // Sides run left, top, right, bottom and corners clockwise from the top left, so these two
    // lines set the bottom border and the top-left radius.
    box.as_flat()->border_width = {0, 0, 0, 4};
    box.as_flat()->corner_radius = {20, 0, 0, 0};
    const QImage img = paint(box, {120, 80}, QRectF(10, 10, 100, 60));
    EXPECT_EQ(img.pixelColor(60, 68), to_qcolor(kRed));   // bottom border
    EXPECT_EQ(img.pixelColor(60, 11), to_qcolor(kFill));  // no top border
    EXPECT_EQ(img.pixelColor(11, 40), to_qcolor(kFill));  // no left border
    EXPECT_EQ(img.pixelColor(11, 11).alpha(), 0);         // rounded top-left
    EXPECT_EQ(img.pixelColor(108, 11), to_qcolor(kFill)); // square top-right
}

TEST(StylePainter, DropShadowFadesBelowTheOffsetPanel) {
    StyleBox box = flat_box(kFill, 0, kRed, 8);
    box.as_flat()->shadow_color = Color{0, 0, 0, 0.5};
    box.as_flat()->shadow_size = 8;
    // The panel ends at y = 70 and its shadow, moved down by 10, at y = 80; the fade over 8 more
    // pixels ends at 88. So row 72 has the full shadow, about 0.5 × 255 = 128, row 84 is partly
    // faded and row 90 is clear.
    box.as_flat()->shadow_offset_y = 10;
    const QImage img = paint(box, {120, 120}, QRectF(10, 10, 100, 60));
    const int near_edge = img.pixelColor(60, 72).alpha();  // in the shadow's own rectangle
    const int further = img.pixelColor(60, 84).alpha();    // 4 px beyond it
    EXPECT_NEAR(near_edge, 128, 6);
    EXPECT_GT(further, 0);
    EXPECT_LT(further, near_edge);
    EXPECT_EQ(img.pixelColor(60, 90).alpha(), 0);  // past its size
    EXPECT_EQ(img.pixelColor(60, 40), to_qcolor(kFill));
    StyleBox without = box;
    const QImage plain = [&] {
        QImage i = blank(120, 120);
        QPainter p(&i);
        paint_style_box(p, QRectF(10, 10, 100, 60), without, /*with_shadow=*/false);
        return i;
    }();
    // Row 75 lies in the shadow's own rectangle, so a shadow drawn despite the flag would show
    // here.
    EXPECT_EQ(plain.pixelColor(60, 75).alpha(), 0);
}

TEST(StylePainter, NinePatchKeepsCornersAndStretchesTheRest) {
    // The margins keep 10 pixels on every side, which leaves the centre x 10 to 79; its halves
    // meet at x = 45.
    const QImage img = paint(patch_box(AxisStretch::Stretch), {90, 60}, QRectF(0, 0, 90, 60));
    EXPECT_EQ(img.pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(84, 54), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(45, 5), QColor(Qt::green));
    EXPECT_EQ(img.pixelColor(5, 30), QColor(Qt::green));
    // The centre, 10 pixels of source over 70: yellow for its left half.
    EXPECT_EQ(img.pixelColor(30, 30), QColor(Qt::yellow));
    EXPECT_EQ(img.pixelColor(65, 30), QColor(Qt::cyan));
}

TEST(StylePainter, TiledNinePatchRepeatsTheCentre) {
    const QImage img = paint(patch_box(AxisStretch::Tile), {90, 60}, QRectF(0, 0, 90, 60));
    // Tiles of 10 pixels from x = 10: yellow then cyan, again and again.
    for (int x0 : {10, 20, 30, 60}) {
        SCOPED_TRACE(x0);
        // Offset 2 falls in the yellow half of a tile and 7 in the cyan half; the 70-pixel centre
        // holds seven whole tiles, so none is cut.
        EXPECT_EQ(img.pixelColor(x0 + 2, 30), QColor(Qt::yellow));
        EXPECT_EQ(img.pixelColor(x0 + 7, 30), QColor(Qt::cyan));
    }
    EXPECT_EQ(img.pixelColor(5, 5), QColor(Qt::red));
}

TEST(StylePainter, TintMultipliesAndHiddenCentreStaysEmpty) {
    StyleBox box = patch_box(AxisStretch::Stretch);
    box.as_texture()->modulate_color = Color{0.5, 0.5, 0.5, 1.0};
    box.as_texture()->draw_center = false;
    const QImage img = paint(box, {90, 60}, QRectF(0, 0, 90, 60));
    // 255 × 0.5 is 127.5, so one step of tolerance accepts rounding either way.
    EXPECT_TRUE(near(img.pixelColor(5, 5), QColor(128, 0, 0), 1));
    EXPECT_TRUE(near(img.pixelColor(45, 5), QColor(0, 128, 0), 1));
    EXPECT_EQ(img.pixelColor(45, 30).alpha(), 0);
}

// Margins as large as the picture leave it no middle; the seam between them
// is stretched over the target's middle instead of leaving a hole.
TEST(StylePainter, NinePatchWithoutMiddleStillFillsTheTarget) {
    StyleBox box = patch_box(AxisStretch::Stretch);
    box.as_texture()->texture_margin = {15, 15, 15, 15};
    const QImage img = paint(box, {100, 80}, QRectF(0, 0, 100, 80));
    // Just the alpha is checked, as the seam lies where yellow and cyan meet. The point is well
    // inside the stretched area, which runs from 15 to 84 across and 15 to 64 down.
    EXPECT_EQ(img.pixelColor(50, 40).alpha(), 255);
    EXPECT_EQ(img.pixelColor(5, 5), QColor(Qt::red));
}

TEST(StylePainter, TextureWithoutPictureDrawsNothing) {
    const QImage img = paint(StyleBox::texture(), {20, 20}, QRectF(0, 0, 20, 20));
    EXPECT_EQ(img, blank(20, 20));
}

// ---------------------------------------------------------------------------

TEST(StyleAsset, ReadsAFlatStyle) {
    // A flat style names no picture, so an empty loader is enough. The -1 in the margins must read
    // as MARGIN_UNSET, not as a width.
    const auto box = parse_style_asset(R"({"type": "flat", "bg_color": [0.1, 0.2, 0.3, 0.4],
        "border_width": [1, 2, 3, 4], "border_color": [1, 0, 0, 1], "corner_radius": [5, 6, 7, 8],
        "content_margin": [9, -1, 11, 12], "shadow_color": [0, 0, 0, 0.5], "shadow_size": 6,
        "shadow_offset": [1, 2], "anti_aliasing": false})",
                                       {});
    ASSERT_TRUE(box.has_value());
    const FlatStyle* f = box->as_flat();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->bg_color, (Color{0.1, 0.2, 0.3, 0.4}));
    EXPECT_EQ(f->border_width, (SideInts{1, 2, 3, 4}));
    EXPECT_EQ(f->corner_radius, (std::array<int, 4>{5, 6, 7, 8}));
    EXPECT_EQ(box->content_margin, (SideInts{9, MARGIN_UNSET, 11, 12}));
    EXPECT_EQ(f->shadow_size, 6);
    EXPECT_EQ(f->shadow_offset_y, 2.0);
    EXPECT_FALSE(f->anti_aliasing);
}

TEST(StyleAsset, ReadsATextureStyleWithItsPicture) {
    std::string asked;
    const auto box = parse_style_asset(
        R"({"type": "texture", "texture": "assets/x.png", "region": [2, 2, 20, 10],
            "texture_margin": [3, 3, 3, 3], "axis_stretch": ["tile", "stretch"], "modulate_color": [1, 1, 1, 0.5]})",
        [&](const std::string& path) {
            asked = path;
            // At 30 × 30 the picture holds the whole region, which spans x 2 to 21 and y 2 to 11.
            return QImage(30, 30, QImage::Format_ARGB32_Premultiplied);
        });
    ASSERT_TRUE(box.has_value());
    const TextureStyle* t = box->as_texture();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(asked, "assets/x.png");
    EXPECT_EQ(t->texture.rect, QRect(2, 2, 20, 10));
    // The first word of axis_stretch is for the horizontal axis and the second for the vertical;
    // differing words catch a swap.
    EXPECT_EQ(t->axis_stretch_horizontal, AxisStretch::Tile);
    EXPECT_EQ(t->axis_stretch_vertical, AxisStretch::Stretch);
    EXPECT_EQ(t->modulate_color.a, 0.5);
}

TEST(StyleAsset, WhatIsNoStyleGivesNone) {
    // The array is valid JSON but no object, and the last two objects lack a type or name an
    // unknown one.
    for (const char* text : {"", "not json", "[1, 2]", R"({"bg_color": [1, 1, 1, 1]})", R"({"type": "gradient"})"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(parse_style_asset(text, {}).has_value());
    }
}

// The shipped top buttons: parchment panels, light enough for the brown text
// of three states and dark enough for the near-white text when disabled.
TEST(StyleAsset, ShippedStylesReadAndSuitTheirText) {
    // The weights add up to 1, so black gives 0 and white 1, and the 0.3 below is a share of that
    // full range.
    auto lightness = [](const Color& c) { return 0.3 * c.r + 0.59 * c.g + 0.11 * c.b; };
    const std::pair<const char*, Color> top[] = {
        {"assets/styles/buttons/top_button_normal", UiStyleManager::C_BTN_TOP_TEXT},
        {"assets/styles/buttons/top_button_hover", UiStyleManager::C_BTN_TOP_TEXT_HOVER},
        {"assets/styles/buttons/top_button_pressed", UiStyleManager::C_BTN_TOP_TEXT_PRESSED},
        {"assets/styles/buttons/top_button_disabled", UiStyleManager::C_BTN_TOP_TEXT_DISABLED},
    };
    for (const auto& [path, text] : top) {
        SCOPED_TRACE(path);
        const auto file = read_repo_file(path);
        ASSERT_TRUE(file.has_value());
        const auto box = parse_style_asset(*file, {});
        ASSERT_TRUE(box.has_value());
        ASSERT_TRUE(box->is_flat());
        EXPECT_GT(std::abs(lightness(box->as_flat()->bg_color) - lightness(text)), 0.3);
        EXPECT_GT(box->as_flat()->border_width[SIDE_TOP], 0);
    }
    const auto card = read_repo_file("assets/styles/panels/card_panel_normal");
    ASSERT_TRUE(card.has_value());
    // The card panel is held to less: it has to parse as a flat style, with no colour or border
    // demanded.
    const auto box = parse_style_asset(*card, {});
    ASSERT_TRUE(box.has_value());
    EXPECT_TRUE(box->is_flat());
}
