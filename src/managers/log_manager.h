#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/color.h"
#include "common/signal.h"
#include "common/variant.h"
#include "data/palette.h"
#include "disciple/disciple_data.h"
#include "managers/log_view.h"

class Services;

// The event log and toasts: services and screens hand it lines with a colour
// and a channel; it stamps them with the game month, queues them and hands
// them to the log view of the main screen ten times a second. It keeps no
// history of its own: the view keeps what it was given.
//
// While no live view is registered (before the first main screen, on the
// title screen, after the main screen went away) every delivery drops the
// queued lines. That is deliberate: the months that pass on the title screen
// settle a state that creating or loading a game is about to replace, and
// their lines would only muddle the new game's log.
class LogManagerBase {
public:
    // Seconds between two deliveries to the view.
    static constexpr double FLUSH_INTERVAL = 0.1;
    // The platform's pure white: the colour of system lines and of entries
    // that carry no colour.
    static constexpr Color WHITE{1.0, 1.0, 1.0, 1.0};

    explicit LogManagerBase(Services& services) : _services(services) {}
    void start() {}

    // The log's frame step: delivers the queue once FLUSH_INTERVAL seconds
    // have gathered and something is queued.
    void process_frame(double delta);

    // View registration. A null view is ignored; otherwise the view replaces
    // any earlier one and whatever is queued reaches it at once.
    void register_view(LogView* log_ui_node);
    void unregister();
    // True while a registered view is still alive.
    bool has_view() const;

    // Hands the queue to the view now (or drops it without a live view).
    void flush();

    // Writing lines: each only queues an entry.
    void add_log(std::int64_t months, std::string_view text, const Color& color,
                 std::string_view log_type = "system");
    void log_system(std::string_view text, const Color& color = WHITE);
    void log_task(std::string_view text, const Color& color = UiStyleManager::C_SCENE_LOG_SUCCESS);
    void log_disciple(std::string_view text, const Color& color = UiStyleManager::C_SCENE_DISCIPLE_LOG);
    // A system line that the main screen also shows as a toast.
    void toast_s(std::string_view text, const Color& color);

    // Formatted disciple lines.
    void log_disciple_death(std::string_view disciple_name, std::int64_t death_type, std::string_view reason = "");
    void log_disciple_kick(std::string_view disciple_name, std::string_view reason = "");
    void log_disciple_breakthrough(std::string_view disciple_name, std::int64_t old_realm, std::int64_t new_realm,
                                   bool success);
    void log_disciple_recruit_normal(std::string_view disciple_name, const std::vector<TalentEntry>& talent_list,
                                     std::string_view physique_name);
    void log_disciple_recruit_ad(std::string_view disciple_name, const std::vector<TalentEntry>& talent_list,
                                 std::string_view physique_name);

    // Raised by toast_s; MainViewModel relays it to the main screen.
    Signal<std::string, Color> toast_s_shown;

    // The entries waiting for the next delivery, oldest first: dictionaries
    // {"months", "text", "color", "type"}, the colour as [r, g, b, a].
    const std::vector<Variant>& queued_entries() const { return _queue; }
    // The colour of an entry: white when it holds none.
    static Color entry_color(const Variant& entry);

private:
    // The clock's month count now (0 without a clock).
    std::int64_t clock_months() const;
    void deliver(std::vector<Variant> entries);

    Services& _services;
    std::weak_ptr<LogView> _view;
    std::vector<Variant> _queue;
    double _flush_timer = 0.0;
};
