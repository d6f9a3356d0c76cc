#pragma once

// The buildings of the sect map, seen from the south and a little above.
// Each draw_* function paints one building of the sect inside the box it is
// given (its tap area less a margin) and returns nothing; the map orders the
// calls by each building's ground line so nearer things overlap farther ones.

#include <QColor>
#include <QPainter>
#include <QRectF>
#include <QString>

#include "art_kit.h"

namespace art::map {

struct HallStyle {
    QColor roof;
    QColor roof_edge;
    QColor ridge;
    QColor wall;
    QColor pillar;
    QColor door;
    QColor stone;
    QColor stone_side;
    QColor bracket;
};

HallStyle grey_tile_style();
HallStyle gold_tile_style();
HallStyle jade_tile_style();

// A stone platform whose front edge is centred on (cx, base_y); returns the
// height of its top face, where the building stands.
double platform(QPainter& p, double cx, double base_y, double width, double side_h, double top_d,
                const HallStyle& s, double stair_w, bool rails);

// A hall body standing at bottom_y; `bays` panels between pillars.
void hall_body(QPainter& p, double cx, double bottom_y, double w, double h, const HallStyle& s, int bays,
               bool lit = false);

// A hipped roof whose eave line is at eave_y over a body `w` wide; returns
// the ridge height.
double hall_roof(QPainter& p, double cx, double eave_y, double w, double roof_h, double ridge_share,
                 const HallStyle& s, bool ornaments = true);

// A hall with one or two eaves on its platform; returns its top.
double hall(QPainter& p, double cx, double base_y, double w, double body_h, double roof_h, int eaves,
            const HallStyle& s, bool stairs, const QString& plaque = QString());

// A tall tower of `storeys` on its platform; returns its top.
double tower(QPainter& p, double cx, double base_y, double w, int storeys, const HallStyle& s);

void cast_shadow(QPainter& p, QPointF centre, double rx, double ry, double alpha = 0.28);

// The name board of a building: gold characters on a navy board.
// Returns the board's outline, ornaments included.
QRectF name_board(QPainter& p, QPointF centre, const QString& name, double char_px);

void draw_main_hall(QPainter& p, const QRectF& box, Rng& rng);
void draw_sutra_pavilion(QPainter& p, const QRectF& box, Rng& rng);
void draw_spirit_garden(QPainter& p, const QRectF& box, Rng& rng);
void draw_arena(QPainter& p, const QRectF& box, Rng& rng);
void draw_task_hall(QPainter& p, const QRectF& box, Rng& rng);
void draw_residences(QPainter& p, const QRectF& box, Rng& rng);
void draw_treasure_pavilion(QPainter& p, const QRectF& box, Rng& rng);
void draw_mine(QPainter& p, const QRectF& box, Rng& rng);
void draw_alchemy_hall(QPainter& p, const QRectF& box, Rng& rng);

}  // namespace art::map
