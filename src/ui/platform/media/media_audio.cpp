/*
 * Plays one music track through a media player and short sounds through cached sound effects,
 * behind the AudioBackend interface. The player and its output are created on the first music
 * request, and each effect on the first use of its resource. Bus volumes are therefore kept as
 * linear factors in the object and applied again at every play, so a volume set before anything
 * exists still takes effect.
 */
#include "ui/platform/media/media_audio.h"

#include <QAudioOutput>
#include <QHash>
#include <QMediaPlayer>
#include <QSoundEffect>
#include <QString>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace {

// -20 dB gives 0.1 and 0 dB gives 1; gains above 0 dB are capped at 1. Negative infinity is
// silence, while NaN and positive infinity fall to full volume.
float db_to_linear(double db) {
    if (!std::isfinite(db)) return db < 0 ? 0.0f : 1.0f;
    return static_cast<float>(std::clamp(std::pow(10.0, db / 20.0), 0.0, 1.0));
}

// Joins the scheme to a path that brings its own colon: ":/a.wav" becomes "qrc:/a.wav".
QUrl resource_url(const QString& resource) { return QUrl(QStringLiteral("qrc") + resource); }

// Music on one looping media player, clicks on sound effects; the two buses
// are the two volumes.
class MediaAudio final : public AudioBackend {
public:
    explicit MediaAudio(SectMediaWarnFn warn) : _warn(warn) {}
    ~MediaAudio() override {
        if (_player) _player->stop();
        // The effects have no parent and the hash holds bare pointers, so they must be deleted
        // here.
        qDeleteAll(_effects);
    }

    void play_music(const std::string& resource, bool loop) override {
        if (!_player) {
            _player = std::make_unique<QMediaPlayer>();
            _music_output = std::make_unique<QAudioOutput>();
            _player->setAudioOutput(_music_output.get());
            SectMediaWarnFn warn = _warn;
            QObject::connect(_player.get(), &QMediaPlayer::errorOccurred,
                             [warn](QMediaPlayer::Error, const QString& text) {
                                 if (warn) warn(("[音频] 背景音乐无法播放: " + text.toStdString()).c_str());
                             });
        }
        _player->setSource(resource_url(QString::fromStdString(resource)));
        _player->setLoops(loop ? QMediaPlayer::Infinite : 1);
        _music_output->setVolume(_music_volume);
        _player->play();
    }

    void stop_music() override {
        if (_player) _player->stop();
    }

    void play_sfx(const std::string& resource) override {
        // The effect bus plays one sound at a time: a new one cuts the last
        // short.
        for (QSoundEffect* e : std::as_const(_effects)) e->stop();
        // A repeated resource returns the effect just stopped, so it starts over instead of
        // overlapping itself.
        QSoundEffect* effect = effect_for(QString::fromStdString(resource));
        effect->setVolume(_sfx_volume);
        effect->play();
    }

    void set_bus_volume_db(const std::string& bus, double volume_db) override {
        if (bus == "Music") {
            _music_volume = db_to_linear(volume_db);
            if (_music_output) _music_output->setVolume(_music_volume);
        } else if (bus == "SFX") {
            _sfx_volume = db_to_linear(volume_db);
            for (QSoundEffect* e : std::as_const(_effects)) e->setVolume(_sfx_volume);
        } else if (_warn) {
            _warn(("[音频] 未知的音频总线: " + bus).c_str());
        }
    }

private:
    QSoundEffect* effect_for(const QString& resource) {
        auto it = _effects.find(resource);
        if (it != _effects.end()) return it.value();
        auto* effect = new QSoundEffect();
        effect->setSource(resource_url(resource));
        _effects.insert(resource, effect);
        return effect;
    }

    SectMediaWarnFn _warn;
    std::unique_ptr<QMediaPlayer> _player;
    std::unique_ptr<QAudioOutput> _music_output;
    QHash<QString, QSoundEffect*> _effects;
    float _music_volume = 1.0f;
    float _sfx_volume = 1.0f;
};

}  // namespace

// The caller owns the returned object.
extern "C" Q_DECL_EXPORT AudioBackend* sect_create_media_audio(SectMediaWarnFn warn) { return new MediaAudio(warn); }
