// The Qt side of the platform: pictures found by their header and decoded on
// first use, the early fonts, the frame buffer made ahead, memory paged in
// beside the start-up, and the call after a window's first frame.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBackingStore>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QTemporaryFile>
#include <QTest>
#include <QWidget>

#include <memory>
#include <string>
#include <stdexcept>
#include <thread>

#include <fontconfig/fontconfig.h>
#include <sched.h>

#include "common/warning.h"
#include "ui/platform/qt_platform.h"

namespace {

// A file of the given bytes for as long as the test needs it.
std::unique_ptr<QTemporaryFile> file_with(const QByteArray& bytes) {
    auto file = std::make_unique<QTemporaryFile>();
    EXPECT_TRUE(file->open());
    file->write(bytes);
    file->close();
    return file;
}

// The 8-byte signature and an IHDR chunk head for a w × h picture.
QByteArray png_head(quint32 w, quint32 h, const char* chunk = "IHDR") {
    QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
    bytes += QByteArray("\0\0\0\x0d", 4) + chunk;
    for (quint32 v : {w, h}) {
        for (int shift = 24; shift >= 0; shift -= 8) bytes += char((v >> shift) & 0xff);
    }
    return bytes + QByteArray(5, '\0');
}

}  // namespace

TEST(QtPlatform, PngHeaderSizeReadsOnlyRealPngHeaders) {
    EXPECT_EQ(png_header_size(QStringLiteral(":/assets/textures/ui/button_normal.png")),
              QImage(QStringLiteral(":/assets/textures/ui/button_normal.png")).size());
    EXPECT_FALSE(png_header_size(QStringLiteral(":/assets/textures/mask/overlay_mask.jpg")).isValid());
    EXPECT_FALSE(png_header_size(QStringLiteral(":/assets/does/not/exist.png")).isValid());

    struct Case {
        const char* name;
        QByteArray bytes;
        QSize size;
    };
    const Case cases[] = {
        {"a header", png_head(300, 40), QSize(300, 40)},
        {"cut short", png_head(300, 40).left(20), QSize()},
        {"another first chunk", png_head(300, 40, "gAMA"), QSize()},
        {"no width", png_head(0, 40), QSize()},
        {"too wide for a picture", png_head(0x80000000u, 40), QSize()},
        {"no signature", QByteArray(33, 'x'), QSize()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = file_with(c.bytes);
        EXPECT_EQ(png_header_size(file->fileName()), c.size);
    }
}

TEST(QtPlatform, PicturesAreFoundByTheirHeaderAndDecodedOnce) {
    QtImageLoader loader;
    const auto picture = std::dynamic_pointer_cast<const QtImage>(loader.load("assets/textures/ui/icon_close.png"));
    ASSERT_NE(picture, nullptr);
    const QImage decoded(QStringLiteral(":/assets/textures/ui/icon_close.png"));
    EXPECT_EQ(QSize(picture->width(), picture->height()), decoded.size());
    EXPECT_EQ(picture->image(), decoded);
    EXPECT_EQ(picture->image().cacheKey(), picture->image().cacheKey());

    // A picture of another kind is read through Qt's reader.
    const auto mask = loader.load("assets/textures/mask/overlay_mask.jpg");
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(QSize(mask->width(), mask->height()), QSize(720, 1280));
}

TEST(QtPlatform, APictureThatCannotBeDecodedIsNullWithAWarning) {
    const auto file = file_with(png_head(16, 8) + QByteArray(64, '\x7f'));
    const QtImage picture(file->fileName(), png_header_size(file->fileName()));
    EXPECT_EQ(QSize(picture.width(), picture.height()), QSize(16, 8));
    ScopedWarningCapture warnings;
    EXPECT_TRUE(picture.image().isNull());
    EXPECT_TRUE(picture.image().isNull());
    ASSERT_EQ(warnings.warnings().size(), 1u);  // tried once
    EXPECT_TRUE(warnings.contains("[图片]"));

    // A file that is no picture at all is not found as one.
    EXPECT_EQ(QtImageLoader().load("assets/styles/panels/card_panel_normal"), nullptr);
}

namespace {

class CountingWidget final : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

class FilledWidget final : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        ++paints;
        QPainter(this).fillRect(rect(), Qt::red);
    }
};

// What a configuration makes of a request: the fonts it sorts in, in order,
// and the settings of the best match.
std::string font_choice(FcConfig* config, const char* request) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(request));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultMatch;
    std::string choice;
    if (FcFontSet* sorted = FcFontSort(config, pattern, FcTrue, nullptr, &result)) {
        for (int i = 0; i < sorted->nfont; ++i) {
            FcChar8* file = nullptr;
            if (FcPatternGetString(sorted->fonts[i], FC_FILE, 0, &file) == FcResultMatch) {
                choice += reinterpret_cast<const char*>(file) + std::string("\n");
            }
        }
        FcFontSetDestroy(sorted);
    }
    if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
        FcPattern* prepared = FcFontRenderPrepare(config, pattern, match);
        FcChar8* text = FcNameUnparse(prepared);
        choice += reinterpret_cast<const char*>(text);
        FcStrFree(text);
        FcPatternDestroy(prepared);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return choice;
}

}  // namespace

TEST(QtPlatform, AfterFirstFrameRunsOnceWhenTheFirstPaintIsDone) {
    CountingWidget window;
    window.resize(40, 30);
    int calls = 0;
    int paints_seen = -1;
    after_first_frame(window, [&] {
        ++calls;
        paints_seen = window.paints;
    });
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 0);  // nothing before the window is shown
    window.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return calls > 0; }, 2000));
    EXPECT_EQ(paints_seen, 1);
    window.repaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 1);
}

// The buffer made ahead is the one the first frame paints into: a hidden
// window until shown, then painted once, as without it.
TEST(QtPlatform, AFrameBufferMadeAheadKeepsTheWindowHiddenAndTakesItsFirstFrame) {
    FilledWidget window;
    window.resize(40, 30);
    ready_frame_buffer(window);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.paints, 0);
    ASSERT_NE(window.backingStore(), nullptr);
    EXPECT_EQ(window.backingStore()->size(), window.size());
    const QPaintDevice* made = window.backingStore()->paintDevice();

    bool shown = false;
    after_first_frame(window, [&] { shown = true; });
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown; }, 2000));
    EXPECT_EQ(window.paints, 1);
    EXPECT_EQ(window.backingStore()->paintDevice(), made);
    const auto* image = dynamic_cast<const QImage*>(window.backingStore()->paintDevice());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pixelColor(image->width() - 1, image->height() - 1), QColor(Qt::red));
}

// The worker pages the buffer in by writing each page back as it is: a buffer
// that already holds a frame keeps every byte of it.
TEST(QtPlatform, PagingAFrameBufferInKeepsWhatItHolds) {
    CountingWidget window;
    window.resize(64, 48);
    ready_frame_buffer(window);
    ASSERT_NE(window.backingStore(), nullptr);
    auto* image = dynamic_cast<QImage*>(window.backingStore()->paintDevice());
    ASSERT_NE(image, nullptr);
    uchar* bits = image->bits();
    for (qsizetype i = 0; i < image->sizeInBytes(); ++i) bits[i] = uchar(i * 7 + 3);
    const QImage before = image->copy();

    ready_frame_buffer(window).wait();  // the same buffer, paged in again
    EXPECT_EQ(window.backingStore()->paintDevice(), image);
    EXPECT_EQ(*image, before);
    EXPECT_EQ(window.paints, 0);
}

// Only what lies in memory as it is gets read: folders, compressed files and
// a folder that does not exist are passed over.
TEST(QtPlatform, PagingInResourcesEndsOverEveryKindOfEntry) {
    for (const char* folder : {":/", ":/pixels", ":/no/such/folder"}) {
        SCOPED_TRACE(folder);
        page_in_resources(QString::fromLatin1(folder)).wait();
    }
}

TEST(QtPlatform, AfterFirstFrameNeverRunsForAWindowGoneFirst) {
    int calls = 0;
    {
        QWidget window;
        window.resize(40, 30);
        after_first_frame(window, [&] { ++calls; });
        window.show();
        window.repaint();  // painted, but gone before the event loop runs
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 0);
}

// The media stack is a module of its own, loaded at the first sound: a
// broken or missing build of it would leave the game silent.
TEST(QtPlatform, TheFirstSoundLoadsTheMediaModuleAndUnknownBusesWarn) {
    ScopedWarningCapture warnings;
    QtAudioBackend audio;
    audio.set_bus_volume_db("Music", -6.0);
    audio.set_bus_volume_db("Voices", 0.0);
    EXPECT_TRUE(warnings.contains("[音频] 未知的音频总线: Voices"));
    audio.play_sfx("assets/audio/sfx/no_such_click.wav");
    EXPECT_FALSE(warnings.contains("[音频] 无法加载音频模块")) << (warnings.warnings().empty() ? std::string() : warnings.warnings().back());
}

// The worker starts away from its creator's processor, and from then on may
// run wherever its creator may: a thread left pinned away would never share
// a processor the game was given.
TEST(QtPlatform, RunBesideWorksOnAThreadOfItsOwnFreeToRunWhereItsCreatorMay) {
    cpu_set_t creator;
    ASSERT_EQ(sched_getaffinity(0, sizeof creator, &creator), 0);
    for (const bool throws : {false, true}) {
        SCOPED_TRACE(throws);
        std::thread::id worker;
        cpu_set_t worker_processors;
        CPU_ZERO(&worker_processors);
        std::future<void> done = run_beside([&] {
            worker = std::this_thread::get_id();
            sched_getaffinity(0, sizeof worker_processors, &worker_processors);
            if (throws) throw std::runtime_error("lost");
        });
        if (throws) {
            EXPECT_THROW(done.get(), std::runtime_error);
        } else {
            EXPECT_NO_THROW(done.get());
        }
        EXPECT_NE(worker, std::this_thread::get_id());
        EXPECT_TRUE(CPU_EQUAL(&worker_processors, &creator));
    }
}

TEST(QtPlatform, EarlyFontsEndWithOrWithoutTheApplicationsFontList) {
    for (const bool application : {false, true}) {
        SCOPED_TRACE(application);
        {
            EarlyFonts fonts;
            if (application) fonts.application_made();
            fonts.wait_for_configuration();
        }  // the worker is done here, whether or not it built Qt's list
        EXPECT_FALSE(QFontDatabase::families().isEmpty());
    }
}

// The worker's configuration leaves out only what FcInit() reads for
// fc-conflist: every font and every choice is the same as FcInit()'s own.
TEST(QtPlatform, EarlyFontsLoadTheConfigurationFcInitWould) {
    {
        EarlyFonts fonts;
        fonts.wait_for_configuration();
    }
    FcConfig* loaded = FcConfigGetCurrent();
    FcConfig* standard = FcInitLoadConfigAndFonts();
    ASSERT_NE(standard, nullptr);
    const auto files = [](FcConfig* config) {
        std::string list;
        if (FcFontSet* set = FcConfigGetFonts(config, FcSetSystem)) {
            for (int i = 0; i < set->nfont; ++i) {
                FcChar8* file = nullptr;
                if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) == FcResultMatch) {
                    list += reinterpret_cast<const char*>(file) + std::string("\n");
                }
            }
        }
        return list;
    };
    EXPECT_FALSE(files(loaded).empty());
    EXPECT_EQ(files(loaded), files(standard));
    for (const char* request : {"Noto Sans CJK SC:bold:pixelsize=29", "Noto Sans CJK SC:lang=zh-cn",
                                "WenQuanYi Micro Hei", "Noto Color Emoji", "sans-serif:lang=ja", "monospace"}) {
        SCOPED_TRACE(request);
        EXPECT_EQ(font_choice(loaded, request), font_choice(standard, request));
    }
    FcConfigDestroy(standard);
}
