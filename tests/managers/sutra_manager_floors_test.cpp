// The pavilion's floors, access, level and saved section.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/json_text.h"
#include "common/platform_fakes.h"
#include "common/warning.h"
#include "data/game_data_skills.h"
#include "data/game_enums.h"
#include "data/palette.h"
#include "disciple/disciple_data.h"
#include "managers/building_manager.h"
#include "managers/disciple_manager.h"
#include "managers/game_time_manager.h"
#include "managers/log_manager.h"
#include "managers/resource_manager.h"
#include "managers/sutra_manager.h"
#include "services.h"

namespace {

using namespace GameData;
using Ids = std::vector<std::string>;

// Runs the sutra manager inside a fully started set of services and checks its rules on shelving,
// access, levels and saving. Books pass between the warehouse counts and two floor maps, rank and
// spirit roots decide which shelved books can be read, and ling_shi pays for levels that the
// building manager mirrors. The fixture owns the services and counts two of the manager's signals,
// so tests compare state and notices together. Some tests write the floor maps or ling_shi
// directly to set a scene, which bypasses the assign calls and their demand for a warehouse copy.
constexpr const char* kJin = "skill_fan_jin";  // 锻金基础诀, metal
// Martial books are counted as type 2 in the warehouse and master books such as kJin as type 1.
// The same numbers choose the floor map in assign_to_floor and recycle_to_pavilion.
constexpr const char* kMetalFist = "martial_metal_fan";

// A started game whose pavilion events are counted.
class SutraFloorsTest : public testing::Test {
protected:
    // The handlers are connected after start_all, so nothing raised while the services come up is
    // counted.
    SutraFloorsTest() {
        services.start_all();
        _conns.emplace_back(sutra().sutra_data_changed.connect([this] { ++data_events; }));
        _conns.emplace_back(sutra().sutra_level_changed.connect(
            [this](int level, double bonus) { level_events.emplace_back(level, bonus); }));
    }

    SutraManagerBase& sutra() { return *services.SutraManager; }
    ResourceManagerBase& res() { return *services.ResourceManager; }
    std::int64_t copies(const char* id, int type) { return res().get_manual_item_count(id, type); }

    // Reads the lines still waiting in the log queue, in order. A test that calls flush first
    // therefore sees only what was logged afterwards.
    std::vector<std::string> log_texts() const {
        std::vector<std::string> out;
        for (const auto& e : services.LogManager->queued_entries()) out.push_back(e["text"].get<std::string>());
        return out;
    }

    // Meant for refusals: a result whose ok is true is recorded as a failure, and the text is
    // still returned so the caller's comparison runs too. The check is an EXPECT because gtest's
    // fatal assertions cannot be used in a function that returns a value.
    std::string reason(const Variant& result) {
        EXPECT_FALSE(result["ok"].get<bool>());
        return result["reason"].get<std::string>();
    }

    std::shared_ptr<DiscipleData> add_disciple(std::int64_t id, int rank, std::vector<int> roots) {
        auto d = std::make_shared<DiscipleData>(&services, id, "沈青", std::move(roots), std::vector<TalentEntry>{},
                                                "凡体", 0, "男");
        d->rank = rank;
        services.DiscipleManager->add_disciple(d);
        return d;
    }

    // Must stay above services, which is built from fake.platform(). Members are destroyed in
    // reverse order, so the platform outlives the services that use it.
    FakePlatform fake;
    Services services{fake.platform()};
    int data_events = 0;
    std::vector<std::pair<int, double>> level_events;

private:
    // The handlers capture this and write to the counters above. Being declared last, the
    // connections are destroyed before those counters and before the services.
    std::vector<ScopedConnection> _conns;
};

// ---- Shelving and returning --------------------------------------------------

TEST_F(SutraFloorsTest, ShelvingTakesTheWarehouseCopyAndLogsTheFloor) {
    // Starting from 0 copies, one is added and shelving takes it again, so the count of 0 below is
    // a real change and not the untouched start.
    ASSERT_EQ(copies(kJin, 1), 0);
    res().add_manual_item(kJin, 1, 1);
    // The log entry is stamped with the clock's month, so the 7 set here has to come back in
    // entries[0].
    services.GameTimeManager->total_months = 7;

    const Variant result = sutra().assign_master_to_floor(kJin, 2);
    EXPECT_EQ(result, Variant({{"ok", true}, {"reason", ""}}));
    EXPECT_EQ(copies(kJin, 1), 0);
    EXPECT_EQ(sutra().master_floors[2], Ids{kJin});
    EXPECT_EQ(sutra().get_master_floor_of(kJin), 2);
    EXPECT_EQ(data_events, 1);

    const auto& entries = services.LogManager->queued_entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]["text"], "【藏经阁】将心法【锻金基础诀】安置于第2层");
    EXPECT_EQ(entries[0]["months"], 7);
    EXPECT_EQ(LogManagerBase::entry_color(entries[0]), UiStyleManager::C_SCENE_SUTRA_SUCCESS);
}

// A move is checked against the warehouse like a first shelving, but the copy it asks for stays
// there. With the only copy on floor 2 the count is 0 and the move is refused; with one more copy
// the book goes to floor 3 and the count remains 1.
TEST_F(SutraFloorsTest, MovingABookNeedsAFurtherCopyButTakesNone) {
    res().add_manual_item(kJin, 1, 1);
    ASSERT_TRUE(sutra().assign_to_floor(kJin, 1, 2));

    EXPECT_EQ(reason(sutra().assign_master_to_floor(kJin, 3)), "藏宝阁中没有此心法书");
    EXPECT_EQ(sutra().get_master_floor_of(kJin), 2);

    res().add_manual_item(kJin, 1, 1);
    EXPECT_TRUE(sutra().assign_to_floor(kJin, 1, 3));
    EXPECT_EQ(copies(kJin, 1), 1);
    // The old floor gives the book up, so the move leaves it on one floor and not on two.
    EXPECT_TRUE(sutra().master_floors[2].empty());
    EXPECT_EQ(sutra().master_floors[3], Ids{kJin});

    // Shelved again where it stands: to the end of that floor's list.
    res().add_manual_item("skill_fan_mu", 1, 1);
    ASSERT_TRUE(sutra().assign_to_floor("skill_fan_mu", 1, 3));
    EXPECT_TRUE(sutra().assign_to_floor(kJin, 1, 3));
    // Floor 3 held kJin first and skill_fan_mu second. Shelving kJin there again gives up its old
    // place and appends it, which swaps the two without leaving a duplicate.
    EXPECT_EQ(sutra().master_floors[3], (Ids{"skill_fan_mu", kJin}));
    EXPECT_EQ(copies(kJin, 1), 1);
}

// One copy of kJin and one of kMetalFist are in stock, so their refusals come from the floor
// number or the kind of book and not from a missing copy. Maps, counts, log and signal counter are
// compared once at the end, which covers all the refusals together.
TEST_F(SutraFloorsTest, RefusedShelvingChangesNothing) {
    res().add_manual_item(kJin, 1, 1);
    res().add_manual_item(kMetalFist, 2, 1);
    struct Case {
        const char* id;
        bool master;
        std::int64_t floor;
        const char* reason;
    };
    // Floors 0 and 5 lie just outside the valid range of 1 to 4.
    const Case cases[] = {
        {kJin, true, 0, "无效楼层"},
        {kJin, true, 5, "无效楼层"},
        {"skill_unknown", true, 1, "功法不存在"},
        {"martial_unknown", false, 1, "武技不存在"},
        {kMetalFist, true, 1, "功法不存在"},  // a martial id is no master book
        {"skill_fan_mu", true, 1, "藏宝阁中没有此心法书"},
        {"martial_fire_fan", false, 1, "藏宝阁中没有此武技书"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const Variant result = c.master ? sutra().assign_master_to_floor(c.id, c.floor)
                                        : sutra().assign_martial_to_floor(c.id, c.floor);
        EXPECT_EQ(reason(result), c.reason);
    }
    // Types 3 and 0 are neither master nor martial. The first call has a copy in stock and a valid
    // floor, which leaves the type as the only ground for its false.
    EXPECT_FALSE(sutra().assign_to_floor(kJin, 3, 1));
    EXPECT_FALSE(sutra().recycle_to_pavilion(kJin, 0));
    EXPECT_EQ(sutra().master_floors, SutraManagerBase::empty_floors());
    EXPECT_EQ(sutra().martial_floors, SutraManagerBase::empty_floors());
    EXPECT_EQ(copies(kJin, 1), 1);
    EXPECT_EQ(copies(kMetalFist, 2), 1);
    EXPECT_EQ(data_events, 0);
    EXPECT_TRUE(log_texts().empty());
}

TEST_F(SutraFloorsTest, ReturningPutsOneCopyBackOnce) {
    res().add_manual_item(kJin, 1, 1);
    res().add_manual_item(kMetalFist, 2, 1);
    ASSERT_TRUE(sutra().assign_to_floor(kJin, 1, 1));
    ASSERT_TRUE(sutra().assign_to_floor(kMetalFist, 2, 4));
    // Drops the two shelving lines, so that the queue compared below holds the return lines alone.
    services.LogManager->flush();

    EXPECT_EQ(sutra().recycle_master_to_pavilion(kJin)["ok"], true);
    EXPECT_TRUE(sutra().recycle_to_pavilion(kMetalFist, 2));
    EXPECT_EQ(copies(kJin, 1), 1);
    EXPECT_EQ(copies(kMetalFist, 2), 1);
    EXPECT_EQ(sutra().get_master_floor_of(kJin), 0);
    EXPECT_EQ(sutra().get_martial_floor_of(kMetalFist), 0);
    EXPECT_EQ(log_texts(), (std::vector<std::string>{"【藏经阁】将心法【锻金基础诀】送回藏宝阁",
                                                     "【藏经阁】将武技【金锋诀】送回藏宝阁"}));

    // The first return took both books off their floors, so a repeat finds nothing to return. If
    // it succeeded, the count of kJin would rise to 2 and a copy would come from nowhere.
    EXPECT_EQ(reason(sutra().recycle_master_to_pavilion(kJin)), "此心法不在藏经阁楼层中");
    EXPECT_EQ(reason(sutra().recycle_martial_to_pavilion(kMetalFist)), "此武技不在藏经阁楼层中");
    EXPECT_EQ(copies(kJin, 1), 1);
    // Two shelvings and two returns raise four notices; the two refused returns add none.
    EXPECT_EQ(data_events, 4);
}

TEST_F(SutraFloorsTest, WithoutTheWarehouseShelvingAndUpgradingAreRefused) {
    // Leaves the pointer in services empty. From here on the test must not call res(), which
    // dereferences it.
    services.ResourceManager.reset();
    EXPECT_EQ(reason(sutra().assign_master_to_floor(kJin, 1)), "资源管理器未就绪");
    EXPECT_EQ(reason(sutra().upgrade_sutra()), "资源管理器未就绪");
    EXPECT_EQ(sutra().get_level(), 1);
}

// ---- Access --------------------------------------------------------------------

TEST_F(SutraFloorsTest, EachRankReachesItsFloorsOnly) {
    // One book stands on each floor, so the returned list shows directly which floors a rank
    // reached.
    sutra().master_floors = {{1, {"skill_fan_wu"}}, {2, {"skill_ling_wu"}}, {3, {"skill_xian_wu"}}, {4, {"skill_shen_wu"}}};
    // Floors 2 and 3 are empty here, which is why ranks 1 and 2 are expected to see no more
    // martial books than rank 0.
    sutra().martial_floors = {{1, {"martial_none_fan"}}, {2, {}}, {3, {}}, {4, {"martial_none_shen"}}};
    struct Case {
        int rank;
        Ids masters;
        Ids martials;
    };
    // A rank r from 0 to 3 reads floors 1 to r + 1. Rank 2, for example, gets the master books of
    // floors 1, 2 and 3, while the martial book on floor 4 needs rank 3.
    const Case cases[] = {
        {0, {"skill_fan_wu"}, {"martial_none_fan"}},
        {1, {"skill_fan_wu", "skill_ling_wu"}, {"martial_none_fan"}},
        {2, {"skill_fan_wu", "skill_ling_wu", "skill_xian_wu"}, {"martial_none_fan"}},
        {3, {"skill_fan_wu", "skill_ling_wu", "skill_xian_wu", "skill_shen_wu"}, {"martial_none_fan", "martial_none_shen"}},
        {4, {}, {}},  // elders study nowhere
        {-1, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        EXPECT_EQ(sutra().get_accessible_master_ids(c.rank), c.masters);
        EXPECT_EQ(sutra().get_accessible_martial_ids(c.rank), c.martials);
        for (int floor = 1; floor <= 4; ++floor) {
            // With one master book to a floor, the size of the expected list is also the highest
            // floor in reach. Rank 1 has two books, so floors 1 and 2 must be open and 3 and 4
            // closed; an empty list closes all four.
            EXPECT_EQ(sutra().can_access_floor(c.rank, floor), floor <= static_cast<int>(c.masters.size()));
        }
    }
    // Rank 3 reaches all four floors, so these two refusals can only come from the floor number.
    EXPECT_FALSE(sutra().can_access_floor(3, 0));
    EXPECT_FALSE(sutra().can_access_floor(3, 5));
}

TEST_F(SutraFloorsTest, SpiritRootsFilterTheCatalogueBooks) {
    sutra().master_floors[1] = {"skill_fan_jin", "skill_fan_mu", "skill_fan_wuxing", "skill_fan_wu", "skill_lost"};
    const Ids all = {"skill_fan_jin", "skill_fan_mu", "skill_fan_wuxing", "skill_fan_wu", "skill_lost"};
    // Root 0 alone lets the metal book and the elementless one through. The book skill_fan_wuxing
    // is held back here and appears once all five roots are given, and skill_lost passes because
    // the filter only holds back books the catalogue knows.
    EXPECT_EQ(sutra().get_accessible_master_ids(0, {0}), (Ids{"skill_fan_jin", "skill_fan_wu", "skill_lost"}));
    EXPECT_EQ(sutra().get_accessible_master_ids(0, {0, 1, 2, 3, 4}), all);
    // An empty root list passed here means no filtering. A disciple without roots is treated
    // differently: the monthly pick gives such a disciple no elemental book.
    EXPECT_EQ(sutra().get_accessible_master_ids(0, {}), all);

    auto metal = add_disciple(1, DISCIPLE_RANK::ZAYI, {0});
    EXPECT_TRUE(sutra().can_access_master(*metal, "skill_fan_jin"));
    EXPECT_FALSE(sutra().can_access_master(*metal, "skill_fan_mu"));
    EXPECT_FALSE(sutra().can_access_master(*metal, "skill_fan_wuxing"));
    // The id is on a master floor and this disciple may read it there, but asking for it as a
    // martial book is still refused.
    EXPECT_FALSE(sutra().can_access_martial(*metal, "skill_fan_jin"));
    // Only in the warehouse: on no floor.
    res().add_manual_item("skill_ling_jin", 1, 1);
    // Floor 0 is the answer for a book that is not shelved, whatever the warehouse holds.
    EXPECT_EQ(sutra().get_master_floor_of("skill_ling_jin"), 0);
}

// ---- Level, bonus and upgrade ------------------------------------------------

TEST_F(SutraFloorsTest, TheFirstUpgradeCostsExactlyFiveHundred) {
    EXPECT_EQ(sutra().get_current_bonus(), 0.0);
    EXPECT_EQ(sutra().get_upgrade_cost(), 500);

    // One short of the price. The refusal must leave level, balance, log and signals as they were,
    // with no part payment taken.
    res().ling_shi = 499;
    EXPECT_EQ(reason(sutra().upgrade_sutra()), "灵石不足");
    EXPECT_EQ(sutra().get_level(), 1);
    EXPECT_EQ(res().get_ling_shi(), 499);
    EXPECT_TRUE(log_texts().empty());
    EXPECT_TRUE(level_events.empty());

    // Exactly the price, so the check has to accept equality: 500 - 500 leaves 0.
    res().ling_shi = 500;
    // Both handlers write to one list, which records the order between two separate signals:
    // listeners for the level are told before listeners for the data.
    std::vector<std::string> order;
    ScopedConnection a = sutra().sutra_level_changed.connect([&](int, double) { order.push_back("level"); });
    ScopedConnection b = sutra().sutra_data_changed.connect([&] { order.push_back("data"); });
    EXPECT_EQ(sutra().upgrade_sutra(), Variant({{"ok", true}, {"reason", ""}}));
    EXPECT_EQ(res().get_ling_shi(), 0);
    EXPECT_EQ(sutra().get_level(), 2);
    EXPECT_EQ(sutra().get_current_bonus(), 0.05);
    EXPECT_EQ(level_events, (std::vector<std::pair<int, double>>{{2, 0.05}}));
    EXPECT_EQ(order, (std::vector<std::string>{"level", "data"}));
    EXPECT_EQ(log_texts(), std::vector<std::string>{"藏经阁升级至Lv.2，功法经验加成+0.05"});
    EXPECT_EQ(LogManagerBase::entry_color(services.LogManager->queued_entries()[0]),
              UiStyleManager::C_SCENE_SUTRA_SUCCESS);
}

TEST_F(SutraFloorsTest, UpgradesClimbToTheTopAndTheBuildingMirrorFollows) {
    // The sum of the four steps from level 1 to level 5, 40500 in all. The balance reaches 0 only
    // if the charges add up to that.
    res().ling_shi = 500 + 2000 + 8000 + 30000;
    auto& buildings = *services.BuildingManager;
    for (int price : {500, 2000, 8000, 30000}) {
        EXPECT_EQ(sutra().get_upgrade_cost(), price);
        ASSERT_EQ(sutra().upgrade_sutra()["ok"], true);
        // Compared after every step, so the building manager has to follow each upgrade at once
        // and not just at the end.
        EXPECT_EQ(buildings.get_building_level(BUILDING_TYPE::SCRIPTURE_PAV), sutra().get_level());
    }
    EXPECT_EQ(res().get_ling_shi(), 0);
    EXPECT_EQ(sutra().get_level(), 5);
    EXPECT_EQ(sutra().get_current_bonus(), 0.4);
    // A cost of 0 means that no further step exists, not that the next one is free: the upgrade is
    // still refused and the 100000 stay unspent.
    EXPECT_EQ(sutra().get_upgrade_cost(), 0);
    res().ling_shi = 100000;
    EXPECT_EQ(reason(sutra().upgrade_sutra()), "藏经阁已达最高等级");
    EXPECT_EQ(res().get_ling_shi(), 100000);
}

TEST_F(SutraFloorsTest, TheBuildingServiceForwardsThePavilionUpgrade) {
    auto& buildings = *services.BuildingManager;
    int building_events = 0;
    // Counts the building manager's own level signal. It stays at 0 to the end, even for the
    // upgrade that succeeds, so a listener for the pavilion's level has to use
    // sutra_level_changed.
    ScopedConnection conn = buildings.building_level_changed.connect([&](int, int) { ++building_events; });
    res().ling_shi = 500;
    EXPECT_TRUE(buildings.upgrade_building(BUILDING_TYPE::SCRIPTURE_PAV));
    EXPECT_EQ(sutra().get_level(), 2);
    EXPECT_EQ(buildings.get_building_level(BUILDING_TYPE::SCRIPTURE_PAV), 2);
    EXPECT_EQ(res().get_ling_shi(), 0);
    // The first upgrade spent the whole balance, and the step from level 2 to 3 costs 2000.
    EXPECT_FALSE(buildings.upgrade_building(BUILDING_TYPE::SCRIPTURE_PAV));  // 灵石不足

    // A restore is the short way to the top level. With 100000 in hand, the refusal that follows
    // is due to the level and not to the price.
    sutra().restore_data({{"sutra_level", 5}});
    res().ling_shi = 100000;
    EXPECT_FALSE(buildings.upgrade_building(BUILDING_TYPE::SCRIPTURE_PAV));
    EXPECT_EQ(res().get_ling_shi(), 100000);
    EXPECT_EQ(building_events, 0);
}

// ---- Saved section -------------------------------------------------------------

TEST_F(SutraFloorsTest, TheSectionSurvivesTheSaveText) {
    // The level is set by a restore before any book is shelved, so the floors saved below come
    // from the assign calls.
    sutra().restore_data({{"sutra_level", 3}});
    res().add_manual_item(kJin, 1, 1);
    res().add_manual_item(kMetalFist, 2, 1);
    ASSERT_TRUE(sutra().assign_to_floor(kJin, 1, 2));
    ASSERT_TRUE(sutra().assign_to_floor(kMetalFist, 2, 4));

    const Variant saved = sutra().get_save_data();
    // Floor numbers become text keys, as JSON requires, and empty floors are written out as empty
    // lists, so both maps carry the keys 1 to 4.
    EXPECT_EQ(saved, Variant({{"sutra_level", 3},
                              {"master_floors", {{"1", Variant::array()}, {"2", Variant::array({kJin})}, {"3", Variant::array()},
                                                 {"4", Variant::array()}}},
                              {"martial_floors", {{"1", Variant::array()}, {"2", Variant::array()},
                                                  {"3", Variant::array()}, {"4", Variant::array({kMetalFist})}}}}));

    // A fresh game reads it back from the text, where the level is a real.
    const auto parsed = parse_json_text(to_json_text(saved));
    ASSERT_TRUE(parsed.has_value());
    // A second set of services with its own platform shares nothing with the fixture, so what it
    // shows after the restore came from the parsed text.
    FakePlatform other_fake;
    Services other(other_fake.platform());
    other.start_all();
    int other_data_events = 0;
    std::vector<std::pair<int, double>> other_levels;
    ScopedConnection a = other.SutraManager->sutra_data_changed.connect([&] { ++other_data_events; });
    ScopedConnection b = other.SutraManager->sutra_level_changed.connect(
        [&](int level, double bonus) { other_levels.emplace_back(level, bonus); });
    ScopedWarningCapture capture;
    other.SutraManager->restore_data(*parsed);

    // A level read as 3.0 is whole and must not be reported as damage.
    EXPECT_TRUE(capture.warnings().empty());
    EXPECT_EQ(other.SutraManager->get_level(), 3);
    EXPECT_EQ(other.SutraManager->master_floors, sutra().master_floors);
    EXPECT_EQ(other.SutraManager->martial_floors, sutra().martial_floors);
    EXPECT_EQ(other.BuildingManager->get_building_level(BUILDING_TYPE::SCRIPTURE_PAV), 3);
    // One restore raises one data notice, although it brings in a level and two books.
    EXPECT_EQ(other_data_events, 1);
    EXPECT_EQ(other_levels, (std::vector<std::pair<int, double>>{{3, 0.1}}));
}

TEST_F(SutraFloorsTest, AnEmptySectionGivesTheDefaultLayout) {
    sutra().restore_data({{"sutra_level", 4}, {"master_floors", {{"1", Variant::array({kJin})}}}});
    ASSERT_EQ(sutra().get_level(), 4);
    // The first restore raised signals of its own. Clearing the counters leaves only those of the
    // second.
    data_events = 0;
    level_events.clear();

    sutra().restore_data(Variant::object());
    EXPECT_EQ(sutra().get_level(), 1);
    EXPECT_EQ(sutra().get_current_bonus(), 0.0);
    EXPECT_EQ(sutra().master_floors, SutraManagerBase::empty_floors());
    EXPECT_EQ(sutra().martial_floors, SutraManagerBase::empty_floors());
    // An empty pavilion still has its four floors: the lists are empty, not absent.
    EXPECT_EQ(sutra().master_floors.size(), 4u);
    EXPECT_EQ(services.BuildingManager->get_building_level(BUILDING_TYPE::SCRIPTURE_PAV), 1);
    EXPECT_EQ(data_events, 1);
    EXPECT_EQ(level_events, (std::vector<std::pair<int, double>>{{1, 0.0}}));
    // The shelved book is part of the pavilion: it does not go back.
    EXPECT_EQ(copies(kJin, 1), 0);
}

TEST_F(SutraFloorsTest, DamagedLevelsAreKeptWithinTheTable) {
    struct Case {
        Variant level;
        int expected;
        bool warned;
    };
    // A fraction is cut off without a warning, so 2.9 gives 2. Numbers outside 1 to 5 go to the
    // nearer end, 9 to 5 and -3 to 1, and a text gives 1; these cases warn.
    const Case cases[] = {
        {2.9, 2, false}, {5.0, 5, false}, {9, 5, true}, {0, 1, true}, {-3, 1, true}, {"高", 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level.dump());
        ScopedWarningCapture capture;
        sutra().restore_data({{"sutra_level", c.level}});
        EXPECT_EQ(sutra().get_level(), c.expected);
        // The building manager must receive the corrected level and not the raw value from the
        // section.
        EXPECT_EQ(services.BuildingManager->get_building_level(BUILDING_TYPE::SCRIPTURE_PAV), c.expected);
        EXPECT_EQ(!capture.warnings().empty(), c.warned);
        if (c.warned) {
            EXPECT_TRUE(capture.contains("[读档]"));
        }
    }
    // A section without a level is level 1.
    sutra().restore_data({{"master_floors", Variant::object()}});
    EXPECT_EQ(sutra().get_level(), 1);
}

TEST_F(SutraFloorsTest, DamagedFloorsAreCheckedAndABookIsShelvedOnce) {
    ScopedWarningCapture capture;
    // Floor 1 drops the number, the null and the empty text, and keeps the first kJin but not its
    // repeat. Floor 3 loses its kJin too, because floor 1 was read with it already.
    sutra().restore_data({{"sutra_level", 2},
                          {"master_floors",
                           {{"1", {kJin, 7, Variant(), "", "skill_fan_mu", kJin}},
                            {"2", "skill_ling_jin"},
                            {"3", {kJin, "skill_unknown"}},
                            {"9", Variant::array({"skill_fan_tu"})}}},
                          {"martial_floors", "坏"}});
    // The id skill_unknown stays on its floor without a warning. A restore does not hold ids
    // against the catalogue, whereas assign_master_to_floor refuses the same id.
    EXPECT_EQ(sutra().master_floors, (SutraManagerBase::FloorMap{
                                         {1, {kJin, "skill_fan_mu"}}, {2, {}}, {3, {"skill_unknown"}}, {4, {}}}));
    EXPECT_EQ(sutra().martial_floors, SutraManagerBase::empty_floors());
    // Three bad entries, two repeats, a floor that is no list, floor 9, the martial map.
    EXPECT_EQ(capture.warnings().size(), 8u);
    for (const auto& w : capture.warnings()) EXPECT_NE(w.find("[读档]"), std::string::npos) << w;

    // Returning the book that stood twice hands out one copy, not two.
    ASSERT_EQ(copies(kJin, 1), 0);
    EXPECT_TRUE(sutra().recycle_to_pavilion(kJin, 1));
    EXPECT_FALSE(sutra().recycle_to_pavilion(kJin, 1));
    EXPECT_EQ(copies(kJin, 1), 1);
}

TEST_F(SutraFloorsTest, ASectionThatIsNoDictionaryGivesTheDefaultLayout) {
    // Starting from level 3 shows that a section of the wrong kind resets the pavilion and does
    // not leave the earlier state in place.
    sutra().restore_data({{"sutra_level", 3}});
    ScopedWarningCapture capture;
    sutra().restore_data(Variant::array({1, 2}));
    EXPECT_EQ(sutra().get_level(), 1);
    EXPECT_TRUE(capture.contains("[读档]"));
}

}  // namespace
