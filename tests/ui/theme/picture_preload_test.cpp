/*
 * Checks that listed pictures are decoded ahead on other threads and then handed out through an
 * ordinary loader function. Worker pictures are red and direct ones blue, so a picture's colour
 * tells which loader made it, and the noted threads tell how often and where a loader ran.
 */
#include "ui/theme/picture_preload.h"

#include <QColor>

#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>
#include <thread>

namespace {

// A loader that paints a 4 × 4 picture in a colour that names where it was
// made, and notes the threads it ran on.
struct Loader {
    std::mutex mutex;
    std::vector<std::thread::id> threads;
    // The returned function captures this, so the Loader must outlive every copy of it.
    ImageLoadFn make(QColor colour) {
        return [this, colour](const std::string& path) {
            {
                // Decodes may run on several threads at once, so the shared list is guarded;
                // painting needs no lock, as each call has its own image.
                const std::lock_guard lock(mutex);
                threads.push_back(std::this_thread::get_id());
            }
            QImage image(4, 4, QImage::Format_RGB32);
            image.fill(colour);
            image.setText(QStringLiteral("path"), QString::fromStdString(path));
            return image;
        };
    }
};

ThemeAssets with_loader(ImageLoadFn load) {
    ThemeAssets assets;
    assets.load_image = std::move(load);
    return assets;
}

TEST(PicturePreloadTest, APreloadedPictureIsDecodedOffThisThreadAndHandedOutOnce) {
    Loader worker, direct;
    ImageLoadFn served;
    {
        // title.png is listed twice, yet two decodes are expected below, not three.
        const PicturePreload preload(worker.make(Qt::red), {"title.png", "skin.png", "title.png"});
        served = preload.serve(with_loader(direct.make(Qt::blue))).load_image;
    }  // the served loader outlives the preload

    const QImage title = served("title.png");
    EXPECT_EQ(title.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(title.text(QStringLiteral("path")), QStringLiteral("title.png"));
    // A second ask and an unlisted picture are decoded here, as without it.
    EXPECT_EQ(served("title.png").pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(served("other.png").pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(served("skin.png").pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(direct.threads.size(), 2u);
    ASSERT_EQ(worker.threads.size(), 2u) << "one decode per listed picture";
    for (std::thread::id id : worker.threads) EXPECT_NE(id, std::this_thread::get_id());
}

TEST(PicturePreloadTest, AFailedWorkerLeavesThePictureToTheThemesOwnLoader) {
    Loader direct;
    // The throw must stay inside the preload: asking for the picture then costs one direct decode
    // and raises nothing.
    const ImageLoadFn failing = [](const std::string&) -> QImage { throw std::runtime_error("decoder gave up"); };
    const PicturePreload preload(failing, {"title.png"});
    const ImageLoadFn served = preload.serve(with_loader(direct.make(Qt::blue))).load_image;
    EXPECT_EQ(served("title.png").pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(direct.threads.size(), 1u);

    // An empty worker function is allowed too; the served function is still callable and answers
    // with a null picture.
    const PicturePreload none(ImageLoadFn{}, {"title.png"});
    EXPECT_TRUE(none.serve(ThemeAssets{}).load_image("title.png").isNull());
}

}  // namespace
