/*
 * Paints a fixed set of 120 portraits, 60 per gender, and writes each as a PNG, plus two contact
 * sheets when a debug folder is given. For each portrait the outer loop asks for a look, paints it
 * into a fresh image and saves it. The painting goes from back to front on one shared QPainter:
 * backdrop, hair behind the head, body, face, features, front hair, ornaments and front tails, so
 * the call order decides what covers what. Sizes are mostly shares of the face's half width and
 * height, so hair, beard and ornaments follow the face. Random draws come from one generator per
 * portrait, and their order is part of the result.
 */
#include "portraits.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <cmath>
#include <vector>

#include "art_kit.h"
#include "portrait_look.h"
#include "scenery.h"

namespace art {

namespace {

// Side of the square image. Many shapes end at S + 2 or S + 4, past the lower edge, so that their
// closing outline is never seen along the bottom of the picture.
constexpr int S = 256;
constexpr double CX = 128.0;
constexpr double CY = 116.0;  // face centre: the screens' round mask is centred on the picture

// Plain linear mix: t = 0 gives a and t = 1 gives b. Nesting it twice, as strand and the side
// braid do, gives a point on a quadratic Bezier curve.
QPointF lerp_pt(QPointF a, QPointF b, double t) { return a + (b - a) * t; }

// A strand of hair: a quadratic curve from a to b through ctrl, w0 wide at a
// and w1 wide at b.
QPainterPath strand(QPointF a, QPointF ctrl, QPointF b, double w0, double w1) {
    // The two edges are collected separately while walking from a to b, then joined into one
    // closed outline: left forwards, right backwards. With n = 14 that is 15 points a side, 30 in
    // all.
    std::vector<QPointF> left;
    std::vector<QPointF> right;
    const int n = 14;
    for (int i = 0; i <= n; ++i) {
        const double t = static_cast<double>(i) / n;
        // Point on the curve at t. For a = (0, 0), ctrl = (10, 20), b = (20, 0) and t = 0.5 the
        // inner mixes are (5, 10) and (15, 10), so p is (10, 10).
        const QPointF p = lerp_pt(lerp_pt(a, ctrl, t), lerp_pt(ctrl, b, t), t);
        // Twice the difference of the same two inner points is the curve's tangent. In the example
        // above it is (20, 0), which gives the normal (0, 1); with widths 10 and 2 the half width
        // is 3, so the edges lie at (10, 13) and (10, 7).
        const QPointF d = (lerp_pt(ctrl, b, t) - lerp_pt(a, ctrl, t)) * 2.0;
        const double len = std::hypot(d.x(), d.y());
        // The tangent vanishes where the control point coincides with an end. A zero normal then
        // puts both edges on the centre line instead of dividing by zero.
        const QPointF nrm = len > 0 ? QPointF(-d.y() / len, d.x() / len) : QPointF(0, 0);
        const double w = lerp(w0, w1, t) / 2.0;
        left.push_back(p + nrm * w);
        right.push_back(p - nrm * w);
    }
    // The right edge must be appended in reverse. In forward order the outline would jump from the
    // end of the strand back to its start and cross itself.
    left.insert(left.end(), right.rbegin(), right.rend());
    return path_of(left, true);
}

// Merges overlapping pieces into one outline. A new QPainterPath fills by the odd-even rule, which
// would leave holes where pieces overlap, and stroking the pieces unmerged would show their inner
// edges. The path is taken by value, so the caller's fill rule is not touched.
QPainterPath united(QPainterPath a) {
    a.setFillRule(Qt::WindingFill);
    return a.simplified();
}

// Draws one portrait. It keeps references to the look and the QPainter, so both must outlive it.
// The drawing methods leave their pen and brush set when they return, so a new method has to set
// its own and not rely on what was there before.
struct Painter {
    const Look& L;
    QPainter& p;
    // Shared by back_hair and hairline, in that order. Adding or removing a draw in back_hair
    // therefore also changes the fringe of portraits with hair behind the head. Look.seed itself
    // is used directly for the ridge in backdrop, which leaves this sequence alone.
    Rng rng;
    QColor hair_dark, hair_light, skin_shade, skin_light, line;
    double fw, fh;

    // Derives the shades that the methods share. Lightness above 0.6 counts as light hair: it is
    // darkened less and lightened more than dark hair. The same threshold is used again for the
    // brows.
    Painter(const Look& look, QPainter& painter)
        : L(look), p(painter), rng(look.seed + 5), fw(look.face_w), fh(look.face_h) {
        hair_dark = darker(L.hair, L.hair.lightnessF() > 0.6 ? 0.28 : 0.35);
        hair_light = lighter(L.hair, L.hair.lightnessF() > 0.6 ? 0.4 : 0.28);
        skin_shade = mix(L.skin, QColor(200, 120, 110), 0.28);
        skin_light = lighter(L.skin, 0.35);
        // Colour of the lash lines and lids. Derived from the hair, it would turn out pale on
        // light hair, so the next statement replaces it there with a fixed dark grey.
        line = mix(darker(L.hair, 0.5), QColor(60, 30, 30), 0.5);
        if (L.hair.lightnessF() > 0.6) line = QColor(70, 60, 66);
    }

    // Vertical gradient between two heights in drawing coordinates: light at the top, the plain
    // hair colour at 35 percent, dark at the bottom.
    QBrush hair_brush(double top, double bottom) const {
        QLinearGradient g(0, top, 0, bottom);
        g.setColorAt(0.0, hair_light);
        g.setColorAt(0.35, L.hair);
        g.setColorAt(1.0, hair_dark);
        return QBrush(g);
    }

    // The gradient is fitted to the path's own bounding box, so a small bun runs through the full
    // range from light to dark just as a long mane does. Pieces that should shade as one mass have
    // to be merged into one path before the call.
    void fill_hair(const QPainterPath& path) {
        const QRectF b = path.boundingRect();
        p.setPen(QPen(darker(hair_dark, 0.3), 1.4));
        p.setBrush(hair_brush(b.top(), b.bottom()));
        p.drawPath(path);
    }

    // -----------------------------------------------------------------------
    void backdrop() {
        // Drawn before paint() enlarges the figure, so these are plain image coordinates. The
        // gradient's radius is 192; the lower corners lie about 197 from its centre and so have
        // already reached back_b.
        QRadialGradient g(QPointF(CX, CY - 10), S * 0.75);
        g.setColorAt(0.0, lighter(L.back_a, 0.25));
        g.setColorAt(0.55, L.back_a);
        g.setColorAt(1.0, L.back_b);
        p.fillRect(QRectF(0, 0, S, S), g);
        // A faint halo behind the head and a far ridge at the bottom.
        p.setPen(QPen(with_alpha(QColor(255, 255, 255), 0.35), 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(CX, CY - 8), 98, 98);
        std::vector<Peak> peaks{{40, 80, 60, 1.4, 1.2}, {150, 90, 80, 1.5, 1.3}, {230, 70, 55, 1.3, 1.2}};
        // The ridge takes its shape from the seed rather than from rng, so changing it does not
        // disturb the hair.
        const Skyline sky = make_skyline(S, 236, peaks, 6, L.seed);
        p.setPen(Qt::NoPen);
        p.setBrush(with_alpha(L.back_b, 0.45));
        p.drawPath(sky.shape(S));
        for (int i = 0; i < 2; ++i) {
            // The two clouds always stand on opposite sides, and the parity of the index decides
            // which side is higher. For index 5 the upper one is at x = 222, y = 60 + 12 = 72 and
            // the lower one at x = 34, y = 182.
            const bool left = (L.index + i) % 2 == 0;
            curl_cloud(p, QPointF(left ? 34 : 222, 60 + i * 110 + (L.index % 3) * 6), 30,
                       with_alpha(QColor(255, 255, 255), 0.18), with_alpha(QColor(255, 255, 255), 0.35), !left);
        }
    }

    // -----------------------------------------------------------------------
    void back_hair() {
        // Ellipse behind the skull, added to each of the back styles so that no gap shows between
        // the hanging hair and the cap that front_hair draws later. With fw = 46 and fh = 56 it
        // spans y from 46 to about 152.
        const QRectF top(CX - fw * 1.18, CY - fh * 1.25, fw * 2.36, fh * 1.9);
        QPainterPath path;
        switch (L.back) {
            case BackHair::None:
                // Leaves before any random draw, so a portrait without back hair starts its fringe
                // at the beginning of the sequence.
                return;
            case BackHair::Long: {
                path.moveTo(CX - fw * 1.15, CY - fh * 0.4);
                path.cubicTo(QPointF(CX - fw * 1.35, CY + fh * 0.6), QPointF(CX - fw * 1.7, CY + fh * 1.4),
                             QPointF(CX - fw * 1.75, S + 4));
                path.lineTo(CX + fw * 1.75, S + 4);
                path.cubicTo(QPointF(CX + fw * 1.7, CY + fh * 1.4), QPointF(CX + fw * 1.35, CY + fh * 0.6),
                             QPointF(CX + fw * 1.15, CY - fh * 0.4));
                path.closeSubpath();
                path.addEllipse(top);
                break;
            }
            case BackHair::Shoulder: {
                path.moveTo(CX - fw * 1.15, CY - fh * 0.4);
                path.cubicTo(QPointF(CX - fw * 1.3, CY + fh * 0.5), QPointF(CX - fw * 1.45, CY + fh * 1.0),
                             QPointF(CX - fw * 1.3, CY + fh * 1.35));
                path.quadTo(QPointF(CX, CY + fh * 1.2), QPointF(CX + fw * 1.3, CY + fh * 1.35));
                path.cubicTo(QPointF(CX + fw * 1.45, CY + fh * 1.0), QPointF(CX + fw * 1.3, CY + fh * 0.5),
                             QPointF(CX + fw * 1.15, CY - fh * 0.4));
                path.closeSubpath();
                path.addEllipse(top);
                break;
            }
            case BackHair::Ponytail: {
                // Even indices swing the tail to the right of the picture, odd ones to the left.
                // Top::RibbonTail uses the same parity and the same 0.3 * fw offset, so its knot
                // sits on the root of this tail; change both together.
                const double side = L.index % 2 == 0 ? 1.0 : -1.0;
                path.addPath(strand(QPointF(CX + side * fw * 0.3, CY - fh * 1.15),
                                    QPointF(CX + side * fw * 2.0, CY - fh * 0.9),
                                    QPointF(CX + side * fw * 1.65, CY + fh * 1.6), fw * 0.75, fw * 0.12));
                // The skull ellipse is made narrower and shorter here, since the hair is drawn up
                // into the tail and should not hang behind the jaw.
                path.addEllipse(top.adjusted(fw * 0.1, 0, -fw * 0.1, -fh * 0.3));
                break;
            }
        }
        // Merged first, so that the outline, the gradient and the clip below all work on a single
        // silhouette.
        const QPainterPath mass = united(path);
        fill_hair(mass);
        // Strands give the mass some texture.
        p.save();
        // Keeps the random strands inside the silhouette. The save and restore around it matter
        // because the clip would otherwise cut everything drawn afterwards.
        p.setClipPath(mass);
        p.setPen(QPen(with_alpha(hair_dark, 0.6), 1.2));
        p.setBrush(Qt::NoBrush);
        // Three strands a side, alternating left and right. Each takes three random numbers, 18 in
        // all, which fixes where hairline continues in the sequence.
        for (int i = 0; i < 6; ++i) {
            const double side = i % 2 == 0 ? -1.0 : 1.0;
            const double x0 = CX + side * fw * rng.uniform(1.0, 1.2);
            QPainterPath s;
            s.moveTo(x0, CY);
            s.quadTo(QPointF(x0 + side * fw * 0.3, CY + fh * 0.8), QPointF(x0 + side * fw * rng.uniform(0.3, 0.6),
                                                                          CY + fh * rng.uniform(1.1, 1.9)));
            p.drawPath(s);
        }
        p.restore();
    }

    // -----------------------------------------------------------------------
    void body() {
        // The neck starts well above the chin, which is at about 1.02 * fh, and face() later
        // covers its upper end. This avoids a seam under the jaw.
        const double neck_top = CY + fh * 0.6;
        // Anchor for robe, mantle, collar and shoulder pieces. It follows the chin: with fh = 56
        // it is 116 + 56 + 16 = 188, so a longer face pushes the whole dress down.
        const double yn = CY + fh + 16;  // where the collar meets the neck
        const double nw = fw * 0.34;
        // Neck.
        QLinearGradient ng(0, neck_top, 0, yn);
        ng.setColorAt(0.0, skin_shade);
        ng.setColorAt(0.5, L.skin);
        p.setPen(Qt::NoPen);
        p.setBrush(ng);
        // Runs 12 units below yn, while the robe begins at yn - 4, so the robe overlaps the neck
        // and no backdrop can show between them.
        p.drawRect(QRectF(CX - nw, neck_top, nw * 2, yn - neck_top + 12));

        // Shoulders and robe.
        const double sh = L.female ? 100 : 114;
        QPainterPath robe;
        robe.moveTo(CX - nw - 4, yn - 4);
        robe.cubicTo(QPointF(CX - nw - 30, yn + 2), QPointF(CX - sh, yn + 8), QPointF(CX - sh - 8, yn + 48));
        robe.lineTo(CX - sh - 18, S + 2);
        robe.lineTo(CX + sh + 18, S + 2);
        robe.lineTo(CX + sh + 8, yn + 48);
        robe.cubicTo(QPointF(CX + sh, yn + 8), QPointF(CX + nw + 30, yn + 2), QPointF(CX + nw + 4, yn - 4));
        robe.closeSubpath();
        QLinearGradient rg(0, yn, 0, S);
        rg.setColorAt(0.0, lighter(L.robe, 0.16));
        rg.setColorAt(1.0, darker(L.robe, 0.22));
        p.setPen(QPen(darker(L.robe, 0.45), 1.5));
        p.setBrush(rg);
        p.drawPath(robe);
        // Folds.
        p.setPen(QPen(with_alpha(darker(L.robe, 0.35), 0.6), 1.5));
        // The side loops here and below run over -1 and +1. Multiplying each x offset by side
        // mirrors the shape about the centre line.
        for (int side = -1; side <= 1; side += 2) {
            QPainterPath f;
            f.moveTo(CX + side * (sh - 14), yn + 30);
            f.quadTo(QPointF(CX + side * (sh - 24), yn + 60), QPointF(CX + side * (sh - 20), S));
            p.drawPath(f);
        }

        if (L.robe_kind == Robe::Layered) {
            // An outer mantle open at the front.
            QPainterPath mantle;
            mantle.moveTo(CX - nw - 14, yn - 2);
            mantle.cubicTo(QPointF(CX - sh + 8, yn + 4), QPointF(CX - sh - 10, yn + 30), QPointF(CX - sh - 20, S + 2));
            mantle.lineTo(CX - 54, S + 2);
            mantle.quadTo(QPointF(CX - 44, yn + 40), QPointF(CX - nw - 14, yn - 2));
            // Only the left half is laid out. It is copied before the mirrored half is appended,
            // because addPath changes mantle itself.
            QPainterPath other = mantle;
            QTransform flip;
            // Calls on a QTransform act on a point in reverse order: first x is negated, then 2 *
            // CX is added. The hem corner at x = 74 lands at 256 - 74 = 182, which leaves the
            // front open between the two. Swapping the calls would throw the mirrored half off the
            // picture.
            flip.translate(2 * CX, 0);
            flip.scale(-1, 1);
            mantle.addPath(flip.map(other));
            const QColor outer = mix(L.trim, L.robe, 0.35);
            p.setPen(QPen(darker(outer, 0.4), 1.4));
            p.setBrush(outer);
            p.drawPath(mantle);
        }

        // Under-robe showing in the crossed collar.
        QPainterPath under;
        under.moveTo(CX - nw - 6, yn - 6);
        under.lineTo(CX + nw + 6, yn - 6);
        under.lineTo(CX + 6, yn + 52);
        under.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(L.inner);
        p.drawPath(under);
        // The crossed collar: the left panel laps over the right.
        const double band = 11;
        p.setPen(QPen(L.trim, band, Qt::SolidLine, Qt::FlatCap));
        // This band goes first so that the one starting at the right of the picture, which is the
        // wearer's left, lies on top. Swapping the two draws would reverse the lap of the robe.
        p.drawLine(QPointF(CX - nw - 2, yn - 8), QPointF(CX + 10, yn + 40));
        p.setPen(QPen(darker(L.trim, 0.3), 1.2));
        p.setPen(QPen(L.trim, band, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(CX + nw + 2, yn - 8), QPointF(CX - 40, S + 4));
        // Thin edges for the upper band alone. They are offset by half its width, 5.5 across, and
        // by 3.3 vertically at the neck because the band runs at a slant.
        p.setPen(QPen(with_alpha(darker(L.trim, 0.45), 0.9), 1.3));
        p.drawLine(QPointF(CX + nw + 2 - band * 0.5, yn - 8 - band * 0.3), QPointF(CX - 40 - band * 0.5, S + 4));
        p.drawLine(QPointF(CX + nw + 2 + band * 0.5, yn - 8 + band * 0.3), QPointF(CX - 40 + band * 0.5, S + 4));

        if (L.robe_kind == Robe::Armoured) {
            // Shoulder guards of lacquer and metal.
            for (int side = -1; side <= 1; side += 2) {
                QPainterPath guard;
                // Centre of the guard, near the end of the shoulder. All its points are offsets
                // from here with x multiplied by side, so editing one number keeps both guards
                // symmetrical.
                const QPointF c(CX + side * (sh - 10), yn + 30);
                guard.moveTo(c + QPointF(-side * 30, -20));
                guard.quadTo(c + QPointF(side * 26, -30), c + QPointF(side * 30, 18));
                guard.quadTo(c + QPointF(0, 26), c + QPointF(-side * 26, 6));
                guard.closeSubpath();
                QLinearGradient gg(c.x(), c.y() - 30, c.x(), c.y() + 20);
                gg.setColorAt(0.0, lighter(L.accent, 0.2));
                gg.setColorAt(1.0, darker(L.accent, 0.4));
                p.setPen(QPen(darker(L.accent, 0.6), 1.5));
                p.setBrush(gg);
                p.drawPath(guard);
                p.setPen(QPen(with_alpha(darker(L.accent, 0.55), 0.8), 1.2));
                // Two curved ridges, 9 units apart: they start at -3 and 6 relative to the guard's
                // centre and end at 9 and 18.
                for (int k = 1; k <= 2; ++k) {
                    QPainterPath scale;
                    scale.moveTo(c + QPointF(-side * 24, -12 + k * 9));
                    scale.quadTo(c + QPointF(side * 8, -16 + k * 9), c + QPointF(side * 26, k * 9));
                    p.drawPath(scale);
                }
            }
        }
        if (L.robe_kind == Robe::Scarf) {
            // A light silk scarf draped over both shoulders.
            p.setPen(QPen(with_alpha(lighter(L.ribbon, 0.5), 0.9), 1.2));
            // Partly transparent, so the robe and its folds stay visible through the cloth.
            p.setBrush(with_alpha(lighter(L.ribbon, 0.3), 0.7));
            for (int side = -1; side <= 1; side += 2) {
                p.drawPath(strand(QPointF(CX + side * (nw + 22), yn + 2), QPointF(CX + side * (sh - 6), yn - 2),
                                  QPointF(CX + side * (sh + 4), S + 4), 12, 20));
            }
        }
        // A jade pendant or a knot at the collar for some.
        if (L.index % 4 == 3) {
            p.setPen(QPen(darker(L.accent, 0.5), 1));
            p.setBrush(L.accent);
            p.drawEllipse(QPointF(CX - 18, S - 30), 6, 6);
            p.setBrush(darker(L.accent, 0.3));
            p.drawEllipse(QPointF(CX - 18, S - 30), 2.2, 2.2);
        }
    }

    // -----------------------------------------------------------------------
    QPainterPath face_shape() const {
        // Right half of the outline from the crown down to the chin. Jaw and chin are shares of
        // fw, so they alter the lower face without moving the cheeks. Both face() and front_hair()
        // call this; it uses no random numbers, so the hair's shadow is clipped to exactly the
        // face that was painted.
        std::vector<QPointF> r{
            {CX, CY - fh * 0.98},
            {CX + fw * 0.72, CY - fh * 0.88},
            {CX + fw * 1.02, CY - fh * 0.35},
            {CX + fw * 1.0, CY + fh * 0.18},
            {CX + fw * L.jaw * 1.12, CY + fh * 0.62},
            {CX + fw * L.chin, CY + fh * 0.97},
            {CX, CY + fh * 1.02},
        };
        std::vector<QPointF> all = r;
        // Continues up the left side by mirroring each point as 2 * CX - x, for example 174 to 82.
        // The first and last points lie on the centre line and are skipped, otherwise they would
        // appear twice; 7 points become 12.
        for (auto it = r.rbegin() + 1; it != r.rend() - 1; ++it) all.emplace_back(2 * CX - it->x(), it->y());
        return smooth_closed(all, 3);
    }

    // Must come before face(), which covers the inner part of each ear. An ear reaches from about
    // 0.82 to 1.14 * fw, while the cheek ends near 1.0 * fw. The earring hangs from the same
    // centre and can later be overlapped by side locks.
    void ears() {
        for (int side = -1; side <= 1; side += 2) {
            const QPointF c(CX + side * fw * 0.98, CY + fh * 0.12);
            p.setPen(QPen(darker(skin_shade, 0.15), 1));
            p.setBrush(mix(L.skin, skin_shade, 0.4));
            p.drawEllipse(c, fw * 0.16, fh * 0.22);
            if (L.earrings) {
                p.setPen(QPen(darker(L.accent, 0.4), 1));
                p.drawLine(c + QPointF(side * 1, fh * 0.2), c + QPointF(side * 1, fh * 0.38));
                p.setBrush(L.accent);
                p.drawEllipse(c + QPointF(side * 1, fh * 0.42), 3.4, 4.4);
            }
        }
    }

    void face() {
        const QPainterPath shape = face_shape();
        // The centre is shifted up and to the left, so the face looks lit from that side and grows
        // darker towards the right cheek and jaw.
        QRadialGradient g(QPointF(CX - fw * 0.2, CY - fh * 0.1), fw * 1.5);
        g.setColorAt(0.0, skin_light);
        g.setColorAt(0.55, L.skin);
        g.setColorAt(1.0, skin_shade);
        p.setPen(QPen(darker(skin_shade, 0.3), 1.3));
        p.setBrush(g);
        p.drawPath(shape);
        if (L.blush) {
            for (int side = -1; side <= 1; side += 2) {
                QRadialGradient b(QPointF(CX + side * fw * 0.58, CY + fh * 0.42), fw * 0.3);
                b.setColorAt(0.0, QColor(240, 120, 130, 110));
                // Same colour with zero alpha, so the blush fades out and the circle that carries
                // it shows no rim.
                b.setColorAt(1.0, QColor(240, 120, 130, 0));
                p.setPen(Qt::NoPen);
                p.setBrush(b);
                p.drawEllipse(QPointF(CX + side * fw * 0.58, CY + fh * 0.42), fw * 0.3, fw * 0.3);
            }
        }
        if (L.elder) {
            p.setPen(QPen(with_alpha(darker(skin_shade, 0.25), 0.7), 1.2));
            p.setBrush(Qt::NoBrush);
            for (int side = -1; side <= 1; side += 2) {
                QPainterPath fold;
                fold.moveTo(CX + side * fw * 0.3, CY + fh * 0.42);
                fold.quadTo(QPointF(CX + side * fw * 0.42, CY + fh * 0.6), QPointF(CX + side * fw * 0.36, CY + fh * 0.72));
                p.drawPath(fold);
            }
            p.drawLine(QPointF(CX - fw * 0.2, CY - fh * 0.5), QPointF(CX + fw * 0.2, CY - fh * 0.5));
        }
    }

    // side is +1 or -1. The eye is laid out once in local coordinates, where positive x points
    // away from the nose. For fw = 46, eye_size 1 and a male almond eye, ew is about 17.5 and eh
    // about 11.2.
    void eye(int side) {
        const double ew = fw * 0.38 * L.eye_size * (L.female ? 1.05 : 1.0);
        // Height as a share of width: round 0.82, phoenix 0.55, narrow 0.42, and 0.64 for the
        // other styles, including the shut one, where it sets the height of the arc.
        double eh = ew * (L.eye_style == 0 ? 0.82 : L.eye_style == 3 ? 0.42 : L.eye_style == 2 ? 0.55 : 0.64);
        const QPointF c(CX + side * fw * 0.45, CY + fh * 0.14);
        p.save();
        p.translate(c);
        // The mirroring has to come before the rotation. The tilt then happens inside the mirrored
        // frame, so a positive angle lifts the outer corner of both eyes; in the other order one
        // eye would rise and the other drop.
        p.scale(side, 1);  // draw the right eye; the left one mirrored
        p.rotate(-L.eye_tilt);
        const double lash = L.female ? 3.2 : 2.6;
        // A shut eye is just an arc and leaves early, so it has to undo the save() itself;
        // otherwise the moved and mirrored coordinates would stay in force for what follows.
        if (L.eye_style == 5) {
            QPainterPath arc;
            arc.moveTo(-ew * 0.5, 1);
            arc.quadTo(QPointF(0, -eh * 0.9), QPointF(ew * 0.55, 1));
            p.setPen(QPen(line, lash, Qt::SolidLine, Qt::RoundCap));
            p.setBrush(Qt::NoBrush);
            p.drawPath(arc);
            p.restore();
            return;
        }
        // Almond: the upper lid arches more than the lower.
        QPainterPath white;
        // Used for the white, the lash line and the crease, so these three keep the same arch when
        // the eye's height changes.
        const double up = eh * 0.95;
        white.moveTo(-ew * 0.5, 0);
        white.cubicTo(QPointF(-ew * 0.3, -up), QPointF(ew * 0.3, -up), QPointF(ew * 0.55, -eh * 0.1));
        white.cubicTo(QPointF(ew * 0.35, eh * 0.55), QPointF(-ew * 0.3, eh * 0.55), QPointF(-ew * 0.5, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(252, 250, 246));
        p.drawPath(white);
        // A second save inside the first, so that the restore below drops the clip but keeps the
        // eye's position and tilt.
        p.save();
        p.setClipPath(white);
        // Deliberately larger than the opening. With eh = 11.2 the iris spans from about -7.8 to
        // 6.0, while the lower lid reaches only about 4.5, so the clip cuts off its bottom and the
        // eye does not look startled.
        const double ir = eh * 0.62;
        const QPointF ic(ew * 0.02, -eh * 0.08);
        QRadialGradient ig(ic + QPointF(0, ir * 0.5), ir * 1.2);
        ig.setColorAt(0.0, lighter(L.iris, 0.35));
        ig.setColorAt(0.7, L.iris);
        ig.setColorAt(1.0, darker(L.iris, 0.5));
        p.setBrush(ig);
        p.drawEllipse(ic, ir * 0.92, ir);
        p.setBrush(darker(L.iris, 0.75));
        p.drawEllipse(ic, ir * 0.42, ir * 0.5);
        // Shadow of the upper lid on the ball.
        p.setBrush(with_alpha(QColor(60, 40, 50), 0.25));
        p.drawRect(QRectF(-ew, -eh * 1.2, ew * 2, eh * 0.6));
        p.restore();
        // The highlights are painted after the clip is lifted and after the lid shadow, so they
        // stay bright. Because the frame is mirrored, the larger one lies towards the nose in both
        // eyes.
        p.setBrush(QColor(255, 255, 255, 240));
        p.drawEllipse(ic + QPointF(-ir * 0.35, -ir * 0.35), ir * 0.26, ir * 0.26);
        p.drawEllipse(ic + QPointF(ir * 0.3, ir * 0.35), ir * 0.12, ir * 0.12);
        // Lash line, with a wing at the outer corner for phoenix eyes.
        QPainterPath lid;
        lid.moveTo(-ew * 0.52, 0.5);
        lid.cubicTo(QPointF(-ew * 0.3, -up), QPointF(ew * 0.3, -up), QPointF(ew * 0.58, -eh * 0.12));
        // Phoenix eyes get the steep wing whatever the gender, other female eyes a flatter one,
        // and other male eyes none.
        if (L.eye_style == 2 || L.female) lid.lineTo(ew * 0.7, -eh * (L.eye_style == 2 ? 0.45 : 0.28));
        p.setPen(QPen(line, lash, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(lid);
        QPainterPath lower;
        lower.moveTo(ew * 0.5, eh * 0.05);
        lower.cubicTo(QPointF(ew * 0.3, eh * 0.5), QPointF(-ew * 0.2, eh * 0.5), QPointF(-ew * 0.35, eh * 0.25));
        p.setPen(QPen(with_alpha(line, 0.45), 1.0));
        p.drawPath(lower);
        if (L.eye_style == 4 || L.elder) {
            // A soft crease above the lid.
            QPainterPath crease;
            crease.moveTo(-ew * 0.35, -up * 0.85);
            crease.quadTo(QPointF(0, -up * 1.15), QPointF(ew * 0.45, -up * 0.55));
            p.setPen(QPen(with_alpha(line, 0.35), 1.0));
            p.drawPath(crease);
        }
        p.restore();
    }

    void brow(int side) {
        const double ew = fw * 0.38;
        // Measured from the eye's centre, so larger eyes push the brow up. With fw = 46 and
        // eye_size 1 it lies 17.48 * 0.62 + 6, about 16.8 units, above the eye. The eye's tilt is
        // not applied here; the slope comes from the brow style.
        const QPointF c(CX + side * fw * 0.45, CY + fh * 0.14 - ew * 0.62 * L.eye_size - 6);
        p.save();
        p.translate(c);
        p.scale(side, 1);
        QPainterPath b;
        // Default thickness by gender. Willow, sword and stern brows replace it below; straight
        // and soft ones keep it.
        double w0 = L.female ? 3.0 : 4.6;
        switch (L.brow_style) {
            case 0:  // straight
                b.moveTo(-ew * 0.5, 1);
                b.quadTo(QPointF(0, -2), QPointF(ew * 0.6, -1));
                break;
            case 1:  // willow leaf
                b.moveTo(-ew * 0.45, 2);
                b.quadTo(QPointF(ew * 0.05, -5), QPointF(ew * 0.62, 1));
                w0 = 2.6;
                break;
            case 2:  // sword brows rising outwards
                b.moveTo(-ew * 0.5, 2);
                b.quadTo(QPointF(ew * 0.1, -1), QPointF(ew * 0.66, -7));
                w0 = 5.2;
                break;
            case 3:  // short and soft
                b.moveTo(-ew * 0.35, 1);
                b.quadTo(QPointF(ew * 0.05, -3), QPointF(ew * 0.45, 0));
                break;
            default:  // stern: the inner end pulled down
                b.moveTo(-ew * 0.5, 4);
                b.quadTo(QPointF(0, -3), QPointF(ew * 0.62, -3));
                w0 = 5.0;
                break;
        }
        // Light hair is mixed with grey, since brows in the plain hair colour would hardly show
        // against the skin.
        const QColor bc = L.hair.lightnessF() > 0.6 ? mix(L.hair, QColor(90, 90, 100), 0.45) : darker(L.hair, 0.2);
        p.setPen(QPen(bc, w0, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawPath(b);
        p.restore();
    }

    void nose_mouth() {
        p.setPen(QPen(with_alpha(darker(skin_shade, 0.2), 0.8), 1.6, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        QPainterPath nose;
        nose.moveTo(CX + 1, CY + fh * 0.36);
        nose.quadTo(QPointF(CX + 4, CY + fh * 0.46), QPointF(CX - 1, CY + fh * 0.49));
        p.drawPath(nose);

        // beard() computes the same height to set the moustache just above the lips. If one
        // changes, the other has to follow.
        const double my = CY + fh * 0.68;
        const double mw = fw * (L.female ? 0.22 : 0.28);
        const QColor lip = L.female ? QColor(196, 70, 84) : mix(darker(skin_shade, 0.35), QColor(150, 70, 70), 0.4);
        QPainterPath m;
        switch (L.mouth_style) {
            case 1:
                m.moveTo(CX - mw, my - 1);
                m.quadTo(QPointF(CX, my + 5), QPointF(CX + mw, my - 1));
                break;
            // The open mouth is a filled shape with its own pen and brush, so it draws itself and
            // returns. The other styles just fill in m, which is stroked once after the switch.
            case 2: {
                QPainterPath open;
                open.moveTo(CX - mw, my - 2);
                open.quadTo(QPointF(CX, my - 1), QPointF(CX + mw, my - 2));
                open.quadTo(QPointF(CX, my + 10), QPointF(CX - mw, my - 2));
                p.setPen(QPen(darker(lip, 0.3), 1.2));
                p.setBrush(mix(lip, QColor(120, 30, 40), 0.4));
                p.drawPath(open);
                return;
            }
            case 3:
                m.moveTo(CX - mw * 0.8, my + 1);
                m.quadTo(QPointF(CX + mw * 0.2, my + 2), QPointF(CX + mw, my - 3));
                break;
            case 4:
                m.moveTo(CX - mw * 0.6, my);
                m.quadTo(QPointF(CX, my + 2.5), QPointF(CX + mw * 0.6, my));
                break;
            // Covers style 0 and any number without a case of its own, so an unexpected value
            // still gives a calm mouth.
            default:
                m.moveTo(CX - mw * 0.9, my);
                m.quadTo(QPointF(CX, my + 1.5), QPointF(CX + mw * 0.9, my));
                break;
        }
        p.setPen(QPen(lip, L.female ? 2.6 : 2.0, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawPath(m);
    }

    // Drawn before the hair, so a mark is visible only with a hairline that leaves the forehead
    // free. Swept-back hair ends above it, while a full fringe comes down past it and hides it.
    void forehead_mark() {
        const QPointF c(CX, CY - fh * 0.4);
        const QColor red(206, 40, 56);
        p.setPen(Qt::NoPen);
        p.setBrush(red);
        switch (L.mark) {
            case 1:
                p.drawEllipse(c, 3.2, 3.2);
                break;
            case 2: {
                QPainterPath flame;
                flame.moveTo(c + QPointF(0, -9));
                flame.quadTo(c + QPointF(5, -1), c + QPointF(0, 5));
                flame.quadTo(c + QPointF(-5, -1), c + QPointF(0, -9));
                p.drawPath(flame);
                break;
            }
            case 3: {
                p.setBrush(QColor(90, 150, 220));
                QPainterPath moon;
                moon.addEllipse(c, 5, 5);
                QPainterPath cut;
                cut.addEllipse(c + QPointF(2.5, -2), 4.5, 4.5);
                // Cutting a slightly smaller circle, shifted up and to the right, out of the disc
                // leaves a crescent that is thickest at the lower left.
                p.drawPath(moon.subtracted(cut));
                break;
            }
            default:
                break;
        }
    }

    // Comes after body(), so a long beard falls over the collar, and before front_hair(), so side
    // locks can hang over it. Its colour derives from the hair, so the two always match.
    void beard() {
        const QColor bc = mix(L.hair, hair_dark, 0.3);
        p.setPen(Qt::NoPen);
        p.setBrush(bc);
        const double my = CY + fh * 0.68;
        switch (L.beard) {
            case Beard::None:
                return;
            case Beard::Stubble:
                p.setBrush(with_alpha(darker(skin_shade, 0.4), 0.25));
                p.drawEllipse(QPointF(CX, CY + fh * 0.82), fw * L.jaw * 0.9, fh * 0.22);
                return;
            case Beard::Moustache:
                for (int side = -1; side <= 1; side += 2)
                    p.drawPath(strand(QPointF(CX + side * 2, my - 6), QPointF(CX + side * fw * 0.3, my - 8),
                                      QPointF(CX + side * fw * 0.42, my + 6), 4, 1));
                return;
            case Beard::Goatee:
                for (int side = -1; side <= 1; side += 2)
                    p.drawPath(strand(QPointF(CX + side * 2, my - 6), QPointF(CX + side * fw * 0.3, my - 8),
                                      QPointF(CX + side * fw * 0.4, my + 10), 4, 1));
                p.drawPath(strand(QPointF(CX, my + 6), QPointF(CX + 2, CY + fh * 1.1), QPointF(CX - 1, CY + fh * 1.35),
                                  9, 1.5));
                return;
            case Beard::Long: {
                for (int side = -1; side <= 1; side += 2)
                    p.drawPath(strand(QPointF(CX + side * 2, my - 6), QPointF(CX + side * fw * 0.35, my - 6),
                                      QPointF(CX + side * fw * 0.5, my + 22), 4, 1));
                QPainterPath b;
                b.moveTo(CX - fw * 0.5, CY + fh * 0.7);
                b.quadTo(QPointF(CX - fw * 0.45, CY + fh * 1.3), QPointF(CX, CY + fh * 1.75));
                b.quadTo(QPointF(CX + fw * 0.45, CY + fh * 1.3), QPointF(CX + fw * 0.5, CY + fh * 0.7));
                // The upper edge sags to about 0.83 * fh in the middle, while the mouth is at 0.68
                // * fh, so the lips stay free above the beard.
                b.quadTo(QPointF(CX, CY + fh * 0.95), QPointF(CX - fw * 0.5, CY + fh * 0.7));
                p.setPen(QPen(darker(bc, 0.25), 1));
                p.drawPath(b);
                p.setPen(QPen(with_alpha(darker(bc, 0.3), 0.6), 1));
                for (int k = -1; k <= 1; ++k) p.drawLine(QPointF(CX + k * 6, CY + fh * 1.0), QPointF(CX + k * 4, CY + fh * 1.5));
                return;
            }
        }
    }

    // -----------------------------------------------------------------------
    // The hairline from the right temple to the left one.
    std::vector<QPointF> hairline() {
        // The points run from positive x to negative x, and front_hair inserts them at that place
        // in its outline; returning them the other way round would twist the hair shape. The
        // ragged styles consume random numbers, so a second call would return a different fringe.
        std::vector<QPointF> pts;
        const double top_y = CY - fh * 0.52;
        switch (L.bangs) {
            case Bangs::SweptBack:
            case Bangs::Wisps: {
                for (int i = 0; i <= 12; ++i) {
                    const double t = i / 12.0;
                    const double x = CX + fw * (1.0 - 2.0 * t) * 0.98;
                    const double dx = (x - CX) / fw;
                    // A shallow arch: 0.58 * fh above the centre in the middle and about 0.33 * fh
                    // at the temples. The middle point, i = 6 of 12, is then lowered by 4 to form
                    // a small peak.
                    const double y = CY - fh * (0.32 + 0.26 * (1 - dx * dx));
                    pts.emplace_back(x, i == 6 ? y + 4 : y);
                }
                break;
            }
            case Bangs::Fringe:
            case Bangs::Spiky: {
                // Number of tips. The loop makes 2 * n + 1 points: odd ones are tips, even ones
                // the gaps between them, so both ends are gaps and join the temples evenly.
                const int n = L.bangs == Bangs::Spiky ? 7 : 6;
                for (int i = 0; i <= n * 2; ++i) {
                    const double t = static_cast<double>(i) / (n * 2);
                    const double x = CX + fw * (1.0 - 2.0 * t) * 1.02;
                    const bool tip = i % 2 == 1;
                    // 1 in the middle and 0.5 at the temples, used to let outer tips hang a little
                    // lower. For the first of 6 tips t is 1/12 and edge about 0.71, which adds
                    // 0.029 * fh, or 1.6 units at fh = 56.
                    const double edge = 1.0 - std::pow(std::abs(1.0 - 2.0 * t), 3.0) * 0.5;
                    const double y = tip ? CY - fh * (0.08 + rng.uniform(-0.05, 0.06)) + (1 - edge) * fh * 0.1
                                         : CY - fh * (L.bangs == Bangs::Spiky ? 0.38 : 0.3);
                    pts.emplace_back(x + (tip ? rng.uniform(-3, 3) : 0), y);
                }
                break;
            }
            case Bangs::CenterPart: {
                pts = {{CX + fw * 1.0, CY + fh * 0.05}, {CX + fw * 0.72, CY - fh * 0.2}, {CX + fw * 0.4, CY - fh * 0.5},
                       {CX + fw * 0.06, CY - fh * 0.64}, {CX - fw * 0.06, CY - fh * 0.64},
                       {CX - fw * 0.4, CY - fh * 0.5}, {CX - fw * 0.72, CY - fh * 0.2}, {CX - fw * 1.0, CY + fh * 0.05}};
                break;
            }
            case Bangs::SideSwept: {
                for (int i = 0; i <= 10; ++i) {
                    const double t = i / 10.0;
                    const double x = CX + fw * (1.0 - 2.0 * t) * 1.02;
                    const bool tip = i % 2 == 1;
                    // The line climbs from just below the face's centre at the right temple to
                    // top_y at the left. Tips hang 0.08 * fh below it and gaps rise 0.14 * fh
                    // above it, which gives the swept edge its notches.
                    const double base = lerp(CY + fh * 0.02, top_y, t);
                    pts.emplace_back(x + (tip ? 4 : 0), tip ? base + fh * 0.08 : base - fh * 0.14);
                }
                break;
            }
        }
        return pts;
    }

    void front_hair() {
        const double rx = fw * 1.17;
        const double ry = fh * 0.93;
        const double sy = CY - fh * 0.3;  // the skull's widest line
        // Styles with hair falling over the forehead also get longer hair in front of the ears;
        // see side_drop below.
        const bool bangs = L.bangs != Bangs::SweptBack && L.bangs != Bangs::Wisps;
        QPainterPath cap;
        // Over the skull from the left ear to the right one.
        std::vector<QPointF> pts;
        const int n = 24;
        for (int i = 0; i <= n; ++i) {
            // Angles run from pi to 2 * pi. As y grows downwards, the negative sine goes upwards:
            // i = 0 is the left end, i = 12 the crown, i = 24 the right end.
            const double a = M_PI + M_PI * i / n;
            double r = 1.0;
            // Spiky hair pushes the points 4, 7, 10, 13, 16 and 19 out by 12 percent. The ends are
            // left alone so that the outline still meets the sides smoothly.
            if (L.bangs == Bangs::Spiky && i % 3 == 1 && i > 2 && i < n - 2) r = 1.12;
            pts.emplace_back(CX + std::cos(a) * rx * r, sy + std::sin(a) * ry * r);
        }
        // Down the right side, narrowing over the temple towards the ear.
        const double side_drop = bangs ? 0.3 : 0.05;
        // From here the outline goes down the right side, along the hairline from right to left
        // and up the left side. This order keeps it one simple loop.
        pts.emplace_back(CX + rx * 0.99, sy + fh * 0.14);
        pts.emplace_back(CX + fw * 1.06, CY + fh * side_drop);
        pts.emplace_back(CX + fw * 0.96, CY + fh * side_drop);
        // This local hides the colour member of the same name, so the lash colour cannot be
        // reached by that name in the rest of this method. The points are taken once and kept in
        // cap, so shadow, fill and clip share one fringe.
        const auto line = hairline();
        pts.insert(pts.end(), line.begin(), line.end());
        pts.emplace_back(CX - fw * 0.96, CY + fh * side_drop);
        pts.emplace_back(CX - fw * 1.06, CY + fh * side_drop);
        pts.emplace_back(CX - rx * 0.99, sy + fh * 0.14);
        cap = path_of(pts, true);

        // Shadow of the hair on the forehead.
        p.save();
        // Limits the shadow to the skin. A copy of the cap moved by (1, 4) is painted before the
        // hair itself, so what remains visible is a narrow rim below the fringe.
        p.setClipPath(face_shape());
        p.setPen(Qt::NoPen);
        p.setBrush(with_alpha(skin_shade, 0.55));
        p.drawPath(cap.translated(1, 4));
        p.restore();

        fill_hair(cap);
        // A ring of sheen across the crown.
        p.save();
        p.setClipPath(cap);
        p.setPen(QPen(with_alpha(hair_light, 0.55), 5, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from the right. 35
        // plus a span of 110 ends at 145, so the sheen is centred on the top of the head.
        p.drawArc(QRectF(CX - rx * 0.8, sy - ry * 0.75, rx * 1.6, ry * 1.2), 35 * 16, 110 * 16);
        // Strand lines down from the crown.
        p.setPen(QPen(with_alpha(hair_dark, 0.55), 1.1));
        for (int i = 0; i < 7; ++i) {
            // The lines start 3 units apart at the crown and fan out to 1.2 times this offset.
            // With fw = 46 the last one starts at x = 137, bends through the control point at
            // 166.6 and ends near 174.4.
            const double x = CX + (i - 3) * fw * 0.28;
            QPainterPath s;
            s.moveTo(CX + (i - 3) * 3.0, sy - ry * 0.95);
            s.quadTo(QPointF(x, sy - ry * 0.5), QPointF(x * 1.0 + (x - CX) * 0.2, sy + fh * 0.15));
            p.drawPath(s);
        }
        p.restore();

        if (L.bangs == Bangs::Wisps) {
            QPainterPath w;
            w.addPath(strand(QPointF(CX - 6, CY - fh * 0.55), QPointF(CX - fw * 0.3, CY - fh * 0.3),
                             QPointF(CX - fw * 0.26, CY + fh * 0.02), 7, 1));
            w.addPath(strand(QPointF(CX + 4, CY - fh * 0.55), QPointF(CX + fw * 0.2, CY - fh * 0.32),
                             QPointF(CX + fw * 0.12, CY - fh * 0.08), 6, 1));
            fill_hair(united(w));
        }
        if (L.side_locks) {
            QPainterPath locks;
            for (int side = -1; side <= 1; side += 2) {
                // Starts at the temple, on top of the cap, and ends at lock_len below the face
                // centre: 0.8 with fh = 56 gives y = 160.8. The width shrinks from 11 to 2, so the
                // end comes to a point.
                locks.addPath(strand(QPointF(CX + side * fw * 0.9, CY - fh * 0.25),
                                     QPointF(CX + side * fw * 1.12, CY + fh * 0.3),
                                     QPointF(CX + side * fw * 0.98, CY + fh * L.lock_len), 11, 2));
            }
            fill_hair(united(locks));
        }
    }

    // -----------------------------------------------------------------------
    void bun(QPointF c, double r) {
        // The arcs suggest coiled hair: two dark ones along the lower half and a light one near
        // the top. All radii scale with r, so the same drawing serves for large and small buns.
        QPainterPath b;
        b.addEllipse(c, r, r * 0.9);
        fill_hair(b);
        p.setPen(QPen(with_alpha(hair_dark, 0.7), 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(c.x() - r * 0.7, c.y() - r * 0.6, r * 1.4, r * 1.2), 200 * 16, 140 * 16);
        p.drawArc(QRectF(c.x() - r * 0.45, c.y() - r * 0.75, r * 0.9, r * 1.0), 190 * 16, 160 * 16);
        p.setPen(QPen(with_alpha(hair_light, 0.6), 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(QRectF(c.x() - r * 0.7, c.y() - r * 0.75, r * 1.4, r * 1.3), 60 * 16, 70 * 16);
    }

    // Gives crowns their metallic look, light above and dark below, fitted to the height of the
    // path in the same way as fill_hair.
    void metal(const QPainterPath& path) {
        const QRectF b = path.boundingRect();
        QLinearGradient g(0, b.top(), 0, b.bottom());
        g.setColorAt(0.0, lighter(L.accent, 0.4));
        g.setColorAt(1.0, darker(L.accent, 0.3));
        p.setPen(QPen(darker(L.accent, 0.55), 1.2));
        p.setBrush(g);
        p.drawPath(path);
    }

    void small_crown(QPointF base, double w) {
        QPainterPath c;
        // base is the middle of the lower edge and w the width there, so callers place a crown by
        // its foot. The pin sticks out on both sides to nearly w from the middle, about twice the
        // crown's own half width.
        c.moveTo(base.x() - w * 0.5, base.y());
        c.lineTo(base.x() - w * 0.38, base.y() - w * 0.55);
        c.quadTo(QPointF(base.x(), base.y() - w * 0.8), QPointF(base.x() + w * 0.38, base.y() - w * 0.55));
        c.lineTo(base.x() + w * 0.5, base.y());
        c.closeSubpath();
        metal(c);
        // The pin through the crown.
        p.setPen(QPen(darker(L.accent, 0.2), 2.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(base.x() - w * 0.95, base.y() - w * 0.3), QPointF(base.x() + w * 0.95, base.y() - w * 0.42));
        p.setPen(Qt::NoPen);
        p.setBrush(lighter(L.accent, 0.3));
        p.drawEllipse(QPointF(base.x() + w * 0.98, base.y() - w * 0.42), 2.6, 2.6);
        p.setBrush(QColor(120, 200, 180));
        p.drawEllipse(QPointF(base.x(), base.y() - w * 0.4), w * 0.1, w * 0.1);
    }

    // The order of the points matters: the knob, and the tassel if there is one, hang at to, while
    // from is the plain end.
    void hairpin(QPointF from, QPointF to, bool tassel) {
        p.setPen(QPen(darker(L.accent, 0.25), 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(from, to);
        p.setPen(QPen(darker(L.accent, 0.5), 1));
        p.setBrush(L.accent);
        p.drawEllipse(to, 4, 4);
        if (!tassel) return;
        for (int k = -1; k <= 1; ++k) {
            const QPointF a = to + QPointF(k * 3, 2);
            // The middle thread is 16 long and the outer two 13, each ending in a bead; the middle
            // bead takes the ribbon's colour.
            const QPointF b = a + QPointF(k * 2, 16 + std::abs(k) * -3);
            p.setPen(QPen(with_alpha(darker(L.accent, 0.2), 0.9), 1));
            p.drawLine(a, b);
            p.setPen(Qt::NoPen);
            p.setBrush(k == 0 ? L.ribbon : lighter(L.accent, 0.2));
            p.drawEllipse(b, 2.4, 2.4);
        }
    }

    // dir is +1 or -1 and sends both tails to that side. The knot is painted last to cover the
    // place where they begin.
    void ribbon_pair(QPointF at, int dir) {
        p.setPen(QPen(darker(L.ribbon, 0.35), 1));
        p.setBrush(L.ribbon);
        p.drawPath(strand(at, at + QPointF(dir * 20, 10), at + QPointF(dir * 14, 46), 7, 4));
        p.drawPath(strand(at, at + QPointF(dir * 30, 0), at + QPointF(dir * 34, 32), 6, 3));
        p.drawEllipse(at, 5, 4);
    }

    void flower(QPointF c, double r) {
        // A ribbon close to white would give petals that vanish against light colours, so a fixed
        // pink is used above 0.85 lightness.
        const QColor petal = L.ribbon.lightnessF() > 0.85 ? QColor(250, 200, 214) : lighter(L.ribbon, 0.35);
        p.setPen(QPen(darker(petal, 0.3), 0.8));
        p.setBrush(petal);
        for (int k = 0; k < 5; ++k) {
            // Petals 72 degrees apart. Subtracting a quarter turn points the first one straight
            // up.
            const double a = k * 2 * M_PI / 5 - M_PI / 2;
            p.drawEllipse(c + QPointF(std::cos(a), std::sin(a)) * r * 0.6, r * 0.5, r * 0.5);
        }
        p.setBrush(QColor(250, 210, 90));
        p.drawEllipse(c, r * 0.3, r * 0.3);
    }

    void top() {
        // Practically the top of the cap, which front_hair puts at 1.23 * fh above the centre.
        // With fh = 56 this is y = 47.7, so buns and crowns rest on the skull and follow the
        // length of the face.
        const double crown_y = CY - fh * 1.22;
        switch (L.top) {
            case Top::None:
                return;
            case Top::TopknotGuan: {
                // The bun goes first and the crown over it, so the crown appears to clasp it from
                // the front. The other crowned styles follow the same order.
                bun(QPointF(CX, crown_y - 4), fw * 0.36);
                small_crown(QPointF(CX, crown_y + 4), fw * 0.6);
                return;
            }
            case Top::HalfUpGuan: {
                bun(QPointF(CX, crown_y + 2), fw * 0.28);
                small_crown(QPointF(CX, crown_y + 8), fw * 0.48);
                if (L.female) hairpin(QPointF(CX - fw * 0.2, crown_y + 6), QPointF(CX + fw * 0.75, crown_y - 8), true);
                return;
            }
            case Top::HighBun: {
                bun(QPointF(CX, crown_y - 10), fw * 0.48);
                hairpin(QPointF(CX - fw * 0.7, crown_y - 2), QPointF(CX + fw * 0.8, crown_y - 22), true);
                hairpin(QPointF(CX + fw * 0.5, crown_y + 4), QPointF(CX - fw * 0.75, crown_y - 18), false);
                return;
            }
            case Top::TwinBuns: {
                for (int side = -1; side <= 1; side += 2) {
                    const QPointF c(CX + side * fw * 0.78, crown_y + fh * 0.12);
                    bun(c, fw * 0.34);
                    ribbon_pair(c + QPointF(side * fw * 0.2, fw * 0.25), side);
                }
                return;
            }
            case Top::HairLoops: {
                for (int side = -1; side <= 1; side += 2) {
                    const QRectF loop(CX + side * fw * 0.45 - fw * 0.32, crown_y - fh * 0.42, fw * 0.64, fh * 0.62);
                    QPainterPath ring;
                    ring.addEllipse(loop);
                    QPainterPath hole;
                    // Insetting the ellipse by 7 on each side leaves a hair band of that width.
                    // The backdrop shows through the opening because the hole is cut out of the
                    // path, not painted over.
                    hole.addEllipse(loop.adjusted(7, 7, -7, -7));
                    fill_hair(ring.subtracted(hole));
                }
                // Drawn after the loops so that it covers their feet and they seem to grow out of
                // it.
                bun(QPointF(CX, crown_y + 4), fw * 0.3);
                hairpin(QPointF(CX - fw * 0.1, crown_y + 6), QPointF(CX + fw * 0.7, crown_y + 14), true);
                return;
            }
            case Top::GrandCrown: {
                bun(QPointF(CX, crown_y - 2), fw * 0.34);
                QPainterPath c;
                const double w = fw * (L.female ? 1.2 : 0.9);
                const double by = crown_y + 8;
                c.moveTo(CX - w * 0.5, by);
                c.lineTo(CX - w * 0.62, by - w * 0.32);
                c.lineTo(CX - w * 0.32, by - w * 0.22);
                c.lineTo(CX - w * 0.18, by - w * 0.55);
                c.lineTo(CX, by - w * 0.3);
                c.lineTo(CX + w * 0.18, by - w * 0.55);
                c.lineTo(CX + w * 0.32, by - w * 0.22);
                c.lineTo(CX + w * 0.62, by - w * 0.32);
                c.lineTo(CX + w * 0.5, by);
                c.closeSubpath();
                metal(c);
                p.setPen(QPen(darker(L.accent, 0.5), 1));
                p.setBrush(QColor(210, 50, 60));
                p.drawEllipse(QPointF(CX, by - w * 0.12), w * 0.08, w * 0.08);
                if (L.female) {
                    hairpin(QPointF(CX - w * 0.4, by - 4), QPointF(CX - w * 0.85, by + 10), true);
                    hairpin(QPointF(CX + w * 0.4, by - 4), QPointF(CX + w * 0.85, by + 10), true);
                }
                return;
            }
            case Top::Headband: {
                QPainterPath band;
                band.moveTo(CX - fw * 1.14, CY - fh * 0.42);
                // The curve's middle lies halfway between the ends at 0.42 and the control point
                // at 0.72, that is at 0.57 * fh, which is where the jewel below is placed. The
                // band is a wide stroke, not a filled shape.
                band.quadTo(QPointF(CX, CY - fh * 0.72), QPointF(CX + fw * 1.14, CY - fh * 0.42));
                p.setPen(QPen(L.ribbon, 7, Qt::SolidLine, Qt::FlatCap));
                p.setBrush(Qt::NoBrush);
                p.drawPath(band);
                p.setPen(QPen(darker(L.ribbon, 0.3), 1));
                p.setBrush(L.ribbon);
                p.drawPath(strand(QPointF(CX + fw * 1.1, CY - fh * 0.44), QPointF(CX + fw * 1.5, CY - fh * 0.5),
                                  QPointF(CX + fw * 1.75, CY - fh * 0.1), 6, 3));
                p.drawPath(strand(QPointF(CX + fw * 1.1, CY - fh * 0.44), QPointF(CX + fw * 1.4, CY - fh * 0.2),
                                  QPointF(CX + fw * 1.55, CY + fh * 0.25), 6, 3));
                p.setBrush(L.accent);
                p.drawEllipse(QPointF(CX, CY - fh * 0.57), 4, 4);
                return;
            }
            case Top::Flower: {
                const int side = L.index % 2 == 0 ? 1 : -1;
                flower(QPointF(CX + side * fw * 0.9, CY - fh * 0.55), 9);
                flower(QPointF(CX + side * fw * 0.66, CY - fh * 0.78), 6);
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(90, 160, 100));
                p.drawEllipse(QPointF(CX + side * fw * 1.08, CY - fh * 0.68), 5, 3);
                return;
            }
            case Top::RibbonTail: {
                const double side = L.index % 2 == 0 ? 1.0 : -1.0;
                const QPointF knot(CX + side * fw * 0.3, crown_y + 4);
                bun(knot, fw * 0.22);
                // The sign is a double for the coordinates above, while ribbon_pair expects an int
                // direction.
                ribbon_pair(knot + QPointF(side * 4, 2), static_cast<int>(side));
                return;
            }
        }
    }

    // Called last, so these tails lie over the robe, the face's edge and any side locks.
    void front_tails() {
        QPainterPath path;
        switch (L.front) {
            case FrontHair::None:
                return;
            case FrontHair::TwinTails:
                for (int side = -1; side <= 1; side += 2) {
                    // The ends lie at y = 250, below what remains visible after the enlargement,
                    // so the tails run out of the picture instead of ending in it.
                    path.addPath(strand(QPointF(CX + side * fw * 1.05, CY - fh * 0.1),
                                        QPointF(CX + side * fw * 1.6, CY + fh * 0.6),
                                        QPointF(CX + side * fw * 1.3, S - 6), 20, 6));
                }
                fill_hair(united(path));
                for (int side = -1; side <= 1; side += 2) {
                    p.setPen(QPen(darker(L.ribbon, 0.3), 1));
                    p.setBrush(L.ribbon);
                    p.drawEllipse(QPointF(CX + side * fw * 1.12, CY - fh * 0.02), 6, 5);
                }
                return;
            case FrontHair::SideBraid: {
                // The opposite parity to the ponytail: even indices put the braid on the left.
                // With a ponytail behind, the two therefore fall on different sides.
                const double side = L.index % 2 == 0 ? -1.0 : 1.0;
                const QPointF a(CX + side * fw * 0.95, CY + fh * 0.1);
                const QPointF ctrl(CX + side * fw * 1.35, CY + fh * 0.8);
                const QPointF b(CX + side * fw * 0.85, S - 10);
                for (int k = 0; k <= 9; ++k) {
                    const double t = k / 9.0;
                    const QPointF c = lerp_pt(lerp_pt(a, ctrl, t), lerp_pt(ctrl, b, t), t);
                    QPainterPath lobe;
                    // Ten lobes along the curve, shifted alternately 2.5 to either side and
                    // narrowing from 9 to 6. Each is filled and outlined separately, and the
                    // overlapping outlines make the plait; merging them with united would lose it.
                    lobe.addEllipse(c + QPointF((k % 2 ? 2.5 : -2.5), 0), 9 - t * 3, 6.5);
                    fill_hair(lobe);
                }
                p.setPen(QPen(darker(L.ribbon, 0.3), 1));
                p.setBrush(L.ribbon);
                p.drawEllipse(b, 5, 4);
                return;
            }
        }
    }

    // Meant to run once per Painter: the enlargement is not undone at the end and rng carries on
    // from where it stopped.
    void paint() {
        backdrop();
        // The figure is drawn a little larger than its own coordinates so the
        // face fills the round frame of the list.
        p.translate(CX, CY + 12);
        p.scale(1.14, 1.14);
        p.translate(-CX, -(CY + 12));
        back_hair();
        body();
        ears();
        face();
        forehead_mark();
        eye(1);
        eye(-1);
        brow(1);
        brow(-1);
        nose_mouth();
        beard();
        // After eyes, brows and mark, so that bangs hang over them, and before top(), whose buns,
        // crowns and headband sit on the hair.
        front_hair();
        top();
        front_tails();
    }
};

// Makes one image on its own. A new QImage has undefined pixels, hence the fill, and painting is
// ended before the image is handed back, so no painter is still active on it.
QImage paint_portrait(const Look& look) {
    QImage img(S, S, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    Painter(look, p).paint();
    p.end();
    return img;
}

}  // namespace

void make_portraits(const QString& debug_dir) {
    // Kept for the contact sheets, the 60 male portraits first and then the 60 female ones. QImage
    // shares its pixels between copies, so adding an image here does not duplicate it.
    std::vector<QImage> all;
    for (int g = 0; g < 2; ++g) {
        const bool female = g == 1;
        for (int i = 0; i < 60; ++i) {
            // The temporary look lives until the end of this full statement, which covers the
            // whole time that Painter refers to it.
            const QImage img = paint_portrait(look_for(female, i));
            // %1 occurs twice and the first arg() fills both places. Numbers in file names start
            // at 1 and are padded to three digits: male, i = 0 gives avatar/male/male_001.png, and
            // i = 59 gives 060.
            const QString rel = QStringLiteral("avatar/%1/%1_%2.png")
                                    .arg(female ? QStringLiteral("female") : QStringLiteral("male"))
                                    .arg(i + 1, 3, 10, QLatin1Char('0'));
            save_image(img, out_path(rel));
            all.push_back(img);
        }
    }
    // The portraits are already saved at this point; an empty folder name merely skips the contact
    // sheets.
    if (debug_dir.isEmpty()) return;
    // The list shows portraits at 44 pixels inside a round mask: check them so.
    std::vector<QImage> masked;
    for (const QImage& img : all) {
        // The mask is applied on a separate image, because the sheet of full portraits below still
        // needs the square originals.
        QImage m(img.size(), QImage::Format_ARGB32_Premultiplied);
        m.fill(Qt::transparent);
        QPainter p(&m);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addEllipse(QRectF(0, 0, img.width(), img.height()));
        p.setClipPath(clip);
        p.drawImage(0, 0, img);
        p.end();
        masked.push_back(m);
    }
    save_image(contact_sheet(masked, 15, QSize(44, 44), QColor(22, 30, 48), 4), debug_dir + "/portraits_small.png");
    save_image(contact_sheet(all, 10, QSize(128, 128), QColor(22, 30, 48), 4), debug_dir + "/portraits_sheet.png");
}

}  // namespace art
