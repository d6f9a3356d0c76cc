#include "ui/theme/style_box.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

QColor to_qcolor(const Color& c) {
    auto unit = [](double v) { return float(std::clamp(std::isfinite(v) ? v : 0.0, 0.0, 1.0)); };
    return QColor::fromRgbF(unit(c.r), unit(c.g), unit(c.b), unit(c.a));
}

int StyleBox::effective_content_margin(Side side) const {
    const int set = content_margin[side];
    if (set >= 0) return set;
    if (const FlatStyle* f = as_flat()) return std::max(0, f->border_width[side]);
    return std::max(0, as_texture()->texture_margin[side]);
}

QMargins StyleBox::effective_content_margins() const {
    return QMargins(effective_content_margin(SIDE_LEFT), effective_content_margin(SIDE_TOP),
                    effective_content_margin(SIDE_RIGHT), effective_content_margin(SIDE_BOTTOM));
}

StyleBox flat_card_style(const Color& fill, int radius, int margin, int edge_width, const Color& edge_color) {
    StyleBox style = StyleBox::flat();
    FlatStyle& flat = *style.as_flat();
    flat.bg_color = fill;
    flat.set_corner_radius_all(radius);
    if (edge_width > 0) {
        flat.set_border_width_all(edge_width);
        flat.border_color = edge_color;
    }
    style.set_content_margin_all(margin);
    return style;
}

namespace {

using Radii = std::array<double, 4>;

// Radii that fit the rectangle: where two neighbouring corners together are
// wider than their side, all four shrink by the same factor.
Radii fitted_radii(const QRectF& r, Radii radii) {
    for (double& v : radii) v = std::max(0.0, v);
    double factor = 1.0;
    auto fit = [&](double a, double b, double length) {
        if (a + b > length && a + b > 0.0) factor = std::min(factor, std::max(0.0, length) / (a + b));
    };
    fit(radii[CORNER_TOP_LEFT], radii[CORNER_TOP_RIGHT], r.width());
    fit(radii[CORNER_BOTTOM_LEFT], radii[CORNER_BOTTOM_RIGHT], r.width());
    fit(radii[CORNER_TOP_LEFT], radii[CORNER_BOTTOM_LEFT], r.height());
    fit(radii[CORNER_TOP_RIGHT], radii[CORNER_BOTTOM_RIGHT], r.height());
    for (double& v : radii) v *= factor;
    return radii;
}

QPainterPath rounded_path(const QRectF& rect, const Radii& wanted) {
    QPainterPath path;
    if (rect.isEmpty()) return path;
    const Radii radii = fitted_radii(rect, wanted);
    const double tl = radii[CORNER_TOP_LEFT], tr = radii[CORNER_TOP_RIGHT];
    const double br = radii[CORNER_BOTTOM_RIGHT], bl = radii[CORNER_BOTTOM_LEFT];
    const double l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();
    path.moveTo(l + tl, t);
    path.lineTo(r - tr, t);
    if (tr > 0) path.arcTo(QRectF(r - 2 * tr, t, 2 * tr, 2 * tr), 90, -90);
    path.lineTo(r, b - br);
    if (br > 0) path.arcTo(QRectF(r - 2 * br, b - 2 * br, 2 * br, 2 * br), 0, -90);
    path.lineTo(l + bl, b);
    if (bl > 0) path.arcTo(QRectF(l, b - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    path.lineTo(l, t + tl);
    if (tl > 0) path.arcTo(QRectF(l, t, 2 * tl, 2 * tl), 180, -90);
    path.closeSubpath();
    return path;
}

Radii radii_of(const FlatStyle& f) {
    return {double(f.corner_radius[0]), double(f.corner_radius[1]), double(f.corner_radius[2]),
            double(f.corner_radius[3])};
}

// A soft shadow as nested rounded rectangles, each one pixel larger than the
// last. Their alphas are chosen so that the stacked coverage falls off
// smoothly from the shadow colour at the rectangle's edge to nothing at `size`
// pixels out; no blur pass, so it is cheap enough for every repaint.
void paint_soft_shadow(QPainter& p, const QRectF& rect, const Radii& radii, int size, const Color& color) {
    const double a0 = std::clamp(color.a, 0.0, 1.0);
    auto coverage = [&](int k) {  // wanted coverage of the band k-1..k pixels out
        if (k <= 0) return a0;
        if (k > size) return 0.0;
        const double t = (k - 0.5) / size;
        return a0 * (1.0 - t) * (1.0 - t);
    };
    QColor c = to_qcolor(color);
    p.setPen(Qt::NoPen);
    for (int k = size; k >= 0; --k) {
        const double outer = coverage(k + 1);
        const double here = coverage(k);
        if (here <= outer || outer >= 1.0) continue;
        const double alpha = 1.0 - (1.0 - here) / (1.0 - outer);
        c.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
        Radii grown = radii;
        for (double& v : grown) v += k;
        p.setBrush(c);
        p.drawPath(rounded_path(rect.adjusted(-k, -k, k, k), grown));
    }
}

void paint_flat(QPainter& p, const QRectF& rect, const FlatStyle& f, bool with_shadow) {
    p.setRenderHint(QPainter::Antialiasing, f.anti_aliasing);
    const Radii radii = radii_of(f);
    if (with_shadow && f.has_shadow()) {
        paint_soft_shadow(p, rect.translated(f.shadow_offset_x, f.shadow_offset_y), radii, f.shadow_size,
                          f.shadow_color);
    }
    const auto& w = f.border_width;
    const bool has_border =
        f.border_color.a > 0.0 && (w[SIDE_LEFT] > 0 || w[SIDE_TOP] > 0 || w[SIDE_RIGHT] > 0 || w[SIDE_BOTTOM] > 0);
    const QPainterPath outer = rounded_path(rect, radii);
    p.setPen(Qt::NoPen);
    if (!has_border) {
        if (f.draw_center && f.bg_color.a > 0.0) p.fillPath(outer, to_qcolor(f.bg_color));
        return;
    }
    const QRectF inner_rect = rect.adjusted(std::max(0, w[SIDE_LEFT]), std::max(0, w[SIDE_TOP]),
                                            -std::max(0, w[SIDE_RIGHT]), -std::max(0, w[SIDE_BOTTOM]));
    if (inner_rect.width() <= 0 || inner_rect.height() <= 0) {
        p.fillPath(outer, to_qcolor(f.border_color));
        return;
    }
    // The inner corner follows the outer one, less the wider of its two sides.
    const Radii inner_radii = {
        std::max(0.0, radii[CORNER_TOP_LEFT] - std::max(w[SIDE_LEFT], w[SIDE_TOP])),
        std::max(0.0, radii[CORNER_TOP_RIGHT] - std::max(w[SIDE_RIGHT], w[SIDE_TOP])),
        std::max(0.0, radii[CORNER_BOTTOM_RIGHT] - std::max(w[SIDE_RIGHT], w[SIDE_BOTTOM])),
        std::max(0.0, radii[CORNER_BOTTOM_LEFT] - std::max(w[SIDE_LEFT], w[SIDE_BOTTOM])),
    };
    const QPainterPath inner = rounded_path(inner_rect, inner_radii);
    // Fill and border do not overlap, so a translucent border keeps its own
    // colour instead of blending with the fill.
    if (f.draw_center && f.bg_color.a > 0.0) p.fillPath(inner, to_qcolor(f.bg_color));
    QPainterPath ring = outer;
    ring.addPath(inner);
    ring.setFillRule(Qt::OddEvenFill);
    p.fillPath(ring, to_qcolor(f.border_color));
}

// One patch of a nine-patch: the source either stretched over dest or, on a
// tiled axis, repeated at its own size and cut off at the far edge.
void draw_patch(QPainter& p, const QImage& image, const QRectF& src, const QRectF& dest, bool tile_h, bool tile_v) {
    if (src.width() <= 0 || src.height() <= 0 || dest.width() <= 0 || dest.height() <= 0) return;
    if (!tile_h && !tile_v) {
        p.drawImage(dest, image, src);
        return;
    }
    const double step_w = tile_h ? src.width() : dest.width();
    const double step_h = tile_v ? src.height() : dest.height();
    for (double y = dest.top(); y < dest.bottom() - 1e-6; y += step_h) {
        const double h = std::min(step_h, dest.bottom() - y);
        for (double x = dest.left(); x < dest.right() - 1e-6; x += step_w) {
            const double w = std::min(step_w, dest.right() - x);
            const QRectF piece_src(src.left(), src.top(), src.width() * (w / step_w), src.height() * (h / step_h));
            p.drawImage(QRectF(x, y, w, h), image, piece_src);
        }
    }
}

void paint_nine_patch(QPainter& p, const QRectF& rect, const TextureStyle& t) {
    const QRectF src = t.texture.rect;
    // Margins that do not fit the picture or the target shrink in proportion.
    auto fit_pair = [](double a, double b, double length) {
        a = std::max(0.0, a);
        b = std::max(0.0, b);
        if (a + b > length && a + b > 0.0) {
            const double f = std::max(0.0, length) / (a + b);
            a *= f;
            b *= f;
        }
        return std::pair{a, b};
    };
    const auto [sl, sr] = fit_pair(t.texture_margin[SIDE_LEFT], t.texture_margin[SIDE_RIGHT], src.width());
    const auto [st, sb] = fit_pair(t.texture_margin[SIDE_TOP], t.texture_margin[SIDE_BOTTOM], src.height());
    const auto [dl, dr] = fit_pair(sl, sr, rect.width());
    const auto [dt, db] = fit_pair(st, sb, rect.height());
    double sx[4] = {src.left(), src.left() + sl, src.right() - sr, src.right()};
    double sy[4] = {src.top(), src.top() + st, src.bottom() - sb, src.bottom()};
    // Margins that take the whole picture leave no middle to stretch: the
    // line where the two margins meet is stretched instead, so the target's
    // middle is never left empty.
    auto widen_middle = [](double (&s)[4], double lo, double hi) {
        if (s[2] - s[1] >= 1.0 || hi - lo < 1.0) return;
        const double seam = std::clamp((s[1] + s[2]) / 2.0, lo + 0.5, hi - 0.5);
        s[1] = seam - 0.5;
        s[2] = seam + 0.5;
    };
    widen_middle(sx, src.left(), src.right());
    widen_middle(sy, src.top(), src.bottom());
    const double dx[4] = {rect.left(), rect.left() + dl, rect.right() - dr, rect.right()};
    const double dy[4] = {rect.top(), rect.top() + dt, rect.bottom() - db, rect.bottom()};
    const bool tile_h = t.axis_stretch_horizontal == AxisStretch::Tile;
    const bool tile_v = t.axis_stretch_vertical == AxisStretch::Tile;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            if (row == 1 && col == 1 && !t.draw_center) continue;
            const QRectF s(QPointF(sx[col], sy[row]), QPointF(sx[col + 1], sy[row + 1]));
            const QRectF d(QPointF(dx[col], dy[row]), QPointF(dx[col + 1], dy[row + 1]));
            draw_patch(p, t.texture.image, s, d, tile_h && col == 1, tile_v && row == 1);
        }
    }
}

// The tint multiplies every channel of the drawn picture, alpha included, so
// the nine-patch is first drawn on its own layer and multiplied there.
void paint_tinted_nine_patch(QPainter& p, const QRectF& rect, const TextureStyle& t) {
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const QSize size(int(std::ceil(rect.width() * dpr)), int(std::ceil(rect.height() * dpr)));
    if (size.isEmpty()) return;
    QImage layer(size, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(dpr);
    layer.fill(Qt::transparent);
    {
        QPainter lp(&layer);
        lp.setRenderHints(p.renderHints());
        paint_nine_patch(lp, QRectF(QPointF(0, 0), rect.size()), t);
    }
    const auto unit = [](double v) { return std::clamp(std::isfinite(v) ? v : 0.0, 0.0, 1.0); };
    const double mr = unit(t.modulate_color.r), mg = unit(t.modulate_color.g), mb = unit(t.modulate_color.b);
    const double ma = unit(t.modulate_color.a);
    for (int y = 0; y < layer.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(layer.scanLine(y));
        for (int x = 0; x < layer.width(); ++x) {
            const QRgb px = line[x];
            line[x] = qRgba(int(qRed(px) * mr * ma + 0.5), int(qGreen(px) * mg * ma + 0.5),
                            int(qBlue(px) * mb * ma + 0.5), int(qAlpha(px) * ma + 0.5));
        }
    }
    p.drawImage(rect.topLeft(), layer);
}

}  // namespace

void paint_style_box(QPainter& painter, const QRectF& rect, const StyleBox& style, bool with_shadow) {
    painter.save();
    if (const FlatStyle* f = style.as_flat()) {
        paint_flat(painter, rect, *f, with_shadow);
    } else if (const TextureStyle* t = style.as_texture(); t && !t->texture.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        if (t->modulate_color == Color{1.0, 1.0, 1.0, 1.0}) {
            paint_nine_patch(painter, rect, *t);
        } else {
            paint_tinted_nine_patch(painter, rect, *t);
        }
    }
    painter.restore();
}
