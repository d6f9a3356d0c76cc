/*
 * Drives the sect map's view model through a full set of services built on a fake platform, and
 * checks what it shows and when it refreshes. Building levels, stones and disciples are changed in
 * the managers, then read back through the view model. Refreshes are counted from a subscription,
 * so a test can tell a value that follows a building event from one that waits for a month tick. A
 * last case builds the view model by hand with two managers removed.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/platform_fakes.h"
#include "data/game_enums.h"
#include "managers/building_manager.h"
#include "managers/disciple_manager.h"
#include "managers/game_time_manager.h"
#include "managers/resource_manager.h"
#include "services.h"
#include "viewmodel/sect_sand_box_view_model.h"

namespace {

struct SandBoxTest : ::testing::Test {
    // Subscribes after the services have started, so refreshes raised during start-up are not
    // counted and a test begins at 0.
    SandBoxTest() {
        services.start_all();
        refresh_conn = vm().sand_box_data_refresh.connect([this] { ++refreshes; });
    }
    SectSandBoxViewModelBase& vm() { return *services.SectSandBoxViewModel; }
    BuildingManagerBase& buildings() { return *services.BuildingManager; }
    ResourceManagerBase& resources() { return *services.ResourceManager; }
    std::int64_t level_of(const char* id) { return vm().get_building_state(id)["level"].get<std::int64_t>(); }
    // Sets an exact balance by spending whatever is held and then adding the amount, so leftovers
    // from earlier steps cannot change a result.
    void set_ling_shi(std::int64_t amount) {
        resources().spend_ling_shi(resources().get_ling_shi());
        resources().add_ling_shi(amount);
    }

    // Declaration order matters: the services are built from the fake platform, and the
    // connection, declared last, is dropped first, before the counter and the signal it refers to
    // go away.
    FakePlatform fake;
    Services services{fake.platform()};
    int refreshes = 0;
    ScopedConnection refresh_conn;
};

TEST_F(SandBoxTest, BuildingStatesFollowTheBuildingEvents) {
    // Takes a full save and changes three levels, so the rest of the restored data keeps a valid
    // shape. The keys are building types as text: "0", "7" and "4" come back below as main_hall,
    // task_hall and residence.
    Variant saved = buildings().get_save_data();
    saved["0"] = 4;
    saved["7"] = 6;
    saved["4"] = 2;
    buildings().restore_data(saved);
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(level_of("main_hall"), 4);
    EXPECT_EQ(level_of("task_hall"), 6);
    EXPECT_EQ(level_of("residence"), 2);
    // Rows without a building type have no level of their own.
    EXPECT_EQ(level_of("arena"), 1);
    EXPECT_EQ(level_of("warehouse"), 1);
    // Income follows the main hall: level 4 gives 400 here, and level 5 gives 500 after the
    // upgrade below.
    EXPECT_EQ(vm().get_status_bar_data()["monthly_income"], 400);

    const Variant& table_state = vm().get_building_state("main_hall");
    // Tests for the missing key rather than a false value, because an unknown id gets a fallback
    // state that does carry has_red_dot.
    EXPECT_FALSE(table_state.contains("has_red_dot"));
    EXPECT_EQ(table_state["is_upgrading"], false);
    const Variant& unknown = vm().get_building_state("moon_gate");
    EXPECT_EQ(unknown, (Variant{{"level", 1}, {"has_red_dot", false}, {"is_upgrading", false}}));

    // A paid upgrade is a building event of its own.
    set_ling_shi(100000);
    ASSERT_TRUE(buildings().upgrade_building(GameData::BUILDING_TYPE::MAIN_HALL));
    // One more refresh in total, although the stones were refilled first: the money change raises
    // none by itself.
    EXPECT_EQ(refreshes, 2);
    EXPECT_EQ(vm().get_status_bar_data()["monthly_income"], 500);
}

TEST_F(SandBoxTest, ThePavilionsOwnUpgradeShowsAtTheNextBuildingEvent) {
    // Written straight into the map, so no building event is raised and the view model still
    // reports level 1. The mine's upgrade then raises one, and the pavilion's level 3 is picked up
    // along with it.
    buildings().buildings[GameData::BUILDING_TYPE::SCRIPTURE_PAV] = 3;
    EXPECT_EQ(level_of("sutra_pavilion"), 1);
    set_ling_shi(100000);
    ASSERT_TRUE(buildings().upgrade_building(GameData::BUILDING_TYPE::MINE));
    EXPECT_EQ(level_of("sutra_pavilion"), 3);
    EXPECT_EQ(level_of("mine"), 2);
}

TEST_F(SandBoxTest, RosterSizeIsTakenAtMonthTicksOnly) {
    auto& roster = *services.DiscipleManager;
    const int before = roster.get_disciple_count();
    roster.add_disciple(roster.create_disciple());
    // The new disciple is in the roster, but the text keeps the old count until a month passes.
    EXPECT_EQ(vm().get_status_bar_data()["disciple_capacity"], std::to_string(before) + "/0");
    services.game_loop.frame(2.0);
    EXPECT_EQ(vm().cached_disciple_capacity, std::to_string(before + 1) + "/0");
    EXPECT_EQ(refreshes, 1);
    // Several months in one frame: one refresh each.
    services.game_loop.frame(6.0);
    // A frame of 2.0 passed one month, so 6.0 passes three: 1 + 3 = 4 refreshes.
    EXPECT_EQ(refreshes, 4);
    const Variant status = vm().get_status_bar_data();
    EXPECT_EQ(status["pending_tasks"], 0);
    EXPECT_EQ(status["array_durability"], 100);
}

TEST_F(SandBoxTest, UpgradeRuleChecksLevelAndBothCurrencies) {
    struct Case {
        int level;
        std::int64_t ling_shi;
        std::int64_t ling_cao;
        bool expected;
    };
    // Level 8 passes at exactly 12000 stones and fails one short. Level 9 is refused with a
    // million of both currencies, so there the level decides. At level 1 the price is 100, and 500
    // ling_cao do not make up for one missing stone.
    const std::vector<Case> cases{
        {8, 12000, 0, true},   {8, 11999, 0, false}, {9, 1000000, 1000000, false},
        {1, 100, 0, true},     {1, 99, 500, false},
    };
    for (const Case& c : cases) {
        buildings().buildings[GameData::BUILDING_TYPE::ALCHEMY] = c.level;
        set_ling_shi(c.ling_shi);
        resources().spend_ling_cao(resources().get_ling_cao());
        resources().add_ling_cao(c.ling_cao);
        EXPECT_EQ(vm().can_upgrade(GameData::BUILDING_TYPE::ALCHEMY), c.expected)
            << "level " << c.level << " with " << c.ling_shi << " stones";
    }
    // The same table for the pavilion, whose own service sells its levels.
    buildings().buildings[GameData::BUILDING_TYPE::SCRIPTURE_PAV] = 8;
    set_ling_shi(12000);
    EXPECT_TRUE(vm().can_upgrade(GameData::BUILDING_TYPE::SCRIPTURE_PAV));
}

TEST_F(SandBoxTest, RequestsPassTheirArgumentsUnchecked) {
    std::vector<std::pair<std::string, std::string>> opened;
    std::vector<int> upgrades;
    // The handlers capture the two vectors by reference. The connections are declared after them
    // and are therefore released first.
    ScopedConnection a = vm().request_open_building.connect(
        [&](std::string target, std::string id) { opened.emplace_back(std::move(target), std::move(id)); });
    ScopedConnection b = vm().request_upgrade_building.connect([&](int type) { upgrades.push_back(type); });
    vm().req_open_building("residence", "residence");
    vm().req_open_building("", "nowhere");
    vm().req_upgrade_building(42);
    EXPECT_EQ(opened, (std::vector<std::pair<std::string, std::string>>{{"residence", "residence"}, {"", "nowhere"}}));
    EXPECT_EQ(upgrades, std::vector<int>{42});
    // Compares addresses: the view model hands out the shared table itself, not a copy.
    EXPECT_EQ(&vm().get_all_building_configs(), &GameData::SAND_BOX_BUILDINGS);
}

TEST(SandBoxWithoutServices, AbsentServicesGiveTheRestingValues) {
    FakePlatform fake;
    Services services(fake.platform());
    // Removed before the view model is created and started, so it never sees them. The fixture is
    // not used because it starts all services.
    services.BuildingManager.reset();
    services.DiscipleManager.reset();
    SectSandBoxViewModelBase vm(services);
    vm.start();
    EXPECT_EQ(vm.get_building_state("main_hall")["level"], 1);
    EXPECT_EQ(vm.cached_monthly_income, 0);
    EXPECT_EQ(vm.cached_disciple_capacity, "0/0");
    EXPECT_FALSE(vm.can_upgrade(GameData::BUILDING_TYPE::MAIN_HALL));
}

}  // namespace
