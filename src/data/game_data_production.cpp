/*
 * Supplies the lookups and derived numbers for mines, spirit fields and alchemy. Mine types and
 * recipes live in tables built on first use, while crop, slot, raid and success figures come from
 * the constexpr tables of the header. The finders return pointers into those tables, and the
 * dictionary functions copy a found row into a Variant the caller may change freely. Unknown keys
 * never throw here: they end in nullptr, an empty dictionary or a fallback number, so callers can
 * chain lookups without checking first.
 */
#include "data/game_data_production.h"

#include <cmath>
#include <string>

namespace GameData {

// ---------------------------------------------------------------------------
// Mines
// ---------------------------------------------------------------------------

const std::vector<MineConfig>& MINE_CONFIG() {
    // The low mine asks for realm 9, the last layer of the first major realm,
    // so a 练气 disciple at the peak of his realm can hold it.
    static const std::vector<MineConfig> rows{
        {"low", "低阶灵石矿", 10, 5, "vein_low", 1, 9, 0.1, 0, 24, {}},
        {"mid", "中阶灵石矿", 8, 10, "vein_mid", 1, 20, 0.15, 1, 48, {}},
        {"high", "高阶灵石矿", 5, 30, "vein_high", 1, 40, 0.2, 2, 72,
         {{"vein_low", 0.05}, {"spirit_marrow_primal", 0.05}}},
        {"supreme", "特级灵石矿", 3, 100, "spirit_marrow_primal", 1, 60, 0.2, 3, 120,
         {{"vein_mid", 0.05}, {"spirit_marrow_primal", 0.05}}},
    };
    // The table is const and lives until program exit, so references and row pointers taken from
    // it stay valid.
    return rows;
}

const MineConfig* mine_config(std::string_view type) {
    for (const auto& row : MINE_CONFIG()) {
        if (row.type == type) return &row;
    }
    return nullptr;
}

// The key `type` is not written into the record, so a caller that needs it must keep it beside the
// result. Text fields become std::string because the rows hold only views.
Variant mine_config_to_dict(const MineConfig& row) {
    // Starting from an array rather than a null value means the low and mid mines, which have no
    // extra finds, still yield an empty list to iterate.
    Variant rare = Variant::array();
    for (const auto& r : row.extra_rare) {
        Variant entry = Variant::object();
        entry["item_id"] = std::string(r.item_id);
        entry["chance"] = r.chance;
        rare.push_back(std::move(entry));
    }
    Variant out = Variant::object();
    out["name"] = std::string(row.name);
    out["total_count"] = row.total_count;
    out["monthly_ling_shi"] = row.monthly_ling_shi;
    out["guaranteed_vein"] = std::string(row.guaranteed_vein);
    out["guaranteed_amount"] = row.guaranteed_amount;
    out["realm_require"] = row.realm_require;
    out["raid_chance"] = row.raid_chance;
    out["raid_damage"] = row.raid_damage;
    out["total_months"] = row.total_months;
    out["extra_rare"] = std::move(rare);
    return out;
}

Variant mine_config_to_dict(std::string_view type) {
    const MineConfig* row = mine_config(type);
    // The empty object keeps the result a dictionary even for an unknown type.
    return row != nullptr ? mine_config_to_dict(*row) : Variant::object();
}

const MineRaidDamage* mine_raid_damage(std::int64_t level) {
    return at_or_null(MINE_RAID_DAMAGE, level);
}

// ---------------------------------------------------------------------------
// Spirit fields
// ---------------------------------------------------------------------------

int field_slot_count(std::int64_t level) {
    const int* count = find_entry(FIELD_SLOT_COUNT, level);
    // A missing level and a non-positive count share one fallback: level 10 has no key, so it
    // gives 1 field, not 9.
    if (count == nullptr || *count <= 0) return 1;
    return *count;
}

const CropConfig* crop_config(std::string_view crop_id) {
    return find_entry(CROP_CONFIG, crop_id);
}

// Realm 25 passes the thresholds 0, 10 and 20, and the largest of them, 20, gives -0.35.
double crop_speed_bonus(std::int64_t realm) {
    // The highest threshold not above the realm, whatever the listed order.
    const Entry<int, double>* best = nullptr;
    for (const auto& e : CROP_SPEED_BONUS) {
        if (e.key <= realm && (best == nullptr || e.key > best->key)) best = &e;
    }
    return best != nullptr ? best->value : 0.0;
}

// Example: ling_cao_thousand has base 6, so realm 25 gives 6 × 0.65 = 3.9, rounded up to 4 months.
// With realm -1 the bonus is 0.0 and the full 6 months remain.
int crop_growth_months(std::string_view crop_id, std::int64_t realm) {
    const CropConfig* crop = crop_config(crop_id);
    if (crop == nullptr) return 0;
    // This comes after the null check so that 0 stays reserved for a herb that is no crop.
    if (crop->base_growth_months <= 0) return 1;
    const double months = static_cast<double>(crop->base_growth_months) * (1.0 + crop_speed_bonus(realm));
    // The bonus never reaches -1, so the product stays small and positive.
    const int whole = static_cast<int>(std::ceil(months));
    // With the present bonuses the rounded value is already 1 or more; the floor matters only if a
    // bonus of -1 or lower enters the table.
    return whole < 1 ? 1 : whole;
}

// ---------------------------------------------------------------------------
// Alchemy
// ---------------------------------------------------------------------------

const std::vector<DanRecipe>& DAN_RECIPES() {
    // The first field is the lookup key and must stay unique, since the search stops at the first
    // match. It also matches the item id in the output.
    static const std::vector<DanRecipe> recipes{
        {"xiu_wei_pill_small", "low", {{"ling_cao_basic", 1}}, {{"xiu_wei_pill_small", 1}}, 1},
        {"xiu_wei_pill_mid", "mid", {{"ling_cao_fine", 1}}, {{"xiu_wei_pill_mid", 1}}, 2},
        {"xiu_wei_pill_high", "high", {{"ling_cao_thousand", 1}}, {{"xiu_wei_pill_high", 1}}, 4},
        {"xiu_wei_pill_supreme", "supreme", {{"ling_cao_immortal", 1}}, {{"xiu_wei_pill_supreme", 1}}, 8},
        {"longevity_pill_low", "low", {{"longevity_grass_yellow", 1}}, {{"longevity_pill_low", 1}}, 2},
        {"longevity_pill_mid", "mid", {{"longevity_grass_green", 1}}, {{"longevity_pill_mid", 1}}, 4},
        {"longevity_pill_high", "high", {{"longevity_grass_crimson", 1}}, {{"longevity_pill_high", 1}}, 7},
        {"longevity_pill_supreme", "supreme", {{"longevity_grass_celestial", 1}}, {{"longevity_pill_supreme", 1}},
         12},
    };
    return recipes;
}

const DanRecipe* find_dan_recipe(std::string_view dan_item_id) {
    for (const auto& recipe : DAN_RECIPES()) {
        if (recipe.pill_id == dan_item_id) return &recipe;
    }
    return nullptr;
}

namespace {

Variant amounts_to_dict(const std::vector<RecipeAmount>& amounts) {
    Variant out = Variant::object();
    // Amounts are assigned, not added up, so an item listed twice in one recipe would keep only
    // its last amount.
    for (const auto& a : amounts) out[std::string(a.item_id)] = a.amount;
    return out;
}

}  // namespace

Variant get_dan_recipe(std::string_view dan_item_id) {
    const DanRecipe* recipe = find_dan_recipe(dan_item_id);
    if (recipe == nullptr) return Variant::object();
    Variant out = Variant::object();
    out["grade"] = std::string(recipe->grade);
    out["cost"] = amounts_to_dict(recipe->cost);
    out["output"] = amounts_to_dict(recipe->output);
    out["exp_month"] = recipe->exp_month;
    return out;
}

// Realm 25 with grade "high" reads row 2 and gives 0.5. Realm 70 reads row 7, which does not
// exist, and gives 0.0.
double get_dan_success_rate_by_grade(std::int64_t disciple_realm, std::string_view grade_key) {
    // Integer division cuts toward zero: realms -9 to -1 read row 0.
    const DanSuccessRow* row = at_or_null(DAN_SUCCESS_RATE, disciple_realm / 10);
    if (row == nullptr) return 0.0;
    const double* rate = find_entry(*row, grade_key);
    return rate != nullptr ? *rate : 0.0;
}

// Resolves the pill to its grade, then reads the rate table: longevity_pill_mid is "mid", so realm
// 12 reads row 1 and gives 0.5.
double get_dan_success_rate(std::int64_t disciple_realm, std::string_view dan_item_id) {
    const DanRecipe* recipe = find_dan_recipe(dan_item_id);
    if (recipe == nullptr) return 0.0;
    const std::string_view grade = recipe->grade.empty() ? DAN_GRADE_LOW : recipe->grade;
    return get_dan_success_rate_by_grade(disciple_realm, grade);
}

}  // namespace GameData
