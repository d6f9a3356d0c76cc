/*
 * Turns volume percentages into decibels for two sound buses and sends sound requests to the audio
 * service. Start-up reads both stored volumes, applies them, begins the looped music and then
 * subscribes to setting changes, so later edits take the same path through the two volume setters.
 * Without a save service the defaults apply and nothing is subscribed.
 */
#include "managers/audio_manager.h"

#include <cmath>

#include "common/tool_utils.h"
#include "managers/save_manager.h"
#include "services.h"

namespace {

constexpr double kDefaultVolumePercent = 80.0;

// A stored volume as a real; a setting of another kind counts as the default.
double percent_of(const Variant& value) { return ToolUtils::as_float(value, kDefaultVolumePercent); }

}  // namespace

double AudioManagerBase::linear_to_db(double factor) {
    // At 0.0001 the logarithm itself gives -80, so the floor joins the curve without a jump. A
    // factor of 0.5 gives about -6 dB, and 1.0 gives 0 dB.
    if (!(factor > 0.0001)) return -80.0;  // NaN is silence too
    return 20.0 * std::log10(factor);
}

void AudioManagerBase::start() {
    double music = kDefaultVolumePercent;
    double sfx = kDefaultVolumePercent;
    SaveManagerBase* save = _services.SaveManager.get();
    if (save != nullptr) {
        music = percent_of(save->get_setting("music_volume", kDefaultVolumePercent));
        sfx = percent_of(save->get_setting("sfx_volume", kDefaultVolumePercent));
    }
    // The bus level is set before the music begins, so the loop's first moments already play at
    // the stored volume.
    set_music_volume(music);
    _services.audio.play_music(BGM_MAIN, /*loop=*/true);
    set_sfx_volume(sfx);

    if (save != nullptr) {
        _settings_connection = save->setting_changed.connect([this](const std::string& key, const Variant& value) {
            if (key == "music_volume") {
                set_music_volume(percent_of(value));
            } else if (key == "sfx_volume") {
                set_sfx_volume(percent_of(value));
            }
        });
    }
}

void AudioManagerBase::play_ui_click() { play_sfx(SFX_UI_CLICK); }

void AudioManagerBase::play_sfx(const std::string& sfx) {
    if (sfx.empty()) return;
    _services.audio.play_sfx(sfx);
}

void AudioManagerBase::set_music_volume(double percent) {
    _services.audio.set_bus_volume_db(MUSIC_BUS, linear_to_db(percent / 100.0));
}

void AudioManagerBase::set_sfx_volume(double percent) {
    _services.audio.set_bus_volume_db(SFX_BUS, linear_to_db(percent / 100.0));
}
