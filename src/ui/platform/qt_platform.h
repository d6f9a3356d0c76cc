#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <future>
#include <memory>
#include <optional>

#include "common/game_loop.h"
#include "common/platform.h"

class QApplication;
class QWidget;

// The Qt side of the platform layer: audio, images, the data directory, the
// display scaling and the frame driver.

// Design canvas of every screen, in logical pixels (portrait).
inline constexpr int kCanvasWidth = 720;
inline constexpr int kCanvasHeight = 1280;

// Qt resource path of an asset named by the game ("assets/x.png" →
// ":/assets/x.png"). Names that already start with ":/" are kept.
QString asset_resource_path(const std::string& asset_path);

// Per-user data directory for saves and settings; created when missing.
std::string game_data_dir();

// The display scaling that fits the canvas to the screen is in display_fit.h.

// Multimedia backend: GStreamer only (the FFmpeg one crashes without a sound
// device). Call before the QApplication exists.
void select_media_backend();

// The Chinese font of the game, set explicitly so Qt does not pick the
// Japanese variant of the CJK family.
void apply_game_font(QApplication& app);

// Runs `work` on a thread of its own, which starts on another processor
// than the caller's where there is one: Linux tends to start a new thread
// on its creator's processor, where it would share the busy GUI thread's
// time until the scheduler moves one of them. Once started it may run on
// any processor the caller may. The answer is ready when the work is done
// (or has thrown); letting it go does not wait for the thread.
std::future<void> run_beside(std::function<void()> work);

// Loads what the first text needs beside the start-up, on one worker:
// fontconfig's configuration (its settings and font caches, some 6 ms)
// while the application is made and the services are set up, then, once
// the application exists, Qt's list of the installed fonts (some 2 ms)
// while the title screen loads its layout.
class EarlyFonts {
public:
    // Starts the worker. Make it once no variable is added to or taken from
    // the environment any more (see create_fitted_application): fontconfig
    // reads the environment while the worker runs. It sets the C library's
    // locale from the environment, as the application does again when it is
    // made: fontconfig reads the numbers of its files in that locale, so it
    // must not change under the worker.
    EarlyFonts();
    // Waits for the worker; without application_made() it ends without
    // Qt's font list. Let it go before the application.
    ~EarlyFonts();
    EarlyFonts(const EarlyFonts&) = delete;
    EarlyFonts& operator=(const EarlyFonts&) = delete;

    // The application exists: the worker goes on to Qt's font list once the
    // configuration is loaded.
    void application_made();
    // Waits for the configuration. No text may be measured or drawn before:
    // it would load a configuration of its own beside the worker's. A text
    // after it waits for Qt's font list while the worker builds it (Qt's
    // font database has one lock).
    void wait_for_configuration();

private:
    std::shared_ptr<std::promise<bool>> _application;  // true: made
    std::future<void> _configuration;
    std::future<void> _done;
};

// Music on one looping media player, clicks on sound effects; the two buses
// are the two volumes. The media stack is a module of its own
// (ui/platform/media), loaded at the first sound that is carried out: linked
// into the program, Qt Multimedia's libraries would load before main. The
// bus volumes set before then are handed to it when it loads. Without the
// module the game stays silent, with one developer warning.
class QtAudioBackend final : public AudioBackend {
public:
    QtAudioBackend();
    ~QtAudioBackend() override;
    void play_music(const std::string& path, bool loop) override;
    void stop_music() override;
    void play_sfx(const std::string& path) override;
    void set_bus_volume_db(const std::string& bus, double volume_db) override;

    // While held, a music request is only remembered (a stop forgets it);
    // release() carries out the one remembered. The app holds the music
    // until its window has shown its first frame.
    void hold_music();
    void release_music();

private:
    struct MusicRequest {
        std::string resource;
        bool loop = true;
    };
    // The loaded media side; nullptr when the module cannot be loaded.
    AudioBackend* media();
    bool _music_held = false;
    std::optional<MusicRequest> _pending_music;
    std::optional<double> _music_db;
    std::optional<double> _sfx_db;
    bool _load_tried = false;
    std::unique_ptr<AudioBackend> _media;
};

// A picture of the resources. Found by its header, decoded the first time
// its pixels are asked for and kept: the icon cache names every item picture
// at start-up, and most are never drawn in a session.
class QtImage final : public Image {
public:
    // A picture decoded already.
    explicit QtImage(QImage image);
    // The picture of `resource`, whose header gave `size`.
    QtImage(QString resource, QSize size);
    int width() const override;
    int height() const override;
    // A null image, with a developer warning, when the pixels cannot be
    // decoded after all.
    const QImage& image() const;

private:
    QString _resource;
    QSize _size;
    mutable std::optional<QImage> _image;
};

// The size a PNG file's header gives; an invalid size for a file that is no
// PNG or cannot be read.
QSize png_header_size(const QString& resource);

// Finds a picture by reading its header; nothing for a missing or unreadable
// one.
class QtImageLoader final : public ImageLoader {
public:
    std::shared_ptr<const Image> load(const std::string& path) override;
};

// A worker paging in memory of the process (ready_frame_buffer,
// page_in_resources). Waits for it when let go.
class PagingIn {
public:
    PagingIn() = default;
    explicit PagingIn(std::future<void> paged) : _paged(std::move(paged)) {}
    ~PagingIn() { wait(); }
    PagingIn(const PagingIn&) = delete;
    PagingIn& operator=(const PagingIn&) = delete;

    void wait() {
        if (_paged.valid()) _paged.wait();
    }

private:
    std::future<void> _paged;
};

// Makes `window`'s native window and its frame buffer now, at the window's
// size, as showing it would, and has a worker page in the buffer's memory:
// the first paint would otherwise take every page of it from the system one
// fault at a time (some 2 ms for the whole canvas). The window stays hidden.
// Wait for the answer before the window shows or changes size, which may let
// the buffer go.
PagingIn ready_frame_buffer(QWidget& window);

// Has a worker page in the memory of `picture`, one that a paint is to draw
// into first (as the frame buffer above). Wait for the answer before
// anything paints into it or lets it go.
PagingIn page_in_picture(QImage& picture);

// Has a worker read every page of the uncompressed resources under `folder`
// (":/pixels") into the process's memory, which the program's file otherwise
// hands over a fault at a time to the first paint that draws them.
PagingIn page_in_resources(const QString& folder);

// Calls `action` from the event loop once `window` has shown its first frame
// (painted it and handed it to the window system); never when the window
// goes first.
void after_first_frame(QWidget& window, std::function<void()> action);

// Drives the game loop from a timer at about 60 frames a second with the
// measured elapsed time. After each GameLoop::frame it calls the after-frame
// step with the same delta (the screens' end of frame, FrameEnd::run).
class FrameDriver : public QObject {
    Q_OBJECT
public:
    explicit FrameDriver(GameLoop& loop, QObject* parent = nullptr);
    void start();
    void stop();
    void set_after_frame(std::function<void(double delta_seconds)> step) { _after_frame = std::move(step); }

private:
    void on_tick();
    GameLoop& _loop;
    std::function<void(double)> _after_frame;
    QTimer _timer;
    QElapsedTimer _elapsed;
};
