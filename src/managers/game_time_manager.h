#pragma once

#include <cstdint>
#include <string>

#include "common/signal.h"
#include "common/variant.h"

class Services;

// The game clock, the heartbeat of the game: every frame it turns real
// seconds, scaled by the speed, into game months and announces each whole
// month with month_changed. It runs for the whole life of the program, on the
// title screen as well, and only the pause flag stops it. It also keeps the
// speed setting and the temporary speed buff, and answers the date questions.
class GameTimeManagerBase {
public:
    // Bounds of the speed factor. The settings offer 0.5 to 3.0 and the buff
    // 2.0; anything outside this range (a hand-edited save, a bad call) is
    // pulled into it, and a speed that is not a positive number falls back to
    // 1.0: a zero speed would freeze time, a negative one would run it back,
    // and a huge one would turn one frame into millions of months.
    static constexpr double MIN_SPEED_MULTIPLIER = 0.1;
    static constexpr double MAX_SPEED_MULTIPLIER = 10.0;

    explicit GameTimeManagerBase(Services& services) : _services(services) {}
    // Subscribes to settlement_active_changed of MainViewModel when it exists.
    void start();

    // The clock's frame step, with the elapsed real seconds.
    void process_frame(double delta);

    // (total_months, delta_months): 1.0 from the running clock, the skipped
    // count from skip_months.
    Signal<std::int64_t, double> month_changed;
    // Raised when the buff starts (3600.0) and when it runs out (0.0).
    Signal<double> buff_time_updated;

    std::int64_t get_current_year() const;
    std::int64_t get_current_month() const;
    bool is_january() const;
    // "第%d年%d月".
    std::string get_time_string() const;

    void activate_speed_buff();
    void skip_months(std::int64_t months);
    void set_speed_multiplier(double speed);
    bool toggle_pause();
    bool get_is_paused() const { return is_paused; }
    void set_paused(bool paused) { is_paused = paused; }

    // Reads the saved section `time`; the accumulator and the pause and
    // settling flags keep their values, and no event is raised.
    void restore_data(const Variant& data);

    static std::int64_t mini(std::int64_t a, std::int64_t b) { return a < b ? a : b; }

    // Read directly by other services.
    std::int64_t total_months = 0;  // 0 is year 1, month 1
    double speed_multiplier = 1.0;
    double speed_buff_remaining = 0.0;  // real seconds
    bool is_paused = false;

    // Scaled seconds not yet turned into months, and whether a monthly
    // settlement is running (months are held back meanwhile).
    double accumulator() const { return _accumulator; }
    bool is_settling() const { return _settling; }

private:
    Services& _services;
    double _accumulator = 0.0;
    bool _settling = false;
    ScopedConnection _settlement_connection;
};
