/*
 * Tests the life of a mine up to the monthly settlement: exploring for it, taking it by posting a
 * disciple, withdrawing the guard, and the queries on top. The fixture supplies scripted random
 * rolls, a roster, resources and a list of recorded events, so a test can fix the outcome of a
 * roll and then compare the answer, the mine, the disciple's status, the events and the log lines.
 * Tests that use clear_records call it after their setup, so that only the step under test is
 * compared. Several tests also count the random draws, because a refusal or a certain win must not
 * use up a roll.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "data/palette.h"
#include "managers/mine_manager_fixture.h"

namespace GS = GameData::DISCIPLE_STATUS;

// ---------------------------------------------------------------------------
// Exploration.
// ---------------------------------------------------------------------------

TEST_F(MineTest, ExplorationChargesTheFeeAndNumbersEachTypeFromZero) {
    // The second argument is the roll for the owner: 0.49 gives a rival sect and 0.5 already gives
    // beasts, so the split lies at 0.5 with the boundary on the beasts' side.
    const std::string first = explore_type("low", 0.49);
    const std::string mid = explore_type("mid", 0.5);
    const std::string second = explore_type("low");
    EXPECT_EQ(first, "low_0");
    EXPECT_EQ(mid, "mid_0");
    // Numbers run separately for each type: the mid mine found in between does not use up low_1.
    EXPECT_EQ(second, "low_1");
    // Three explorations at 50 each, taken from a starting stock of 1000.
    EXPECT_EQ(resources.ling_shi, 1000 - 3 * 50);
    EXPECT_TRUE(events.empty());

    const Variant all = mines.get_all_mines();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], Variant::parse(R"({"mine_uid":"low_0","mine_type":"low","owner":"sect","guarded":false,
        "guard_disciple_id":-1,"months_remaining":24,"total_months":24})"));
    EXPECT_EQ(all[1]["owner"], "beast");
    EXPECT_EQ(all[1]["months_remaining"], 48);
    EXPECT_EQ(all[2]["mine_uid"], "low_1");

    const auto lines = log_texts();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "探索发现一座低阶灵石矿，目前被其他宗门占据。");
    EXPECT_EQ(lines[1], "探索发现一座中阶灵石矿，目前被妖兽占据。");
    EXPECT_EQ(log_color(lines[0]), UiStyleManager::C_SCENE_MINE_DISCOVER);
}

TEST_F(MineTest, ExplorationAnswersWithTheFind) {
    // The first roll picks the type and the second the owner. With nobody in the roster the
    // weights add up to 100, so 0.999 becomes 99.9, above the 99 where high ends, and finds a
    // supreme mine.
    const Variant answer = explore(0.999, 0.7);
    EXPECT_EQ(answer, Variant::parse(R"({"ok":true,"reason":"发现一座特级灵石矿！","mine_uid":"supreme_0",
        "mine_type":"supreme"})"));
    EXPECT_EQ(mines.get_mine("supreme_0")["months_remaining"], 120);
}

TEST_F(MineTest, ExplorationWithoutTheFeeTakesNothingAndDrawsNothing) {
    // One stone short of the fee. The refusal has the same fields as a success, with empty strings
    // for the mine.
    resources.ling_shi = 49;
    const Variant answer = mines.explore_new_mine();
    EXPECT_EQ(answer, Variant::parse(R"({"ok":false,"reason":"灵石不足，无法探索","mine_uid":"","mine_type":""})"));
    EXPECT_EQ(resources.ling_shi, 49);
    EXPECT_EQ(fake.random.real_draws, 0);
    EXPECT_TRUE(mines.get_all_mines().empty());
    EXPECT_TRUE(log_texts().empty());
}

TEST_F(MineTest, WorkedOutTypesLeaveTheDrawButTheFeeStaysPaid) {
    // Low worked out: the lowest roll now finds the next type.
    mines.exhausted_counts = {{"low", 10}, {"mid", 0}, {"high", 0}, {"supreme", 0}};
    // With low out of the draw, a roll of 0.0 falls to mid, the next type in order.
    EXPECT_EQ(explore(0.0)["mine_type"], "mid");

    // Now no type is left to find. The fee is still taken because it is charged before the types
    // are looked at, but no roll is drawn, as there is nothing to choose from.
    mines.exhausted_counts = {{"low", 10}, {"mid", 8}, {"high", 5}, {"supreme", 3}};
    const int draws = fake.random.real_draws;
    const std::int64_t before = resources.ling_shi;
    const Variant answer = mines.explore_new_mine();
    EXPECT_FALSE(answer["ok"].get<bool>());
    EXPECT_EQ(answer["reason"], "已无可用矿场");
    EXPECT_EQ(answer["mine_uid"], "");
    EXPECT_EQ(resources.ling_shi, before - 50);
    EXPECT_EQ(fake.random.real_draws, draws);
    // The one mine is the mid mine found by the first exploration.
    EXPECT_EQ(mines.get_all_mines().size(), 1u);
}

// The best living disciple's major realm raises the richer types. For each
// group, a roll just inside each band must find that band's type.
TEST_F(MineTest, RealmGroupOfTheBestLivingDiscipleShiftsTheWeights) {
    struct Case {
        int realm;
        std::array<double, 4> cumulative;  // running sums low, mid, high, supreme
    };
    const std::array<const char*, 4> types{"low", "mid", "high", "supreme"};
    // Eight cases with four explorations each cost 32 * 50 = 1600, more than the usual 1000.
    resources.ling_shi = 100000;
    // The pointer is kept so that each case can change the realm in place instead of adding
    // another disciple.
    auto best = add(1, 0);
    // If this disciple counted after death, the cases would all use the weights of realm 69 and
    // the lower groups would fail.
    add(2, 69);
    roster.set_disciple_status(2, GS::DEAD);  // a dead 大乘 counts for nothing
    for (const Case& c : {Case{0, {80, 95, 99, 100}}, Case{9, {80, 95, 99, 100}}, Case{10, {80, 100, 104, 105}},
                          Case{29, {80, 105, 114, 115}}, Case{39, {80, 105, 114, 115}},
                          Case{40, {80, 110, 129, 135}}, Case{59, {80, 110, 129, 135}},
                          Case{69, {80, 120, 149, 165}}}) {
        best->realm = c.realm;
        const double total = c.cumulative[3];
        for (std::size_t i = 0; i < 4; ++i) {
            // Lands half a unit inside the upper end of the band. For mid at realm 10 this is (100
            // - 0.5) / 105, about 0.948, which scales back to 99.5: above low's 80 and within
            // mid's 100.
            const double roll = (c.cumulative[i] - 0.5) / total;
            EXPECT_EQ(explore(roll)["mine_type"], types[i]) << "realm " << c.realm << " roll " << roll;
        }
    }
}

TEST_F(MineTest, RollOnABoundaryTakesTheEarlierType) {
    // Makes sure the product is exactly 80 in floating point, as otherwise the next line would not
    // be testing the boundary. A type's band includes its upper end: 80 is still low, and 95 is
    // still mid.
    ASSERT_EQ(0.8 * 100.0, 80.0);
    EXPECT_EQ(explore(0.8)["mine_type"], "low");
    EXPECT_EQ(explore(0.95)["mine_type"], "mid");
}

// ---------------------------------------------------------------------------
// Taking a mine.
// ---------------------------------------------------------------------------

TEST_F(MineTest, AssignRefusalsNameTheirReasonAndDrawNothing) {
    const std::string uid = explore_type("low");
    // Realm 20 is well above what a low mine asks for, so none of the refusals below can come from
    // weakness.
    add(1, 20);
    add(2, 20);
    roster.set_disciple_status(2, GS::DEAD);
    add(3, 20);
    roster.set_disciple_status(3, GS::TASK);
    // Two months of recovery are still outstanding, so this disciple counts as busy, just like the
    // one on a task.
    add(4, 20)->injury_cooldown = 2;
    roster.set_disciple_status(4, GS::HEAL);
    clear_records();
    // Taken after the setup, because exploring has already used rolls of its own.
    const int draws = fake.random.real_draws;

    struct Case {
        std::string uid;
        std::int64_t id;
        const char* reason;
    };
    for (const Case& c : {Case{"low_9", 1, "矿场不存在"}, Case{uid, 9, "弟子不存在"}, Case{uid, 2, "弟子已陨落"},
                          Case{uid, 3, "弟子正忙，无法驻守"}, Case{uid, 4, "弟子正忙，无法驻守"}}) {
        const Variant answer = mines.assign_guard(c.uid, c.id);
        // Refusals keep the full shape of the answer, with seized false and an empty damage_info,
        // so callers can read the fields without checking ok first.
        EXPECT_EQ(answer, Variant::parse(std::string(R"({"ok":false,"reason":")") + c.reason +
                                         R"(","seized":false,"damage_info":{}})"))
            << c.id;
    }
    EXPECT_EQ(fake.random.real_draws, draws);
    EXPECT_EQ(mines.get_mine(uid)["owner"], "sect");
    EXPECT_EQ(status(2), GS::DEAD);
    EXPECT_EQ(status(3), GS::TASK);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(log_texts().empty());
}

TEST_F(MineTest, ARealmAtTheRequirementTakesTheMineForSure) {
    const std::string uid = explore_type("low");
    // Realm 9 is exactly what a low mine requires; meeting it is enough, and no roll is drawn.
    add(7, 9);
    clear_records();
    const int draws = fake.random.real_draws;

    const Variant answer = mines.assign_guard(uid, 7);
    EXPECT_EQ(answer, Variant::parse(R"({"ok":true,"reason":"成功夺取矿场！","seized":true,"damage_info":{}})"));
    EXPECT_EQ(fake.random.real_draws, draws);
    EXPECT_EQ(status(7), GS::MINE_GUARD);
    const Variant mine = mines.get_mine(uid);
    EXPECT_EQ(mine["owner"], "player");
    EXPECT_EQ(mine["guarded"], true);
    EXPECT_EQ(mine["guard_disciple_id"], 7);
    // The change of owner is announced before the guard is posted, so a listener told of the guard
    // already knows whose mine it is.
    EXPECT_EQ(events, (std::vector<std::string>{"owner low_0 sect>player", "guard 7 low_0 on"}));
    ASSERT_EQ(log_texts(), std::vector<std::string>{"弟子【韩立】成功夺取低阶灵石矿！"});
    EXPECT_EQ(log_color(log_texts()[0]), UiStyleManager::C_SCENE_MINE_CAPTURE);
}

TEST_F(MineTest, BelowTheRequirementARollAtTheRaidChanceStillWins) {
    const std::string uid = explore_type("low", 0.9);
    add(7, 8);
    clear_records();
    // The attempt is beaten off only when the roll is strictly below the raid chance, so 0.1
    // against 0.1 wins. The answer speaks of a narrow win, while the log line is the same as for a
    // certain one.
    fake.random.queue_real(0.1);  // not below 0.1
    const Variant answer = mines.assign_guard(uid, 7);
    EXPECT_EQ(answer["reason"], "险胜夺取矿场！");
    EXPECT_TRUE(answer["seized"].get<bool>());
    EXPECT_EQ(status(7), GS::MINE_GUARD);
    EXPECT_EQ(events, (std::vector<std::string>{"owner low_0 beast>player", "guard 7 low_0 on"}));
    EXPECT_EQ(log_texts(), std::vector<std::string>{"弟子【韩立】成功夺取低阶灵石矿！"});
}

// A beaten-off attempt: the blow of the mine's damage level, the mine left as
// it was.
TEST(MineAssign, BeatenOffAttemptsHurtByTheMinesDamageLevel) {
    struct Case {
        const char* type;
        int realm;
        std::vector<double> rolls;  // raid roll, then the death roll where the level has one
        int status;
        std::int64_t cooldown;
        const char* damage_info;
        const char* line;
    };
    // Each realm is one short of what its mine requires, and each first roll is below the raid
    // chance of its type. Damage level 0 leaves the disciple idle, level 1 costs one month and
    // level 2 three. Level 3 rolls again for death: 0.1 survives with three months, 0.09 kills.
    // The dead disciple has no cooldown, although damage_info still names the three months.
    const std::vector<Case> cases{
        {"low", 8, {0.05}, GS::IDLE, 0, R"({"damage_level":0,"heal_months":0,"is_dead":false})",
         "弟子【韩立】在低阶灵石矿驻守时遭遇袭击，轻伤需休养0个月。"},
        {"mid", 19, {0.149}, GS::HEAL, 1, R"({"damage_level":1,"heal_months":1,"is_dead":false})",
         "弟子【韩立】在中阶灵石矿驻守时遭遇袭击，轻伤需休养1个月。"},
        {"high", 39, {0.1}, GS::HEAL, 3, R"({"damage_level":2,"heal_months":3,"is_dead":false})",
         "弟子【韩立】在高阶灵石矿驻守时遭遇袭击，重伤需休养3个月。"},
        {"supreme", 59, {0.1, 0.1}, GS::HEAL, 3, R"({"damage_level":3,"heal_months":3,"is_dead":false})",
         "弟子【韩立】在特级灵石矿驻守时遭遇袭击，重伤需休养3个月。"},
        {"supreme", 59, {0.1, 0.09}, GS::DEAD, 0, R"({"damage_level":3,"heal_months":3,"is_dead":true})",
         "弟子【韩立】在特级灵石矿激战中不幸陨落……"},
    };
    for (const Case& c : cases) {
        // A new game for each case, so that numbering, events and any rolls left over do not carry
        // into the next one.
        MineGame g;
        const std::string uid = g.explore_type(c.type);
        g.add(5, c.realm);
        std::vector<std::int64_t> removed;
        g.roster.disciple_removed.connect([&removed](std::int64_t id) { removed.push_back(id); });
        g.clear_records();
        for (double r : c.rolls) g.fake.random.queue_real(r);
        const int draws = g.fake.random.real_draws;

        const Variant answer = g.mines.assign_guard(uid, 5);
        SCOPED_TRACE(std::string(c.type) + " " + c.damage_info);
        // Shows that the death roll is drawn at level 3 only; an extra draw elsewhere would shift
        // the rolls that follow it.
        EXPECT_EQ(g.fake.random.real_draws - draws, static_cast<int>(c.rolls.size()));
        // ok says that the attempt took place, not that it succeeded; seized carries the outcome.
        EXPECT_TRUE(answer["ok"].get<bool>());
        EXPECT_FALSE(answer["seized"].get<bool>());
        EXPECT_EQ(answer["reason"], "争夺失败，弟子受伤");
        EXPECT_EQ(answer["damage_info"], Variant::parse(c.damage_info));

        const auto d = g.roster.get_disciple(5);
        ASSERT_TRUE(d) << "a fallen guard stays in the roster";
        EXPECT_EQ(d->disciple_status, c.status);
        EXPECT_EQ(d->is_dead, c.status == GS::DEAD);
        EXPECT_EQ(d->injury_cooldown, c.cooldown);
        // Death changes the record but does not take it out of the roster, so the removal signal
        // must stay silent.
        EXPECT_TRUE(removed.empty());

        const Variant mine = g.mines.get_mine(uid);
        EXPECT_EQ(mine["owner"], "sect");
        EXPECT_EQ(mine["guarded"], false);
        EXPECT_EQ(mine["guard_disciple_id"], -1);
        EXPECT_EQ(g.events, std::vector<std::string>{"raided " + uid + " " + c.type + " 5 " +
                                                     Variant::parse(c.damage_info).dump()});
        ASSERT_EQ(g.log_texts(), std::vector<std::string>{c.line});
        EXPECT_EQ(g.log_color(c.line), c.status == GS::DEAD ? UiStyleManager::C_SCENE_MINE_DEATH
                                                            : UiStyleManager::C_SCENE_MINE_INJURED);
    }
}

TEST_F(MineTest, RetakingAMineOfTheSectNamesThePlayerAsBothOwners) {
    const std::string uid = explore_type("low");
    add(1, 9);
    add(2, 9, "厉飞雨");
    post(uid, 1);
    // Withdrawing the guard leaves the mine with the player, so the second taking starts from
    // player and still announces a change of owner.
    ASSERT_TRUE(mines.remove_guard(uid, 1));
    clear_records();
    post(uid, 2);
    EXPECT_EQ(events, (std::vector<std::string>{"owner low_0 player>player", "guard 2 low_0 on"}));
}

// A mine that already has a guard: the newcomer's success withdraws the old
// guard first, so nobody stays posted to a mine that names someone else.
TEST_F(MineTest, TakingAGuardedMineWithdrawsTheOldGuard) {
    const std::string uid = explore_type("low");
    add(1, 9);
    add(2, 9, "厉飞雨");
    post(uid, 1);
    clear_records();

    post(uid, 2);
    EXPECT_EQ(status(1), GS::IDLE);
    EXPECT_EQ(status(2), GS::MINE_GUARD);
    // The old guard's leaving comes first, then the owner, then the new guard, so a listener never
    // sees two guards at the same mine.
    EXPECT_EQ(events,
              (std::vector<std::string>{"guard 1 low_0 off", "owner low_0 player>player", "guard 2 low_0 on"}));
    const Variant guards = mines.get_all_guards();
    ASSERT_EQ(guards.size(), 1u);
    EXPECT_EQ(guards[0]["disciple_id"], 2);
}

TEST_F(MineTest, ABeatenOffAttemptOnAGuardedMineLeavesTheOldGuardInPlace) {
    const std::string uid = explore_type("low");
    add(1, 9);
    // One realm short, so the attempt is rolled for even though the mine already belongs to the
    // player. The 0.05 queued below is under the raid chance and the newcomer is beaten off.
    add(2, 8, "厉飞雨");
    post(uid, 1);
    fake.random.queue_real(0.05);
    EXPECT_FALSE(mines.assign_guard(uid, 2)["seized"].get<bool>());
    EXPECT_EQ(status(1), GS::MINE_GUARD);
    EXPECT_EQ(mines.get_mine(uid)["guard_disciple_id"], 1);
    EXPECT_EQ(mines.get_mine(uid)["guarded"], true);
}

// ---------------------------------------------------------------------------
// Withdrawing a guard.
// ---------------------------------------------------------------------------

TEST_F(MineTest, RemoveGuardRefusesAnotherMineOrDiscipleAndChangesNothing) {
    const std::string held = explore_type("low");
    const std::string other = explore_type("low");
    add(1, 9);
    add(2, 9);
    post(held, 1);
    clear_records();

    // The mine and its guard must match: disciple 2 is not the one posted here.
    EXPECT_FALSE(mines.remove_guard(held, 2));
    // An unguarded mine stores -1 as its guard, so this id does match; the call is refused because
    // the mine is not the player's.
    EXPECT_FALSE(mines.remove_guard(other, -1));  // held by another sect
    EXPECT_FALSE(mines.remove_guard("low_7", 1));
    EXPECT_EQ(status(1), GS::MINE_GUARD);
    EXPECT_EQ(mines.get_mine(held)["guard_disciple_id"], 1);
    EXPECT_TRUE(events.empty());
}

TEST_F(MineTest, RemoveGuardFreesTheGuardAndKeepsTheMine) {
    const std::string uid = explore_type("low");
    add(1, 9);
    post(uid, 1);
    clear_records();

    EXPECT_TRUE(mines.remove_guard(uid, 1));
    EXPECT_EQ(status(1), GS::IDLE);
    const Variant mine = mines.get_mine(uid);
    EXPECT_EQ(mine["owner"], "player");
    EXPECT_EQ(mine["guarded"], false);
    // The guard id goes back to -1 together with the guarded flag; both fields have to change at
    // the same time to agree.
    EXPECT_EQ(mine["guard_disciple_id"], -1);
    EXPECT_EQ(events, std::vector<std::string>{"guard 1 low_0 off"});
    EXPECT_TRUE(mines.get_all_guards().empty());
}

TEST_F(MineTest, RemoveGuardOfAFallenGuardClearsThePostSilently) {
    const std::string fallen_at = explore_type("low");
    add(1, 9);
    post(fallen_at, 1);
    roster.set_disciple_status(1, GS::DEAD);  // fell elsewhere, stays as a dead record
    std::vector<std::int64_t> updated;
    // Connected after the death has been set, so anything collected here would come from
    // remove_guard itself.
    roster.disciple_updated.connect([&updated](std::int64_t id) { updated.push_back(id); });
    clear_records();

    EXPECT_TRUE(mines.remove_guard(fallen_at, 1));
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(updated.empty());
    // The post is cleared, but the status is not set to idle, which would bring a dead disciple
    // back to work.
    EXPECT_EQ(status(1), GS::DEAD);
    EXPECT_TRUE(mines.get_all_guards().empty());
}

TEST_F(MineTest, AGuardWhoDiesOrIsExpelledLeavesHisMineAtOnce) {
    const std::string died_at = explore_type("low");
    const std::string left_at = explore_type("low");
    add(1, 9);
    add(2, 9);
    post(died_at, 1);
    post(left_at, 2);
    clear_records();
    // Inside the month's bulk mode, which holds back every roster notice.
    roster.start_bulk_settle();
    roster.kill_disciple(1);
    roster.kick_out_disciple(2);
    // Checked before the bulk mode ends, so the posts were cleared by the death and the expulsion
    // themselves and not by a notice sent later.
    EXPECT_EQ(events, (std::vector<std::string>{"guard 1 low_0 off", "guard 2 low_1 off"}));
    EXPECT_TRUE(mines.get_all_guards().empty());
    roster.end_bulk_settle();

    // The mines stay the sect's, yield nothing and take a new guard.
    for (const auto& uid : {died_at, left_at}) EXPECT_EQ(mines.get_mine(uid)["owner"], "player");
    // An unguarded mine yields nothing, so a month's settlement must leave the stock as it was.
    const auto stones = resources.get_ling_shi();
    mines.monthly_settle();
    EXPECT_EQ(resources.get_ling_shi(), stones);
    add(3, 9);
    post(died_at, 3);
}

TEST_F(MineTest, RemoveGuardLeavesAStatusOtherThanGuardAlone) {
    const std::string uid = explore_type("low");
    add(1, 9);
    post(uid, 1);
    roster.set_disciple_status(1, GS::TASK);
    EXPECT_TRUE(mines.remove_guard(uid, 1));
    // Only a disciple who still has the guard status is set to idle; the task given in the
    // meantime must not be lost.
    EXPECT_EQ(status(1), GS::TASK);
}

TEST_F(MineTest, RecallingAGuardWithdrawsHimFromHisMine) {
    // An extra mine without a guard, so the recall has to find the disciple's own mine, low_1, and
    // cannot simply take the first.
    explore_type("low");
    const std::string uid = explore_type("low");
    add(1, 9);
    post(uid, 1);
    clear_records();

    EXPECT_EQ(roster.recall_disciple(1)["ok"], true);
    EXPECT_EQ(status(1), GS::IDLE);
    EXPECT_EQ(mines.get_mine(uid)["guarded"], false);
    EXPECT_EQ(mines.get_mine(uid)["owner"], "player");
    EXPECT_EQ(events, std::vector<std::string>{"guard 1 low_1 off"});
}

// ---------------------------------------------------------------------------
// Queries.
// ---------------------------------------------------------------------------

TEST_F(MineTest, QueriesCountOwnersGuardsAndIdleDisciples) {
    // Owner rolls of 0.1 and 0.9 give two sect mines and one held by beasts; posting disciple 1
    // then turns the first into the player's.
    const std::string a = explore_type("low", 0.1);
    explore_type("mid", 0.1);
    explore_type("low", 0.9);
    add(1, 9);
    add(2, 0);
    add(3, 0);
    roster.set_disciple_status(3, GS::DEAD);
    post(a, 1);
    mines.exhausted_counts = {{"low", 2}, {"mid", 1}, {"high", 0}, {"supreme", 0}};

    // The exhausted total adds up the counts over the types, here 2 + 1.
    EXPECT_EQ(mines.get_mine_stats(), Variant::parse(R"({"total":3,"player_owned":1,"sect_owned":1,
        "beast_owned":1,"exhausted_total":3})"));
    EXPECT_EQ(mines.get_all_guards(), Variant::parse(R"([{"disciple_id":1,"mine_uid":"low_0","mine_type":"low",
        "mine_owner":"player"}])"));
    // Disciple 1 is on guard and disciple 3 is dead, which leaves only disciple 2.
    EXPECT_EQ(mines.get_idle_disciple_count(), 1);

    // Changing the returned list must not reach the manager's own mines.
    Variant copy = mines.get_all_mines();
    copy[0]["owner"] = "beast";
    EXPECT_EQ(mines.get_mine(a)["owner"], "player");
    EXPECT_EQ(mines.get_mine("nope"), Variant::object());
}

TEST_F(MineTest, MissingServicesAreNamedOrSkipped) {
    const std::string uid = explore_type("low");
    add(1, 9);
    post(uid, 1);
    services.DiscipleManager.reset();
    EXPECT_EQ(mines.assign_guard(uid, 1)["reason"], "弟子管理器未就绪");
    // The mine is looked up before the roster is needed, so an unknown mine is named even while
    // the roster is gone.
    EXPECT_EQ(mines.assign_guard("low_5", 1)["reason"], "矿场不存在");
    // Without a roster the guard cannot be released, so the call is refused and the post stays as
    // it was, instead of being half cleared.
    EXPECT_FALSE(mines.remove_guard(uid, 1));
    EXPECT_EQ(mines.get_mine(uid)["guard_disciple_id"], 1);
    EXPECT_EQ(mines.get_idle_disciple_count(), 0);

    services.ResourceManager.reset();
    EXPECT_EQ(mines.explore_new_mine()["reason"], "资源管理器未就绪");
    // The failed exploration added nothing; the one mine is from the setup.
    EXPECT_EQ(mines.get_all_mines().size(), 1u);
}
