#include "managers/game_time_manager.h"

#include <algorithm>
#include <cmath>

#include <fmt/printf.h>

#include "common/tool_utils.h"
#include "common/warning.h"
#include "data/game_data_core.h"
#include "disciple/disciple_data.h"
#include "services.h"
#include "viewmodel/main_view_model.h"

namespace {

// A speed that is not a positive number means nothing as a speed; a positive
// one is only held within the clock's range.
double sane_speed(double speed) {
    if (!std::isfinite(speed) || speed <= 0.0) return 1.0;
    return std::clamp(speed, GameTimeManagerBase::MIN_SPEED_MULTIPLIER, GameTimeManagerBase::MAX_SPEED_MULTIPLIER);
}

}  // namespace

void GameTimeManagerBase::start() {
    if (auto* view_model = _services.MainViewModel.get()) {
        _settlement_connection = view_model->settlement_active_changed.connect([this](bool active) { _settling = active; });
    }
}

void GameTimeManagerBase::process_frame(double delta) {
    if (is_paused) return;

    // A frame never runs time backwards, and a broken measurement must not
    // poison the accumulator for the rest of the run: such a frame adds no
    // time, but the months a finished settlement held back still go out.
    if (std::isfinite(delta) && delta > 0.0) {
        if (speed_buff_remaining > 0.0) {
            speed_buff_remaining -= delta;
            if (speed_buff_remaining <= 0.0) {
                speed_buff_remaining = 0.0;
                speed_multiplier = 1.0;
                buff_time_updated.emit(0.0);
            }
        }
        _accumulator += delta * speed_multiplier;
    }

    // The handlers run inside the raise; a settlement that finishes there has
    // cleared the flag again by the next test, so several months can pass in
    // one frame. One that goes on over frames holds the rest back, and the
    // accumulator keeps them.
    while (_accumulator >= GameData::BASE_SECONDS_PER_MONTH) {
        // Time stops at the end of the range the records' age arithmetic takes.
        if (_settling || total_months >= DiscipleData::MAX_MONTH_COUNT) break;
        _accumulator -= GameData::BASE_SECONDS_PER_MONTH;
        total_months += 1;
        month_changed.emit(total_months, 1.0);
    }
}

std::int64_t GameTimeManagerBase::get_current_year() const { return total_months / 12 + 1; }

std::int64_t GameTimeManagerBase::get_current_month() const { return total_months % 12 + 1; }

bool GameTimeManagerBase::is_january() const { return get_current_month() == 1; }

std::string GameTimeManagerBase::get_time_string() const {
    return fmt::sprintf("第%d年%d月", get_current_year(), get_current_month());
}

void GameTimeManagerBase::activate_speed_buff() {
    // A running buff starts over; it is never extended.
    speed_multiplier = GameData::SPEED_BUFF_MULTIPLIER;
    speed_buff_remaining = GameData::SPEED_BUFF_DURATION;
    buff_time_updated.emit(GameData::SPEED_BUFF_DURATION);
}

void GameTimeManagerBase::skip_months(std::int64_t months) {
    if (months <= 0) return;
    // The month count stays within what a record's age arithmetic can take.
    months = mini(months, std::max<std::int64_t>(0, DiscipleData::MAX_MONTH_COUNT - total_months));
    if (months <= 0) return;
    total_months += months;
    month_changed.emit(total_months, static_cast<double>(months));
}

void GameTimeManagerBase::set_speed_multiplier(double speed) { speed_multiplier = sane_speed(speed); }

bool GameTimeManagerBase::toggle_pause() {
    is_paused = !is_paused;
    return is_paused;
}

void GameTimeManagerBase::restore_data(const Variant& data) {
    // The typed readers turn a real into its whole part and anything that is
    // not a finite number into the default.
    const std::int64_t months = ToolUtils::get_dict_int(data, "total_months", 0);
    total_months = ToolUtils::clamp_int(months, 0, DiscipleData::MAX_MONTH_COUNT);
    // A month count before the start or past the last month moves the whole
    // game in time: the player must hear of it.
    if (total_months != months) {
        push_warning(fmt::sprintf("[读档] 游戏月数超出范围，已修正 | %d -> %d", months, total_months));
    }
    speed_multiplier = sane_speed(ToolUtils::get_dict_float(data, "speed_multiplier", 1.0));
    // A hand-edited save can leave no more than one whole buff.
    speed_buff_remaining =
        std::clamp(ToolUtils::get_dict_float(data, "speed_buff_remaining", 0.0), 0.0, GameData::SPEED_BUFF_DURATION);
}
