#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "data/game_enums.h"
#include "data/table.h"

// The sect's buildings: names, levels and upgrade costs, the residence
// numbers, and the tappable areas of the sect map.
namespace GameData {

// ---------------------------------------------------------------------------
// Buildings, indexed by BUILDING_TYPE.
// ---------------------------------------------------------------------------

inline constexpr std::array<std::string_view, 10> BUILDING_NAMES{
    "宗主主殿", "杂役寮舍", "外门别院", "内门独院", "核心洞府", "藏经阁", "灵药园", "任务堂", "矿场", "丹堂",
};
static_assert(BUILDING_NAMES.size() == BUILDING_TYPE_COUNT);

inline constexpr int BUILDING_MAX_LEVEL = 9;

// The price of raising a building to a level.
struct BuildingUpCost {
    int ling_shi;
    int ling_cao;
};

// Target level → cost; going from level L to L + 1 costs the entry of L + 1.
// Level 1 has no entry: every building starts there.
inline constexpr std::array<Entry<int, BuildingUpCost>, 8> BUILDING_UP_COST{{
    {2, {100, 0}},
    {3, {200, 0}},
    {4, {400, 0}},
    {5, {800, 0}},
    {6, {1500, 0}},
    {7, {3000, 0}},
    {8, {6000, 0}},
    {9, {12000, 0}},
}};

// The cost of reaching `target_level`, or nullptr when that level cannot be
// bought (1, anything past BUILDING_MAX_LEVEL, nonsense from a save).
const BuildingUpCost* building_up_cost(std::int64_t target_level);

inline constexpr std::array<Entry<int, int>, 10> LING_FIELD_OUTPUT{{
    {1, 5}, {2, 12}, {3, 25}, {4, 50}, {5, 100}, {6, 200}, {7, 400}, {8, 800}, {9, 1600}, {10, 3200},
}};

inline constexpr int RESIDENCE_MAX_LEVEL = 10;
inline constexpr double SCRIPTURE_PAV_SPEED_BONUS_PER_LV = 0.1;

// ---------------------------------------------------------------------------
// Residences. Each kind houses one rank; the spirit rates are shown to the
// player only and enter no calculation.
// ---------------------------------------------------------------------------

// The kinds as the residence records name them: rank 0, 1, 2 and 3 (the
// cave's master) in that order.
inline constexpr std::array<std::string_view, 4> RESIDENCE_TYPES{"bare_house", "outer_dorm", "inner_yard", "cave"};

inline constexpr std::string_view RESIDENCE_SPIRIT_RATE_TEXT = "修炼灵气倍率：×%.2f";

inline constexpr int BARE_HOUSE_CAPACITY_BASE = 9999;
inline constexpr double BARE_HOUSE_SPIRIT_RATE = 1.0;
inline constexpr int OUTER_DORM_CAPACITY_BASE = 10;
inline constexpr double OUTER_DORM_SPIRIT_RATE = 1.2;
inline constexpr int INNER_YARD_COUNT_PER_BUILD = 1;
inline constexpr double INNER_YARD_SPIRIT_RATE = 1.5;
inline constexpr int CAVE_MASTER_PER_BUILD = 1;
inline constexpr double CAVE_MASTER_SPIRIT_BASE = 2.0;
inline constexpr double CAVE_MASTER_SPIRIT_PER_LEVEL = 0.1;

inline constexpr int CAVE_FOLLOW_BASE = 2;
inline constexpr int CAVE_FOLLOW_MAX = 8;
inline constexpr double CAVE_FOLLOW_SPIRIT_RATE = 1.6;

// Length of a cave's custom name, in characters.
inline constexpr int CAVE_NAME_MIN_LEN = 2;
inline constexpr int CAVE_NAME_MAX_LEN = 8;

// Followers a cave of `level` out of `max_level` takes: from CAVE_FOLLOW_BASE
// at the start up to CAVE_FOLLOW_MAX at the top, cut to a whole number. A
// max level below 1 counts as 1.
int cave_follower_count(int level, int max_level);

// The spirit rate shown for the master of a cave of `level`.
double cave_master_spirit_rate(int level);

// ---------------------------------------------------------------------------
// Sect map.
// ---------------------------------------------------------------------------

// A tappable building of the sect map. The tap rectangle is centred on
// (click_x, click_y) in the map's own coordinates; building_type is the
// building whose level the map shows, -1 for none (shown as level 1).
struct SandBoxBuilding {
    std::string_view id;
    std::string_view name;
    int building_type;
    std::string_view nav_target;
    int click_x;
    int click_y;
    int click_w;
    int click_h;
};

// Taps are tested in this order and the first hit wins, so where the task
// hall and the alchemy hall overlap the task hall is opened.
inline constexpr std::array<SandBoxBuilding, 9> SAND_BOX_BUILDINGS{{
    {"main_hall", "掌门大殿", BUILDING_TYPE::MAIN_HALL, "sect", 1024, 600, 600, 550},
    {"sutra_pavilion", "藏经阁", BUILDING_TYPE::SCRIPTURE_PAV, "sutra", 1700, 450, 450, 400},
    {"spirit_garden", "灵药园", BUILDING_TYPE::LING_FIELD, "spirit_garden", 350, 400, 350, 300},
    {"arena", "演武场", -1, "competition", 300, 950, 500, 400},
    {"task_hall", "任务堂", BUILDING_TYPE::TASK_HALL, "task", 1050, 1700, 750, 600},
    {"residence", "弟子居所", BUILDING_TYPE::HE_XIN_HOUSE, "residence", 310, 1550, 610, 500},
    {"warehouse", "藏宝阁", -1, "warehouse", 1700, 1060, 550, 450},
    {"mine", "矿场", BUILDING_TYPE::MINE, "mine", 1050, 1150, 750, 450},
    {"alchemy", "丹堂", BUILDING_TYPE::ALCHEMY, "alchemy", 1600, 1760, 500, 440},
}};

// The first map building, in list order, whose tap rectangle holds the map
// point (x, y), or nullptr for a tap on open ground. A rectangle holds its
// left and top edges but not its right and bottom ones, so two rectangles that
// touch never both claim a point; a row without an id is never hit.
const SandBoxBuilding* sand_box_building_at(double x, double y);

struct SandBoxStatusItem {
    std::string_view key;
    std::string_view name;
    std::string_view icon;
};

inline constexpr std::array<SandBoxStatusItem, 4> SAND_BOX_STATUS_ITEMS{{
    {"disciple_capacity", "弟子容量", ""},
    {"monthly_income", "月收入", ""},
    {"pending_tasks", "待处理", ""},
    {"array_durability", "护山大阵", ""},
}};

}  // namespace GameData
