/*
 * Checks that a picture turned into bytes comes back from them unchanged, and that malformed bytes
 * give a null picture rather than a wrong one. The byte form is a 20-byte header followed by the
 * pixel rows, and the reader points into those rows when their address is aligned, so the bytes
 * must outlive the picture. The last test applies the same form to the program's built-in
 * resources, where the theme's loader shows pixels straight from the resource data.
 */
#include "ui/theme/picture_pixels.h"

#include <QColor>
#include <QResource>

#include <gtest/gtest.h>

#include <cstring>
#include <string_view>
#include <vector>

#include "data/game_const.h"
#include "ui/platform/qt_platform.h"
#include "ui/theme/ui_theme.h"

namespace {

// Colours differ from pixel to pixel, so swapped rows or columns would show up; the largest
// values, 160, 120 and alpha 220 at x = 4, y = 2, stay within a byte.
QImage sample(QImage::Format format) {
    QImage image(5, 3, format);  // 5 pixels: rows padded in the narrower formats
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) image.setPixelColor(x, y, QColor(40 * x, 60 * y, 200, 100 + 30 * x));
    }
    return image;
}

}  // namespace

TEST(PicturePixelsTest, ThePixelsGiveBackThePictureInItsFormatWithoutACopyWhenAligned) {
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_RGB888}) {
        const QImage original = sample(format);
        const QByteArray bytes = picture_pixels_bytes(original);
        const QImage back = picture_from_pixels(reinterpret_cast<const uchar*>(bytes.constData()), bytes.size());
        ASSERT_FALSE(back.isNull()) << format;
        EXPECT_EQ(back.format(), format);
        EXPECT_EQ(back, original) << format;
        EXPECT_EQ(back.constBits(), reinterpret_cast<const uchar*>(bytes.constData()) + 20) << "read in place";
    }
}

TEST(PicturePixelsTest, PixelsAtAnUnalignedAddressAreCopied) {
    const QImage original = sample(QImage::Format_RGB32);
    const QByteArray bytes = picture_pixels_bytes(original);
    // One spare byte lets the copy start one past the vector's start, which puts the pixels at
    // offset 1 + 20 = 21.
    std::vector<uchar> shifted(bytes.size() + 1);
    std::memcpy(shifted.data() + 1, bytes.constData(), bytes.size());
    const QImage back = picture_from_pixels(shifted.data() + 1, bytes.size());
    EXPECT_EQ(back, original);
    EXPECT_NE(back.constBits(), shifted.data() + 21);
}

TEST(PicturePixelsTest, BytesOfAnotherFormOrSizeGiveNoPicture) {
    const QByteArray good = picture_pixels_bytes(sample(QImage::Format_RGB32));
    const auto parse = [](const QByteArray& bytes) {
        return picture_from_pixels(reinterpret_cast<const uchar*>(bytes.constData()), bytes.size());
    };
    QByteArray tag = good;
    // Writing through the index detaches the copy, so good keeps its bytes for the other cases.
    tag[3] = '2';
    QByteArray format = good;
    format[16] = char(QImage::NImageFormats);
    QByteArray narrow = good;
    narrow[12] = 4;  // fewer bytes per line than the width needs
    // Nineteen bytes are one short of the header; the next two cases miss the exact total, 20 + 3
    // × 20 = 80 bytes, by one either way.
    EXPECT_TRUE(parse(good.left(19)).isNull());
    EXPECT_TRUE(parse(good.chopped(1)).isNull());
    EXPECT_TRUE(parse(good + "x").isNull());
    EXPECT_TRUE(parse(tag).isNull());
    EXPECT_TRUE(parse(format).isNull());
    EXPECT_TRUE(parse(narrow).isNull());
    EXPECT_TRUE(picture_from_pixels(nullptr, 0).isNull());
}

TEST(PicturePixelsTest, TheTitlesPicturesAreKeptDecodedAndLoadAsTheirPngs) {
    // The first frame shows the title picture and the four button skins.
    for (std::string_view path : {GameConst::BG_HOME_MAIN, GameConst::UI_BTN_NORMAL, GameConst::UI_BTN_HOVER,
                                  GameConst::UI_BTN_PRESSED, GameConst::UI_BTN_DISABLED}) {
        const QString resource = asset_resource_path(std::string(path));
        const QResource pixels(picture_pixels_resource(resource));
        ASSERT_TRUE(pixels.isValid()) << "the build keeps the pixels of " << path;
        // If it were stored compressed, data() would give the packed bytes and no picture could
        // point into them.
        EXPECT_EQ(pixels.compressionAlgorithm(), QResource::NoCompression) << path;

        const QImage loaded = ThemeAssets::from_resources().load_image(std::string(path));
        EXPECT_EQ(loaded.constBits(), pixels.data() + 20) << "shown from the program's memory: " << path;
        EXPECT_EQ(loaded, QImage(resource)) << "the same pixels as the PNG: " << path;
    }
    // A picture without kept pixels is decoded from its file as before.
    const std::string panel(GameConst::BG_POPUP_PANEL);
    EXPECT_FALSE(QResource(picture_pixels_resource(asset_resource_path(panel))).isValid());
    EXPECT_EQ(ThemeAssets::from_resources().load_image(panel), QImage(asset_resource_path(panel)));
}
