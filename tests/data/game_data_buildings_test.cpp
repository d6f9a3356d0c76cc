/*
 * Pins down the building tables and the functions that read them: upgrade costs, names, field
 * output, cave bonuses and the clickable areas of the sand box map. Lookups report a missing entry
 * with a null pointer, so the tests assert on the pointer before reading through it where a loop
 * covers many rows. Numeric helpers are also fed levels far outside their normal range. Changing a
 * table value or the order of the entries means changing the expected numbers here.
 */
#include <cstdint>
#include <limits>
#include <string>

#include <fmt/printf.h>
#include <gtest/gtest.h>

#include "data/game_data_buildings.h"

using namespace GameData;

TEST(BuildingUpCost, LookupByTargetLevel) {
    // The cost is filed under the level being reached, so level 1, where a building starts, has no
    // entry. Level 10 is the first one past the table's end.
    for (std::int64_t level : {std::int64_t{1}, std::int64_t{10}, std::int64_t{0}, std::int64_t{-1},
                               std::numeric_limits<std::int64_t>::max()}) {
        EXPECT_EQ(building_up_cost(level), nullptr) << "level " << level;
    }
    const struct {
        std::int64_t level;
        int ling_shi;
    } cases[] = {{2, 100}, {3, 200}, {4, 400}, {5, 800}, {6, 1500}, {7, 3000}, {8, 6000}, {9, 12000}};
    for (const auto& c : cases) {
        const BuildingUpCost* cost = building_up_cost(c.level);
        ASSERT_NE(cost, nullptr) << "level " << c.level;
        EXPECT_EQ(cost->ling_shi, c.ling_shi);
        EXPECT_EQ(cost->ling_cao, 0);
    }
    // A building at the top level has nothing left to buy.
    EXPECT_EQ(building_up_cost(BUILDING_MAX_LEVEL + 1), nullptr);
}

TEST(Buildings, NamesAndFieldOutput) {
    // These names are found by position, so the array order has to follow the BUILDING_TYPE
    // values.
    EXPECT_EQ(BUILDING_NAMES[BUILDING_TYPE::MAIN_HALL], "宗主主殿");
    EXPECT_EQ(BUILDING_NAMES[BUILDING_TYPE::HE_XIN_HOUSE], "核心洞府");
    EXPECT_EQ(BUILDING_NAMES[BUILDING_TYPE::ALCHEMY], "丹堂");
    EXPECT_EQ(*find_entry(LING_FIELD_OUTPUT, 1), 5);
    EXPECT_EQ(*find_entry(LING_FIELD_OUTPUT, 10), 3200);
    EXPECT_EQ(find_entry(LING_FIELD_OUTPUT, 11), nullptr);
}

TEST(Cave, FollowersByLevel) {
    // The numbers fit 2 + 0.6 × level with the fraction cut off: level 3 gives 3.8 and so 3, level
    // 10 gives exactly 8.
    const int expected[] = {2, 3, 3, 4, 5, 5, 6, 6, 7, 8};
    for (int level = 1; level <= 10; ++level) {
        EXPECT_EQ(cave_follower_count(level, RESIDENCE_MAX_LEVEL), expected[level - 1]) << "level " << level;
    }
}

TEST(Cave, FollowersWithDamagedNumbers) {
    // A max level below 1 counts as 1.
    EXPECT_EQ(cave_follower_count(1, 0), CAVE_FOLLOW_MAX);
    EXPECT_EQ(cave_follower_count(1, -5), CAVE_FOLLOW_MAX);
    EXPECT_EQ(cave_follower_count(0, 10), CAVE_FOLLOW_BASE);
    // Absurd levels stay defined.
    EXPECT_GT(cave_follower_count(std::numeric_limits<int>::max(), 1), CAVE_FOLLOW_MAX);
    // Only the direction is checked at the ends of the int range. Plain int arithmetic on such
    // levels could overflow, which is undefined in C++.
    EXPECT_LT(cave_follower_count(std::numeric_limits<int>::min(), 1), CAVE_FOLLOW_BASE);
}

TEST(Cave, MasterSpiritRateAsShown) {
    const std::string format(RESIDENCE_SPIRIT_RATE_TEXT);
    // The rate grows by 0.10 per level from 2.00 at level 1, so level 5 shows 2.00 + 4 × 0.10 =
    // 2.40.
    EXPECT_EQ(fmt::sprintf(format, cave_master_spirit_rate(1)), "修炼灵气倍率：×2.00");
    EXPECT_EQ(fmt::sprintf(format, cave_master_spirit_rate(5)), "修炼灵气倍率：×2.40");
    EXPECT_EQ(fmt::sprintf(format, cave_master_spirit_rate(10)), "修炼灵气倍率：×2.90");
}

TEST(SandBox, EveryCentreOpensItsOwnBuilding) {
    // Guards against an area whose own centre is covered by another entry that wins the lookup,
    // which would open the wrong building.
    for (const SandBoxBuilding& b : SAND_BOX_BUILDINGS) {
        const SandBoxBuilding* hit = sand_box_building_at(b.click_x, b.click_y);
        ASSERT_NE(hit, nullptr) << b.id;
        EXPECT_EQ(hit->id, b.id);
    }
}

TEST(SandBox, OverlapBelongsToTheTaskHall) {
    // This point lies inside both the task hall (x up to 1425) and the alchemy hall (x from 1350),
    // so the lookup has to prefer one of them.
    const SandBoxBuilding* hit = sand_box_building_at(1400, 1600);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->id, "task_hall");
    EXPECT_EQ(hit->nav_target, "task");
    EXPECT_EQ(hit->building_type, BUILDING_TYPE::TASK_HALL);
}

TEST(SandBox, LeftAndTopEdgesCountRightAndBottomDoNot) {
    // The task hall spans x 675..1425, y 1400..2000; the alchemy hall x 1350..1850.
    const SandBoxBuilding* left_edge = sand_box_building_at(675, 1700);
    ASSERT_NE(left_edge, nullptr);
    EXPECT_EQ(left_edge->id, "task_hall");
    EXPECT_EQ(sand_box_building_at(674.5, 1700), nullptr);
    EXPECT_EQ(sand_box_building_at(1000, 1400)->id, "task_hall");
    EXPECT_EQ(sand_box_building_at(1000, 2000), nullptr);
    // The task hall's right edge already belongs to the alchemy hall beside it.
    EXPECT_EQ(sand_box_building_at(1425, 1700)->id, "alchemy");
    EXPECT_EQ(sand_box_building_at(0, 0), nullptr);
    // Every ordered comparison with NaN is false. The hit test must therefore ask whether a point
    // is inside; asking whether it is outside would accept NaN.
    EXPECT_EQ(sand_box_building_at(std::numeric_limits<double>::quiet_NaN(), 1700), nullptr);
}

TEST(SandBox, EntriesWithoutABuilding) {
    int without = 0;
    for (const SandBoxBuilding& b : SAND_BOX_BUILDINGS) {
        // A building_type of -1 marks an entry that has no building behind it, so it must not be
        // used as an index into BUILDING_NAMES.
        if (b.building_type == -1) {
            ++without;
            EXPECT_TRUE(b.id == "arena" || b.id == "warehouse") << b.id;
        }
    }
    EXPECT_EQ(without, 2);
    EXPECT_EQ(SAND_BOX_BUILDINGS[5].name, "弟子居所");
    EXPECT_EQ(SAND_BOX_BUILDINGS[5].building_type, BUILDING_TYPE::HE_XIN_HOUSE);
    EXPECT_EQ(SAND_BOX_STATUS_ITEMS[3].key, "array_durability");
    EXPECT_EQ(SAND_BOX_STATUS_ITEMS[3].name, "护山大阵");
}
