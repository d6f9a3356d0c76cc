/*
 * Paints the buildings and sites of a map with QPainter, from single halls up to whole scenes
 * fitted into a box. Small builders each draw one part: platform, hall_body and hall_roof are
 * stacked by hall and tower, which pass each part's returned height or ridge level on to the next.
 * The draw_ functions place these together with props such as lanterns, smoke, flags and crystals.
 * Nothing is sorted by depth: whatever is painted later covers what came before, so the call order
 * decides what stands in front. Screen y grows downward, so heights are subtracted from a base
 * line. Random detail comes from the caller's Rng, and adding or dropping a draw changes
 * everything drawn from it afterwards.
 */
#include "map_buildings.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

#include "data/palette.h"
#include "scenery.h"

namespace art::map {

using namespace UiStyleManager;

// The base palette, which the other two styles copy and then alter. The nine colours are given by
// position, so the list must keep the order in which HallStyle expects them.
HallStyle grey_tile_style() {
    return HallStyle{rgb(58, 72, 88),    rgb(150, 160, 170), rgb(40, 50, 62),  rgb(236, 228, 210), rgb(150, 42, 36),
                     rgb(122, 70, 44),   rgb(200, 194, 180), rgb(140, 132, 120), rgb(40, 110, 100)};
}

// Replaces the roof, ridge, wall, pillar and door colours. Stone, platform side and brackets stay
// as grey_tile_style sets them, so a change there shows here too.
HallStyle gold_tile_style() {
    HallStyle s = grey_tile_style();
    s.roof = qc(C_BASE_GOLD_DARK);
    s.roof_edge = qc(C_BASE_GOLD_LIGHT);
    s.ridge = rgb(120, 80, 24);
    s.wall = rgb(170, 52, 40);
    s.pillar = rgb(130, 30, 26);
    s.door = rgb(150, 60, 36);
    return s;
}

// Changes only the three roof colours; walls, pillars, doors and stone remain those of the grey
// style.
HallStyle jade_tile_style() {
    HallStyle s = grey_tile_style();
    s.roof = rgb(34, 110, 96);
    s.roof_edge = rgb(150, 210, 180);
    s.ridge = rgb(20, 70, 60);
    return s;
}

// A soft ellipse made by flattening a circular gradient. The gradient and the circle both use
// radius rx, and the vertical scale ry / rx squashes them together, so the fade still reaches zero
// at the rim. With rx 255 and ry 66 the scale is about 0.26. rx must not be zero, because it is
// the divisor.
void cast_shadow(QPainter& p, QPointF c, double rx, double ry, double alpha) {
    QRadialGradient g(c, rx);
    g.setColorAt(0.0, QColor::fromRgbF(0.05, 0.1, 0.08, float(alpha)));
    g.setColorAt(0.7, QColor::fromRgbF(0.05, 0.1, 0.08, float(alpha * 0.6)));
    g.setColorAt(1.0, QColor::fromRgbF(0.05, 0.1, 0.08, 0.0));
    p.save();
    // Moving to c, scaling and moving back keeps the centre fixed; scaling alone would also pull
    // the shadow towards the painter's origin.
    p.translate(c);
    p.scale(1.0, ry / rx);
    p.translate(-c);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(c, rx, rx);
    p.restore();
}

// Draws a stone base as two stacked rectangles: the front face rising side_h from base_y, and
// above it the top surface, top_d deep on the screen. The return value is a height, not a y
// coordinate: callers subtract it from base_y to find the back edge of the top. A side of 21 and a
// top of 27 give 48. A stair_w of 0 leaves out the stairs.
double platform(QPainter& p, double cx, double base_y, double width, double side_h, double top_d,
                const HallStyle& s, double stair_w, bool rails) {
    const QRectF side(cx - width / 2, base_y - side_h, width, side_h);
    const QRectF top(cx - width / 2, base_y - side_h - top_d, width, top_d);
    p.save();
    p.setPen(QPen(darker(s.stone_side, 0.35), 1.5));
    p.setBrush(s.stone_side);
    p.drawRect(side);
    // Courses of stone on the front face.
    p.setPen(QPen(with_alpha(darker(s.stone_side, 0.3), 0.6), 1));
    // Joints run every 9 units and stop short of the lower edge. A side of 26 gets two of them, at
    // 9 and 18, while a low side of 8 gets none.
    for (double y = side.top() + 9; y < side.bottom() - 2; y += 9) p.drawLine(QPointF(side.left(), y), QPointF(side.right(), y));
    QLinearGradient tg(0, top.top(), 0, top.bottom());
    tg.setColorAt(0.0, darker(s.stone, 0.08));
    tg.setColorAt(1.0, lighter(s.stone, 0.15));
    p.setPen(QPen(darker(s.stone, 0.3), 1.5));
    p.setBrush(tg);
    p.drawRect(top);
    if (rails) {
        // A white marble balustrade along the front edge.
        const QColor marble = rgb(240, 238, 230);
        p.setPen(QPen(darker(marble, 0.35), 1));
        p.setBrush(marble);
        const double ry = top.bottom() - 2;
        p.drawRect(QRectF(top.left() + 4, ry - 10, top.width() - 8, 4));
        for (double x = top.left() + 6; x <= top.right() - 6; x += 16) {
            // Leaves out the posts in front of the stairs, with 4 units to spare on each side. For
            // a stair_w of 90, posts nearer than 49 to cx are skipped.
            if (std::abs(x - cx) < stair_w / 2 + 4) continue;
            p.drawRect(QRectF(x - 2, ry - 14, 4, 14));
        }
    }
    if (stair_w > 0) {
        QPainterPath st;
        // The flight starts at the top of the front face and ends 0.4 * len below base_y, so it
        // juts out in front of the platform. A side of 26 gives len 29.4 and a foot about 11.8
        // below the base line.
        const double len = side_h * 0.9 + 6;
        st.moveTo(cx - stair_w / 2, side.top());
        st.lineTo(cx + stair_w / 2, side.top());
        st.lineTo(cx + stair_w / 2 + 8, base_y + len * 0.4);
        st.lineTo(cx - stair_w / 2 - 8, base_y + len * 0.4);
        st.closeSubpath();
        p.setPen(QPen(darker(s.stone, 0.35), 1.2));
        p.setBrush(lighter(s.stone, 0.1));
        p.drawPath(st);
        p.setPen(QPen(with_alpha(darker(s.stone, 0.4), 0.8), 1));
        const double y0 = side.top();
        const double y1 = base_y + len * 0.4;
        // Six lines split the flight into seven steps; k = 0 and k = 7 would fall on the outline
        // already drawn. Each line widens by 8 * k / 7 per side, which keeps its ends on the
        // slanting edges.
        for (int k = 1; k < 7; ++k) {
            const double y = y0 + (y1 - y0) * k / 7.0;
            const double half = stair_w / 2 + 8 * k / 7.0;
            p.drawLine(QPointF(cx - half, y), QPointF(cx + half, y));
        }
    }
    p.restore();
    return side_h + top_d;
}

// Draws one storey upward from bottom_y, in layers: wall, doors and windows, pillars, eave shade,
// brackets. The width is divided by bays, so it must be at least 1. An odd count gives a true
// middle bay, which the door choice below relies on.
void hall_body(QPainter& p, double cx, double bottom_y, double w, double h, const HallStyle& s, int bays, bool lit) {
    p.save();
    const QRectF body(cx - w / 2, bottom_y - h, w, h);
    p.setPen(QPen(darker(s.wall, 0.4), 1.2));
    p.setBrush(s.wall);
    p.drawRect(body);
    const double bw = w / bays;
    for (int b = 0; b < bays; ++b) {
        // The opening takes the middle 72 percent of its bay, leaving 14 percent each side for the
        // pillars, and reaches from a fifth of the way down to the foot of the wall.
        const QRectF bay(body.left() + b * bw + bw * 0.14, body.top() + h * 0.2, bw * 0.72, h * 0.8);
        // Picks the bays whose centre lies within 1.6 bays of the middle. With 9 bays these are 3,
        // 4 and 5, at distances 1, 0 and 1; with 3 bays all of them are doors. An even count such
        // as 4 would turn all four into doors.
        const bool door = std::abs((b + 0.5) - bays / 2.0) < 1.6;
        p.setPen(QPen(darker(s.door, 0.4), 1));
        p.setBrush(lit ? mix(s.door, qc(C_BASE_GOLD_WARM), 0.45) : s.door);
        // Bays that are not doors become windows, ending 0.3 * h above the foot. The lattice below
        // repeats the same choice of rectangle, so the two must change together.
        p.drawRect(door ? bay : bay.adjusted(0, 0, 0, -h * 0.3));
        // Lattice.
        p.setPen(QPen(with_alpha(darker(s.door, 0.45), 0.85), 1));
        const QRectF lat = (door ? bay : bay.adjusted(0, 0, 0, -h * 0.3)).adjusted(3, 3, -3, -3);
        for (double x = lat.left() + 5; x < lat.right(); x += 6) p.drawLine(QPointF(x, lat.top()), QPointF(x, lat.bottom()));
        for (double y = lat.top() + 5; y < lat.bottom(); y += 6) p.drawLine(QPointF(lat.left(), y), QPointF(lat.right(), y));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(s.pillar);
    // The loop runs to bays inclusive, because the pillars stand on the bay boundaries and both
    // outer corners need one: 9 bays have 10 pillars.
    for (int b = 0; b <= bays; ++b) {
        const double x = body.left() + b * bw;
        p.drawRect(QRectF(x - 3.5, body.top(), 7, h));
    }
    // The shade under the eaves and a row of brackets.
    QLinearGradient sg(0, body.top(), 0, body.top() + h * 0.35);
    // This gradient is laid over the wall, doors and pillars so that all of them darken towards
    // the roof. The brackets are painted afterwards and keep their full colour.
    sg.setColorAt(0.0, QColor(0, 0, 0, 110));
    sg.setColorAt(1.0, QColor(0, 0, 0, 0));
    p.setBrush(sg);
    p.drawRect(QRectF(body.left(), body.top(), w, h * 0.35));
    p.setBrush(s.bracket);
    for (double x = body.left() + 4; x < body.right() - 4; x += 12) p.drawRect(QRectF(x, body.top() + 2, 7, 5));
    p.setBrush(qc(C_BASE_GOLD));
    // Uses the same spacing of 12 as the brackets but starts 6 further right, which puts the gold
    // marks on the brackets' right edges. Changing one step without the other would make them
    // drift apart.
    for (double x = body.left() + 10; x < body.right() - 4; x += 12) p.drawRect(QRectF(x, body.top() + 3, 2, 3));
    p.restore();
}

// Draws a roof whose middle eave lies at eave_y and returns the y of its ridge line. The eave
// overhangs the wall width w, and ridge_share sets the ridge's half length as a part of w / 2. For
// w 300 and a share of 0.55 the eave reaches 198 from cx, the ridge 82.5, and the corners lift by
// 21. A share near 0 brings the roof almost to a point.
double hall_roof(QPainter& p, double cx, double eave_y, double w, double roof_h, double ridge_share,
                 const HallStyle& s, bool ornaments) {
    const double eh = w * 0.5 + std::max(14.0, w * 0.16);
    const double rh = w * 0.5 * ridge_share;
    const double up = std::max(8.0, w * 0.07);
    const double ridge_y = eave_y - roof_h;
    const QPainterPath roof = roof_shape(cx, eave_y, eh, ridge_y, rh, up);
    p.save();
    QLinearGradient g(0, ridge_y, 0, eave_y);
    g.setColorAt(0.0, lighter(s.roof, 0.22));
    g.setColorAt(0.7, s.roof);
    g.setColorAt(1.0, darker(s.roof, 0.2));
    p.setPen(QPen(darker(s.roof, 0.45), 1.5));
    p.setBrush(g);
    p.drawPath(roof);
    // Rows of tiles run from the ridge down to the eave.
    p.setClipPath(roof);
    p.setPen(QPen(with_alpha(darker(s.roof, 0.4), 0.7), 1.3));
    // About one tile row per 9 units of width, but at least 8, so that small roofs still look
    // tiled. A width of 300 gives 33.
    const int rows = std::max(8, static_cast<int>(w / 9));
    for (int k = 0; k <= rows; ++k) {
        const double t = static_cast<double>(k) / rows;
        const QPointF a(cx - rh + 2 * rh * t, ridge_y);
        // The lines end 4 below the eave, and the clip cuts them off at the roof's edge, so no gap
        // shows along the bottom.
        const QPointF b(cx - eh * 0.95 + 2 * eh * 0.95 * t, eave_y + 4);
        QPainterPath ln;
        ln.moveTo(a);
        // The control point is only 35 percent across but 75 percent down, so each row drops
        // steeply at the ridge and flattens out towards the eave.
        ln.quadTo(QPointF(lerp(a.x(), b.x(), 0.35), lerp(a.y(), b.y(), 0.75)), b);
        p.drawPath(ln);
    }
    p.setPen(QPen(with_alpha(lighter(s.roof, 0.35), 0.5), 1));
    for (int k = 0; k <= rows; ++k) {
        // The light lines run half a row beside the dark ones, which makes each tile row look
        // raised.
        const double t = (k + 0.5) / rows;
        const QPointF a(cx - rh + 2 * rh * t, ridge_y);
        const QPointF b(cx - eh * 0.95 + 2 * eh * 0.95 * t, eave_y + 4);
        QPainterPath ln;
        ln.moveTo(a);
        ln.quadTo(QPointF(lerp(a.x(), b.x(), 0.35), lerp(a.y(), b.y(), 0.75)), b);
        p.drawPath(ln);
    }
    // The eave board, ridge and hooks lie on or beyond the roof outline and would be trimmed by
    // the clip. A clip set by the caller is off as well until the restore at the end.
    p.setClipping(false);
    // Eave board.
    QPainterPath eave;
    // Starts and ends at the lifted corners and runs flat through the middle 55 percent, so it
    // takes up the same upturn as the roof shape above it.
    eave.moveTo(cx - eh, eave_y - up);
    eave.quadTo(QPointF(cx - eh * 0.8, eave_y), QPointF(cx - eh * 0.55, eave_y));
    eave.lineTo(cx + eh * 0.55, eave_y);
    eave.quadTo(QPointF(cx + eh * 0.8, eave_y), QPointF(cx + eh, eave_y - up));
    p.setPen(QPen(s.roof_edge, std::max(3.0, w * 0.018), Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(eave);
    // Ridge and its end ornaments.
    p.setPen(QPen(s.ridge, std::max(5.0, w * 0.03), Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(cx - rh, ridge_y), QPointF(cx + rh, ridge_y));
    // Very short ridges get no hooks, since the two would run into each other. The top roof of a
    // four storey tower of width 150 has a half ridge of about 3 and falls under this limit.
    if (ornaments && rh > 6) {
        for (int side = -1; side <= 1; side += 2) {
            QPainterPath hook;
            const QPointF base(cx + side * rh, ridge_y);
            hook.moveTo(base);
            hook.quadTo(base + QPointF(side * w * 0.03, -w * 0.05), base + QPointF(-side * w * 0.005, -w * 0.07));
            p.setPen(QPen(s.ridge, std::max(4.0, w * 0.022), Qt::SolidLine, Qt::RoundCap));
            p.drawPath(hook);
        }
        p.setPen(QPen(s.roof_edge, 2));
        p.drawLine(QPointF(cx - rh, ridge_y - 2), QPointF(cx + rh, ridge_y - 2));
    }
    p.restore();
    // This is the ridge line itself; the end hooks rise about 0.07 * w higher.
    return ridge_y;
}

namespace {

// A framed board centred on c that grows with its text. The width is measured with the same font
// that is later set on the painter; using different ones would let the text spill over or sit
// loose.
void plaque(QPainter& p, QPointF c, const QString& text, double px) {
    QFont f = cjk_font(px);
    const QFontMetricsF fm(f);
    const double w = fm.horizontalAdvance(text) + px * 0.8;
    const double h = px * 1.35;
    const QRectF r(c.x() - w / 2, c.y() - h / 2, w, h);
    p.save();
    p.setPen(QPen(qc(C_BASE_GOLD), 2));
    p.setBrush(qc(C_BASE_NAVY_LIGHT));
    p.drawRect(r);
    p.setFont(f);
    p.setPen(qc(C_BASE_GOLD_LIGHT));
    p.drawText(r, Qt::AlignCenter, text);
    p.restore();
}

}  // namespace

// Stacks platform, body and roof, and returns the y of the highest ridge. An eaves value of 1
// gives a plain hall; any other value adds an upper storey. For w 300, body_h 100, roof_h 104 and
// two eaves, measured up from base_y: platform 48, foot of the wall 39, lower eave 135, foot of
// the upper storey about 164, upper eave about 200, ridge about 304.
double hall(QPainter& p, double cx, double base_y, double w, double body_h, double roof_h, int eaves,
            const HallStyle& s, bool stairs, const QString& plaque_text) {
    cast_shadow(p, QPointF(cx + w * 0.12, base_y - 4), w * 0.85, w * 0.22);
    const double ph = platform(p, cx, base_y, w * 1.28, std::max(14.0, w * 0.07), std::max(16.0, w * 0.09), s,
                               stairs ? w * 0.22 : 0, true);
    // The wall starts a little below the back edge of the platform's top, so the hall stands on
    // the surface instead of balancing on its rim.
    const double bottom = base_y - ph + std::max(6.0, w * 0.03);
    double top;
    if (eaves == 1) {
        // The bay count follows the width, with a minimum of 3, and the final | 1 makes it odd so
        // that the doors sit in the middle. A width of 300 gives 8, which becomes 9.
        hall_body(p, cx, bottom, w, body_h, s, std::max(3, static_cast<int>(w / 34)) | 1);
        // The eave is set 4 below the top of the wall, so the roof overlaps the wall and hides the
        // seam.
        top = hall_roof(p, cx, bottom - body_h + 4, w, roof_h, 0.55, s);
        if (!plaque_text.isEmpty()) plaque(p, QPointF(cx, bottom - body_h + 16), plaque_text, std::max(10.0, w * 0.045));
    } else {
        hall_body(p, cx, bottom, w, body_h, s, std::max(5, static_cast<int>(w / 34)) | 1);
        const double skirt_y = bottom - body_h + 4;
        // The lower eave round the hall, then the upper storey and main roof.
        const double upper_w = w * 0.78;
        const double upper_h = body_h * 0.42;
        const double upper_bottom = skirt_y - roof_h * 0.28;
        // The foot is lowered by 6 and the height raised by 6, so the top of the wall stays put
        // while its bottom reaches down behind the lower roof.
        hall_body(p, cx, upper_bottom + 6, upper_w, upper_h + 6, s, std::max(3, static_cast<int>(upper_w / 34)) | 1);
        // Must come after the upper storey, whose foot it covers. It rises 0.36 * roof_h, while
        // the storey starts only 0.28 * roof_h above the lower eave. Its ridge level is not
        // needed, because the main roof supplies the value returned.
        hall_roof(p, cx, skirt_y, w, roof_h * 0.36, 0.86, s, false);
        top = hall_roof(p, cx, upper_bottom - upper_h + 6, upper_w, roof_h, 0.6, s);
        if (!plaque_text.isEmpty())
            plaque(p, QPointF(cx, upper_bottom - upper_h * 0.35), plaque_text, std::max(10.0, w * 0.04));
    }
    return top;
}

// Builds a tower from the ground up, each storey 0.8 times as wide as the one below, and returns a
// y near the tip of the finial. Four storeys from a width of 150 measure 150, 120, 96 and 76.8,
// and the returned level is about 301 above base_y.
double tower(QPainter& p, double cx, double base_y, double w, int storeys, const HallStyle& s) {
    cast_shadow(p, QPointF(cx + w * 0.2, base_y - 4), w * 0.9, w * 0.25);
    const double ph = platform(p, cx, base_y, w * 1.4, 16, 18, s, w * 0.26, true);
    double y = base_y - ph + 6;
    double cw = w;
    double top = y;
    for (int k = 0; k < storeys; ++k) {
        const double bh = k == 0 ? cw * 0.42 : cw * 0.34;
        // Storeys wider than 150 get 5 bays, the others 3; both are odd, as the door choice in
        // hall_body needs. Every storey above the ground floor is drawn lit.
        hall_body(p, cx, y, cw, bh, s, 3 + (cw > 150 ? 2 : 0), k > 0);
        const bool last = k + 1 == storeys;
        // The last roof is tall and almost pointed, to carry the finial; those below are low
        // skirts with a long ridge.
        const double roof_h = last ? cw * 0.52 : cw * 0.2;
        top = hall_roof(p, cx, y - bh + 4, cw, roof_h, last ? 0.08 : 0.78, s, last);
        // The next storey starts at 0.45 of the roof's height and is painted over it, hiding the
        // ridge. At width 150 the wall is 63 and the roof 30 high, so y moves up by 76.5 while the
        // ridge lies at 89.
        y = y - bh - roof_h * 0.45;
        cw *= 0.8;
    }
    // The finial on the top.
    p.save();
    p.setPen(QPen(darker(qc(C_BASE_GOLD), 0.4), 1));
    p.setBrush(qc(C_BASE_GOLD));
    // The rod goes first, so that the three gold balls sit over it.
    p.drawRect(QRectF(cx - 2.5, top - 34, 5, 34));
    p.drawEllipse(QPointF(cx, top - 12), 8, 7);
    p.drawEllipse(QPointF(cx, top - 26), 6, 5);
    p.drawEllipse(QPointF(cx, top - 38), 4.5, 4.5);
    p.restore();
    return top - 42;
}

// Draws a name on a framed board centred on c and returns the area it takes up, which is larger
// than the board: for px 20 it adds 10 at each side, 4 above and 8 below, leaving room for the
// frame, the shadow and the scroll ends.
QRectF name_board(QPainter& p, QPointF c, const QString& name, double px) {
    QFont f = cjk_font(px);
    // The spacing has to be set before the text is measured, or the board would come out too
    // narrow for the spaced letters.
    f.setLetterSpacing(QFont::AbsoluteSpacing, px * 0.12);
    const QFontMetricsF fm(f);
    const double w = fm.horizontalAdvance(name) + px * 1.2;
    const double h = px * 1.5;
    const QRectF r(c.x() - w / 2, c.y() - h / 2, w, h);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 90));
    p.drawRoundedRect(r.translated(3, 5), 8, 8);
    QLinearGradient g(0, r.top(), 0, r.bottom());
    g.setColorAt(0.0, qc(C_BASE_NAVY_LIGHT, 0.96));
    g.setColorAt(1.0, qc(C_BASE_NAVY, 0.96));
    p.setPen(QPen(qc(C_BASE_GOLD), 3));
    p.setBrush(g);
    p.drawRoundedRect(r, 8, 8);
    p.setPen(QPen(qc(C_BASE_GOLD_DARK), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r.adjusted(5, 5, -5, -5), 5, 5);
    // Little cloud-scroll ends.
    for (int side = -1; side <= 1; side += 2) {
        curl_cloud(p, QPointF(side < 0 ? r.left() - px * 0.05 : r.right() + px * 0.05, c.y()), px * 0.55,
                   qc(C_BASE_NAVY_LIGHT), qc(C_BASE_GOLD), side > 0);
    }
    p.setFont(f);
    p.setPen(QColor(0, 0, 0, 160));
    // The same text is drawn first in translucent black and slightly offset, then in gold on top,
    // which gives it a shadow against the board.
    p.drawText(r.translated(1.5, 2), Qt::AlignCenter, name);
    p.setPen(qc(C_BASE_GOLD_LIGHT));
    p.drawText(r, Qt::AlignCenter, name);
    p.restore();
    return r.adjusted(-px * 0.5, -4, px * 0.5, 8);
}

// ---------------------------------------------------------------------------
namespace {

// A flat paved rectangle with joints every 22 units across and 16 down, held 2 units inside the
// border. It is a ground layer, so callers paint it before whatever stands on it.
void paved_court(QPainter& p, const QRectF& r, const QColor& stone) {
    p.save();
    p.setPen(QPen(darker(stone, 0.3), 2));
    p.setBrush(stone);
    p.drawRoundedRect(r, 6, 6);
    p.setPen(QPen(with_alpha(darker(stone, 0.2), 0.6), 1));
    for (double x = r.left() + 22; x < r.right(); x += 22) p.drawLine(QPointF(x, r.top() + 2), QPointF(x, r.bottom() - 2));
    for (double y = r.top() + 16; y < r.bottom(); y += 16) p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
    p.restore();
}

// A pole rising h from base, with a cloth flying to the right. The cloth has a fixed size, about
// 44 wide and 36 deep, and does not scale with h, so a pole needs to be well over 40 high to carry
// it.
void flag_pole(QPainter& p, QPointF base, double h, const QColor& cloth) {
    p.save();
    p.setPen(QPen(rgb(70, 50, 36), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(base, base - QPointF(0, h));
    QPainterPath flag;
    flag.moveTo(base - QPointF(0, h - 4));
    flag.cubicTo(base + QPointF(18, -h + 2), base + QPointF(30, -h + 14), base + QPointF(44, -h + 8));
    flag.lineTo(base + QPointF(40, -h + 40));
    flag.cubicTo(base + QPointF(26, -h + 46), base + QPointF(14, -h + 34), base - QPointF(0, h - 40));
    flag.closeSubpath();
    p.setPen(QPen(darker(cloth, 0.4), 1.2));
    p.setBrush(cloth);
    p.drawPath(flag);
    p.setPen(Qt::NoPen);
    p.setBrush(qc(C_BASE_GOLD));
    p.drawEllipse(base - QPointF(0, h + 3), 4, 4);
    p.restore();
}

// Everything scales with s and rises from the ground point base: legs to 0.3 * s, then the bowl,
// then a rim whose top is at 0.92 * s. For s 46 the rim is about 42 above the ground.
void incense_burner(QPainter& p, QPointF base, double s) {
    p.save();
    const QColor bronze = rgb(120, 86, 50);
    p.setPen(QPen(darker(bronze, 0.5), 1.2));
    p.setBrush(bronze);
    p.drawRect(QRectF(base.x() - s * 0.35, base.y() - s * 0.3, s * 0.1, s * 0.3));
    p.drawRect(QRectF(base.x() + s * 0.25, base.y() - s * 0.3, s * 0.1, s * 0.3));
    QLinearGradient g(0, base.y() - s, 0, base.y() - s * 0.3);
    g.setColorAt(0.0, lighter(bronze, 0.3));
    g.setColorAt(1.0, darker(bronze, 0.3));
    p.setBrush(g);
    p.drawEllipse(QPointF(base.x(), base.y() - s * 0.55), s * 0.5, s * 0.35);
    p.drawRect(QRectF(base.x() - s * 0.55, base.y() - s * 0.92, s * 1.1, s * 0.12));
    p.restore();
}

// Fourteen overlapping puffs climb from the starting point. As t goes from 0 to 1 they sway
// further, grow from 0.18 to 0.63 of width and fade to 30 percent of alpha. Each puff takes one
// number from rng. The painter's pen and brush are left changed, so callers must set their own
// afterwards.
void smoke(QPainter& p, QPointF from, double height, double width, Rng& rng, double alpha) {
    for (int i = 0; i < 14; ++i) {
        const double t = i / 13.0;
        const QPointF c(from.x() + std::sin(t * 5.0 + rng.uniform(0, 0.6)) * width * 0.35 * t,
                        from.y() - t * height);
        const double r = width * (0.18 + 0.45 * t);
        QRadialGradient g(c, r);
        g.setColorAt(0.0, QColor::fromRgbF(0.92, 0.92, 0.9, float(alpha * (1.0 - 0.7 * t))));
        g.setColorAt(1.0, QColor::fromRgbF(0.92, 0.92, 0.9, 0.0));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(c, r, r);
    }
}

// The glow goes down first so that the lantern body stays crisp over it. Pen and brush are not
// restored.
void lantern(QPainter& p, QPointF at, double s) {
    glow(p, at, s * 2.4, QColor(255, 170, 80, 110));
    p.setPen(QPen(rgb(90, 30, 20), 1));
    p.setBrush(rgb(214, 58, 40));
    p.drawEllipse(at, s * 0.55, s * 0.7);
    p.setBrush(qc(C_BASE_GOLD));
    p.drawRect(QRectF(at.x() - s * 0.3, at.y() - s * 0.8, s * 0.6, s * 0.15));
}

// A five-sided shard standing on base. lean shifts the shoulders sideways by lean * h and the tip
// by 1.2 times that: a height of 34 with lean 0.25 moves the tip 10.2 to the right. Pen and brush
// stay changed for the caller.
void crystal(QPainter& p, QPointF base, double h, const QColor& c, double lean) {
    QPainterPath shard;
    shard.moveTo(base + QPointF(-h * 0.18, 0));
    shard.lineTo(base + QPointF(-h * 0.16 + lean * h, -h * 0.75));
    shard.lineTo(base + QPointF(lean * h * 1.2, -h));
    shard.lineTo(base + QPointF(h * 0.16 + lean * h, -h * 0.75));
    shard.lineTo(base + QPointF(h * 0.18, 0));
    shard.closeSubpath();
    QLinearGradient g(base.x() - h * 0.2, 0, base.x() + h * 0.2, 0);
    g.setColorAt(0.0, lighter(c, 0.5));
    g.setColorAt(0.5, c);
    g.setColorAt(1.0, darker(c, 0.35));
    p.setPen(QPen(darker(c, 0.5), 1.2));
    p.setBrush(g);
    p.drawPath(shard);
}

}  // namespace

// Layers the scene from the ground up: court, terrace, side towers, main hall, then the burner,
// smoke and flags in front. Positions are measured from the bottom of the box, so a taller box
// adds space above the buildings.
void draw_main_hall(QPainter& p, const QRectF& box, Rng& rng) {
    const double cx = box.center().x();
    const HallStyle gold = gold_tile_style();
    const HallStyle grey = grey_tile_style();
    // The great terrace: two stepped levels of stone.
    paved_court(p, QRectF(box.left() + 30, box.bottom() - 150, box.width() - 60, 130), rgb(206, 200, 186));
    cast_shadow(p, QPointF(cx + 40, box.bottom() - 150), box.width() * 0.5, 60);
    // The top is 150 deep, so the surface spans from 166 to 316 above the bottom of the box. The
    // main hall, based at 180, therefore stands on it.
    platform(p, cx, box.bottom() - 140, box.width() * 0.86, 26, 150, grey, 90, true);
    // Side towers of bell and drum.
    hall(p, box.left() + 80, box.bottom() - 150, 74, 46, 52, 1, grey, false);
    hall(p, box.right() - 80, box.bottom() - 150, 74, 46, 52, 1, grey, false);
    hall(p, cx, box.bottom() - 180, 300, 100, 104, 2, gold, true, QStringLiteral("澄霄殿"));
    incense_burner(p, QPointF(cx, box.bottom() - 78), 46);
    // Starts 40 above the burner's foot, just inside its rim, so the smoke seems to rise out of
    // it.
    smoke(p, QPointF(cx, box.bottom() - 118), 70, 40, rng, 0.35);
    flag_pole(p, QPointF(box.left() + 150, box.bottom() - 30), 120, qc(C_BASE_RED));
    // This pole stands 40 further in than the left one because both cloths fly right. The cloths
    // then cover 150 to 194 from the left side and 146 to 190 from the right, nearly a mirror
    // image.
    flag_pole(p, QPointF(box.right() - 190, box.bottom() - 30), 120, qc(C_BASE_RED));
}

void draw_sutra_pavilion(QPainter& p, const QRectF& box, Rng& rng) {
    const double cx = box.center().x();
    paved_court(p, QRectF(cx - 150, box.bottom() - 110, 300, 90), rgb(204, 198, 184));
    tower(p, cx, box.bottom() - 62, 150, 4, jade_tile_style());
    // Stone lanterns either side of the door.
    for (int side = -1; side <= 1; side += 2) {
        // At 140 from the centre the lanterns clear the tower's platform, which is 210 wide and so
        // reaches 105.
        const QPointF at(cx + side * 140, box.bottom() - 40);
        p.setPen(QPen(rgb(110, 106, 96), 1));
        p.setBrush(rgb(180, 176, 164));
        p.drawRect(QRectF(at.x() - 5, at.y() - 30, 10, 30));
        p.drawRect(QRectF(at.x() - 11, at.y() - 42, 22, 12));
        // Raised by 36 to the middle of the stone head, which spans 30 to 42 above the ground.
        lantern(p, at - QPointF(0, 36), 6);
    }
    (void)rng;
}

// Paints the beds from the top of the slope down, each with its wall and plants, and the hut last.
// How many random numbers it takes depends on the size of the box, since both the number of plants
// and their flowers vary.
void draw_spirit_garden(QPainter& p, const QRectF& box, Rng& rng) {
    // Terraced beds stepping down the slope, each held by a stone wall.
    const int steps = 4;
    const double step_h = (box.height() - 60) / steps;
    static const QColor herbs[] = {rgb(120, 220, 150), rgb(250, 220, 100), rgb(240, 130, 170), rgb(150, 190, 255),
                                   rgb(255, 250, 230)};
    for (int k = 0; k < steps; ++k) {
        const double y0 = box.top() + 20 + k * step_h;
        // The upper beds are set in further than the lower ones: 46, 34, 22 and 10 units, so the
        // terraces widen down the slope.
        const double inset = 10 + (steps - 1 - k) * 12;
        QPainterPath bed;
        bed.moveTo(box.left() + inset, y0 + 10);
        bed.quadTo(QPointF(box.center().x(), y0 - 8), QPointF(box.right() - inset, y0 + 10));
        bed.lineTo(box.right() - inset + 4, y0 + step_h - 14);
        bed.quadTo(QPointF(box.center().x(), y0 + step_h - 30), QPointF(box.left() + inset - 4, y0 + step_h - 14));
        bed.closeSubpath();
        QLinearGradient g(0, y0, 0, y0 + step_h);
        g.setColorAt(0.0, rgb(110, 84, 54));
        g.setColorAt(1.0, rgb(84, 62, 40));
        p.setPen(QPen(rgb(60, 44, 30), 1.5));
        p.setBrush(g);
        p.drawPath(bed);
        // The retaining wall.
        QPainterPath wall;
        // The wall's upper edge repeats the points of the bed's lower edge exactly, so the two
        // meet without a gap. Change both curves together.
        wall.moveTo(box.left() + inset - 4, y0 + step_h - 14);
        wall.quadTo(QPointF(box.center().x(), y0 + step_h - 30), QPointF(box.right() - inset + 4, y0 + step_h - 14));
        wall.lineTo(box.right() - inset + 4, y0 + step_h - 2);
        wall.quadTo(QPointF(box.center().x(), y0 + step_h - 18), QPointF(box.left() + inset - 4, y0 + step_h - 2));
        wall.closeSubpath();
        p.setPen(QPen(rgb(90, 90, 84), 1));
        p.setBrush(rgb(160, 156, 144));
        p.drawPath(wall);
        // Rows of herbs, some glowing.
        p.save();
        // Cuts off plants that reach past the bed. The restore after the rows drops the clip
        // again; otherwise the next bed would be confined to this one.
        p.setClipPath(bed);
        for (int row = 0; row < 3; ++row) {
            const double ry = y0 + 12 + row * (step_h - 30) / 3.0;
            for (double x = box.left() + inset + 10; x < box.right() - inset - 6; x += 16) {
                // Bends each row to follow the bed: plants at the centre stay at ry, and those
                // near the sides drop by up to 6.
                const double yy = ry + 6 * std::pow((x - box.center().x()) / (box.width() / 2), 2);
                p.setPen(Qt::NoPen);
                p.setBrush(rgb(50, 130, 70));
                p.drawEllipse(QPointF(x, yy + 4), 7, 4.5);
                p.setBrush(rgb(90, 180, 100));
                p.drawEllipse(QPointF(x - 1, yy + 2), 4.5, 3);
                if (rng.chance(0.35)) {
                    // The index has to stay within the five entries of herbs. The colour is drawn
                    // only for plants that flower, so the sequence of random numbers differs from
                    // plant to plant.
                    const QColor h = herbs[rng.range(0, 4)];
                    glow(p, QPointF(x, yy - 1), 7, with_alpha(h, 0.6));
                    p.setBrush(h);
                    p.drawEllipse(QPointF(x, yy - 1), 2.2, 2.2);
                }
            }
        }
        p.restore();
    }
    // A little gardener's hut and a water jar at the top corner.
    HallStyle s = grey_tile_style();
    s.wall = rgb(226, 214, 190);
    // The wall runs from 44 up to 18 below the top of the box, and the roof's eave at 22 overlaps
    // its upper 4 units. A single bay means the front is one door.
    hall_body(p, box.right() - 50, box.top() + 44, 56, 26, s, 1);
    hall_roof(p, box.right() - 50, box.top() + 22, 56, 24, 0.5, s, false);
}

// Builds a round stage seen at an angle: circles become ellipses with radii rx and ry, and the
// drum's side drops 30 units below the top. The banners and the rack follow after the painter has
// been restored.
void draw_arena(QPainter& p, const QRectF& box, Rng& rng) {
    const QPointF c(box.center().x(), box.center().y() + 4);
    const double rx = box.width() * 0.44;
    const double ry = box.height() * 0.3;
    const double side = 30;
    cast_shadow(p, c + QPointF(30, side + 20), rx * 1.1, ry * 0.9);
    p.save();
    // Stone drum of the platform.
    QLinearGradient sg(c.x() - rx, 0, c.x() + rx, 0);
    sg.setColorAt(0.0, rgb(150, 140, 126));
    sg.setColorAt(0.5, rgb(180, 170, 154));
    sg.setColorAt(1.0, rgb(120, 112, 100));
    p.setPen(QPen(rgb(90, 84, 74), 2));
    p.setBrush(sg);
    QPainterPath drum;
    drum.moveTo(c.x() - rx, c.y());
    drum.lineTo(c.x() - rx, c.y() + side);
    // Qt measures arc angles anticlockwise from the right, so starting at 180 and sweeping 180
    // passes through the bottom and ends on the right. This forms the drum's rounded lower edge;
    // its flat upper edge is then hidden by the top ellipse.
    drum.arcTo(QRectF(c.x() - rx, c.y() + side - ry, rx * 2, ry * 2), 180, 180);
    drum.lineTo(c.x() + rx, c.y());
    drum.closeSubpath();
    p.drawPath(drum);
    // Top: paving rings and a taiji at the centre.
    QRadialGradient tg(c, rx);
    tg.setColorAt(0.0, rgb(222, 214, 198));
    tg.setColorAt(1.0, rgb(196, 186, 168));
    p.setBrush(tg);
    p.drawEllipse(c, rx, ry);
    p.setPen(QPen(rgb(150, 40, 40), 5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, rx * 0.86, ry * 0.86);
    p.setPen(QPen(qc(C_BASE_GOLD_DARK), 2));
    p.drawEllipse(c, rx * 0.8, ry * 0.8);
    p.setPen(QPen(with_alpha(rgb(150, 140, 126), 0.8), 1));
    // Sixteen steps of pi / 8 make one full turn. The joints begin at 0.3 of the radius, just
    // outside the central disc at 0.26, and end at the gold ring.
    for (int k = 0; k < 16; ++k) {
        const double a = k * M_PI / 8;
        p.drawLine(c + QPointF(std::cos(a) * rx * 0.3, std::sin(a) * ry * 0.3),
                   c + QPointF(std::cos(a) * rx * 0.8, std::sin(a) * ry * 0.8));
    }
    p.save();
    p.translate(c);
    // Flattens the drawing by the same ratio as the stage, so the emblem can be built from true
    // circles around (0, 0) and still lie flat on the paving.
    p.scale(1.0, ry / rx);
    const double tr = rx * 0.26;
    p.setPen(QPen(rgb(30, 30, 36), 2));
    p.setBrush(rgb(240, 236, 226));
    p.drawEllipse(QPointF(0, 0), tr, tr);
    QPainterPath yin;
    yin.moveTo(0, -tr);
    // The dark half in three arcs, each starting where the last one ended. The first goes from the
    // top down the left side to the bottom, the second climbs the left of the lower small circle
    // to the centre, and the third passes round the right of the upper small circle back to the
    // top.
    yin.arcTo(QRectF(-tr, -tr, tr * 2, tr * 2), 90, 180);
    yin.arcTo(QRectF(-tr / 2, 0, tr, tr), 270, -180);
    yin.arcTo(QRectF(-tr / 2, -tr, tr, tr), 270, 180);
    p.setPen(Qt::NoPen);
    p.setBrush(rgb(30, 30, 36));
    p.drawPath(yin);
    p.drawEllipse(QPointF(0, -tr / 2), tr * 0.12, tr * 0.12);
    p.setBrush(rgb(240, 236, 226));
    p.drawEllipse(QPointF(0, tr / 2), tr * 0.12, tr * 0.12);
    p.restore();
    p.restore();
    // Banners round the edge and a weapon rack.
    const QColor cloths[] = {qc(C_BASE_RED), qc(C_BASE_GOLD), rgb(40, 110, 160), qc(C_BASE_RED)};
    int k = 0;
    // With y pointing down, these angles all have a negative sine, so the poles stand along the
    // far edge, mirrored left and right. Each takes the next entry of cloths, so a further angle
    // needs a further colour.
    for (double a : {200.0, 245.0, 295.0, 340.0}) {
        const double rad = a * M_PI / 180;
        flag_pole(p, c + QPointF(std::cos(rad) * rx * 0.95, std::sin(rad) * ry * 0.95), 86, cloths[k++]);
    }
    const QPointF rack(c.x() + rx * 0.55, c.y() + ry + side + 24);
    p.setPen(QPen(rgb(90, 60, 36), 4));
    p.drawLine(rack + QPointF(-36, 0), rack + QPointF(36, 0));
    p.drawLine(rack + QPointF(-30, 0), rack + QPointF(-30, -44));
    p.drawLine(rack + QPointF(30, 0), rack + QPointF(30, -44));
    p.drawLine(rack + QPointF(-34, -36), rack + QPointF(34, -36));
    // Five shafts, 11 apart, leaning 2 to the right and rising 62, which takes them past the
    // crossbar at 36.
    for (int w = 0; w < 5; ++w) {
        p.setPen(QPen(rgb(190, 196, 206), 2.5));
        p.drawLine(rack + QPointF(-22 + w * 11, -2), rack + QPointF(-20 + w * 11, -62));
    }
    (void)rng;
}

// Sets the hall at the back of the court, the notice boards in front of it at the sides, and the
// gate last, nearest the viewer. Only the placing of the slips is random.
void draw_task_hall(QPainter& p, const QRectF& box, Rng& rng) {
    const double cx = box.center().x();
    const HallStyle s = grey_tile_style();
    paved_court(p, QRectF(box.left() + 20, box.top() + 230, box.width() - 40, box.height() - 270), rgb(200, 194, 180));
    hall(p, cx, box.top() + 322, 330, 96, 104, 2, s, true, QStringLiteral("任务堂"));
    // Notice boards with pinned slips either side of the court.
    for (int side = -1; side <= 1; side += 2) {
        const QPointF at(cx + side * 220, box.top() + 400);
        p.setPen(QPen(rgb(70, 44, 28), 1.5));
        p.setBrush(rgb(110, 70, 40));
        p.drawRect(QRectF(at.x() - 62, at.y() - 64, 124, 60));
        p.drawRect(QRectF(at.x() - 58, at.y() - 4, 8, 40));
        p.drawRect(QRectF(at.x() + 50, at.y() - 4, 8, 40));
        hall_roof(p, at.x(), at.y() - 62, 124, 22, 0.8, s, false);
        for (int k = 0; k < 6; ++k) {
            // The slips are 14 wide and spaced 18 apart, so with a shift of at most 2 either way
            // two neighbours can touch but not overlap.
            const QRectF slip(at.x() - 54 + k * 18 + rng.uniform(-2, 2), at.y() - 56 + rng.uniform(0, 8), 14, 36);
            p.setPen(QPen(rgb(150, 130, 100), 1));
            p.setBrush(k % 3 == 1 ? rgb(236, 200, 120) : rgb(244, 236, 214));
            p.drawRect(slip);
            p.setPen(QPen(rgb(60, 50, 40), 1));
            // Dashes 2 long, one every 5 units down the middle, suggest a column of writing.
            for (double y = slip.top() + 6; y < slip.bottom() - 4; y += 5) p.drawLine(QPointF(slip.center().x(), y), QPointF(slip.center().x(), y + 2));
        }
    }
    // A gate arch at the front of the court.
    const double gy = box.bottom() - 80;
    for (double fx : {-1.0, 1.0}) {
        p.setPen(QPen(rgb(80, 24, 20), 1));
        p.setBrush(rgb(150, 40, 32));
        p.drawRect(QRectF(cx + fx * 90 - 6, gy - 96, 12, 96));
    }
    // The beam has no colours of its own: it takes the pen and brush left by the last gate post,
    // and its top is level with theirs.
    p.drawRect(QRectF(cx - 104, gy - 96, 208, 12));
    hall_roof(p, cx, gy - 100, 200, 34, 0.6, s, true);
}

// Paints from back to front: yard, rear wall, houses, then the front wall and its gate, which may
// cover the feet of the nearest houses.
void draw_residences(QPainter& p, const QRectF& box, Rng& rng) {
    HallStyle s = grey_tile_style();
    s.wall = rgb(232, 226, 212);
    s.stone = rgb(190, 184, 170);
    // A walled compound with houses in two rows.
    const QRectF yard = box.adjusted(18, 60, -18, -90);
    paved_court(p, yard, rgb(186, 176, 150));
    const double wall_h = 14;
    p.setPen(QPen(rgb(120, 110, 96), 1.5));
    p.setBrush(rgb(226, 220, 206));
    p.drawRect(QRectF(yard.left() - 6, yard.top() - wall_h, yard.width() + 12, wall_h));
    const struct {
        double fx, fy, w;
    } houses[] = {{0.18, 0.3, 150}, {0.52, 0.26, 170}, {0.84, 0.3, 140}, {0.2, 0.78, 160}, {0.56, 0.76, 150},
                  {0.86, 0.8, 120}};
    // The list gives each house's centre and base line as fractions of the yard. The back row
    // comes first, so the front row is painted over it.
    for (const auto& h : houses) {
        const double x = yard.left() + yard.width() * h.fx;
        const double y = yard.top() + yard.height() * h.fy;
        cast_shadow(p, QPointF(x + 16, y), h.w * 0.6, 22);
        // Here top is the platform's height, 8 + 10 = 18, not a position. The wall therefore
        // stands at y - 14 and reaches y - 54, and the eave at y - 50 overlaps it by 4.
        const double top = platform(p, x, y, h.w * 1.08, 8, 10, s, 0, false);
        hall_body(p, x, y - top + 4, h.w, 40, s, 3, rng.chance(0.5));
        hall_roof(p, x, y - top - 32, h.w, 46, 0.7, s, false);
    }
    // The front wall with its gate.
    const double fy = yard.bottom();
    p.setPen(QPen(rgb(120, 110, 96), 1.5));
    p.setBrush(rgb(226, 220, 206));
    p.drawRect(QRectF(yard.left() - 6, fy - 4, yard.width() + 12, wall_h + 12));
    p.setBrush(rgb(70, 76, 86));
    p.drawRect(QRectF(yard.left() - 8, fy - 10, yard.width() + 16, 7));
    p.setBrush(rgb(130, 40, 32));
    // The gate is 2 higher than the wall but ends at the same level: fy - 6 + 28 and fy - 4 + 26
    // both give fy + 22.
    p.drawRect(QRectF(yard.center().x() - 24, fy - 6, 48, wall_h + 14));
    hall_roof(p, yard.center().x(), fy - 8, 60, 22, 0.6, s, false);
}

void draw_treasure_pavilion(QPainter& p, const QRectF& box, Rng& rng) {
    const double cx = box.center().x();
    paved_court(p, QRectF(box.left() + 40, box.bottom() - 130, box.width() - 80, 110), rgb(210, 200, 180));
    // Painted before the tower, so the light shows around it as a halo and does not wash over its
    // walls.
    glow(p, QPointF(cx, box.center().y() + 10), box.width() * 0.45, with_alpha(qc(C_BASE_GOLD_WARM), 0.28));
    HallStyle s = gold_tile_style();
    tower(p, cx, box.bottom() - 80, 218, 2, s);
    // Guardian lions and a chest of treasure at the door.
    for (int side = -1; side <= 1; side += 2) {
        // The tower's platform is 1.4 * 218 wide and reaches about 152.6 from the centre. The
        // pedestals begin at 154, so they only just clear it; a wider tower would run into them.
        const QPointF at(cx + side * 170, box.bottom() - 40);
        p.setPen(QPen(rgb(100, 96, 88), 1));
        p.setBrush(rgb(176, 170, 158));
        p.drawRect(QRectF(at.x() - 16, at.y() - 14, 32, 14));
        p.drawEllipse(QPointF(at.x(), at.y() - 30), 16, 18);
        p.drawEllipse(QPointF(at.x() + side * 4, at.y() - 50), 12, 11);
    }
    // These sparks come last and may float in front of the tower. Their vertical range runs from
    // 40 to the box height less 160, so the box must be more than 200 high.
    for (int k = 0; k < 10; ++k) {
        const QPointF m(cx + rng.uniform(-200, 200), box.top() + rng.uniform(40, box.height() - 160));
        glow(p, m, rng.uniform(6, 12), with_alpha(qc(C_BASE_GOLD_HIGHLIGHT), 0.7));
    }
}

// Builds a random rock outline, textures it under a clip, then adds the entrance, rails, cart and
// crystals on top without the clip.
void draw_mine(QPainter& p, const QRectF& box, Rng& rng) {
    // A rock face: masses of stone rising from the ground, darker in the cracks.
    const double ground = box.bottom() - 40;
    std::vector<QPointF> outline;
    const int n = 26;
    for (int i = 0; i <= n; ++i) {
        const double t = static_cast<double>(i) / n;
        const double x = box.left() + 10 + t * (box.width() - 20);
        const double hump = std::sin(t * M_PI);
        // The sine gives a hill that is lowest at both ends, fbm varies its height and rng
        // roughens the edge. For fbm between 0 and 1 in a box 400 high, the middle rises between
        // 247.5 and 310 above the ground, plus up to 18.
        const double y = ground - 60 - hump * (box.height() - 150) * (0.75 + 0.25 * fbm(t * 6, 1.3, 3, 77)) -
                         rng.uniform(0, 18);
        outline.emplace_back(x, y);
    }
    // Two corners 10 below the ground close the outline, so that the rock's foot reaches under the
    // ground line.
    outline.emplace_back(box.right() - 10, ground + 10);
    outline.emplace_back(box.left() + 10, ground + 10);
    const QPainterPath rock = smooth_closed(outline, 2);
    cast_shadow(p, QPointF(box.center().x() + 40, ground), box.width() * 0.55, 50);
    QLinearGradient g(box.left(), box.top(), box.right(), box.bottom());
    g.setColorAt(0.0, rgb(150, 146, 140));
    g.setColorAt(0.5, rgb(112, 106, 100));
    g.setColorAt(1.0, rgb(70, 64, 62));
    p.save();
    p.setPen(QPen(rgb(50, 46, 44), 2.5));
    p.setBrush(g);
    p.drawPath(rock);
    // Facets and moss are scattered loosely and cut to the rock here. The clip ends with the
    // restore before the entrance, whose lanterns and rails must not be trimmed.
    p.setClipPath(rock);
    // Facets and cracks.
    for (int k = 0; k < 34; ++k) {
        const QPointF a(rng.uniform(box.left(), box.right()), rng.uniform(box.top() + 30, ground));
        QPainterPath facet;
        facet.moveTo(a);
        facet.lineTo(a + QPointF(rng.uniform(30, 90), rng.uniform(-20, 10)));
        facet.lineTo(a + QPointF(rng.uniform(20, 70), rng.uniform(30, 70)));
        facet.lineTo(a + QPointF(rng.uniform(-20, 10), rng.uniform(20, 50)));
        facet.closeSubpath();
        p.setPen(QPen(with_alpha(rgb(50, 46, 44), 0.6), 1.2));
        p.setBrush(k % 3 == 0 ? with_alpha(rgb(190, 186, 176), 0.35) : with_alpha(rgb(40, 36, 34), 0.2));
        p.drawPath(facet);
    }
    // Moss on the upper ledges.
    for (int k = 0; k < 26; ++k) {
        const double x = rng.uniform(box.left() + 40, box.right() - 40);
        // Reverses the outline's mapping from t to x, so the moss follows the same hill. It uses a
        // fixed 0.8 in place of the noise, so patches lie only roughly along the edge and the clip
        // removes what sticks out.
        const double t = (x - box.left() - 10) / (box.width() - 20);
        const double y = ground - 60 - std::sin(t * M_PI) * (box.height() - 150) * 0.8 + rng.uniform(10, 50);
        p.setPen(Qt::NoPen);
        p.setBrush(with_alpha(rgb(80, 130, 70), 0.8));
        p.drawEllipse(QPointF(x, y), rng.uniform(10, 24), rng.uniform(5, 9));
    }
    p.restore();
    // The adit: a dark mouth framed by timbers, rails running out of it.
    const QPointF mouth(box.center().x(), ground - 10);
    QPainterPath hole;
    hole.moveTo(mouth + QPointF(-70, 0));
    hole.lineTo(mouth + QPointF(-64, -110));
    hole.quadTo(mouth + QPointF(0, -150), mouth + QPointF(64, -110));
    hole.lineTo(mouth + QPointF(70, 0));
    hole.closeSubpath();
    QRadialGradient hg(mouth + QPointF(0, -50), 110);
    hg.setColorAt(0.0, rgb(60, 40, 30));
    hg.setColorAt(1.0, rgb(14, 10, 10));
    p.setPen(QPen(rgb(20, 16, 14), 2));
    p.setBrush(hg);
    p.drawPath(hole);
    glow(p, mouth + QPointF(0, -40), 60, QColor(120, 200, 255, 70));
    // Flat caps end the timbers exactly at their end points; the lintel then reaches beyond the
    // posts on both sides.
    p.setPen(QPen(rgb(90, 60, 36), 12, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(mouth + QPointF(-66, 0), mouth + QPointF(-62, -118));
    p.drawLine(mouth + QPointF(66, 0), mouth + QPointF(62, -118));
    p.drawLine(mouth + QPointF(-80, -118), mouth + QPointF(80, -118));
    p.setPen(QPen(rgb(60, 40, 24), 2));
    p.drawLine(mouth + QPointF(-80, -112), mouth + QPointF(80, -112));
    lantern(p, mouth + QPointF(-86, -94), 9);
    lantern(p, mouth + QPointF(86, -94), 9);
    // Rails out to the yard, and a cart of spirit stones.
    p.setPen(QPen(rgb(110, 80, 50), 5));
    // The sleepers widen from 30 to 50 on each side as they come forward, and the rails spread
    // from 22 to 36, so the track seems to run towards the viewer.
    for (int k = 0; k < 6; ++k) {
        const double y = mouth.y() - 4 + k * 9;
        const double half = 30 + k * 4;
        p.drawLine(QPointF(mouth.x() - half, y), QPointF(mouth.x() + half, y));
    }
    p.setPen(QPen(rgb(150, 154, 160), 3));
    p.drawLine(mouth + QPointF(-22, -6), mouth + QPointF(-36, 48));
    p.drawLine(mouth + QPointF(22, -6), mouth + QPointF(36, 48));
    const QRectF cart(mouth.x() + 90, ground - 30, 70, 40);
    p.setPen(QPen(rgb(60, 40, 24), 1.5));
    p.setBrush(rgb(120, 80, 46));
    p.drawRect(cart);
    p.setBrush(rgb(50, 50, 54));
    p.drawEllipse(QPointF(cart.left() + 14, cart.bottom() + 2), 8, 8);
    p.drawEllipse(QPointF(cart.right() - 14, cart.bottom() + 2), 8, 8);
    // The factor k - 1.5 gives leans of -0.12, -0.04, 0.04 and 0.12, spreading the shards like a
    // fan. They start 4 below the cart's rim and rise 16 above it.
    for (int k = 0; k < 4; ++k) crystal(p, QPointF(cart.left() + 14 + k * 14, cart.top() + 4), 20, rgb(110, 200, 250), (k - 1.5) * 0.08);
    // Clusters of crystal breaking out of the rock.
    const QPointF spots[] = {{0.2, 0.55}, {0.78, 0.5}, {0.34, 0.3}, {0.66, 0.28}, {0.12, 0.78}, {0.88, 0.76}};
    for (const QPointF& f : spots) {
        const QPointF at(box.left() + box.width() * f.x(), box.top() + box.height() * f.y());
        glow(p, at - QPointF(0, 14), 40, QColor(120, 210, 255, 90));
        // One upright shard 34 high stands between two of 24 that lean outward and start 4 lower.
        for (int k = -1; k <= 1; ++k) crystal(p, at + QPointF(k * 12, std::abs(k) * 4), 34 - std::abs(k) * 10, rgb(100, 190, 245), k * 0.25);
    }
}

// Places the hall and chimney at the back and the cauldron at the front left. Two plumes of smoke
// draw from rng, the chimney's first.
void draw_alchemy_hall(QPainter& p, const QRectF& box, Rng& rng) {
    const double cx = box.center().x();
    HallStyle s = grey_tile_style();
    s.wall = rgb(210, 196, 170);
    paved_court(p, QRectF(box.left() + 10, box.top() + 190, box.width() - 20, box.height() - 220), rgb(196, 186, 166));
    hall(p, cx, box.top() + 250, 280, 86, 110, 1, s, true, QStringLiteral("丹堂"));
    // A tall chimney beside the hall, smoking.
    const QRectF chim(cx + 150, box.top() + 90, 30, 150);
    p.setPen(QPen(rgb(80, 70, 60), 1.5));
    p.setBrush(rgb(140, 120, 100));
    // The hall's eave reaches about 185 from the centre and the chimney covers 150 to 180, so
    // painting it after the hall puts it in front of the right eave corner.
    p.drawRect(chim);
    for (double y = chim.top() + 10; y < chim.bottom(); y += 12) p.drawLine(QPointF(chim.left(), y), QPointF(chim.right(), y));
    smoke(p, QPointF(chim.center().x(), chim.top() - 6), 90, 60, rng, 0.55);
    // The great bronze cauldron on three legs, fire beneath it.
    const QPointF f(cx - 90, box.bottom() - 50);
    glow(p, f - QPointF(0, 6), 80, QColor(255, 140, 50, 150));
    const QColor bronze = rgb(150, 110, 60);
    p.setPen(QPen(darker(bronze, 0.5), 2));
    p.setBrush(darker(bronze, 0.2));
    // The cauldron's parts are all offsets from its foot f, and go on in the order legs, fire,
    // bowl, rim, with later ones lying over earlier ones.
    for (double lx : {-40.0, 0.0, 40.0}) p.drawRect(QRectF(f.x() + lx - 6, f.y() - 30, 12, 34));
    QPainterPath fire;
    fire.moveTo(f + QPointF(-28, 0));
    fire.quadTo(f + QPointF(-14, -40), f + QPointF(0, -20));
    fire.quadTo(f + QPointF(10, -46), f + QPointF(26, 0));
    fire.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(rgb(255, 150, 40));
    p.drawPath(fire);
    QLinearGradient bg(f.x() - 60, 0, f.x() + 60, 0);
    bg.setColorAt(0.0, darker(bronze, 0.3));
    // The highlight sits at 0.4 of the width, which is 12 left of the middle, and makes the bowl
    // look round and lit from the left.
    bg.setColorAt(0.4, lighter(bronze, 0.3));
    bg.setColorAt(1.0, darker(bronze, 0.45));
    p.setPen(QPen(darker(bronze, 0.55), 2));
    p.setBrush(bg);
    QPainterPath bowl;
    bowl.moveTo(f + QPointF(-62, -96));
    bowl.lineTo(f + QPointF(62, -96));
    bowl.quadTo(f + QPointF(66, -30), f + QPointF(0, -26));
    bowl.quadTo(f + QPointF(-66, -30), f + QPointF(-62, -96));
    p.drawPath(bowl);
    p.drawRect(QRectF(f.x() - 70, f.y() - 106, 140, 12));
    // Handles and the bands of the cauldron.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(darker(bronze, 0.3), 7));
    // drawArc counts in sixteenths of a degree, so 0 and 180 * 16 give the upper half of the
    // ellipse, an open loop.
    p.drawArc(QRectF(f.x() - 60, f.y() - 136, 28, 40), 0, 180 * 16);
    p.drawArc(QRectF(f.x() + 32, f.y() - 136, 28, 40), 0, 180 * 16);
    p.setPen(QPen(qc(C_BASE_GOLD), 2));
    p.drawLine(f + QPointF(-60, -74), f + QPointF(60, -74));
    curl_cloud(p, f + QPointF(0, -56), 34, with_alpha(lighter(bronze, 0.2), 0.9), qc(C_BASE_GOLD), false);
    // Starts 4 above the rim's upper edge, which is 106 above the foot, so the rim stays clear at
    // the base of the plume's path.
    smoke(p, f + QPointF(0, -110), 140, 90, rng, 0.6);
}

}  // namespace art::map
