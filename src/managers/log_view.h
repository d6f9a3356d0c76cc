#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "common/color.h"

// What the event log needs of the log view on the main screen. The screen
// implements it; the core never draws.
//
// The view goes away with the main screen (back to the title screen) while
// the months and their lines go on, so the log never holds it by a plain
// pointer: it keeps a weak handle that dies with the view. A destroyed view is
// therefore never called, whether or not anyone remembered to unregister it.
class LogView {
public:
    LogView() = default;
    virtual ~LogView() = default;
    LogView(const LogView&) = delete;
    LogView& operator=(const LogView&) = delete;

    // One line of the log: its month stamp, its text without the date prefix,
    // its colour and its channel ("system", "task" or "disciple"). Never fails.
    virtual void add_log(std::int64_t total_months, const std::string& event_text, const Color& text_color,
                         const std::string& log_type) = 0;
    // Around a delivery of several lines: a view may hold back its drawing
    // from the first line to the last and show the batch at once. The end
    // comes only while the view still stands.
    virtual void begin_batch() {}
    virtual void end_batch() {}

    // The handle the log keeps. It expires when the view is destroyed (or
    // detaches itself); it shares no ownership of the view.
    std::weak_ptr<LogView> log_handle() { return std::shared_ptr<LogView>(_alive, this); }

protected:
    // For a view whose destructor still does work of its own (a widget tearing
    // down its children): call it first, so the log stops seeing the view
    // before any of it is gone.
    void detach_from_log() { _alive.reset(); }

private:
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
