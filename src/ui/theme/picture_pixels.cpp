/*
 * Turns a QImage into a flat block of header and rows, and turns such a block back into an image.
 * Reading goes from resource path to pixel path to raw bytes, and the bytes are checked before an
 * image is built on them. That image normally borrows the bytes, so their owner has to outlive it.
 */
#include "ui/theme/picture_pixels.h"

#include <QResource>
#include <QtEndian>

#include <cstring>

namespace {

constexpr char kTag[4] = {'P', 'I', 'X', '1'};
constexpr qsizetype kHeaderSize = 20;

}  // namespace

QByteArray picture_pixels_bytes(const QImage& image) {
    QByteArray bytes(kHeaderSize, Qt::Uninitialized);
    std::memcpy(bytes.data(), kTag, sizeof kTag);
    const quint32 fields[] = {quint32(image.width()), quint32(image.height()), quint32(image.bytesPerLine()),
                              quint32(image.format())};
    for (int i = 0; i < 4; ++i) qToLittleEndian(fields[i], bytes.data() + 4 + 4 * i);
    for (int y = 0; y < image.height(); ++y) {
        bytes.append(reinterpret_cast<const char*>(image.constScanLine(y)), image.bytesPerLine());
    }
    return bytes;
}

QImage picture_from_pixels(const uchar* data, qsizetype size) {
    // The size is tested before the tag and fields are read, so a short block is never read past
    // its end.
    if (!data || size < kHeaderSize || std::memcmp(data, kTag, sizeof kTag) != 0) return {};
    const auto field = [data](int i) { return qFromLittleEndian<quint32>(data + 4 + 4 * i); };
    const quint32 width = field(0), height = field(1), bytes_per_line = field(2), format = field(3);
    // The product is widened before multiplying. A 2x2 picture with 8-byte rows needs 16 bytes
    // after the header, 36 in all.
    if (width == 0 || height == 0 || width > 1u << 15 || height > 1u << 15 || format == QImage::Format_Invalid ||
        format >= QImage::NImageFormats || bytes_per_line % 4 != 0 ||
        qsizetype(bytes_per_line) * height != size - kHeaderSize) {
        return {};
    }
    const QImage::Format image_format = QImage::Format(format);
    // Rows may be padded but not too short: 3 pixels of 24 bits need 9 bytes, so 12 passes and 8
    // is refused.
    if (bytes_per_line < (width * QImage::toPixelFormat(image_format).bitsPerPixel() + 7) / 8) return {};
    const QImage in_place(data + kHeaderSize, int(width), int(height), qsizetype(bytes_per_line), image_format);
    // The header length is a multiple of 4, so the rows are aligned exactly when data is.
    if (reinterpret_cast<quintptr>(data + kHeaderSize) % 4 == 0) return in_place;
    return in_place.copy();
}

QString picture_pixels_resource(const QString& resource) {
    return QStringLiteral(":/pixels/") + (resource.startsWith(QStringLiteral(":/")) ? resource.mid(2) : resource);
}

QImage picture_from_pixels_resource(const QString& resource) {
    const QResource pixels(picture_pixels_resource(resource));
    // data() of a compressed resource gives the compressed bytes, which are not rows.
    if (!pixels.isValid() || pixels.compressionAlgorithm() != QResource::NoCompression) return {};
    return picture_from_pixels(pixels.data(), pixels.size());
}
