#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <string>

#include "common/signal.h"

class QWidget;

// The platform as the screens need it beyond the core's Platform: ending the
// program, the quit-on-back switch, the visible screen and its safe area, and
// the local time zone.
class ScreenPlatform {
public:
    virtual ~ScreenPlatform() = default;

    // Ends the program (after the current event).
    virtual void quit_program() = 0;
    // The platform's own back handling: on, the back action ends the program
    // (title screen); off, it reaches the shown screen (main screen).
    virtual void set_quit_on_back(bool on) = 0;
    virtual bool quit_on_back() const = 0;

    // The visible screen area in logical pixels of the canvas; 600 high (and
    // 720 wide) when there is no screen.
    virtual double visible_screen_height() const = 0;
    virtual double visible_screen_width() const = 0;
    // Top inset of the display's safe area in logical pixels (0 without one).
    virtual double safe_area_top_inset() const = 0;
    // Raised when the safe area changes.
    Signal<> safe_area_changed;

    // The local zone's offset from UTC at that moment, in seconds (east
    // positive; summer time included).
    virtual std::int64_t local_utc_offset_seconds(std::int64_t unix_seconds) const = 0;
};

// Unix seconds as local date and time, "%04d-%02d-%02d %02d:%02d".
std::string format_local_datetime(const ScreenPlatform& platform, std::int64_t unix_seconds);
// UTC civil date and time of Unix seconds (any sign).
struct CivilTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};
CivilTime civil_from_unix(std::int64_t unix_seconds);

// The real one: QApplication::quit, the window's screen's available geometry
// in canvas pixels (Qt's logical pixels divided by the scale of the view that
// shows the canvas, when there is one), the window's safe-area margins, the
// system time zone.
class QtScreenPlatform final : public ScreenPlatform {
public:
    // window: the top-level window the player sees, whose screen and safe
    // area are reported (may be null); view_scale: the scale of the canvas
    // within it (below 1 when a view shrinks it).
    explicit QtScreenPlatform(QWidget* window = nullptr, double view_scale = 1.0);
    void quit_program() override;
    void set_quit_on_back(bool on) override { _quit_on_back = on; }
    bool quit_on_back() const override { return _quit_on_back; }
    double visible_screen_height() const override;
    double visible_screen_width() const override;
    double safe_area_top_inset() const override;
    std::int64_t local_utc_offset_seconds(std::int64_t unix_seconds) const override;
    void set_window(QWidget* window) { _window = window; }

private:
    QWidget* _window = nullptr;
    double _view_scale = 1.0;
    bool _quit_on_back = true;
};

// The tests' one: records quits, answers set values.
class FakeScreenPlatform final : public ScreenPlatform {
public:
    void quit_program() override { ++quit_count; }
    void set_quit_on_back(bool on) override { quit_on_back_on = on; }
    bool quit_on_back() const override { return quit_on_back_on; }
    double visible_screen_height() const override { return screen_height; }
    double visible_screen_width() const override { return screen_width; }
    double safe_area_top_inset() const override { return top_inset; }
    std::int64_t local_utc_offset_seconds(std::int64_t unix_seconds) const override {
        return utc_offset ? utc_offset(unix_seconds) : fixed_utc_offset;
    }
    // Sets the inset and raises the change notice.
    void change_safe_area(double inset) {
        top_inset = inset;
        safe_area_changed.emit();
    }

    int quit_count = 0;
    bool quit_on_back_on = true;
    double screen_height = 1280.0;
    double screen_width = 720.0;
    double top_inset = 0.0;
    std::int64_t fixed_utc_offset = 0;
    // When set, answers the offset instead of fixed_utc_offset.
    std::function<std::int64_t(std::int64_t)> utc_offset;
};
