#pragma once

// Shared tools of the picture generator: seeded draws, value noise, colour
// mixing and file output. Every picture is painted from a fixed seed, so a
// re-run writes the same files.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QString>

#include <cstdint>
#include <random>
#include <vector>

#include "common/color.h"

namespace art {

// Draws of one picture. Uniform values are made from the raw engine output
// rather than std::uniform_*_distribution, whose results differ between
// standard libraries.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : engine_(seed) {}

    double unit() { return static_cast<double>(engine_() >> 11) * (1.0 / 9007199254740992.0); }
    double uniform(double lo, double hi) { return lo + (hi - lo) * unit(); }
    int range(int lo, int hi_inclusive) {
        const auto span = static_cast<std::uint64_t>(hi_inclusive - lo + 1);
        return lo + static_cast<int>(engine_() % span);
    }
    bool chance(double p) { return unit() < p; }

private:
    std::mt19937_64 engine_;
};

// Smooth value noise in [0, 1] and its fractal sum.
double value_noise(double x, double y, std::uint32_t seed);
double fbm(double x, double y, int octaves, std::uint32_t seed);

QColor qc(const Color& c);
QColor qc(const Color& c, double alpha);
QColor rgb(int r, int g, int b, int a = 255);
QColor mix(const QColor& a, const QColor& b, double t);
QColor with_alpha(const QColor& c, double alpha);
QColor lighter(const QColor& c, double amount);  // towards white
QColor darker(const QColor& c, double amount);   // towards black

double clamp01(double v);
double smoothstep(double e0, double e1, double x);
double lerp(double a, double b, double t);

// A closed, smoothed outline through the points (Chaikin corner cutting).
QPainterPath smooth_closed(const std::vector<QPointF>& pts, int passes = 3);
// An open polyline smoothed the same way, ends kept.
std::vector<QPointF> smooth_open(const std::vector<QPointF>& pts, int passes = 3);
QPainterPath path_of(const std::vector<QPointF>& pts, bool close);

// Adds grain: every pixel's brightness moves by up to `amount` following
// fractal noise at `scale` pixels. Alpha is kept.
void add_grain(QImage& img, double amount, double scale, std::uint32_t seed);

// Multiplies the picture towards `edge` near its borders.
void vignette(QImage& img, const QColor& edge, double strength, double inner = 0.55);

// Writes a picture, making the folders on the way; aborts the run on
// failure so a half-written asset set is noticed.
void save_image(const QImage& img, const QString& path, int jpg_quality = -1);

// Writes an opaque picture as a PNG that decodes several times faster than
// a compressed one: no row filters and stored (uncompressed) deflate blocks.
// For the title picture, which the first frame waits for; about four times
// the bytes. Aborts the run on failure, as save_image.
void save_png_fast_decode(const QImage& img, const QString& path);

// The system's Noto CJK face at a pixel size: serif bold for titles and
// plaques, sans for small marks.
QFont cjk_font(double pixel_size, bool serif = true);

// Review sheet: the pictures scaled into equal cells, `cols` per row.
QImage contact_sheet(const std::vector<QImage>& images, int cols, QSize cell, const QColor& bg, int gap = 6);

// The folder every asset path is relative to.
void set_output_root(const QString& root);
QString out_path(const QString& relative);

}  // namespace art
