#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/palette.h"
#include "data/game_data_core.h"
#include "task_hall_fixture.h"

namespace GR = GameData::DISCIPLE_RANK;
namespace GS = GameData::DISCIPLE_STATUS;
using ToolUtils::get_dict_int;

namespace {

// Draws of the settlement of one battle task that is won and kept.
void queue_kept_win_without_drop(ScriptedRandom& random, int drop_grades) {
    random.queue_real(0.999);  // no failure after the win
    for (int i = 0; i < drop_grades; ++i) random.queue_real(0.999);
}

}  // namespace

// ---------------------------------------------------------------------------
// Chores.
// ---------------------------------------------------------------------------

TEST_F(TaskHallTest, ChoreGivenInMonthTenIsPaidInMonthEleven) {
    auto d = add(1, GR::ZAYI);
    fake.random.queue_int(0);  // the herb chore first
    pass(10);
    ASSERT_EQ(assignee("task_1_zayi"), 1);
    EXPECT_EQ(d->disciple_status, GS::TASK);
    const Variant given = task("task_1_zayi");
    EXPECT_EQ(given["finish_month"], 11);
    EXPECT_EQ(given["battle_month"], 0);
    EXPECT_EQ(given["battle_executed"], false);
    EXPECT_EQ(given["disciple_name"], "弟子1");
    EXPECT_EQ(given["actual_duration"], 1);

    const auto stones = purse.ling_shi;
    fake.random.queue_real(0.5);  // no rare drop
    pass(11);
    EXPECT_TRUE(task("task_1_zayi").empty());
    EXPECT_EQ(purse.ling_shi, stones + 5);
    EXPECT_EQ(d->contribution, 5);
    ASSERT_FALSE(completed.empty());
    EXPECT_EQ(completed[0], (std::pair<std::string, bool>{"task_1_zayi", true}));
    const std::string line = "[color=#5fd77a][任务成功][/color] 弟子1 完成了任务【采药】，获得灵石×5、贡献+5。";
    bool found = false;
    for (const auto& e : services.LogManager->queued_entries()) {
        if (e["text"] != line) continue;
        found = true;
        EXPECT_EQ(e["type"], "task");
        EXPECT_EQ(LogManagerBase::entry_color(e), UiStyleManager::C_SCENE_LOG_SUCCESS);
    }
    EXPECT_TRUE(found);
    // Idle again, he takes one of the chores posted in the same pass.
    EXPECT_EQ(d->disciple_status, GS::TASK);
    EXPECT_EQ(d->injury_cooldown, 0);
}

TEST_F(TaskHallTest, LeastContributionTakesTheFirstChore) {
    add(1, GR::ZAYI, 0, 50);
    add(2, GR::ZAYI, 0, 0);
    pass(1);
    EXPECT_EQ(assignee("task_1_zayi"), 2);
    EXPECT_EQ(assignee("task_2_zayi"), 1);
    EXPECT_EQ(assignee("task_3_zayi"), -1);
    EXPECT_EQ(hall.get_idle_zayi_count(), 2);  // counted before the assignment
}

TEST_F(TaskHallTest, GoneDiscipleStillEarnsTheChoreStonesButNotTheContribution) {
    // A dead record the hall was never told about (set straight to DEAD).
    auto d = add(1, GR::ZAYI);
    load_pool(10, {chore("c")});
    ASSERT_EQ(assignee("c"), 1);
    roster.set_disciple_status(1, GS::DEAD);
    const auto stones = purse.ling_shi;
    fake.random.queue_real(0.5);
    pass(11);
    EXPECT_EQ(purse.ling_shi, stones + 5);
    EXPECT_EQ(d->contribution, 0);
    EXPECT_EQ(d->disciple_status, GS::DEAD);
    EXPECT_TRUE(logged("[color=#5fd77a][任务成功][/color] 未知弟子 完成了任务【采药】，获得灵石×5、贡献+5。"));
    // The dead are never sent out again.
    for (const auto& t : hall.get_task_pool()) EXPECT_LT(get_dict_int(t, "target_disciple_id", -1), 0);
}

TEST_F(TaskHallTest, ATaskWhoseDiscipleDiesOrIsExpelledGoesBackToThePoolAtOnce) {
    for (bool expelled : {false, true}) {
        SCOPED_TRACE(expelled);
        TaskHallGame g;
        g.add(1, GR::ZAYI);
        g.load_pool(10, {chore("c", 10)});
        ASSERT_EQ(g.assignee("c"), 1);
        const int updates_before = g.updates;
        // Inside the month's bulk mode, which holds back every roster notice.
        g.roster.start_bulk_settle();
        ASSERT_TRUE(expelled ? g.roster.kick_out_disciple(1) : g.roster.kill_disciple(1));
        g.roster.end_bulk_settle();
        const Variant freed = g.task("c");
        EXPECT_EQ(freed["target_disciple_id"], -1);
        EXPECT_EQ(freed["finish_month"], 0);
        EXPECT_EQ(freed["disciple_name"], "");
        EXPECT_EQ(g.updates, updates_before + 1);

        // Nothing is paid for the gone one; the next idle disciple takes it.
        const auto stones = g.purse.ling_shi;
        g.add(2, GR::ZAYI);
        g.pass(11);
        EXPECT_EQ(g.purse.ling_shi, stones);
        EXPECT_TRUE(g.completed.empty());
        EXPECT_EQ(g.assignee("c"), 2);
    }
}

TEST_F(TaskHallTest, ADiscipleExpelledWhileHisTaskIsSettledLeavesItFinished) {
    add(1, GR::ZAYI);
    load_pool(10, {chore("c")});
    ScopedConnection kick = hall.task_completed.connect([this](std::string, bool) { roster.kick_out_disciple(1); });
    fake.random.queue_real(0.5);
    pass(11);
    EXPECT_EQ(completed.size(), 1u);
    EXPECT_TRUE(task("c").empty());
}

// ---------------------------------------------------------------------------
// Battle tasks.
// ---------------------------------------------------------------------------

TEST_F(TaskHallTest, BattleOfFourMonthsIsFoughtAheadAndSettledOnTime) {
    auto d = add(1, GR::NEI_MEN, 25);
    Variant t = battle("b", 20, 4, 3, 0.25);
    t["drop_probs"] = {{"shen", 0.0}, {"xian", 0.03}, {"ling", 0.05}, {"fan", 0.07}};
    load_pool(20, {t});
    ASSERT_EQ(assignee("b"), 1);
    EXPECT_EQ(task("b")["finish_month"], 24);
    EXPECT_EQ(task("b")["battle_month"], 23);

    pass(21);
    pass(22);
    EXPECT_EQ(fake.random.real_draws, 0);
    fake.random.queue_real(0.0);  // won
    pass(23);
    EXPECT_EQ(fake.random.real_draws, 1);
    EXPECT_EQ(task("b")["battle_executed"], true);
    EXPECT_EQ(task("b")["battle_result"], true);
    EXPECT_EQ(d->disciple_status, GS::TASK);

    const auto stones = purse.ling_shi;
    queue_kept_win_without_drop(fake.random, 3);
    pass(24);
    EXPECT_EQ(fake.random.real_draws, 5);
    EXPECT_TRUE(task("b").empty());
    EXPECT_EQ(purse.ling_shi, stones + 200);
    EXPECT_EQ(d->contribution, 50);
    EXPECT_EQ(completed.back(), (std::pair<std::string, bool>{"b", true}));
}

TEST_F(TaskHallTest, FailedBattleWoundsTheDiscipleForTheCooldown) {
    auto d = add(1, GR::WAI_MEN, 15);
    load_pool(30, {battle("b", 10, 2, 2, 0.15)});
    fake.random.queue_real(0.999);  // lost in month 31
    pass(31);
    pass(32);
    EXPECT_EQ(completed.back(), (std::pair<std::string, bool>{"b", false}));
    EXPECT_EQ(d->disciple_status, GS::HEAL);
    EXPECT_EQ(d->injury_cooldown, 2);
    EXPECT_TRUE(logged("[color=#e06a6a][任务失败][/color] 弟子1 的任务【妖兽讨伐】失败了，受伤需养伤2个月。"));
    const auto& entries = services.LogManager->queued_entries();
    EXPECT_EQ(LogManagerBase::entry_color(entries.back()), UiStyleManager::C_SCENE_LOG_FAIL);

    // The settlement heals him a month at a time before the hall's pass.
    roster.tick_injury_cooldown();
    pass(33);
    EXPECT_EQ(d->disciple_status, GS::HEAL);
    roster.tick_injury_cooldown();
    pass(34);
    EXPECT_EQ(d->disciple_status, GS::TASK);
}

TEST_F(TaskHallTest, WonBattleCanStillFailAndCooldownZeroLeavesHimIdle) {
    auto d = add(1, GR::WAI_MEN, 15);
    load_pool(30, {battle("b", 10, 1, 0, 0.5)});
    fake.random.queue_real(0.0);  // won at the settlement (duration 1)
    fake.random.queue_real(0.4);  // below the fail rate
    pass(31);
    EXPECT_EQ(completed.back(), (std::pair<std::string, bool>{"b", false}));
    EXPECT_TRUE(logged("[color=#e06a6a][任务失败][/color] 弟子1 的任务【妖兽讨伐】失败了。"));
    EXPECT_EQ(d->contribution, 0);
    EXPECT_EQ(d->injury_cooldown, 0);
    EXPECT_NE(d->disciple_status, GS::HEAL);
}

TEST_F(TaskHallTest, BattleWithoutItsDiscipleIsLostWithoutADraw) {
    auto d = add(1, GR::WAI_MEN, 5);
    load_pool(10, {battle("b", 0, 1, 1, 0.1)});
    ASSERT_EQ(assignee("b"), 1);
    roster.set_disciple_status(1, GS::DEAD);  // fallen, and the hall not told
    pass(11);
    EXPECT_EQ(fake.random.real_draws, 0);
    EXPECT_TRUE(logged("[color=#e06a6a][任务失败][/color] 未知弟子 的任务【妖兽讨伐】失败了，受伤需养伤1个月。"));
}

TEST_F(TaskHallTest, BattleTaskNeedsTheRealmAndTheHardestPicksFirst) {
    add(1, GR::WAI_MEN, 24);
    load_pool(5, {battle("hard", 25, 4, 3, 0.0, 5)});
    EXPECT_EQ(assignee("hard"), -1);
    pass(5);
    pass(6);
    pass(7);
    EXPECT_EQ(assignee("hard"), -1);
    pass(8);
    EXPECT_TRUE(task("hard").empty());

    TaskHallGame other;
    other.add(1, GR::NEI_MEN, 35);
    other.load_pool(5, {battle("low", 5, 1, 1), battle("high", 30, 7, 5)});
    EXPECT_EQ(other.assignee("high"), 1);
    EXPECT_EQ(other.assignee("low"), -1);
}

TEST_F(TaskHallTest, BattleTasksPassOverLowRealmsAndTakenDisciplesInContributionOrder) {
    // By contribution: 1, then 3 and 4 (equal, in roster order), 2, 5.
    add(1, GR::WAI_MEN, 5, 0);
    add(2, GR::NEI_MEN, 40, 30);
    add(3, GR::WAI_MEN, 25, 10);
    add(4, GR::WAI_MEN, 25, 10);
    add(5, GR::HE_XIN, 60, 50);
    load_pool(5, {battle("b24", 24, 1, 1), battle("a50", 50, 1, 1), battle("d5", 5, 1, 1), battle("c24", 24, 1, 1),
                  battle("e45", 45, 1, 1)});
    // The hardest first: 50 takes the only one high enough, 45 finds nobody
    // left, the two 24s take 3 and 4, and 5 still gets the least contribution.
    EXPECT_EQ(assignee("a50"), 5);
    EXPECT_EQ(assignee("e45"), -1);
    EXPECT_EQ(assignee("b24"), 3);
    EXPECT_EQ(assignee("c24"), 4);
    EXPECT_EQ(assignee("d5"), 1);
    EXPECT_EQ(hall.get_idle_official_count(), 5);
}

TEST_F(TaskHallTest, ManyTasksAmongManyIdleGoOutInContributionOrderWithTiesInRosterOrder) {
    // Few distinct contributions, so that most disciples tie; enough tasks
    // that the search reads deep into both caches.
    constexpr int kEach = 300;
    struct Idle {
        std::int64_t id;
        std::int64_t contribution;
        int realm;
    };
    std::vector<Idle> chore_rank;
    std::vector<Idle> higher;
    for (int i = 0; i < 2 * kEach; ++i) {
        const std::int64_t id = i + 1;
        const std::int64_t contribution = (i * 37 % 11) * 5;
        const int realm = i * 13 % 66;  // nobody reaches the hardest tasks
        const bool chores = i % 2 == 0;
        add(id, chores ? GR::ZAYI : GR::WAI_MEN + i % 4, realm, contribution);
        (chores ? chore_rank : higher).push_back({id, contribution, realm});
    }
    std::vector<Variant> tasks;
    for (int k = 0; k < 150; ++k) tasks.push_back(chore("c" + std::to_string(k)));
    for (int k = 0; k < 150; ++k) tasks.push_back(battle("b" + std::to_string(k), k * 17 % 70, 2, 1));
    load_pool(5, tasks);

    // What the assignment must come to: each list by contribution, the
    // roster's order among equals; the chores in pool order, the battle tasks
    // hardest first, each to the first one left who reaches its realm.
    auto by_contribution = [](std::vector<Idle>& list) {
        std::stable_sort(list.begin(), list.end(),
                         [](const Idle& a, const Idle& b) { return a.contribution < b.contribution; });
    };
    by_contribution(chore_rank);
    by_contribution(higher);
    for (int k = 0; k < 150; ++k) EXPECT_EQ(assignee("c" + std::to_string(k)), chore_rank[k].id) << "chore " << k;
    std::vector<int> hardest_first(150);
    for (int k = 0; k < 150; ++k) hardest_first[k] = k;
    std::stable_sort(hardest_first.begin(), hardest_first.end(), [](int a, int b) { return a * 17 % 70 > b * 17 % 70; });
    std::vector<bool> taken(higher.size(), false);
    for (int k : hardest_first) {
        std::int64_t expected = -1;
        for (std::size_t j = 0; j < higher.size(); ++j) {
            if (taken[j] || higher[j].realm < k * 17 % 70) continue;
            taken[j] = true;
            expected = higher[j].id;
            break;
        }
        EXPECT_EQ(assignee("b" + std::to_string(k)), expected) << "battle " << k;
    }
    EXPECT_EQ(hall.get_idle_zayi_count(), kEach);
    EXPECT_EQ(hall.get_idle_official_count(), kEach);
}

TEST_F(TaskHallTest, SkipSettlesTheWholeSpanInOnePass) {
    auto d = add(1, GR::NEI_MEN, 25);
    load_pool(20, {battle("b", 20, 4, 3, 0.0)});
    fake.random.queue_real(0.0);  // the battle month was jumped: fought at the settlement
    queue_kept_win_without_drop(fake.random, 0);
    services.GameTimeManager->total_months = 32;
    hall.on_month_changed(32, 12.0);
    EXPECT_EQ(fake.random.real_draws, 2);
    EXPECT_EQ(completed, (std::vector<std::pair<std::string, bool>>{{"b", true}}));
    EXPECT_EQ(d->contribution, 50);
    // One month's worth of new tasks.
    EXPECT_EQ(hall.get_task_pool().size(), 4u);
}

// ---------------------------------------------------------------------------
// Recall: the task still names him.
// ---------------------------------------------------------------------------

TEST_F(TaskHallTest, RecalledDiscipleGetsNoSecondTaskAndKeepsHisNewPost) {
    auto d = add(1, GR::WAI_MEN, 15);
    load_pool(10, {battle("b", 10, 3, 2, 0.0, 10), battle("spare", 10, 2, 2, 0.0, 10)});
    ASSERT_EQ(assignee("b"), 1);
    ASSERT_EQ(assignee("spare"), -1);
    ASSERT_TRUE(roster.recall_disciple(1)["ok"].get<bool>());
    ASSERT_EQ(d->disciple_status, GS::IDLE);

    pass(11);
    EXPECT_EQ(assignee("spare"), -1);
    for (const auto& t : hall.get_task_pool()) {
        if (t["task_id"] != "b") {
            EXPECT_NE(get_dict_int(t, "target_disciple_id", -1), 1);
        }
    }
    EXPECT_EQ(d->disciple_status, GS::IDLE);
    EXPECT_EQ(hall.get_idle_official_count(), 0);

    // Posted elsewhere meanwhile; the task fails and must not wound him.
    roster.set_disciple_status(1, GS::MINE_GUARD);
    fake.random.queue_real(0.999);  // lost in month 12
    pass(12);
    pass(13);
    EXPECT_EQ(completed.back(), (std::pair<std::string, bool>{"b", false}));
    EXPECT_EQ(d->disciple_status, GS::MINE_GUARD);
    EXPECT_EQ(d->injury_cooldown, 0);
    EXPECT_TRUE(logged("[color=#e06a6a][任务失败][/color] 弟子1 的任务【妖兽讨伐】失败了，受伤需养伤2个月。"));
}

TEST_F(TaskHallTest, RecalledDiscipleStillEarnsASuccessButStaysWhereHeIs) {
    auto d = add(1, GR::ZAYI);
    load_pool(10, {chore("c")});
    roster.recall_disciple(1);
    d->injury_cooldown = 0;
    roster.set_disciple_status(1, GS::FIELD_WORK);
    fake.random.queue_real(0.5);
    pass(11);
    EXPECT_EQ(d->contribution, 5);
    EXPECT_EQ(d->disciple_status, GS::FIELD_WORK);
    EXPECT_TRUE(logged("[color=#5fd77a][任务成功][/color] 弟子1 完成了任务【采药】，获得灵石×5、贡献+5。"));
}

// ---------------------------------------------------------------------------
// Bulk mode.
// ---------------------------------------------------------------------------

TEST_F(TaskHallTest, PassOpensTheRosterBulkModeOnlyWhenItIsClosed) {
    add(1, GR::ZAYI);
    add(2, GR::ZAYI);
    int notices = 0;
    roster.disciple_list_changed.connect([&] { ++notices; });

    pass(1);  // two disciples sent out: one notice at the end
    EXPECT_EQ(notices, 1);
    EXPECT_FALSE(roster.is_bulk_settling());

    // A settlement waiting for its next frame holds the bulk mode open.
    notices = 0;
    roster.start_bulk_settle();
    fake.random.queue_real(0.5);
    fake.random.queue_real(0.5);
    pass(2);
    EXPECT_TRUE(roster.is_bulk_settling());
    EXPECT_EQ(notices, 0);
    roster.end_bulk_settle();
    EXPECT_EQ(notices, 1);
}

TEST_F(TaskHallTest, RunningClockDrivesThePassAfterTheSettlement) {
    add(1, GR::ZAYI);
    add(2, GR::WAI_MEN, 3);
    services.game_loop.frame(2.0);  // one month
    EXPECT_EQ(services.GameTimeManager->total_months, 1);
    EXPECT_EQ(hall.get_task_pool().size(), 4u);
    EXPECT_EQ(updates, 1);
    for (int i = 0; i < 5; ++i) services.game_loop.frame(0.1);  // let a spread settlement finish
    EXPECT_FALSE(roster.is_bulk_settling());
}

// A contribution at the top of its range stays there when a reward is added.
TEST_F(TaskHallTest, ARewardAddedToTheLargestContributionStaysInRange) {
    auto d = add(1, GR::ZAYI, 0, GameData::MAX_CONTRIBUTION - 2);
    load_pool(10, {chore("task_1_zayi", 10)}, 1);
    ASSERT_EQ(assignee("task_1_zayi"), 1);
    fake.random.queue_real(0.5);  // no rare drop
    pass(11);
    EXPECT_EQ(d->contribution, GameData::MAX_CONTRIBUTION);
}
