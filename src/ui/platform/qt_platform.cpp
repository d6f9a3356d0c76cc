#include "ui/platform/qt_platform.h"

#include <QApplication>
#include <QAudioOutput>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QMediaPlayer>
#include <QScreen>
#include <QSoundEffect>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <cmath>

#include "common/warning.h"

QString asset_resource_path(const std::string& asset_path) {
    QString p = QString::fromStdString(asset_path);
    if (p.startsWith(QStringLiteral(":/"))) return p;
    if (p.startsWith(QStringLiteral("res://"))) p = p.mid(6);
    return QStringLiteral(":/") + p;
}

std::string game_data_dir() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (dir.isEmpty()) dir = QDir::homePath() + QStringLiteral("/.local/share/chengxiao-sect");
    QDir().mkpath(dir);
    return dir.toStdString();
}

void configure_display_scaling(int argc, char** argv) {
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) return;
    double factor = 1.0;
    {
        QGuiApplication probe(argc, argv);
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect avail = screen->availableGeometry();
            if (avail.height() > 0 && avail.width() > 0) {
                factor = std::min(double(avail.height()) / kCanvasHeight, double(avail.width()) / kCanvasWidth);
            }
        }
    }
    // Two decimals are plenty and keep the factor readable in a bug report.
    factor = std::clamp(std::floor(factor * 100.0) / 100.0, 0.25, 4.0);
    qputenv("QT_SCALE_FACTOR", QByteArray::number(factor, 'f', 2));
}

void select_media_backend() {
    if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "gstreamer");
}

void apply_game_font(QApplication& app) {
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei"),
                      QStringLiteral("Noto Color Emoji")});
    app.setFont(font);
}

// ---------------------------------------------------------------------------

namespace {
float db_to_linear(double db) {
    if (!std::isfinite(db)) return db < 0 ? 0.0f : 1.0f;
    return static_cast<float>(std::clamp(std::pow(10.0, db / 20.0), 0.0, 1.0));
}
}  // namespace

QtAudioBackend::QtAudioBackend()
    : _player(std::make_unique<QMediaPlayer>()), _music_output(std::make_unique<QAudioOutput>()) {
    _player->setAudioOutput(_music_output.get());
    QObject::connect(_player.get(), &QMediaPlayer::errorOccurred, [](QMediaPlayer::Error, const QString& text) {
        push_warning("[音频] 背景音乐无法播放: " + text.toStdString());
    });
}

QtAudioBackend::~QtAudioBackend() {
    _player->stop();
    qDeleteAll(_effects);
}

void QtAudioBackend::play_music(const std::string& path, bool loop) {
    _player->setSource(QUrl(QStringLiteral("qrc") + asset_resource_path(path)));
    _player->setLoops(loop ? QMediaPlayer::Infinite : 1);
    _music_output->setVolume(_music_volume);
    _player->play();
}

void QtAudioBackend::stop_music() { _player->stop(); }

QSoundEffect* QtAudioBackend::effect_for(const QString& resource) {
    auto it = _effects.find(resource);
    if (it != _effects.end()) return it.value();
    auto* effect = new QSoundEffect();
    effect->setSource(QUrl(QStringLiteral("qrc") + resource));
    _effects.insert(resource, effect);
    return effect;
}

void QtAudioBackend::play_sfx(const std::string& path) {
    // The effect bus plays one sound at a time: a new one cuts the last short.
    for (QSoundEffect* e : std::as_const(_effects)) e->stop();
    QSoundEffect* effect = effect_for(asset_resource_path(path));
    effect->setVolume(_sfx_volume);
    effect->play();
}

void QtAudioBackend::set_bus_volume_db(const std::string& bus, double volume_db) {
    if (bus == "Music") {
        _music_volume = db_to_linear(volume_db);
        _music_output->setVolume(_music_volume);
    } else if (bus == "SFX") {
        _sfx_volume = db_to_linear(volume_db);
        for (QSoundEffect* e : std::as_const(_effects)) e->setVolume(_sfx_volume);
    } else {
        push_warning("[音频] 未知的音频总线: " + bus);
    }
}

// ---------------------------------------------------------------------------

QtImage::QtImage(QImage image) : _image(std::make_shared<QImage>(std::move(image))) {}
int QtImage::width() const { return _image->width(); }
int QtImage::height() const { return _image->height(); }
const QImage& QtImage::image() const { return *_image; }

std::shared_ptr<const Image> QtImageLoader::load(const std::string& path) {
    QImage image(asset_resource_path(path));
    if (image.isNull()) return nullptr;
    return std::make_shared<QtImage>(std::move(image));
}

// ---------------------------------------------------------------------------

FrameDriver::FrameDriver(GameLoop& loop, QObject* parent) : QObject(parent), _loop(loop) {
    _timer.setTimerType(Qt::PreciseTimer);
    _timer.setInterval(16);
    connect(&_timer, &QTimer::timeout, this, &FrameDriver::on_tick);
}

void FrameDriver::start() {
    _elapsed.start();
    _timer.start();
}

void FrameDriver::stop() { _timer.stop(); }

void FrameDriver::on_tick() {
    // A stalled machine (a debugger, a suspended laptop) must not dump hours of
    // game time into one frame; the clock still sees up to a second.
    const double delta = std::min(_elapsed.restart() / 1000.0, 1.0);
    _loop.frame(delta);
}
