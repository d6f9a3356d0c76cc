/*
 * Checks what a load does with disciples who are named on several posts, or on none, across the
 * mines, the garden, the furnaces and the task hall. A test enrolls disciples, puts a save
 * together from the section helpers and has the save manager hand it out to the managers. Posts
 * are then read back from those managers, statuses from the roster, and messages from a warning
 * capture opened before the load. The managers live on through the load, so a post from before it
 * stays in place when the save lacks that section, and it has to be settled too.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "common/platform_fakes.h"
#include "common/tool_utils.h"
#include "common/warning.h"
#include "data/game_enums.h"
#include "managers/alchemy_manager.h"
#include "managers/disciple_manager.h"
#include "managers/field_manager.h"
#include "managers/mine_manager.h"
#include "managers/save_manager.h"
#include "managers/task_hall_manager.h"
#include "services.h"

namespace GS = GameData::DISCIPLE_STATUS;

namespace {

// A started game whose loads are put together section by section.
struct LoadedPostsTest : ::testing::Test {
    LoadedPostsTest() { services.start_all(); }

    // Returns void because ASSERT_TRUE needs it; a failed assertion leaves only this helper, and
    // the calling test runs on.
    void add(std::int64_t id) {
        auto d = std::make_shared<DiscipleData>(&services, id, "弟子" + std::to_string(id), std::vector<int>{0},
                                                std::vector<TalentEntry>{}, "凡胎", 0, "男");
        ASSERT_TRUE(roster().add_disciple(d));
    }

    // A sect mine "low_<n>" for every guard id given, in that order.
    static Variant mine_section(std::initializer_list<std::int64_t> guards) {
        // A repeated id yields two mines with the same guard: {2, 2} makes low_0 and low_1, both
        // guarded by 2, with the "low" counter at 2.
        Variant instances = Variant::object();
        int n = 0;
        for (const std::int64_t id : guards) {
            const std::string uid = "low_" + std::to_string(n++);
            instances[uid] = {{"mine_uid", uid},           {"mine_type", "low"},       {"owner", "player"},
                              {"guarded", true},          {"guard_disciple_id", id}, {"months_remaining", 24},
                              {"total_months", 24}};
        }
        return {{"mine_instances", instances}, {"mine_type_counters", {{"low", n}}}};
    }
    // The position in the list is the furnace index, so {1, 2, 2} puts disciple 2 on furnaces 1
    // and 2. The furnaces are idle and have no recipe; being named as alchemist is enough to hold
    // the post.
    static Variant furnace_section(std::initializer_list<std::int64_t> alchemists) {
        Variant furnaces = Variant::array();
        int n = 0;
        for (const std::int64_t id : alchemists) {
            furnaces.push_back({{"furnace_index", n++}, {"alchemist_id", id}, {"current_recipe", ""},
                                {"progress_months", 0.0}, {"total_months", 0}, {"is_active", false},
                                {"auto_repeat", false}});
        }
        return {{"furnaces", furnaces}};
    }
    static Variant field_section(std::int64_t keeper) {
        return {{"current_disciple_id", keeper}, {"fields", Variant::array()}};
    }

    // Hands the document out as a load does, with the roster saved from the
    // game as it stands now (everyone comes back idle).
    void load(Variant doc) {
        // Tests for the key, not its value: a null "disciples" counts as present and is left
        // alone, which is how a test loads a save without its roster.
        if (!doc.contains("disciples")) doc["disciples"] = roster().get_save_data();
        // doc is the function's own copy, so a caller may pass raw_save_data itself and have it
        // assigned over here.
        services.SaveManager->raw_save_data = std::move(doc);
        services.SaveManager->distribute_data();
    }

    // The fragments must all occur in one and the same warning, in any order. Further warnings go
    // unnoticed here, which is why tests also check the number captured.
    bool warned(ScopedWarningCapture& capture, std::initializer_list<const char*> fragments) {
        for (const auto& w : capture.warnings()) {
            bool all = w.starts_with("[读档]");
            for (const char* f : fragments) all = all && w.find(f) != std::string::npos;
            if (all) return true;
        }
        return false;
    }

    // The id must be on the roster, since the result is dereferenced directly.
    int status(std::int64_t id) { return roster().get_disciple(id)->disciple_status; }
    DiscipleManagerBase& roster() { return *services.DiscipleManager; }
    MineManagerBase& mines() { return *services.MineManager; }
    FieldManagerBase& garden() { return *services.FieldManager; }
    AlchemyManagerBase& alchemy() { return *services.AlchemyManager; }
    std::int64_t guard_of(const char* uid) {
        // A missing key also reads as -1, the value expected of a post with no guard.
        return ToolUtils::get_dict_int(mines().get_mine(uid), "guard_disciple_id", -1);
    }
    std::int64_t alchemist_of(int furnace) {
        return ToolUtils::get_dict_int(alchemy().get_furnace(furnace), "alchemist_id", -1);
    }

    // Must stay above services, which is built from its platform: members are constructed in the
    // order of declaration.
    FakePlatform fake;
    Services services{fake.platform()};
};

}  // namespace

// The mine is settled first, so disciple 1 keeps low_0 and loses the garden and furnace 0. Between
// furnaces the lower index wins, so 2 keeps furnace 1.
TEST_F(LoadedPostsTest, ADiscipleNamedOnTwoPostsKeepsTheFirstInTheLoadOrder) {
    add(1);
    add(2);
    ScopedWarningCapture capture;
    // Disciple 1 on a mine, the garden and a furnace; 2 on two furnaces.
    load({{"mine", mine_section({1})}, {"field", field_section(1)}, {"alchemy", furnace_section({1, 2, 2})}});

    EXPECT_EQ(guard_of("low_0"), 1);
    EXPECT_EQ(status(1), GS::MINE_GUARD);
    EXPECT_EQ(garden().get_current_disciple_id(), -1);
    EXPECT_EQ(alchemist_of(0), -1);
    EXPECT_TRUE(warned(capture, {"弟子id:1", "解除:灵药园看守", "保留:矿场守卫(low_0)"}));
    EXPECT_TRUE(warned(capture, {"弟子id:1", "解除:炼丹炉0"}));

    EXPECT_EQ(alchemist_of(1), 2);
    EXPECT_EQ(alchemist_of(2), -1);
    // An alchemist carries the same status as the garden's keeper; there is no separate one for
    // furnaces.
    EXPECT_EQ(status(2), GS::FIELD_WORK);
    EXPECT_TRUE(warned(capture, {"弟子id:2", "解除:炼丹炉2", "保留:炼丹炉1"}));
    // One warning for each post given up: the garden, furnace 0 and furnace 2.
    EXPECT_EQ(capture.warnings().size(), 3u);
}

TEST_F(LoadedPostsTest, TheGardenComesBeforeTheFurnacesAndTheFirstMineBeforeTheNext) {
    add(1);
    add(2);
    ScopedWarningCapture capture;
    load({{"mine", mine_section({2, 2})}, {"field", field_section(1)}, {"alchemy", furnace_section({1})}});

    EXPECT_EQ(garden().get_current_disciple_id(), 1);
    EXPECT_FALSE(garden().is_paused());
    EXPECT_EQ(alchemist_of(0), -1);
    EXPECT_TRUE(warned(capture, {"弟子id:1", "解除:炼丹炉0", "保留:灵药园看守"}));
    EXPECT_EQ(guard_of("low_0"), 2);
    EXPECT_EQ(guard_of("low_1"), -1);
    EXPECT_TRUE(warned(capture, {"弟子id:2", "解除:矿场守卫(low_1)", "保留:矿场守卫(low_0)"}));
    EXPECT_EQ(capture.warnings().size(), 2u);
}

// The task was held before the load, yet the mine's guard post wins and the task is released.
TEST_F(LoadedPostsTest, AStaleTaskOfTheGameBeforeLetsGoOfTheMinesGuard) {
    add(1);
    auto& hall = *services.TaskHallManager;
    // The pool entry names no disciple; the hall gives it to the idle disciple 1 by itself, as the
    // assertion below confirms.
    hall.restore_data(Variant::parse(R"({"_task_pool":[{"task_id":"c","task_type":"zayi","name":"采药",
        "base_duration":6,"reward_shi":5,"contribution":5}],"_task_id_counter":1,"_task_hall_level":1})"));
    ASSERT_EQ(hall.find_tasks_of(1), std::vector<std::string>{"c"});

    // The save's tasks cannot be read, so the hall keeps its pool.
    ScopedWarningCapture capture;
    load({{"mine", mine_section({1})}, {"tasks", Variant::array()}});
    EXPECT_EQ(guard_of("low_0"), 1);
    EXPECT_EQ(status(1), GS::MINE_GUARD);
    EXPECT_TRUE(hall.find_tasks_of(1).empty());
    EXPECT_TRUE(warned(capture, {"弟子id:1", "解除:任务(c)", "保留:矿场守卫(low_0)"}));
}

TEST_F(LoadedPostsTest, PostsOfTheGameBeforeThatNameNobodyAbleAreFreed) {
    add(1);
    add(7);
    // Restored directly on the manager, so the guard is in place before the load without passing
    // through the save.
    mines().restore_data(mine_section({1}));
    ASSERT_TRUE(garden().assign_disciple(7)["ok"].get<bool>());
    // The save lacks the mines and the garden; its roster has no disciple 7
    // and brings disciple 1 back healing.
    Variant saved = Variant::array();
    // Each entry is taken by value, so it can be changed and moved without touching the saved
    // array.
    for (Variant d : roster().get_save_data()) {
        if (ToolUtils::get_dict_int(d, "id") == 7) continue;
        // A remaining cooldown brings the disciple back healing, and a healing disciple cannot
        // hold a post.
        d["injury_cooldown"] = 2;
        saved.push_back(std::move(d));
    }
    ScopedWarningCapture capture;
    load({{"disciples", saved}});
    EXPECT_EQ(guard_of("low_0"), -1);
    EXPECT_EQ(status(1), GS::HEAL);
    EXPECT_EQ(garden().get_current_disciple_id(), -1);
    EXPECT_TRUE(warned(capture, {"弟子id:1", "养伤", "矿场守卫(low_0)"}));
    EXPECT_TRUE(warned(capture, {"弟子id:7", "不在名册中", "灵药园看守"}));
    EXPECT_EQ(capture.warnings().size(), 2u);
}

TEST_F(LoadedPostsTest, AWorkingStatusThatNoPostBacksGoesBackToIdle) {
    add(1);
    add(2);
    add(3);
    auto& hall = *services.TaskHallManager;
    hall.restore_data(Variant::parse(R"({"_task_pool":[{"task_id":"c","task_type":"zayi","name":"采药",
        "base_duration":6,"reward_shi":5,"contribution":5}],"_task_id_counter":1,"_task_hall_level":1})"));
    // Confirms that the task went to disciple 1, leaving 2 and 3 free for the statuses set by hand
    // below.
    ASSERT_EQ(status(1), GS::TASK);
    roster().set_disciple_status(2, GS::MINE_GUARD);  // written past the mines
    roster().set_disciple_status(3, GS::CLEAN);       // not a post's status

    // A save without its roster: the statuses above stay, and its empty
    // pool replaces the task that backed disciple 1.
    ScopedWarningCapture capture;
    load({{"disciples", Variant()}, {"tasks", {{"_task_pool", Variant::array()}}}});
    EXPECT_EQ(status(1), GS::IDLE);
    EXPECT_EQ(status(2), GS::IDLE);
    // Only statuses that stand for a post are reset, so this one stays and draws no warning.
    EXPECT_EQ(status(3), GS::CLEAN);
    EXPECT_TRUE(warned(capture, {"弟子id:1", "执行任务"}));
    EXPECT_TRUE(warned(capture, {"弟子id:2", "矿场驻守"}));
    EXPECT_EQ(capture.warnings().size(), 2u);
}

TEST_F(LoadedPostsTest, ASavedGameWithItsPostsInOrderLoadsWithoutAWord) {
    add(1);
    add(2);
    add(3);
    ScopedWarningCapture capture;
    // Nobody is named twice, so there is nothing to release. The roster saved here has everyone
    // idle, and it stays in the document, so the second load must set the three statuses anew.
    load({{"mine", mine_section({1})}, {"field", field_section(2)}, {"alchemy", furnace_section({3})}});
    // And once more, as the main screen hands the same save out again.
    load(services.SaveManager->raw_save_data);
    EXPECT_TRUE(capture.warnings().empty());
    EXPECT_EQ(status(1), GS::MINE_GUARD);
    EXPECT_EQ(status(2), GS::FIELD_WORK);
    EXPECT_EQ(status(3), GS::FIELD_WORK);
    EXPECT_EQ(garden().get_current_disciple_id(), 2);
    EXPECT_EQ(alchemist_of(0), 3);
}
