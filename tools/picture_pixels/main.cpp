// Writes a picture's decoded pixels in the form the game maps straight from
// its resources (ui/theme/picture_pixels.h), so that a picture the first
// frame needs costs no decoding at start-up.
//   picture_pixels <in.png> <out.pixels>
#include <QFile>
#include <QImage>

#include <cstdio>

#include "ui/theme/picture_pixels.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: picture_pixels <in.png> <out.pixels>\n");
        return 2;
    }
    const QImage image(QString::fromLocal8Bit(argv[1]));
    if (image.isNull()) {
        std::fprintf(stderr, "picture_pixels: cannot decode %s\n", argv[1]);
        return 1;
    }
    QFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || !out.write(picture_pixels_bytes(image))) {
        std::fprintf(stderr, "picture_pixels: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
