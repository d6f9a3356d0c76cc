#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <memory>

#include "common/game_loop.h"
#include "common/platform.h"

class QAudioOutput;
class QMediaPlayer;
class QSoundEffect;
class QApplication;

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

// Reads the available screen height with a short-lived probe application and
// sets QT_SCALE_FACTOR so the canvas fits the screen, unless the user set it.
// Call before the real QApplication exists.
void configure_display_scaling(int argc, char** argv);

// Multimedia backend: GStreamer only (the FFmpeg one crashes without a sound
// device). Call before the QApplication exists.
void select_media_backend();

// The Chinese font of the game, set explicitly so Qt does not pick the
// Japanese variant of the CJK family.
void apply_game_font(QApplication& app);

// Music on one looping media player, clicks on sound effects; the two buses
// are the two volumes.
class QtAudioBackend final : public AudioBackend {
public:
    QtAudioBackend();
    ~QtAudioBackend() override;
    void play_music(const std::string& path, bool loop) override;
    void stop_music() override;
    void play_sfx(const std::string& path) override;
    void set_bus_volume_db(const std::string& bus, double volume_db) override;

private:
    QSoundEffect* effect_for(const QString& resource);
    std::unique_ptr<QMediaPlayer> _player;
    std::unique_ptr<QAudioOutput> _music_output;
    QHash<QString, QSoundEffect*> _effects;
    float _music_volume = 1.0f;
    float _sfx_volume = 1.0f;
};

// An image loaded from the resources.
class QtImage final : public Image {
public:
    explicit QtImage(QImage image);
    int width() const override;
    int height() const override;
    const QImage& image() const;

private:
    std::shared_ptr<QImage> _image;
};

class QtImageLoader final : public ImageLoader {
public:
    std::shared_ptr<const Image> load(const std::string& path) override;
};

// Drives the game loop from a timer at about 60 frames a second with the
// measured elapsed time.
class FrameDriver : public QObject {
    Q_OBJECT
public:
    explicit FrameDriver(GameLoop& loop, QObject* parent = nullptr);
    void start();
    void stop();

private:
    void on_tick();
    GameLoop& _loop;
    QTimer _timer;
    QElapsedTimer _elapsed;
};
