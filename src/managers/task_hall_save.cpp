// The task hall's save section `tasks`, and the checks a loaded pool passes
// before the hall uses it.

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <unordered_set>

#include <fmt/format.h>

#include "common/tool_utils.h"
#include "common/warning.h"
#include "data/game_data_tasks.h"
#include "managers/disciple_manager.h"
#include "managers/task_hall_manager.h"
#include "services.h"

namespace {

// A whole-number field of a task record and the range a save may hold.
struct WholeField {
    const char* key;
    std::int64_t lo;
    std::int64_t hi;
};

constexpr std::int64_t kMaxMonth = DiscipleData::MAX_MONTH_COUNT;

constexpr std::array<WholeField, 12> kWholeFields{{
    {"target_disciple_id", -1, DiscipleManagerBase::MAX_DISCIPLE_ID},
    {"finish_month", 0, kMaxMonth},
    {"battle_month", 0, kMaxMonth},
    {"generate_month", 0, kMaxMonth},
    {"hall_lv", 1, GameData::TASK_HALL_MAX_LEVEL},
    {"reward_shi", 0, TaskHallManagerBase::MAX_TASK_REWARD},
    {"contribution", 0, TaskHallManagerBase::MAX_TASK_REWARD},
    {"base_duration", 0, TaskHallManagerBase::MAX_TASK_MONTHS},
    {"actual_duration", 0, TaskHallManagerBase::MAX_TASK_MONTHS},
    {"realm_req", 0, GameData::REALM_MAX},
    {"tag_grade", 0, 3},
    {"cooldown", 0, DiscipleData::MAX_INJURY_COOLDOWN},
}};

constexpr std::array<const char*, 2> kRateFields{"fail_rate", "rare_drop_rate"};
constexpr std::array<const char*, 9> kTextFields{
    "name", "desc", "template_id", "enemy_type", "target_type", "target_talent", "target_physique", "target_skill",
    "disciple_name",
};
constexpr std::array<const char*, 3> kBoolFields{"battle", "battle_executed", "battle_result"};

bool is_number(const Variant& v) { return v.is_number(); }

void warn_field(const std::string& task_id, std::string_view key, std::string_view what) {
    push_warning(fmt::format("[读档] 任务 {} 的字段 {} {}", task_id, key, what));
}

// The counter in a generated id ("task_12_zayi" gives 12), or nothing.
std::optional<std::int64_t> id_number(std::string_view task_id) {
    constexpr std::string_view prefix = "task_";
    if (!task_id.starts_with(prefix)) return std::nullopt;
    const char* first = task_id.data() + prefix.size();
    const char* last = task_id.data() + task_id.size();
    std::int64_t n = 0;
    auto [end, ec] = std::from_chars(first, last, n);
    if (ec != std::errc() || end == first) return std::nullopt;
    return n;
}

// A loot list keeps the entries that name an item by a text id; weights
// become whole numbers within range.
Variant checked_loot(const std::string& task_id, const Variant& loot) {
    Variant out = Variant::array();
    for (const auto& e : loot) {
        const bool has_id = e.is_array() && !e.empty() && e[0].is_string() && !e[0].get<std::string>().empty();
        const bool name_ok = !has_id || e.size() < 2 || e[1].is_string();
        const bool weight_ok = !has_id || e.size() < 3 || is_number(e[2]);
        if (!has_id || !name_ok || !weight_ok) {
            warn_field(task_id, "task_unique_loot", "中有无效掉落项，已跳过");
            continue;
        }
        Variant entry = e;
        if (entry.size() >= 3) {
            entry[2] = ToolUtils::clamp_int(ToolUtils::as_int(entry[2], 0), 0, TaskHallManagerBase::MAX_LOOT_WEIGHT);
        }
        out.push_back(std::move(entry));
    }
    return out;
}

Variant checked_drop_probs(const std::string& task_id, const Variant& probs) {
    Variant out = Variant::object();
    for (const auto& [grade, chance] : probs.items()) {
        if (!is_number(chance)) {
            warn_field(task_id, "drop_probs", "中有非数值的掉率，已丢弃");
            continue;
        }
        out[grade] = std::clamp(ToolUtils::as_float(chance, 0.0), 0.0, 1.0);
    }
    return out;
}

}  // namespace

Variant TaskHallManagerBase::get_save_data() const {
    Variant out = Variant::object();
    out["_task_pool"] = _task_pool;
    out["_task_id_counter"] = _task_id_counter;
    out["_task_hall_level"] = _task_hall_level;
    return out;
}

// Brings one saved task into the shape the hall reads: fields of the wrong
// kind are dropped (their defaults apply), numbers pulled into range, missing
// fields of older saves filled in, and a task that was under way made
// unassigned again. False for an entry the hall cannot use at all.
bool TaskHallManagerBase::_sanitize_restored_task(Variant& task) const {
    const Variant& raw_id = task.contains("task_id") ? task["task_id"] : Variant();
    if (!raw_id.is_string() || raw_id.get<std::string>().empty()) {
        push_warning("[读档] 任务池中有缺少任务编号的任务，已跳过");
        return false;
    }
    const std::string task_id = raw_id.get<std::string>();

    for (const auto& f : kWholeFields) {
        if (!task.contains(f.key)) continue;
        const auto value = ToolUtils::to_int(task[f.key]);
        if (!value) {
            warn_field(task_id, f.key, "不是数值，已丢弃");
            task.erase(f.key);
            continue;
        }
        const std::int64_t kept = ToolUtils::clamp_int(*value, f.lo, f.hi);
        if (kept != *value) warn_field(task_id, f.key, fmt::format("超出范围（{}），已按 {} 处理", *value, kept));
        task[f.key] = kept;
    }
    for (const char* key : kRateFields) {
        if (!task.contains(key)) continue;
        const auto value = ToolUtils::to_float(task[key]);
        if (!value) {
            warn_field(task_id, key, "不是数值，已丢弃");
            task.erase(key);
            continue;
        }
        task[key] = std::clamp(*value, 0.0, 1.0);
    }
    for (const char* key : kTextFields) {
        if (task.contains(key) && !task[key].is_string()) {
            warn_field(task_id, key, "不是文本，已丢弃");
            task.erase(key);
        }
    }
    for (const char* key : kBoolFields) {
        if (task.contains(key) && !task[key].is_boolean() && !is_number(task[key])) {
            warn_field(task_id, key, "不是真假值，已丢弃");
            task.erase(key);
        }
    }
    if (task.contains("task_unique_loot")) {
        if (task["task_unique_loot"].is_array()) {
            task["task_unique_loot"] = checked_loot(task_id, task["task_unique_loot"]);
        } else {
            warn_field(task_id, "task_unique_loot", "不是列表，已丢弃");
            task.erase("task_unique_loot");
        }
    }
    if (task.contains("drop_probs")) {
        if (task["drop_probs"].is_object()) {
            task["drop_probs"] = checked_drop_probs(task_id, task["drop_probs"]);
        } else {
            warn_field(task_id, "drop_probs", "不是字典，已丢弃");
            task.erase("drop_probs");
        }
    }

    // Fields that older saves lack.
    if (!task.contains("generate_month")) task["generate_month"] = _clock_months();
    const bool typed = task.contains("task_type") && task["task_type"].is_string() &&
                       !task["task_type"].get<std::string>().empty();
    if (!typed) {
        const bool chore = ToolUtils::get_dict_int(task, "grade", 0) == 1;
        task["task_type"] = std::string(chore ? GameData::TASK_TYPE_ZAYI : GameData::TASK_TYPE_BATTLE);
    }
    // A chore of this game's making has neither (it cannot fail): it comes
    // back as it was saved. Battle tasks, and tasks of saves old enough not
    // to name their kind, get what they lack.
    if (!typed || !_is_chore(task)) {
        if (!task.contains("cooldown")) task["cooldown"] = 2;
        if (!task.contains("fail_rate")) task["fail_rate"] = 0.2;
    }

    // Statuses are not saved: whoever was out on the task is idle after the
    // load, and the task goes back into the pool.
    if (ToolUtils::get_dict_int(task, "target_disciple_id", -1) >= 0) {
        _unassign(task);
    }
    return true;
}

void TaskHallManagerBase::_unassign(Variant& task) {
    task["target_disciple_id"] = -1;
    task["finish_month"] = 0;
    task["battle_month"] = 0;
    task["battle_executed"] = false;
    task["battle_result"] = false;
    task["disciple_name"] = "";
    task["actual_duration"] = 0;
}

void TaskHallManagerBase::restore_data(const Variant& data) {
    if (!data.is_object()) {
        push_warning("[读档] 任务堂存档不是字典，已忽略");
        return;
    }
    _task_pool = Variant::array();

    const std::int64_t counter = ToolUtils::get_dict_int(data, "_task_id_counter", 0);
    _task_id_counter = ToolUtils::clamp_int(counter, 0, MAX_TASK_COUNTER);
    if (_task_id_counter != counter) {
        push_warning(fmt::format("[读档] 任务编号计数无效（{}），已按 {} 处理", counter, _task_id_counter));
    }
    const std::int64_t level = ToolUtils::get_dict_int(data, "_task_hall_level", 1);
    _task_hall_level = ToolUtils::clamp_int(level, 1, GameData::TASK_HALL_MAX_LEVEL);
    if (_task_hall_level != level) {
        push_warning(fmt::format("[读档] 任务堂等级无效（{}），已按 {} 处理", level, _task_hall_level));
    }

    std::unordered_set<std::string> seen_ids;
    const Variant& saved = ToolUtils::get_dict_array(data, "_task_pool");
    for (std::size_t i = 0; i < saved.size(); ++i) {
        const Variant& entry = saved[i];
        if (!entry.is_object()) {
            push_warning(fmt::format("[读档] 任务池第 {} 项不是字典，已跳过", i));
            continue;
        }
        // A task kind of older saves that no longer exists.
        if (ToolUtils::get_dict_string(entry, "task_type") == "hunt") continue;
        Variant task = entry;
        if (!_sanitize_restored_task(task)) continue;
        const std::string task_id = task["task_id"].get<std::string>();
        if (!seen_ids.insert(task_id).second) {
            push_warning(fmt::format("[读档] 任务编号重复：{}，已跳过", task_id));
            continue;
        }
        // New ids must never meet one in use.
        if (const auto n = id_number(task_id)) {
            _task_id_counter = std::max(_task_id_counter, std::min(*n, MAX_TASK_COUNTER));
        }
        _task_pool.push_back(std::move(task));
    }

    auto* roster = _services.DiscipleManager.get();
    const bool opened_bulk = roster != nullptr && !roster->is_bulk_settling();
    if (opened_bulk) roster->start_bulk_settle();
    _refresh_idle_caches();
    _assign_idle_disciples();
    task_updated.emit();
    if (opened_bulk) roster->end_bulk_settle();
}
