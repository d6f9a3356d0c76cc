/*
 * Plays the monthly settlement of the mines and compares its four traces: the returned summary,
 * the signals, the queued log lines, and the changes to stock and disciples. Chance is scripted by
 * queueing rolls, which are used up in the order the settlement draws them, so a test must queue
 * them in that order and after the exploring and posting that draw rolls of their own. Records are
 * cleared after the setup for the same reason. Comparing the draw counter before and after shows
 * whether a raid or a rare find was rolled for at all.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/palette.h"
#include "managers/game_time_manager.h"
#include "managers/mine_manager_fixture.h"
#include "managers/task_hall_manager.h"

namespace GS = GameData::DISCIPLE_STATUS;

namespace {

std::vector<std::string> repeat(const std::string& text, int times) { return std::vector<std::string>(times, text); }

}  // namespace

// A low mine starts with 24 months. The 24 settlements yield 5 stones each, 120 in all, and bring
// the count to 0; the mine still stands then, and the 25th call removes it, giving its vein
// instead of stones.
TEST_F(MineTest, AGuardedLowMineYields24MonthsThenWorksOutWithItsVein) {
    const std::string uid = explore_type("low");
    add(1, 9);
    post(uid, 1);
    // The stock is compared as a difference, so the test does not depend on what a started game
    // already owns.
    const std::int64_t start = resources.ling_shi;
    clear_records();
    const int draws = fake.random.real_draws;

    for (int month = 0; month < 24; ++month) {
        const Variant result = mines.monthly_settle();
        EXPECT_EQ(result, Variant::parse(R"({"produced_ling_shi":5,"produced_items":[],"raids":[],"exhausted":[]})"));
        EXPECT_EQ(months_left(uid), 23 - month);
    }
    EXPECT_EQ(resources.ling_shi, start + 120);
    EXPECT_EQ(log_texts(), repeat("矿场月度产出：灵石×5", 24));
    EXPECT_EQ(log_color("矿场月度产出：灵石×5"), UiStyleManager::C_SCENE_MINE_OUTPUT);
    EXPECT_TRUE(events.empty());
    clear_records();

    const Variant last = mines.monthly_settle();
    EXPECT_EQ(last, Variant::parse(R"({"produced_ling_shi":0,"produced_items":[{"item_id":"vein_low","amount":1}],
        "raids":[],"exhausted":["low_0"]})"));
    EXPECT_EQ(resources.get_item_count("vein_low"), 1);
    EXPECT_EQ(resources.ling_shi, start + 120);
    EXPECT_EQ(status(1), GS::IDLE);
    // The mine is announced as exhausted before its guard is released, so a listener on the first
    // signal must not expect the guard to be free yet.
    EXPECT_EQ(events, (std::vector<std::string>{"exhausted low_0 low", "guard 1 low_0 off"}));
    EXPECT_EQ(log_texts(), (std::vector<std::string>{"一座低阶灵石矿已开采耗尽，矿脉枯竭。", "矿场月度产出：低阶灵脉×1"}));
    EXPECT_EQ(log_color("一座低阶灵石矿已开采耗尽，矿脉枯竭。"), UiStyleManager::C_SCENE_MINE_DEPLETED);
    EXPECT_TRUE(mines.get_all_mines().empty());
    EXPECT_EQ(MineManagerBase::count_of(mines.exhausted_counts, "low"), 1);
    EXPECT_EQ(mines.get_mine_stats()["exhausted_total"], 1);
    // A guard at the requirement is never raided: no draw in 25 months.
    EXPECT_EQ(fake.random.real_draws, draws);
}

TEST_F(MineTest, ARaidedLowMineStillYieldsItsMonthAndGoesToAnotherHolder) {
    const std::string uid = explore_type("low");
    // Realm 8 is one short of what a low mine asks, as realm 9 is never rolled against; that one
    // step makes the raid roll happen.
    add(1, 8);
    post(uid, 1);
    clear_records();
    fake.random.queue_real(0.05);  // raided
    fake.random.queue_real(0.7);   // beasts take it

    const Variant result = mines.monthly_settle();
    // Parsed and dumped again below, so that the text has the same spacing as the dump recorded by
    // the signal handler.
    const char* info = R"({"damage_level":0,"heal_months":0,"is_dead":false})";
    EXPECT_EQ(result["produced_ling_shi"], 5);
    EXPECT_EQ(result["raids"], Variant::parse(std::string(R"([{"mine_uid":"low_0","mine_type":"low","disciple_id":1,
        "damage_info":)") + info + "}]"));
    EXPECT_EQ(status(1), GS::IDLE);
    // A raid on a low mine does no lasting harm: damage level 0 means zero months of rest, so he
    // goes straight back to idle instead of healing.
    EXPECT_EQ(roster.get_disciple(1)->injury_cooldown, 0);
    const Variant mine = mines.get_mine(uid);
    EXPECT_EQ(mine["owner"], "beast");
    EXPECT_EQ(mine["guarded"], false);
    EXPECT_EQ(mine["guard_disciple_id"], -1);
    EXPECT_EQ(mine["months_remaining"], 23);
    EXPECT_EQ(events, (std::vector<std::string>{"raided low_0 low 1 " + Variant::parse(info).dump(),
                                                "owner low_0 player>beast", "guard 1 low_0 off"}));
    EXPECT_EQ(log_texts(), (std::vector<std::string>{"弟子【韩立】在低阶灵石矿驻守时遭遇袭击，轻伤需休养0个月。",
                                                     "矿场月度产出：灵石×5"}));

    // Held by beasts it neither yields nor runs down.
    clear_records();
    const int draws = fake.random.real_draws;
    EXPECT_EQ(mines.monthly_settle()["produced_ling_shi"], 0);
    EXPECT_EQ(months_left(uid), 23);
    EXPECT_EQ(fake.random.real_draws, draws);
    EXPECT_TRUE(log_texts().empty());
}

// The two death rolls sit on either side of the limit: 0.099 kills, while 0.1 itself already
// spares him and costs three months of rest. The month's 100 stones are paid in both cases.
TEST(MineSettle, ARaidOnASupremeMineKillsOneGuardInTenElseHeRestsThreeMonths) {
    struct Case {
        double death_roll;
        int status;
        std::int64_t cooldown;
        const char* line;
    };
    for (const Case& c : {Case{0.099, GS::DEAD, 0, "弟子【韩立】在特级灵石矿激战中不幸陨落……"},
                          Case{0.1, GS::HEAL, 3, "弟子【韩立】在特级灵石矿驻守时遭遇袭击，重伤需休养3个月。"}}) {
        MineGame g;
        const std::string uid = g.explore_type("supreme");
        g.add(1, 59);
        g.post(uid, 1);
        g.clear_records();
        // In the order drawn: two rare finds that miss, the raid that hits, the death roll, and
        // the new owner, where 0.2 gives "sect". Leaving one out would shift the later rolls onto
        // the wrong questions.
        for (double r : {0.9, 0.9, 0.19, c.death_roll, 0.2}) g.fake.random.queue_real(r);
        const int draws = g.fake.random.real_draws;

        const Variant result = g.mines.monthly_settle();
        SCOPED_TRACE(c.line);
        // Both outcomes take five draws, so surviving does not skip the roll for the new owner.
        EXPECT_EQ(g.fake.random.real_draws - draws, 5);
        EXPECT_EQ(result["produced_ling_shi"], 100);
        EXPECT_EQ(result["raids"][0]["damage_info"]["is_dead"], c.status == GS::DEAD);
        const auto d = g.roster.get_disciple(1);
        // The dead stay in the roster with their record; the raid changes the status and does not
        // remove him.
        ASSERT_TRUE(d);
        EXPECT_EQ(d->disciple_status, c.status);
        EXPECT_EQ(d->is_dead, c.status == GS::DEAD);
        EXPECT_EQ(d->injury_cooldown, c.cooldown);
        EXPECT_EQ(g.mines.get_mine(uid)["owner"], "sect");
        EXPECT_EQ(g.log_texts(), (std::vector<std::string>{c.line, "矿场月度产出：灵石×100"}));
    }
}

TEST(MineSettle, AGuardWhoFallsInARaidIsLetGoByHisOtherPostsAtOnce) {
    MineGame g;
    const std::string uid = g.explore_type("supreme");
    g.add(1, 59);
    // Sent out on a chore, then called back: the task still names him.
    auto& hall = *g.services.TaskHallManager;
    hall.restore_data(Variant::parse(R"({"_task_pool":[{"task_id":"c","task_type":"zayi","name":"采药",
        "base_duration":6,"reward_shi":5,"contribution":5}],"_task_id_counter":1,"_task_hall_level":1})"));
    ASSERT_EQ(hall.find_tasks_of(1), std::vector<std::string>{"c"});
    ASSERT_TRUE(g.roster.recall_disciple(1)["ok"].get<bool>());
    g.post(uid, 1);
    g.clear_records();
    for (double r : {0.9, 0.9, 0.19, 0.0, 0.2}) g.fake.random.queue_real(r);  // raided, and he falls

    g.mines.monthly_settle();
    EXPECT_EQ(g.status(1), GS::DEAD);
    EXPECT_TRUE(hall.find_tasks_of(1).empty());
    // The mine itself lets him go once.
    EXPECT_EQ(std::count(g.events.begin(), g.events.end(), "guard 1 " + uid + " off"), 1);
    EXPECT_TRUE(g.mines.get_all_guards().empty());
}

// A guard who fell elsewhere keeps the mine yielding (his presence is not
// asked), is never raided, and is dropped without a word when it runs dry:
// nothing here touches a dead record.
TEST_F(MineTest, ADeadGuardIsNeverRaidedNorTouched) {
    const std::string uid = explore_type("low");
    // Realm 3 is far below the requirement, so a living guard would be rolled against monthly. The
    // unchanged draw counter therefore shows that being dead is what spares him.
    add(1, 3);
    post(uid, 1);
    roster.set_disciple_status(1, GS::DEAD);
    std::vector<std::int64_t> updated;
    // Connected after he was marked dead, so that the change made by the test itself is not
    // counted against the settlement.
    roster.disciple_updated.connect([&updated](std::int64_t id) { updated.push_back(id); });
    clear_records();
    const int draws = fake.random.real_draws;

    for (int month = 0; month < 24; ++month) EXPECT_EQ(mines.monthly_settle()["produced_ling_shi"], 5);
    mines.monthly_settle();
    EXPECT_EQ(fake.random.real_draws, draws);
    EXPECT_EQ(events, std::vector<std::string>{"exhausted low_0 low"});
    EXPECT_TRUE(updated.empty());
    EXPECT_EQ(status(1), GS::DEAD);
}

TEST_F(MineTest, RareFindsOfSeveralMinesAddUpPerItemAfterTheStones) {
    const std::string a = explore_type("high");
    const std::string b = explore_type("high");
    add(1, 40);
    add(2, 40);
    post(a, 1);
    post(b, 2);
    clear_records();
    // Two rolls per mine, first for the vein, then for the marrow. The first mine misses at 0.9
    // and hits at 0.01; the second hits with both 0.049 and 0.0. This gives marrow, vein, marrow.
    for (double r : {0.9, 0.01, 0.049, 0.0}) fake.random.queue_real(r);

    const Variant result = mines.monthly_settle();
    EXPECT_EQ(result["produced_ling_shi"], 60);
    // The summary keeps one entry per find, so the marrow appears twice here; the log line adds
    // equal items together, in the order they were first found.
    EXPECT_EQ(result["produced_items"], Variant::parse(R"([{"item_id":"spirit_marrow_primal","amount":1},
        {"item_id":"vein_low","amount":1},{"item_id":"spirit_marrow_primal","amount":1}])"));
    EXPECT_EQ(resources.get_item_count("spirit_marrow_primal"), 2);
    EXPECT_EQ(resources.get_item_count("vein_low"), 1);
    EXPECT_EQ(log_texts(), std::vector<std::string>{"矿场月度产出：灵石×60、混元灵髓×2、低阶灵脉×1"});
}

// Posting the guard made the mine the player's, and it stays so after he leaves. It therefore runs
// down without paying stones: one guarded month and 23 empty ones bring it from 24 to 0.
TEST_F(MineTest, AWithdrawnGuardStopsTheYieldButNotTheCount) {
    const std::string uid = explore_type("low");
    const std::string others = explore_type("low");
    add(1, 9);
    post(uid, 1);
    mines.monthly_settle();
    ASSERT_TRUE(mines.remove_guard(uid, 1));
    clear_records();

    for (int month = 0; month < 23; ++month) {
        const Variant result = mines.monthly_settle();
        EXPECT_EQ(result["produced_ling_shi"], 0);
        EXPECT_TRUE(result["produced_items"].empty());
    }
    EXPECT_TRUE(log_texts().empty()) << "a month without output writes no line";
    EXPECT_EQ(months_left(uid), 0);

    const Variant last = mines.monthly_settle();
    EXPECT_EQ(last["exhausted"], Variant::parse(R"(["low_0"])"));
    // The vein is paid when the mine works out even though nobody stands guard.
    EXPECT_EQ(resources.get_item_count("vein_low"), 1);
    EXPECT_EQ(log_texts().back(), "矿场月度产出：低阶灵脉×1");
    // No guard signal follows, as there was no one left to release.
    EXPECT_EQ(events, std::vector<std::string>{"exhausted low_0 low"});
    // The mine held by another sect never ran down.
    EXPECT_EQ(months_left(others), 24);
}

TEST_F(MineTest, WithoutTheResourceServiceTheYieldIsCountedAndLoggedOnly) {
    const std::string uid = explore_type("low");
    add(1, 9);
    post(uid, 1);
    // The fixture's reference named resources is bound to this manager, so the rest of the test
    // reads the summary and the log instead.
    services.ResourceManager.reset();
    clear_records();
    EXPECT_EQ(mines.monthly_settle()["produced_ling_shi"], 5);
    EXPECT_EQ(log_texts(), std::vector<std::string>{"矿场月度产出：灵石×5"});
}

// Skipping five months costs the mine one settlement, so 24 becomes 23 and not 19.
TEST_F(MineTest, SkippingSeveralMonthsSettlesTheMinesOnce) {
    const std::string uid = explore_type("low");
    add(1, 9);
    post(uid, 1);
    services.GameTimeManager->skip_months(5);
    // Several frames are run so that a settlement put off to a later frame would show up in the
    // count as well.
    for (int frame = 0; frame < 10; ++frame) services.game_loop.frame(0.0);
    EXPECT_EQ(months_left(uid), 23);
}
