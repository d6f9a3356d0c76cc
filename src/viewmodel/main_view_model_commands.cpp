// The status bar's cached values and the routing of the main screen's
// requests to the services that own them. Every request calls one service
// and drops its result: a refusal reaches the player through the lines the
// service writes itself (the breakthrough's refusal is written here).

#include <fmt/printf.h>

#include "common/tool_utils.h"
#include "common/warning.h"
#include "data/palette.h"
#include "managers/ad_manager.h"
#include "managers/building_manager.h"
#include "managers/disciple_manager.h"
#include "managers/game_time_manager.h"
#include "managers/log_manager.h"
#include "managers/martial_skill_manager.h"
#include "managers/resource_manager.h"
#include "managers/save_manager.h"
#include "managers/sect_manager.h"
#include "managers/skill_manager.h"
#include "managers/sutra_manager.h"
#include "services.h"
#include "viewmodel/main_view_model.h"

// The caches are filled before anything is connected, so the first change handlers compare against
// real figures instead of the zeros from the header. Filling raises no refresh by itself. Call it
// once: nothing here clears _connections, so a second call would connect every handler again and
// each request would run twice.
void MainViewModelBase::start() {
    _fill_caches();
    _subscribe();
    _connect_requests();
}

// ---- Cached status ----------------------------------------------------------

void MainViewModelBase::_fill_caches(bool with_resources) {
    // A null pointer here means either that the caller wants the stones and herbs left alone or
    // that there is no resource service; in both cases the two cached amounts keep their old
    // values.
    auto* resources = with_resources ? _services.ResourceManager.get() : nullptr;
    if (resources) {
        cached_ling_shi = resources->get_ling_shi();
        cached_ling_cao = resources->get_ling_cao();
    }
    // Each service is read on its own. One that does not exist leaves its cached values as they
    // were; they are not reset to zero.
    if (auto* clock = _services.GameTimeManager.get()) {
        cached_total_months = clock->total_months;
        cached_speed_multiplier = clock->speed_multiplier;
        cached_speed_buff_remaining = clock->speed_buff_remaining;
    }
    if (auto* roster = _services.DiscipleManager.get()) cached_disciple_count = roster->get_disciple_count();
    if (auto* skills = _services.SkillManager.get()) cached_skill_count = skills->get_skills_count();
}

void MainViewModelBase::refresh_caches() {
    // Only the stones and herbs depend on _settling; the clock's values and the two counts are
    // read again even in the middle of a month. The refresh asked for next is then merely marked
    // as pending, and _close_hold raises it at the month's end.
    _fill_caches(!_settling);
    _request_refresh();
}

// Services are looked up once, when start() runs: one that does not exist by then is not listened
// to later. The handlers capture this, so their connections are kept in _connections and share the
// view model's lifetime.
void MainViewModelBase::_subscribe() {
    if (auto* resources = _services.ResourceManager.get()) {
        _connections.emplace_back(resources->resource_changed.connect(
            [this](std::int64_t ling_shi, std::int64_t ling_cao) { _on_resource_changed(ling_shi, ling_cao); }));
    }
    if (auto* clock = _services.GameTimeManager.get()) {
        // This is the way into the monthly settlement. The handler runs the month's steps itself
        // and returns early only when the cultivation has to wait for a later frame or another
        // settlement is still open.
        _connections.emplace_back(clock->month_changed.connect(
            [this](std::int64_t total_months, double delta_months) { _on_month_changed(total_months, delta_months); }));
    }
    if (auto* roster = _services.DiscipleManager.get()) {
        _connections.emplace_back(roster->disciple_list_changed.connect([this] { _on_disciple_list_changed(); }));
    }
    if (auto* log = _services.LogManager.get()) {
        // Toasts bypass the refresh hold, so they are passed on even while a month is being
        // settled.
        _connections.emplace_back(log->toast_s_shown.connect(
            [this](const std::string& text, const Color& color) { toast_s_shown.emit(text, color); }));
    }
}

void MainViewModelBase::_on_resource_changed(std::int64_t ling_shi, std::int64_t ling_cao) {
    // The comparison has to come before the two assignments, or it would never find a difference.
    // A signal that repeats the known amounts causes no redraw.
    const bool changed = ling_shi != cached_ling_shi || ling_cao != cached_ling_cao;
    cached_ling_shi = ling_shi;
    cached_ling_cao = ling_cao;
    if (changed) _request_refresh();
}

// The signal carries no data, so the count is asked of the roster. Only the size matters to the
// status bar: if one disciple leaves and another joins before the signal arrives, the count is
// equal and no refresh is requested.
void MainViewModelBase::_on_disciple_list_changed() {
    auto* roster = _services.DiscipleManager.get();
    if (!roster) return;
    const std::int64_t count = roster->get_disciple_count();
    if (count == cached_disciple_count) return;
    cached_disciple_count = count;
    _request_refresh();
}

std::string MainViewModelBase::get_formatted_date() const {
    // The month count starts at zero, so both parts add 1. Count 0 gives year 1, month 01; count
    // 14 gives 14 / 12 + 1 = 2 and 14 % 12 + 1 = 3, shown as "公元 2 年 03 月".
    const std::int64_t year = cached_total_months / 12 + 1;
    const std::int64_t month = cached_total_months % 12 + 1;
    return fmt::sprintf("公元 %d 年 %02d 月", year, month);
}

// Built from the cached fields alone, without asking a service, so it agrees with what the status
// bar shows even when a service has already moved on.
Variant MainViewModelBase::get_game_status_dict() const {
    Variant status = Variant::object();
    status["months"] = cached_total_months;
    status["ling_shi"] = cached_ling_shi;
    status["ling_cao"] = cached_ling_cao;
    status["speed"] = cached_speed_multiplier;
    status["buff_remaining"] = cached_speed_buff_remaining;
    status["disciples"] = cached_disciple_count;
    status["skills"] = cached_skill_count;
    return status;
}

// ---- Requests ---------------------------------------------------------------

void MainViewModelBase::_connect_requests() {
    // Takes the connection by value and moves it into _connections, where it is held as a
    // ScopedConnection.
    auto keep = [this](Connection c) { _connections.emplace_back(std::move(c)); };

    // Unlike the subscriptions, request handlers look their service up each time they run. A
    // service created after start() is therefore reached, and a request made while it is absent
    // does nothing.
    keep(req_recruit_disciple.connect([this] {
        if (auto* roster = _services.DiscipleManager.get()) roster->recruit_disciple();
    }));
    keep(req_ad_recruit_disciple.connect([this] {
        if (auto* roster = _services.DiscipleManager.get()) roster->recruit_disciple_ad();
    }));
    keep(req_speed_ad.connect([this] {
        if (auto* ads = _services.AdManager.get()) ads->open_speed_ad();
    }));
    keep(req_skip_ad.connect([this] {
        if (auto* ads = _services.AdManager.get()) ads->open_skip_ad();
    }));
    // The advertisement's extra chance is granted inside the breakthrough
    // itself; no advertisement is played for it here.
    keep(req_break_ad.connect([this](std::int64_t disciple_id) { req_breakthrough.emit(disciple_id, true); }));
    // req_break_ad ends here too, because it raises this signal with use_ad set to true. Anything
    // else connected to req_breakthrough therefore sees both kinds of attempt.
    keep(req_breakthrough.connect([this](std::int64_t disciple_id, bool use_ad) { _breakthrough(disciple_id, use_ad); }));
    keep(req_kick_disciple.connect([this](std::int64_t disciple_id) { _kick_disciple(disciple_id); }));
    keep(req_promote_rank.connect([this](std::int64_t disciple_id) { _promote_rank(disciple_id); }));
    keep(req_use_item.connect([this](const std::string& item_uid, std::int64_t count, std::int64_t disciple_id) {
        _use_item(item_uid, count, disciple_id);
    }));
    keep(req_start_study.connect([this](std::int64_t disciple_id, const std::string& item_id, bool is_master) {
        _sutra_start_study(disciple_id, item_id, is_master);
    }));
    keep(req_stop_study.connect([this](std::int64_t disciple_id, const std::string& item_id, bool is_master) {
        _sutra_stop_study(disciple_id, item_id, is_master);
    }));
    keep(req_forget_skill.connect([this](std::int64_t disciple_id, const std::string& item_id, bool is_master) {
        _sutra_forget_skill(disciple_id, item_id, is_master);
    }));
    // Skill and martial ids are integers in these two requests, while the study requests above
    // carry their item id as a string.
    keep(req_learn_skill.connect([this](std::int64_t disciple_id, std::int64_t skill_id) {
        if (auto* skills = _services.SkillManager.get()) skills->disciple_learn_skill(disciple_id, skill_id);
    }));
    keep(req_learn_martial.connect([this](std::int64_t disciple_id, std::int64_t martial_id) {
        if (auto* martials = _services.MartialSkillManager.get()) martials->disciple_learn_martial(disciple_id, martial_id);
    }));
    keep(req_upgrade_building.connect([this](std::int64_t building_type) {
        if (auto* buildings = _services.BuildingManager.get()) buildings->upgrade_building(building_type);
    }));
    keep(req_sutra_upgrade.connect([this] { _sutra_upgrade(); }));
    // Master and martial requests share one handler and differ only in the manual type: 1 for
    // master, 2 for martial. The two recycle requests below use the same numbers.
    keep(req_sutra_assign_master.connect(
        [this](const std::string& skill_id, std::int64_t floor) { _sutra_assign(skill_id, 1, floor); }));
    keep(req_sutra_assign_martial.connect(
        [this](const std::string& martial_id, std::int64_t floor) { _sutra_assign(martial_id, 2, floor); }));
    keep(req_sutra_recycle_master.connect([this](const std::string& skill_id) { _sutra_recycle(skill_id, 1); }));
    keep(req_sutra_recycle_martial.connect([this](const std::string& martial_id) { _sutra_recycle(martial_id, 2); }));
    keep(req_toggle_pause.connect([this] { _toggle_pause(); }));
    keep(req_back_to_splash.connect([this] { _back_to_splash(); }));
    keep(req_quit_game_with_save.connect([this] { _quit_with_save(); }));
    // Handled exactly like req_quit_game_with_save: it tries to save first. Of the three quit
    // requests, only req_quit_game_no_save skips the save.
    keep(req_quit_game.connect([this] { _quit_with_save(); }));
    keep(req_quit_game_no_save.connect([this] { cleanup_and_quit.emit(); }));
    // Goes straight to start_settlement, past _on_month_changed, so the cached date and speed are
    // not read from the clock on this path. If a settlement is open, the month is queued.
    keep(req_monthly_settlement.connect(
        [this](std::int64_t total_months, double delta_months) { start_settlement(total_months, delta_months); }));
}

void MainViewModelBase::_breakthrough(std::int64_t disciple_id, bool use_ad) {
    auto* roster = _services.DiscipleManager.get();
    if (!roster) return;
    const auto disciple = roster->get_disciple(disciple_id);
    if (!disciple) return;
    // The record changes inside the attempt; the line names the realm before.
    const std::string name = disciple->name;
    const std::int64_t old_realm = disciple->realm;

    // The attempt comes before the check for the log, so without a log service the breakthrough
    // still takes place and just goes unreported.
    const Variant result = roster->attempt_breakthrough(disciple_id, use_ad);
    auto* log = _services.LogManager.get();
    if (!log) return;
    if (ToolUtils::get_dict_bool(result, "ok")) {
        // The old realm is the fallback: if the result has no "new_realm", the line names the same
        // realm twice.
        const std::int64_t new_realm = ToolUtils::get_dict_int(result, "new_realm", old_realm);
        log->log_disciple_breakthrough(name, old_realm, new_realm, true);
    } else {
        log->log_system(ToolUtils::get_dict_string(result, "reason", "突破失败"), UiStyleManager::C_SCENE_LOG_FAIL);
    }
}

void MainViewModelBase::_kick_disciple(std::int64_t disciple_id) {
    auto* roster = _services.DiscipleManager.get();
    if (!roster) return;
    // The name is taken before the record leaves the roster.
    const auto disciple = roster->get_disciple(disciple_id);
    // An unknown id is not stopped here, unlike in _breakthrough. The name stays empty and the
    // roster decides through its return value.
    const std::string name = disciple ? disciple->name : std::string();
    // A refused expulsion (a fallen record) expels nobody, so no line says so.
    if (!roster->kick_out_disciple(disciple_id)) return;
    if (auto* log = _services.LogManager.get()) log->log_disciple_kick(name, "被驱逐出宗门");
}

void MainViewModelBase::_promote_rank(std::int64_t disciple_id) {
    if (auto* sect = _services.SectManager.get()) sect->try_promote_rank(disciple_id);
}

void MainViewModelBase::_use_item(const std::string& item_uid, std::int64_t count, std::int64_t disciple_id) {
    if (auto* resources = _services.ResourceManager.get()) resources->use_item(item_uid, count, disciple_id);
}

void MainViewModelBase::_toggle_pause() {
    auto* clock = _services.GameTimeManager.get();
    if (!clock) return;
    clock->toggle_pause();
    // The state is read back from the clock after the toggle instead of being worked out here, so
    // the screen follows whatever the clock really did. Without a clock no signal is raised.
    sync_pause_ui.emit(clock->get_is_paused());
}

// Each request ends in exactly one of two signals: back_to_splash_save_failed when a save was
// tried and failed, otherwise navigate_to_splash.
void MainViewModelBase::_back_to_splash() {
    // Leaving after a failed save would drop the progress the player asked
    // to keep; without a save service there is nothing to keep.
    if (auto* saves = _services.SaveManager.get(); saves && !saves->auto_save_current_slot()) {
        back_to_splash_save_failed.emit();
        return;
    }
    navigate_to_splash.emit();
}

// The three outcomes differ only in the message that is written. Callers that must stay in the
// game after a failed save use quit_game_if_saved instead.
void MainViewModelBase::_quit_with_save() {
    if (auto* saves = _services.SaveManager.get()) {
        if (saves->auto_save_current_slot()) {
            push_note("[退出] 存档已写入，随即退出游戏");
        } else {
            push_warning("[退出] 自动存档返回失败，仍继续退出（进度可能未保存）");
        }
    } else {
        push_warning("[退出] 存档管理器(_save_mgr)为空，未能执行存档逻辑！");
    }
    // Saved or not, the program ends.
    cleanup_and_quit.emit();
}

bool MainViewModelBase::quit_game_if_saved() {
    auto* saves = _services.SaveManager.get();
    // A missing save service counts as a failure here and keeps the game open, whereas
    // _back_to_splash goes on without one.
    if (!saves) {
        push_warning("[退出] 存档管理器(_save_mgr)为空，未能执行存档逻辑！");
        return false;
    }
    // The save service has warned of the failure itself.
    if (!saves->auto_save_current_slot()) return false;
    push_note("[退出] 存档已写入，随即退出游戏");
    cleanup_and_quit.emit();
    return true;
}

// ---- The scripture pavilion's requests ---------------------------------------
// Each calls SutraManager (the master or the martial operation by is_master)
// and drops the answer; the requests are skipped while it does not exist.

void MainViewModelBase::_sutra_start_study(std::int64_t disciple_id, const std::string& item_id, bool is_master) {
    auto* sutra = _services.SutraManager.get();
    if (sutra == nullptr) return;
    if (is_master) {
        sutra->start_study_master(disciple_id, item_id);
    } else {
        sutra->start_study_martial(disciple_id, item_id);
    }
}

void MainViewModelBase::_sutra_stop_study(std::int64_t disciple_id, const std::string& item_id, bool is_master) {
    auto* sutra = _services.SutraManager.get();
    if (sutra == nullptr) return;
    // The flag must match the one the study was started with: a study begun through
    // start_study_master is only reached by stop_study_master.
    if (is_master) {
        sutra->stop_study_master(disciple_id, item_id);
    } else {
        sutra->stop_study_martial(disciple_id, item_id);
    }
}

void MainViewModelBase::_sutra_forget_skill(std::int64_t disciple_id, const std::string& item_id, bool is_master) {
    auto* sutra = _services.SutraManager.get();
    if (sutra == nullptr) return;
    if (is_master) {
        sutra->forget_master_skill(disciple_id, item_id);
    } else {
        sutra->forget_martial_skill(disciple_id, item_id);
    }
}

void MainViewModelBase::_sutra_upgrade() {
    if (auto* sutra = _services.SutraManager.get()) sutra->upgrade_sutra();
}

// Despite its name, skill_id also carries martial ids, and manual_type tells the two apart. The
// floor is passed on unchecked.
void MainViewModelBase::_sutra_assign(const std::string& skill_id, std::int64_t manual_type, std::int64_t floor) {
    if (auto* sutra = _services.SutraManager.get()) sutra->assign_to_floor(skill_id, manual_type, floor);
}

// No floor is given here, so the id and the manual type are all the service has to identify the
// manual.
void MainViewModelBase::_sutra_recycle(const std::string& skill_id, std::int64_t manual_type) {
    if (auto* sutra = _services.SutraManager.get()) sutra->recycle_to_pavilion(skill_id, manual_type);
}
