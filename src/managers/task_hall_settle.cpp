// The task hall's month: battles that fall due, settlement of finished tasks,
// the idle caches and the assignment of idle disciples.

#include <algorithm>
#include <array>
#include <limits>
#include <utility>
#include <vector>

#include <fmt/printf.h>

#include "common/tool_utils.h"
#include "data/game_data_core.h"
#include "data/game_data_tasks.h"
#include "data/palette.h"
#include "managers/disciple_manager.h"
#include "managers/game_time_manager.h"
#include "managers/log_manager.h"
#include "managers/resource_manager.h"
#include "managers/task_hall_manager.h"
#include "services.h"

namespace GS = GameData::DISCIPLE_STATUS;

namespace {

constexpr std::int64_t kDefaultCooldown = 2;

std::int64_t assigned_id(const Variant& task) { return ToolUtils::get_dict_int(task, "target_disciple_id", -1); }

std::string task_name_of(const Variant& task) {
    std::string name = ToolUtils::get_dict_string(task, "name");
    return name.empty() ? std::string("未知任务") : name;
}

}  // namespace

TaskHallManagerBase::DisciplePtr TaskHallManagerBase::_living_disciple(std::int64_t disciple_id) const {
    const auto* roster = _services.DiscipleManager.get();
    return roster != nullptr ? roster->get_living_disciple(disciple_id) : nullptr;
}

// Only the hall sets TASK, and it never names one disciple on two assigned
// tasks, so a disciple with that status is out on the one task naming him.
bool TaskHallManagerBase::_still_on_task(const DiscipleData& d) const {
    return !d.is_dead && d.disciple_status == GS::TASK;
}

// ---------------------------------------------------------------------------
// The monthly pass.
// ---------------------------------------------------------------------------

void TaskHallManagerBase::on_month_changed(std::int64_t total_months, double /*delta_months*/) {
    // The settlement may be waiting for the next frame inside its own bulk
    // mode: reopening it would drop the notices it collected and closing it
    // would end it early, so the pass only closes what it opened.
    auto* roster = _services.DiscipleManager.get();
    const bool opened_bulk = roster != nullptr && !roster->is_bulk_settling();
    if (opened_bulk) roster->start_bulk_settle();

    _run_early_battles(total_months);
    _expire_tasks(total_months);
    _settle_finished_tasks();
    _refresh_idle_caches();
    _post_monthly_tasks(total_months);
    _assign_idle_disciples();
    task_updated.emit();

    if (opened_bulk) roster->end_bulk_settle();
}

void TaskHallManagerBase::_run_early_battles(std::int64_t month) {
    for (auto& task : _task_pool) {
        const std::int64_t disciple_id = assigned_id(task);
        if (disciple_id < 0) continue;
        if (ToolUtils::get_dict_int(task, "battle_month", 0) != month) continue;
        if (ToolUtils::get_dict_bool(task, "battle_executed", false)) continue;
        const DisciplePtr d = _living_disciple(disciple_id);
        const bool won = _execute_task_battle(task, d.get());
        task["battle_executed"] = true;
        task["battle_result"] = won;
    }
}

void TaskHallManagerBase::_settle_finished_tasks() {
    const std::int64_t now = _clock_months();
    // Copies: the handlers of task_completed may change the pool meanwhile.
    std::vector<Variant> due;
    for (const auto& task : _task_pool) {
        if (assigned_id(task) >= 0 && ToolUtils::get_dict_int(task, "finish_month", 0) <= now) due.push_back(task);
    }

    auto* roster = _services.DiscipleManager.get();
    const bool outer_settling = _settling_finished;
    _settling_finished = true;
    for (const Variant& task : due) {
        const std::int64_t disciple_id = assigned_id(task);
        const DisciplePtr d = _living_disciple(disciple_id);

        bool success = true;
        if (!_is_chore(task)) {
            const bool won = ToolUtils::get_dict_bool(task, "battle_executed", false)
                                 ? ToolUtils::get_dict_bool(task, "battle_result", false)
                                 : _execute_task_battle(task, d.get());
            success = won && !(_services.random.randf() < ToolUtils::get_dict_float(task, "fail_rate", 0.0));
        }

        const std::int64_t reward_shi = ToolUtils::get_dict_int(task, "reward_shi", 0);
        const std::int64_t contribution = ToolUtils::get_dict_int(task, "contribution", 0);
        if (success) {
            if (reward_shi > 0) {
                if (auto* purse = _services.ResourceManager.get()) purse->add_ling_shi(reward_shi);
            }
            if (contribution > 0 && d && roster) {
                // Held at the top of its range rather than wrapped round.
                const std::int64_t held = std::clamp<std::int64_t>(d->contribution, 0, GameData::MAX_CONTRIBUTION);
                const std::int64_t room = GameData::MAX_CONTRIBUTION - held;
                roster->add_contribution(d->id, std::min(contribution, room));
            }
            _roll_rare_drop(task, d.get());
        }

        const std::int64_t cooldown =
            std::min(ToolUtils::get_dict_int(task, "cooldown", kDefaultCooldown), DiscipleData::MAX_INJURY_COOLDOWN);
        // A disciple recalled or posted elsewhere meanwhile keeps his post.
        if (d && roster && _still_on_task(*d)) {
            if (success || cooldown <= 0) {
                roster->set_disciple_status(d->id, GS::IDLE);
                d->injury_cooldown = 0;
            } else {
                roster->set_disciple_status(d->id, GS::HEAL);
                d->injury_cooldown = cooldown;
            }
        }

        const std::string who = disciple_id < 0 ? std::string("无人") : d ? d->name : std::string("未知弟子");
        const std::string name = task_name_of(task);
        if (success) {
            _log_task(fmt::sprintf("[color=#5fd77a][任务成功][/color] %s 完成了任务【%s】，获得灵石×%d、贡献+%d。", who,
                                   name, reward_shi, contribution),
                      UiStyleManager::C_SCENE_LOG_SUCCESS);
        } else if (cooldown > 0) {
            _log_task(fmt::sprintf("[color=#e06a6a][任务失败][/color] %s 的任务【%s】失败了，受伤需养伤%d个月。", who,
                                   name, cooldown),
                      UiStyleManager::C_SCENE_LOG_FAIL);
        } else {
            _log_task(fmt::sprintf("[color=#e06a6a][任务失败][/color] %s 的任务【%s】失败了。", who, name),
                      UiStyleManager::C_SCENE_LOG_FAIL);
        }
        task_completed.emit(ToolUtils::get_dict_string(task, "task_id"), success);
    }
    _settling_finished = outer_settling;

    for (const Variant& task : due) {
        const std::int64_t idx = _find_task_index(ToolUtils::get_dict_string(task, "task_id"));
        if (idx >= 0 && assigned_id(_task_pool[static_cast<std::size_t>(idx)]) == assigned_id(task)) {
            _task_pool.erase(static_cast<std::size_t>(idx));
        }
    }
}

// ---------------------------------------------------------------------------
// Idle caches and assignment.
// ---------------------------------------------------------------------------

// Orders the entries a stretch at a time: each stretch at least doubles
// what is in order, so a search that reads deep into the cache sorts it about
// once, and one that reads the first few sorts next to nothing. The place in
// the roster's list breaks ties, which keeps every key distinct: the
// stretches come out exactly as a stable sort of the whole cache would.
void TaskHallManagerBase::IdleCache::_order_through(std::size_t count) {
    constexpr std::size_t kFirstStretch = 32;
    auto before = [](const Entry& a, const Entry& b) {
        return a.contribution < b.contribution || (a.contribution == b.contribution && a.at < b.at);
    };
    const std::size_t total = _entries.size();
    const std::size_t want = std::max({count, 2 * _ordered, kFirstStretch});
    const auto first = _entries.begin() + static_cast<std::ptrdiff_t>(_ordered);
    // Past a quarter of what is left, a whole sort is cheaper than a
    // selection.
    if (want >= total || 4 * (want - _ordered) >= total - _ordered) {
        std::sort(first, _entries.end(), before);
        _ordered = total;
        return;
    }
    std::partial_sort(first, _entries.begin() + static_cast<std::ptrdiff_t>(want), _entries.end(), before);
    _ordered = want;
}

void TaskHallManagerBase::_refresh_idle_caches() {
    _idle_zayi.clear();
    _idle_official.clear();
    for (auto& bucket : _realm_distribution) bucket.count = 0;
    const auto* roster = _services.DiscipleManager.get();
    if (roster == nullptr) {
        _idle_zayi.seal();
        _idle_official.seal();
        return;
    }

    // Idle in the roster but still named on a task (recalled from it): not
    // the hall's to send out again until that task is over. The pool is
    // short; its ids are looked up in a sorted list, behind a bit per id
    // modulo 1024 that turns nearly every idle disciple away at once.
    std::vector<std::int64_t> named;
    std::array<std::uint64_t, 16> named_bits{};
    auto bit_of = [](std::int64_t id) { return static_cast<std::uint64_t>(id) & 1023u; };
    for (const auto& task : _task_pool) {
        const std::int64_t id = assigned_id(task);
        if (id < 0) continue;
        named.push_back(id);
        named_bits[bit_of(id) >> 6] |= std::uint64_t{1} << (bit_of(id) & 63u);
    }
    std::sort(named.begin(), named.end());
    auto is_named = [&](std::int64_t id) {
        if ((named_bits[bit_of(id) >> 6] >> (bit_of(id) & 63u) & 1u) == 0) return false;
        return std::binary_search(named.begin(), named.end(), id);
    };
    auto bucket_of = [this](int realm) -> RealmBucket* {
        if (realm >= 0 && static_cast<std::size_t>(realm) < _bucket_of_realm.size()) {
            const int at = _bucket_of_realm[static_cast<std::size_t>(realm)];
            return at < 0 ? nullptr : &_realm_distribution[static_cast<std::size_t>(at)];
        }
        for (auto& bucket : _realm_distribution) {
            if (realm >= bucket.min_realm && realm <= bucket.max_realm) return &bucket;
        }
        return nullptr;
    };

    // The idle straight from the roster's index, without a copy of the list:
    // filling the caches changes no status.
    roster->for_each_available(GS::IDLE, [&](const DisciplePtr& d) {
        if (!d || d->is_dead || is_named(d->id)) return;
        if (d->rank == GameData::DISCIPLE_RANK::ZAYI) {
            _idle_zayi.add(*d);
            return;
        }
        if (RealmBucket* bucket = bucket_of(d->realm)) bucket->count += 1;
        _idle_official.add(*d);
    });
    _idle_zayi.seal();
    _idle_official.seal();
}

void TaskHallManagerBase::_assign_idle_disciples() {
    struct Battle {
        std::size_t at;
        std::int64_t realm_req;
    };
    std::vector<std::size_t> chores;
    std::vector<Battle> battles;
    for (std::size_t i = 0; i < _task_pool.size(); ++i) {
        if (assigned_id(_task_pool[i]) >= 0) continue;
        if (_is_chore(_task_pool[i])) {
            chores.push_back(i);
        } else {
            battles.push_back({i, ToolUtils::get_dict_int(_task_pool[i], "realm_req", 0)});
        }
    }
    // The hardest battle tasks take their pick first.
    std::stable_sort(battles.begin(), battles.end(),
                     [](const Battle& a, const Battle& b) { return a.realm_req > b.realm_req; });

    // Only a living disciple who is still idle is sent. The assignment runs
    // in the roster's bulk mode, so nobody else changes a record meanwhile.
    auto available = [](const DiscipleData& d) { return !d.is_dead && d.disciple_status == GS::IDLE; };

    // Each task takes the first disciple in cache order who is free for it;
    // everyone before the first one not yet given a task is taken, so the
    // search starts there.
    auto give_out = [&](IdleCache& cache, std::size_t task_at, std::int64_t realm_req, std::size_t& first_free) {
        const std::size_t held = cache.held();
        while (first_free < held && cache.nth(first_free).taken) ++first_free;
        for (std::size_t k = first_free; k < held; ++k) {
            IdleCache::Entry& e = cache.nth(k);
            if (e.taken || e.realm < realm_req || !available(*e.record)) continue;
            e.taken = true;
            _give_task(_task_pool[task_at], *e.record);
            return;
        }
    };
    std::size_t zayi_first_free = 0;
    for (std::size_t idx : chores) give_out(_idle_zayi, idx, std::numeric_limits<std::int64_t>::min(), zayi_first_free);
    std::size_t official_first_free = 0;
    for (const Battle& battle : battles) give_out(_idle_official, battle.at, battle.realm_req, official_first_free);

    _idle_zayi.release();
    _idle_official.release();
}

void TaskHallManagerBase::_give_task(Variant& task, const DiscipleData& d) {
    const std::int64_t duration =
        ToolUtils::clamp_int(ToolUtils::get_dict_int(task, "base_duration", 1), 0, MAX_TASK_MONTHS);
    const std::int64_t finish_month = _clock_months() + duration;
    const std::int64_t battle_month = !_is_chore(task) && duration > 0 ? finish_month - 1 : 0;
    task["target_disciple_id"] = d.id;
    task["finish_month"] = finish_month;
    task["battle_month"] = battle_month;
    task["battle_executed"] = false;
    task["battle_result"] = false;
    task["disciple_name"] = d.name;
    task["actual_duration"] = duration;
    if (auto* roster = _services.DiscipleManager.get()) roster->set_disciple_status(d.id, GS::TASK);
}

// ---------------------------------------------------------------------------
// Letting go of a disciple.
// ---------------------------------------------------------------------------

std::vector<std::string> TaskHallManagerBase::find_tasks_of(std::int64_t disciple_id) const {
    std::vector<std::string> out;
    if (disciple_id < 0) return out;
    for (const auto& task : _task_pool) {
        if (assigned_id(task) == disciple_id) out.push_back(ToolUtils::get_dict_string(task, "task_id"));
    }
    return out;
}

bool TaskHallManagerBase::drop_assignee(std::string_view task_id) {
    const std::int64_t idx = _find_task_index(task_id);
    if (idx < 0) return false;
    Variant& task = _task_pool[static_cast<std::size_t>(idx)];
    if (assigned_id(task) < 0) return false;
    // A task being settled (its disciple left in a handler of the settling)
    // is struck once the settling is done; unassigned now it would stay.
    if (_settling_finished && ToolUtils::get_dict_int(task, "finish_month", 0) <= _clock_months()) return false;
    _unassign(task);
    task_updated.emit();
    return true;
}
