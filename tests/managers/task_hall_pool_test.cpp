/*
 * Checks how the hall's pool of tasks fills, ages and empties: monthly posting up to a limit, the
 * choice of realm range and tag grade for battle tasks, expiry, upgrades, abandoning and lookups.
 * Most tests run one or more monthly passes and then read a copy of the pool. Posting uses random
 * draws in a fixed order, chores first and battle tasks after them, so queued integers decide
 * which tasks appear. Loading a pool hands tasks out at once, while tasks posted by a pass wait
 * for the next one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/palette.h"
#include "data/physique_config.h"
#include "data/talent_config.h"
#include "task_hall_fixture.h"

namespace GR = GameData::DISCIPLE_RANK;
namespace GS = GameData::DISCIPLE_STATUS;
using ToolUtils::get_dict_int;
using ToolUtils::get_dict_string;

namespace {

// Returns one kind and not both: the flag picks the battle tasks when true and the other tasks
// when false. The results are copies in pool order.
std::vector<Variant> chores_and_battles(const Variant& pool, bool battles) {
    std::vector<Variant> out;
    for (const auto& t : pool) {
        if ((t["task_type"] == "battle") == battles) out.push_back(t);
    }
    return out;
}

}  // namespace

// ---------------------------------------------------------------------------
// Posting.
// ---------------------------------------------------------------------------

TEST_F(TaskHallTest, NewHallPostsThreeChoresAndOneLowBattleTask) {
    // Chore templates 0, 2, 1; then the battle task: realm 7, template 1, tag roll 10.
    for (int v : {0, 2, 1, 7, 1, 10}) fake.random.queue_int(v);
    pass(3);

    const Variant pool = hall.get_task_pool();
    ASSERT_EQ(pool.size(), 4u);
    // The number in an id comes from one counter shared by both kinds of task, which is why the
    // battle task after three chores is number 4.
    EXPECT_EQ(pool[0]["task_id"], "task_1_zayi");
    EXPECT_EQ(pool[1]["name"], "山门巡逻");
    EXPECT_EQ(pool[2]["name"], "挖矿");
    EXPECT_EQ(pool[3]["task_id"], "task_4_battle_evil");

    const Variant& herb = pool[0];
    EXPECT_EQ(herb["template_id"], "zayi_herb_collect");
    EXPECT_EQ(herb["name"], "采药");
    EXPECT_EQ(herb["desc"], "前往后山采集灵草");
    EXPECT_EQ(herb["battle"], false);
    EXPECT_EQ(herb["reward_shi"], 5);
    EXPECT_EQ(herb["contribution"], 5);
    EXPECT_EQ(herb["base_duration"], 1);
    EXPECT_DOUBLE_EQ(herb["rare_drop_rate"].get<double>(), 0.02);
    ASSERT_EQ(herb["task_unique_loot"].size(), 6u);
    EXPECT_EQ(herb["task_unique_loot"][2], Variant({"longevity_grass_yellow", "黄芽延寿草", 8}));
    EXPECT_EQ(herb["target_disciple_id"], -1);
    EXPECT_EQ(herb["finish_month"], 0);
    EXPECT_EQ(herb["generate_month"], 3);
    EXPECT_EQ(herb["hall_lv"], 1);

    // No idle disciple above the chore rank: the lowest range, drawn 0..9.
    const Variant& fight = pool[3];
    EXPECT_EQ(fight["template_id"], "battle_evil");
    EXPECT_EQ(fight["task_type"], "battle");
    EXPECT_EQ(fight["name"], "邪修追捕");
    EXPECT_EQ(fight["battle"], true);
    EXPECT_EQ(fight["realm_req"], 7);
    EXPECT_EQ(fight["enemy_type"], "邪修");
    EXPECT_EQ(fight["target_type"], "邪修");
    EXPECT_EQ(fight["tag_grade"], 1);
    // The tag roll of 10 lies in the lowest band, so the grade is 1 and the skill tag is the basic
    // one.
    EXPECT_EQ(fight["target_skill"], "基础攻击");
    EXPECT_EQ(fight["reward_shi"], 10);
    EXPECT_EQ(fight["contribution"], 5);
    EXPECT_EQ(fight["base_duration"], 1);
    EXPECT_DOUBLE_EQ(fight["fail_rate"].get<double>(), 0.1);
    EXPECT_EQ(fight["cooldown"], 1);
    EXPECT_EQ(fight["drop_probs"], Variant({{"shen", 0.0}, {"xian", 0.0}, {"ling", 0.0}, {"fan", 0.03}}));
    EXPECT_EQ(fight["generate_month"], 3);
    const auto& ranges = fake.random.int_ranges;
    // The range is searched for and not expected at a fixed place, because the list also holds the
    // ranges of the other draws.
    EXPECT_NE(std::find(ranges.begin(), ranges.end(), std::pair<std::int64_t, std::int64_t>{0, 9}), ranges.end());
    // One signal for the whole pass, not one for each posted task.
    EXPECT_EQ(updates, 1);
}

TEST_F(TaskHallTest, PoolLimitCountsEveryTaskAndChoresComeFirst) {
    struct Case {
        int held;
        std::size_t chores_added;
        std::size_t battles_added;
    };
    // A hall of level 1 holds 10 tasks and posts up to 3 chores and 1 battle task a month. With 6
    // held, 6 + 3 + 1 just fits; with 7 the chores fill it to 10 and no battle task is posted;
    // with 9 there is room for one chore.
    for (const Case c : {Case{6, 3, 1}, Case{7, 3, 0}, Case{9, 1, 0}, Case{10, 0, 0}}) {
        std::vector<Variant> held;
        for (int i = 0; i < c.held; ++i) held.push_back(chore("held_" + std::to_string(i), 5));
        // Generated in the month of the load, so none of the held tasks expires during the pass
        // and the counts stay exact.
        load_pool(5, held);
        pass(5);
        const Variant pool = hall.get_task_pool();
        EXPECT_EQ(chores_and_battles(pool, false).size(), c.held + c.chores_added) << c.held;
        EXPECT_EQ(chores_and_battles(pool, true).size(), c.battles_added) << c.held;
    }
}

TEST_F(TaskHallTest, BattleRangeFollowsTheIdleDisciplesAboveTheChoreRank) {
    add(1, GR::WAI_MEN, 22);
    add(2, GR::NEI_MEN, 27);
    add(3, GR::ZAYI, 45);  // the chore rank does not count
    add(4, GR::WAI_MEN, 50)->disciple_status = GS::HEAL;  // nor does anyone busy
    ASSERT_TRUE(hall.upgrade_hall());  // level 2: two battle tasks a month
    // Cleared after the setup, so the exact counts below cover the draws of this one pass.
    fake.random.int_ranges.clear();
    pass(1);

    const auto battles = chores_and_battles(hall.get_task_pool(), true);
    ASSERT_EQ(battles.size(), 2u);
    for (const auto& b : battles) {
        EXPECT_GE(b["realm_req"].get<int>(), 20);
        EXPECT_LE(b["realm_req"].get<int>(), 29);
        EXPECT_EQ(b["reward_shi"], 200);
        EXPECT_EQ(b["base_duration"], 4);
    }
    // Both drawn from the same distribution of two disciples.
    const auto& ranges = fake.random.int_ranges;
    // For each battle task the range is drawn first, among the two idle disciples who count (0 to
    // 1), and then the realm within it (20 to 29). Realms 22 and 27 share a range, so either
    // disciple leads to the same one.
    EXPECT_EQ(std::count(ranges.begin(), ranges.end(), std::pair<std::int64_t, std::int64_t>{0, 1}), 2);
    EXPECT_EQ(std::count(ranges.begin(), ranges.end(), std::pair<std::int64_t, std::int64_t>{20, 29}), 2);
    const Variant dist = hall.get_realm_distribution();
    ASSERT_EQ(dist.size(), 7u);
    EXPECT_EQ(dist[2], Variant({{"min_realm", 20}, {"max_realm", 29}, {"count", 2}}));
    EXPECT_EQ(dist[5]["count"], 0);
    // All three idle disciples are still idle after the pass, although suitable tasks were posted:
    // new tasks are first handed out in the following month.
    EXPECT_EQ(hall.get_idle_official_count(), 2);
    EXPECT_EQ(hall.get_idle_zayi_count(), 1);
}

TEST_F(TaskHallTest, TagGradeRollGivesTraitsAndTheFirstSkillTagOfThatGrade) {
    struct Case {
        int roll;
        int grade;
        const char* skill;
    };
    // The rolls stand on both sides of each boundary: 0 to 49 is grade 1, 50 to 79 grade 2 and 80
    // to 99 grade 3, which makes 50, 30 and 20 in a hundred.
    for (const Case c : {Case{0, 1, "基础攻击"}, Case{49, 1, "基础攻击"}, Case{50, 2, "高级功法"},
                         Case{79, 2, "高级功法"}, Case{80, 3, "神级功法"}, Case{99, 3, "神级功法"}}) {
        load_pool(1, {});
        // Three chore templates, realm 3, battle template 0, then the roll under test. The load
        // before it empties the pool, so one battle task at most comes from this pass.
        for (int v : {0, 0, 0, 3, 0, c.roll}) fake.random.queue_int(v);
        pass(1);
        const auto battles = chores_and_battles(hall.get_task_pool(), true);
        ASSERT_EQ(battles.size(), 1u);
        const Variant& b = battles[0];
        EXPECT_EQ(b["tag_grade"], c.grade) << c.roll;
        EXPECT_EQ(b["target_skill"], c.skill) << c.roll;
        const std::string talent = get_dict_string(b, "target_talent");
        // A task may come without a talent, and then there is no grade to compare.
        if (!talent.empty()) {
            EXPECT_EQ(TalentConfig::find(talent)->grade, c.grade) << c.roll;
        }
        const auto* physique = PhysiqueConfig::find(get_dict_string(b, "target_physique"));
        ASSERT_NE(physique, nullptr);
        // The default physique is allowed at any grade, so the grade is compared for the others.
        if (physique->name != PhysiqueConfig::DEFAULT_PHYSIQUE) {
            EXPECT_EQ(physique->grade, c.grade) << c.roll;
        }
    }
}

TEST_F(TaskHallTest, UntakenTaskLivesThroughThreeAssignmentsThenExpires) {
    pass(5);
    // The first task of the pool is one posted in month 5 and serves as a sample of that month.
    const std::string first = TaskHallManagerBase::get_task_id_by_index(services, 0);
    ASSERT_FALSE(first.empty());
    pass(6);
    // Nobody is there to take the task. It is offered in months 6, 7 and 8 and has to survive the
    // first two of these passes.
    pass(7);
    EXPECT_FALSE(task(first).empty());
    pass(8);
    EXPECT_TRUE(task(first).empty());
    // Not just the sample: nothing posted in month 5 may be left.
    for (const auto& t : hall.get_task_pool()) EXPECT_GT(get_dict_int(t, "generate_month"), 5);
}

TEST_F(TaskHallTest, AssignedTasksNeverExpire) {
    add(1, GR::WAI_MEN, 30);
    // Generated in month 2, this task would be gone after month 5 if nobody had taken it. Its
    // duration of 15 keeps it running beyond month 10, so it cannot leave the pool by being
    // finished either.
    load_pool(2, {battle("long", 30, 15, 5, 0.0, 2)});
    ASSERT_EQ(assignee("long"), 1);
    for (int m = 3; m <= 10; ++m) pass(m);
    EXPECT_EQ(assignee("long"), 1);
}

// ---------------------------------------------------------------------------
// Level and abandoning.
// ---------------------------------------------------------------------------

TEST_F(TaskHallTest, UpgradeNeedsTheFullCostAndStopsAtTheTop) {
    // One short of the price of 500. The refusal must leave money, level, signal count and log
    // untouched.
    purse.ling_shi = 499;
    EXPECT_FALSE(hall.upgrade_hall());
    EXPECT_EQ(purse.ling_shi, 499);
    EXPECT_EQ(hall.get_hall_level(), 1);
    EXPECT_EQ(updates, 0);
    EXPECT_TRUE(services.LogManager->queued_entries().empty());

    purse.ling_shi = 500;
    EXPECT_TRUE(hall.upgrade_hall());
    EXPECT_EQ(purse.ling_shi, 0);
    EXPECT_EQ(hall.get_hall_level(), 2);
    EXPECT_EQ(hall.get_store_max(), 15);
    EXPECT_EQ(updates, 1);
    const auto& entries = services.LogManager->queued_entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]["text"], "任务堂升级至 Lv.2。");
    EXPECT_EQ(entries[0]["type"], "task");
    EXPECT_EQ(LogManagerBase::entry_color(entries[0]), UiStyleManager::C_SCENE_LOG_EXP);

    // Enough for all the remaining steps, so the refusal at the top comes from the level and not
    // from a lack of money.
    purse.ling_shi = 10'000'000;
    while (hall.get_hall_level() < GameData::TASK_HALL_MAX_LEVEL) ASSERT_TRUE(hall.upgrade_hall());
    const auto before = purse.ling_shi;
    EXPECT_FALSE(hall.upgrade_hall());
    EXPECT_EQ(purse.ling_shi, before);
    EXPECT_EQ(hall.get_store_max(), 100);
    // The argument is the level to be reached, not the current one: going from level 1 to 2 cost
    // 500 above, yet the cost for 1 is 0. Levels that cannot be bought cost 0 as well, so a result
    // of 0 does not mean a free upgrade.
    EXPECT_EQ(TaskHallManagerBase::get_upgrade_cost(1), 0);
    EXPECT_EQ(TaskHallManagerBase::get_upgrade_cost(9), 3'000'000);
    EXPECT_EQ(TaskHallManagerBase::get_upgrade_cost(10), 0);
}

TEST_F(TaskHallTest, AbandonUnknownIdChangesNothing) {
    EXPECT_FALSE(hall.abandon_task("task_1_zayi"));  // empty pool
    pass(1);
    const Variant before = hall.get_task_pool();
    // Reset because the pass has already sent a signal of its own.
    updates = 0;
    EXPECT_FALSE(hall.abandon_task("nope"));
    EXPECT_EQ(hall.get_task_pool(), before);
    EXPECT_EQ(updates, 0);
}

TEST_F(TaskHallTest, AbandonAssignedTaskFreesItsDisciple) {
    auto d = add(1, GR::ZAYI);
    load_pool(1, {chore("mine")});
    ASSERT_EQ(d->disciple_status, GS::TASK);
    // Set by hand to a value other than 0, to show that abandoning also clears it when it frees
    // the disciple.
    d->injury_cooldown = 3;
    updates = 0;

    EXPECT_TRUE(hall.abandon_task("mine"));
    EXPECT_TRUE(task("mine").empty());
    EXPECT_EQ(d->disciple_status, GS::IDLE);
    EXPECT_EQ(d->injury_cooldown, 0);
    EXPECT_EQ(updates, 1);
    const auto& entries = services.LogManager->queued_entries();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.back()["text"], "任务【采药】已被宗主放弃。");
    EXPECT_EQ(LogManagerBase::entry_color(entries.back()), UiStyleManager::C_BASE_GRAY_HINT);
}

TEST_F(TaskHallTest, AbandonLeavesARecalledDiscipleAtHisNewPost) {
    auto d = add(1, GR::ZAYI);
    Variant nameless = chore("nameless");
    // Without a name the log line has to fall back to the task id.
    nameless.erase("name");
    load_pool(1, {nameless});
    ASSERT_EQ(d->disciple_status, GS::TASK);
    // The recall takes the disciple off the task but leaves the task in the pool, so it can still
    // be abandoned. By then he has another post, and neither his status nor his injury_cooldown
    // may be touched.
    ASSERT_TRUE(roster.recall_disciple(1)["ok"].get<bool>());
    roster.set_disciple_status(1, GS::MINE_GUARD);
    d->injury_cooldown = 4;

    EXPECT_TRUE(hall.abandon_task("nameless"));
    EXPECT_EQ(d->disciple_status, GS::MINE_GUARD);
    EXPECT_EQ(d->injury_cooldown, 4);
    EXPECT_TRUE(logged("任务【nameless】已被宗主放弃。"));
}

TEST_F(TaskHallTest, LookupsByIndexAndIdAreChecked) {
    pass(1);
    const auto size = static_cast<std::int64_t>(hall.get_task_pool().size());
    EXPECT_EQ(TaskHallManagerBase::get_task_id_by_index(services, 0), "task_1_zayi");
    // The expected id is put together from the pool, because the battle template was not queued
    // and the test should not depend on which one was drawn.
    EXPECT_EQ(TaskHallManagerBase::get_task_id_by_index(services, size - 1), "task_4_" +
              get_dict_string(hall.get_task_pool()[size - 1], "template_id"));
    EXPECT_EQ(TaskHallManagerBase::get_task_id_by_index(services, -1), "");
    // The size itself is the first index past the end. It and -1 give an empty id instead of
    // reading outside the pool.
    EXPECT_EQ(TaskHallManagerBase::get_task_id_by_index(services, size), "");
    EXPECT_TRUE(TaskHallManagerBase::get_task_by_id(services, "").empty());
    EXPECT_TRUE(TaskHallManagerBase::get_task_by_id(services, "task_99_zayi").empty());
    EXPECT_EQ(TaskHallManagerBase::get_task_by_id(services, "task_2_zayi")["task_id"], "task_2_zayi");

    // The pool handed out is a copy.
    Variant copy = hall.get_task_pool();
    copy[0]["name"] = "改";
    EXPECT_EQ(hall.get_task_pool()[0]["name"], task("task_1_zayi")["name"]);
    EXPECT_NE(task("task_1_zayi")["name"], "改");
}

// Task ids are counted within a range that survives the save as a real; a
// counter at its top stays there.
TEST_F(TaskHallTest, TheTaskCounterStaysWithinItsRange) {
    // 1e300 is far beyond what a 64-bit integer holds, and converting such a real directly is
    // undefined in C++, so it has to be limited first. The pass then posts tasks, and the saved
    // counter must still equal the maximum and not run past it.
    hall.restore_data({{"_task_pool", Variant::array()},
                       {"_task_id_counter", 1e300},
                       {"_task_hall_level", 1}});
    pass(3);
    EXPECT_FALSE(hall.get_task_pool().empty());
    EXPECT_EQ(get_dict_int(hall.get_save_data(), "_task_id_counter"), TaskHallManagerBase::MAX_TASK_COUNTER);
}
