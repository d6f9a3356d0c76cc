/*
 * Answers questions about screen and local time through Qt, and turns Unix seconds into a calendar
 * date by integer arithmetic alone.
 */
#include "ui/kit/screen_platform.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QGuiApplication>
#include <QScreen>
#include <QTimeZone>
#include <QWidget>
#include <QWindow>

#include <fmt/format.h>

CivilTime civil_from_unix(std::int64_t unix_seconds) {
    // Days since 1970-01-01 and the seconds into the day, floored for times
    // before 1970; then the proleptic Gregorian date of the day number.
    std::int64_t days = unix_seconds / 86400;
    // Division rounds towards zero, so times before 1970 need a correction: -1 gives day 0 and
    // second -1, which becomes day -1 and second 86399, that is 1969-12-31 23:59:59.
    std::int64_t secs = unix_seconds % 86400;
    if (secs < 0) {
        secs += 86400;
        --days;
    }
    // Counts days from 0000-03-01. With years starting in March the leap day comes last, and
    // 400-year eras all have 146097 days.
    const std::int64_t z = days + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    // For day 0, z = 719468 gives era 4, doe 135080, yoe 369, doy 306 and mp 10, hence 1 January
    // 1970.
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    CivilTime t;
    t.day = int(doy - (153 * mp + 2) / 5 + 1);
    // mp 0 is March; 10 and 11 are January and February, which belong to the next calendar year,
    // so the year below gains one.
    t.month = int(mp < 10 ? mp + 3 : mp - 9);
    t.year = int(yoe + era * 400 + (t.month <= 2 ? 1 : 0));
    t.hour = int(secs / 3600);
    t.minute = int(secs % 3600 / 60);
    t.second = int(secs % 60);
    return t;
}

std::string format_local_datetime(const ScreenPlatform& platform, std::int64_t unix_seconds) {
    // The offset is asked for at this very moment, so daylight saving is respected. An offset of
    // 28800 turns 0 into "1970-01-01 08:00".
    const CivilTime t = civil_from_unix(unix_seconds + platform.local_utc_offset_seconds(unix_seconds));
    return fmt::format("{:04d}-{:02d}-{:02d} {:02d}:{:02d}", t.year, t.month, t.day, t.hour, t.minute);
}

QtScreenPlatform::QtScreenPlatform(QWidget* window, double view_scale)
    : _window(window), _view_scale(view_scale > 0.0 ? view_scale : 1.0) {}

void QtScreenPlatform::quit_program() { QCoreApplication::quit(); }

namespace {
QScreen* shown_screen(QWidget* window) {
    // A widget has no window handle until its native window exists; the primary screen stands in
    // until then.
    if (window && window->windowHandle() && window->windowHandle()->screen()) return window->windowHandle()->screen();
    return QGuiApplication::primaryScreen();
}
}  // namespace

double QtScreenPlatform::visible_screen_height() const {
    QScreen* s = shown_screen(_window);
    // An available height of 1200 at scale 2 gives 600.
    return s ? s->availableGeometry().height() / _view_scale : 600.0;
}

double QtScreenPlatform::visible_screen_width() const {
    QScreen* s = shown_screen(_window);
    return s ? s->availableGeometry().width() / _view_scale : 720.0;
}

double QtScreenPlatform::safe_area_top_inset() const {
    // Desktop windows have no safe area; a phone build reports the window's
    // safe-area margins here.
    return 0.0;
}

std::int64_t QtScreenPlatform::local_utc_offset_seconds(std::int64_t unix_seconds) const {
    return QTimeZone::systemTimeZone().offsetFromUtc(QDateTime::fromSecsSinceEpoch(unix_seconds, QTimeZone::utc()));
}
