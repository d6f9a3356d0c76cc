/*
 * Turns events into coloured, month-stamped entries, queues them and passes them in bursts to a
 * view held only through a weak handle. The channel writers and the formatted disciple lines all
 * end in add_log, which does nothing but append to the queue. Entries leave through flush and
 * deliver, driven by the frame step or by a view registering. A delivery empties the queue whether
 * or not a view is alive, so lines do not pile up while frames run without one.
 */
#include "managers/log_manager.h"

#include <cmath>
#include <string>
#include <utility>

#include <fmt/printf.h>

#include "common/tool_utils.h"
#include "data/game_data_core.h"
#include "data/table.h"
#include "managers/game_time_manager.h"
#include "services.h"

namespace {

// The order r, g, b, a is a contract with entry_color, which reads the four numbers back by
// position.
Variant color_to_variant(const Color& c) { return Variant::array({c.r, c.g, c.b, c.a}); }

// The name of a realm value's major realm; empty outside the table.
std::string major_realm_name(std::int64_t realm) {
    // Integer division drops the layer: realms 23 and 27 both look up index 2.
    const auto* name = GameData::at_or_null(GameData::REALM_NAMES, realm / 10);
    return name ? std::string(*name) : std::string();
}

std::string joined_talent_names(const std::vector<TalentEntry>& talent_list) {
    std::string joined;
    for (std::size_t i = 0; i < talent_list.size(); ++i) {
        if (i > 0) joined += "、";
        joined += talent_list[i].name;
    }
    return joined;
}

}  // namespace

Color LogManagerBase::entry_color(const Variant& entry) {
    // A missing colour comes back as an empty array, so the size test below turns it into white.
    const Variant& stored = ToolUtils::get_dict_safe(entry, "color", ToolUtils::empty_array(), std::nullopt);
    if (!stored.is_array() || stored.size() != 4) return WHITE;
    Color c;
    double* parts[4] = {&c.r, &c.g, &c.b, &c.a};
    for (std::size_t i = 0; i < 4; ++i) {
        auto v = ToolUtils::to_float(stored[i]);
        // One component that is not a number rejects the whole colour; a half-read mix of stored
        // and default channels is never returned.
        if (!v) return WHITE;
        *parts[i] = *v;
    }
    return c;
}

std::int64_t LogManagerBase::clock_months() const {
    if (auto* clock = _services.GameTimeManager.get()) return clock->total_months;
    return 0;
}

void LogManagerBase::process_frame(double delta) {
    // A broken measurement must not stop the deliveries for good (a NaN
    // timer never reaches the interval).
    if (std::isfinite(delta) && delta > 0.0) _flush_timer += delta;
    // The timer keeps growing through a quiet spell, so the first line after
    // it goes out at the next step.
    if (_flush_timer >= FLUSH_INTERVAL && !_queue.empty()) {
        // The timer restarts from zero instead of keeping the excess, so one long frame of 0.35 s
        // causes a single delivery, not three. With frames of 0.04 s the delivery comes on the
        // third, at 0.12 s.
        flush();
        _flush_timer = 0.0;
    }
}

// Lines written before the view existed are shown at once if no frame step has dropped them yet.
// The frame timer is left as it is, so the next regular delivery may follow sooner than a full
// interval.
void LogManagerBase::register_view(LogView* log_ui_node) {
    if (log_ui_node == nullptr) return;
    _view = log_ui_node->log_handle();
    if (!_queue.empty()) flush();
}

void LogManagerBase::unregister() { _view.reset(); }

bool LogManagerBase::has_view() const { return !_view.expired(); }

void LogManagerBase::flush() {
    // Taken out first: a line that the view writes while it is being fed
    // waits for the next delivery instead of changing the list under us.
    deliver(std::exchange(_queue, {}));
}

// Takes the entries by value: they belong to this call alone, and whatever is not shown is
// destroyed with it. Without a live view the first pass of the loop returns, which is how queued
// lines get dropped.
void LogManagerBase::deliver(std::vector<Variant> entries) {
    if (entries.empty()) return;
    if (auto view = _view.lock()) view->begin_batch();
    for (const Variant& entry : entries) {
        // Looked up for every entry: a view that goes away in the middle of a
        // burst loses the rest of it, and is never called again.
        auto view = _view.lock();
        // Leaving here skips end_batch, since there is no view left to receive it.
        if (!view) {
            _view.reset();
            return;
        }
        if (!entry.is_object()) continue;
        view->add_log(ToolUtils::get_dict_int(entry, "months", 0), ToolUtils::get_dict_string(entry, "text"),
                      entry_color(entry), ToolUtils::get_dict_string(entry, "type", "system"));
    }
    // Looked up once more because the view may have gone away while it handled the last line.
    if (auto view = _view.lock()) view->end_batch();
}

void LogManagerBase::add_log(std::int64_t months, std::string_view text, const Color& color,
                             std::string_view log_type) {
    // The text and channel are copied into strings the entry owns, because the caller's views may
    // be gone by the time the entry is delivered. The month is fixed now, so a later delivery
    // still shows when the event happened.
    Variant entry = make_dict();
    entry["months"] = months;
    entry["text"] = std::string(text);
    entry["color"] = color_to_variant(color);
    entry["type"] = std::string(log_type);
    _queue.push_back(std::move(entry));
}

void LogManagerBase::log_system(std::string_view text, const Color& color) {
    add_log(clock_months(), text, color, "system");
}

void LogManagerBase::log_task(std::string_view text, const Color& color) {
    add_log(clock_months(), text, color, "task");
}

void LogManagerBase::log_disciple(std::string_view text, const Color& color) {
    add_log(clock_months(), text, color, "disciple");
}

// The line is queued before the signal is raised, so anything a listener logs in response comes
// after it. The toast does not wait for the delivery interval; the log line does.
void LogManagerBase::toast_s(std::string_view text, const Color& color) {
    log_system(text, color);
    toast_s_shown.emit(std::string(text), color);
}

void LogManagerBase::log_disciple_death(std::string_view disciple_name, std::int64_t death_type,
                                        std::string_view reason) {
    // 0 is a natural end and 1 an accident; any other value gets the neutral wording instead of
    // being refused.
    const char* cause = death_type == 0 ? "寿终正寝" : death_type == 1 ? "意外死亡" : "亡故";
    std::string content = fmt::sprintf("%s %s", std::string(disciple_name), cause);
    if (!reason.empty()) content += fmt::sprintf("（%s）", std::string(reason));
    log_disciple(fmt::sprintf("[弟子死亡] %s", content), UiStyleManager::C_SCENE_DISCIPLE_DEATH);
}

void LogManagerBase::log_disciple_kick(std::string_view disciple_name, std::string_view reason) {
    std::string content = fmt::sprintf("%s 被逐出宗门", std::string(disciple_name));
    if (!reason.empty()) content += fmt::sprintf("（%s）", std::string(reason));
    log_disciple(fmt::sprintf("[弟子逐出] %s", content), UiStyleManager::C_SCENE_DISCIPLE_KICK);
}

void LogManagerBase::log_disciple_breakthrough(std::string_view disciple_name, std::int64_t old_realm,
                                               std::int64_t new_realm, bool success) {
    // Only the major realms are named, never the layer.
    const std::string name(disciple_name);
    const std::string old_major = major_realm_name(old_realm);
    const std::string new_major = major_realm_name(new_realm);
    if (success) {
        std::string content = fmt::sprintf("%s 从%s突破至%s", name, old_major, new_major);
        log_disciple(fmt::sprintf("[突破成功] %s", content), UiStyleManager::COLOR_DISCIPLE_LOG);
        // Only a change of major realm is announced as a toast: 23 to 24 compares 2 with 2 and
        // stays a plain disciple line, while 29 to 30 compares 2 with 3. In the second case the
        // log gets two entries, one on the disciple channel and one on the system channel through
        // toast_s.
        if (old_realm / 10 != new_realm / 10) {
            toast_s(fmt::sprintf("【突破喜讯】%s 成功突破至 %s！", name, new_major), UiStyleManager::C_SCENE_LOG_GOLD);
        }
    } else {
        // On failure new_realm is the realm that was attempted, not one the disciple holds.
        std::string content = fmt::sprintf("%s 冲击%s境界失败", name, new_major);
        log_disciple(fmt::sprintf("[突破失败] %s", content), UiStyleManager::C_SCENE_DISCIPLE_BREAK_FAIL);
    }
}

void LogManagerBase::log_disciple_recruit_normal(std::string_view disciple_name,
                                                 const std::vector<TalentEntry>& talent_list,
                                                 std::string_view physique_name) {
    std::string content = fmt::sprintf("宗门收徒大会招收弟子【%s】，天赋：%s，体质：%s", std::string(disciple_name),
                                       joined_talent_names(talent_list), std::string(physique_name));
    log_disciple(fmt::sprintf("[收徒大会] %s", content), UiStyleManager::COLOR_DISCIPLE_RECRUIT);
}

void LogManagerBase::log_disciple_recruit_ad(std::string_view disciple_name,
                                             const std::vector<TalentEntry>& talent_list,
                                             std::string_view physique_name) {
    std::string content = fmt::sprintf("天赐机缘特惠招纳奇才【%s】，天赋：%s，体质：%s", std::string(disciple_name),
                                       joined_talent_names(talent_list), std::string(physique_name));
    log_disciple(fmt::sprintf("[天赐机缘] %s", content), UiStyleManager::C_SCENE_DISCIPLE_LUCK);
}
