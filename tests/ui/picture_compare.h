#pragma once

#include <QImage>
#include <QSize>

#include <algorithm>
#include <cstdlib>
#include <vector>

// How far a picture is from another picture scaled to its size: the mean
// difference of the colour channels over the whole picture, and the worst
// mean over any block of `block` × `block` pixels, both from 0 (the same) to
// 1. Smooth scaling blurs edges a little, which moves the mean by a few
// hundredths; a control missing, cut or moved shows as a block far off.
struct PictureDifference {
    double mean = 1.0;
    double worst_block = 1.0;
};

inline PictureDifference scaled_picture_difference(const QImage& want_unscaled, const QImage& got, int block = 24) {
    if (got.isNull() || want_unscaled.isNull()) return {};
    const QImage a = want_unscaled.scaled(got.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                         .convertToFormat(QImage::Format_RGB32);
    const QImage b = got.convertToFormat(QImage::Format_RGB32);
    const int w = b.width(), h = b.height();
    const int bw = (w + block - 1) / block, bh = (h + block - 1) / block;
    std::vector<double> sums(std::size_t(bw) * bh, 0.0);
    std::vector<int> counts(sums.size(), 0);
    double total = 0.0;
    for (int y = 0; y < h; ++y) {
        const auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const double d = (std::abs(qRed(ra[x]) - qRed(rb[x])) + std::abs(qGreen(ra[x]) - qGreen(rb[x])) +
                              std::abs(qBlue(ra[x]) - qBlue(rb[x]))) /
                             (3.0 * 255.0);
            total += d;
            const std::size_t cell = std::size_t(y / block) * bw + std::size_t(x / block);
            sums[cell] += d;
            ++counts[cell];
        }
    }
    PictureDifference out;
    out.mean = total / (double(w) * h);
    out.worst_block = 0.0;
    for (std::size_t i = 0; i < sums.size(); ++i) {
        if (counts[i] > 0) out.worst_block = std::max(out.worst_block, sums[i] / counts[i]);
    }
    return out;
}
