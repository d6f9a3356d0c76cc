/*
 * Checks the task hall's tables: hall levels, chore and battle templates, realm bands, enemy tags
 * and names, drop pools, trips and secret realms. Most tests compare chosen rows with fixed
 * numbers and then ask the matching lookup for keys outside the table, which has to give a null
 * pointer. Two tests turn templates and bands into dictionaries and check key order and number
 * types, because typed readers depend on them. One test ties the tables together by resolving the
 * drop ids in the technique and item catalogues. The tests only read shared tables, so their order
 * does not matter.
 */
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "common/tool_utils.h"
#include "common/warning.h"
#include "data/game_data_items.h"
#include "data/game_data_skills.h"
#include "data/game_data_tasks.h"
#include "data/game_enums.h"

using namespace GameData;

namespace {

// The extremes show whether a lookup handles the full 64-bit range. Cut to 32 bits, the maximum
// becomes -1 and the minimum becomes 0, and 0 can be a valid key.
constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();

// Keeps the dictionary's own iteration order, so comparing the result with a list checks order as
// well as presence.
std::vector<std::string> keys_of(const Variant& dict) {
    std::vector<std::string> keys;
    for (auto it = dict.begin(); it != dict.end(); ++it) keys.push_back(it.key());
    return keys;
}

// Returns a reference into the list held by TASK_CONFIG(), so that config has to outlive the call.
// The list must not be empty, because the fallback takes its first element.
const ZayiTemplate& zayi(std::string_view id) {
    for (const auto& t : TASK_CONFIG().zayi_templates) {
        if (t.task_id == id) return t;
    }
    // The fatal checks return without a value and cannot be used in this function, so it records a
    // failure and hands back the first template to let the caller go on.
    ADD_FAILURE() << "no chore template " << id;
    return TASK_CONFIG().zayi_templates.front();
}

// The divisor for the odds of an entry: a weight of 12 in a total of 24 is one half.
int total_weight(const std::vector<DropEntry>& loot) {
    int sum = 0;
    for (const auto& e : loot) sum += e.weight;
    return sum;
}

// Counts entries and ignores their weights; that equals the odds only in pools where each weight
// is the same.
int count_id(const std::vector<DropEntry>& pool, std::string_view id) {
    int n = 0;
    for (const auto& e : pool) n += e.id == id ? 1 : 0;
    return n;
}

}  // namespace

// ---------------------------------------------------------------------------
// Hall levels
// ---------------------------------------------------------------------------

TEST(TaskHallLevelCfg, RowsOfTheLevels) {
    // The cost is 64-bit to match the wide amounts of the table; the other columns are plain
    // counts.
    struct Case {
        int level, store_max, zayi, battle;
        std::int64_t cost;
    };
    // A sample of levels. The ones left out are checked only for being present, by the next test.
    for (const Case& c : {Case{1, 10, 3, 1, 0}, Case{2, 15, 3, 2, 500}, Case{5, 40, 5, 8, 30000},
                          Case{8, 80, 6, 14, 1000000}, Case{9, 100, 7, 16, 3000000}}) {
        const TaskHallLevelCfg* row = task_hall_level_cfg(c.level);
        // The row is dereferenced right below, so a missing level has to end the test here.
        ASSERT_NE(row, nullptr) << "level " << c.level;
        EXPECT_EQ(row->store_max, c.store_max) << "level " << c.level;
        EXPECT_EQ(row->zayi_monthly, c.zayi) << "level " << c.level;
        EXPECT_EQ(row->battle_monthly, c.battle) << "level " << c.level;
        EXPECT_EQ(row->upgrade_cost, c.cost) << "level " << c.level;
    }
}

TEST(TaskHallLevelCfg, EveryLevelUpToTheTopAndNothingBeyond) {
    for (int level = 1; level <= TASK_HALL_MAX_LEVEL; ++level) {
        EXPECT_NE(task_hall_level_cfg(level), nullptr) << "level " << level;
    }
    // Levels start at 1, so 0 is as unknown as a negative number. The values are spelled as 64-bit
    // because a braced list in a loop needs one common type.
    for (std::int64_t level : {std::int64_t{0}, std::int64_t{-1}, std::int64_t{TASK_HALL_MAX_LEVEL + 1},
                               kInt64Max, kInt64Min}) {
        EXPECT_EQ(task_hall_level_cfg(level), nullptr) << "level " << level;
    }
}

// ---------------------------------------------------------------------------
// Templates
// ---------------------------------------------------------------------------

TEST(TaskConfig, ChoreTemplatesAndTheirRareDropOdds) {
    const auto& templates = TASK_CONFIG().zayi_templates;
    // The templates are read by index from here on, so the count has to hold first.
    ASSERT_EQ(templates.size(), 3u);
    EXPECT_EQ(templates[0].task_id, "zayi_herb_collect");
    EXPECT_EQ(templates[1].task_id, "zayi_mine");
    EXPECT_EQ(templates[2].task_id, "zayi_patrol");
    EXPECT_EQ(templates[1].name, "挖矿");
    EXPECT_EQ(templates[1].reward_shi, 8);
    EXPECT_EQ(templates[2].reward_shi, 3);
    for (const auto& t : templates) EXPECT_EQ(t.reward_contrib, 5) << t.task_id;

    // Patrol: two entries of equal weight, so either is as likely.
    const auto& patrol = zayi("zayi_patrol").task_unique_loot;
    ASSERT_EQ(patrol.size(), 2u);
    EXPECT_EQ(patrol[0].id, "skill_fan_wu");
    EXPECT_EQ(patrol[1].id, "martial_none_fan");
    // The weights are compared with each other and not with a number; both may change as long as
    // they stay equal.
    EXPECT_EQ(patrol[0].weight, patrol[1].weight);

    // Mine: vein_low comes up 12 times in 24.
    const auto& mine = zayi("zayi_mine").task_unique_loot;
    ASSERT_EQ(mine.size(), 6u);
    EXPECT_EQ(mine[0].id, "vein_low");
    EXPECT_EQ(mine[0].weight, 12);
    // With vein_low at 12, the other five entries share the remaining 12.
    EXPECT_EQ(total_weight(mine), 24);

    const auto& herbs = zayi("zayi_herb_collect").task_unique_loot;
    ASSERT_EQ(herbs.size(), 6u);
    EXPECT_EQ(herbs[2].id, "longevity_grass_yellow");
    EXPECT_EQ(herbs[2].weight, 8);
    EXPECT_EQ(herbs.back().id, "martial_wood_fan");
}

TEST(TaskConfig, BattleTemplatesNameOneOfTheTwoEnemyTypes) {
    const auto& templates = TASK_CONFIG().battle_templates;
    ASSERT_EQ(templates.size(), 6u);
    EXPECT_EQ(templates.front().task_id, "battle_beast");
    EXPECT_EQ(templates.back().task_id, "battle_outpost");
    EXPECT_EQ(templates[3].desc, "探索神秘秘境，清除其中守卫");
    int beasts = 0;
    for (const auto& t : templates) {
        // Together with the count after the loop this fixes the split: three templates of the
        // first type, and so three of the second.
        EXPECT_TRUE(t.enemy_type == "妖兽" || t.enemy_type == "邪修") << t.task_id;
        beasts += t.enemy_type == "妖兽" ? 1 : 0;
    }
    EXPECT_EQ(beasts, 3);
}

TEST(TaskConfig, BandsCoverEveryRealmOnceInOrder) {
    const auto& bands = TASK_CONFIG().battle_realm_ranges;
    ASSERT_EQ(bands.size(), 7u);
    // Carries the lowest realm the next band must start at. The first band is 0 to 9, the second
    // has to begin at 10, and the seventh covers 60 to 69, so a gap, an overlap or a swapped pair
    // fails at once.
    int next_min = 0;
    for (const auto& b : bands) {
        EXPECT_EQ(b.min_realm, next_min);
        EXPECT_EQ(b.max_realm, b.min_realm + 9);
        next_min = b.max_realm + 1;
    }
    // The last band has to end exactly at the highest realm, 69, or some disciples would have no
    // band.
    EXPECT_EQ(bands.back().max_realm, REALM_MAX);
    EXPECT_EQ(TASK_CONFIG().task_expire_months, 3);
}

TEST(TaskConfig, BandNumbersAndDropOrder) {
    const auto& bands = TASK_CONFIG().battle_realm_ranges;
    ASSERT_EQ(bands.size(), 7u);
    for (const auto& b : bands) {
        // The keys are checked by position because the list runs from the best grade to the
        // lowest, and the index reads further down rely on it.
        ASSERT_EQ(b.drop_probs.size(), 4u);
        EXPECT_EQ(b.drop_probs[0].key, "shen");
        EXPECT_EQ(b.drop_probs[1].key, "xian");
        EXPECT_EQ(b.drop_probs[2].key, "ling");
        EXPECT_EQ(b.drop_probs[3].key, "fan");
    }
    // Band 1 drops only from "fan", with 0.03.
    const auto& first = bands.front();
    EXPECT_EQ(first.reward_shi, 10);
    EXPECT_EQ(first.duration, 1);
    EXPECT_DOUBLE_EQ(first.fail_rate, 0.1);
    EXPECT_EQ(first.cooldown, 1);
    // A literal zero can be compared exactly; the other chances go through a check that allows for
    // the last few bits.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(first.drop_probs[i].value, 0.0) << first.drop_probs[i].key;
    EXPECT_DOUBLE_EQ(first.drop_probs[3].value, 0.03);

    // Index 3 is the band that starts at realm 30.
    const auto& fourth = bands[3];
    EXPECT_EQ(fourth.reward_shi, 800);
    EXPECT_EQ(fourth.reward_contrib, 100);
    EXPECT_EQ(fourth.duration, 7);
    EXPECT_DOUBLE_EQ(fourth.fail_rate, 0.35);
    EXPECT_EQ(fourth.cooldown, 5);

    // Band 7 tries "shen" first, with 0.09.
    const auto& last = bands.back();
    EXPECT_EQ(last.reward_shi, 10000);
    EXPECT_EQ(last.reward_contrib, 800);
    EXPECT_EQ(last.duration, 15);
    EXPECT_DOUBLE_EQ(last.fail_rate, 0.6);
    EXPECT_EQ(last.cooldown, 10);
    EXPECT_DOUBLE_EQ(last.drop_probs[0].value, 0.09);
    EXPECT_DOUBLE_EQ(last.drop_probs[3].value, 0.15);
}

TEST(TaskConfigDict, TemplatesAndBandsCarryTheTableKeys) {
    const Variant chore = zayi_template_to_dict(zayi("zayi_mine"));
    EXPECT_EQ(keys_of(chore), (std::vector<std::string>{"task_id", "name", "desc", "reward_shi",
                                                         "reward_contrib", "task_unique_loot"}));
    EXPECT_EQ(chore["task_unique_loot"].size(), 6u);
    // A loot entry becomes a plain array of id, name and weight, so readers depend on the position
    // of each value.
    EXPECT_EQ(chore["task_unique_loot"][0], Variant::parse(R"(["vein_low", "低阶灵脉", 12])"));

    // Compares the whole object, so an extra key fails as well as a wrong value.
    const Variant battle = battle_template_to_dict(TASK_CONFIG().battle_templates[1]);
    EXPECT_EQ(battle, Variant::parse(R"({"task_id": "battle_evil", "name": "邪修追捕",
                                         "desc": "追捕作恶多端的邪修", "enemy_type": "邪修"})"));

    const Variant band = battle_realm_range_to_dict(TASK_CONFIG().battle_realm_ranges.front());
    EXPECT_EQ(keys_of(band), (std::vector<std::string>{"min_realm", "max_realm", "reward_shi", "reward_contrib",
                                                        "duration", "fail_rate", "cooldown", "drop_probs"}));
    // The order from best to lowest has to survive the conversion; sorted keys would read fan,
    // ling, shen, xian.
    EXPECT_EQ(keys_of(band["drop_probs"]), (std::vector<std::string>{"shen", "xian", "ling", "fan"}));
    // Whole numbers stay integers and chances stay reals, 0.0 included, so
    // the task hall's typed readers take them without a warning.
    EXPECT_TRUE(band["duration"].is_number_integer());
    EXPECT_TRUE(band["fail_rate"].is_number_float());
    EXPECT_TRUE(band["drop_probs"]["shen"].is_number_float());
    // Has to exist before the reads below, so that a warning raised by either of them is caught by
    // the last check.
    ScopedWarningCapture capture;
    // The default of -1 differs from the stored 1, so a missing key cannot pass as a correct read.
    EXPECT_EQ(ToolUtils::get_dict_int(band, "cooldown", -1), 1);
    EXPECT_DOUBLE_EQ(ToolUtils::get_dict_float(ToolUtils::get_dict_dict(band, "drop_probs"), "fan"), 0.03);
    EXPECT_TRUE(capture.warnings().empty());
}

TEST(TaskConfigDict, WholeConfigInTableOrder) {
    const Variant config = task_config_to_dict();
    EXPECT_EQ(keys_of(config), (std::vector<std::string>{"zayi_templates", "battle_templates",
                                                          "battle_realm_ranges", "task_expire_months"}));
    EXPECT_EQ(config["zayi_templates"].size(), 3u);
    EXPECT_EQ(config["battle_templates"].size(), 6u);
    EXPECT_EQ(config["battle_realm_ranges"].size(), 7u);
    EXPECT_EQ(config["zayi_templates"][2]["task_id"], "zayi_patrol");
    // The seventh band sits at index 6 and starts at 6 * 10 = 60, which shows that the conversion
    // keeps the order of the bands.
    EXPECT_EQ(config["battle_realm_ranges"][6]["min_realm"], 60);
    EXPECT_EQ(config["task_expire_months"], 3);
}

// ---------------------------------------------------------------------------
// Enemies
// ---------------------------------------------------------------------------

TEST(HuntTagPool, KindsAndTheirLists) {
    const auto& pool = HUNT_TAG_POOL();
    ASSERT_EQ(pool.size(), 3u);
    EXPECT_EQ(pool[0].kind, "talent");
    EXPECT_EQ(pool[1].kind, "physique");
    EXPECT_EQ(pool[2].kind, "skill");
    // The fatal null checks come first because the lists are dereferenced below.
    ASSERT_NE(hunt_tag_list("talent"), nullptr);
    ASSERT_NE(hunt_tag_list("physique"), nullptr);
    ASSERT_NE(hunt_tag_list("skill"), nullptr);
    EXPECT_EQ(hunt_tag_list("talent")->size(), 9u);
    EXPECT_EQ(hunt_tag_list("physique")->size(), 6u);
    EXPECT_EQ(hunt_tag_list("skill")->size(), 6u);
    // An unknown kind gives a null pointer and not an empty list, so callers have to test the
    // pointer.
    EXPECT_EQ(hunt_tag_list("weapon"), nullptr);
    // A tag may carry no attributes at all; code that reads the tags must not assume a first one.
    EXPECT_TRUE(hunt_tag_list("physique")->front().attrs.empty());  // 凡胎
}

// Several tags can share a grade, and the lookup takes the one listed first. Grade 3 gives 神级功法
// although 混沌法则 has grade 3 too, so reordering the list changes the result.
TEST(HuntTagPool, FirstSkillTagOfAGradeIsNeverTheSecond) {
    struct Case {
        std::int64_t grade;
        std::string_view name;
    };
    for (const Case& c : {Case{1, "基础攻击"}, Case{2, "高级功法"}, Case{3, "神级功法"}}) {
        const HuntTag* tag = first_hunt_skill_tag(c.grade);
        ASSERT_NE(tag, nullptr) << "grade " << c.grade;
        EXPECT_EQ(tag->name, c.name);
    }
    // Grades of skill tags run from 1 to 3, unlike the catalogue grades, which start at 0.
    for (std::int64_t grade : {std::int64_t{0}, std::int64_t{4}, std::int64_t{-1}, kInt64Max}) {
        EXPECT_EQ(first_hunt_skill_tag(grade), nullptr) << "grade " << grade;
    }
}

TEST(HuntTagPool, AttributePercentagesInListedOrder) {
    const HuntTag* chaos = find_hunt_skill_tag("混沌法则");
    ASSERT_NE(chaos, nullptr);
    EXPECT_EQ(chaos->grade, 3);
    ASSERT_EQ(chaos->attrs.size(), 4u);
    // The attributes are read by index, so their listed order is part of what is fixed here.
    EXPECT_EQ(chaos->attrs[0].attr, ATTR::ATK);
    EXPECT_EQ(chaos->attrs[0].amount, 70);
    EXPECT_EQ(chaos->attrs[3].attr, ATTR::DEF);
    EXPECT_EQ(chaos->attrs[3].amount, 30);

    const HuntTag* immortal = find_hunt_skill_tag("仙阶武技");
    ASSERT_NE(immortal, nullptr);
    ASSERT_EQ(immortal->attrs.size(), 3u);
    EXPECT_EQ(immortal->attrs[2].attr, ATTR::CRIT);

    // A talent name is not a skill tag.
    EXPECT_EQ(find_hunt_skill_tag("嗜血"), nullptr);

    // The chaos talent and physique raise all eight combat attributes alike.
    const std::vector<int> combat = {ATTR::HP,  ATTR::MP,    ATTR::ATK,  ATTR::DEF,
                                     ATTR::HIT, ATTR::DODGE, ATTR::CRIT, ATTR::CRIT_EFF};
    // These two names belong to the talent and physique lists, which the lookup by skill tag name
    // does not search, so the loop below goes through the lists itself.
    for (auto [kind, name, amount] : {std::tuple{"talent", "混沌", 25.0}, std::tuple{"physique", "混沌体", 35.0}}) {
        const HuntTag* found = nullptr;
        for (const auto& t : *hunt_tag_list(kind)) {
            if (t.name == name) found = &t;
        }
        // The pointer stays null when no tag in the list has the name; without this stop the next
        // check would dereference it.
        ASSERT_NE(found, nullptr) << name;
        // Equal sizes are needed before both lists are walked with one index, and they also rule
        // out a ninth attribute.
        ASSERT_EQ(found->attrs.size(), combat.size()) << name;
        for (std::size_t i = 0; i < combat.size(); ++i) {
            EXPECT_EQ(found->attrs[i].attr, combat[i]) << name;
            EXPECT_EQ(found->attrs[i].amount, amount) << name;
        }
    }
}

TEST(TargetNamePool, FiveNamesPerRealmBaseForBothEnemyTypes) {
    ASSERT_EQ(TARGET_NAME_POOL.size(), 2u);
    EXPECT_EQ(TARGET_NAME_POOL[0].key, "妖兽");
    EXPECT_EQ(TARGET_NAME_POOL[1].key, "邪修");
    for (const auto& type : TARGET_NAME_POOL) {
        // The key each band must have, rising by ten: 0, 10, 20, 30, 40. The fifth band therefore
        // has key 40, the one looked up below.
        int base = 0;
        for (const auto& band : type.value) {
            EXPECT_EQ(band.key, base) << type.key;
            base += 10;
            for (std::string_view name : band.value) EXPECT_FALSE(name.empty()) << type.key;
        }
    }
    // The table is nested: the outer level is searched by enemy type, the inner one by the realm
    // base.
    const auto* beasts = find_entry(TARGET_NAME_POOL, std::string_view{"妖兽"});
    ASSERT_NE(beasts, nullptr);
    const auto* top = find_entry(*beasts, 40);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->front(), "混沌兽");
    EXPECT_EQ(top->back(), "混沌");
    EXPECT_EQ(TARGET_NAME_POOL[1].value[4].value.back(), "魔渊之主");
}

// ---------------------------------------------------------------------------
// Battle drops
// ---------------------------------------------------------------------------

TEST(BattleDropPools, GradesBestFirstWithTheirSizes) {
    const auto& pools = BATTLE_DROP_POOLS();
    ASSERT_EQ(pools.size(), 4u);
    const std::vector<std::string_view> grades = {"shen", "xian", "ling", "fan"};
    const std::vector<std::size_t> sizes = {9, 9, 15, 10};
    // Pools, names and sizes are matched by position, so the order from best to lowest grade is
    // fixed too.
    for (std::size_t i = 0; i < pools.size(); ++i) {
        EXPECT_EQ(pools[i].grade, grades[i]);
        EXPECT_EQ(pools[i].entries.size(), sizes[i]) << grades[i];
        // With each weight at 1, the odds of an id depend only on how many times it is listed.
        for (const auto& e : pools[i].entries) EXPECT_EQ(e.weight, 1) << e.id;
    }
    // Compares addresses: the lookup has to return the list inside the table and not a copy of it.
    EXPECT_EQ(battle_drop_pool("fan"), &pools[3].entries);
    EXPECT_EQ(battle_drop_pool("huang"), nullptr);
    EXPECT_EQ(battle_drop_pool(""), nullptr);
}

// All weights are 1, so listing the id twice among nine entries gives it 2 in 9, where an id
// listed once has 1 in 9. Removing the repeat as a duplicate would change the odds.
TEST(BattleDropPools, DoubleEntryMakesTheShenMartialTwiceAsLikely) {
    // The pool for xian ends with the same shen move, so a drop can be of a better grade than its
    // pool.
    for (std::string_view grade : {"shen", "xian"}) {
        const auto* pool = battle_drop_pool(grade);
        ASSERT_NE(pool, nullptr);
        EXPECT_EQ(count_id(*pool, "martial_none_shen"), 2) << grade;
        EXPECT_EQ(pool->size(), 9u) << grade;
        EXPECT_EQ(pool->back().id, "martial_none_shen");
        EXPECT_EQ((*pool)[pool->size() - 2].id, "martial_none_shen");
    }
    const auto* ling = battle_drop_pool("ling");
    ASSERT_NE(ling, nullptr);
    // The ling pool also holds fan moves, such as index 11 and the last entry, index 14.
    EXPECT_EQ((*ling)[11].id, "martial_earth_fan");
    EXPECT_EQ(ling->back().id, "martial_water_fan");
}

// Every technique the drops and chores name exists in the catalogue under the
// same display name, and every item in the item catalogue.
TEST(BattleDropPools, NamesMatchTheCatalogues) {
    // Drop entries carry their own copy of the display name, so renaming something in a catalogue
    // without changing the drop lists fails here. An id is tried as a technique, then as a martial
    // move, then as an item.
    auto check = [](const DropEntry& e) {
        if (const SkillRow* skill = find_skill(e.id)) {
            EXPECT_EQ(skill->name, e.name) << e.id;
        } else if (const MartialRow* martial = find_martial(e.id)) {
            EXPECT_EQ(martial->name, e.name) << e.id;
        } else if (const ItemRow* item = find_item(e.id)) {
            EXPECT_EQ(item->name, e.name) << e.id;
        } else {
            // Not fatal, so one run reports all the unknown ids instead of stopping at the first.
            ADD_FAILURE() << "unknown id " << e.id;
        }
    };
    for (const auto& pool : BATTLE_DROP_POOLS()) {
        for (const auto& e : pool.entries) check(e);
    }
    for (const auto& t : TASK_CONFIG().zayi_templates) {
        for (const auto& e : t.task_unique_loot) check(e);
    }
}

// ---------------------------------------------------------------------------
// Duels, secret realms, training
// ---------------------------------------------------------------------------

TEST(TrainingEvents, TripsByType) {
    // The trip type is the key, and only 0 and 1 exist.
    const TrainingEvent* short_trip = training_event(0);
    const TrainingEvent* long_trip = training_event(1);
    ASSERT_NE(short_trip, nullptr);
    ASSERT_NE(long_trip, nullptr);
    EXPECT_EQ(short_trip->name, "短途游历");
    EXPECT_DOUBLE_EQ(short_trip->reward_mult, 1.0);
    EXPECT_DOUBLE_EQ(short_trip->battle_chance, 0.2);
    EXPECT_EQ(long_trip->name, "长途远行");
    EXPECT_EQ(long_trip->req_rank_min, 2);
    EXPECT_EQ(long_trip->duration, 2);
    EXPECT_DOUBLE_EQ(long_trip->reward_mult, 3.0);
    EXPECT_DOUBLE_EQ(long_trip->battle_chance, 0.4);
    // The minimum matters most: cut to 32 bits it would be 0 and wrongly find the short trip.
    for (std::int64_t type : {std::int64_t{-1}, std::int64_t{2}, kInt64Min, kInt64Max}) {
        EXPECT_EQ(training_event(type), nullptr) << "type " << type;
    }
}

// Balance numbers with no logic around them; a deliberate change to one has to be repeated here.
TEST(DuelAndTrainingNumbers, Constants) {
    EXPECT_EQ(MIN_DAMAGE, 0);
    EXPECT_EQ(DODGE_THRESHOLD, 50);
    EXPECT_EQ(TRAINING_BASE_REWARD, 100);
    EXPECT_EQ(TRAINING_EVENT_MULT_NORMAL, 1.0);
    EXPECT_EQ(TRAINING_EVENT_MULT_HIGH, 2.0);
}

TEST(SecretRealms, ThreeRealmsWithRisingRequirements) {
    // Checked first because the entries are then read by index, which also fixes their order.
    ASSERT_EQ(SECRET_REALMS.size(), 3u);
    EXPECT_EQ(SECRET_REALMS[0].name, "基础试炼");
    EXPECT_EQ(SECRET_REALMS[1].req_rank, 2);
    EXPECT_EQ(SECRET_REALMS[2].total_floors, 30);
    // Compares all three amounts in order. The outer parentheses keep the preprocessor from
    // splitting the macro argument at the commas.
    EXPECT_EQ(SECRET_REALMS[2].base_reward, (std::array<int, 3>{2000, 800, 200}));
    EXPECT_EQ(SECRET_REALMS[2].monthly_limit, 2);
}
