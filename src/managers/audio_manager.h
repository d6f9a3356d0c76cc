#pragma once

#include <string>

#include "common/signal.h"

class Services;

// The background music, looped from program start until the end, and the
// click of buttons. The two volumes are device settings of the save service;
// the service follows their changes while it runs.
class AudioManagerBase {
public:
    static constexpr const char* BGM_MAIN = "assets/audio/music/bgm_main_loop.mp3";
    static constexpr const char* SFX_UI_CLICK = "assets/audio/sfx/ui_click.wav";
    static constexpr const char* MUSIC_BUS = "Music";
    static constexpr const char* SFX_BUS = "SFX";

    explicit AudioManagerBase(Services& services) : _services(services) {}
    // Needs the save service started first (the stored volumes).
    void start();

    // Stops whatever the effect player plays and plays the click from its start.
    void play_ui_click();
    // The same with the given sound; nothing for an empty one.
    void play_sfx(const std::string& sfx);
    void set_music_volume(double percent);
    void set_sfx_volume(double percent);

    // Decibels of a linear factor: -80 dB (silence) at 0.0001 or less.
    static double linear_to_db(double factor);

private:
    Services& _services;
    ScopedConnection _settings_connection;
};
