#pragma once

// Landscape pieces shared by the backgrounds and the sect map: peaks in
// layers of mist, clouds, pines, pavilions seen from the front, cranes.

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>

#include <cstdint>
#include <vector>

#include "art_kit.h"

namespace art {

// One peak of a range: centre, half width at the base, height, and the
// exponents of its profile (low: pointed, high: a flat-topped pillar).
struct Peak {
    double x;
    double half_width;
    double height;
    double shoulder = 1.4;
    double bulge = 1.2;
};

// The skyline of a range of peaks over [0, width), one height per `step`
// pixels, roughened by noise.
struct Skyline {
    double step = 2.0;
    std::vector<double> y;
    double at(double x) const;
    QPainterPath shape(double bottom) const;
};

Skyline make_skyline(double width, double base_y, const std::vector<Peak>& peaks, double rough, std::uint32_t seed);

// Random peaks across a width: `count` peaks between the height limits.
std::vector<Peak> scatter_peaks(Rng& rng, double width, int count, double min_h, double max_h, double min_hw,
                                double max_hw, double pillar_chance = 0.3);

// Paints a range: a vertical fade from `ridge` to `base` (the mist it stands
// in), ink strokes down its slopes and a thin ridge line.
void paint_range(QPainter& p, const Skyline& sky, double bottom, const QColor& ridge, const QColor& base,
                 const QColor& ink, Rng& rng, double stroke_density = 1.0, double fade_y = -1);

// A soft horizontal band of mist made of many faint blobs.
void mist_band(QPainter& p, double width, double y, double thickness, const QColor& c, Rng& rng, int blobs = 24);

// A round, stacked cloud with a flat base, lit from above.
void cloud_puff(QPainter& p, QPointF base_centre, double width, const QColor& light, const QColor& shade, Rng& rng);

// A bank of cloud: a scalloped top at `y` with everything below filled,
// lit from above, with a bright rim.
void cloud_bank(QPainter& p, double x0, double x1, double y, double lobe, const QColor& top, const QColor& bottom,
                const QColor& rim, Rng& rng, double depth = 600);

// A soft elongated wisp of cloud.
void wisp(QPainter& p, QPointF centre, double w, double h, const QColor& c);

// The curled ornamental cloud of carvings and embroidery.
void curl_cloud(QPainter& p, QPointF centre, double size, const QColor& fill, const QColor& line, bool mirror = false);

// A pine on a cliff: bent trunk and flat layered pads of needles.
void pine(QPainter& p, QPointF root, double size, const QColor& trunk, const QColor& needles, const QColor& light,
          Rng& rng, bool lean_left);

struct PavilionLook {
    QColor roof;
    QColor roof_edge;
    QColor body;
    QColor pillar;
    QColor window;  // alpha 0: unlit
};

// A pavilion of `tiers` storeys seen from the front, standing at `base`.
// Returns the top of its finial.
double pavilion(QPainter& p, QPointF base, double width, int tiers, const PavilionLook& look);

// The outline of a curved roof with upturned eaves.
QPainterPath roof_shape(double cx, double eave_y, double eave_half, double ridge_y, double ridge_half, double upturn);

// A crane in flight; `flap` from -1 (wings down) to 1 (up).
void crane(QPainter& p, QPointF centre, double size, double flap, const QColor& body, const QColor& tips,
           bool facing_left);

void glow(QPainter& p, QPointF centre, double radius, const QColor& c);
void stars(QPainter& p, const QRectF& area, int count, Rng& rng, const QColor& c);

}  // namespace art
