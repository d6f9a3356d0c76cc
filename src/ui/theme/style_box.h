#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

#include <array>
#include <variant>

#include "common/color.h"

class QPainter;
class QRectF;

// The theme's style value: what a panel or a button state looks like. Two
// kinds: a flat style (fill, borders, rounded corners, drop shadow) and a
// texture style (a nine-patch of an image). Both carry content margins, the
// room between the style's edge and the control's content. A style is a
// plain value: copying it gives an independent style (pictures are shared
// read-only, as QImage shares its pixels).

QColor to_qcolor(const Color& c);

// Sides and corners are listed in one fixed order: sides left, top, right,
// bottom; corners top-left, top-right, bottom-right, bottom-left.
enum Side { SIDE_LEFT = 0, SIDE_TOP = 1, SIDE_RIGHT = 2, SIDE_BOTTOM = 3 };
enum Corner { CORNER_TOP_LEFT = 0, CORNER_TOP_RIGHT = 1, CORNER_BOTTOM_RIGHT = 2, CORNER_BOTTOM_LEFT = 3 };
using SideInts = std::array<int, 4>;

// A content margin that was never set: the style's own default applies (the
// border width of a flat style, the texture margin of a texture style).
inline constexpr int MARGIN_UNSET = -1;

// A rectangular region of a shared picture: a view, never a copy of pixels.
// A null image is "no image".
struct ImageRegion {
    QImage image;
    QRect rect;  // within image; the whole image when built from one

    ImageRegion() = default;
    explicit ImageRegion(const QImage& whole) : image(whole), rect(whole.rect()) {}
    ImageRegion(const QImage& source, const QRect& region) : image(source), rect(region) {}
    bool isNull() const { return image.isNull() || rect.isEmpty(); }
    QSize size() const { return rect.size(); }
    // Two views are the same when they show the same pixels of the same picture.
    bool same_view(const ImageRegion& other) const {
        return image.cacheKey() == other.image.cacheKey() && rect == other.rect;
    }
};

struct FlatStyle {
    Color bg_color{0.6, 0.6, 0.6, 1.0};
    bool draw_center = true;
    SideInts border_width{0, 0, 0, 0};
    Color border_color{0.8, 0.8, 0.8, 1.0};  // the default: "no border colour set"
    std::array<int, 4> corner_radius{0, 0, 0, 0};
    Color shadow_color{0.0, 0.0, 0.0, 0.6};
    int shadow_size = 0;
    double shadow_offset_x = 0.0;
    double shadow_offset_y = 0.0;
    bool anti_aliasing = true;
    double anti_aliasing_size = 1.0;

    void set_border_width_all(int w) { border_width = {w, w, w, w}; }
    void set_corner_radius_all(int r) { corner_radius = {r, r, r, r}; }
    bool has_shadow() const { return shadow_size > 0 && shadow_color.a > 0.0; }
    bool operator==(const FlatStyle&) const = default;
};

enum class AxisStretch { Stretch, Tile };

struct TextureStyle {
    ImageRegion texture;
    SideInts texture_margin{0, 0, 0, 0};
    AxisStretch axis_stretch_horizontal = AxisStretch::Stretch;
    AxisStretch axis_stretch_vertical = AxisStretch::Stretch;
    bool draw_center = true;
    Color modulate_color{1.0, 1.0, 1.0, 1.0};
};

struct StyleBox {
    SideInts content_margin{MARGIN_UNSET, MARGIN_UNSET, MARGIN_UNSET, MARGIN_UNSET};
    std::variant<FlatStyle, TextureStyle> look;

    static StyleBox flat() { return StyleBox{}; }
    static StyleBox texture() { return StyleBox{{MARGIN_UNSET, MARGIN_UNSET, MARGIN_UNSET, MARGIN_UNSET}, TextureStyle{}}; }

    bool is_flat() const { return std::holds_alternative<FlatStyle>(look); }
    bool is_texture() const { return std::holds_alternative<TextureStyle>(look); }
    FlatStyle* as_flat() { return std::get_if<FlatStyle>(&look); }
    const FlatStyle* as_flat() const { return std::get_if<FlatStyle>(&look); }
    TextureStyle* as_texture() { return std::get_if<TextureStyle>(&look); }
    const TextureStyle* as_texture() const { return std::get_if<TextureStyle>(&look); }

    void set_content_margin_all(int m) { content_margin = {m, m, m, m}; }
    // The margin a control lays its content out with: the set one, or the
    // style's own default for a margin never set.
    int effective_content_margin(Side side) const;
    QMargins effective_content_margins() const;
};

// The flat style of a card, a row or a plate: one fill, rounded corners, an
// edge of `edge_width` in `edge_color` all round (none at 0), and `margin`
// on every side (MARGIN_UNSET: the edge width).
StyleBox flat_card_style(const Color& fill, int radius, int margin = MARGIN_UNSET, int edge_width = 0,
                         const Color& edge_color = FlatStyle{}.border_color);

// Paints a style into rect. A flat style's drop shadow falls outside rect
// (offset and grown by its size), as it would around a control; pass
// with_shadow = false when the shadow is drawn by other means.
void paint_style_box(QPainter& painter, const QRectF& rect, const StyleBox& style, bool with_shadow = true);
