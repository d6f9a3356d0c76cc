/*
 * Draws the item and skill icons on transparent squares and saves them as image files.
 * make_item_icons() hands write_icon() a small drawing function for each icon, and write_icon()
 * supplies a new canvas and painter, runs the function and saves the result. The drawing functions
 * build up layers from back to front, usually a glow, then rays, the object and its sparkles, and
 * most take a grade that picks the colour and adds ornaments. Random sparkles come from a
 * generator seeded inside each drawing, so one icon does not disturb another. Helpers often leave
 * their pen and brush set, so a drawing sets its own before it relies on them.
 */
#include "item_icons.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <functional>
#include <vector>

#include "art_kit.h"
#include "data/palette.h"
#include "scenery.h"

namespace art {

namespace {

using namespace UiStyleManager;

constexpr int N = 128;  // icons are drawn at 128 and shown at cell size

// Filling with transparent is needed because a new QImage has undefined pixels, and the area
// around an icon must stay see-through.
QImage canvas() {
    QImage img(N, N, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

// Each side is a curve whose control point is the centre itself, which pulls the sides inwards and
// leaves four sharp points at distance r. The last curve returns to the start, so the shape closes
// by itself.
void sparkle(QPainter& p, QPointF c, double r, const QColor& col) {
    QPainterPath star;
    star.moveTo(c + QPointF(0, -r));
    star.quadTo(c, c + QPointF(r, 0));
    star.quadTo(c, c + QPointF(0, r));
    star.quadTo(c, c + QPointF(-r, 0));
    star.quadTo(c, c + QPointF(0, -r));
    p.setPen(Qt::NoPen);
    p.setBrush(col);
    p.drawPath(star);
}

// The centre is (64, 70), slightly below the middle of the canvas. Being a background, it has to
// be drawn before the object.
void aura(QPainter& p, const QColor& c, double r, double strength) {
    glow(p, QPointF(N / 2.0, N / 2.0 + 6), r, with_alpha(c, strength));
}

// A leaf from `base` pointing along `angle` (degrees, 0 = up), with a vein.
void leaf(QPainter& p, QPointF base, double len, double width, double angle, const QColor& c) {
    p.save();
    p.translate(base);
    p.rotate(angle);
    QPainterPath l;
    l.moveTo(0, 0);
    // The curve does not reach its control points: the blade gets to about 0.6 * width on each
    // side, so a width of 10 gives a leaf roughly 12 pixels across.
    l.cubicTo(QPointF(width, -len * 0.3), QPointF(width * 0.6, -len * 0.8), QPointF(0, -len));
    l.cubicTo(QPointF(-width * 0.6, -len * 0.8), QPointF(-width, -len * 0.3), QPointF(0, 0));
    QLinearGradient g(-width, 0, width, 0);
    g.setColorAt(0.0, lighter(c, 0.25));
    g.setColorAt(1.0, darker(c, 0.25));
    p.setPen(QPen(darker(c, 0.5), 1.4));
    p.setBrush(g);
    p.drawPath(l);
    p.setPen(QPen(with_alpha(lighter(c, 0.5), 0.8), 1.1));
    p.drawLine(QPointF(0, -2), QPointF(0, -len * 0.85));
    p.restore();
}

void soil(QPainter& p, const QColor& c) {
    // The gradient is a circle of radius 44 while the ellipse is only 12 high from its centre. The
    // patch therefore fades out completely to the left and right but keeps a firmer edge above and
    // below.
    QRadialGradient g(QPointF(64, 112), 44);
    g.setColorAt(0.0, with_alpha(c, 0.9));
    g.setColorAt(1.0, with_alpha(c, 0.0));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QPointF(64, 112), 44, 12);
}

// These fields are filled by position in make_item_icons(), so their order matters. A flower with
// zero alpha means no bloom, a glow_strength of 0 means no aura, and glow also tints the sparkles.
struct HerbLook {
    QColor leaf;
    QColor flower;
    QColor glow;
    int leaves;
    double scale;
    bool roots;
    double glow_strength;
    int sparkles;
};

void herb(QPainter& p, const HerbLook& s) {
    if (s.glow_strength > 0) aura(p, s.glow, 58, s.glow_strength);
    soil(p, QColor(60, 44, 30));
    const QPointF base(64, 110);
    if (s.roots) {
        p.setPen(QPen(QColor(170, 130, 90), 2.2, Qt::SolidLine, Qt::RoundCap));
        for (int k = -2; k <= 2; ++k) {
            QPainterPath r;
            r.moveTo(base);
            // The five root ends fan out to 24 pixels either side. The middle one goes deepest, to
            // y 124, which still fits on the canvas of 128.
            r.quadTo(base + QPointF(k * 8, 6), base + QPointF(k * 12, 14 - std::abs(k) * 2));
            p.drawPath(r);
        }
    }
    // Stems.
    p.setPen(QPen(darker(s.leaf, 0.35), 3, Qt::SolidLine, Qt::RoundCap));
    QPainterPath stem;
    stem.moveTo(base);
    // The stem is kept as a path because the leaves and the flower are placed along it below. At
    // scale 1 it runs from y 110 up to y 44.
    stem.quadTo(base + QPointF(4, -40 * s.scale), base + QPointF(0, -66 * s.scale));
    p.setBrush(Qt::NoBrush);
    p.drawPath(stem);
    for (int k = 0; k < s.leaves; ++k) {
        // Spreads the leaves between 15 and 85 percent of the stem: three leaves land at 0.15, 0.5
        // and 0.85. The max() avoids a division by zero when there is a single leaf.
        const double t = 0.15 + 0.7 * k / std::max(1, s.leaves - 1);
        const QPointF at = stem.pointAtPercent(t);
        const double side = k % 2 == 0 ? -1 : 1;
        // Higher leaves are shorter and more upright. At scale 1 the length falls from 41.3 at t
        // 0.15 to 28.7 at t 0.85, and the angle from 53.5 to 32.5 degrees.
        const double len = (44 - 18 * t) * s.scale;
        leaf(p, at, len, len * 0.36, side * (58 - 30 * t), s.leaf);
    }
    leaf(p, stem.pointAtPercent(1.0), 22 * s.scale, 8 * s.scale, 0, s.leaf);
    if (s.flower.alpha() > 0) {
        const QPointF top = stem.pointAtPercent(1.0) - QPointF(0, 6);
        glow(p, top, 24, with_alpha(s.flower, 0.7));
        p.setPen(QPen(darker(s.flower, 0.4), 1));
        p.setBrush(s.flower);
        for (int k = 0; k < 5; ++k) {
            // Five petals are spaced 72 degrees apart, with the first pointing up. They have
            // radius 6 on a ring of radius 7, so neighbours overlap, and the lighter centre is
            // drawn over the place where they meet.
            const double a = k * 2 * M_PI / 5 - M_PI / 2;
            p.drawEllipse(top + QPointF(std::cos(a), std::sin(a)) * 7, 6, 6);
        }
        p.setBrush(lighter(s.flower, 0.7));
        p.drawEllipse(top, 4.5, 4.5);
    }
    // The seed comes from the leaf colour and the sparkle count, which gives different herbs
    // different patterns. Changing either value also moves the sparkles.
    Rng rng(static_cast<std::uint64_t>(s.leaf.rgb()) + static_cast<std::uint64_t>(s.sparkles));
    for (int k = 0; k < s.sparkles; ++k)
        sparkle(p, QPointF(rng.uniform(18, 110), rng.uniform(14, 90)), rng.uniform(3, 7), lighter(s.glow, 0.6));
}

void sprouts(QPainter& p) {
    // Tender yellow shoots in a clump.
    aura(p, QColor(250, 220, 110), 54, 0.35);
    soil(p, QColor(70, 50, 30));
    const QColor y(232, 196, 70);
    // Seven shoots stand 7 pixels apart. The middle one is 62 high and the outermost 38, and their
    // tips shift by 4 pixels per step, so the clump opens outwards.
    for (int k = -3; k <= 3; ++k) {
        const QPointF b(64 + k * 7, 110);
        const double h = 62 - std::abs(k) * 8;
        p.setPen(QPen(darker(y, 0.3), 1.2));
        // For negative odd k the remainder is -1, which still counts as true, so the two shades
        // alternate across the whole clump.
        p.setBrush(k % 2 ? lighter(y, 0.15) : y);
        QPainterPath shoot;
        shoot.moveTo(b + QPointF(-5, 0));
        shoot.quadTo(b + QPointF(-6 + k * 2, -h * 0.6), b + QPointF(k * 4, -h));
        shoot.quadTo(b + QPointF(6 + k * 2, -h * 0.6), b + QPointF(5, 0));
        shoot.closeSubpath();
        p.drawPath(shoot);
    }
    leaf(p, QPointF(60, 96), 26, 9, -50, QColor(150, 190, 70));
    leaf(p, QPointF(68, 96), 24, 8, 52, QColor(150, 190, 70));
}

void lingzhi(QPainter& p, const QColor& cap, const QColor& glow_c) {
    aura(p, glow_c, 58, 0.45);
    soil(p, QColor(60, 44, 30));
    // A short thick stem under a domed, kidney-shaped cap with growth rings.
    p.setPen(QPen(QColor(90, 60, 40), 1.2));
    p.setBrush(QColor(150, 110, 70));
    QPainterPath stem;
    // The stem reaches up to y 78 and is drawn before the cap, which covers its upper end.
    stem.moveTo(54, 110);
    stem.quadTo(QPointF(54, 92), QPointF(60, 78));
    stem.lineTo(72, 78);
    stem.quadTo(QPointF(70, 94), QPointF(76, 110));
    stem.closeSubpath();
    p.drawPath(stem);
    QPainterPath c;
    c.moveTo(16, 76);
    c.cubicTo(QPointF(12, 30), QPointF(116, 26), QPointF(114, 72));
    c.cubicTo(QPointF(112, 88), QPointF(84, 86), QPointF(66, 80));
    c.cubicTo(QPointF(48, 88), QPointF(18, 92), QPointF(16, 76));
    QLinearGradient g(0, 34, 0, 88);
    g.setColorAt(0.0, lighter(cap, 0.3));
    g.setColorAt(1.0, darker(cap, 0.35));
    p.setPen(QPen(darker(cap, 0.55), 1.6));
    p.setBrush(g);
    p.drawPath(c);
    p.save();
    // The growth rings are full ellipses around (64, 84), up to 55 x 42.5, and the clip keeps only
    // the parts on the cap. The restore() after them lifts the clip, which would otherwise cut
    // into the rim.
    p.setClipPath(c);
    p.setPen(QPen(with_alpha(lighter(cap, 0.55), 0.8), 1.6));
    p.setBrush(Qt::NoBrush);
    for (int k = 1; k <= 5; ++k) p.drawEllipse(QPointF(64, 84), 11.0 * k, 8.5 * k);
    p.restore();
    p.setPen(QPen(QColor(236, 226, 170), 3, Qt::SolidLine, Qt::RoundCap));
    QPainterPath rim;
    // The rim follows the lower edge of the cap and meets it at (66, 80), so a change to the cap's
    // curves needs the same change here.
    rim.moveTo(20, 80);
    rim.cubicTo(QPointF(40, 90), QPointF(56, 84), QPointF(66, 80));
    rim.cubicTo(QPointF(84, 86), QPointF(108, 88), QPointF(112, 74));
    p.setBrush(Qt::NoBrush);
    p.drawPath(rim);
}

void pill(QPainter& p, QPointF c, double r, const QColor& col, bool swirl) {
    glow(p, c, r * 1.9, with_alpha(col, 0.45));
    // The light is centred up and to the left of the pill. For r 30 the gradient reaches 39
    // pixels, while the far edge is about 46 away, so the lower right rim stays at the darkest
    // colour and looks round.
    QRadialGradient g(c - QPointF(r * 0.35, r * 0.4), r * 1.3);
    g.setColorAt(0.0, lighter(col, 0.65));
    g.setColorAt(0.5, col);
    g.setColorAt(1.0, darker(col, 0.45));
    p.setPen(QPen(darker(col, 0.55), 1.4));
    p.setBrush(g);
    p.drawEllipse(c, r, r);
    if (swirl) {
        // The line scales with the pill but never gets thinner than 1.2: r 30 gives 2.7, and the
        // limit applies below a radius of about 13.
        p.setPen(QPen(with_alpha(lighter(col, 0.5), 0.85), std::max(1.2, r * 0.09), Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        QPainterPath s;
        s.moveTo(c + QPointF(-r * 0.6, r * 0.2));
        s.cubicTo(c + QPointF(-r * 0.4, -r * 0.5), c + QPointF(r * 0.5, -r * 0.3), c + QPointF(r * 0.2, r * 0.15));
        s.cubicTo(c + QPointF(0, r * 0.4), c + QPointF(-r * 0.3, r * 0.1), c + QPointF(-r * 0.05, -r * 0.05));
        p.drawPath(s);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 210));
    p.drawEllipse(c + QPointF(-r * 0.38, -r * 0.42), r * 0.24, r * 0.16);
}

// Spreads count thin triangles evenly around c, each with its base at r0 and its tip at r1. At r0
// 30 a base is about 3.6 pixels wide. Draw them before the object they surround.
void rays(QPainter& p, QPointF c, double r0, double r1, int count, const QColor& col) {
    p.save();
    p.setPen(Qt::NoPen);
    for (int k = 0; k < count; ++k) {
        const double a = k * 2 * M_PI / count;
        QPainterPath ray;
        ray.moveTo(c + QPointF(std::cos(a - 0.06), std::sin(a - 0.06)) * r0);
        ray.lineTo(c + QPointF(std::cos(a), std::sin(a)) * r1);
        ray.lineTo(c + QPointF(std::cos(a + 0.06), std::sin(a + 0.06)) * r0);
        ray.closeSubpath();
        // The gradient is centred on c and reaches zero alpha at r1, so the rays fade along their
        // length and have no hard tips.
        QRadialGradient g(c, r1);
        g.setColorAt(0.0, col);
        g.setColorAt(1.0, with_alpha(col, 0.0));
        p.setBrush(g);
        p.drawPath(ray);
    }
    p.restore();
}

// Grade indexes the colour table directly and must be from 0 to 3. Grade 1 adds sparkles, grade 2
// adds rays, and grade 3 adds more rays and a gold ring.
void cultivation_pill(QPainter& p, int grade) {
    static const QColor cols[] = {QColor(160, 120, 80), QColor(70, 140, 220), QColor(150, 80, 210), qc(C_BASE_GOLD_RICH)};
    const QColor c = cols[grade];
    if (grade >= 2) rays(p, QPointF(64, 62), 30, 62, grade == 3 ? 16 : 10, with_alpha(lighter(c, 0.3), 0.6));
    if (grade == 3) {
        p.setPen(QPen(with_alpha(qc(C_BASE_GOLD_LIGHT), 0.8), 2));
        p.setBrush(Qt::NoBrush);
        // The ring is drawn before the pill, whose body then hides the middle of it, so it shows
        // only at the two sides.
        p.drawEllipse(QPointF(64, 64), 46, 16);
    }
    pill(p, QPointF(64, 62), 30, c, true);
    if (grade >= 1) {
        Rng rng(400 + static_cast<std::uint64_t>(grade));
        // Gives 3, 6 and 9 sparkles for grades 1 to 3. The seed base differs from those of the
        // other graded icons, so their patterns do not repeat.
        for (int k = 0; k < grade * 3; ++k)
            sparkle(p, QPointF(rng.uniform(14, 114), rng.uniform(14, 114)), rng.uniform(3, 7), lighter(c, 0.6));
    }
}

void dish(QPainter& p, const QColor& glaze) {
    QLinearGradient g(0, 90, 0, 112);
    g.setColorAt(0.0, lighter(glaze, 0.35));
    g.setColorAt(1.0, darker(glaze, 0.25));
    p.setPen(QPen(darker(glaze, 0.5), 1.4));
    p.setBrush(g);
    QPainterPath d;
    d.moveTo(16, 92);
    // The curve's lowest point is halfway between the rim and its control point, at y 109. The
    // flat ellipse drawn next covers the straight upper edge and reads as the opening of the dish.
    d.quadTo(QPointF(64, 126), QPointF(112, 92));
    d.closeSubpath();
    p.drawPath(d);
    p.setBrush(lighter(glaze, 0.2));
    p.drawEllipse(QPointF(64, 92), 48, 8);
}

// Grade must be from 0 to 3. The dish comes before the pills, so they appear to rest in it.
void longevity_pill(QPainter& p, int grade) {
    static const QColor cols[] = {QColor(120, 200, 140), QColor(240, 150, 150), QColor(210, 50, 60), QColor(160, 110, 240)};
    const QColor c = cols[grade];
    if (grade >= 2) rays(p, QPointF(64, 66), 28, 62, grade == 3 ? 16 : 10, with_alpha(lighter(c, 0.3), 0.55));
    dish(p, QColor(150, 200, 186));
    if (grade == 0) {
        pill(p, QPointF(48, 82), 14, c, false);
        pill(p, QPointF(78, 84), 13, c, false);
        // The upper pill is drawn last and overlaps the two beneath it, which makes a small heap.
        pill(p, QPointF(63, 68), 15, c, false);
    } else {
        pill(p, QPointF(64, 66), 24, c, false);
        // The mark of long life: a ring of peach leaves round the pill.
        leaf(p, QPointF(48, 84), 18, 7, -70, QColor(90, 160, 90));
        leaf(p, QPointF(80, 84), 18, 7, 70, QColor(90, 160, 90));
    }
    p.setPen(QPen(with_alpha(lighter(c, 0.7), 0.9), 1.5));
    p.setBrush(Qt::NoBrush);
    if (grade >= 1) p.drawEllipse(QPointF(64, 66), 12, 12);
    if (grade == 3) {
        p.setPen(QPen(with_alpha(qc(C_BASE_GOLD_LIGHT), 0.9), 2));
        // Unlike the ring of the cultivation pill, this one is drawn after the pill and so passes
        // in front of it. It relies on the brush having been switched off above.
        p.drawEllipse(QPointF(64, 66), 44, 14);
    }
    Rng rng(500 + static_cast<std::uint64_t>(grade));
    // Sparkle centres stay above y 80, clear of the dish, whose rim begins at y 84. Grade 0 gets
    // none.
    for (int k = 0; k < grade * 3; ++k)
        sparkle(p, QPointF(rng.uniform(14, 114), rng.uniform(14, 80)), rng.uniform(3, 7), lighter(c, 0.6));
}

// Lean is a fraction of the height. With h 50 and lean 0.25 the tip moves 12.5 pixels sideways and
// the shoulders 10, while the base stays in place.
void crystal_shard(QPainter& p, QPointF base, double h, double w, double lean, const QColor& c) {
    QPainterPath s;
    s.moveTo(base + QPointF(-w / 2, 0));
    s.lineTo(base + QPointF(-w / 2 + lean * h * 0.8, -h * 0.78));
    s.lineTo(base + QPointF(lean * h, -h));
    s.lineTo(base + QPointF(w / 2 + lean * h * 0.8, -h * 0.78));
    s.lineTo(base + QPointF(w / 2, 0));
    s.closeSubpath();
    QLinearGradient g(base.x() - w / 2, 0, base.x() + w / 2, 0);
    g.setColorAt(0.0, lighter(c, 0.55));
    g.setColorAt(0.5, c);
    g.setColorAt(1.0, darker(c, 0.35));
    p.setPen(QPen(darker(c, 0.5), 1.3));
    p.setBrush(g);
    p.drawPath(s);
    p.setPen(QPen(with_alpha(QColor(255, 255, 255), 0.7), 1.2));
    p.drawLine(base + QPointF(-w * 0.15, -2), base + QPointF(-w * 0.15 + lean * h * 0.8, -h * 0.75));
}

// Grade must be from 0 to 2, as there are three colours. It raises the glow from 0.3 to 0.6, the
// crystals from 3 to 7 and their height by a factor from 0.8 to 1.04.
void vein(QPainter& p, int grade) {
    static const QColor cols[] = {QColor(140, 200, 230), QColor(60, 180, 200), QColor(170, 110, 240)};
    const QColor c = cols[grade];
    aura(p, c, 58, 0.3 + grade * 0.15);
    // A rock bed.
    QPainterPath rock;
    rock.moveTo(14, 108);
    rock.quadTo(QPointF(20, 82), QPointF(44, 84));
    rock.quadTo(QPointF(64, 74), QPointF(86, 84));
    rock.quadTo(QPointF(110, 82), QPointF(114, 108));
    rock.closeSubpath();
    p.setPen(QPen(QColor(50, 46, 44), 1.5));
    p.setBrush(QColor(110, 104, 98));
    p.drawPath(rock);
    const int count = 3 + grade * 2;
    for (int k = 0; k < count; ++k) {
        const double t = count == 1 ? 0.5 : static_cast<double>(k) / (count - 1);
        const double x = 30 + t * 68;
        // This is 1 in the middle and 0.2 at both ends, so the cluster peaks at its centre. At
        // grade 0 the middle crystal is 51.2 high and the outer ones about 29.4.
        const double centre = 1.0 - std::abs(t - 0.5) * 1.6;
        const double h = (30 + 34 * centre) * (0.8 + grade * 0.12);
        // The lean runs from -0.25 on the left to 0.25 on the right, so the crystals fan outwards.
        // Their bases lie inside the rock drawn before them.
        crystal_shard(p, QPointF(x, 94 - centre * 6), h, 14 + centre * 6, (t - 0.5) * 0.5, k % 2 ? c : lighter(c, 0.15));
    }
    if (grade == 2) {
        // The gold crystal goes on last, in front of the others, and rises from y 92 to y 12.
        crystal_shard(p, QPointF(64, 92), 80, 22, 0, qc(C_BASE_GOLD_LIGHT));
    }
    Rng rng(600 + static_cast<std::uint64_t>(grade));
    for (int k = 0; k < 2 + grade * 3; ++k)
        sparkle(p, QPointF(rng.uniform(16, 112), rng.uniform(10, 70)), rng.uniform(3, 7), lighter(c, 0.6));
}

void marrow(QPainter& p) {
    // An orb of primal essence turning over a lotus stand.
    aura(p, qc(C_BASE_GOLD_WARM), 62, 0.55);
    rays(p, QPointF(64, 54), 30, 64, 14, with_alpha(qc(C_BASE_GOLD_LIGHT), 0.55));
    const QPointF c(64, 54);
    const double r = 30;
    QRadialGradient g(c - QPointF(8, 10), r * 1.3);
    g.setColorAt(0.0, QColor(255, 250, 220));
    g.setColorAt(0.6, QColor(120, 220, 230));
    g.setColorAt(1.0, QColor(30, 90, 140));
    p.setPen(QPen(QColor(30, 70, 110), 1.5));
    p.setBrush(g);
    p.drawEllipse(c, r, r);
    // Two swirling currents inside.
    p.save();
    QPainterPath orb;
    orb.addEllipse(c, r, r);
    p.setClipPath(orb);
    QPainterPath swirl;
    // Builds one half of a yin-yang shape. The path bulges right through the upper half, left
    // through the lower half, and returns to the top along the left side of the orb. The clip
    // holds it within the orb's outline.
    swirl.moveTo(c + QPointF(0, -r));
    swirl.arcTo(QRectF(c.x() - r / 2, c.y() - r, r, r), 90, -180);
    swirl.arcTo(QRectF(c.x() - r / 2, c.y(), r, r), 90, 180);
    swirl.arcTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 270, -180);
    p.setPen(Qt::NoPen);
    p.setBrush(with_alpha(qc(C_BASE_GOLD_RICH), 0.7));
    p.drawPath(swirl);
    p.restore();
    p.setBrush(QColor(255, 255, 255, 220));
    p.drawEllipse(c + QPointF(-11, -13), 7, 4);
    // Lotus stand.
    const QColor petal(236, 140, 170);
    for (int k = -2; k <= 2; ++k) {
        p.save();
        // The petals are 12 pixels apart and turn by 18 degrees each, from -36 to 36. The
        // transform is saved and restored for each one, as the shifts and turns would otherwise
        // add up.
        p.translate(64 + k * 12, 100);
        p.rotate(k * 18);
        QPainterPath pe;
        pe.moveTo(0, 8);
        pe.quadTo(QPointF(12, -6), QPointF(0, -20));
        pe.quadTo(QPointF(-12, -6), QPointF(0, 8));
        QLinearGradient pg(0, -20, 0, 8);
        pg.setColorAt(0.0, lighter(petal, 0.4));
        pg.setColorAt(1.0, darker(petal, 0.2));
        p.setPen(QPen(darker(petal, 0.45), 1.2));
        p.setBrush(pg);
        p.drawPath(pe);
        p.restore();
    }
    p.setPen(QPen(QColor(40, 100, 60), 1.2));
    p.setBrush(QColor(70, 150, 90));
    // Drawn after the petals, so the green base covers their lower ends.
    p.drawEllipse(QPointF(64, 112), 34, 7);
    Rng rng(700);
    for (int k = 0; k < 8; ++k)
        sparkle(p, QPointF(rng.uniform(12, 116), rng.uniform(10, 96)), rng.uniform(3, 7), QColor(255, 246, 200));
}

// ---------------------------------------------------------------------------
// Manuals: a thread-bound book for a master skill, a scroll with a sword for
// a martial one; the grade shows in the cover's colour and its character.

struct Grade {
    const char* key;
    QString mark;
    QColor cover;
    QColor glow_c;
};

// The order is from lowest to highest, and a caller uses the position in this list as the level.
// The first entry has a transparent glow, which has no effect since level 0 draws no aura, rays or
// sparkles.
std::vector<Grade> grades() {
    return {
        {"fan", QStringLiteral("凡"), qc(C_BASE_GRAY_BRONZE), QColor(0, 0, 0, 0)},
        {"ling", QStringLiteral("灵"), QColor(40, 150, 110), QColor(120, 230, 170)},
        {"xian", QStringLiteral("仙"), qc(C_BASE_PURPLE_HARD), QColor(190, 140, 255)},
        {"shen", QStringLiteral("神"), qc(C_BASE_GOLD_RICH), qc(C_BASE_GOLD_HIGHLIGHT)},
    };
}

void label_strip(QPainter& p, const QRectF& r, const QString& mark, const QColor& ink) {
    p.setPen(QPen(darker(qc(C_BASE_GRAY_TEXT), 0.4), 1.2));
    p.setBrush(qc(C_BASE_GRAY_TEXT));
    p.drawRect(r);
    // The font size depends on the width alone, so the strip suits a single character: a strip 20
    // wide gives a size of 15.6. The pen is then changed because drawText() takes its colour from
    // it.
    p.setFont(cjk_font(r.width() * 0.78));
    p.setPen(ink);
    p.drawText(r, Qt::AlignCenter, mark);
}

void master_book(QPainter& p, const Grade& g, int level) {
    // Levels 1 to 3 give strengths of 0.37, 0.49 and 0.61, so each grade glows more than the one
    // before.
    if (level > 0) aura(p, g.glow_c, 60, 0.25 + level * 0.12);
    if (level == 3) rays(p, QPointF(64, 64), 36, 64, 16, with_alpha(g.glow_c, 0.5));
    p.save();
    // Moves the origin to the middle of the book, so the numbers below are offsets from its centre
    // and the whole book tilts as one.
    p.translate(64, 66);
    p.rotate(-8);
    const QRectF cover(-34, -44, 68, 88);
    // Page block showing at the edge.
    p.setPen(QPen(QColor(150, 130, 100), 1));
    p.setBrush(QColor(240, 228, 200));
    // The pages are the cover's rectangle shifted right and down and drawn first, which leaves a
    // strip of 5 and 4 pixels showing along two edges.
    p.drawRect(cover.translated(5, 4));
    QLinearGradient cg(cover.topLeft(), cover.bottomRight());
    cg.setColorAt(0.0, lighter(g.cover, 0.25));
    cg.setColorAt(1.0, darker(g.cover, 0.35));
    p.setPen(QPen(darker(g.cover, 0.6), 1.6));
    p.setBrush(cg);
    p.drawRect(cover);
    // Binding thread along the spine.
    p.setPen(QPen(darker(g.cover, 0.6), 1));
    p.setBrush(QColor(240, 236, 220));
    for (int k = 0; k < 5; ++k) {
        // The five holes fall at -34, -17, 0, 17 and 34, evenly spread about the centre of the
        // spine.
        const double y = cover.top() + 10 + k * 17;
        p.drawEllipse(QPointF(cover.left() + 6, y), 2, 2);
    }
    p.setPen(QPen(QColor(240, 236, 220), 1.4));
    p.drawLine(QPointF(cover.left() + 6, cover.top() + 8), QPointF(cover.left() + 6, cover.bottom() - 8));
    // Frame on the cover, title strip, and a taiji.
    p.setPen(QPen(with_alpha(qc(C_BASE_GOLD_LIGHT), 0.8), 1.4));
    p.setBrush(Qt::NoBrush);
    // The left side is inset by 12 to leave room for the thread, which runs 6 pixels in from the
    // edge.
    p.drawRect(cover.adjusted(12, 5, -5, -5));
    label_strip(p, QRectF(cover.left() + 18, cover.top() + 10, 20, 48), g.mark, darker(g.cover, 0.55));
    const QPointF tc(cover.left() + 50, cover.top() + 62);
    p.setPen(QPen(qc(C_BASE_GOLD_LIGHT), 1.2));
    p.setBrush(QColor(245, 240, 225));
    p.drawEllipse(tc, 10, 10);
    QPainterPath yin;
    // The dark half goes down the left side of the circle, then returns to the top through two
    // small arcs, one bending left below the centre and one bending right above it. The light half
    // is the disc already drawn beneath.
    yin.moveTo(tc + QPointF(0, -10));
    yin.arcTo(QRectF(tc.x() - 10, tc.y() - 10, 20, 20), 90, 180);
    yin.arcTo(QRectF(tc.x() - 5, tc.y(), 10, 10), 270, -180);
    yin.arcTo(QRectF(tc.x() - 5, tc.y() - 10, 10, 10), 270, 180);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 30, 36));
    p.drawPath(yin);
    // Ends the tilt before the sparkles, whose positions are given in canvas coordinates.
    p.restore();
    Rng rng(800 + static_cast<std::uint64_t>(level));
    for (int k = 0; k < level * 3; ++k)
        sparkle(p, QPointF(rng.uniform(12, 116), rng.uniform(12, 116)), rng.uniform(3, 7), lighter(g.glow_c, 0.5));
}

void martial_scroll(QPainter& p, const Grade& g, int level) {
    if (level > 0) aura(p, g.glow_c, 60, 0.25 + level * 0.12);
    if (level == 3) rays(p, QPointF(64, 64), 36, 64, 16, with_alpha(g.glow_c, 0.5));
    // A sword behind the scroll, point up to the right.
    p.save();
    p.translate(60, 66);
    // The sword is drawn upright and turned 40 degrees clockwise. Its tip, 76 above the origin,
    // ends near (109, 8), so a longer blade would soon leave the canvas.
    p.rotate(40);
    QLinearGradient bg(-5, 0, 5, 0);
    bg.setColorAt(0.0, QColor(240, 244, 250));
    bg.setColorAt(1.0, QColor(140, 150, 170));
    p.setPen(QPen(QColor(70, 76, 90), 1.2));
    p.setBrush(bg);
    QPainterPath blade;
    blade.moveTo(-5, 30);
    blade.lineTo(-5, -62);
    blade.lineTo(0, -76);
    blade.lineTo(5, -62);
    blade.lineTo(5, 30);
    blade.closeSubpath();
    p.drawPath(blade);
    p.setBrush(qc(C_BASE_GOLD));
    // The guard spans 28 to 34 and covers the end of the blade at 30, which hides the join. Grip
    // and pommel continue below it.
    p.drawRect(QRectF(-14, 28, 28, 6));
    p.setBrush(QColor(90, 40, 30));
    p.drawRect(QRectF(-3.5, 34, 7, 20));
    p.setBrush(qc(C_BASE_GOLD));
    p.drawEllipse(QPointF(0, 57), 5, 5);
    p.restore();
    // The scroll, rolled at both ends, tied with a cord.
    p.save();
    p.translate(64, 70);
    p.rotate(-14);
    const QRectF sheet(-40, -22, 80, 44);
    p.setPen(QPen(QColor(150, 126, 90), 1.2));
    p.setBrush(QColor(242, 230, 200));
    p.drawRect(sheet);
    QLinearGradient rg(0, -26, 0, 26);
    rg.setColorAt(0.0, lighter(g.cover, 0.3));
    rg.setColorAt(1.0, darker(g.cover, 0.4));
    p.setPen(QPen(darker(g.cover, 0.6), 1.4));
    p.setBrush(rg);
    // Each roller overlaps the sheet by 6 pixels, so the paper seems to wind into it. The gradient
    // runs from top to bottom, which lets both share it.
    p.drawRoundedRect(QRectF(-48, -26, 14, 52), 5, 5);
    p.drawRoundedRect(QRectF(34, -26, 14, 52), 5, 5);
    p.setBrush(qc(C_BASE_GOLD));
    for (double x : {-41.0, 41.0}) {
        p.drawEllipse(QPointF(x, -28), 4, 3);
        p.drawEllipse(QPointF(x, 28), 4, 3);
    }
    // Lines of text, the grade's character and a red seal.
    p.setPen(QPen(QColor(80, 60, 40, 170), 1.4));
    // Draws four upright lines at 6, 12, 18 and 24, to the right of the label. The seal is painted
    // afterwards over the lower end of the last one.
    for (double x = 6; x < 30; x += 6) p.drawLine(QPointF(x, -16), QPointF(x, 16));
    label_strip(p, QRectF(-30, -18, 24, 36), g.mark, darker(g.cover, 0.5));
    p.setPen(Qt::NoPen);
    p.setBrush(qc(C_BASE_RED_ROSE));
    p.drawRect(QRectF(22, 8, 8, 8));
    p.restore();
    Rng rng(900 + static_cast<std::uint64_t>(level));
    for (int k = 0; k < level * 3; ++k)
        sparkle(p, QPointF(rng.uniform(12, 116), rng.uniform(12, 116)), rng.uniform(3, 7), lighter(g.glow_c, 0.5));
}

// Runs draw before it returns, which is why callers may capture loop variables by reference. A
// null sheet means that no copy is kept.
void write_icon(const QString& rel, const std::function<void(QPainter&)>& draw, std::vector<QImage>* sheet) {
    QImage img = canvas();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    // The painter is closed before the image is saved and copied, so nothing still holds it open
    // for drawing.
    p.end();
    save_image(img, out_path(rel));
    if (sheet) sheet->push_back(img);
}

}  // namespace

void make_item_icons(const QString& debug_dir) {
    std::vector<QImage> sheet;
    const QString items = QStringLiteral("textures/icons/items/");
    // The entries pair up by index with herb_files below. Quality rises along the list through
    // more leaves, a larger scale, a stronger glow and more sparkles.
    const HerbLook herbs[] = {
        {QColor(90, 170, 80), QColor(0, 0, 0, 0), QColor(150, 230, 150), 3, 0.85, false, 0.0, 0},
        {QColor(70, 160, 90), QColor(240, 240, 250), QColor(160, 240, 190), 5, 0.95, false, 0.3, 2},
        {QColor(40, 140, 110), QColor(120, 190, 255), QColor(120, 200, 255), 6, 1.05, true, 0.45, 4},
        {QColor(150, 220, 200), qc(C_BASE_GOLD_HIGHLIGHT), qc(C_BASE_GOLD_LIGHT), 7, 1.12, true, 0.65, 8},
    };
    const char* herb_files[] = {"herb_basic.png", "herb_fine.png", "herb_thousand.png", "herb_immortal.png"};
    for (int k = 0; k < 4; ++k) write_icon(items + herb_files[k], [&](QPainter& p) { herb(p, herbs[k]); }, &sheet);
    write_icon(items + "longevity_yellow.png", [](QPainter& p) { sprouts(p); }, &sheet);
    write_icon(items + "longevity_green.png", [](QPainter& p) { lingzhi(p, QColor(60, 160, 110), QColor(140, 240, 190)); },
               &sheet);
    write_icon(items + "longevity_crimson.png",
               [](QPainter& p) {
                   herb(p, HerbLook{QColor(190, 40, 50), QColor(255, 90, 90), QColor(255, 80, 80), 6, 1.0, true, 0.45, 3});
               },
               &sheet);
    write_icon(items + "longevity_celestial.png",
               [](QPainter& p) {
                   // The cloud comes first so that the plant and its soil stand in front of it.
                   curl_cloud(p, QPointF(64, 108), 44, QColor(240, 244, 255, 230), QColor(170, 180, 230), false);
                   herb(p, HerbLook{QColor(110, 110, 220), qc(C_BASE_GOLD_HIGHLIGHT), QColor(180, 160, 255), 7, 1.1,
                                    false, 0.65, 9});
               },
               &sheet);
    const char* pill_files[] = {"pill_low.png", "pill_mid.png", "pill_high.png", "pill_supreme.png"};
    for (int k = 0; k < 4; ++k) write_icon(items + pill_files[k], [k](QPainter& p) { cultivation_pill(p, k); }, &sheet);
    const char* lpill_files[] = {"longevity_pill_low.png", "longevity_pill_mid.png", "longevity_pill_high.png",
                                 "longevity_pill_supreme.png"};
    for (int k = 0; k < 4; ++k) write_icon(items + lpill_files[k], [k](QPainter& p) { longevity_pill(p, k); }, &sheet);
    const char* vein_files[] = {"vein_low.png", "vein_mid.png", "vein_high.png"};
    for (int k = 0; k < 3; ++k) write_icon(items + vein_files[k], [k](QPainter& p) { vein(p, k); }, &sheet);
    write_icon(items + "marrow_hunyuan.png", [](QPainter& p) { marrow(p); }, &sheet);

    // The list is kept in a variable because both loops take references into it, and those have to
    // stay valid while the icons are drawn.
    const auto gs = grades();
    for (int k = 0; k < 4; ++k) {
        const Grade& g = gs[static_cast<std::size_t>(k)];
        write_icon(QStringLiteral("textures/icons/skills/master_%1.png").arg(QLatin1String(g.key)),
                   [&](QPainter& p) { master_book(p, g, k); }, &sheet);
    }
    for (int k = 0; k < 4; ++k) {
        const Grade& g = gs[static_cast<std::size_t>(k)];
        write_icon(QStringLiteral("textures/icons/martials/martial_%1.png").arg(QLatin1String(g.key)),
                   [&](QPainter& p) { martial_scroll(p, g, k); }, &sheet);
    }
    // The icons are already saved by now, so without a debug folder only the preview is skipped.
    if (debug_dir.isEmpty()) return;
    // The warehouse shows icons in navy wells of about 86 pixels.
    std::vector<QImage> wells;
    for (const QImage& icon : sheet) {
        QImage w(96, 96, QImage::Format_ARGB32_Premultiplied);
        w.fill(qc(C_BASE_NAVY_ICON));
        QPainter p(&w);
        // Icons shrink here from 128 to 84 pixels, and smooth scaling keeps thin lines from
        // breaking up. The offset of 6 centres them in the 96 pixel well.
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(6, 6, 84, 84), icon);
        p.end();
        wells.push_back(w);
    }
    save_image(contact_sheet(wells, 8, QSize(96, 96), qc(C_BASE_NAVY), 8), debug_dir + "/icons_sheet.png");
}

}  // namespace art
