// The monthly settlement: one batch over the sect for every month the clock
// announces. The steps run in a fixed order; only the cultivation may stop
// between frames, and the game loop resumes it at the start of a later frame.

#include <utility>

#include "common/tool_utils.h"
#include "managers/disciple_manager.h"
#include "managers/field_manager.h"
#include "managers/game_time_manager.h"
#include "managers/mine_manager.h"
#include "managers/resource_manager.h"
#include "managers/save_manager.h"
#include "managers/sutra_manager.h"
#include "services.h"
#include "viewmodel/disciple_view_model.h"
#include "viewmodel/main_view_model.h"

void MainViewModelBase::_on_month_changed(std::int64_t total_months, double delta_months) {
    if (auto* clock = _services.GameTimeManager.get()) {
        cached_total_months = clock->total_months;
        cached_speed_multiplier = clock->speed_multiplier;
        cached_speed_buff_remaining = clock->speed_buff_remaining;
    }
    _open_hold();
    start_settlement(total_months, delta_months);
}

void MainViewModelBase::start_settlement(std::int64_t total_months, double delta_months) {
    const Pending month{total_months, delta_months};
    // Only a skip of months can arrive while a settlement is open (the clock
    // holds its own months back); it waits for its turn. The month's other
    // handlers run now, maybe after the open settlement has released the
    // list's hold: the month holds it from here to the end of its own
    // settlement, so that it too redraws the list once.
    if (_stage != Stage::done) {
        if (auto* disciple_view = _services.DiscipleViewModel.get(); disciple_view && !disciple_view->is_holding()) {
            disciple_view->start_bulk_refresh();
        }
        _waiting.push_back(month);
        _schedule_poll();
        return;
    }
    _begin(month);
}

void MainViewModelBase::_begin(const Pending& month) {
    _current = month;
    ++_serial;
    _stage = Stage::begin_batch;
    // Every settlement holds the status bar's refresh until it ends, also one
    // that waited for its turn after the month before it had closed the hold.
    _open_hold();
    _settling = true;
    settlement_active_changed.emit(true);
    _advance();
}

void MainViewModelBase::_advance() {
    while (_stage != Stage::done && _stage != Stage::cultivation_waiting) {
        const Stage stage = _stage;
        _stage = static_cast<Stage>(static_cast<int>(stage) + 1);
        _run_stage(stage);
    }
    // A save or a load is waiting on us: the settlements queued behind this
    // one are settled now as well, each without a frame budget.
    if (_stage == Stage::done && _finish_requested) {
        _drain_waiting();
        if (_stage == Stage::done && _waiting.empty()) _finish_requested = false;
    }
}

void MainViewModelBase::_drain_waiting() {
    while (_stage == Stage::done && !_waiting.empty()) {
        const Pending next = _waiting.front();
        _waiting.erase(_waiting.begin());
        _begin(next);
    }
}

void MainViewModelBase::_run_stage(Stage stage) {
    auto* resources = _services.ResourceManager.get();
    auto* roster = _services.DiscipleManager.get();
    auto* disciple_view = _services.DiscipleViewModel.get();
    switch (stage) {
        case Stage::begin_batch:
            if (resources) resources->begin_batch();
            break;
        case Stage::start_bulk_settle:
            if (roster) roster->start_bulk_settle();
            break;
        case Stage::start_bulk_refresh:
            // Already held since this month arrived (it waited for its turn):
            // what the hold has collected stays pending.
            if (disciple_view && !disciple_view->is_holding()) disciple_view->start_bulk_refresh();
            break;
        case Stage::cultivation:
            _start_cultivation();
            break;
        case Stage::cultivation_waiting:
            break;
        case Stage::auto_recruit:
            if (roster) roster->auto_recruit_yearly();
            break;
        case Stage::sutra:
            _settle_sutra();
            break;
        case Stage::mine:
            _settle_mine();
            break;
        case Stage::field:
            _settle_field();
            break;
        case Stage::injury_cooldown:
            if (roster) roster->tick_injury_cooldown();
            break;
        case Stage::end_bulk_settle:
            if (roster) roster->end_bulk_settle();
            break;
        case Stage::end_bulk_refresh:
            if (disciple_view) disciple_view->end_bulk_refresh();
            break;
        case Stage::end_batch:
            if (resources) resources->end_batch();
            break;
        case Stage::settle_finished:
            month_settle_finished.emit(_current.total_months);
            break;
        case Stage::deactivate:
            settlement_active_changed.emit(false);
            _settling = false;
            break;
        case Stage::close_hold:
            _close_hold();
            break;
        case Stage::auto_save:
            _auto_save_if_due();
            break;
        case Stage::done:
            break;
    }
}

void MainViewModelBase::_auto_save_if_due() {
    auto* saves = _services.SaveManager.get();
    auto* clock = _services.GameTimeManager.get();
    if (!saves || !clock || !SaveManagerBase::is_valid_slot(saves->current_slot_index)) return;
    // A hand-edited interval is read as whole years; 0 or less is off.
    const std::int64_t years = ToolUtils::clamp_int(ToolUtils::as_int(saves->get_setting("auto_save_interval", 0)), 0, 1000000);
    if (years <= 0 || clock->total_months - saves->last_store_months < years * 12) return;
    // A failed save keeps the mark, so the next month tries again.
    saves->auto_save_current_slot();
}

void MainViewModelBase::_start_cultivation() {
    auto* roster = _services.DiscipleManager.get();
    if (!roster) {
        _stage = Stage::auto_recruit;  // nobody to cultivate: straight on
        return;
    }
    _stage = Stage::cultivation_waiting;
    const std::uint64_t serial = _serial;
    _in_cultivation_call = true;
    roster->process_cultivation(_current.delta_months, [this, serial] { _on_cultivation_done(serial); });
    _in_cultivation_call = false;
    // The roster did not fit in this frame's budget; a save or a load that
    // asked meanwhile cannot wait for the frames to come.
    if (_stage == Stage::cultivation_waiting && _finish_requested) _finish_cultivation_now();
}

void MainViewModelBase::_on_cultivation_done(std::uint64_t serial) {
    // A completion of an earlier settlement's run, or one that came after we
    // had already moved on, changes nothing.
    if (serial != _serial || _stage != Stage::cultivation_waiting) return;
    _stage = Stage::auto_recruit;
    // Inside our own call the caller goes on with the steps; from a later
    // frame the rest of the month runs here.
    if (!_in_cultivation_call) _advance();
}

void MainViewModelBase::_finish_cultivation_now() {
    if (_stage != Stage::cultivation_waiting) return;
    if (auto* roster = _services.DiscipleManager.get(); roster && roster->is_cultivating()) {
        _in_cultivation_call = true;
        roster->finish_cultivation_now();
        _in_cultivation_call = false;
    }
    // Whatever became of the run, the month goes on now; a completion that
    // arrives later is ignored.
    if (_stage == Stage::cultivation_waiting) _stage = Stage::auto_recruit;
}

void MainViewModelBase::finish_open_settlement() {
    _finish_requested = true;
    // Called from inside the cultivation run (a handler of a death, say):
    // the run finishes without budget as soon as it returns to us.
    if (_in_cultivation_call) return;
    if (_stage == Stage::cultivation_waiting) _finish_cultivation_now();
    // Runs the open settlement's remaining steps, then the waiting ones.
    _advance();
}

void MainViewModelBase::_schedule_poll() {
    if (_poll_scheduled) return;
    _poll_scheduled = true;
    _services.game_loop.wait_next_frame([this] { _poll_waiting(); });
}

void MainViewModelBase::_poll_waiting() {
    _poll_scheduled = false;
    // Each waiting settlement tests once per frame; the first to find no
    // settlement open runs, and one that ends within the frame lets the next
    // one run in the same frame.
    _drain_waiting();
    if (!_waiting.empty()) _schedule_poll();
}

// The scripture pavilion's month of study (its learning result stays with it
// for the main screen); the result dictionaries of these three are not used.
void MainViewModelBase::_settle_sutra() {
    if (auto* sutra = _services.SutraManager.get()) sutra->monthly_settle();
}

// The mines' month of output, raids and exhaustion.
void MainViewModelBase::_settle_mine() {
    if (auto* mines = _services.MineManager.get()) mines->monthly_settle();
}

// The spirit fields' month of growth and harvests.
void MainViewModelBase::_settle_field() {
    if (auto* fields = _services.FieldManager.get()) fields->monthly_settle();
}

// ---- Refresh hold -----------------------------------------------------------

void MainViewModelBase::_open_hold() {
    _hold_open = true;
    _refresh_pending = false;
}

void MainViewModelBase::_close_hold() {
    _hold_open = false;
    _refresh_pending = false;
    // The month's date has changed even when nothing else did.
    view_data_refresh.emit();
}

void MainViewModelBase::_request_refresh() {
    if (_hold_open) {
        _refresh_pending = true;
    } else {
        view_data_refresh.emit();
    }
}
