/*
 * Paints the title picture and six page backgrounds with QPainter and saves them as image files.
 * Each make_ function below fills a Theme with colours and positions, builds a Scene from its
 * seed, then calls the paint functions from back to front: sky, far range, middle range with its
 * buildings, mist, near range and cloud sea. The Scene carries the image, its painter, one random
 * stream and the ridge lines, so a later step can ask an earlier ridge for the ground height. The
 * order of calls therefore sets what covers what, which ridges can be read, and which random
 * values a step receives. finish() comes last, because it closes the painter and writes the file.
 */
#include "backgrounds.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <functional>

#include "art_kit.h"
#include "data/palette.h"
#include "scenery.h"

namespace art {

namespace {

using namespace UiStyleManager;

// Many positions below are plain numbers chosen for this size, such as 360 for the horizontal
// centre, so changing W or H alone would not move them.
constexpr int W = 720;
constexpr int H = 1280;

// The look of one picture. Y grows downwards, so the rising base values 700, 930 and 1190 put the
// nearer ranges lower on the canvas. Colours have no useful default and must be set by the page;
// stars and moon stay off unless it turns them on.
struct Theme {
    std::uint32_t seed = 1;
    QColor sky_top, sky_mid, sky_low;
    QColor sun;
    QPointF sun_at{520, 330};
    double sun_r = 60;
    bool moon = false;
    int stars = 0;
    QColor far_ridge, far_mist;
    QColor mid_ridge, mid_mist;
    QColor near_ridge, near_mist;
    QColor ink;
    QColor cloud_light, cloud_shade;
    QColor veil;
    double veil_alpha = 0.25;
    double far_base = 700, mid_base = 930, near_base = 1190;
};

// The painter holds a pointer to img, so img is declared before p: members are destroyed in
// reverse order, and the painter is gone before its image. For the same reason a Scene is built in
// place and not copied.
struct Scene {
    QImage img;
    QPainter p;
    Rng rng;
    Skyline far_sky, mid_sky, near_sky;
    explicit Scene(std::uint32_t seed) : img(W, H, QImage::Format_ARGB32_Premultiplied), rng(seed) {
        // A QImage made from a size starts with undefined pixels, so it is filled before anything
        // is blended onto it.
        img.fill(Qt::black);
        p.begin(&img);
        p.setRenderHint(QPainter::Antialiasing);
    }
};

// Draws the backdrop first, since it covers the whole canvas. The light sits at sun_at as a wide
// faint glow, a tighter stronger one and then the disc; with sun_r 46 the glows reach about 253
// and 101 pixels.
void paint_sky(Scene& s, const Theme& t) {
    // The gradient ends at far_base + 40, which is 740 by default. Rows below that keep sky_low,
    // because a Qt gradient extends its end colour by default.
    QLinearGradient g(0, 0, 0, t.far_base + 40);
    g.setColorAt(0.0, t.sky_top);
    g.setColorAt(0.45, t.sky_mid);
    g.setColorAt(1.0, t.sky_low);
    s.p.fillRect(QRectF(0, 0, W, H), g);
    if (t.stars > 0) stars(s.p, QRectF(0, 0, W, t.far_base - 200), t.stars, s.rng, QColor(230, 235, 255, 220));
    glow(s.p, t.sun_at, t.sun_r * 5.5, with_alpha(t.sun, 0.35));
    glow(s.p, t.sun_at, t.sun_r * 2.2, with_alpha(t.sun, 0.55));
    s.p.setPen(Qt::NoPen);
    if (t.moon) {
        s.p.setBrush(lighter(t.sun, 0.35));
        s.p.drawEllipse(t.sun_at, t.sun_r, t.sun_r);
        // Two faint darker ellipses mark the moon's face. Their offsets and sizes are fractions of
        // sun_r, so they stay inside the disc at any radius.
        s.p.setBrush(with_alpha(darker(t.sun, 0.2), 0.25));
        s.p.drawEllipse(t.sun_at + QPointF(-t.sun_r * 0.3, -t.sun_r * 0.2), t.sun_r * 0.28, t.sun_r * 0.22);
        s.p.drawEllipse(t.sun_at + QPointF(t.sun_r * 0.35, t.sun_r * 0.3), t.sun_r * 0.18, t.sun_r * 0.15);
    } else {
        s.p.setBrush(with_alpha(lighter(t.sun, 0.55), 0.9));
        s.p.drawEllipse(t.sun_at, t.sun_r, t.sun_r);
    }
    // Long soft wisps across the sky.
    for (int i = 0; i < 6; ++i) {
        const QPointF at(s.rng.uniform(0, W), s.rng.uniform(140, t.far_base - 180));
        wisp(s.p, at, s.rng.uniform(260, 520), s.rng.uniform(14, 30), with_alpha(t.cloud_light, 0.18));
    }
}

// Extra peaks are appended after the scattered ones, so the random draws for the range come first
// and do not depend on them.
void paint_far(Scene& s, const Theme& t, std::vector<Peak> extra = {}) {
    auto peaks = scatter_peaks(s.rng, W, 7, 110, 300, 70, 170, 0.25);
    peaks.insert(peaks.end(), extra.begin(), extra.end());
    s.far_sky = make_skyline(W, t.far_base, peaks, 18, t.seed + 11);
    paint_range(s.p, s.far_sky, H, t.far_ridge, t.far_mist, with_alpha(t.ink, 0.12), s.rng, 0.6, t.far_base + 80);
    mist_band(s.p, W, t.far_base + 40, 90, with_alpha(t.far_mist, 0.85), s.rng);
}

// Fills s.mid_sky, which flat_top() and the waterfalls read, so it must run before a building is
// placed. A page passes an extra peak at a chosen x to get a mountain where its building will
// stand.
void paint_mid(Scene& s, const Theme& t, std::vector<Peak> extra = {}) {
    auto peaks = scatter_peaks(s.rng, W, 5, 150, 360, 60, 130, 0.45);
    peaks.insert(peaks.end(), extra.begin(), extra.end());
    s.mid_sky = make_skyline(W, t.mid_base, peaks, 26, t.seed + 23);
    paint_range(s.p, s.mid_sky, H, t.mid_ridge, t.mid_mist, with_alpha(t.ink, 0.22), s.rng, 1.0, t.mid_base + 90);
}

// Kept apart from paint_mid() so that buildings can be drawn between the two calls; the mist then
// drifts over them and over the range.
void paint_mid_mist(Scene& s, const Theme& t) {
    mist_band(s.p, W, t.mid_base + 40, 110, with_alpha(t.mid_mist, 0.9), s.rng);
}

// Fills s.near_sky, which the sect page reads to set its gate on the ground.
void paint_near(Scene& s, const Theme& t, bool pines = true) {
    // Two peaks stand near the side edges and one between 280 and 440. A braced list is evaluated
    // from left to right, so the random draws happen in the order written, and reordering the
    // entries would change the range.
    std::vector<Peak> peaks{
        {s.rng.uniform(-20, 60), s.rng.uniform(150, 210), s.rng.uniform(430, 560), 1.5, 1.0},
        {s.rng.uniform(660, 740), s.rng.uniform(150, 210), s.rng.uniform(400, 520), 1.5, 1.0},
        {s.rng.uniform(280, 440), s.rng.uniform(150, 260), s.rng.uniform(90, 170), 1.3, 1.3},
    };
    s.near_sky = make_skyline(W, t.near_base, peaks, 30, t.seed + 37);
    paint_range(s.p, s.near_sky, H, t.near_ridge, t.near_mist, with_alpha(t.ink, 0.35), s.rng, 1.4);
    if (!pines) return;
    const QColor trunk = darker(t.near_ridge, 0.45);
    const QColor needles = darker(mix(t.near_ridge, QColor(30, 70, 55), 0.5), 0.25);
    const QColor light = mix(needles, t.sun, 0.25);
    // Two pines stand on each side, leaving the middle open. The final argument is true for 610
    // and 670, which lie right of the centre at 360.
    for (double x : {60.0, 120.0, 610.0, 670.0}) {
        // Six pixels are added to the ridge height, which moves the foot down into the slope so
        // that no gap shows under the trunk on uneven ground.
        const double y = s.near_sky.at(x) + 6;
        pine(s.p, QPointF(x, y), s.rng.uniform(70, 110), trunk, needles, light, s.rng, x > W / 2.0);
    }
}

// Paints four rows from the back to the front, so each one overlaps the row behind it. With top
// 1060 the rows sit at 1110, 1165, 1220 and 1275, and their size value grows from 60 to 96.
void paint_cloud_sea(Scene& s, const Theme& t, double top) {
    for (int row = 0; row < 4; ++row) {
        // Dividing by 3.0 gives 0, 0.33, 0.67 and 1. An integer division would give 0 for the
        // first three rows and lose the gradual change of colour towards the front.
        const double k = row / 3.0;
        const double y = top + 50 + row * 55;
        const QColor hi = mix(mix(t.cloud_shade, t.cloud_light, 0.55), t.cloud_light, k);
        const QColor lo = mix(t.cloud_shade, mix(t.cloud_shade, t.cloud_light, 0.4), k);
        cloud_bank(s.p, 0, W, y, 60 + row * 12, hi, lo, with_alpha(lighter(hi, 0.3), 0.8), s.rng, H);
    }
}

void paint_cranes(Scene& s, const QColor& body, int count, QRectF area) {
    for (int i = 0; i < count; ++i) {
        const QPointF at(s.rng.uniform(area.left(), area.right()), s.rng.uniform(area.top(), area.bottom()));
        // The dark ink takes its alpha from the body colour, so a page that makes its cranes
        // fainter fades both colours together.
        crane(s.p, at, s.rng.uniform(26, 44), s.rng.uniform(-0.6, 1.0), body, QColor(30, 30, 40, body.alpha()),
              s.rng.chance(0.5));
    }
}

// Darkens the picture where the status bar and the bottom buttons sit and
// tints it all a little, so text over it stays readable.
void paint_veil(Scene& s, const Theme& t) {
    // The flat tint goes down first and the two bands add to it. With veil_alpha 0.3 the top row
    // keeps 0.7 * 0.3 = 0.21 of the picture beneath, while the middle of the canvas keeps 0.7.
    s.p.fillRect(QRectF(0, 0, W, H), with_alpha(t.veil, t.veil_alpha));
    QLinearGradient top(0, 0, 0, 220);
    top.setColorAt(0.0, with_alpha(t.veil, 0.7));
    // The band fades to zero alpha exactly where its rectangle ends, so no edge shows at that
    // height. The bottom band mirrors this.
    top.setColorAt(1.0, with_alpha(t.veil, 0.0));
    s.p.fillRect(QRectF(0, 0, W, 220), top);
    QLinearGradient bottom(0, H - 260, 0, H);
    bottom.setColorAt(0.0, with_alpha(t.veil, 0.0));
    bottom.setColorAt(1.0, with_alpha(t.veil, 0.65));
    s.p.fillRect(QRectF(0, H - 260, W, 260), bottom);
}

// Closes the scene: nothing can be painted through s.p afterwards. The veil needs the painter and
// so goes first, while grain and vignette work on the image itself and also lie over the veil.
void finish(Scene& s, const Theme& t, const QString& rel, bool fast_decode = false) {
    paint_veil(s, t);
    // The painter must release the image before the functions below change its pixels and write it
    // out.
    s.p.end();
    add_grain(s.img, 0.035, 2.5, t.seed + 99);
    vignette(s.img, t.veil, 0.45, 0.55);
    if (fast_decode) {
        save_png_fast_decode(s.img, out_path(rel));
    } else {
        save_image(s.img, out_path(rel));
    }
}

// Finds the ground level for a building from the ridge heights at every second pixel between x -
// half and x + half. Y grows downwards, so the maximum is the lowest ground: heights of 520, 505
// and 530 give 530, and neither end of the building hangs in the air. The search starts at 0, so
// the result is never negative.
double flat_top(const Skyline& sky, double x, double half) {
    double y = 0;
    for (double xx = x - half; xx <= x + half; xx += 2) y = std::max(y, sky.at(xx));
    return y;
}

// A rock plinth under a building so it never floats above a rough top.
void plinth(QPainter& p, double x, double y, double half, double depth, const QColor& c) {
    // The flat top is 2 * half wide and the sides curve in to 0.8 * half at the bottom. With half
    // 95 that is 190 pixels above and 76 below, like an outcrop narrowing into the mountain.
    QPainterPath r;
    r.moveTo(x - half, y);
    r.lineTo(x + half, y);
    r.quadTo(QPointF(x + half * 0.9, y + depth * 0.6), QPointF(x + half * 0.4, y + depth));
    r.lineTo(x - half * 0.4, y + depth);
    r.quadTo(QPointF(x - half * 0.9, y + depth * 0.6), QPointF(x - half, y));
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(r);
}

// Draws a band that fades towards its foot, ten brighter streaks over it, and a glow for the
// spray. The band widens from w to 1.4 * w, so a fall 14 wide ends about 20 wide.
void waterfall(QPainter& p, double x, double y0, double y1, double w, const QColor& c, Rng& rng) {
    QLinearGradient g(0, y0, 0, y1);
    g.setColorAt(0.0, with_alpha(c, 0.75));
    g.setColorAt(0.8, with_alpha(c, 0.5));
    g.setColorAt(1.0, with_alpha(c, 0.0));
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    QPainterPath band;
    band.moveTo(x - w / 2, y0);
    band.lineTo(x + w / 2, y0);
    band.lineTo(x + w * 0.7, y1);
    band.lineTo(x - w * 0.7, y1);
    band.closeSubpath();
    p.drawPath(band);
    for (int i = 0; i < 10; ++i) {
        const double sx = x + rng.uniform(-0.5, 0.5) * w;
        p.setPen(QPen(with_alpha(lighter(c, 0.5), 0.5), rng.uniform(0.6, 1.6)));
        // A streak spreads by 0.3 of its distance from the centre line. One starting at the edge,
        // w / 2 out, ends at 0.65 * w, which still lies inside the band's 0.7 * w.
        p.drawLine(QPointF(sx, y0 + rng.uniform(0, 20)), QPointF(sx * 1.0 + (sx - x) * 0.3, y1 - rng.uniform(0, 40)));
    }
    p.restore();
    glow(p, QPointF(x, y1 - 10), w * 1.6, with_alpha(lighter(c, 0.4), 0.45));
}

// Scatters points of light in the area. A size r of 4 gives a glow of radius 14 around a bright
// core of radius 1.4; the pen and brush are set again after each glow(), so the core does not rely
// on what that call leaves behind.
void motes(QPainter& p, Rng& rng, int count, const QRectF& area, const QColor& c) {
    for (int i = 0; i < count; ++i) {
        const QPointF at(rng.uniform(area.left(), area.right()), rng.uniform(area.top(), area.bottom()));
        const double r = rng.uniform(2, 6);
        glow(p, at, r * 3.5, with_alpha(c, rng.uniform(0.2, 0.6)));
        p.setPen(Qt::NoPen);
        p.setBrush(with_alpha(lighter(c, 0.6), 0.9));
        p.drawEllipse(at, r * 0.35, r * 0.35);
    }
}

// A memorial archway with three openings, seen from the front.
void archway(QPainter& p, double cx, double base, double w, const QColor& wood, const QColor& roof, const QColor& gold) {
    // Sizes are fractions of w, so the arch scales as a whole: w 200 gives a height of 124 and
    // posts 9 wide.
    const double h = w * 0.62;
    p.save();
    p.setPen(Qt::NoPen);
    const double pw = w * 0.045;
    // Posts at these fractions make a middle opening of 0.4 * w between two of 0.3 * w, measured
    // between post centres. For w 200 that is 80 and 60.
    for (double fx : {-0.5, -0.2, 0.2, 0.5}) {
        p.setBrush(wood);
        p.drawRect(QRectF(cx + fx * w - pw / 2, base - h, pw, h));
        p.setBrush(darker(wood, 0.4));
        p.drawRect(QRectF(cx + fx * w - pw, base - h * 0.08, pw * 2, h * 0.08));
    }
    p.setBrush(wood);
    p.drawRect(QRectF(cx - w * 0.52, base - h * 0.78, w * 1.04, h * 0.05));
    p.drawRect(QRectF(cx - w * 0.22, base - h * 0.95, w * 0.44, h * 0.06));
    // Plaque.
    p.setBrush(darker(qc(C_BASE_NAVY_LIGHT), 0.1));
    p.drawRect(QRectF(cx - w * 0.09, base - h * 0.9, w * 0.18, h * 0.1));
    p.setPen(QPen(gold, std::max(1.0, w * 0.008)));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(cx - w * 0.09, base - h * 0.9, w * 0.18, h * 0.1));
    p.setPen(Qt::NoPen);
    // Draws one roof and its gold ridge line, then switches the pen off again. Without that last
    // step the next roof would be outlined in gold.
    const auto small_roof = [&](double x, double y, double half) {
        QLinearGradient g(0, y - half * 0.5, 0, y);
        g.setColorAt(0.0, lighter(roof, 0.15));
        g.setColorAt(1.0, roof);
        p.setBrush(g);
        p.drawPath(roof_shape(x, y, half, y - half * 0.45, half * 0.6, half * 0.22));
        p.setPen(QPen(gold, std::max(1.0, half * 0.04)));
        p.drawLine(QPointF(x - half * 0.6, y - half * 0.45), QPointF(x + half * 0.6, y - half * 0.45));
        p.setPen(Qt::NoPen);
    };
    // The side roofs are centred at 0.35 * w, midway between the posts at 0.2 and 0.5, and are
    // drawn after the middle roof.
    small_roof(cx, base - h * 0.95, w * 0.3);
    small_roof(cx - w * 0.35, base - h * 0.78, w * 0.2);
    small_roof(cx + w * 0.35, base - h * 0.78, w * 0.2);
    p.restore();
}

// A round fighting platform seen slightly from above, with banners.
void arena_platform(QPainter& p, double cx, double top_y, double rx, const QColor& stone, const QColor& banner,
                    const QColor& gold) {
    // A flattened ellipse suggests the view from above. With rx 140 the top is about 39 high from
    // centre to edge and the wall about 25 deep.
    const double ry = rx * 0.28;
    const double side = rx * 0.18;
    p.save();
    p.setPen(Qt::NoPen);
    // The wall is a rectangle plus a lower ellipse in one dark colour. The lighter top is drawn
    // afterwards and hides their upper part, leaving the curved front of the wall.
    p.setBrush(darker(stone, 0.4));
    p.drawRect(QRectF(cx - rx, top_y, rx * 2, side));
    p.drawEllipse(QPointF(cx, top_y + side), rx, ry);
    p.setBrush(stone);
    p.drawEllipse(QPointF(cx, top_y), rx, ry);
    p.setPen(QPen(gold, std::max(1.0, rx * 0.015)));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(cx, top_y), rx * 0.8, ry * 0.8);
    p.drawEllipse(QPointF(cx, top_y), rx * 0.3, ry * 0.3);
    for (double fx : {-0.9, -0.55, 0.55, 0.9}) {
        const double x = cx + fx * rx;
        // Places a pole on the far half of the top, at 0.7 of the ellipse's height there. With rx
        // 140 the poles at 0.9 stand about 12 pixels above the centre line and those at 0.55 about
        // 23. The max() keeps the root defined if a fraction beyond 1 is ever added.
        const double y = top_y + ry * std::sqrt(std::max(0.0, 1 - fx * fx)) * -0.7;
        p.setPen(QPen(darker(stone, 0.6), std::max(1.5, rx * 0.012)));
        p.drawLine(QPointF(x, y), QPointF(x, y - rx * 0.55));
        QPainterPath flag;
        flag.moveTo(x, y - rx * 0.55);
        flag.lineTo(x + rx * 0.16, y - rx * 0.5);
        flag.lineTo(x, y - rx * 0.4);
        flag.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(banner);
        p.drawPath(flag);
    }
    p.restore();
}

// Builds the usual look with gold as the second colour and a darker shade of the body as the
// fourth. The initialiser is positional, so it depends on the field order of PavilionLook.
PavilionLook look_of(const QColor& roof, const QColor& body, const QColor& window) {
    return PavilionLook{roof, qc(C_BASE_GOLD), body, darker(body, 0.35), window};
}

// ---------------------------------------------------------------------------

Theme dawn_theme(std::uint32_t seed) {
    Theme t;
    t.seed = seed;
    t.sky_top = qc(C_BASE_NAVY_DARK);
    t.sky_mid = rgb(40, 66, 98);
    t.sky_low = rgb(214, 178, 120);
    t.sun = qc(C_BASE_GOLD_LIGHT);
    t.sun_at = QPointF(470, 560);
    t.sun_r = 46;
    t.far_ridge = rgb(96, 112, 138);
    t.far_mist = rgb(176, 164, 150);
    t.mid_ridge = rgb(46, 64, 92);
    t.mid_mist = rgb(124, 132, 146);
    t.near_ridge = rgb(18, 30, 50);
    t.near_mist = rgb(34, 48, 70);
    t.ink = rgb(8, 14, 26);
    t.cloud_light = rgb(236, 226, 210);
    t.cloud_shade = rgb(96, 110, 136);
    t.veil = qc(C_BASE_NAVY_DARK);
    t.veil_alpha = 0.22;
    return t;
}

void make_title() {
    Theme t = dawn_theme(101);
    t.sky_mid = rgb(46, 78, 124);
    t.sky_low = rgb(236, 190, 116);
    t.sun_at = QPointF(360, 660);
    t.sun_r = 58;
    t.veil_alpha = 0.12;
    Scene s(t.seed);
    paint_sky(s, t);
    paint_far(s, t);
    // A great central peak carries the sect's palace.
    paint_mid(s, t, {{360, 120, 340, 3.6, 0.55}});
    const double top = flat_top(s.mid_sky, 360, 70);
    // The plinth starts 4 pixels above the ground level and uses the ridge colour, so it blends
    // into the mountain. It is drawn before the pavilions, which then stand in front of it.
    plinth(s.p, 360, top - 4, 95, 40, t.mid_ridge);
    const PavilionLook palace = look_of(rgb(40, 58, 78), rgb(120, 46, 36), with_alpha(qc(C_BASE_GOLD_WARM), 0.85));
    pavilion(s.p, QPointF(360, top), 150, 3, palace);
    pavilion(s.p, QPointF(265, top + 6), 56, 1, palace);
    pavilion(s.p, QPointF(455, top + 6), 56, 1, palace);
    glow(s.p, QPointF(360, top - 90), 150, with_alpha(qc(C_BASE_GOLD_WARM), 0.18));
    waterfall(s.p, 300, top + 30, top + 260, 14, rgb(210, 225, 240), s.rng);
    paint_mid_mist(s, t);
    paint_near(s, t);
    paint_cloud_sea(s, t, 1000);
    paint_cranes(s, rgb(240, 236, 228, 230), 4, QRectF(80, 480, 560, 180));

    // The sect's name, in gold, over the sky.
    QPainterPath title;
    const QFont f = cjk_font(132);
    // The text is added as outlines at the origin, measured, and then moved so that its real
    // bounding box is centred on (360, 250). If the box were centred at (190, -50), the shift
    // would be (170, 300).
    title.addText(0, 0, f, QStringLiteral("澄霄阁"));
    const QRectF b = title.boundingRect();
    title.translate(360 - b.center().x(), 250 - b.center().y());
    glow(s.p, QPointF(360, 250), 300, with_alpha(qc(C_BASE_NAVY_DARK), 0.55));
    s.p.save();
    // The name is built from three layers. A stroke lies half outside the outline, so the navy one
    // reaches 7 pixels out and the gold one 2.5; the fill comes last and covers the inner halves.
    // What remains is a gold rim of 2.5 pixels inside a navy ring of 4.5.
    s.p.setPen(QPen(with_alpha(qc(C_BASE_NAVY_DARK), 0.9), 14, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    s.p.setBrush(Qt::NoBrush);
    s.p.drawPath(title);
    s.p.setPen(QPen(qc(C_BASE_GOLD_DARK), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    s.p.drawPath(title);
    // b was measured before the move, but its height is unchanged, so the gradient runs exactly
    // from the top of the moved text to its bottom.
    QLinearGradient tg(0, 250 - b.height() / 2, 0, 250 + b.height() / 2);
    tg.setColorAt(0.0, qc(C_BASE_GOLD_HIGHLIGHT));
    tg.setColorAt(0.5, qc(C_BASE_GOLD_LIGHT));
    tg.setColorAt(1.0, qc(C_BASE_GOLD));
    s.p.setPen(Qt::NoPen);
    s.p.setBrush(tg);
    s.p.drawPath(title);
    // Ornamental clouds either side of the name and a red seal below it.
    curl_cloud(s.p, QPointF(110, 330), 64, with_alpha(qc(C_BASE_GOLD), 0.25), qc(C_BASE_GOLD_LIGHT, 0.8), true);
    curl_cloud(s.p, QPointF(610, 330), 64, with_alpha(qc(C_BASE_GOLD), 0.25), qc(C_BASE_GOLD_LIGHT, 0.8), false);
    // The seal is 52 wide from 334, which centres it on 360. Its inner frame is inset by 4 on each
    // side, and the line break in the text stacks the two words.
    const QRectF seal(334, 338, 52, 52);
    s.p.setBrush(qc(C_BASE_RED_ROSE));
    s.p.drawRoundedRect(seal, 6, 6);
    s.p.setPen(QPen(qc(C_BASE_GRAY_TEXT), 2));
    s.p.setBrush(Qt::NoBrush);
    s.p.drawRoundedRect(seal.adjusted(4, 4, -4, -4), 3, 3);
    s.p.setFont(cjk_font(17));
    s.p.drawText(seal.adjusted(0, 0, 0, -1), Qt::AlignCenter, QStringLiteral("问道\n长生"));
    s.p.restore();
    // The title's first frame waits for this picture: it is written to
    // decode fast.
    finish(s, t, QStringLiteral("textures/bg/global/bg_SplashRoot.png"), true);
}

void make_sect_page() {
    Theme t;
    t.seed = 202;
    t.sky_top = rgb(12, 30, 56);
    t.sky_mid = rgb(44, 86, 124);
    t.sky_low = rgb(168, 196, 206);
    t.sun = rgb(255, 246, 214);
    t.sun_at = QPointF(560, 300);
    t.sun_r = 34;
    t.far_ridge = rgb(98, 130, 150);
    t.far_mist = rgb(160, 186, 196);
    t.mid_ridge = rgb(34, 74, 86);
    t.mid_mist = rgb(110, 142, 154);
    t.near_ridge = rgb(14, 36, 46);
    t.near_mist = rgb(26, 52, 64);
    t.ink = rgb(6, 18, 24);
    t.cloud_light = rgb(236, 242, 244);
    t.cloud_shade = rgb(96, 124, 140);
    t.veil = qc(C_BASE_NAVY);
    t.veil_alpha = 0.3;
    Scene s(t.seed);
    paint_sky(s, t);
    paint_far(s, t);
    paint_mid(s, t, {{250, 90, 380, 3.5, 0.55}, {540, 70, 300, 3.4, 0.6}});
    const PavilionLook hall = look_of(rgb(30, 56, 64), rgb(110, 44, 34), with_alpha(qc(C_BASE_GOLD_WARM), 0.75));
    // The sampled span is 55 either side while the plinth is 70 either side, so the stone reaches
    // beyond the ground that was measured. The same y variable is then reused for the second hall.
    double y = flat_top(s.mid_sky, 250, 55);
    plinth(s.p, 250, y - 3, 70, 30, t.mid_ridge);
    pavilion(s.p, QPointF(250, y), 110, 2, hall);
    y = flat_top(s.mid_sky, 540, 40);
    plinth(s.p, 540, y - 3, 50, 24, t.mid_ridge);
    pavilion(s.p, QPointF(540, y), 64, 1, hall);
    paint_mid_mist(s, t);
    paint_near(s, t);
    // The sect's gate on the near saddle.
    const double gx = 380;
    // The near ridge exists only after paint_near(), so the gate cannot be placed earlier. The 8
    // pixels sink its posts into the ground.
    const double gy = s.near_sky.at(gx) + 8;
    archway(s.p, gx, gy, 200, rgb(92, 32, 26), rgb(26, 46, 52), qc(C_BASE_GOLD));
    paint_cloud_sea(s, t, 1060);
    paint_cranes(s, rgb(240, 244, 246, 220), 3, QRectF(100, 380, 500, 200));
    finish(s, t, QStringLiteral("textures/bg/tab/bg_tab_sector_main.png"));
}

void make_mission_page() {
    Theme t = dawn_theme(303);
    t.sky_top = rgb(22, 24, 46);
    t.sky_mid = rgb(96, 60, 62);
    t.sky_low = rgb(226, 150, 84);
    t.sun = rgb(255, 190, 110);
    t.sun_at = QPointF(200, 600);
    t.sun_r = 52;
    t.far_ridge = rgb(120, 88, 92);
    t.far_mist = rgb(196, 140, 106);
    t.mid_ridge = rgb(62, 44, 58);
    t.mid_mist = rgb(140, 98, 92);
    t.near_ridge = rgb(28, 22, 36);
    t.near_mist = rgb(44, 34, 48);
    t.cloud_light = rgb(246, 206, 160);
    t.cloud_shade = rgb(110, 76, 84);
    t.veil_alpha = 0.3;
    Scene s(t.seed);
    paint_sky(s, t);
    paint_far(s, t);
    paint_mid(s, t, {{470, 110, 340, 3.4, 0.55}});
    const double y = flat_top(s.mid_sky, 470, 70);
    plinth(s.p, 470, y - 3, 90, 34, t.mid_ridge);
    const PavilionLook hall = look_of(rgb(48, 34, 40), rgb(120, 50, 32), with_alpha(qc(C_BASE_GOLD_WARM), 0.9));
    pavilion(s.p, QPointF(470, y), 140, 2, hall);
    // Lanterns hung along the eaves of the hall.
    for (int i = 0; i < 5; ++i) {
        // Five lanterns from x 420 to 520 in steps of 25 are centred on the hall at 470. Their
        // height is tied to y, so they follow the hall if the ridge changes.
        const QPointF at(420 + i * 25, y - 58);
        glow(s.p, at, 14, rgb(255, 150, 70, 200));
        s.p.setPen(Qt::NoPen);
        s.p.setBrush(rgb(220, 60, 40));
        s.p.drawEllipse(at, 3.5, 4.5);
    }
    paint_mid_mist(s, t);
    paint_near(s, t);
    paint_cloud_sea(s, t, 1060);
    paint_cranes(s, rgb(250, 232, 210, 210), 3, QRectF(300, 420, 360, 160));
    finish(s, t, QStringLiteral("textures/bg/tab/bg_tab_mission_hall.png"));
}

void make_sutra_page() {
    Theme t;
    t.seed = 404;
    t.sky_top = rgb(4, 8, 22);
    t.sky_mid = rgb(16, 30, 64);
    t.sky_low = rgb(58, 80, 120);
    t.sun = rgb(230, 236, 255);
    t.sun_at = QPointF(520, 270);
    t.sun_r = 50;
    t.moon = true;
    t.stars = 220;
    t.far_ridge = rgb(46, 62, 96);
    t.far_mist = rgb(70, 88, 122);
    t.mid_ridge = rgb(22, 34, 62);
    t.mid_mist = rgb(50, 66, 100);
    t.near_ridge = rgb(8, 14, 30);
    t.near_mist = rgb(16, 26, 46);
    t.ink = rgb(2, 4, 12);
    t.cloud_light = rgb(150, 170, 210);
    t.cloud_shade = rgb(34, 48, 82);
    t.veil = qc(C_BASE_NAVY_DARK);
    t.veil_alpha = 0.22;
    Scene s(t.seed);
    paint_sky(s, t);
    paint_far(s, t);
    paint_mid(s, t, {{300, 90, 300, 3.6, 0.55}});
    const double y = flat_top(s.mid_sky, 300, 55);
    plinth(s.p, 300, y - 3, 70, 30, t.mid_ridge);
    // The scripture tower: tall, many storeys, every window lit.
    const PavilionLook tower = look_of(rgb(24, 60, 60), rgb(92, 40, 36), with_alpha(qc(C_BASE_GOLD_LIGHT), 0.85));
    // pavilion() returns the height of the tower's tip, which places the glow without working out
    // the height of five storeys here.
    const double tip = pavilion(s.p, QPointF(300, y), 96, 5, tower);
    glow(s.p, QPointF(300, tip + 40), 90, with_alpha(qc(C_BASE_GOLD_LIGHT), 0.2));
    paint_mid_mist(s, t);
    paint_near(s, t);
    paint_cloud_sea(s, t, 1060);
    motes(s.p, s.rng, 26, QRectF(60, 420, 600, 600), qc(C_BASE_BLUE_SOFT));
    finish(s, t, QStringLiteral("textures/bg/tab/bg_tab_sutra_hall.png"));
}

void make_disciple_page() {
    Theme t;
    t.seed = 505;
    t.sky_top = rgb(10, 34, 44);
    t.sky_mid = rgb(40, 98, 98);
    t.sky_low = rgb(190, 220, 196);
    t.sun = rgb(255, 244, 200);
    t.sun_at = QPointF(180, 420);
    t.sun_r = 36;
    t.far_ridge = rgb(92, 140, 132);
    t.far_mist = rgb(170, 204, 190);
    t.mid_ridge = rgb(30, 84, 76);
    t.mid_mist = rgb(112, 158, 146);
    t.near_ridge = rgb(10, 40, 38);
    t.near_mist = rgb(20, 56, 52);
    t.ink = rgb(4, 20, 18);
    t.cloud_light = rgb(236, 246, 238);
    t.cloud_shade = rgb(90, 130, 124);
    t.veil = qc(C_BASE_NAVY);
    t.veil_alpha = 0.32;
    Scene s(t.seed);
    paint_sky(s, t);
    paint_far(s, t);
    paint_mid(s, t, {{430, 100, 320, 3.4, 0.6}, {170, 70, 400, 3.8, 0.55}});
    const PavilionLook pav = look_of(rgb(28, 60, 56), rgb(112, 46, 36), with_alpha(qc(C_BASE_GOLD_WARM), 0.7));
    double y = flat_top(s.mid_sky, 430, 60);
    plinth(s.p, 430, y - 3, 76, 30, t.mid_ridge);
    pavilion(s.p, QPointF(430, y), 90, 1, pav);
    y = flat_top(s.mid_sky, 170, 40);
    plinth(s.p, 170, y - 3, 52, 26, t.mid_ridge);
    pavilion(s.p, QPointF(170, y), 58, 2, pav);
    // The fall is at x 300, midway between the pavilions at 170 and 430. It starts 30 pixels below
    // the ridge and ends at mid_base + 30, close to the height of the mist painted next.
    waterfall(s.p, 300, s.mid_sky.at(300) + 30, t.mid_base + 30, 18, rgb(220, 240, 236), s.rng);
    paint_mid_mist(s, t);
    paint_near(s, t);
    paint_cloud_sea(s, t, 1060);
    paint_cranes(s, rgb(244, 248, 244, 230), 5, QRectF(260, 360, 400, 220));
    finish(s, t, QStringLiteral("textures/bg/tab/bg_tab_disciple.png"));
}

void make_competition_page() {
    Theme t = dawn_theme(606);
    t.sky_top = rgb(26, 12, 30);
    t.sky_mid = rgb(112, 36, 46);
    t.sky_low = rgb(232, 120, 72);
    t.sun = rgb(255, 150, 90);
    t.sun_at = QPointF(520, 560);
    t.sun_r = 64;
    t.far_ridge = rgb(130, 70, 74);
    t.far_mist = rgb(206, 120, 92);
    t.mid_ridge = rgb(70, 30, 44);
    t.mid_mist = rgb(150, 76, 74);
    t.near_ridge = rgb(32, 14, 26);
    t.near_mist = rgb(50, 24, 36);
    t.ink = rgb(14, 4, 10);
    t.cloud_light = rgb(250, 190, 150);
    t.cloud_shade = rgb(112, 52, 62);
    t.veil = qc(C_BASE_NAVY_DARK);
    t.veil_alpha = 0.3;
    Scene s(t.seed);
    paint_sky(s, t);
    paint_far(s, t);
    paint_mid(s, t, {{330, 170, 300, 4.0, 0.5}});
    // The platform is 140 either side, so a wide span of 120 is measured and the plinth reaches
    // 150, leaving stone visible beyond the rim.
    const double y = flat_top(s.mid_sky, 330, 120);
    plinth(s.p, 330, y - 3, 150, 36, t.mid_ridge);
    arena_platform(s.p, 330, y - 12, 140, rgb(150, 130, 120), qc(C_BASE_RED), qc(C_BASE_GOLD));
    paint_mid_mist(s, t);
    paint_near(s, t);
    paint_cloud_sea(s, t, 1060);
    paint_cranes(s, rgb(250, 226, 210, 200), 2, QRectF(380, 420, 280, 120));
    finish(s, t, QStringLiteral("textures/bg/tab/bg_tab_competition.png"));
}

void make_treasure_page() {
    Theme t;
    t.seed = 707;
    t.sky_top = rgb(6, 10, 24);
    t.sky_mid = rgb(30, 34, 62);
    t.sky_low = rgb(120, 96, 70);
    t.sun = qc(C_BASE_GOLD_WARM);
    t.sun_at = QPointF(360, 560);
    t.sun_r = 30;
    t.stars = 90;
    t.far_ridge = rgb(70, 70, 90);
    t.far_mist = rgb(118, 104, 92);
    t.mid_ridge = rgb(32, 34, 56);
    t.mid_mist = rgb(80, 74, 80);
    t.near_ridge = rgb(12, 14, 28);
    t.near_mist = rgb(22, 24, 40);
    t.ink = rgb(2, 2, 10);
    t.cloud_light = rgb(230, 200, 150);
    t.cloud_shade = rgb(60, 56, 74);
    t.veil = qc(C_BASE_NAVY_DARK);
    t.veil_alpha = 0.25;
    Scene s(t.seed);
    paint_sky(s, t);
    paint_far(s, t);
    paint_mid(s, t, {{360, 110, 330, 3.6, 0.55}});
    const double y = flat_top(s.mid_sky, 360, 70);
    plinth(s.p, 360, y - 3, 90, 34, t.mid_ridge);
    glow(s.p, QPointF(360, y - 120), 230, with_alpha(qc(C_BASE_GOLD_WARM), 0.3));
    // Written out in full instead of using look_of(), since this hall needs a lighter gold for its
    // second colour and its own fourth colour.
    const PavilionLook vault{qc(C_BASE_GOLD_DARK), qc(C_BASE_GOLD_LIGHT), rgb(118, 40, 34), rgb(70, 22, 20),
                             with_alpha(qc(C_BASE_GOLD_HIGHLIGHT), 0.9)};
    pavilion(s.p, QPointF(360, y), 130, 3, vault);
    paint_mid_mist(s, t);
    paint_near(s, t);
    paint_cloud_sea(s, t, 1060);
    // Painted after the cloud sea, so the lights float in front of the whole landscape and only
    // the veil, grain and vignette lie over them.
    motes(s.p, s.rng, 40, QRectF(40, 360, 640, 700), qc(C_BASE_GOLD_WARM));
    finish(s, t, QStringLiteral("textures/bg/tab/bg_tab_treasure_hall.png"));
}

}  // namespace

// The pages are independent, as each one builds its own Scene and seed, so their order here does
// not affect the pictures. The debug sheet must come after them.
void make_backgrounds(const QString& debug_dir) {
    make_title();
    make_sect_page();
    make_mission_page();
    make_sutra_page();
    make_disciple_page();
    make_competition_page();
    make_treasure_page();
    if (debug_dir.isEmpty()) return;
    std::vector<QImage> all;
    for (const char* rel : {"textures/bg/global/bg_SplashRoot.png", "textures/bg/tab/bg_tab_sector_main.png",
                            "textures/bg/tab/bg_tab_mission_hall.png", "textures/bg/tab/bg_tab_sutra_hall.png",
                            "textures/bg/tab/bg_tab_disciple.png", "textures/bg/tab/bg_tab_competition.png",
                            "textures/bg/tab/bg_tab_treasure_hall.png"}) {
        // The pictures are read back from disk, so the sheet shows the saved files. These paths
        // have to match the ones the pages pass to finish().
        all.emplace_back(out_path(QString::fromLatin1(rel)));
    }
    // The size 270 x 480 has the same proportions as 720 x 1280, at 0.375 of the size.
    save_image(contact_sheet(all, 4, QSize(270, 480), QColor(20, 20, 20)), debug_dir + "/backgrounds_sheet.png");
}

}  // namespace art
