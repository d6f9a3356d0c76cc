/*
 * Puts a roster of disciples through breakthroughs, healing, death, expulsion and recall, then
 * checks the record, the log lines and the signals that result. The fixture builds fresh services
 * on a fake platform for every test and listens to three roster signals. Chance is scripted: a
 * test queues its draws before the call that uses them, and int_ranges shows how many draws were
 * asked for. Tests hold the shared pointer that add returns, so a record can still be read after
 * it has left the roster. The signal recorders keep growing through a test, so they are cleared
 * where the setup would blur a count.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/platform_fakes.h"
#include "data/game_data_core.h"
#include "managers/alchemy_manager.h"
#include "managers/disciple_manager.h"
#include "managers/field_manager.h"
#include "managers/log_manager.h"
#include "managers/mine_manager.h"
#include "services.h"

namespace GS = GameData::DISCIPLE_STATUS;

namespace {

struct LifecycleTest : ::testing::Test {
    LifecycleTest() {
        // The services start before the recorders connect, so signals raised while starting are
        // not counted.
        services.start_all();
        roster.disciple_list_changed.connect([this] { ++list_changed; });
        roster.disciple_removed.connect([this](std::int64_t id) { removed.push_back(id); });
        roster.disciple_updated.connect([this](std::int64_t id) { updated.push_back(id); });
    }

    // A disciple without traits that move the chance: 80 at 练气一层.
    std::shared_ptr<DiscipleData> add(std::int64_t id, int realm = 0, std::string name = "林宸") {
        auto d = std::make_shared<DiscipleData>(&services, id, std::move(name), std::vector<int>{0},
                                                std::vector<TalentEntry>{}, "凡胎", 0, "男");
        // The realm is written straight into the record, so the cached attributes, which depend on
        // it, must be marked stale by hand.
        d->realm = realm;
        d->mark_attr_cache_dirty();
        EXPECT_TRUE(roster.add_disciple(d));
        // Drops the notices raised by adding, so a test counts its own. The other two recorders
        // are left alone, and adding a second disciple halfway also sets this counter back to 0.
        list_changed = 0;
        return d;
    }

    // The cap is an integer while experience is a double; the cast lets tests take fractions of
    // it, such as the half that a failure costs.
    static double cap(const DiscipleData& d) { return static_cast<double>(d.get_realm_cap()); }

    // Sees the lines still queued in the log manager, oldest first, and leaves the queue as it is,
    // so it can be called repeatedly in one test.
    std::vector<std::string> log_texts() const {
        std::vector<std::string> out;
        for (const auto& e : services.LogManager->queued_entries()) out.push_back(e["text"].get<std::string>());
        return out;
    }

    // The order of these members matters: services takes its platform from fake, and roster is
    // bound to the manager that services holds, so each must be declared after the one it uses.
    // Destruction runs the other way, so the recorders at the end go first.
    FakePlatform fake;
    Services services{fake.platform()};
    DiscipleManagerBase& roster = *services.DiscipleManager;
    int list_changed = 0;
    std::vector<std::int64_t> removed, updated;
};

}  // namespace

// ---------------------------------------------------------------------------
// Breakthrough on command.
// ---------------------------------------------------------------------------

TEST_F(LifecycleTest, CommandRefusalsNameTheirReason) {
    add(1);
    // This record stays in the roster with the dead flag set, and must get the same answer as id
    // 9, which was never added.
    add(2)->is_dead = true;
    auto top = add(3, GameData::REALM_MAX);
    // Far more experience than needed, so the refusal can come from the realm alone.
    top->cultivation_exp = 1e12;
    auto short_one = add(4);
    short_one->cultivation_exp = cap(*short_one) - 1.0;

    struct Case {
        std::int64_t id;
        const char* reason;
    };
    for (const Case& c : {Case{9, "弟子不存在"}, Case{2, "弟子不存在"}, Case{3, "已达最高境界"}, Case{4, "修为不足"}}) {
        const Variant answer = roster.attempt_breakthrough(c.id);
        EXPECT_FALSE(answer["ok"].get<bool>()) << c.id;
        // A refusal reports realm 0 whatever the disciple's real realm is; the third case stands
        // at REALM_MAX. Callers must look at ok before using new_realm.
        EXPECT_EQ(answer["new_realm"], 0) << c.id;
        EXPECT_EQ(answer["reason"], c.reason) << c.id;
    }
    // A refused command must not draw, or it would shift every later result of a seeded game.
    EXPECT_TRUE(fake.random.int_ranges.empty());
    EXPECT_EQ(list_changed, 0);
    EXPECT_TRUE(updated.empty());
    EXPECT_FALSE(roster.can_breakthrough(nullptr));
    EXPECT_FALSE(roster.can_breakthrough(top.get()));
    EXPECT_FALSE(roster.can_breakthrough(short_one.get()));
}

TEST_F(LifecycleTest, ExperienceEqualToTheCapBreaksThrough) {
    auto d = add(1);
    ASSERT_EQ(d->get_realm_cap(), 100);
    d->cultivation_exp = 130.0;
    d->break_fail_stack = 4;
    EXPECT_TRUE(roster.can_breakthrough(d.get()));
    fake.random.queue_int(79);  // below the chance 80 + 4 x 5

    const Variant answer = roster.attempt_breakthrough(1);
    EXPECT_EQ(answer, Variant::parse(R"({"ok": true, "new_realm": 1, "reason": ""})"));
    EXPECT_EQ(fake.random.int_ranges.back(), (std::pair<std::int64_t, std::int64_t>{0, 99}));
    EXPECT_EQ(d->realm, 1);
    // Success takes one cap and keeps the rest: 130 - 100 = 30. The failure stack starts again
    // from 0.
    EXPECT_DOUBLE_EQ(d->cultivation_exp, 30.0);
    EXPECT_EQ(d->break_fail_stack, 0);
    EXPECT_EQ(updated, std::vector<std::int64_t>{1});
    EXPECT_EQ(list_changed, 1);
    // The caller logs a commanded breakthrough, not the roster.
    EXPECT_TRUE(log_texts().empty());
}

TEST_F(LifecycleTest, AFailedCommandCostsHalfACapAndRaisesTheNextChance) {
    auto d = add(1);
    d->cultivation_exp = 100.0;
    // A draw succeeds when it is below the chance, so at chance 80 the value 80 is the lowest that
    // fails.
    fake.random.queue_int(80);
    const Variant answer = roster.attempt_breakthrough(1);
    EXPECT_FALSE(answer["ok"].get<bool>());
    EXPECT_EQ(answer["reason"], "突破失败，损失部分修为");
    EXPECT_EQ(d->realm, 0);
    // The loss is half the cap: 100 - 50 = 50. The failure also adds 5 to the next chance, 80 + 5
    // = 85.
    EXPECT_DOUBLE_EQ(d->cultivation_exp, 50.0);
    EXPECT_EQ(d->break_fail_stack, 1);
    EXPECT_EQ(d->get_break_chance(), 85);
    EXPECT_EQ(updated, std::vector<std::int64_t>{1});
    EXPECT_EQ(list_changed, 1);

    // At 练气大圆满 (35) the stack stops at ten and the bonus at 50.
    auto late = add(2, 9);
    // Twelve failures go two past the stack's limit of ten. Experience is refilled each round
    // because a failure leaves it below the cap, and the next command would be refused without a
    // draw. The final chance is 35 + 50 = 85, so a draw of 99 fails in every round.
    for (int i = 0; i < 12; ++i) {
        late->cultivation_exp = cap(*late);
        fake.random.queue_int(99);
        EXPECT_FALSE(roster.attempt_breakthrough(2)["ok"].get<bool>());
    }
    EXPECT_EQ(late->break_fail_stack, 10);
    EXPECT_EQ(late->get_break_chance(), 85);
    EXPECT_DOUBLE_EQ(late->cultivation_exp, cap(*late) * 0.5);
}

TEST_F(LifecycleTest, AnAdvertisementAddsThirtyUpToCertainty) {
    auto sure = add(1);
    sure->cultivation_exp = 100.0;
    // 80 + 30 passes 100, so even the highest possible draw succeeds.
    fake.random.queue_int(99);
    EXPECT_TRUE(roster.attempt_breakthrough(1, true)["ok"].get<bool>());

    // 大乘 ninth layer: the formula gives -20, so only the bonus is left.
    auto hopeless = add(2, 68);
    ASSERT_EQ(hopeless->get_break_chance(), 0);
    // Three caps pay for both attempts that follow: the failure costs half a cap and the success a
    // whole one.
    hopeless->cultivation_exp = cap(*hopeless) * 3;
    fake.random.queue_int(30);
    EXPECT_FALSE(roster.attempt_breakthrough(2, true)["ok"].get<bool>());
    // Shows that the bonus is added after the chance is floored at 0. The failure before has
    // raised the stack to 1, so the formula gives -20 + 5 = -15, floored to 0, plus 30 is 30, and
    // 29 passes. Adding before the floor would give 15, and 29 would fail.
    fake.random.queue_int(29);
    EXPECT_EQ(roster.attempt_breakthrough(2, true)["new_realm"], 69);
    fake.random.queue_int(0);
    EXPECT_FALSE(roster.attempt_breakthrough(2, false)["ok"].get<bool>());
}

TEST_F(LifecycleTest, ANewMajorRealmAddsFiveHundredYears) {
    auto d = add(1, 9);
    // Both lifespans are read before the breakthrough because the gain is checked as a difference:
    // the remaining years and the base grow by the same 500.
    const double lifespan = d->lifespan;
    const double base = d->base_lifespan;
    d->cultivation_exp = cap(*d);
    fake.random.queue_int(0);
    ASSERT_TRUE(roster.attempt_breakthrough(1)["ok"].get<bool>());
    EXPECT_EQ(d->realm, 10);
    EXPECT_DOUBLE_EQ(d->lifespan, lifespan + 500.0);
    EXPECT_DOUBLE_EQ(d->base_lifespan, base + 500.0);
    // The attribute cache follows the new realm's multiplier.
    EXPECT_DOUBLE_EQ(d->calc_final_attr(GameData::ATTR::CULTIVATION_SPEED), 5.0 * 2.5);

    // The cap belongs to the realm, so it is read again at realm 10. The step to 11 stays inside
    // the major realm and must add no years.
    d->cultivation_exp = cap(*d);
    fake.random.queue_int(0);
    ASSERT_TRUE(roster.attempt_breakthrough(1)["ok"].get<bool>());
    EXPECT_DOUBLE_EQ(d->lifespan, lifespan + 500.0);
}

// ---------------------------------------------------------------------------
// Automatic breakthrough.
// ---------------------------------------------------------------------------

TEST_F(LifecycleTest, AutomaticBreakthroughsLogOnlyMajorRealms) {
    auto d = add(1, 9);
    d->cultivation_exp = cap(*d);
    fake.random.queue_int(0);
    EXPECT_TRUE(roster.auto_breakthrough(*d));
    EXPECT_EQ(d->realm, 10);
    // A new major realm writes two lines, the result first and the announcement second.
    ASSERT_EQ(log_texts().size(), 2u);
    EXPECT_EQ(log_texts()[0], "[突破成功] 林宸 从练气突破至筑基");
    EXPECT_EQ(log_texts()[1], "【突破喜讯】林宸 成功突破至 筑基！");

    // 10 -> 11 is only a layer.
    d->cultivation_exp = cap(*d);
    fake.random.queue_int(0);
    EXPECT_TRUE(roster.auto_breakthrough(*d));
    EXPECT_EQ(d->realm, 11);
    EXPECT_EQ(log_texts().size(), 2u);
    // The roster raises nothing: the settlement refreshes at its end.
    EXPECT_EQ(list_changed, 0);
    EXPECT_TRUE(updated.empty());
}

TEST_F(LifecycleTest, AutomaticFailuresLogOnlyAttemptsAtAMajorRealm) {
    auto at_19 = add(1, 19, "甲");
    at_19->cultivation_exp = cap(*at_19);
    // One queued draw is enough: the failure leaves half a cap, which ends the automatic attempts.
    fake.random.queue_int(99);
    EXPECT_FALSE(roster.auto_breakthrough(*at_19));
    EXPECT_EQ(at_19->realm, 19);
    EXPECT_EQ(at_19->break_fail_stack, 1);
    EXPECT_EQ(log_texts(), std::vector<std::string>{"[突破失败] 甲 冲击金丹境界失败"});

    // From 19 the next step is a new major realm, from 20 it is just another layer, so this
    // failure must leave the log at one line.
    auto at_20 = add(2, 20, "乙");
    at_20->cultivation_exp = cap(*at_20);
    fake.random.queue_int(99);
    roster.auto_breakthrough(*at_20);
    EXPECT_EQ(log_texts().size(), 1u);
}

TEST_F(LifecycleTest, AutomaticBreakthroughKeepsTryingWhileTheCapIsReached) {
    auto d = add(1);
    const auto& caps = GameData::REALM_EXP_CAP();
    // Enough for two layers and the half cap a failure at layer 2 costs.
    d->cultivation_exp = static_cast<double>(caps[0]) + static_cast<double>(caps[1]) * 1.5 + 1.0;
    // With caps c0 and c1 the stock is c0 + 1.5 c1 + 1. The success takes c0, the failure 0.5 c1
    // and the second success c1, which leaves 1. The answer is true although one attempt failed.
    for (int draw : {0, 99, 0}) fake.random.queue_int(draw);  // success, failure, success
    EXPECT_TRUE(roster.auto_breakthrough(*d));
    EXPECT_EQ(d->realm, 2);
    EXPECT_EQ(d->break_fail_stack, 0);
    EXPECT_EQ(fake.random.int_ranges.size(), 3u);
    EXPECT_DOUBLE_EQ(d->cultivation_exp, 1.0);

    auto top = add(2, GameData::REALM_MAX);
    top->cultivation_exp = 1e15;
    EXPECT_FALSE(roster.auto_breakthrough(*top));
    // The count is still three: at the top realm no draw is made, however much experience there
    // is.
    EXPECT_EQ(fake.random.int_ranges.size(), 3u);
}

// ---------------------------------------------------------------------------
// Healing.
// ---------------------------------------------------------------------------

TEST_F(LifecycleTest, HealingCountsDownOnlyHealingDisciples) {
    struct Case {
        int status;
        std::int64_t cooldown;
        int ticks_to_idle;  // 0: never
    };
    // A healing disciple whose count is already 0 is never released by the tick, and a count on a
    // disciple with another status does not move.
    const std::vector<Case> cases{{GS::HEAL, 1, 1}, {GS::HEAL, 3, 3}, {GS::HEAL, 0, 0}, {GS::TASK, 2, 0}};
    std::vector<std::shared_ptr<DiscipleData>> records;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        auto d = add(static_cast<std::int64_t>(i + 1));
        roster.set_disciple_status(d->id, cases[i].status);
        d->injury_cooldown = cases[i].cooldown;
        records.push_back(d);
    }
    auto dead = add(9);
    roster.set_disciple_status(9, GS::DEAD);
    dead->injury_cooldown = 2;
    list_changed = 0;

    // The fourth tick goes one past the longest count, to show that a healed disciple's count
    // stays at 0 and does not go negative.
    for (int tick = 1; tick <= 4; ++tick) {
        roster.tick_injury_cooldown();
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const bool idle = cases[i].ticks_to_idle != 0 && tick >= cases[i].ticks_to_idle;
            EXPECT_EQ(records[i]->disciple_status, idle ? GS::IDLE : cases[i].status) << i << " tick " << tick;
        }
    }
    EXPECT_EQ(records[1]->injury_cooldown, 0);
    EXPECT_EQ(records[3]->injury_cooldown, 2);
    EXPECT_EQ(dead->injury_cooldown, 2);
    // One notice for each tick that healed someone (ticks 1 and 3).
    EXPECT_EQ(list_changed, 2);
    EXPECT_EQ(roster.get_idle_disciples().size(), 2u);
    // The one left is the disciple who was healing with a count of 0.
    EXPECT_EQ(roster.get_available_disciples(GS::HEAL).size(), 1u);
}

// ---------------------------------------------------------------------------
// Death and expulsion.
// ---------------------------------------------------------------------------

TEST_F(LifecycleTest, DeathMarksTheRecordAndTakesItOutOfTheRoster) {
    auto d = add(1, 0, "苏瑶");
    d->cultivation_exp = 55.0;
    d->is_working = true;
    // Gives him a post first, so the test also shows that death takes him off the list kept for
    // that status.
    roster.set_disciple_status(1, GS::TASK);
    list_changed = 0;
    updated.clear();

    EXPECT_TRUE(roster.kill_disciple(1));
    EXPECT_TRUE(d->is_dead);
    EXPECT_EQ(d->disciple_status, GS::DEAD);
    EXPECT_FALSE(d->is_working);
    EXPECT_DOUBLE_EQ(d->lifespan, 0.0);
    EXPECT_DOUBLE_EQ(d->cultivation_exp, 0.0);
    EXPECT_EQ(roster.get_disciple(1), nullptr);
    EXPECT_EQ(roster.get_disciple_count(), 0);
    EXPECT_TRUE(roster.get_available_disciples(GS::TASK).empty());
    EXPECT_TRUE(roster.get_available_disciples(GS::DEAD).empty());
    EXPECT_EQ(removed, std::vector<std::int64_t>{1});
    EXPECT_EQ(list_changed, 1);
    EXPECT_TRUE(updated.empty());
    // The cause stands in brackets after the fixed words. The default cause has the same wording,
    // hence the repetition.
    EXPECT_EQ(log_texts(), std::vector<std::string>{"[弟子死亡] 苏瑶 意外死亡（意外死亡）"});

    // The id no longer finds a record, so a second death is refused and raises no second signal.
    EXPECT_FALSE(roster.kill_disciple(1));
    EXPECT_EQ(removed.size(), 1u);
}

TEST_F(LifecycleTest, DeathsOfOldAgeInTheMonthsSettlementFreeTheirPostsAtOnce) {
    // A mine guard, the garden's keeper and an alchemist, each at his last
    // month; the mine and the garden settle after the cultivation.
    for (std::int64_t id : {1, 2, 3}) add(id)->lifespan = 0.01;
    services.MineManager->restore_data(Variant::parse(R"({"mine_instances":{"low_0":{"mine_uid":"low_0",
        "mine_type":"low","owner":"player","guarded":true,"guard_disciple_id":1,"months_remaining":24,
        "total_months":24}},"mine_type_counters":{"low":1}})"));
    ASSERT_TRUE(services.FieldManager->assign_disciple(2)["ok"].get<bool>());
    ASSERT_TRUE(services.AlchemyManager->assign_alchemist(0, 3));
    services.LogManager->flush();

    services.game_loop.frame(2.0);
    ASSERT_EQ(removed, (std::vector<std::int64_t>{1, 2, 3}));
    const Variant mine = services.MineManager->get_mine("low_0");
    // The mine stays the player's and its term still runs, 24 to 23, but without a guard it logs
    // no yield for this month. That holds because the death frees the post before the mine
    // settles.
    EXPECT_EQ(mine["guard_disciple_id"], -1);
    EXPECT_EQ(mine["owner"], "player");
    EXPECT_EQ(mine["months_remaining"], 23);
    for (const auto& text : log_texts()) EXPECT_EQ(text.find("矿场月度产出"), std::string::npos) << text;
    EXPECT_EQ(services.FieldManager->get_current_disciple_id(), -1);
    EXPECT_TRUE(services.FieldManager->is_paused());
    EXPECT_EQ(services.AlchemyManager->get_furnace(0)["alchemist_id"], -1);
    // The freed posts take new disciples.
    add(4);
    EXPECT_TRUE(services.FieldManager->assign_disciple(4)["ok"].get<bool>());
    EXPECT_TRUE(services.FieldManager->remove_disciple());  // before the recorders go
}

TEST_F(LifecycleTest, OldAgeAndOtherCausesNameTheirDeath) {
    auto old = add(1, 0, "甲");
    // Old age has a wording of its own without brackets, and an empty cause leaves the brackets
    // out.
    roster.handle_death(old, DiscipleManagerBase::DEATH_OLD_AGE);
    auto fallen = add(2, 0, "乙");
    roster.kill_disciple(2, "");
    EXPECT_EQ(log_texts(), (std::vector<std::string>{"[弟子死亡] 甲 寿终正寝", "[弟子死亡] 乙 意外死亡"}));
    EXPECT_EQ(removed, (std::vector<std::int64_t>{1, 2}));
}

TEST_F(LifecycleTest, ExpulsionIsWrittenOnceAndKeepsTheExperience) {
    auto d = add(1, 0, "白辞");
    d->cultivation_exp = 40.0;
    EXPECT_TRUE(roster.kick_out_disciple(1));
    EXPECT_TRUE(d->is_dead);
    EXPECT_EQ(d->disciple_status, GS::DEAD);
    EXPECT_DOUBLE_EQ(d->lifespan, 0.0);
    // Unlike death, expulsion leaves the experience on the record, though it also marks him dead
    // and sets his lifespan to 0.
    EXPECT_DOUBLE_EQ(d->cultivation_exp, 40.0);
    EXPECT_EQ(roster.get_disciple(1), nullptr);
    EXPECT_EQ(removed, std::vector<std::int64_t>{1});
    EXPECT_EQ(log_texts(), std::vector<std::string>{"[弟子逐出] 白辞 被逐出宗门"});

    EXPECT_FALSE(roster.kick_out_disciple(1));
    EXPECT_EQ(log_texts().size(), 1u);

    // A dead record still in the roster (fallen at a mine) cannot be expelled.
    add(2);
    // Setting the status to dead does not remove the record. Both ways out refuse him from then
    // on, and he stays listed.
    roster.set_disciple_status(2, GS::DEAD);
    EXPECT_FALSE(roster.kick_out_disciple(2));
    EXPECT_FALSE(roster.kill_disciple(2));
    EXPECT_NE(roster.get_disciple(2), nullptr);
}

// ---------------------------------------------------------------------------
// Recall.
// ---------------------------------------------------------------------------

TEST_F(LifecycleTest, RecallAnswersForMissingIdleAndDeadDisciples) {
    add(1);
    add(2);
    roster.set_disciple_status(2, GS::DEAD);
    updated.clear();
    EXPECT_EQ(roster.recall_disciple(7), Variant::parse(R"({"ok": false, "reason": "弟子不存在"})"));
    // An idle disciple counts as a success yet carries a reason, so callers must judge by ok and
    // not by an empty reason.
    EXPECT_EQ(roster.recall_disciple(1), Variant::parse(R"({"ok": true, "reason": "弟子已是空闲状态"})"));
    EXPECT_EQ(roster.recall_disciple(2), Variant::parse(R"({"ok": false, "reason": "弟子已死亡"})"));
    EXPECT_TRUE(updated.empty());
}

TEST_F(LifecycleTest, RecallFromAnyPostMakesTheDiscipleIdle) {
    // Without the garden, furnace and mine services the posts fall back to
    // the plain status change.
    const std::vector<int> posts{GS::TASK, GS::HUNT, GS::CLEAN, GS::TRAINING, GS::MINE_GUARD, GS::FIELD_WORK};
    for (std::size_t i = 0; i < posts.size(); ++i) {
        const auto id = static_cast<std::int64_t>(i + 1);
        add(id);
        roster.set_disciple_status(id, posts[i]);
        // The status change in the setup may signal too; clearing here lets the check demand
        // exactly one update from the recall.
        updated.clear();
        EXPECT_EQ(roster.recall_disciple(id), Variant::parse(R"({"ok": true, "reason": ""})")) << posts[i];
        EXPECT_EQ(roster.get_disciple(id)->disciple_status, GS::IDLE) << posts[i];
        EXPECT_EQ(updated, std::vector<std::int64_t>{id}) << posts[i];
    }
    EXPECT_EQ(roster.get_idle_disciples().size(), posts.size());
}

TEST_F(LifecycleTest, RecallingAHealingDiscipleKeepsHisMonthsUncounted) {
    auto d = add(1);
    roster.set_disciple_status(1, GS::HEAL);
    d->injury_cooldown = 3;
    EXPECT_TRUE(roster.recall_disciple(1)["ok"].get<bool>());
    EXPECT_EQ(d->disciple_status, GS::IDLE);
    // The tick goes by status, so once he is idle his remaining count of 3 is neither lowered nor
    // cleared.
    roster.tick_injury_cooldown();
    EXPECT_EQ(d->injury_cooldown, 3);
    EXPECT_EQ(d->disciple_status, GS::IDLE);
}
