/*
 * Hands each reward request to play_reward_ad as a callback that runs before the request returns,
 * granting the reward first and emitting the completion signal last, so listeners find it in
 * place.
 */
#include "managers/ad_manager.h"

#include "data/game_data_core.h"
#include "managers/game_time_manager.h"
#include "services.h"

void AdManagerBase::play_reward_ad(const std::function<void(bool)>& callback) {
    // The local stand-in for an advertisement: watched to the end, at once.
    if (callback) callback(true);
}

void AdManagerBase::open_speed_ad() {
    play_reward_ad([this](bool success) {
        if (success) {
            // The signal reports whether the playing step succeeded, not whether a clock was there
            // to take the buff.
            if (auto* clock = _services.GameTimeManager.get()) clock->activate_speed_buff();
        }
        speed_ad_completed.emit(success);
    });
}

void AdManagerBase::open_skip_ad() {
    play_reward_ad([this](bool success) {
        if (!success) {
            skip_ad_completed.emit(false, 0);
            return;
        }
        if (auto* clock = _services.GameTimeManager.get()) clock->skip_months(GameData::AD_SKIP_MONTHS);
        skip_ad_completed.emit(true, GameData::AD_SKIP_MONTHS);
    });
}

int AdManagerBase::open_break_ad() {
    int bonus = 0;
    // Capturing bonus by reference relies on the callback running inside this call; run later, it
    // would write to a dead local and the caller would get 0.
    play_reward_ad([this, &bonus](bool success) {
        bonus = success ? GameData::AD_BREAK_BONUS : 0;
        break_ad_completed.emit(success, bonus);
    });
    return bonus;
}

void AdManagerBase::register_ad_function(std::string name, std::function<void()> callback) {
    _ad_functions.push_back({std::move(name), std::move(callback)});
}
