/*
 * Sets up a complete game on a fake platform and gives the task hall tests short ways to add
 * disciples, run a month, load tasks and read the results. A test usually adds disciples, fills
 * the pool by load_pool or pass, and then looks at the pool, the purse, the log or the recorded
 * signals. Both load_pool and pass set the clock before they call the hall, since the hall works
 * by month.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/platform_fakes.h"
#include "common/tool_utils.h"
#include "data/game_data_skills.h"
#include "data/game_data_tasks.h"
#include "data/game_enums.h"
#include "managers/disciple_manager.h"
#include "managers/game_time_manager.h"
#include "managers/log_manager.h"
#include "managers/resource_manager.h"
#include "managers/task_hall_manager.h"
#include "services.h"

// A started game with an empty roster and the hall at level 1; the tests
// drive the hall's month by hand, without the rest of the settlement.
struct TaskHallGame {
    // The signals are connected after the start, so whatever the start itself emits is not counted
    // in completed or updates.
    TaskHallGame() {
        services.start_all();
        hall.task_completed.connect([this](std::string id, bool ok) { completed.emplace_back(std::move(id), ok); });
        hall.task_updated.connect([this] { ++updates; });
    }

    std::shared_ptr<DiscipleData> add(std::int64_t id, int rank, int realm = 0, std::int64_t contribution = 0) {
        // The disciple is named after his id, for example 弟子1 for id 1, and the log expectations
        // rely on that.
        auto d = std::make_shared<DiscipleData>(&services, id, "弟子" + std::to_string(id), std::vector<int>{0},
                                                std::vector<TalentEntry>{}, "凡胎", 0, "男");
        d->rank = rank;
        d->realm = realm;
        d->contribution = contribution;
        // Rank and realm were written straight into the fields after construction, so attributes
        // cached before that would be out of date.
        d->mark_attr_cache_dirty();
        // EXPECT and not ASSERT, because a fatal assertion can be used in void functions alone.
        // The disciple is returned even if the roster refuses him.
        EXPECT_TRUE(roster.add_disciple(d));
        return d;
    }

    // One monthly pass, with the clock standing at that month as it does
    // while the game's handlers run.
    void pass(std::int64_t month) {
        services.GameTimeManager->total_months = month;
        hall.on_month_changed(month, 1.0);
    }

    // Puts tasks into the pool through a load at that month (the load also
    // gives them out at once to whoever qualifies).
    void load_pool(std::int64_t month, const std::vector<Variant>& tasks, std::int64_t counter = 100) {
        // The clock comes first, because tasks given out during the load start from the current
        // month.
        services.GameTimeManager->total_months = month;
        Variant pool = Variant::array();
        for (const auto& t : tasks) pool.push_back(t);
        // The load replaces the pool and puts the hall back to level 1, so a test can call this in
        // a loop and start from an exact pool each time. An upgrade made earlier is lost.
        hall.restore_data({{"_task_pool", pool}, {"_task_id_counter", counter}, {"_task_hall_level", 1}});
    }

    static Variant chore(const std::string& id, std::int64_t generate_month = 1) {
        // An unassigned chore with empty loot. Keep generate_month close to the month of the load:
        // an untaken task posted in month 5 is gone after the pass of month 8, so an older one may
        // expire before the test looks at it.
        return {{"task_id", id},       {"template_id", "zayi_herb_collect"},
                {"task_type", "zayi"}, {"name", "采药"},
                {"desc", ""},          {"battle", false},
                {"reward_shi", 5},     {"contribution", 5},
                {"base_duration", 1},  {"task_unique_loot", Variant::array()},
                {"rare_drop_rate", 0.02}, {"target_disciple_id", -1},
                {"finish_month", 0},   {"generate_month", generate_month},
                {"hall_lv", 1},        {"cooldown", 2},
                {"fail_rate", 0.0}};
    }

    // A battle task with the rewards of the range 20-29 and no drops unless
    // given.
    static Variant battle(const std::string& id, std::int64_t realm_req, std::int64_t duration, std::int64_t cooldown,
                          double fail_rate = 0.0, std::int64_t generate_month = 1) {
        // Empty talent, the plain physique and the basic skill tag keep the enemy close to the
        // base values. The empty drop_probs mean that no random number is drawn for a drop.
        return {{"task_id", id},
                {"template_id", "battle_beast"},
                {"task_type", "battle"},
                {"name", "妖兽讨伐"},
                {"desc", ""},
                {"battle", true},
                {"realm_req", realm_req},
                {"enemy_type", "妖兽"},
                {"target_type", "妖兽"},
                {"target_talent", ""},
                {"target_physique", "凡胎"},
                {"target_skill", "基础攻击"},
                {"tag_grade", 1},
                {"reward_shi", 200},
                {"contribution", 50},
                {"base_duration", duration},
                {"fail_rate", fail_rate},
                {"cooldown", cooldown},
                {"drop_probs", Variant::object()},
                {"target_disciple_id", -1},
                {"finish_month", 0},
                {"generate_month", generate_month},
                {"hall_lv", 1}};
    }

    // Gives an empty Variant for an unknown id, which tests use to see that a task has left the
    // pool.
    Variant task(const std::string& id) const { return TaskHallManagerBase::get_task_by_id(services, id); }
    std::int64_t assignee(const std::string& id) const {
        // The fallback is the same -1 that an unassigned task holds, so this does not tell an
        // unassigned task from a missing one.
        return ToolUtils::get_dict_int(task(id), "target_disciple_id", -1);
    }

    // Copies the texts in queue order, so back() is the newest line.
    std::vector<std::string> log_texts() const {
        std::vector<std::string> out;
        for (const auto& e : services.LogManager->queued_entries()) out.push_back(e["text"].get<std::string>());
        return out;
    }
    // Compares whole lines, not parts of them, anywhere in the queue.
    bool logged(const std::string& text) const {
        for (const auto& t : log_texts()) {
            if (t == text) return true;
        }
        return false;
    }

    // The order of these members matters: services is built from the fake platform and the
    // references below are taken from services. Destruction runs the other way round, so the
    // platform outlives the services that use it.
    FakePlatform fake;
    Services services{fake.platform()};
    TaskHallManagerBase& hall = *services.TaskHallManager;
    DiscipleManagerBase& roster = *services.DiscipleManager;
    ResourceManagerBase& purse = *services.ResourceManager;
    // Task id and success flag of each task_completed signal, in the order they arrived.
    std::vector<std::pair<std::string, bool>> completed;
    int updates = 0;
};

// GoogleTest creates a new object for each test, so each one begins with its own game and no state
// carries over. Inheriting the game lets tests use hall, roster and purse without a prefix.
struct TaskHallTest : ::testing::Test, TaskHallGame {};
