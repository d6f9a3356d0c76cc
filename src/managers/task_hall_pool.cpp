// The task pool: generation, expiry, the hall level and the accessors.

#include <algorithm>

#include <fmt/printf.h>

#include "common/tool_utils.h"
#include "data/game_data_tasks.h"
#include "data/palette.h"
#include "data/physique_config.h"
#include "data/talent_config.h"
#include "managers/disciple_manager.h"
#include "managers/game_time_manager.h"
#include "managers/log_manager.h"
#include "managers/resource_manager.h"
#include "managers/task_hall_manager.h"
#include "services.h"

namespace {

// Defaults of a level row that is missing (a level out of the table).
constexpr std::int64_t kDefaultStoreMax = 10;
constexpr std::int64_t kDefaultZayiMonthly = 3;
constexpr std::int64_t kDefaultBattleMonthly = 1;
// Goes onto each generated chore as it stands, whatever the template or the hall level.
constexpr double kChoreRareDropRate = 0.02;

// One chance a grade, in the order the drops are tried.
Variant drop_probs_dict(const GameData::DropProbs& probs) {
    Variant out = Variant::object();
    for (const auto& e : probs) out[std::string(e.key)] = e.value;
    return out;
}

Variant loot_list(const std::vector<GameData::DropEntry>& loot) {
    Variant out = Variant::array();
    for (const auto& e : loot) out.push_back(GameData::drop_entry_to_list(e));
    return out;
}

// The tag grade from a draw of 0..99: 50 % grade 1, 30 % grade 2, 20 % grade 3.
int tag_grade_of(std::int64_t roll) {
    // Tested from the top down, so that each draw stops at its highest grade: 85 gives 3, 79 falls
    // through to 2, and 49 passes both tests and gives 1.
    if (roll >= 80) return 3;
    if (roll >= 50) return 2;
    return 1;
}

}  // namespace

// Fills the realm buckets and the realm lookup, then listens for the month. Until it has run there
// are no buckets, and _generate_battle_task returns an empty record.
void TaskHallManagerBase::start() {
    _realm_distribution.clear();
    for (const auto& range : GameData::TASK_CONFIG().battle_realm_ranges) {
        // Bucket i stands for row i of battle_realm_ranges. _generate_battle_task uses a bucket's
        // index to read that table, so the order must stay the same. The count stays 0 until
        // _refresh_idle_caches fills it.
        _realm_distribution.push_back({range.min_realm, range.max_realm, 0});
    }
    // The realms the game gives out (and a little more); anything above is
    // looked up entry by entry.
    constexpr std::int64_t kTabledRealms = 256;
    // -1 marks a realm that no range covers. An idle disciple of such a realm is not counted in a
    // bucket but still enters the cache for battle tasks.
    _bucket_of_realm.assign(static_cast<std::size_t>(kTabledRealms), -1);
    for (std::int64_t realm = 0; realm < kTabledRealms; ++realm) {
        for (std::size_t i = 0; i < _realm_distribution.size(); ++i) {
            if (realm >= _realm_distribution[i].min_realm && realm <= _realm_distribution[i].max_realm) {
                _bucket_of_realm[static_cast<std::size_t>(realm)] = static_cast<int>(i);
                // The first matching range wins where ranges overlap, as in the entry by entry
                // search of _refresh_idle_caches for realms beyond the table.
                break;
            }
        }
    }
    if (auto* clock = _services.GameTimeManager.get()) {
        // The handler holds this, so the connection must not outlive the hall.
        _month_connection = clock->month_changed.connect(
            [this](std::int64_t total_months, double delta_months) { on_month_changed(total_months, delta_months); });
    }
}

// A record without a kind counts as a chore, and settlement then runs no battle and no failure
// roll for it.
bool TaskHallManagerBase::_is_chore(const Variant& t) {
    const std::string type = ToolUtils::get_dict_string(t, "task_type");
    return type.empty() || type == GameData::TASK_TYPE_ZAYI;
}

std::int64_t TaskHallManagerBase::_clock_months() const {
    const auto* clock = _services.GameTimeManager.get();
    return clock ? clock->total_months : 0;
}

void TaskHallManagerBase::_log_task(const std::string& text, const Color& color) const {
    if (auto* log = _services.LogManager.get()) log->log_task(text, color);
}

// ---------------------------------------------------------------------------
// Accessors.
// ---------------------------------------------------------------------------

Variant TaskHallManagerBase::get_task_pool() const { return _task_pool; }

// Limits posting only: a restored pool that holds more is kept whole, and nothing new is posted
// until it shrinks below this number.
std::int64_t TaskHallManagerBase::get_store_max() const {
    const auto* row = GameData::task_hall_level_cfg(_task_hall_level);
    return row ? row->store_max : kDefaultStoreMax;
}

// lv is the level being bought, not the present one: going from 2 to 3 reads row 3.
std::int64_t TaskHallManagerBase::get_upgrade_cost(std::int64_t lv) {
    const auto* row = GameData::task_hall_level_cfg(lv);
    return row ? row->upgrade_cost : 0;
}

// Returns the first match or -1. The index holds only until the pool next changes, since an erase
// moves every later task down by one; _settle_finished_tasks therefore searches again for each
// task it strikes.
std::int64_t TaskHallManagerBase::_find_task_index(std::string_view task_id) const {
    for (std::size_t i = 0; i < _task_pool.size(); ++i) {
        if (ToolUtils::get_dict_string(_task_pool[i], "task_id") == task_id) return static_cast<std::int64_t>(i);
    }
    return -1;
}

std::string TaskHallManagerBase::get_task_id_by_index(const Services& services, std::int64_t idx) {
    const auto* hall = services.TaskHallManager.get();
    if (hall == nullptr || idx < 0 || static_cast<std::uint64_t>(idx) >= hall->_task_pool.size()) return "";
    return ToolUtils::get_dict_string(hall->_task_pool[static_cast<std::size_t>(idx)], "task_id");
}

// Gives back a copy, so changing the result does not change the pool. No hall, an empty id and an
// unknown id all give an empty object.
Variant TaskHallManagerBase::get_task_by_id(const Services& services, std::string_view task_id) {
    const auto* hall = services.TaskHallManager.get();
    if (hall == nullptr || task_id.empty()) return Variant::object();
    const std::int64_t idx = hall->_find_task_index(task_id);
    return idx < 0 ? Variant::object() : hall->_task_pool[static_cast<std::size_t>(idx)];
}

// The counts date from the last _refresh_idle_caches; handing out tasks afterwards does not lower
// them.
Variant TaskHallManagerBase::get_realm_distribution() const {
    Variant out = Variant::array();
    for (const auto& b : _realm_distribution) {
        out.push_back({{"min_realm", b.min_realm}, {"max_realm", b.max_realm}, {"count", b.count}});
    }
    return out;
}

// ---------------------------------------------------------------------------
// Hall level and abandoning.
// ---------------------------------------------------------------------------

bool TaskHallManagerBase::upgrade_hall() {
    if (_task_hall_level >= GameData::TASK_HALL_MAX_LEVEL) return false;
    const std::int64_t cost = get_upgrade_cost(_task_hall_level + 1);
    auto* purse = _services.ResourceManager.get();
    if (purse == nullptr || purse->get_ling_shi() < cost) return false;
    // Payment comes before the level rises, so a refused payment leaves the hall as it was. The
    // new limits first matter at the next monthly posting.
    if (!purse->reduce_ling_shi(cost)) return false;
    _task_hall_level += 1;
    _log_task(fmt::sprintf("任务堂升级至 Lv.%d。", _task_hall_level), UiStyleManager::C_SCENE_LOG_EXP);
    task_updated.emit();
    return true;
}

bool TaskHallManagerBase::abandon_task(std::string_view task_id) {
    if (_task_pool.empty()) return false;
    const std::int64_t idx = _find_task_index(task_id);
    if (idx < 0) return false;
    // A copy, because the name is still read for the log after the pool entry has been erased.
    const Variant task = _task_pool[static_cast<std::size_t>(idx)];

    const std::int64_t disciple_id = ToolUtils::get_dict_int(task, "target_disciple_id", -1);
    if (disciple_id >= 0) {
        // A disciple recalled or posted elsewhere meanwhile keeps what he has.
        const DisciplePtr d = _living_disciple(disciple_id);
        if (d && _still_on_task(*d)) {
            if (auto* roster = _services.DiscipleManager.get()) {
                roster->set_disciple_status(d->id, GameData::DISCIPLE_STATUS::IDLE);
            }
            // Giving up a task costs no healing time: the disciple ends as after a success, idle
            // with no cooldown. He gets no new task here; that waits for the next assignment pass.
            d->injury_cooldown = 0;
        }
    }

    _task_pool.erase(static_cast<std::size_t>(idx));
    const std::string name = ToolUtils::get_dict_string(task, "name", ToolUtils::get_dict_string(task, "task_id"));
    _log_task(fmt::sprintf("任务【%s】已被宗主放弃。", name), UiStyleManager::C_BASE_GRAY_HINT);
    task_updated.emit();
    return true;
}

// ---------------------------------------------------------------------------
// Expiry and posting.
// ---------------------------------------------------------------------------

void TaskHallManagerBase::_expire_tasks(std::int64_t cur_month) {
    // Runs before _post_monthly_tasks in the monthly pass, so places freed here can be filled in
    // the same month.
    const std::int64_t expire_age = GameData::TASK_CONFIG().task_expire_months;
    Variant kept = Variant::array();
    for (auto& task : _task_pool) {
        const bool unassigned = ToolUtils::get_dict_int(task, "target_disciple_id", -1) < 0;
        const std::int64_t posted = ToolUtils::get_dict_int(task, "generate_month", 0);
        // A task somebody is out on never expires, nor does one whose posting month is 0 or
        // absent. If the age were 3, a task posted in month 5 would stay through month 7 and go in
        // month 8.
        if (unassigned && posted > 0 && cur_month - posted >= expire_age) continue;
        // Moving hollows out the old entries, so nothing may read the pool until the kept list
        // replaces it below. The order of the remaining tasks is preserved.
        kept.push_back(std::move(task));
    }
    _task_pool = std::move(kept);
}

void TaskHallManagerBase::_post_monthly_tasks(std::int64_t cur_month) {
    const auto* row = GameData::task_hall_level_cfg(_task_hall_level);
    const std::int64_t store_max = get_store_max();
    const std::int64_t zayi_monthly = row ? row->zayi_monthly : kDefaultZayiMonthly;
    const std::int64_t battle_monthly = row ? row->battle_monthly : kDefaultBattleMonthly;
    // Reads the size afresh at each call, since both loops add to the pool they are measured
    // against.
    auto pool_full = [&] { return static_cast<std::int64_t>(_task_pool.size()) >= store_max; };

    // Chores first: a nearly full pool gets chores and no battle task.
    for (std::int64_t i = 0; i < zayi_monthly; ++i) {
        // Checked before generating, so a full pool uses up neither a random draw nor an id. With
        // room for 10, 9 tasks held and 3 chores due, one chore is posted and the battle loop
        // stops at once.
        if (pool_full()) break;
        Variant task = _generate_zayi_task(cur_month);
        // An empty record means the configuration offers nothing to build from; it must not take
        // up a place in the pool.
        if (!task.empty()) _task_pool.push_back(std::move(task));
    }
    for (std::int64_t i = 0; i < battle_monthly; ++i) {
        if (pool_full()) break;
        Variant task = _generate_battle_task(cur_month);
        if (!task.empty()) _task_pool.push_back(std::move(task));
    }
}

Variant TaskHallManagerBase::_generate_zayi_task(std::int64_t cur_month) {
    const auto& templates = GameData::TASK_CONFIG().zayi_templates;
    if (templates.empty()) return Variant::object();
    const std::int64_t pick = _services.random.randi_range(0, static_cast<std::int64_t>(templates.size()) - 1);
    const auto* tmpl = GameData::at_or_null(templates, pick);
    if (tmpl == nullptr) tmpl = &templates.back();

    // Raised before use, so a fresh counter of 0 gives the number 1. The ceiling is the one
    // restore_data clamps to.
    _task_id_counter = std::min(_task_id_counter + 1, MAX_TASK_COUNTER);
    Variant task = Variant::object();
    // The number must directly follow "task_": id_number reads it there on loading to keep the
    // counter at or above the ids in use.
    task["task_id"] = fmt::sprintf("task_%d_zayi", _task_id_counter);
    task["template_id"] = std::string(tmpl->task_id);
    task["task_type"] = std::string(GameData::TASK_TYPE_ZAYI);
    task["name"] = tmpl->name.empty() ? std::string("杂役任务") : std::string(tmpl->name);
    task["desc"] = std::string(tmpl->desc);
    task["battle"] = false;
    task["reward_shi"] = tmpl->reward_shi;
    task["contribution"] = tmpl->reward_contrib;
    // A chore taken in month 7 finishes in month 8.
    task["base_duration"] = 1;
    task["task_unique_loot"] = loot_list(tmpl->task_unique_loot);
    task["rare_drop_rate"] = kChoreRareDropRate;
    task["target_disciple_id"] = -1;
    // Zero would read as already due, but settlement looks at this field only on assigned tasks,
    // and _give_task sets it together with the disciple.
    task["finish_month"] = 0;
    task["generate_month"] = cur_month;
    task["hall_lv"] = _task_hall_level;
    return task;
}

Variant TaskHallManagerBase::_generate_battle_task(std::int64_t cur_month) {
    const auto& config = GameData::TASK_CONFIG();
    const auto& ranges = config.battle_realm_ranges;
    if (ranges.empty() || _realm_distribution.empty()) return Variant::object();

    // A range in proportion to the idle disciples above the chore rank; the
    // lowest one while there are none.
    std::int64_t total = 0;
    // These counts must be fresh, which is why the monthly pass refreshes the idle caches before
    // it posts.
    for (const auto& b : _realm_distribution) total += b.count;
    std::size_t bucket = 0;
    if (total > 0) {
        const std::int64_t r = _services.random.randi_range(0, total - 1);
        std::int64_t running = 0;
        bucket = _realm_distribution.size();
        for (std::size_t i = 0; i < _realm_distribution.size(); ++i) {
            running += _realm_distribution[i].count;
            // Strictly greater, so an empty bucket can never be drawn. With counts 2, 0 and 3, r
            // runs from 0 to 4: 0 and 1 pick the first bucket, 2 to 4 the third.
            if (running > r) {
                bucket = i;
                break;
            }
        }
    }
    if (bucket >= ranges.size()) bucket = ranges.size() - 1;
    const GameData::BattleRealmRange& range = ranges[bucket];

    // Drawn from the whole range, so it may exceed the realm of every idle disciple; the task then
    // stays unassigned until someone strong enough is free or it expires.
    const std::int64_t realm_req = _services.random.randi_range(range.min_realm, range.max_realm);

    std::string template_id = "battle";
    std::string name = "战斗任务";
    std::string desc;
    std::string enemy_type = "妖兽";
    const auto& templates = config.battle_templates;
    if (!templates.empty()) {
        const std::int64_t pick = _services.random.randi_range(0, static_cast<std::int64_t>(templates.size()) - 1);
        const auto* tmpl = GameData::at_or_null(templates, pick);
        if (tmpl == nullptr) tmpl = &templates.back();
        // Empty template texts leave the defaults above in place; only the description may end up
        // empty.
        if (!tmpl->task_id.empty()) template_id = tmpl->task_id;
        if (!tmpl->name.empty()) name = tmpl->name;
        desc = tmpl->desc;
        if (!tmpl->enemy_type.empty()) enemy_type = tmpl->enemy_type;
    }

    // One grade serves talent, physique and skill alike, so the three tags of a task match in
    // rarity.
    const int grade = tag_grade_of(_services.random.randi_range(0, 99));
    const std::string talent = TalentConfig::random_by_grade(_services.random, grade);
    const std::string physique = PhysiqueConfig::random_by_grade(_services.random, grade);
    // The first skill tag of the grade, not a random one; a random tag only
    // when no tag has it.
    std::string skill;
    if (const auto* tag = GameData::first_hunt_skill_tag(grade)) {
        skill = tag->name;
    } else if (const auto* tags = GameData::hunt_tag_list("skill"); tags != nullptr && !tags->empty()) {
        const std::int64_t pick = _services.random.randi_range(0, static_cast<std::int64_t>(tags->size()) - 1);
        const auto* tag = GameData::at_or_null(*tags, pick);
        skill = tag ? tag->name : tags->back().name;
    }

    _task_id_counter = std::min(_task_id_counter + 1, MAX_TASK_COUNTER);
    Variant task = Variant::object();
    task["task_id"] = fmt::sprintf("task_%d_%s", _task_id_counter, template_id);
    task["template_id"] = template_id;
    task["task_type"] = std::string(GameData::TASK_TYPE_BATTLE);
    task["name"] = name;
    task["desc"] = desc;
    task["battle"] = true;
    task["realm_req"] = realm_req;
    task["enemy_type"] = enemy_type;
    task["target_type"] = enemy_type;
    task["target_talent"] = talent;
    task["target_physique"] = physique;
    task["target_skill"] = skill;
    task["tag_grade"] = grade;
    // Pay, duration, risk and drops come from the realm range; the template supplies only the
    // texts and the enemy type.
    task["reward_shi"] = range.reward_shi;
    task["contribution"] = range.reward_contrib;
    // With a duration of 3, a task taken in month 10 finishes in month 13 and fights its battle in
    // month 12.
    task["base_duration"] = range.duration;
    // Rolled at settlement on top of the battle: at 0.2, one won battle in five still counts as a
    // failure.
    task["fail_rate"] = range.fail_rate;
    task["cooldown"] = range.cooldown;
    task["drop_probs"] = drop_probs_dict(range.drop_probs);
    task["target_disciple_id"] = -1;
    task["finish_month"] = 0;
    task["generate_month"] = cur_month;
    // The level at posting; a later upgrade leaves tasks already in the pool unchanged.
    task["hall_lv"] = _task_hall_level;
    return task;
}
