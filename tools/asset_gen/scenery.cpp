/*
 * Draws landscape pieces onto a caller's QPainter: mountain ranges, mist, clouds, pines,
 * pavilions, cranes, glows and stars. Mountains take three steps: scatter_peaks picks random
 * peaks, make_skyline turns them into evenly spaced ridge heights, and paint_range fills and
 * textures the result. The other painters work alone, except that pavilion builds its roofs with
 * roof_shape. Each painter saves the painter's state and restores it before returning, so pens,
 * brushes and transforms don't leak to the caller. Functions that take an Rng advance it, so
 * adding, dropping or moving a draw changes whatever is drawn from it later. Y grows downward, so
 * a higher point has a smaller y.
 */
#include "scenery.h"

#include <QLinearGradient>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace art {

// Blends linearly between the two samples around x: 2.5 steps gives the midpoint of y[2] and y[3].
// An x outside the samples is held at the first or last one, so callers may probe slightly past
// either end, as paint_range does for its slopes.
double Skyline::at(double x) const {
    if (y.empty()) return 0.0;
    const double fi = std::clamp(x / step, 0.0, static_cast<double>(y.size() - 1));
    const auto i = static_cast<std::size_t>(fi);
    const std::size_t j = std::min(i + 1, y.size() - 1);
    return lerp(y[i], y[j], fi - static_cast<double>(i));
}

// Traces the ridge left to right and closes it along a flat line at bottom. The right edge is the
// last sample, which can lie beyond the width the skyline was made for. With no samples the path
// is empty.
QPainterPath Skyline::shape(double bottom) const {
    QPainterPath path;
    if (y.empty()) return path;
    path.moveTo(0, bottom);
    for (std::size_t i = 0; i < y.size(); ++i) path.lineTo(static_cast<double>(i) * step, y[i]);
    path.lineTo(static_cast<double>(y.size() - 1) * step, bottom);
    path.closeSubpath();
    return path;
}

// Samples the ridge at every step. The two extra samples carry it past width, so the right edge of
// a picture has no gap. Heights are measured up from base_y and subtracted at the end.
Skyline make_skyline(double width, double base_y, const std::vector<Peak>& peaks, double rough, std::uint32_t seed) {
    Skyline s;
    const int n = static_cast<int>(std::ceil(width / s.step)) + 2;
    s.y.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double x = i * s.step;
        double h = 0.0;
        for (const Peak& pk : peaks) {
            const double t = std::abs(x - pk.x) / pk.half_width;
            if (t >= 1.0) continue;
            // The profile is 1 at the peak's centre and 0 at its half width. A large shoulder with
            // a small bulge gives a flat top and steep sides: halfway out, shoulder 3 and bulge
            // 0.65 keep about 0.92 of the height, while 1.4 and 1.4 keep about 0.51.
            const double prof = std::pow(1.0 - std::pow(t, pk.shoulder), pk.bulge);
            // Overlapping peaks take the taller one instead of adding up, so crowded peaks don't
            // pile higher than their own heights before the noise goes on.
            h = std::max(h, pk.height * prof);
        }
        // Rock breaks up the profile more on the high parts than in the valleys.
        const double n1 = fbm(x / 38.0, 0.5, 4, seed) - 0.5;
        const double n2 = fbm(x / 9.0, 3.5, 2, seed + 7) - 0.5;
        // Noise is scaled by 0.35 at height 0, 0.675 at 60 and the full amount from 120 upward.
        h += (n1 * rough + n2 * rough * 0.25) * (0.35 + 0.65 * std::min(1.0, h / 120.0));
        // Noise can push h below zero; the clamp keeps the ridge from dipping under base_y.
        s.y[static_cast<std::size_t>(i)] = base_y - std::max(0.0, h);
    }
    return s;
}

// Splits the width into count equal slots and puts one peak in each, so peaks are spread out yet
// irregular, and come back ordered from left to right. With width 1000 and count 5, the peak at i
// = 2 lands between 420 and 580. A count of zero gives an empty list.
std::vector<Peak> scatter_peaks(Rng& rng, double width, int count, double min_h, double max_h, double min_hw,
                                double max_hw, double pillar_chance) {
    std::vector<Peak> out;
    for (int i = 0; i < count; ++i) {
        Peak pk;
        pk.x = (i + rng.uniform(0.1, 0.9)) * width / count;
        pk.height = rng.uniform(min_h, max_h);
        pk.half_width = rng.uniform(min_hw, max_hw);
        if (rng.chance(pillar_chance)) {
            pk.shoulder = rng.uniform(2.6, 4.0);
            pk.bulge = rng.uniform(0.5, 0.8);
            // Pillars are narrowed after the draw, so their half width can end up below min_hw.
            pk.half_width *= 0.6;
        } else {
            pk.shoulder = rng.uniform(1.1, 1.7);
            pk.bulge = rng.uniform(1.0, 1.8);
        }
        out.push_back(pk);
    }
    return out;
}

// Fills the range with a vertical gradient, then lays random strokes over it and a line along the
// ridge. The skyline must hold at least one sample, because its highest point and first height are
// read without a check. A negative fade_y means the gradient runs down to bottom.
void paint_range(QPainter& p, const Skyline& sky, double bottom, const QColor& ridge, const QColor& base,
                 const QColor& ink, Rng& rng, double stroke_density, double fade_y) {
    const QPainterPath shape = sky.shape(bottom);
    const double top = *std::min_element(sky.y.begin(), sky.y.end());
    if (fade_y < 0) fade_y = bottom;
    QLinearGradient g(0, top, 0, fade_y);
    g.setColorAt(0.0, ridge);
    g.setColorAt(0.45, mix(ridge, base, 0.45));
    g.setColorAt(1.0, base);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(shape);

    // Texture strokes follow the slopes from the ridge down, fading out.
    p.setClipPath(shape);
    const double width = static_cast<double>(sky.y.size() - 1) * sky.step;
    // At density 1 this is one stroke per 6 units of width, so a width of 1200 gets 200.
    const int strokes = static_cast<int>(width / 6.0 * stroke_density);
    for (int i = 0; i < strokes; ++i) {
        const double x = rng.uniform(0, width);
        const double y0 = sky.at(x) + rng.uniform(2, 14);
        const double slope = (sky.at(x + 6) - sky.at(x - 6)) / 12.0;
        // Strokes starting near the highest ridge keep almost their full length, and those
        // starting at fade_y get half. The lower limit of 1 avoids dividing by zero when the range
        // has no height.
        const double len = rng.uniform(18, 70) * (0.5 + 0.5 * (fade_y - y0) / std::max(1.0, fade_y - top));
        QPainterPath stroke;
        stroke.moveTo(x, y0);
        // The clamp holds the sideways drift to about half the stroke's length (1.5 * 0.35 =
        // 0.525), so cliff-like slopes don't produce nearly flat strokes.
        const double dx = std::clamp(-slope, -1.5, 1.5) * len * 0.35;
        stroke.quadTo(x + dx * 0.4 + rng.uniform(-3, 3), y0 + len * 0.5, x + dx, y0 + len);
        QLinearGradient sg(x, y0, x + dx, y0 + len);
        sg.setColorAt(0.0, with_alpha(ink, ink.alphaF() * rng.uniform(0.4, 1.0)));
        sg.setColorAt(1.0, with_alpha(ink, 0.0));
        p.setPen(QPen(QBrush(sg), rng.uniform(0.8, 2.4), Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawPath(stroke);
    }
    // The ridge line is centred on the edge of the shape, so with the clip still on its upper half
    // would be cut away.
    p.setClipping(false);

    // A faint ink line on the ridge gives the range its edge.
    QPainterPath line;
    line.moveTo(0, sky.y.front());
    for (std::size_t i = 1; i < sky.y.size(); ++i) line.lineTo(static_cast<double>(i) * sky.step, sky.y[i]);
    p.setPen(QPen(with_alpha(ink, ink.alphaF() * 0.9), 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(line);
    p.restore();
}

// Lays a soft horizontal band that is strongest at y and gone at thickness above and below, then
// breaks its evenness with flattened blobs. Blob centres may fall a tenth of the width outside
// either side, so the mist doesn't thin out at the picture's edges.
void mist_band(QPainter& p, double width, double y, double thickness, const QColor& c, Rng& rng, int blobs) {
    p.save();
    p.setPen(Qt::NoPen);
    QLinearGradient g(0, y - thickness, 0, y + thickness);
    g.setColorAt(0.0, with_alpha(c, 0.0));
    g.setColorAt(0.5, with_alpha(c, c.alphaF() * 0.8));
    g.setColorAt(1.0, with_alpha(c, 0.0));
    p.setBrush(g);
    p.drawRect(QRectF(0, y - thickness, width, thickness * 2));
    for (int i = 0; i < blobs; ++i) {
        const double bx = rng.uniform(-0.1, 1.1) * width;
        const double by = y + rng.uniform(-0.6, 0.6) * thickness;
        const double rw = rng.uniform(0.15, 0.4) * width;
        const double rh = rng.uniform(0.3, 0.8) * thickness;
        QRadialGradient rg(QPointF(bx, by), rw);
        rg.setColorAt(0.0, with_alpha(c, c.alphaF() * rng.uniform(0.3, 0.7)));
        rg.setColorAt(1.0, with_alpha(c, 0.0));
        p.save();
        p.translate(bx, by);
        // Scaling about the blob's own centre squashes the circle and its gradient together; a
        // plain ellipse with a round gradient would be cut off at the top and bottom before fading
        // out.
        p.scale(1.0, rh / rw);
        p.translate(-bx, -by);
        p.setBrush(rg);
        p.drawEllipse(QPointF(bx, by), rw, rw);
        p.restore();
    }
    p.restore();
}

// Builds a flat-bottomed cloud from 4 to 7 circles in a row, larger toward the middle, standing on
// base and centred on it.
void cloud_puff(QPainter& p, QPointF base, double width, const QColor& light, const QColor& shade, Rng& rng) {
    QPainterPath body;
    const int lobes = rng.range(4, 7);
    double top = base.y();
    for (int i = 0; i < lobes; ++i) {
        const double t = (i + 0.5) / lobes;
        const double x = base.x() - width / 2 + t * width;
        const double mid = 1.0 - std::abs(t - 0.5) * 1.5;
        const double r = width / lobes * rng.uniform(0.7, 1.0) * (0.8 + 0.9 * mid);
        // The centre sits 0.55 r above the base line, so each circle reaches 1.55 r up, which is
        // what top records, and 0.45 r below, which the cut removes.
        body.addEllipse(QPointF(x, base.y() - r * 0.55), r, r);
        top = std::min(top, base.y() - r * 1.55);
    }
    QPainterPath cut;
    cut.addRect(QRectF(base.x() - width, base.y(), width * 2, width));
    // Winding fill must be set before simplified(): under the default odd-even rule the overlaps
    // between circles would become holes. Merging them also keeps the rim stroke on the outer
    // outline only.
    body.setFillRule(Qt::WindingFill);
    body = body.simplified().subtracted(cut);
    p.save();
    QLinearGradient g(0, top, 0, base.y());
    g.setColorAt(0.0, light);
    g.setColorAt(0.6, mix(light, shade, 0.35));
    g.setColorAt(1.0, shade);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(body);
    p.setPen(QPen(with_alpha(lighter(light, 0.4), light.alphaF() * 0.6), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(body);
    p.restore();
}

// Lays a row of overlapping lobes over a solid block reaching depth below y. The lobe size must be
// positive, since it is what moves x forward and ends the loop.
void cloud_bank(QPainter& p, double x0, double x1, double y, double lobe, const QColor& top, const QColor& bottom,
                const QColor& rim, Rng& rng, double depth) {
    QPainterPath body;
    double x = x0 - lobe;
    double min_y = y;
    while (x < x1 + lobe) {
        const double r = lobe * rng.uniform(0.55, 1.15);
        const double cy = y - r * rng.uniform(0.1, 0.45);
        // A lobe's centre is at most 0.45 r above y and its vertical radius is 0.8 r, so it dips
        // at least 0.35 r into the block and merges with it.
        body.addEllipse(QPointF(x, cy), r, r * 0.8);
        min_y = std::min(min_y, cy - r * 0.8);
        x += r * rng.uniform(1.0, 1.5);
    }
    // The block extends two lobes past x0 and x1, which keeps its stroked side edges out of that
    // span.
    body.addRect(QRectF(x0 - lobe * 2, y, (x1 - x0) + lobe * 4, depth));
    body.setFillRule(Qt::WindingFill);
    body = body.simplified();
    // Below y + lobe * 1.2 the gradient has ended and the rest of the block is plain bottom
    // colour, however large depth is.
    QLinearGradient g(0, min_y, 0, y + lobe * 1.2);
    g.setColorAt(0.0, top);
    g.setColorAt(1.0, bottom);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(body);
    p.setPen(QPen(rim, std::max(1.0, lobe * 0.035)));
    p.setBrush(Qt::NoBrush);
    p.drawPath(body);
    p.restore();
}

// Paints a round gradient of diameter w, squashed to height h about c, so the fade reaches zero
// exactly at the ellipse's edge. The width must not be zero.
void wisp(QPainter& p, QPointF c, double w, double h, const QColor& col) {
    QRadialGradient g(c, w / 2);
    g.setColorAt(0.0, col);
    g.setColorAt(0.6, with_alpha(col, col.alphaF() * 0.4));
    g.setColorAt(1.0, with_alpha(col, 0.0));
    p.save();
    p.translate(c);
    p.scale(1.0, h / w);
    p.translate(-c);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(c, w / 2, w / 2);
    p.restore();
}

// Works in coordinates centred on c, so the mirror flip turns the lobes and the spirals together.
// Sizes are fractions of s, with no randomness.
void curl_cloud(QPainter& p, QPointF c, double s, const QColor& fill, const QColor& line, bool mirror) {
    p.save();
    p.translate(c);
    if (mirror) p.scale(-1, 1);
    QPainterPath body;
    body.addEllipse(QPointF(-0.45 * s, 0.05 * s), 0.32 * s, 0.32 * s);
    body.addEllipse(QPointF(0.05 * s, -0.12 * s), 0.42 * s, 0.42 * s);
    body.addEllipse(QPointF(0.52 * s, 0.08 * s), 0.28 * s, 0.28 * s);
    body.addRoundedRect(QRectF(-0.75 * s, 0.05 * s, 1.55 * s, 0.32 * s), 0.16 * s, 0.16 * s);
    body.setFillRule(Qt::WindingFill);
    body = body.simplified();
    p.setPen(QPen(line, std::max(1.0, s * 0.06), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(fill);
    p.drawPath(body);
    // Spirals inside the big lobes: the mark of an ornamental cloud.
    const auto spiral = [&](QPointF o, double r, double turns, double dir) {
        QPainterPath sp;
        const int n = 40;
        for (int i = 0; i <= n; ++i) {
            const double t = static_cast<double>(i) / n;
            const double a = dir * t * turns * 2 * M_PI + M_PI * 0.5;
            const double rr = r * (1.0 - 0.85 * t);
            const QPointF q(o.x() + std::cos(a) * rr, o.y() + std::sin(a) * rr);
            if (i == 0) sp.moveTo(q);
            else sp.lineTo(q);
        }
        p.setBrush(Qt::NoBrush);
        p.drawPath(sp);
    };
    spiral(QPointF(0.05 * s, -0.1 * s), 0.28 * s, 1.3, 1);
    spiral(QPointF(-0.45 * s, 0.07 * s), 0.2 * s, 1.1, -1);
    spiral(QPointF(0.52 * s, 0.1 * s), 0.17 * s, 1.0, 1);
    p.restore();
}

// Draws the trunk first, then the branches with their pads from low to high, and the crown last so
// that it covers the trunk's tip. The size is the approximate height; dir leans the top to one
// side while the trunk bows to the other.
void pine(QPainter& p, QPointF root, double size, const QColor& trunk, const QColor& needles, const QColor& light,
          Rng& rng, bool lean_left) {
    const double dir = lean_left ? -1.0 : 1.0;
    p.save();
    // Trunk: a tapering bent band.
    const QPointF top(root.x() + dir * size * rng.uniform(0.15, 0.35), root.y() - size * rng.uniform(0.75, 0.95));
    const QPointF ctrl(root.x() - dir * size * 0.15, root.y() - size * 0.45);
    QPainterPath spine;
    spine.moveTo(root);
    spine.quadTo(ctrl, top);
    const double w0 = size * 0.07;
    std::vector<QPointF> left, right;
    for (int i = 0; i <= 16; ++i) {
        const double t = i / 16.0;
        const QPointF a = spine.pointAtPercent(t);
        const QPointF b = spine.pointAtPercent(std::min(1.0, t + 0.01));
        QPointF n(-(b.y() - a.y()), b.x() - a.x());
        // At the last sample a and b are the same point, so the normal is zero and must not be
        // divided. Both sides then meet there, which closes the trunk in a point.
        const double len = std::hypot(n.x(), n.y());
        if (len > 0) n /= len;
        const double w = w0 * (1.0 - 0.75 * t);
        left.push_back(a + n * w);
        right.push_back(a - n * w);
    }
    // With the right side reversed, the outline runs up one edge and back down the other;
    // otherwise the polygon would cross itself.
    std::reverse(right.begin(), right.end());
    left.insert(left.end(), right.begin(), right.end());
    p.setPen(Qt::NoPen);
    p.setBrush(trunk);
    p.drawPath(path_of(left, true));

    // Branches reach sideways, each holding a flat pad of needles.
    const int pads = rng.range(3, 5);
    for (int i = 0; i < pads; ++i) {
        // Spreads the pads evenly from 35% of the trunk to its top: four pads sit at 0.35, 0.57,
        // 0.78 and 1.0. They alternate sides, and the higher ones tend to be shorter and smaller.
        const double t = 0.35 + 0.65 * i / std::max(1, pads - 1);
        const QPointF at = spine.pointAtPercent(t);
        const double side = (i % 2 == 0 ? dir : -dir) * rng.uniform(0.6, 1.0);
        const double reach = size * rng.uniform(0.18, 0.38) * (1.1 - 0.4 * t);
        const QPointF end(at.x() + side * reach, at.y() - reach * rng.uniform(0.05, 0.3));
        p.setPen(QPen(trunk, std::max(1.0, w0 * 0.5), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(at, end);
        const double pw = size * rng.uniform(0.2, 0.3) * (1.15 - 0.35 * t);
        const double ph = pw * rng.uniform(0.28, 0.38);
        p.setPen(Qt::NoPen);
        p.setBrush(needles);
        p.drawEllipse(QPointF(end.x(), end.y()), pw, ph);
        p.setBrush(light);
        p.drawEllipse(QPointF(end.x() - pw * 0.1, end.y() - ph * 0.35), pw * 0.75, ph * 0.45);
    }
    // The crown pad.
    const double cw = size * 0.22;
    p.setBrush(needles);
    p.drawEllipse(top, cw, cw * 0.34);
    p.setBrush(light);
    p.drawEllipse(QPointF(top.x() - cw * 0.1, top.y() - cw * 0.12), cw * 0.7, cw * 0.15);
    p.restore();
}

// Outlines a roof with half widths eh at the eave and rh at the ridge. The eave is flat over its
// middle 55% and curls up by up at the corners. The side control points sit low, which makes the
// slopes sag: with eh 100, rh 30, eave 200 and ridge 150, the right one is at cx + 51, y 190, well
// under the straight line.
QPainterPath roof_shape(double cx, double eave_y, double eh, double ridge_y, double rh, double up) {
    QPainterPath r;
    const QPointF lt(cx - eh, eave_y - up);
    const QPointF rt(cx + eh, eave_y - up);
    r.moveTo(lt);
    r.quadTo(QPointF(cx - eh * 0.8, eave_y), QPointF(cx - eh * 0.55, eave_y));
    r.lineTo(cx + eh * 0.55, eave_y);
    r.quadTo(QPointF(cx + eh * 0.8, eave_y), rt);
    const double drop = eave_y - ridge_y;
    r.quadTo(QPointF(cx + rh + (eh - rh) * 0.3, eave_y - drop * 0.2), QPointF(cx + rh, ridge_y));
    r.lineTo(cx - rh, ridge_y);
    r.quadTo(QPointF(cx - rh - (eh - rh) * 0.3, eave_y - drop * 0.2), lt);
    r.closeSubpath();
    return r;
}

// Stacks storeys upward from base, with y as the running top and w as the current storey's width,
// shrinking to 74% each time. Returns a height close to the finial's tip, so a caller can place
// something above it.
double pavilion(QPainter& p, QPointF base, double width, int tiers, const PavilionLook& look) {
    p.save();
    double y = base.y();
    double w = width;
    // A stone base a little wider than the first storey.
    p.setPen(Qt::NoPen);
    p.setBrush(darker(look.body, 0.25));
    p.drawRect(QRectF(base.x() - w * 0.58, y - w * 0.07, w * 1.16, w * 0.07));
    y -= w * 0.07;
    for (int t = 0; t < tiers; ++t) {
        const double bh = w * (t == 0 ? 0.36 : 0.3);
        const QRectF body(base.x() - w / 2, y - bh, w, bh);
        p.setBrush(look.body);
        p.drawRect(body);
        // Pillars and lit panels between them.
        const int bays = std::max(3, static_cast<int>(std::round(w / 24.0)) | 1);
        const double bw = w / bays;
        for (int b = 0; b < bays; ++b) {
            const QRectF bay(body.left() + b * bw + bw * 0.16, body.top() + bh * 0.18, bw * 0.68, bh * 0.7);
            if (look.window.alpha() > 0) {
                p.setBrush(with_alpha(look.window, look.window.alphaF() * (b % 2 == 0 ? 1.0 : 0.7)));
                p.drawRect(bay);
            }
            p.setBrush(look.pillar);
            p.drawRect(QRectF(body.left() + b * bw - bw * 0.06, body.top(), bw * 0.12, bh));
        }
        // The loop draws only the pillar at each bay's left edge, so the last one is added here
        // with the same brush.
        p.drawRect(QRectF(body.right() - bw * 0.06, body.top(), bw * 0.12, bh));
        y -= bh;
        // The eave of this storey.
        const double rh = w * (t + 1 == tiers ? 0.34 : 0.2);
        const double eh = w * 0.5 + w * 0.2;
        // A lower roof's ridge is 0.72 w wide, close to the 0.74 w of the storey that stands on
        // it. The top roof is taller and has a narrower ridge.
        const double ridge_half = t + 1 == tiers ? w * 0.18 : w * 0.36;
        const QPainterPath roof = roof_shape(base.x(), y + w * 0.03, eh, y - rh, ridge_half, w * 0.09);
        QLinearGradient rg(0, y - rh, 0, y);
        rg.setColorAt(0.0, lighter(look.roof, 0.12));
        rg.setColorAt(1.0, look.roof);
        p.setBrush(rg);
        p.drawPath(roof);
        p.setPen(QPen(look.roof_edge, std::max(1.0, w * 0.022), Qt::SolidLine, Qt::RoundCap));
        QPainterPath eave;
        // Retraces the lower edge of roof_shape, so its fractions and the 0.03 and 0.09 offsets
        // must change together with those passed to it, or the trim leaves the roof.
        eave.moveTo(base.x() - eh, y + w * 0.03 - w * 0.09);
        eave.quadTo(QPointF(base.x() - eh * 0.8, y + w * 0.03), QPointF(base.x() - eh * 0.55, y + w * 0.03));
        eave.lineTo(base.x() + eh * 0.55, y + w * 0.03);
        eave.quadTo(QPointF(base.x() + eh * 0.8, y + w * 0.03), QPointF(base.x() + eh, y + w * 0.03 - w * 0.09));
        p.setBrush(Qt::NoBrush);
        p.drawPath(eave);
        p.setPen(Qt::NoPen);
        y -= rh;
        w *= 0.74;
    }
    // A gourd-shaped finial on the top ridge.
    const double f = width * 0.05;
    p.setBrush(look.roof_edge);
    p.drawRect(QRectF(base.x() - f * 0.15, y - f * 2.2, f * 0.3, f * 2.2));
    p.drawEllipse(QPointF(base.x(), y - f * 1.2), f * 0.55, f * 0.55);
    p.drawEllipse(QPointF(base.x(), y - f * 2.1), f * 0.35, f * 0.35);
    p.restore();
    return y - f * 2.4;
}

// Draws the bird facing right around the origin and flips it for the other direction. A positive
// flap raises the wing tips, by 0.45 s at 1, and a negative one lowers them.
void crane(QPainter& p, QPointF c, double s, double flap, const QColor& body, const QColor& tips, bool facing_left) {
    p.save();
    p.translate(c);
    if (facing_left) p.scale(-1, 1);
    p.setPen(Qt::NoPen);
    const double lift = flap * s * 0.45;
    // Wings.
    for (int side = -1; side <= 1; side += 2) {
        QPainterPath wing;
        const double depth = side * s * 0.08;
        wing.moveTo(-s * 0.05, depth * 0.2);
        wing.quadTo(QPointF(-s * 0.2, -lift * 0.6 + depth), QPointF(-s * 0.32, -lift + depth * 1.5));
        wing.quadTo(QPointF(-s * 0.05, -lift * 0.5 + depth), QPointF(s * 0.12, depth * 0.2));
        wing.closeSubpath();
        p.setBrush(side < 0 ? darker(body, 0.12) : body);
        p.drawPath(wing);
        p.setBrush(tips);
        p.drawEllipse(QPointF(-s * 0.3, -lift + depth * 1.5), s * 0.05, s * 0.03);
    }
    // Body, neck and head, legs trailing.
    p.setBrush(body);
    p.drawEllipse(QPointF(0, 0), s * 0.16, s * 0.05);
    p.setPen(QPen(body, std::max(1.0, s * 0.03), Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(s * 0.12, -s * 0.01), QPointF(s * 0.34, -s * 0.05));
    p.setPen(QPen(tips, std::max(0.8, s * 0.02), Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(-s * 0.14, s * 0.01), QPointF(-s * 0.36, s * 0.04));
    p.setPen(Qt::NoPen);
    // The head patch stays red whatever colours are passed in.
    p.setBrush(QColor(200, 40, 40));
    p.drawEllipse(QPointF(s * 0.35, -s * 0.055), s * 0.025, s * 0.025);
    p.restore();
}

// Falls quickly to 45% of the colour's alpha at about a third of the radius, then slowly to zero
// at r, so a bright core blends out with no visible rim.
void glow(QPainter& p, QPointF c, double r, const QColor& col) {
    QRadialGradient g(c, r);
    g.setColorAt(0.0, col);
    g.setColorAt(0.35, with_alpha(col, col.alphaF() * 0.45));
    g.setColorAt(1.0, with_alpha(col, 0.0));
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(c, r, r);
    p.restore();
}

// Scatters dots evenly over the area, each with its own radius and 30% to 100% of the given alpha.
// Centres stay inside the area, but a dot at the border can spill over by its radius, up to 1.4.
void stars(QPainter& p, const QRectF& area, int count, Rng& rng, const QColor& c) {
    p.save();
    p.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
        const QPointF at(rng.uniform(area.left(), area.right()), rng.uniform(area.top(), area.bottom()));
        const double r = rng.uniform(0.4, 1.4);
        p.setBrush(with_alpha(c, c.alphaF() * rng.uniform(0.3, 1.0)));
        p.drawEllipse(at, r, r);
    }
    p.restore();
}

}  // namespace art
