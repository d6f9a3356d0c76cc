#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/color.h"
#include "common/signal.h"
#include "common/variant.h"

class Services;

// The view model of the main screen. It settles every game month in one batch
// over the sect (main_view_model_settlement.cpp), keeps the status values the
// status bar shows, and turns the screen's request events into calls of the
// owning services (main_view_model_commands.cpp).
//
// The settlement is a small state machine: each month walks a fixed list of
// steps; only the cultivation step may stop between frames (its budget is
// the roster's), and the game loop resumes it. While it waits, the resource
// batch and the roster's bulk mode stay open and the clock holds back months.
class MainViewModelBase {
public:
    explicit MainViewModelBase(Services& services) : _services(services) {}
    // Fills the caches, subscribes to the services' events and connects the
    // request events to their handlers.
    void start();
    // ---- Cached status values, read directly by the main screen ----------
    std::int64_t cached_ling_shi = 0;
    std::int64_t cached_ling_cao = 0;
    std::int64_t cached_total_months = 0;
    double cached_speed_multiplier = 1.0;
    double cached_speed_buff_remaining = 0.0;
    std::int64_t cached_disciple_count = 0;
    std::int64_t cached_skill_count = 0;

    // Reads every cached value from its service again, then asks for a
    // refresh: a screen built after a load or a new game must not show the
    // values of the game before. While a month is being settled the spirit
    // stones and herbs are kept: the settlement's batch ends with the
    // resource_changed that brings them.
    void refresh_caches();

    // "公元 %d 年 %02d 月" from the cached month count.
    std::string get_formatted_date() const;
    // {months, ling_shi, ling_cao, speed, buff_remaining, disciples, skills}.
    Variant get_game_status_dict() const;

    // ---- Events -----------------------------------------------------------
    // True when a settlement begins, false when it has ended; the clock holds
    // back months while it is true.
    Signal<bool> settlement_active_changed;
    // After all work of a month, with the month count it was settled for.
    Signal<std::int64_t> month_settle_finished;
    // The cached values changed (held back while a month is settled).
    Signal<> view_data_refresh;
    // Relay of the log's toasts to the toast bar.
    Signal<std::string, Color> toast_s_shown;
    // After each pause toggle, with the new state.
    Signal<bool> sync_pause_ui;
    // After the save on the way back to the title screen.
    Signal<> navigate_to_splash;
    // The save on the way back to the title screen failed: the game stays
    // open, so the progress the player asked to keep is not thrown away.
    Signal<> back_to_splash_save_failed;
    // The program is to end; the main screen carries it out.
    Signal<> cleanup_and_quit;

    // ---- Request events: raised by the screens, each calls one service ---
    Signal<> req_recruit_disciple;
    Signal<> req_ad_recruit_disciple;
    Signal<> req_speed_ad;
    Signal<> req_skip_ad;
    Signal<std::int64_t> req_break_ad;                      // disciple_id
    Signal<std::int64_t, bool> req_breakthrough;            // disciple_id, use_ad
    Signal<std::int64_t> req_kick_disciple;                 // disciple_id
    Signal<std::int64_t> req_promote_rank;                  // disciple_id
    Signal<std::string, std::int64_t, std::int64_t> req_use_item;  // item_uid, count, disciple_id
    Signal<std::int64_t, std::string, bool> req_start_study;       // disciple_id, item_id, is_master
    Signal<std::int64_t, std::string, bool> req_stop_study;        // same
    Signal<std::int64_t, std::string, bool> req_forget_skill;      // same
    Signal<std::int64_t, std::int64_t> req_learn_skill;     // disciple_id, skill_id
    Signal<std::int64_t, std::int64_t> req_learn_martial;   // disciple_id, martial_id
    Signal<std::int64_t> req_upgrade_building;              // building_type
    Signal<> req_sutra_upgrade;
    Signal<std::string, std::int64_t> req_sutra_assign_master;   // skill_id, floor
    Signal<std::string, std::int64_t> req_sutra_assign_martial;  // martial_id, floor
    Signal<std::string> req_sutra_recycle_master;                // skill_id
    Signal<std::string> req_sutra_recycle_martial;               // martial_id
    Signal<> req_toggle_pause;
    Signal<> req_back_to_splash;
    Signal<> req_quit_game_with_save;
    Signal<> req_quit_game;
    Signal<> req_quit_game_no_save;
    Signal<std::int64_t, double> req_monthly_settlement;    // total_months, delta_months

    // The quit dialog's "save and quit": saves the open slot and raises
    // cleanup_and_quit only when the save went through. False when it did not
    // (or there is no save service): the game goes on and the screen tells
    // the player. req_quit_game_with_save, in contrast, quits in any case.
    bool quit_game_if_saved();

    // ---- Settlement -------------------------------------------------------
    // Starts the settlement of a month without waiting for it; when another
    // one is open it waits, testing once per frame, until that one has ended.
    void start_settlement(std::int64_t total_months, double delta_months);
    // Ends every open settlement now: the rest of the cultivation without a
    // frame budget, the remaining steps, the batch and bulk modes closed and
    // the closing events raised in order; then the settlements still waiting
    // for their turn, each to its end. A save or a load calls it first, so a
    // month is never half in a save and an old month never finishes on the
    // data of a new game.
    void finish_open_settlement();
    // True from the moment a settlement begins until it has ended.
    bool is_settling() const { return _settling; }
    // Settlements waiting for the open one to end.
    std::size_t waiting_settlement_count() const { return _waiting.size(); }
    // Whether the view model's refresh hold is open (a month is being settled).
    bool is_refresh_held() const { return _hold_open; }

private:
    // The fixed steps of one settlement, in order.
    enum class Stage {
        begin_batch,
        start_bulk_settle,
        start_bulk_refresh,
        cultivation,
        cultivation_waiting,  // process_cultivation is running over frames
        auto_recruit,
        sutra,
        mine,
        field,
        injury_cooldown,
        end_bulk_settle,
        end_bulk_refresh,
        end_batch,
        settle_finished,
        deactivate,
        close_hold,
        auto_save,  // the settings' "every N years", once the month is over
        done,
    };
    struct Pending {
        std::int64_t total_months = 0;
        double delta_months = 1.0;
    };

    // Settlement (main_view_model_settlement.cpp).
    void _on_month_changed(std::int64_t total_months, double delta_months);
    void _begin(const Pending& month);
    // Runs the steps of the open settlement until it waits or has ended. Each
    // step is claimed before it runs, so a nested call (a save inside a
    // closing event) goes on with the next step and never repeats one.
    void _advance();
    void _run_stage(Stage stage);
    void _start_cultivation();
    void _on_cultivation_done(std::uint64_t serial);
    // The rest of the cultivation now, without a frame budget.
    void _finish_cultivation_now();
    void _schedule_poll();
    void _poll_waiting();
    // Begins waiting settlements while none is open.
    void _drain_waiting();
    // Later services settle their month here; each is skipped while its
    // service does not exist.
    void _settle_sutra();
    void _settle_mine();
    void _settle_field();
    void _auto_save_if_due();

    // Refresh hold.
    void _open_hold();
    void _close_hold();
    void _request_refresh();

    // Commands (main_view_model_commands.cpp).
    void _fill_caches(bool with_resources = true);
    void _subscribe();
    void _connect_requests();
    void _on_resource_changed(std::int64_t ling_shi, std::int64_t ling_cao);
    void _on_disciple_list_changed();
    void _breakthrough(std::int64_t disciple_id, bool use_ad);
    void _kick_disciple(std::int64_t disciple_id);
    void _promote_rank(std::int64_t disciple_id);
    void _use_item(const std::string& item_uid, std::int64_t count, std::int64_t disciple_id);
    void _toggle_pause();
    void _back_to_splash();
    void _quit_with_save();
    // The scripture pavilion's requests; skipped while its service does not
    // exist.
    void _sutra_start_study(std::int64_t disciple_id, const std::string& item_id, bool is_master);
    void _sutra_stop_study(std::int64_t disciple_id, const std::string& item_id, bool is_master);
    void _sutra_forget_skill(std::int64_t disciple_id, const std::string& item_id, bool is_master);
    void _sutra_upgrade();
    void _sutra_assign(const std::string& skill_id, std::int64_t manual_type, std::int64_t floor);
    void _sutra_recycle(const std::string& skill_id, std::int64_t manual_type);

    Services& _services;

    // The open settlement.
    bool _settling = false;
    Stage _stage = Stage::done;
    Pending _current;
    // Tells the cultivation's completion of one settlement from another's.
    std::uint64_t _serial = 0;
    bool _in_cultivation_call = false;
    // Set by finish_open_settlement until nothing is open or waiting.
    bool _finish_requested = false;
    // Settlements waiting for their turn, and whether a poll is queued.
    std::vector<Pending> _waiting;
    bool _poll_scheduled = false;

    // Refresh hold.
    bool _hold_open = false;
    bool _refresh_pending = false;

    std::vector<ScopedConnection> _connections;
};
