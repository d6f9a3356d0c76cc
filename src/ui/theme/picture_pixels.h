#pragma once

#include <QByteArray>
#include <QImage>

// A picture kept as its decoded pixels: a 20-byte header (the tag "PIX1",
// then width, height, bytes per line and QImage format as little-endian
// 32-bit numbers) and the rows as QImage holds them. The build writes one
// for each picture the title's first frame shows (tools/picture_pixels); an
// uncompressed resource of it becomes a QImage over the program's own
// memory, with no decoding and no copy.

// The bytes of `image` in that form.
QByteArray picture_pixels_bytes(const QImage& image);

// The picture of `size` bytes at `data`, which must stay in place as long as
// the picture and its copies live; a null image for bytes of another form or
// a header that does not match the size. Rows that are not 4-byte aligned,
// as QImage needs them, are copied.
QImage picture_from_pixels(const uchar* data, qsizetype size);

// Where the build puts the pixels of the picture at resource path
// `resource`: ":/assets/x.png" → ":/pixels/assets/x.png".
QString picture_pixels_resource(const QString& resource);

// The picture at resource path `resource` from its pixels; a null image when
// the build kept none for it, or they are compressed.
QImage picture_from_pixels_resource(const QString& resource);
