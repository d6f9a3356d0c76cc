#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "common/variant.h"
#include "data/table.h"

// The numbers of the sect's production sites: spirit-stone mines, spirit
// fields and alchemy furnaces.
namespace GameData {

// ---------------------------------------------------------------------------
// Mines
// ---------------------------------------------------------------------------

// Spirit stones that one exploration for a new mine costs.
inline constexpr int MINE_EXPLORE_COST = 50;

// Weights of a new mine's type before the realm bonuses of the mine service.
inline constexpr std::array<Entry<std::string_view, int>, 4> MINE_BASE_WEIGHT = {{
    {"low", 80},
    {"mid", 15},
    {"high", 4},
    {"supreme", 1},
}};

inline constexpr std::string_view MINE_OWNER_PLAYER = "player";
inline constexpr std::string_view MINE_OWNER_SECT = "sect";
inline constexpr std::string_view MINE_OWNER_BEAST = "beast";

inline constexpr std::string_view MINE_TYPE_LOW = "low";
inline constexpr std::string_view MINE_TYPE_MID = "mid";
inline constexpr std::string_view MINE_TYPE_HIGH = "high";
inline constexpr std::string_view MINE_TYPE_SUPREME = "supreme";

// One item that a guarded mine of the sect may yield each month.
struct MineExtraRare {
    std::string_view item_id;
    double chance;
};

struct MineConfig {
    std::string_view type;  // the key: "low", "mid", "high" or "supreme"
    std::string_view name;
    int total_count;       // mines of the type that can run dry in one game
    int monthly_ling_shi;  // from a mine the sect owns and guards
    std::string_view guaranteed_vein;  // given when the sect's mine runs dry
    int guaranteed_amount;
    int realm_require;  // a guard of at least this realm seizes at once and is never raided
    double raid_chance;
    int raid_damage;   // key of MINE_RAID_DAMAGE
    int total_months;  // months of output
    std::vector<MineExtraRare> extra_rare;
};

// In the order the mine service walks the types: low, mid, high, supreme.
const std::vector<MineConfig>& MINE_CONFIG();

// The row of a mine type, or nullptr for an unknown type.
const MineConfig* mine_config(std::string_view type);

// Dictionary form with the keys name, total_count, monthly_ling_shi,
// guaranteed_vein, guaranteed_amount, realm_require, raid_chance, raid_damage,
// total_months and extra_rare (a list of {item_id, chance}).
Variant mine_config_to_dict(const MineConfig& row);
// The same by type; an empty dictionary for an unknown type.
Variant mine_config_to_dict(std::string_view type);

struct MineRaidDamage {
    int heal_months;  // months of injury; none at 0
    double death_chance;
};

// Indexed by the damage level 0 to 3.
inline constexpr std::array<MineRaidDamage, 4> MINE_RAID_DAMAGE = {{
    {0, 0.0},
    {1, 0.0},
    {3, 0.0},
    {3, 0.1},
}};

// The damage of that level, or nullptr outside 0..3.
const MineRaidDamage* mine_raid_damage(std::int64_t level);

// ---------------------------------------------------------------------------
// Spirit fields
// ---------------------------------------------------------------------------

// Spirit-garden level -> number of fields.
inline constexpr std::array<Entry<int, int>, 9> FIELD_SLOT_COUNT = {{
    {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9},
}};

// The fields of a garden level: 1 for a level that is not a key or a count
// of 0 or less, so a garden always has a field.
int field_slot_count(std::int64_t level);

// Names come from the item catalogue, not from here.
struct CropConfig {
    std::string_view crop_id;  // the herb's item id, the same as its key
    int tier;                  // 1 to 4; a keeper's realm sets the highest he may plant
    int base_growth_months;
};

inline constexpr std::array<Entry<std::string_view, CropConfig>, 8> CROP_CONFIG = {{
    {"ling_cao_basic", {"ling_cao_basic", 1, 1}},
    {"ling_cao_fine", {"ling_cao_fine", 2, 3}},
    {"ling_cao_thousand", {"ling_cao_thousand", 3, 6}},
    {"ling_cao_immortal", {"ling_cao_immortal", 4, 12}},
    {"longevity_grass_yellow", {"longevity_grass_yellow", 1, 3}},
    {"longevity_grass_green", {"longevity_grass_green", 2, 6}},
    {"longevity_grass_crimson", {"longevity_grass_crimson", 3, 12}},
    {"longevity_grass_celestial", {"longevity_grass_celestial", 4, 36}},
}};

// The crop of that herb id, or nullptr.
const CropConfig* crop_config(std::string_view crop_id);

// Realm threshold -> change of the growing time, lowest threshold first.
inline constexpr std::array<Entry<int, double>, 6> CROP_SPEED_BONUS = {{
    {0, -0.1},
    {10, -0.2},
    {20, -0.35},
    {30, -0.5},
    {40, -0.65},
    {50, -0.8},
}};

// The value of the highest threshold not above the realm. A realm below 0
// (no keeper, REALM::NONE) reaches no threshold and gets 0.0.
double crop_speed_bonus(std::int64_t realm);

// Months a herb takes under a keeper of that realm: base × (1 + bonus) taken
// up to the next whole number, at least 1. 0 for a herb that is no crop (the
// field refuses it), 1 for a crop whose base is 0 or less.
int crop_growth_months(std::string_view crop_id, std::int64_t realm);

// ---------------------------------------------------------------------------
// Alchemy
// ---------------------------------------------------------------------------

inline constexpr bool DAN_REQUIRE_FIRE_ROOT = true;

inline constexpr std::string_view DAN_GRADE_LOW = "low";
inline constexpr std::string_view DAN_GRADE_MID = "mid";
inline constexpr std::string_view DAN_GRADE_HIGH = "high";
inline constexpr std::string_view DAN_GRADE_SUPREME = "supreme";

// Item id and pieces, in a recipe's cost or output.
struct RecipeAmount {
    std::string_view item_id;
    int amount;
};

struct DanRecipe {
    std::string_view pill_id;  // the key
    std::string_view grade;
    std::vector<RecipeAmount> cost;    // herbs consumed when brewing starts
    std::vector<RecipeAmount> output;  // pills given on success
    int exp_month;                   // months one brew takes
};

// In the order the alchemy hall lists them.
const std::vector<DanRecipe>& DAN_RECIPES();

// The recipe of a pill, or nullptr.
const DanRecipe* find_dan_recipe(std::string_view dan_item_id);

using DanSuccessRow = std::array<Entry<std::string_view, double>, 4>;

// Indexed by the alchemist's major realm (realm value / 10), 0 to 6.
inline constexpr std::array<DanSuccessRow, 7> DAN_SUCCESS_RATE = {{
    {{{"low", 0.5}, {"mid", 0.3}, {"high", 0.1}, {"supreme", 0.05}}},
    {{{"low", 0.55}, {"mid", 0.5}, {"high", 0.3}, {"supreme", 0.1}}},
    {{{"low", 0.6}, {"mid", 0.55}, {"high", 0.5}, {"supreme", 0.3}}},
    {{{"low", 0.65}, {"mid", 0.6}, {"high", 0.55}, {"supreme", 0.5}}},
    {{{"low", 0.7}, {"mid", 0.65}, {"high", 0.6}, {"supreme", 0.55}}},
    {{{"low", 0.75}, {"mid", 0.7}, {"high", 0.65}, {"supreme", 0.6}}},
    {{{"low", 0.8}, {"mid", 0.75}, {"high", 0.7}, {"supreme", 0.65}}},
}};

// The recipe as a dictionary {grade, cost, output, exp_month}, cost and output
// mapping item ids to pieces; an empty dictionary for a pill without one.
Variant get_dan_recipe(std::string_view dan_item_id);

// The chance at row disciple_realm / 10 (cut toward zero, so realms -9 to -1
// still read row 0); 0.0 for a row outside 0..6 or a grade the row lacks.
double get_dan_success_rate_by_grade(std::int64_t disciple_realm, std::string_view grade_key);

// The chance for the pill's recipe grade ("low" for a recipe without one);
// 0.0 for a pill without a recipe.
double get_dan_success_rate(std::int64_t disciple_realm, std::string_view dan_item_id);

}  // namespace GameData
