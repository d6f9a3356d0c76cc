/*
 * Checks the building levels: what an upgrade costs, when it is refused, and how levels survive a
 * save or a damaged one. The tests run against started services, fill the purse directly and read
 * back the level, the remaining stones and the recorded signals. The level map must hold exactly
 * one entry for each of the ten types, so its size is checked after unknown types and bad saves.
 * Many tests write into that map directly to reach a state without paying for it.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "common/json_text.h"
#include "common/platform_fakes.h"
#include "common/warning.h"
#include "data/game_data_buildings.h"
#include "data/game_enums.h"
#include "managers/building_manager.h"
#include "managers/resource_manager.h"
#include "services.h"

namespace {

using namespace GameData;

// A started game whose building events are recorded.
class BuildingTest : public testing::Test {
protected:
    // Connected after the start, so the records hold only what the test itself causes.
    BuildingTest() {
        services.start_all();
        _level_conn = buildings.building_level_changed.connect(
            [this](int type, int level) { level_events.emplace_back(type, level); });
        _list_conn = buildings.building_list_changed.connect([this] { ++list_events; });
    }

    // Writes both balances directly instead of adding to them, so the amounts are exact whatever
    // the game started with.
    void set_purse(std::int64_t shi, std::int64_t cao) {
        res.ling_shi = shi;
        res.ling_cao = cao;
    }

    // The services are built from the fake's platform and the references from the services, so
    // these members must keep their order.
    FakePlatform fake;
    Services services{fake.platform()};
    BuildingManagerBase& buildings = *services.BuildingManager;
    ResourceManagerBase& res = *services.ResourceManager;
    std::vector<std::pair<int, int>> level_events;
    int list_events = 0;

private:
    // Last in the class and so destroyed first, before the records and managers that their
    // callbacks use.
    ScopedConnection _level_conn;
    ScopedConnection _list_conn;
};

TEST_F(BuildingTest, EveryBuildingStartsAtLevelOneAndUnknownTypesAnswerOne) {
    for (int type = 0; type < BUILDING_TYPE_COUNT; ++type) EXPECT_EQ(buildings.get_building_level(type), 1);
    EXPECT_EQ(buildings.get_building_level(-1), 1);
    EXPECT_EQ(buildings.get_building_level(10), 1);
    // Checked after the unknown types were asked for: reading a level must not insert an entry for
    // -1 or 10.
    EXPECT_EQ(buildings.buildings.size(), 10u);
}

TEST_F(BuildingTest, AnUpgradeTakesTheExactPriceAndAnnouncesTheNewLevel) {
    // Level 2 costs 100 stones, so the purse ends at exactly 0. The signal carries the type
    // number, 6, and the level reached.
    set_purse(100, 0);
    EXPECT_TRUE(buildings.upgrade_building(BUILDING_TYPE::LING_FIELD));
    EXPECT_EQ(res.get_ling_shi(), 0);
    EXPECT_EQ(buildings.get_building_level(BUILDING_TYPE::LING_FIELD), 2);
    EXPECT_EQ(level_events, (std::vector<std::pair<int, int>>{{6, 2}}));
}

TEST_F(BuildingTest, ShortOfStonesTheUpgradeIsRefusedWithoutChange) {
    // One stone short, with plenty of the other resource, which must not make up for the gap.
    set_purse(99, 500);
    int notices = 0;
    ScopedConnection c = res.resource_changed.connect([&](std::int64_t, std::int64_t) { ++notices; });
    EXPECT_FALSE(buildings.upgrade_building(BUILDING_TYPE::LING_FIELD));
    EXPECT_EQ(res.get_ling_shi(), 99);
    EXPECT_EQ(res.get_ling_cao(), 500);
    EXPECT_EQ(buildings.get_building_level(BUILDING_TYPE::LING_FIELD), 1);
    EXPECT_TRUE(level_events.empty());
    // No notice at all means that the stones were not taken and then given back.
    EXPECT_EQ(notices, 0);
}

TEST_F(BuildingTest, TheWholeLadderCostsItsTableAndStopsAtTheTop) {
    // 100 + 200 + 400 + 800 + 1500 + 3000 + 6000 + 12000.
    set_purse(24000, 0);
    // The loop variable is the level being bought, so it runs eight times, from 2 to 9. The purse
    // holds the sum of the table, so a price too high fails inside the loop and one too low leaves
    // stones over.
    for (int level = 2; level <= BUILDING_MAX_LEVEL; ++level) {
        ASSERT_TRUE(buildings.upgrade_building(BUILDING_TYPE::MINE)) << level;
    }
    EXPECT_EQ(buildings.get_building_level(BUILDING_TYPE::MINE), 9);
    EXPECT_EQ(res.get_ling_shi(), 0);

    // Refilled so that the refusal can come only from the top level and not from an empty purse.
    // The signal count stays at the eight paid steps.
    set_purse(50000, 50000);
    EXPECT_FALSE(buildings.upgrade_building(BUILDING_TYPE::MINE));
    EXPECT_EQ(res.get_ling_shi(), 50000);
    EXPECT_EQ(level_events.size(), 8u);
}

TEST_F(BuildingTest, UnknownTypesAreRefusedAndThePavilionSellsItsOwnUpgrade) {
    set_purse(50000, 50000);
    // The values next to both ends of the valid range 0 to 9. A full purse rules out the price as
    // the reason.
    for (std::int64_t type : {std::int64_t{-1}, std::int64_t{10}}) {
        SCOPED_TRACE(type);
        EXPECT_FALSE(buildings.upgrade_building(type));
    }
    EXPECT_EQ(res.get_ling_shi(), 50000);
    EXPECT_EQ(buildings.buildings.size(), 10u);
    EXPECT_TRUE(level_events.empty());

    // The pavilion's level is the pavilion's: its price (500 for level 2),
    // copied into the building's level.
    EXPECT_TRUE(buildings.upgrade_building(BUILDING_TYPE::SCRIPTURE_PAV));
    EXPECT_EQ(res.get_ling_shi(), 49500);
    EXPECT_EQ(buildings.get_building_level(BUILDING_TYPE::SCRIPTURE_PAV), 2);
}

TEST_F(BuildingTest, AMirroredLevelAboveTheTopIsNotUpgradedFurther) {
    // Level 12 lies above the top of 9, so the limit has to be tested as at or above; a test for
    // equality would let this upgrade through.
    buildings.buildings[BUILDING_TYPE::ALCHEMY] = 12;
    set_purse(50000, 0);
    EXPECT_FALSE(buildings.upgrade_building(BUILDING_TYPE::ALCHEMY));
    EXPECT_EQ(res.get_ling_shi(), 50000);
}

TEST_F(BuildingTest, BonusesFollowTheLevel) {
    buildings.buildings[BUILDING_TYPE::MAIN_HALL] = 3;
    buildings.buildings[BUILDING_TYPE::SCRIPTURE_PAV] = 2;
    EXPECT_DOUBLE_EQ(buildings.get_building_bonus(BUILDING_TYPE::MAIN_HALL)["resource_bonus"].get<double>(), 1.15);
    EXPECT_DOUBLE_EQ(buildings.get_building_bonus(BUILDING_TYPE::SCRIPTURE_PAV)["skill_speed_bonus"].get<double>(),
                     1.2);
    // A type without a bonus and an unknown type both answer with an empty dictionary, so callers
    // must look for the key before they use it.
    EXPECT_EQ(buildings.get_building_bonus(BUILDING_TYPE::MINE), make_dict());
    EXPECT_EQ(buildings.get_building_bonus(42), make_dict());
}

TEST_F(BuildingTest, TheListNamesEveryTypeInOrder) {
    buildings.buildings[BUILDING_TYPE::TASK_HALL] = 4;
    const Variant list = buildings.get_all_buildings();
    ASSERT_EQ(list.size(), 10u);
    EXPECT_EQ(list[0]["name"], "宗主主殿");
    EXPECT_EQ(list[9]["name"], "丹堂");
    // The position in the list equals the type number, which lets a caller index it by type.
    EXPECT_EQ(list[7]["type"], 7);
    EXPECT_EQ(list[7]["level"], 4);
}

TEST_F(BuildingTest, ARealLevelUnderATextKeyLoadsAndTheRestFallBackToOne) {
    // Set before the load to show that loading replaces the levels and does not merge them: the
    // section does not name this building, so it falls from 5 to 1.
    buildings.buildings[BUILDING_TYPE::MAIN_HALL] = 5;
    Variant section = make_dict();
    // Keys are type numbers written as text, and the level may arrive as a real number: 4.0 under
    // "6" becomes level 4 of type 6.
    section["6"] = 4.0;
    buildings.restore_data(section);
    EXPECT_EQ(buildings.get_building_level(BUILDING_TYPE::LING_FIELD), 4);
    EXPECT_EQ(buildings.get_building_level(BUILDING_TYPE::MAIN_HALL), 1);
    EXPECT_EQ(buildings.buildings.size(), 10u);
    EXPECT_EQ(list_events, 1);
}

TEST_F(BuildingTest, ASaveAndALoadKeepEveryLevel) {
    buildings.buildings[BUILDING_TYPE::HE_XIN_HOUSE] = 7;
    const Variant saved = buildings.get_save_data();
    ASSERT_EQ(saved.size(), 10u);
    EXPECT_EQ(saved.begin().key(), "0");
    EXPECT_EQ(saved["4"], 7);

    // Emptied so that the level of 7 can come only from the saved data, which goes through real
    // JSON text on the way.
    buildings.buildings.clear();
    buildings.restore_data(*parse_json_text(to_json_text(saved)));
    EXPECT_EQ(buildings.get_building_level(BUILDING_TYPE::HE_XIN_HOUSE), 7);
    EXPECT_EQ(buildings.get_save_data(), saved);
}

TEST_F(BuildingTest, DamagedEntriesAreSkippedOrKeptInRangeWithAWarning) {
    // One damaged entry for each run. The first five have keys that are no plain type number from
    // 0 to 9, so nothing is stored; the others have a good key and a level that is replaced,
    // limited or cut.
    struct Case {
        const char* key;
        Variant level;
        int type;  // the type whose level is checked, -1 for none
        int expected;
    };
    const std::vector<Case> cases = {
        {"x", 3, -1, 0},
        {"6.0", 3, -1, 0},
        {" 6", 3, -1, 0},
        {"10", 3, -1, 0},
        {"-1", 3, -1, 0},
        {"2", "high", 2, 1},
        {"2", Variant(), 2, 1},
        {"3", 42.0, 3, BUILDING_MAX_LEVEL},
        {"3", -7, 3, 1},
        {"3", 2.9, 3, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        Variant section = make_dict();
        section[c.key] = c.level;
        ScopedWarningCapture capture;
        buildings.restore_data(section);
        // The fraction 2.9 is cut to 2 silently; the other cases must warn. The test for a number
        // comes first because some levels are text or null.
        const bool plain = c.level.is_number() && c.level.get<double>() == 2.9;
        EXPECT_EQ(capture.contains("[读档]"), !plain);
        // A refused key such as "10" must not leave an eleventh entry behind.
        EXPECT_EQ(buildings.buildings.size(), 10u);
        if (c.type >= 0) {
            EXPECT_EQ(buildings.get_building_level(c.type), c.expected);
        }
    }
}

TEST_F(BuildingTest, AMissingOrMisshapenSectionReturnsEveryBuildingToOne) {
    buildings.buildings[BUILDING_TYPE::MINE] = 6;
    {
        ScopedWarningCapture capture;
        // A null section counts as absent, as in a save without buildings: levels return to 1
        // without a warning.
        buildings.restore_data(Variant());
        EXPECT_TRUE(capture.warnings().empty());
    }
    EXPECT_EQ(buildings.get_building_level(BUILDING_TYPE::MINE), 1);

    // Raised again because the first load has already reset it; otherwise the second check would
    // pass without any reset.
    buildings.buildings[BUILDING_TYPE::MINE] = 6;
    ScopedWarningCapture capture;
    // An array is present but of the wrong shape, so it gives the same reset with a warning. Each
    // of the two loads announces the list once.
    buildings.restore_data(Variant::array({3, 4}));
    EXPECT_TRUE(capture.contains("[读档]"));
    EXPECT_EQ(buildings.get_building_level(BUILDING_TYPE::MINE), 1);
    EXPECT_EQ(list_events, 2);
}

}  // namespace
