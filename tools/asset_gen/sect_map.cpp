/*
 * Paints the sect map as one 2048 by 2048 picture, from the far mountains to the name boards, and
 * saves it as a PNG. make_sect_map runs the steps in paint order: ground, mountains, meadow
 * details, water, paths and bridges, then trees, buildings and the gate sorted by their southern
 * edge, then clouds and boards. The Layout and the keep-out boxes tie the steps together: the
 * painters draw the Layout, and is_free tests random spots against both. Random choices come from
 * fixed seeds, so the order of the calls is part of the result. A building or board that leaves
 * its tap area ends the run before the map is saved.
 */
#include "sect_map.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <functional>
#include <vector>

#include "art_kit.h"
#include "data/game_data_buildings.h"
#include "data/palette.h"
#include "map_buildings.h"
#include "scenery.h"

namespace art {

namespace {

using namespace UiStyleManager;

// The map covers every tap area of the building table with room to spare.
constexpr int MW = 2048;
constexpr int MH = 2048;
// Width of the paved surface. paint_paths lays an edge 8 wider beneath it, 54 in all, and is_free
// counts that outer half as PATH_W / 2 + 4 = 27.
constexpr double PATH_W = 46;
// Width of the water alone. The banks add 14, giving 58, so the clearance of STREAM_W / 2 + 8 = 30
// in is_free starts just outside the bank.
constexpr double STREAM_W = 44;

using Poly = std::vector<QPointF>;

// The table stores the centre of a tap area, not its corner; dividing by 2.0 keeps the half pixel
// of an odd size.
QRectF tap_rect(const GameData::SandBoxBuilding& b) {
    return QRectF(b.click_x - b.click_w / 2.0, b.click_y - b.click_h / 2.0, b.click_w, b.click_h);
}

QString name_of(const GameData::SandBoxBuilding& b) {
    return QString::fromUtf8(b.name.data(), static_cast<qsizetype>(b.name.size()));
}

// Where a building is painted: its tap area less a margin, and, where two
// tap areas overlap, less the shared part so each picture stays in its own.
QRectF draw_box(const GameData::SandBoxBuilding& b) {
    // The 18 pixel margin leaves room for outlines, since check_inside compares the painted pixels
    // with the full tap area.
    QRectF r = tap_rect(b).adjusted(18, 18, -18, -18);
    const std::string_view id = b.id;
    // These two fixed edges leave a gap of 100 pixels between the neighbours. They are map
    // coordinates, so they must be moved by hand if either building moves in the table.
    if (id == "task_hall") r.setRight(1336);
    if (id == "alchemy") r.setLeft(1436);
    return r;
}

// Where each building's name board stands, in map pixels.
QPointF board_at(std::string_view id, const QRectF& tap) {
    // Boards sit 40 to 46 pixels above the bottom of the tap area. Three use a fixed map x instead
    // of the centre and do not follow a change in the table. An unknown id gets the centre of its
    // area; make_sect_map later checks that the painted board fits.
    const double cx = tap.center().x();
    if (id == "main_hall") return {cx, tap.bottom() - 44};
    if (id == "sutra_pavilion") return {cx, tap.bottom() - 44};
    if (id == "spirit_garden") return {cx, tap.bottom() - 44};
    if (id == "arena") return {cx - 40, tap.bottom() - 40};
    if (id == "task_hall") return {1010, tap.bottom() - 42};
    if (id == "residence") return {cx, tap.bottom() - 40};
    if (id == "warehouse") return {cx, tap.bottom() - 44};
    if (id == "mine") return {880, tap.bottom() - 44};
    if (id == "alchemy") return {1730, tap.bottom() - 46};
    return tap.center();
}

// Shortest distance from q to the line through the points: q is projected on each segment and the
// foot is held between its ends. For the segment (0,0) to (10,0) and q = (13,4), t is 1.3, clamped
// to 1, and the distance is hypot(3,4) = 5. With fewer than two points the result stays 1e9, which
// reads as far away.
double dist_to_poly(QPointF q, const Poly& poly) {
    double best = 1e9;
    for (std::size_t i = 0; i + 1 < poly.size(); ++i) {
        const QPointF a = poly[i];
        const QPointF b = poly[i + 1];
        const QPointF ab = b - a;
        const double len2 = ab.x() * ab.x() + ab.y() * ab.y();
        // Two equal points in a row give a segment of length zero; t = 0 then measures to that
        // point instead of dividing by zero.
        const double t = len2 > 0 ? std::clamp(QPointF::dotProduct(q - a, ab) / len2, 0.0, 1.0) : 0.0;
        const QPointF d = q - (a + ab * t);
        best = std::min(best, std::hypot(d.x(), d.y()));
    }
    return best;
}

// The courses and places that the water, path and bridge painters draw and that is_free keeps
// clear. Both read the same object, so a moved path takes its treeless strip with it.
struct Layout {
    std::vector<Poly> paths;
    Poly stream;
    Poly outflow;
    QPointF pond{1510, 1420};
    // Half axes, not full width and height: the pond is 208 by 128 pixels.
    QSizeF pond_r{104, 64};
    std::vector<QPointF> bridges;
};

Layout make_layout() {
    Layout L;
    // The last control point lies inside the pond's ellipse, so the pond, painted later, covers
    // the end of the stream. The first lies at y = 250, above the foot of the waterfall at 300, so
    // the two overlap.
    L.stream = smooth_open({{1395, 250}, {1405, 420}, {1392, 560}, {1410, 700}, {1440, 820}, {1433, 960},
                            {1440, 1120}, {1450, 1260}, {1482, 1362}},
                           3);
    // Starts inside the pond and runs past the right edge of the map, which hides both rounded
    // ends.
    L.outflow = smooth_open({{1590, 1428}, {1720, 1462}, {1850, 1472}, {1960, 1500}, {2070, 1512}}, 3);
    L.paths = {
        smooth_open({{560, 905}, {800, 906}, {1024, 900}, {1250, 906}, {1440, 900}, {1520, 780}, {1700, 752},
                     {1980, 760}},
                    2),
        smooth_open({{600, 290}, {606, 650}, {598, 905}, {610, 1150}, {622, 1392}, {760, 1400}, {1060, 1392}}, 2),
        smooth_open({{606, 650}, {380, 646}, {180, 652}, {-20, 640}}, 2),
        smooth_open({{610, 1228}, {300, 1232}, {-20, 1222}}, 2),
        smooth_open({{622, 1392}, {634, 1600}, {640, 1840}, {440, 1930}, {300, 2070}}, 2),
        smooth_open({{1330, 1300}, {1452, 1306}, {1700, 1300}, {1980, 1310}}, 2),
        smooth_open({{1700, 1300}, {1702, 1470}, {1690, 1540}}, 2),
        smooth_open({{1024, 900}, {1024, 860}}, 1),
    };
    // Placed by hand where a path crosses the water, so they must follow changes to either course.
    // paint_bridges recognises the third one by its y of 1466.
    L.bridges = {{1440, 901}, {1452, 1305}, {1702, 1466}};
    return L;
}

// ---------------------------------------------------------------------------
void paint_ground(QImage& img) {
    const QColor a(84, 126, 74);
    const QColor b(128, 160, 92);
    const QColor moss(70, 104, 66);
    for (int y = 0; y < MH; ++y) {
        // Writing QRgb values straight into the row relies on the image having 32 bits per pixel.
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < MW; ++x) {
            // Three scales of noise: 260 pixels for the broad change between the two greens, 36
            // for fine grain in the brightness, 90 for moss patches, which cover the green by 60
            // percent at most.
            const double n = fbm(x / 260.0, y / 260.0, 4, 901);
            const double m = fbm(x / 36.0, y / 36.0, 2, 902);
            const double d = fbm(x / 90.0, y / 90.0, 3, 903);
            QColor c = mix(a, b, smoothstep(0.3, 0.7, n));
            c = mix(c, moss, smoothstep(0.55, 0.75, d) * 0.6);
            // Sunlight falls from the upper left.
            const double light = 1.0 + 0.06 * (1.0 - (x + y) / double(MW + MH)) + (m - 0.5) * 0.12;
            // At the upper left corner, with m = 0.5, light is 1.06 and a green of 126 becomes
            // 133. The cast drops the fraction and the clamp keeps each channel within a byte.
            line[x] = qRgb(std::clamp(int(c.red() * light), 0, 255), std::clamp(int(c.green() * light), 0, 255),
                           std::clamp(int(c.blue() * light), 0, 255));
        }
    }
}

// Works from back to front: sky, far range, mist, near range, pines, waterfall, and last the fade
// into the meadow. The steps share rng, so an extra random draw in one changes those after it.
void paint_mountains(QPainter& p, Rng& rng) {
    QLinearGradient sky(0, 0, 0, 320);
    sky.setColorAt(0.0, rgb(196, 214, 226));
    sky.setColorAt(1.0, rgb(226, 232, 226));
    p.fillRect(QRectF(0, 0, MW, 330), sky);
    std::vector<Peak> far_peaks = scatter_peaks(rng, MW, 12, 120, 250, 110, 220, 0.3);
    const Skyline far_sky = make_skyline(MW, 260, far_peaks, 20, 911);
    paint_range(p, far_sky, 340, rgb(120, 144, 160), rgb(200, 214, 210), with_alpha(rgb(30, 40, 50), 0.15), rng, 0.6);
    mist_band(p, MW, 250, 60, QColor(236, 240, 236, 200), rng, 30);
    std::vector<Peak> near_peaks = scatter_peaks(rng, MW, 9, 150, 250, 120, 220, 0.35);
    near_peaks.push_back({1390, 160, 230, 1.5, 1.1});  // the cliff the waterfall drops from
    const Skyline near_sky = make_skyline(MW, 330, near_peaks, 26, 912);
    paint_range(p, near_sky, 345, rgb(50, 92, 84), rgb(96, 132, 84), with_alpha(rgb(10, 30, 24), 0.3), rng, 1.2);
    // Pines along the ridges.
    for (int i = 0; i < 26; ++i) {
        const double x = rng.uniform(20, MW - 20);
        const double y = near_sky.at(x) + rng.uniform(8, 40);
        // y grows downwards, so this drops pines rooted low on the slope, where the fade into the
        // meadow would swallow them. A dropped pine is not replaced, so fewer than 26 may appear.
        if (y > 300) continue;
        pine(p, QPointF(x, y), rng.uniform(40, 70), rgb(50, 40, 30), rgb(30, 70, 50), rgb(70, 120, 80), rng,
             rng.chance(0.5));
    }
    // The waterfall feeding the stream.
    const double top = near_sky.at(1395) + 20;
    // The fall starts 20 pixels below the ridge as it came out at x = 1395, so it follows the
    // cliff if the skyline changes. Its centre, 1378 + 17 = 1395, matches the first point of the
    // stream.
    QLinearGradient wg(0, top, 0, 300);
    wg.setColorAt(0.0, QColor(230, 244, 250, 230));
    wg.setColorAt(1.0, QColor(200, 230, 240, 240));
    p.setPen(Qt::NoPen);
    p.setBrush(wg);
    p.drawRect(QRectF(1378, top, 34, 300 - top));
    p.setPen(QPen(QColor(255, 255, 255, 150), 1.5));
    for (int k = 0; k < 8; ++k) {
        const double x = 1380 + k * 4;
        p.drawLine(QPointF(x, top + rng.uniform(0, 20)), QPointF(x, 300 - rng.uniform(0, 20)));
    }
    glow(p, QPointF(1395, 300), 60, QColor(255, 255, 255, 160));
    // Mountains fade into the meadow.
    QLinearGradient fade(0, 280, 0, 350);
    // Both stops share one colour and differ only in alpha, so the blend adds no other tint. It is
    // the base colour of the near range, and it hides the lower edges of the sky and both ranges.
    fade.setColorAt(0.0, QColor(96, 132, 84, 0));
    fade.setColorAt(1.0, QColor(96, 132, 84, 255));
    p.fillRect(QRectF(0, 280, MW, 70), fade);
}

// The brush must be off: drawPath would otherwise fill the area between an open line and its
// closing chord. The pen stays set on the painter afterwards.
void stroke_poly(QPainter& p, const Poly& poly, const QPen& pen) {
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(path_of(poly, false));
}

void paint_water(QPainter& p, const Layout& L, Rng& rng) {
    // Four strokes on one line, each narrower than the last, leave the earlier ones showing as
    // borders. For the stream of 44 the widths are 58, 50, 44 and 24.2.
    const auto water = [&](const Poly& poly, double w) {
        stroke_poly(p, poly, QPen(rgb(96, 86, 66), w + 14, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        stroke_poly(p, poly, QPen(rgb(150, 146, 130), w + 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        stroke_poly(p, poly, QPen(rgb(40, 110, 130), w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        stroke_poly(p, poly, QPen(rgb(70, 150, 170), w * 0.55, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    };
    water(L.stream, STREAM_W);
    water(L.outflow, STREAM_W * 0.8);
    // The pond.
    QPainterPath pond;
    // Drawn after both streams so that it covers their ends.
    pond.addEllipse(L.pond, L.pond_r.width(), L.pond_r.height());
    p.setPen(QPen(rgb(96, 86, 66), 8));
    p.setBrush(rgb(150, 146, 130));
    p.drawEllipse(L.pond, L.pond_r.width() + 6, L.pond_r.height() + 6);
    QRadialGradient pg(L.pond - QPointF(20, 14), L.pond_r.width());
    pg.setColorAt(0.0, rgb(90, 170, 186));
    pg.setColorAt(1.0, rgb(36, 100, 122));
    p.setPen(Qt::NoPen);
    p.setBrush(pg);
    p.drawPath(pond);
    // Ripples and lotus pads.
    p.setPen(QPen(QColor(220, 240, 245, 120), 2));
    for (const Poly* poly : {&L.stream, &L.outflow}) {
        // Ripples keep three points away from either end. Writing i + 3 < size() rather than i <
        // size() - 3 matters because the size is unsigned and would wrap for a very short line.
        for (std::size_t i = 3; i + 3 < poly->size(); i += 5) {
            const QPointF a = (*poly)[i];
            p.drawLine(a + QPointF(-6, rng.uniform(-4, 4)), a + QPointF(6, rng.uniform(-4, 4)));
        }
    }
    for (int k = 0; k < 9; ++k) {
        const double ang = rng.uniform(0, 2 * M_PI);
        // At most 0.8 of the way to the shore, so the middle of a pad stays on the water.
        const double rr = rng.uniform(0.2, 0.8);
        const QPointF c = L.pond + QPointF(std::cos(ang) * L.pond_r.width() * rr, std::sin(ang) * L.pond_r.height() * rr);
        p.setPen(QPen(rgb(40, 100, 50), 1));
        p.setBrush(rgb(70, 150, 80));
        // Qt counts pie angles in sixteenths of a degree: starting at 30 and sweeping 320 leaves a
        // notch of 40 degrees in the pad.
        p.drawPie(QRectF(c.x() - 12, c.y() - 8, 24, 16), 30 * 16, 320 * 16);
        if (k % 3 == 0) {
            p.setBrush(rgb(250, 190, 210));
            p.drawEllipse(c + QPointF(2, -4), 5, 4);
        }
    }
}

void paint_paths(QPainter& p, const Layout& L) {
    for (const Poly& poly : L.paths) {
        stroke_poly(p, poly, QPen(rgb(120, 110, 90), PATH_W + 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        stroke_poly(p, poly, QPen(rgb(204, 194, 170), PATH_W, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
    // Flagstones: short cross joints along each path.
    p.setPen(QPen(QColor(150, 140, 118, 200), 1.4));
    // A second loop, after all paths are laid, so no later path surface covers the joints of an
    // earlier one.
    for (const Poly& poly : L.paths) {
        const QPainterPath path = path_of(poly, false);
        const double len = path.length();
        for (double s = 14; s < len; s += 26) {
            // s is a distance in pixels along the path, which spaces the joints 26 apart however
            // the points are spread.
            const double t = path.percentAtLength(s);
            const QPointF c = path.pointAtPercent(t);
            const double ang = path.angleAtPercent(t) * M_PI / 180.0;
            // The direction across the path. Qt measures the angle counter-clockwise while y
            // points down, so the heading is (cos, -sin) and its normal (sin, cos). A path going
            // east has angle 0 and n = (0, 1), an upright joint.
            const QPointF n(std::sin(ang), std::cos(ang));
            p.drawLine(c - n * (PATH_W / 2 - 3), c + n * (PATH_W / 2 - 3));
        }
    }
}

void paint_bridges(QPainter& p, const Layout& L) {
    for (const QPointF& c : L.bridges) {
        // Decides which way the deck lies from its y alone: 901 and 1305 give a deck along x, 1466
        // one along y. The number must match the third entry of Layout::bridges.
        const bool across_x = std::abs(c.y() - 1466) > 1;  // over the north-south stream
        const QRectF deck = across_x ? QRectF(c.x() - 46, c.y() - 26, 92, 52) : QRectF(c.x() - 26, c.y() - 40, 52, 80);
        p.setPen(QPen(rgb(70, 44, 28), 2));
        p.setBrush(rgb(150, 100, 60));
        p.drawRoundedRect(deck, 6, 6);
        p.setPen(QPen(with_alpha(rgb(90, 60, 36), 0.8), 1.2));
        if (across_x) {
            // Plank joints run across the walking direction; the red rails below run along it.
            for (double x = deck.left() + 8; x < deck.right(); x += 9) p.drawLine(QPointF(x, deck.top() + 3), QPointF(x, deck.bottom() - 3));
        } else {
            for (double y = deck.top() + 8; y < deck.bottom(); y += 9) p.drawLine(QPointF(deck.left() + 3, y), QPointF(deck.right() - 3, y));
        }
        p.setPen(QPen(rgb(150, 40, 34), 5, Qt::SolidLine, Qt::RoundCap));
        if (across_x) {
            p.drawLine(QPointF(deck.left() + 2, deck.top() + 2), QPointF(deck.right() - 2, deck.top() + 2));
            p.drawLine(QPointF(deck.left() + 2, deck.bottom() - 2), QPointF(deck.right() - 2, deck.bottom() - 2));
        } else {
            p.drawLine(QPointF(deck.left() + 2, deck.top() + 2), QPointF(deck.left() + 2, deck.bottom() - 2));
            p.drawLine(QPointF(deck.right() - 2, deck.top() + 2), QPointF(deck.right() - 2, deck.bottom() - 2));
        }
    }
}

// ---------------------------------------------------------------------------
struct Tree {
    // The foot of the trunk; its y is also the sort key that decides what the tree may cover.
    QPointF base;
    // The size from which the trunk, crown and shadow are scaled, also used as the spacing radius
    // in scatter_trees.
    double r;
    int kind;  // 0 broadleaf, 1 pine, 2 blossom, 3 maple
};

// Paints upwards from the root. Only the round crowns draw from rng; a pine returns before that
// and leaves the generator untouched.
void paint_tree(QPainter& p, const Tree& t, Rng& rng) {
    const QPointF b = t.base;
    map::cast_shadow(p, b + QPointF(t.r * 0.5, -t.r * 0.1), t.r * 1.1, t.r * 0.45, 0.3);
    p.setPen(Qt::NoPen);
    p.setBrush(rgb(86, 60, 40));
    p.drawRect(QRectF(b.x() - t.r * 0.1, b.y() - t.r * 0.9, t.r * 0.2, t.r * 0.9));
    if (t.kind == 1) {
        // Tiers go from the bottom up. Each is 0.9 r high but only 0.55 r above the last, so they
        // overlap. Half widths shrink from 1.1 r to 0.44 r.
        for (int k = 0; k < 4; ++k) {
            const double w = t.r * (1.1 - k * 0.22);
            const double y = b.y() - t.r * 0.5 - k * t.r * 0.55;
            QPainterPath tier;
            tier.moveTo(b.x() - w, y);
            tier.quadTo(QPointF(b.x(), y + t.r * 0.15), QPointF(b.x() + w, y));
            tier.lineTo(b.x(), y - t.r * 0.9);
            tier.closeSubpath();
            p.setPen(QPen(rgb(20, 50, 36), 1.2));
            p.setBrush(k % 2 == 0 ? rgb(34, 84, 56) : rgb(44, 98, 64));
            p.drawPath(tier);
        }
        return;
    }
    QColor dark, mid, light;
    switch (t.kind) {
        case 2:
            dark = rgb(200, 120, 146);
            mid = rgb(236, 166, 186);
            light = rgb(252, 214, 224);
            break;
        case 3:
            dark = rgb(150, 60, 40);
            mid = rgb(200, 96, 56);
            light = rgb(236, 150, 90);
            break;
        default:
            dark = rgb(36, 84, 52);
            mid = rgb(58, 116, 66);
            light = rgb(104, 160, 90);
            break;
    }
    const QPointF c = b - QPointF(0, t.r * 1.3);
    QPainterPath crown;
    // Six ellipses about 60 degrees apart, each shifted by up to 0.3 radians, around one in the
    // middle, give an uneven but closed crown.
    for (int k = 0; k < 6; ++k) {
        const double a = k * M_PI / 3 + rng.uniform(-0.3, 0.3);
        crown.addEllipse(c + QPointF(std::cos(a) * t.r * 0.5, std::sin(a) * t.r * 0.4), t.r * 0.62, t.r * 0.55);
    }
    crown.addEllipse(c, t.r * 0.7, t.r * 0.62);
    // Has to come before simplified(): under the default odd-even rule the overlaps would count as
    // holes. Merging them leaves one outline, so the pen does not draw lines inside the crown.
    crown.setFillRule(Qt::WindingFill);
    crown = crown.simplified();
    p.setPen(QPen(darker(dark, 0.3), 1.5));
    p.setBrush(dark);
    p.drawPath(crown);
    p.setPen(Qt::NoPen);
    p.setBrush(mid);
    // Both lighter patches are shifted up and to the left, towards the light that paint_ground
    // assumes.
    p.drawEllipse(c + QPointF(-t.r * 0.12, -t.r * 0.14), t.r * 0.7, t.r * 0.55);
    p.setBrush(light);
    p.drawEllipse(c + QPointF(-t.r * 0.3, -t.r * 0.32), t.r * 0.35, t.r * 0.26);
}

// Tells whether something of radius r may stand at q, clear of the mountains, the keep-out boxes,
// the paths and the water.
bool is_free(QPointF q, double r, const Layout& L, const std::vector<QRectF>& keep_out) {
    // Roots may lie up to 10 pixels below the picture, so crowns also rise into view along the
    // lower edge.
    if (q.y() < 330 || q.x() < 8 || q.x() > MW - 8 || q.y() > MH + 10) return false;
    for (const QRectF& k : keep_out) {
        // The box grows most on its south side, because a tree rooted there rises in front of it.
        // With r = 20 a root is refused up to 44 pixels below the box but only 8 above it.
        if (k.adjusted(-r, -r * 0.4, r, r * 2.2).contains(q)) return false;
    }
    for (const Poly& poly : L.paths)
        if (dist_to_poly(q, poly) < PATH_W / 2 + r * 0.8 + 4) return false;
    if (dist_to_poly(q, L.stream) < STREAM_W / 2 + r + 8) return false;
    if (dist_to_poly(q, L.outflow) < STREAM_W / 2 + r + 8) return false;
    const QPointF d = q - L.pond;
    // Ellipse test with both half axes grown by r + 16; a sum below 1 is inside. With r = 20 the
    // axes are 140 and 100, so a point 90 pixels south of the centre gives 0.81 and is refused.
    if (std::pow(d.x() / (L.pond_r.width() + r + 16), 2) + std::pow(d.y() / (L.pond_r.height() + r + 16), 2) < 1)
        return false;
    return true;
}

std::vector<Tree> scatter_trees(const Layout& L, const std::vector<QRectF>& keep_out, Rng& rng) {
    std::vector<Tree> trees;
    // Random spots are tried and the bad ones dropped. The limit on attempts ends the loop even
    // when the free ground cannot hold 420 trees.
    for (int attempt = 0; attempt < 9000 && trees.size() < 420; ++attempt) {
        Tree t;
        t.base = QPointF(rng.uniform(0, MW), rng.uniform(330, MH + 10));
        t.r = rng.uniform(18, 34);
        const double roll = rng.unit();
        // Thresholds are cumulative: a roll of 0.7 is past 0.62 but below 0.86, which makes a
        // pine.
        t.kind = roll < 0.62 ? 0 : roll < 0.86 ? 1 : roll < 0.95 ? 2 : 3;
        if (!is_free(t.base, t.r, L, keep_out)) continue;
        bool crowded = false;
        for (const Tree& o : trees) {
            // Distance in y counts 1.4 times, so trees may stand closer from north to south than
            // side by side. Two of radius 20 need 38 pixels sideways but only about 27 in depth.
            if (std::hypot(o.base.x() - t.base.x(), (o.base.y() - t.base.y()) * 1.4) < (o.r + t.r) * 0.95) {
                crowded = true;
                break;
            }
        }
        if (!crowded) trees.push_back(t);
    }
    return trees;
}

// Tries 1400 spots and skips those that are not free, so the number of details depends on the
// layout. Rocks can be larger than the tested radius of 4; water and paths are painted later and
// cover what reaches into them.
void paint_ground_details(QPainter& p, const Layout& L, const std::vector<QRectF>& keep_out, Rng& rng) {
    // Flowers and grass tufts in the meadow, rocks here and there.
    for (int i = 0; i < 1400; ++i) {
        const QPointF q(rng.uniform(0, MW), rng.uniform(340, MH));
        if (!is_free(q, 4, L, keep_out)) continue;
        // The order of the tests matters: i = 21 is divisible by both 7 and 3 and becomes a rock.
        if (i % 7 == 0) {
            const double r = rng.uniform(8, 18);
            p.setPen(QPen(rgb(80, 80, 76), 1.2));
            p.setBrush(rgb(150, 150, 142));
            p.drawEllipse(q, r, r * 0.62);
            p.setPen(Qt::NoPen);
            p.setBrush(rgb(186, 186, 176));
            p.drawEllipse(q - QPointF(r * 0.25, r * 0.2), r * 0.5, r * 0.28);
        } else if (i % 3 == 0) {
            static const QColor petals[] = {rgb(250, 240, 200), rgb(240, 180, 200), rgb(250, 220, 110), rgb(200, 190, 250)};
            p.setPen(Qt::NoPen);
            // The index must stay within the four entries of petals.
            p.setBrush(petals[rng.range(0, 3)]);
            for (int k = 0; k < 4; ++k) p.drawEllipse(q + QPointF(rng.uniform(-8, 8), rng.uniform(-5, 5)), 2.4, 2.4);
        } else {
            p.setPen(QPen(rgb(60, 100, 56), 1.6, Qt::SolidLine, Qt::RoundCap));
            for (int k = -1; k <= 1; ++k) p.drawLine(q, q + QPointF(k * 4 + rng.uniform(-1, 1), -rng.uniform(7, 12)));
        }
    }
}

void paint_gate(QPainter& p) {
    // The sect's gate at the foot of the road to the lowlands.
    const double cx = 420;
    // The same 1990 is the gate's sort key in make_sect_map, and the keep-out box there surrounds
    // this spot. Change all three together.
    const double base = 1990;
    const QColor wood = rgb(150, 40, 32);
    for (double fx : {-0.5, -0.18, 0.18, 0.5}) {
        p.setPen(QPen(darker(wood, 0.4), 1));
        p.setBrush(wood);
        p.drawRect(QRectF(cx + fx * 200 - 6, base - 120, 12, 120));
    }
    // Uses the pen and brush left by the last post.
    p.drawRect(QRectF(cx - 106, base - 112, 212, 10));
    map::HallStyle s = map::grey_tile_style();
    map::hall_roof(p, cx, base - 118, 140, 36, 0.6, s, true);
    map::hall_roof(p, cx - 70, base - 100, 60, 22, 0.5, s, false);
    map::hall_roof(p, cx + 70, base - 100, 60, 22, 0.5, s, false);
    p.setPen(QPen(qc(C_BASE_GOLD), 2));
    p.setBrush(qc(C_BASE_NAVY_LIGHT));
    // Painted after the roofs so that they cannot cover the lettering.
    const QRectF plate(cx - 46, base - 108, 92, 30);
    p.drawRect(plate);
    p.setFont(cjk_font(20));
    p.setPen(qc(C_BASE_GOLD_LIGHT));
    p.drawText(plate, Qt::AlignCenter, QStringLiteral("澄霄阁"));
}

void paint_edge_clouds(QPainter& p, Rng& rng) {
    const QColor c(248, 250, 252, 210);
    // Wisps gather in the four corners, with some centres beyond the picture so that its edge cuts
    // through them.
    for (int i = 0; i < 8; ++i) wisp(p, QPointF(rng.uniform(-60, 300), rng.uniform(-20, 120)), rng.uniform(300, 600), rng.uniform(70, 130), c);
    for (int i = 0; i < 8; ++i) wisp(p, QPointF(rng.uniform(1750, 2110), rng.uniform(-20, 120)), rng.uniform(300, 600), rng.uniform(70, 130), c);
    for (int i = 0; i < 6; ++i) wisp(p, QPointF(rng.uniform(1880, 2100), rng.uniform(1990, 2080)), rng.uniform(240, 420), rng.uniform(60, 110), c);
    for (int i = 0; i < 5; ++i) wisp(p, QPointF(rng.uniform(-60, 140), rng.uniform(1960, 2080)), rng.uniform(240, 420), rng.uniform(60, 100), c);
    for (int i = 0; i < 5; ++i) {
        const QPointF at(rng.uniform(200, 1800), rng.uniform(40, 180));
        crane(p, at, rng.uniform(40, 60), rng.uniform(-0.5, 1.0), QColor(250, 250, 248), QColor(30, 30, 36), rng.chance(0.5));
    }
}

// Stops the run when a building's solid pixels leave its tap area; faint
// shadows and glows may spill over.
void check_inside(const QImage& layer, const QRectF& tap, std::string_view id) {
    // The limits start reversed so that the first solid pixel sets all four; a layer without one
    // keeps x1 at -1.
    int x0 = MW, y0 = MH, x1 = -1, y1 = -1;
    for (int y = 0; y < MH; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(layer.constScanLine(y));
        for (int x = 0; x < MW; ++x) {
            // Pixels with alpha below 100 of 255 count as shadow or glow and are ignored.
            if (qAlpha(line[x]) < 100) continue;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    }
    // Pixel indices are inclusive, hence the + 1: columns 10 to 19 are 10 wide.
    const QRectF solid(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
    std::printf("asset_gen: %-15s solid %4d..%4d x %4d..%4d  tap %4.0f..%4.0f x %4.0f..%4.0f\n",
                std::string(id).c_str(), x0, x1, y0, y1, tap.left(), tap.right(), tap.top(), tap.bottom());
    // An empty layer stops the run as well, so a painter that draws nothing solid is noticed.
    if (x1 < 0 || !tap.contains(solid)) {
        std::fprintf(stderr, "asset_gen: %s leaves its tap area\n", std::string(id).c_str());
        std::exit(1);
    }
}

using DrawFn = void (*)(QPainter&, const QRectF&, Rng&);

// Links an id of the building table to its painter. For an id without one the result is null, and
// make_sect_map leaves out the picture but still paints the name board and keeps the ground free.
DrawFn painter_for(std::string_view id) {
    if (id == "main_hall") return map::draw_main_hall;
    if (id == "sutra_pavilion") return map::draw_sutra_pavilion;
    if (id == "spirit_garden") return map::draw_spirit_garden;
    if (id == "arena") return map::draw_arena;
    if (id == "task_hall") return map::draw_task_hall;
    if (id == "residence") return map::draw_residences;
    if (id == "warehouse") return map::draw_treasure_pavilion;
    if (id == "mine") return map::draw_mine;
    if (id == "alchemy") return map::draw_alchemy_hall;
    return nullptr;
}

}  // namespace

// Builds and saves the map; with an empty debug_dir it stops there, otherwise it also writes the
// check pictures into that directory.
void make_sect_map(const QString& debug_dir) {
    QImage img(MW, MH, QImage::Format_RGB32);
    // Writes the pixel rows directly, so it runs before a painter is opened on the image.
    paint_ground(img);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Mountains, meadow details, water and clouds take their numbers from this one generator in
    // turn. Trees and buildings have their own, so changing those leaves the rest as it was.
    Rng rng(2024);
    paint_mountains(p, rng);

    const Layout L = make_layout();
    std::vector<QRectF> keep_out;
    // The reduced boxes are used here, not the tap areas, so trees may grow in the margin around a
    // building.
    for (const auto& b : GameData::SAND_BOX_BUILDINGS) keep_out.push_back(draw_box(b));
    for (const auto& b : GameData::SAND_BOX_BUILDINGS) {
        const QPointF at = board_at(b.id, tap_rect(b));
        keep_out.emplace_back(at.x() - 110, at.y() - 40, 220, 80);
    }
    keep_out.emplace_back(300, 1850, 240, 150);  // the gate

    // Goes first because the water and paths must lie over stray rocks and flowers.
    paint_ground_details(p, L, keep_out, rng);
    paint_water(p, L, rng);
    paint_paths(p, L);
    paint_bridges(p, L);

    // Trees and buildings are painted from the back (north) to the front.
    struct Item {
        // The southern edge or foot of the item: a larger y is nearer to the viewer and painted
        // later.
        double y;
        std::function<void()> draw;
    };
    std::vector<Item> items;
    Rng tree_rng(77);
    for (const Tree& t : scatter_trees(L, keep_out, tree_rng)) {
        // t is copied because the list of trees is gone once the loop ends. tree_rng is held by
        // reference and must outlive the items; it has already served scatter_trees, and the
        // crowns then draw from it in sorted order.
        items.push_back({t.base.y(), [&p, t, &tree_rng] { paint_tree(p, t, tree_rng); }});
    }
    for (const auto& b : GameData::SAND_BOX_BUILDINGS) {
        const DrawFn fn = painter_for(b.id);
        if (fn == nullptr) continue;
        const QRectF box = draw_box(b);
        const QRectF tap = tap_rect(b);
        // Depends only on the position in the table: (1000, 800) gives 31800. Adding or reordering
        // buildings does not change the details of the others, but moving one changes its own.
        const std::uint32_t seed = static_cast<std::uint32_t>(b.click_x * 31 + b.click_y);
        const std::string_view id = b.id;
        items.push_back({box.bottom(), [&p, fn, box, tap, seed, id] {
                             // Painted on a layer of its own first, so the run can
                             // prove the building stays inside its tap area.
                             QImage layer(MW, MH, QImage::Format_ARGB32_Premultiplied);
                             // A new QImage has undefined pixels, and check_inside reads the alpha
                             // of the whole layer, so it must be cleared first.
                             layer.fill(Qt::transparent);
                             QPainter lp(&layer);
                             lp.setRenderHint(QPainter::Antialiasing);
                             Rng r(seed);
                             fn(lp, box, r);
                             // Painting has to be finished before the pixels are read and copied
                             // to the map.
                             lp.end();
                             check_inside(layer, tap, id);
                             p.drawImage(0, 0, layer);
                         }});
    }
    items.push_back({1990, [&p] { paint_gate(p); }});
    // A stable sort keeps the order of insertion for equal y: trees, then buildings, then the
    // gate.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.y < b.y; });
    for (const Item& it : items) it.draw();

    paint_edge_clouds(p, rng);
    for (const auto& b : GameData::SAND_BOX_BUILDINGS) {
        // Boards come after the clouds, so a wisp cannot veil a name. The rectangle returned is
        // tested against the tap area, and a misfit exits before anything is saved.
        const QRectF board = map::name_board(p, board_at(b.id, tap_rect(b)), name_of(b), 40);
        if (!tap_rect(b).contains(board)) {
            std::fprintf(stderr, "asset_gen: the name board of %s leaves its tap area\n", std::string(b.id).c_str());
            std::exit(1);
        }
    }
    // The painter must let go of the image before vignette changes it.
    p.end();
    vignette(img, rgb(20, 40, 40), 0.35, 0.7);
    save_image(img, out_path(QStringLiteral("textures/sect/sect_map.png")));

    if (debug_dir.isEmpty()) return;
    // The tap areas outlined, to check that every building sits inside its own.
    QImage dbg = img.copy();
    // Draws on a copy, so the reduced map and the crops below stay without outlines.
    QPainter d(&dbg);
    d.setRenderHint(QPainter::Antialiasing);
    d.setFont(cjk_font(34, false));
    for (const auto& b : GameData::SAND_BOX_BUILDINGS) {
        const QRectF r = tap_rect(b);
        d.setPen(QPen(QColor(255, 30, 30), 5));
        d.setBrush(Qt::NoBrush);
        d.drawRect(r);
        // Dashed: the smaller box handed to the building's painter, inside the solid tap area.
        d.setPen(QPen(QColor(30, 220, 255), 2, Qt::DashLine));
        d.drawRect(draw_box(b));
        d.setPen(QColor(255, 255, 0));
        d.drawText(r.adjusted(10, 6, 0, 0), Qt::AlignLeft | Qt::AlignTop, QString::fromLatin1(b.id.data(), b.id.size()));
    }
    d.end();
    save_image(dbg.scaled(1024, 1024, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), debug_dir + "/sect_map_rects.png");
    save_image(img.scaled(1024, 1024, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), debug_dir + "/sect_map_small.png");
    // Two pieces at full size, as the player sees them zoomed in.
    save_image(img.copy(700, 300, 800, 800), debug_dir + "/sect_map_crop_centre.png");
    // 1248 + 800 = 2048, so this piece ends exactly at the lower right corner.
    save_image(img.copy(1248, 1248, 800, 800), debug_dir + "/sect_map_crop_corner.png");
}

}  // namespace art
