/*
 * Paints and writes the pictures of the asset generator: noise and colour helpers feed the pixel
 * passes, point lists become smoothed paths, and finished images go to disk. The noise is a pure
 * function of position and seed, which makes grain repeatable. There are two PNG routes, one
 * through Qt's writer and one that assembles the file's chunks by hand for quick decoding; both
 * end the process if writing fails. State kept between calls is the output root, the CRC table and
 * the serif family name, the last two filled on first use.
 */
#include "art_kit.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace art {

namespace {

// Read by out_path at call time, so set_output_root affects just the paths built after it.
QString g_root = QStringLiteral(".");

// Hashes a grid point to a fixed value in [0, 1]. The arithmetic is unsigned so that overflow
// wraps in a defined way, and negative coordinates work too. The low 24 bits are kept, and
// dividing by 0xFFFFFF makes both ends reachable.
double lattice(int x, int y, std::uint32_t seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                      seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<double>(h & 0xFFFFFFu) / static_cast<double>(0xFFFFFFu);
}

// Its slope is zero at 0 and 1, so neighbouring noise cells join without a visible crease.
double fade(double t) { return t * t * (3.0 - 2.0 * t); }

}  // namespace

double value_noise(double x, double y, std::uint32_t seed) {
    // Uses floor, not a plain cast, because a cast rounds towards zero and would fold the cells on
    // both sides of 0 together. For x = -0.3 the cell is -1 and the offset inside it 0.7.
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    const int ix = static_cast<int>(fx);
    const int iy = static_cast<int>(fy);
    const double tx = fade(x - fx);
    const double ty = fade(y - fy);
    const double a = lattice(ix, iy, seed);
    const double b = lattice(ix + 1, iy, seed);
    const double c = lattice(ix, iy + 1, seed);
    const double d = lattice(ix + 1, iy + 1, seed);
    return lerp(lerp(a, b, tx), lerp(c, d, tx), ty);
}

// Adds octaves of halving weight and divides by the weights' sum, so the result stays in [0, 1].
// Three octaves weigh 0.5, 0.25 and 0.125, which sum to 0.875. `octaves` must be at least 1, or
// the division is 0 by 0.
double fbm(double x, double y, int octaves, std::uint32_t seed) {
    double sum = 0.0;
    double amp = 0.5;
    double norm = 0.0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * value_noise(x, y, seed + static_cast<std::uint32_t>(i) * 131u);
        norm += amp;
        // Slightly more than double, so the grid lines of successive octaves mostly do not
        // coincide; the seed step above also gives each octave its own lattice.
        x *= 2.03;
        y *= 2.03;
        amp *= 0.5;
    }
    return sum / norm;
}

QColor qc(const Color& c) { return QColor::fromRgbF(float(c.r), float(c.g), float(c.b), float(c.a)); }
// The given alpha replaces the colour's own and is not clamped here, unlike in with_alpha.
QColor qc(const Color& c, double alpha) { return QColor::fromRgbF(float(c.r), float(c.g), float(c.b), float(alpha)); }
QColor rgb(int r, int g, int b, int a) { return QColor(r, g, b, a); }

// Alpha is blended along with the colour channels, and t outside [0, 1] is pulled to the nearer
// end.
QColor mix(const QColor& a, const QColor& b, double t) {
    t = clamp01(t);
    return QColor::fromRgbF(float(lerp(a.redF(), b.redF(), t)), float(lerp(a.greenF(), b.greenF(), t)),
                            float(lerp(a.blueF(), b.blueF(), t)), float(lerp(a.alphaF(), b.alphaF(), t)));
}

QColor with_alpha(const QColor& c, double alpha) {
    QColor r = c;
    r.setAlphaF(float(clamp01(alpha)));
    return r;
}

QColor lighter(const QColor& c, double amount) {
    // White takes the alpha of `c`, so the mix moves the colour and leaves transparency as it was.
    // darker does the same with black.
    QColor w = QColor::fromRgbF(1, 1, 1, c.alphaF());
    return mix(c, w, amount);
}

QColor darker(const QColor& c, double amount) {
    QColor k = QColor::fromRgbF(0, 0, 0, c.alphaF());
    return mix(c, k, amount);
}

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// The two edges must differ. With e0 above e1 the ramp falls instead of rising: edges 1 and 0 at x
// = 0.25 give t = 0.75.
double smoothstep(double e0, double e1, double x) {
    const double t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3.0 - 2.0 * t);
}

double lerp(double a, double b, double t) { return a + (b - a) * t; }

// Each pass replaces an edge by its points at one and three quarters, so (0,0)-(4,0) yields (1,0)
// and (3,0) and the corners themselves disappear. The count doubles per pass: 4 points become 32
// after three. Fewer than three points are passed on unsmoothed.
QPainterPath smooth_closed(const std::vector<QPointF>& pts, int passes) {
    std::vector<QPointF> cur = pts;
    for (int p = 0; p < passes && cur.size() >= 3; ++p) {
        std::vector<QPointF> next;
        next.reserve(cur.size() * 2);
        for (std::size_t i = 0; i < cur.size(); ++i) {
            const QPointF a = cur[i];
            // The modulo joins the last point back to the first.
            const QPointF b = cur[(i + 1) % cur.size()];
            next.push_back(a * 0.75 + b * 0.25);
            next.push_back(a * 0.25 + b * 0.75);
        }
        cur.swap(next);
    }
    return path_of(cur, true);
}

std::vector<QPointF> smooth_open(const std::vector<QPointF>& pts, int passes) {
    std::vector<QPointF> cur = pts;
    for (int p = 0; p < passes && cur.size() >= 3; ++p) {
        std::vector<QPointF> next;
        next.reserve(cur.size() * 2);
        // Puts the first point back before the cut edges, as the last is after them; otherwise the
        // line would shrink at both ends with each pass. The count still doubles: n - 1 edges give
        // 2n - 2 points, plus the two ends.
        next.push_back(cur.front());
        for (std::size_t i = 0; i + 1 < cur.size(); ++i) {
            const QPointF a = cur[i];
            const QPointF b = cur[i + 1];
            next.push_back(a * 0.75 + b * 0.25);
            next.push_back(a * 0.25 + b * 0.75);
        }
        next.push_back(cur.back());
        cur.swap(next);
    }
    return cur;
}

QPainterPath path_of(const std::vector<QPointF>& pts, bool close) {
    QPainterPath path;
    // front() on an empty vector is undefined, so no points give an empty path.
    if (pts.empty()) return path;
    path.moveTo(pts.front());
    for (std::size_t i = 1; i < pts.size(); ++i) path.lineTo(pts[i]);
    if (close) path.closeSubpath();
    return path;
}

void add_grain(QImage& img, double amount, double scale, std::uint32_t seed) {
    // The loop reads pixels as 32-bit QRgb, so other formats are converted first. The caller's
    // image then stays in the premultiplied format.
    if (img.format() != QImage::Format_ARGB32_Premultiplied && img.format() != QImage::Format_ARGB32 &&
        img.format() != QImage::Format_RGB32) {
        img = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    const bool premul = img.format() == QImage::Format_ARGB32_Premultiplied;
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const QRgb px = line[x];
            const int a = qAlpha(px);
            if (a == 0) continue;
            // The noise is centred on 0, so the factor runs from 1 - amount to 1 + amount: 0.9 to
            // 1.1 for an amount of 0.1. One factor for all three channels keeps the hue, apart
            // from rounding and clamping.
            const double n = fbm(x / scale, y / scale, 3, seed) - 0.5;
            const double f = 1.0 + n * 2.0 * amount;
            // A premultiplied channel may not exceed its alpha. With alpha 128, a red of 125
            // raised by 1.1 is cut to 128 rather than stored as 138.
            const int lim = premul ? a : 255;
            const int r = std::clamp(static_cast<int>(std::lround(qRed(px) * f)), 0, lim);
            const int g = std::clamp(static_cast<int>(std::lround(qGreen(px) * f)), 0, lim);
            const int b = std::clamp(static_cast<int>(std::lround(qBlue(px) * f)), 0, lim);
            line[x] = qRgba(r, g, b, a);
        }
    }
}

// Expects 32-bit pixels, premultiplied or opaque, since it does no conversion of its own. The
// alpha of `edge` is ignored.
void vignette(QImage& img, const QColor& edge, double strength, double inner) {
    const double cx = img.width() / 2.0;
    const double cy = img.height() / 2.0;
    const double rmax = std::hypot(cx, cy);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            // Distance is measured against the corner, so d is 1 there but about 0.71 at the
            // middle of a square's side; the sides are tinted less than the corners.
            const double d = std::hypot(x - cx, y - cy) / rmax;
            const double t = smoothstep(inner, 1.0, d) * strength;
            if (t <= 0.0) continue;
            const QRgb px = line[x];
            const int a = qAlpha(px);
            // The edge colour is scaled by the pixel's alpha to match premultiplied data: an edge
            // value of 200 at alpha 128 counts as about 100.
            const auto ch = [&](int v, int e) { return static_cast<int>(std::lround(lerp(v, e * a / 255.0, t))); };
            line[x] = qRgba(ch(qRed(px), edge.red()), ch(qGreen(px), edge.green()), ch(qBlue(px), edge.blue()), a);
        }
    }
}

void save_image(const QImage& img, const QString& path, int jpg_quality) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImageWriter writer(path);
    // The quality picks the format, not the path's extension: any negative value means PNG, while
    // 0 is still a JPEG.
    if (jpg_quality >= 0) {
        writer.setFormat("jpg");
        writer.setQuality(jpg_quality);
        writer.setOptimizedWrite(true);
    } else {
        writer.setFormat("png");
        writer.setQuality(0);  // for PNG, 0 means the strongest compression
    }
    // Opaque pictures are written without an alpha channel: smaller files.
    bool opaque = true;
    // Looks for one pixel that is not fully opaque and stops at the first. JPEG skips the scan and
    // is written as RGB32.
    if (jpg_quality < 0 && img.hasAlphaChannel()) {
        const QImage probe = img.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < probe.height() && opaque; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(probe.constScanLine(y));
            for (int x = 0; x < probe.width(); ++x) {
                if (qAlpha(line[x]) != 255) {
                    opaque = false;
                    break;
                }
            }
        }
    }
    const QImage out = img.convertToFormat(opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32);
    if (!writer.write(out)) {
        std::fprintf(stderr, "asset_gen: cannot write %s: %s\n", qPrintable(path), qPrintable(writer.errorString()));
        std::exit(1);
    }
}

namespace {

// Shifts rather than copying memory, so the byte order is big-endian on any host: 0x102 becomes 00
// 00 01 02.
void put_be32(QByteArray& out, quint32 v) {
    const char bytes[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    out.append(bytes, 4);
}

// The table of per-byte remainders is built on the first call and reused afterwards.
quint32 png_crc(const QByteArray& bytes) {
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 c = 0xffffffffu;
    for (char b : bytes) c = table[(c ^ quint8(b)) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

// The length counts the data alone, whereas the checksum covers type and data. An empty chunk such
// as IEND therefore has length 0 but still a checksum.
void put_chunk(QByteArray& out, const char* type, const QByteArray& data) {
    put_be32(out, quint32(data.size()));
    const QByteArray typed = QByteArray(type, 4) + data;
    out += typed;
    put_be32(out, png_crc(typed));
}

// A zlib stream of stored blocks: the header, blocks of at most 65535
// bytes, and the Adler-32 of the data.
QByteArray zlib_stored(const QByteArray& data) {
    QByteArray out("\x78\x01", 2);
    qsizetype at = 0;
    // Runs at least once, so empty data still gets its closing block. 70000 bytes make blocks of
    // 65535 and 4465, with the last flag set on the second.
    do {
        const qsizetype n = std::min<qsizetype>(65535, data.size() - at);
        const bool last = at + n == data.size();
        // The block length is stored low byte first and followed by its bitwise complement, unlike
        // the big-endian numbers around it.
        const char head[5] = {char(last ? 1 : 0), char(n & 0xff), char(n >> 8), char(~n & 0xff), char((~n >> 8) & 0xff)};
        out.append(head, 5);
        out.append(data.constData() + at, n);
        at += n;
    } while (at < data.size());
    quint32 a = 1, b = 0;
    for (char c : data) {
        // The quint8 cast keeps bytes above 127 from counting as negative where char is signed. A
        // single byte 5 gives a = 6 and b = 6, so 0x00060006.
        a = (a + quint8(c)) % 65521;
        b = (b + a) % 65521;
    }
    put_be32(out, (b << 16) | a);
    return out;
}

}  // namespace

void save_png_fast_decode(const QImage& img, const QString& path) {
    const QImage rgb = img.convertToFormat(QImage::Format_RGB888);
    QByteArray rows;
    rows.reserve(qsizetype(rgb.height()) * (rgb.width() * 3 + 1));
    for (int y = 0; y < rgb.height(); ++y) {
        rows.append('\0');  // filter type None
        // Copies width * 3 bytes, not the whole scan line, because QImage pads lines to a multiple
        // of four. At width 5, 15 of 16 bytes are taken.
        rows.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), qsizetype(rgb.width()) * 3);
    }
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    put_be32(header, quint32(rgb.width()));
    put_be32(header, quint32(rgb.height()));
    // The explicit length is needed because the text contains zero bytes, at which a plain C
    // string would end.
    header.append("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB, deflate, no filter method, no interlace
    put_chunk(png, "IHDR", header);
    QByteArray density;  // as the Qt writer notes it
    put_be32(density, quint32(img.dotsPerMeterX()));
    put_be32(density, quint32(img.dotsPerMeterY()));
    // Unit 1 means pixels per metre, matching the two dotsPerMeter values. The chunk has to come
    // before IDAT.
    density.append('\x01');
    put_chunk(png, "pHYs", density);
    put_chunk(png, "IDAT", zlib_stored(rows));
    put_chunk(png, "IEND", QByteArray());

    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A short write counts as a failure too, since the number of bytes written must match.
    if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size()) {
        std::fprintf(stderr, "asset_gen: cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

QFont cjk_font(double pixel_size, bool serif) {
    // Registers the font file once, on the first call of either kind, which needs a running
    // QGuiApplication. The collection holds several families, and the first whose name contains
    // "SC" is taken. If the file cannot be loaded, the fixed family name is used and Qt resolves
    // it.
    static const QString serif_family = [] {
        const int id = QFontDatabase::addApplicationFont(
            QStringLiteral("/usr/share/fonts/opentype/noto/NotoSerifCJK-Bold.ttc"));
        const QStringList fams = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList{};
        for (const QString& f : fams) {
            if (f.contains(QStringLiteral("SC"))) return f;
        }
        return QStringLiteral("Noto Serif CJK SC");
    }();
    QFont f(serif ? serif_family : QStringLiteral("Noto Sans CJK SC"));
    f.setPixelSize(static_cast<int>(std::lround(pixel_size)));
    f.setWeight(serif ? QFont::Black : QFont::Bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

QImage contact_sheet(const std::vector<QImage>& images, int cols, QSize cell, const QColor& bg, int gap) {
    const int n = static_cast<int>(images.size());
    // Rounds up, so 7 pictures in 4 columns take 2 rows. `cols` must be at least 1.
    const int rows = (n + cols - 1) / cols;
    // One gap more than there are cells in each direction, giving a margin on all sides: 4 cells
    // of 100 with a gap of 6 are 430 wide.
    QImage sheet(cols * (cell.width() + gap) + gap, rows * (cell.height() + gap) + gap,
                 QImage::Format_ARGB32_Premultiplied);
    sheet.fill(bg);
    QPainter p(&sheet);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int i = 0; i < n; ++i) {
        const QRect r(gap + (i % cols) * (cell.width() + gap), gap + (i / cols) * (cell.height() + gap), cell.width(),
                      cell.height());
        const QImage scaled = images[static_cast<std::size_t>(i)].scaled(cell, Qt::KeepAspectRatio,
                                                                          Qt::SmoothTransformation);
        // Centres the scaled picture in its cell: 200x100 in a 100x100 cell shrinks to 100x50 and
        // sits 25 down.
        p.drawImage(r.topLeft() + QPoint((cell.width() - scaled.width()) / 2, (cell.height() - scaled.height()) / 2),
                    scaled);
    }
    return sheet;
}

void set_output_root(const QString& root) { g_root = root; }

// An absolute path is returned as it is, without the root.
QString out_path(const QString& relative) { return QDir(g_root).filePath(relative); }

}  // namespace art
