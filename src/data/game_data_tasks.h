#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "common/variant.h"
#include "data/table.h"

// The task hall's tables, the battle drops, the duel's damage floor and the
// monthly training trips.
namespace GameData {

// ---------------------------------------------------------------------------
// Task types and the hall's levels
// ---------------------------------------------------------------------------

inline constexpr std::string_view TASK_TYPE_ZAYI = "zayi";
inline constexpr std::string_view TASK_TYPE_BATTLE = "battle";

// The hall starts at level 1 and rises to this one.
inline constexpr int TASK_HALL_MAX_LEVEL = 9;

struct TaskHallLevelCfg {
    int store_max;       // the most tasks the pool holds, assigned ones included
    int zayi_monthly;    // chores posted each month
    int battle_monthly;  // battle tasks posted each month
    std::int64_t upgrade_cost;  // spirit stones to raise the hall to this level
};

// Keyed by the hall level 1 to 9.
inline constexpr std::array<Entry<int, TaskHallLevelCfg>, 9> TASK_HALL_LEVEL_CFG = {{
    {1, {10, 3, 1, 0}},
    {2, {15, 3, 2, 500}},
    {3, {25, 4, 4, 2000}},
    {4, {30, 4, 6, 8000}},
    {5, {40, 5, 8, 30000}},
    {6, {50, 6, 10, 100000}},
    {7, {60, 6, 12, 350000}},
    {8, {80, 6, 14, 1000000}},
    {9, {100, 7, 16, 3000000}},
}};

// The row of that level, or nullptr outside 1..9 (the level comes from saves).
const TaskHallLevelCfg* task_hall_level_cfg(std::int64_t level);

// ---------------------------------------------------------------------------
// Task templates
// ---------------------------------------------------------------------------

// A possible rare drop: item or technique id, display name, weight. Its
// dictionary form is the list [id, name, weight].
struct DropEntry {
    std::string_view id;
    std::string_view name;
    int weight;
};

struct ZayiTemplate {
    std::string_view task_id;
    std::string_view name;
    std::string_view desc;
    int reward_shi;
    int reward_contrib;
    std::vector<DropEntry> task_unique_loot;
};

struct BattleTemplate {
    std::string_view task_id;
    std::string_view name;
    std::string_view desc;
    std::string_view enemy_type;  // "妖兽" or "邪修"
};

// Drop grade to chance, in the order the drops are tried: shen, xian, ling, fan.
using DropProbs = std::array<Entry<std::string_view, double>, 4>;

struct BattleRealmRange {
    int min_realm;  // inclusive
    int max_realm;  // inclusive
    int reward_shi;
    int reward_contrib;
    int duration;      // months the task takes
    double fail_rate;  // chance that a won battle still counts as failed
    int cooldown;      // months of injury after a failure
    DropProbs drop_probs;
};

struct TaskConfig {
    std::vector<ZayiTemplate> zayi_templates;
    std::vector<BattleTemplate> battle_templates;
    std::vector<BattleRealmRange> battle_realm_ranges;
    int task_expire_months;  // months after which an untaken task is withdrawn
};

const TaskConfig& TASK_CONFIG();

// Dictionary forms with the table's keys, for copying into task records.
Variant drop_entry_to_list(const DropEntry& entry);
Variant zayi_template_to_dict(const ZayiTemplate& tmpl);
Variant battle_template_to_dict(const BattleTemplate& tmpl);
Variant battle_realm_range_to_dict(const BattleRealmRange& range);
// The whole of TASK_CONFIG: zayi_templates, battle_templates,
// battle_realm_ranges and task_expire_months.
Variant task_config_to_dict();

// ---------------------------------------------------------------------------
// Enemies
// ---------------------------------------------------------------------------

struct HuntTag {
    std::string_view name;
    int grade;  // 1 to 3
    std::vector<AttrAmount> attrs;  // ATTR number -> percentage
};

struct HuntTagKind {
    std::string_view kind;  // "talent", "physique" or "skill"
    std::vector<HuntTag> tags;
};

const std::vector<HuntTagKind>& HUNT_TAG_POOL();

// The tag list of a kind, or nullptr for an unknown kind.
const std::vector<HuntTag>* hunt_tag_list(std::string_view kind);
// The first "skill" tag of that grade in list order, or nullptr when none has it.
const HuntTag* first_hunt_skill_tag(std::int64_t grade);
// The first "skill" tag of that name, or nullptr.
const HuntTag* find_hunt_skill_tag(std::string_view name);

// Enemy type -> realm base (0, 10, 20, 30, 40) -> five enemy names.
using EnemyNamesByRealm = std::array<Entry<int, std::array<std::string_view, 5>>, 5>;

inline constexpr std::array<Entry<std::string_view, EnemyNamesByRealm>, 2> TARGET_NAME_POOL = {{
    {"妖兽",
     {{
         {0, {"青狼", "赤蛇", "毒蝎", "蝙蝠", "蜘蛛"}},
         {10, {"铁背熊", "火狐", "冰蚕", "风鹰", "雷豹"}},
         {20, {"金翅鹏", "玄龟", "灵猿", "妖虎", "蛟龙"}},
         {30, {"麒麟", "凤凰", "玄武", "白虎", "青龙"}},
         {40, {"混沌兽", "穷奇", "饕餮", "梼杌", "混沌"}},
     }}},
    {"邪修",
     {{
         {0, {"散修", "魔修", "邪灵师", "炼尸客", "血巫师"}},
         {10, {"魔道真人", "妖道修士", "鬼修", "毒修", "蛊师"}},
         {20, {"邪道宗师", "血魔老祖", "死灵法师", "魔焰师", "噬魂者"}},
         {30, {"魔尊", "妖王", "鬼帝", "血神", "冥主"}},
         {40, {"混沌魔祖", "太古邪神", "幽冥鬼尊", "血河教主", "魔渊之主"}},
     }}},
}};

// ---------------------------------------------------------------------------
// Battle drops
// ---------------------------------------------------------------------------

struct BattleDropPool {
    std::string_view grade;  // "shen", "xian", "ling" or "fan"
    // Drawn uniformly by position: an entry listed twice is twice as likely and
    // the weights are not consulted.
    std::vector<DropEntry> entries;
};

// Best grade first.
const std::vector<BattleDropPool>& BATTLE_DROP_POOLS();

// The pool of a drop grade, or nullptr for an unknown grade.
const std::vector<DropEntry>* battle_drop_pool(std::string_view grade);

// ---------------------------------------------------------------------------
// Duels
// ---------------------------------------------------------------------------

// Lowest damage of one hit, before a critical hit.
inline constexpr int MIN_DAMAGE = 0;
inline constexpr int DODGE_THRESHOLD = 50;

// ---------------------------------------------------------------------------
// Secret realms and training
// ---------------------------------------------------------------------------

struct SecretRealm {
    std::string_view name;
    int req_rank;
    int total_floors;
    std::array<int, 3> base_reward;
    int monthly_limit;
};

inline constexpr std::array<SecretRealm, 3> SECRET_REALMS = {{
    {"基础试炼", 0, 10, {100, 50, 10}, 5},
    {"综合秘境", 2, 20, {500, 200, 50}, 3},
    {"上古禁地", 3, 30, {2000, 800, 200}, 2},
}};

struct TrainingEvent {
    std::string_view name;
    int type;
    int req_rank_min;
    int duration;
    double reward_mult;
    double battle_chance;  // chance of meeting a bandit on the way
};

// Indexed by trip type: 0 the short trip, 1 the long one.
inline constexpr std::array<TrainingEvent, 2> TRAINING_EVENTS = {{
    {"短途游历", 0, 0, 1, 1.0, 0.2},
    {"长途远行", 1, 2, 2, 3.0, 0.4},
}};

// The trip of that type, or nullptr outside 0..1.
const TrainingEvent* training_event(std::int64_t type);

inline constexpr int TRAINING_BASE_REWARD = 100;
inline constexpr double TRAINING_EVENT_MULT_NORMAL = 1.0;
inline constexpr double TRAINING_EVENT_MULT_HIGH = 2.0;

}  // namespace GameData
