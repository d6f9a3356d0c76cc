/*
 * Checks the tables behind mines, spirit fields and alchemy together with the functions that look
 * things up in them. Table rows are compared with literal values, and lookups are tried just
 * inside and just outside their ranges. Realm values count ten layers per major realm, which
 * growing times and success rates both build on. Some tables also have a dictionary form, which
 * must keep the key order and the value kinds that the ToolUtils readers expect. The last test
 * ties the tables to the item catalogue, so an id misspelt in one of them is caught.
 */
#include <array>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "common/tool_utils.h"
#include "common/warning.h"
#include "data/game_data_items.h"
#include "data/game_data_production.h"
#include "data/game_enums.h"

using namespace GameData;

namespace {

constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();

// Collects the keys in iteration order, so comparing the result with a list checks the order of
// the dictionary as well as its contents.
std::vector<std::string> keys_of(const Variant& dict) {
    std::vector<std::string> keys;
    for (auto it = dict.begin(); it != dict.end(); ++it) keys.push_back(it.key());
    return keys;
}

}  // namespace

// ---------------------------------------------------------------------------
// Mines
// ---------------------------------------------------------------------------

TEST(MineConfig, TypesInWalkingOrderWithTheirRows) {
    const auto& rows = MINE_CONFIG();
    ASSERT_EQ(rows.size(), 4u);
    // The order matters to the loop below: MINE_CONFIG() and MINE_BASE_WEIGHT must both follow it,
    // from low to supreme.
    const std::vector<std::string_view> order = {MINE_TYPE_LOW, MINE_TYPE_MID, MINE_TYPE_HIGH, MINE_TYPE_SUPREME};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].type, order[i]);
        // Comparing addresses shows that the lookup hands out the table's own row and not a copy.
        EXPECT_EQ(mine_config(order[i]), &rows[i]);
        EXPECT_EQ(MINE_BASE_WEIGHT[i].key, order[i]);
    }
    EXPECT_EQ(mine_config("legendary"), nullptr);
    EXPECT_EQ(mine_config(""), nullptr);

    const MineConfig& low = rows[0];
    EXPECT_EQ(low.name, "低阶灵石矿");
    EXPECT_EQ(low.total_count, 10);
    EXPECT_EQ(low.monthly_ling_shi, 5);
    EXPECT_EQ(low.guaranteed_vein, "vein_low");
    EXPECT_EQ(low.realm_require, 9);  // the peak of 练气, not 筑基
    EXPECT_DOUBLE_EQ(low.raid_chance, 0.1);
    EXPECT_EQ(low.raid_damage, 0);
    EXPECT_EQ(low.total_months, 24);
    EXPECT_TRUE(low.extra_rare.empty());

    const MineConfig& supreme = rows[3];
    EXPECT_EQ(supreme.total_count, 3);
    EXPECT_EQ(supreme.monthly_ling_shi, 100);
    EXPECT_EQ(supreme.guaranteed_vein, "spirit_marrow_primal");
    EXPECT_EQ(supreme.guaranteed_amount, 1);
    EXPECT_EQ(supreme.realm_require, 60);
    EXPECT_EQ(supreme.total_months, 120);
    // The size is asserted first because the next lines index the list directly.
    ASSERT_EQ(supreme.extra_rare.size(), 2u);
    EXPECT_EQ(supreme.extra_rare[0].item_id, "vein_mid");
    EXPECT_DOUBLE_EQ(supreme.extra_rare[1].chance, 0.05);

    EXPECT_EQ(rows[1].realm_require, 20);
    EXPECT_DOUBLE_EQ(rows[1].raid_chance, 0.15);
    EXPECT_EQ(rows[2].extra_rare[0].item_id, "vein_low");
    EXPECT_EQ(rows[2].raid_damage, 2);
}

TEST(MineConfig, BaseWeightsAndOwners) {
    EXPECT_EQ(MINE_EXPLORE_COST, 50);
    // The key is wrapped in a string_view to match the table's key type.
    const int* low = find_entry(MINE_BASE_WEIGHT, std::string_view{"low"});
    const int* supreme = find_entry(MINE_BASE_WEIGHT, std::string_view{"supreme"});
    ASSERT_NE(low, nullptr);
    ASSERT_NE(supreme, nullptr);
    EXPECT_EQ(*low, 80);
    EXPECT_EQ(*supreme, 1);
    int total = 0;
    for (const auto& e : MINE_BASE_WEIGHT) total += e.value;
    // With a total of 100 the weights can be read as percentages: low has 80 and supreme 1.
    // Changing one weight means rebalancing the others.
    EXPECT_EQ(total, 100);
    EXPECT_EQ(MINE_OWNER_PLAYER, "player");
    EXPECT_EQ(MINE_OWNER_SECT, "sect");
    EXPECT_EQ(MINE_OWNER_BEAST, "beast");
}

TEST(MineConfig, DictionaryFormHasTheTableKeys) {
    const Variant high = mine_config_to_dict("high");
    // The keys come in the order they were inserted. A dictionary that sorted them would put
    // extra_rare first.
    EXPECT_EQ(keys_of(high), (std::vector<std::string>{"name", "total_count", "monthly_ling_shi", "guaranteed_vein",
                                                        "guaranteed_amount", "realm_require", "raid_chance",
                                                        "raid_damage", "total_months", "extra_rare"}));
    EXPECT_EQ(high["extra_rare"], Variant::parse(R"([{"item_id": "vein_low", "chance": 0.05},
                                                     {"item_id": "spirit_marrow_primal", "chance": 0.05}])"));
    // A mine without rare finds still carries the key with an empty array, so readers need no
    // special case for it.
    EXPECT_TRUE(mine_config_to_dict("low")["extra_rare"].is_array());
    EXPECT_TRUE(mine_config_to_dict("low")["extra_rare"].empty());
    // The readers warn when a stored kind does not fit, so an empty capture shows that whole
    // numbers, chances and names were stored as the kinds the readers ask for.
    ScopedWarningCapture capture;
    EXPECT_EQ(ToolUtils::get_dict_int(high, "realm_require"), 40);
    EXPECT_DOUBLE_EQ(ToolUtils::get_dict_float(high, "raid_chance"), 0.2);
    EXPECT_EQ(ToolUtils::get_dict_string(high, "name"), "高阶灵石矿");
    EXPECT_TRUE(capture.warnings().empty());

    // An unknown type gives an empty object, where mine_config gives a null pointer.
    EXPECT_EQ(mine_config_to_dict("nowhere"), Variant::object());
}

TEST(MineRaidDamage, LevelsAndTheirHarm) {
    struct Case {
        std::int64_t level;
        int heal_months;
        double death_chance;
    };
    // Levels 2 and 3 need the same three months to heal; only level 3 adds a chance of death, 0.1.
    // Level 0 does no harm but is still a real row, not a null pointer.
    for (const Case& c : {Case{0, 0, 0.0}, Case{1, 1, 0.0}, Case{2, 3, 0.0}, Case{3, 3, 0.1}}) {
        const MineRaidDamage* d = mine_raid_damage(c.level);
        ASSERT_NE(d, nullptr) << "level " << c.level;
        EXPECT_EQ(d->heal_months, c.heal_months) << "level " << c.level;
        EXPECT_DOUBLE_EQ(d->death_chance, c.death_chance) << "level " << c.level;
    }
    // The int64_t limits would wrongly hit a row if the level were narrowed to a smaller type
    // before the range check.
    for (std::int64_t level : {std::int64_t{-1}, std::int64_t{4}, kInt64Min, kInt64Max}) {
        EXPECT_EQ(mine_raid_damage(level), nullptr) << "level " << level;
    }
    // Every mine type's damage level resolves.
    for (const auto& row : MINE_CONFIG()) EXPECT_NE(mine_raid_damage(row.raid_damage), nullptr) << row.type;
}

// ---------------------------------------------------------------------------
// Spirit fields
// ---------------------------------------------------------------------------

TEST(FieldSlotCount, AsManyFieldsAsTheLevelAndOneOutsideTheTable) {
    for (int level = 1; level <= 9; ++level) EXPECT_EQ(field_slot_count(level), level);
    // Level 10 falls back to one field and does not keep the nine of the level below it.
    for (std::int64_t level : {std::int64_t{0}, std::int64_t{-3}, std::int64_t{10}, kInt64Min, kInt64Max}) {
        EXPECT_EQ(field_slot_count(level), 1) << "level " << level;
    }
}

TEST(CropConfig, EightHerbsInOrderKeyedByTheirOwnId) {
    ASSERT_EQ(CROP_CONFIG.size(), 8u);
    // The id is stored twice, as the key and inside the row, and the two copies have to agree.
    for (const auto& e : CROP_CONFIG) EXPECT_EQ(e.key, e.value.crop_id);
    EXPECT_EQ(CROP_CONFIG.front().key, "ling_cao_basic");
    EXPECT_EQ(CROP_CONFIG[4].key, "longevity_grass_yellow");
    EXPECT_EQ(CROP_CONFIG.back().key, "longevity_grass_celestial");

    const CropConfig* celestial = crop_config("longevity_grass_celestial");
    ASSERT_NE(celestial, nullptr);
    EXPECT_EQ(celestial->tier, 4);
    EXPECT_EQ(celestial->base_growth_months, 36);
    const CropConfig* fine = crop_config("ling_cao_fine");
    ASSERT_NE(fine, nullptr);
    EXPECT_EQ(fine->tier, 2);
    EXPECT_EQ(fine->base_growth_months, 3);
    // A pill is a known item but not a crop, so the lookup fails even though the id exists in the
    // catalogue.
    EXPECT_EQ(crop_config("xiu_wei_pill_small"), nullptr);
}

TEST(CropSpeedBonus, HighestThresholdNotAboveTheRealm) {
    struct Case {
        std::int64_t realm;
        double bonus;
    };
    // The bonus is a share taken off the growing time, so it is negative. Realm 25 passes the step
    // that gives -0.35 but not the one at 30 that gives -0.5. A realm below 0 passes no step at
    // all and gets 0, which is less help than a beginner's -0.1.
    for (const Case& c : {Case{-1, 0.0}, Case{kInt64Min, 0.0}, Case{0, -0.1}, Case{9, -0.1}, Case{10, -0.2},
                          Case{25, -0.35}, Case{30, -0.5}, Case{49, -0.65}, Case{50, -0.8}, Case{69, -0.8},
                          Case{kInt64Max, -0.8}}) {
        // Exact equality is used on doubles here, so the bonus should come straight from its table
        // and not be the result of arithmetic.
        EXPECT_EQ(crop_speed_bonus(c.realm), c.bonus) << "realm " << c.realm;
    }
}

// The garden's table of growing times, by major realm of the keeper.
TEST(CropGrowthMonths, EveryHerbUnderEveryMajorRealm) {
    struct Row {
        std::string_view crop;
        std::array<int, 7> months;  // 练气 .. 大乘
    };
    // The months are the base time × (1 + bonus), rounded up. For the celestial grass with base
    // 36, realm 0 gives 32.4 and so 33, realm 30 gives 18 and realm 50 gives 7.2 and so 8. The
    // last two columns are equal because the bonus stops growing at realm 50.
    const Row rows[] = {
        {"ling_cao_basic", {1, 1, 1, 1, 1, 1, 1}},
        {"ling_cao_fine", {3, 3, 2, 2, 2, 1, 1}},
        {"ling_cao_thousand", {6, 5, 4, 3, 3, 2, 2}},
        {"ling_cao_immortal", {11, 10, 8, 6, 5, 3, 3}},
        {"longevity_grass_yellow", {3, 3, 2, 2, 2, 1, 1}},
        {"longevity_grass_green", {6, 5, 4, 3, 3, 2, 2}},
        {"longevity_grass_crimson", {11, 10, 8, 6, 5, 3, 3}},
        {"longevity_grass_celestial", {33, 29, 24, 18, 13, 8, 8}},
    };
    for (const Row& row : rows) {
        for (int major = 0; major < 7; ++major) {
            // Tries the first and the last layer of the major realm, so a bonus step placed in the
            // middle of a realm would show up.
            for (int layer : {0, 9}) {
                EXPECT_EQ(crop_growth_months(row.crop, major * 10 + layer), row.months[major])
                    << row.crop << " realm " << major * 10 + layer;
            }
        }
    }
}

TEST(CropGrowthMonths, KeeperlessAndUnknownHerbs) {
    // Realm 25: ceil(36 × 0.65) = 24, and a one-month herb stays at one.
    EXPECT_EQ(crop_growth_months("longevity_grass_celestial", 25), 24);
    // 1 × 0.65 rounded up is still 1, so no crop in the table ripens in zero months.
    EXPECT_EQ(crop_growth_months("ling_cao_basic", 25), 1);
    // Below every threshold the herb takes its base time.
    EXPECT_EQ(crop_growth_months("longevity_grass_celestial", REALM::NONE), 36);
    // No bonus applies, so this is the base of 12 months; the same herb takes 11 with a keeper at
    // realm 0.
    EXPECT_EQ(crop_growth_months("ling_cao_immortal", kInt64Min), 12);
    // A herb that is no crop takes no time at all: the field refuses it.
    EXPECT_EQ(crop_growth_months("vein_low", 30), 0);
    // Since 0 means that the id is no crop, callers must check for it before treating the result
    // as a duration.
    EXPECT_EQ(crop_growth_months("", 30), 0);
}

// ---------------------------------------------------------------------------
// Alchemy
// ---------------------------------------------------------------------------

TEST(DanRecipes, EightRecipesOneHerbToOnePill) {
    struct Case {
        std::string_view pill, grade, herb;
        int months;
    };
    const Case cases[] = {
        {"xiu_wei_pill_small", "low", "ling_cao_basic", 1},
        {"xiu_wei_pill_mid", "mid", "ling_cao_fine", 2},
        {"xiu_wei_pill_high", "high", "ling_cao_thousand", 4},
        {"xiu_wei_pill_supreme", "supreme", "ling_cao_immortal", 8},
        {"longevity_pill_low", "low", "longevity_grass_yellow", 2},
        {"longevity_pill_mid", "mid", "longevity_grass_green", 4},
        {"longevity_pill_high", "high", "longevity_grass_crimson", 7},
        {"longevity_pill_supreme", "supreme", "longevity_grass_celestial", 12},
    };
    const auto& recipes = DAN_RECIPES();
    // Checked before the loop, which uses the same index for the recipes and the expected cases.
    ASSERT_EQ(recipes.size(), std::size(cases));
    for (std::size_t i = 0; i < recipes.size(); ++i) {
        const Case& c = cases[i];
        const DanRecipe& r = recipes[i];
        EXPECT_EQ(r.pill_id, c.pill);
        // The lookup must return the table's own row, so the address is compared and not the
        // contents.
        EXPECT_EQ(find_dan_recipe(c.pill), &r);
        EXPECT_EQ(r.grade, c.grade) << c.pill;
        EXPECT_EQ(r.exp_month, c.months) << c.pill;
        // One ingredient and one product are asserted before element 0 is read, since indexing an
        // empty list would be undefined.
        ASSERT_EQ(r.cost.size(), 1u) << c.pill;
        EXPECT_EQ(r.cost[0].item_id, c.herb);
        EXPECT_EQ(r.cost[0].amount, 1);
        ASSERT_EQ(r.output.size(), 1u) << c.pill;
        EXPECT_EQ(r.output[0].item_id, c.pill);
        EXPECT_EQ(r.output[0].amount, 1);
    }
}

TEST(DanRecipes, RecipeDictionaryAndMissingRecipes) {
    // In the dictionary form the cost and output lists turn into objects that map an item id to
    // its amount.
    EXPECT_EQ(get_dan_recipe("longevity_pill_high"),
              Variant::parse(R"({"grade": "high", "cost": {"longevity_grass_crimson": 1},
                                 "output": {"longevity_pill_high": 1}, "exp_month": 7})"));
    EXPECT_EQ(keys_of(get_dan_recipe("xiu_wei_pill_small")),
              (std::vector<std::string>{"grade", "cost", "output", "exp_month"}));
    // A herb, an empty id and a cut-off pill id all miss: the id has to match in full, not by its
    // beginning.
    for (std::string_view id : {"ling_cao_basic", "", "xiu_wei_pill"}) {
        const Variant recipe = get_dan_recipe(id);
        EXPECT_TRUE(recipe.is_object()) << id;
        EXPECT_TRUE(recipe.empty()) << id;
    }
}

TEST(DanSuccessRate, RowsByMajorRealmAndColumnsByGrade) {
    struct Case {
        std::int64_t realm;
        std::string_view grade;
        double rate;
    };
    // The row is the realm divided by 10 and the column the grade, so 35 with supreme reads row 3
    // and gives 0.5. Grades are compared exactly, and Low with a capital letter finds no column.
    // Anything off the table gives 0.0, which means certain failure.
    for (const Case& c : {Case{0, "low", 0.5}, Case{0, "mid", 0.3}, Case{0, "high", 0.1}, Case{0, "supreme", 0.05},
                          Case{19, "mid", 0.5}, Case{20, "high", 0.5}, Case{35, "supreme", 0.5},
                          Case{44, "low", 0.7}, Case{52, "mid", 0.7}, Case{60, "low", 0.8},
                          Case{69, "supreme", 0.65},
                          // Cut toward zero: -5 reads row 0, -15 row -1, which is none.
                          Case{-5, "low", 0.5}, Case{-9, "supreme", 0.05}, Case{-15, "low", 0.0},
                          Case{70, "low", 0.0}, Case{kInt64Max, "low", 0.0}, Case{kInt64Min, "low", 0.0},
                          Case{30, "ultimate", 0.0}, Case{30, "", 0.0}, Case{30, "Low", 0.0}}) {
        EXPECT_EQ(get_dan_success_rate_by_grade(c.realm, c.grade), c.rate) << "realm " << c.realm << " " << c.grade;
    }
}

TEST(DanSuccessRate, ByPillThroughItsRecipeGrade) {
    EXPECT_EQ(get_dan_success_rate(9, "xiu_wei_pill_supreme"), 0.05);
    // One step from realm 9 to 10 moves to the next row and doubles the chance from 0.05 to 0.1.
    EXPECT_EQ(get_dan_success_rate(10, "xiu_wei_pill_supreme"), 0.1);
    EXPECT_EQ(get_dan_success_rate(69, "xiu_wei_pill_supreme"), 0.65);
    EXPECT_EQ(get_dan_success_rate(25, "longevity_pill_mid"), 0.55);
    // The same cut toward zero as in the lookup by grade: -5 still reads the first row, while -15
    // below finds none.
    EXPECT_EQ(get_dan_success_rate(-5, "longevity_pill_low"), 0.5);
    // No recipe, no chance: a herb, an unknown id, a realm off the table.
    EXPECT_EQ(get_dan_success_rate(30, "ling_cao_basic"), 0.0);
    EXPECT_EQ(get_dan_success_rate(30, "nothing"), 0.0);
    EXPECT_EQ(get_dan_success_rate(-15, "xiu_wei_pill_small"), 0.0);
    EXPECT_EQ(get_dan_success_rate(70, "xiu_wei_pill_small"), 0.0);
}

// ---------------------------------------------------------------------------
// Every item these tables hand out or consume is in the item catalogue.
// ---------------------------------------------------------------------------

TEST(ProductionItems, AllNamedInTheItemCatalogue) {
    // The views point into the tables' own text and copy nothing.
    std::vector<std::string_view> ids;
    for (const auto& row : MINE_CONFIG()) {
        ids.push_back(row.guaranteed_vein);
        for (const auto& r : row.extra_rare) ids.push_back(r.item_id);
    }
    // The key is enough here because an earlier test checks that it equals the row's crop_id.
    for (const auto& e : CROP_CONFIG) ids.push_back(e.key);
    for (const auto& r : DAN_RECIPES()) {
        for (const auto& a : r.cost) ids.push_back(a.item_id);
        for (const auto& a : r.output) ids.push_back(a.item_id);
    }
    // Printing the id on failure names the entry at fault, as the list no longer records which
    // table it came from.
    for (std::string_view id : ids) EXPECT_NE(find_item(id), nullptr) << id;
}
