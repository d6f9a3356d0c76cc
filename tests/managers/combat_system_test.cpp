/*
 * Plays whole duels and checks them against figures worked out by hand: who wins, in which round,
 * the health left, the log and the random draws. Combatants are built as dictionaries, and the
 * fake random source both replays queued draws and records the requested ones, so a test can pin
 * which decisions drew at all. Later tests use the dictionary duel as the reference for the typed
 * calls, fight and fight_plain_enemy, which must make the same draws and reach the same end.
 * Adding, dropping or reordering a draw therefore breaks tests even where the result of the duel
 * stays the same.
 */
#include "managers/combat_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/platform_fakes.h"
#include "common/warning.h"
#include "services.h"

namespace {

// A started game whose record of draws is empty, so the counts in a test belong to its duels
// alone. The fake stands before the services, which are built from its platform.
struct CombatGame : ::testing::Test {
    CombatGame() {
        services.start_all();
        // Whatever the start drew is not the duel's business.
        fake.random.int_ranges.clear();
        fake.random.real_draws = 0;
    }
    CombatSystemBase& combat() { return *services.CombatSystem; }

    FakePlatform fake;
    Services services{fake.platform()};
};

// Mana is fixed at 50 and the critical effect at 150 percent; a test that needs others overwrites
// the entry in the returned dictionary.
Variant side(const std::string& name, double hp, double atk, double defense, double hit, double dodge, double crit,
             Variant martials = Variant::array()) {
    Variant d = Variant::object();
    d["name"] = name;
    d["hp"] = hp;
    d["mp"] = 50.0;
    d["atk"] = atk;
    d["defense"] = defense;
    d["hit"] = hit;
    d["dodge"] = dodge;
    d["crit"] = crit;
    d["crit_eff"] = 150.0;
    d["martials"] = std::move(martials);
    return d;
}

// With the default layer of 0 a move has its plain ratio. A cool-down of 0 or 1 leaves it ready
// for each action.
Variant move(const std::string& name, double ratio, double mp, int cd, int layer = 0) {
    Variant m = Variant::object();
    m["name"] = name;
    m["ratio"] = ratio;
    m["mp"] = mp;
    m["cd"] = cd;
    m["layer"] = layer;
    return m;
}

// The actions of one side, in order.
std::vector<std::string> actions_of(const Variant& result, const std::string& who) {
    std::vector<std::string> out;
    for (const auto& e : result["log"]) {
        // The entry for a fall has an event but no attacker, so the key must be looked for before
        // it is read.
        if (e.contains("attacker") && e["attacker"] == who) out.push_back(e["action"].get<std::string>());
    }
    return out;
}

TEST_F(CombatGame, PlainDuelAgainstBanditPlaysOutAsWorkedOut) {
    // The hero has no moves, and the last argument of generate_enemy leaves the bandit without
    // any, so both sides can only attack plainly.
    const Variant hero = side("甲", 100.0, 10.0, 5.0, 50.0, 10.0, 0.0);
    const Variant bandit = combat().generate_enemy("劫匪", 0, 0, false);
    std::vector<Variant> raised;
    auto c = combat().combat_result.connect([&](const Variant& r) { raised.push_back(r); });

    const Variant r = combat().start_combat(hero, bandit);

    EXPECT_EQ(r["winner"], "attacker");
    // A blow is attack x (1 - defence / (defence + 600)). The hero deals 10 x (1 - 3/603) = 9.95
    // and needs six blows for 50 health; the bandit deals 5 x (1 - 5/605) = 4.96 and lands five,
    // which leaves 100 - 24.79 = 75.21.
    EXPECT_EQ(r["rounds"], 6);
    EXPECT_NEAR(r["attacker_hp_left"].get<double>(), 75.2, 0.01);
    // Health left is not raised to 0: 50 - 59.70 = -9.70.
    EXPECT_NEAR(r["defender_hp_left"].get<double>(), -9.7, 0.01);
    const Variant& log = r["log"];
    ASSERT_EQ(log.size(), 12u);  // six blows, five answers, one fall
    EXPECT_EQ(actions_of(r, "甲").size(), 6u);
    EXPECT_EQ(actions_of(r, "劫匪").size(), 5u);
    for (const auto& e : log) {
        if (!e.contains("attacker")) continue;
        EXPECT_EQ(e["action"], "普攻");
        // The log shows damage cut to a whole number, 9 for 9.95 and 4 for 4.96, while the health
        // is reduced by the exact value. Adding up the log does not give the health lost.
        EXPECT_EQ(e["damage"], e["attacker"] == "甲" ? 9 : 4);
        EXPECT_FALSE(e.contains("is_crit"));
    }
    // The fifth blow leaves about 0.25 health, shown as 0.
    EXPECT_EQ(log[8]["attacker"], "甲");
    // Two entries a round put the hero's fifth blow at index 8. The bandit, with a shown health of
    // 0, is still standing and answers at index 9, so the fall must be judged on the exact health.
    EXPECT_EQ(log[8]["round"], 5);
    EXPECT_EQ(log[8]["defender_hp"], 0);
    EXPECT_EQ(log[9]["attacker"], "劫匪");
    EXPECT_EQ(log[11]["round"], 6);
    EXPECT_EQ(log[11]["event"], "劫匪 战败");
    EXPECT_FALSE(log[11].contains("attacker"));

    // Evasion never beat accuracy, so only the critical draws were made.
    EXPECT_EQ(fake.random.real_draws, 0);
    // One draw from 0 to 99 for each of the eleven blows, made even though both sides have a
    // critical chance of 0.
    ASSERT_EQ(fake.random.int_ranges.size(), 11u);
    for (const auto& range : fake.random.int_ranges) EXPECT_EQ(range, (std::pair<std::int64_t, std::int64_t>{0, 99}));

    // The signal is raised once and carries the same dictionary that the call returns.
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0], r);
}

TEST_F(CombatGame, RoundLimitGoesToTheDefender) {
    // No action at all.
    const Variant none = combat().start_combat(side("甲", 100, 10, 5, 50, 10, 0), side("乙", 100, 10, 5, 50, 10, 0), 0);
    // The attacker has to fell his opponent to win; reaching the limit with both standing counts
    // for the defender, even when the limit is 0 and nobody has acted.
    EXPECT_EQ(none["winner"], "defender");
    EXPECT_EQ(none["rounds"], 0);
    EXPECT_TRUE(none["log"].empty());
    EXPECT_DOUBLE_EQ(none["attacker_hp_left"].get<double>(), 100.0);

    // Neither side can hurt the other.
    const Variant stalemate =
        combat().start_combat(side("甲", 100, 0, 5, 50, 10, 0), side("乙", 100, 0, 5, 50, 10, 0), 7);
    EXPECT_EQ(stalemate["winner"], "defender");
    EXPECT_EQ(stalemate["rounds"], 7);
    // Seven rounds with two actions each: blows that do no damage are logged like the others.
    EXPECT_EQ(stalemate["log"].size(), 14u);
    EXPECT_DOUBLE_EQ(stalemate["defender_hp_left"].get<double>(), 100.0);
}

TEST_F(CombatGame, DodgeNeedsEvasionAboveAccuracyAndFreezesCooldowns) {
    // Evasion equal to accuracy: nothing is dodged, no dodge draw is made.
    combat().start_combat(side("甲", 1000, 10, 5, 50, 10, 0), side("乙", 1000, 10, 5, 50, 50, 0), 3);
    EXPECT_EQ(fake.random.real_draws, 0);

    // Evasion above: a draw below one half dodges. The attacker's move of
    // cool-down 2 is used, then dodged (no count-down), so the next action
    // finds it still cooling and attacks plainly.
    Variant martials = Variant::array({move("裂石剑", 1.0, 0.0, 2)});
    // One draw for each of the attacker's four actions; only the second, 0.49, lies below one
    // half.
    for (double draw : {0.9, 0.49, 0.9, 0.9}) fake.random.queue_real(draw);
    const Variant r = combat().start_combat(side("甲", 1000, 10, 5, 50, 10, 0, martials),
                                            side("乙", 1000, 10, 5, 10, 60, 0), 4);
    // The cool-down goes to 2 on use and to 1 at the end of that action. The dodged action leaves
    // it at 1, the plain attack brings it to 0, and the fourth action can use the move again. If a
    // dodge counted down, the third action would already be the move.
    EXPECT_EQ(actions_of(r, "甲"), (std::vector<std::string>{"裂石剑", "闪避", "普攻", "裂石剑"}));
    EXPECT_EQ(fake.random.real_draws, 4);  // the defender's accuracy beats the attacker's evasion
    // Index 2 is the attacker's second action, as the defender's answer stands between. A dodged
    // entry has damage 0 and no health value, so readers of the log must not expect one.
    const Variant& dodged = r["log"][2];
    EXPECT_EQ(dodged["damage"], 0);
    EXPECT_FALSE(dodged.contains("defender_hp"));
}

TEST_F(CombatGame, MovesNeedManaAndCountDownPerAction) {
    // One move against an opponent who outlasts the four rounds, so the list shows exactly when
    // the move is available and when the plain attack takes its place.
    struct Case {
        double mp;
        double cost;
        int cd;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {19.0, 20.0, 0, {"普攻", "普攻", "普攻", "普攻"}},
        {40.0, 20.0, 0, {"劈山", "劈山", "普攻", "普攻"}},
        {50.0, 0.0, 1, {"劈山", "劈山", "劈山", "劈山"}},
        {50.0, 0.0, 3, {"劈山", "普攻", "普攻", "劈山"}},
    };
    for (const auto& c : cases) {
        Variant hero = side("甲", 1000, 10, 5, 50, 10, 0, Variant::array({move("劈山", 2.0, c.cost, c.cd)}));
        // Replaces the fixed 50. With 19 mana a cost of 20 is never met; with 40 it is met twice,
        // the second time with exactly 20 left, so mana equal to the cost is enough.
        hero["mp"] = c.mp;
        const Variant r = combat().start_combat(hero, side("乙", 1000, 1, 5, 50, 10, 0), 4);
        // The cool-down is set on use and counted down at the end of the same action. So 1 is back
        // at 0 for the next action, and 3 gives 2, 1, 0 over three actions, which makes the move
        // ready again on the fourth.
        EXPECT_EQ(actions_of(r, "甲"), c.expected) << "mp " << c.mp << " cost " << c.cost << " cd " << c.cd;
    }
}

TEST_F(CombatGame, DamageFollowsRatioLayerAndDefence) {
    // Defence 600 halves; ratio 1.5 at layer 3 is 1.5 x 1.6.
    Variant strike = Variant::array({move("破军", 1.5, 0.0, 0, 3)});
    Variant r = combat().start_combat(side("甲", 1000, 100, 5, 50, 10, 0, strike),
                                      side("乙", 1000, 0, 600, 50, 10, 0), 1);
    // 100 x 1.5 x 1.6 x (1 - 600/1200) = 120.
    EXPECT_EQ(r["log"][0]["damage"], 120);
    EXPECT_NEAR(r["defender_hp_left"].get<double>(), 880.0, 1e-9);

    // The reduction stops at 0.7.
    r = combat().start_combat(side("甲", 1000, 100, 5, 50, 10, 0), side("乙", 1000, 0, 5000, 50, 10, 0), 1);
    // Defence 5000 would give 5000/5600 = 0.89, but the limit of 0.7 lets 30 of 100 through, so
    // 970 health remain.
    EXPECT_NEAR(r["defender_hp_left"].get<double>(), 970.0, 1e-9);

    // Two ready moves: the draw picks; a nameless move is logged as "武技".
    Variant two = Variant::array({move("甲式", 1.0, 0.0, 0), move("", 1.0, 0.0, 0)});
    // Drops the draws of the two duels above, so that index 0 is the choice of the move in the
    // next one.
    fake.random.int_ranges.clear();
    // The queued 1 picks the second of the two ready moves, the one with the empty name. The
    // choice is drawn from 0 to 1 before anything else is drawn.
    fake.random.queue_int(1);
    r = combat().start_combat(side("甲", 1000, 10, 5, 50, 10, 0, two), side("乙", 1000, 0, 5, 50, 10, 0), 1);
    EXPECT_EQ(r["log"][0]["action"], "武技");
    ASSERT_FALSE(fake.random.int_ranges.empty());
    EXPECT_EQ(fake.random.int_ranges[0], (std::pair<std::int64_t, std::int64_t>{0, 1}));
}

// The chance is a real number and the draw a whole one, compared with a strict less-than: at 5.5 a
// draw of 5 is critical and 6 is not. A chance of 0 fails even on draw 0, and 100 succeeds even on
// 99.
TEST_F(CombatGame, CriticalBlowDrawsBelowTheChance) {
    struct Case {
        double crit;
        std::int64_t draw;
        bool is_crit;
    };
    const std::vector<Case> cases = {{5.5, 5, true}, {5.5, 6, false}, {0.0, 0, false}, {100.0, 99, true}};
    for (const auto& c : cases) {
        Variant hero = side("甲", 1000, 100, 5, 50, 10, c.crit);
        // Twice the damage, so a critical blow takes 200 and a plain one 100. The target has no
        // defence, which keeps the figures round.
        hero["crit_eff"] = 200.0;
        fake.random.queue_int(c.draw);
        const Variant r = combat().start_combat(hero, side("乙", 1000, 0, 0, 50, 10, 0), 1);
        const Variant& blow = r["log"][0];
        EXPECT_EQ(blow.contains("is_crit"), c.is_crit) << "crit " << c.crit << " draw " << c.draw;
        EXPECT_EQ(blow["damage"], 100);  // before the multiplier
        // The multiplier shows only in the health, 800 against 900; the logged damage is 100 in
        // both cases.
        EXPECT_EQ(blow["defender_hp"], c.is_crit ? 800 : 900);
    }
}

TEST_F(CombatGame, FallInRoundNEndsTheDuelAtN) {
    // The defender falls to the attacker's second blow and never answers it.
    const Variant r = combat().start_combat(side("甲", 100, 60, 0, 50, 10, 0), side("乙", 100, 5, 0, 50, 10, 0));
    // Two blows of 60 are needed against 100 health. The defender answers the first for 5 and
    // falls to the second, so round 2 counts although only one side acted in it.
    EXPECT_EQ(r["rounds"], 2);
    EXPECT_EQ(actions_of(r, "乙").size(), 1u);
    EXPECT_EQ(r["log"].back()["event"], "乙 战败");
    EXPECT_DOUBLE_EQ(r["attacker_hp_left"].get<double>(), 95.0);

    // The attacker can fall too.
    const Variant lost = combat().start_combat(side("甲", 10, 1, 0, 50, 10, 0), side("乙", 100, 60, 0, 50, 10, 0));
    EXPECT_EQ(lost["winner"], "defender");
    // The defender's first answer of 60 exceeds the attacker's 10 health, so the duel ends within
    // round 1.
    EXPECT_EQ(lost["rounds"], 1);
    EXPECT_EQ(lost["log"].back()["event"], "甲 战败");
}

TEST_F(CombatGame, MissingValuesTakeDefaultsSilently) {
    ScopedWarningCapture warnings;
    Variant data = Variant::object();
    // One move without any entries, so the defaults of a move are covered along with those of the
    // side.
    data["martials"] = Variant::array({Variant::object()});
    const auto unit = CombatSystemBase::make_unit(data);
    EXPECT_EQ(unit.name, "无名");
    EXPECT_DOUBLE_EQ(unit.hp, 100.0);
    // The maximum follows the starting value, for health as for mana.
    EXPECT_DOUBLE_EQ(unit.max_hp, 100.0);
    EXPECT_DOUBLE_EQ(unit.mp, 50.0);
    EXPECT_DOUBLE_EQ(unit.max_mp, 50.0);
    EXPECT_DOUBLE_EQ(unit.atk, 10.0);
    EXPECT_DOUBLE_EQ(unit.defense, 5.0);
    EXPECT_DOUBLE_EQ(unit.hit, 50.0);
    EXPECT_DOUBLE_EQ(unit.dodge, 10.0);
    EXPECT_DOUBLE_EQ(unit.crit, 5.0);
    EXPECT_DOUBLE_EQ(unit.crit_eff, 150.0);
    EXPECT_TRUE(unit.alive);
    ASSERT_EQ(unit.martial_list.size(), 1u);
    const auto& m = unit.martial_list[0];
    EXPECT_EQ(m.id, 0);
    EXPECT_EQ(m.name, "基础剑法");
    EXPECT_DOUBLE_EQ(m.ratio, 1.0);
    EXPECT_DOUBLE_EQ(m.mp_cost, 0.0);
    EXPECT_EQ(m.cd, 0);
    EXPECT_EQ(m.current_cd, 0);
    EXPECT_EQ(m.layer, 0);

    // Two empty sides still fight to a result.
    const Variant r = combat().start_combat(Variant::object(), Variant::object());
    // Only that there is a winner is checked, not which one, and that filling in the defaults
    // raised no warning.
    EXPECT_TRUE(r["winner"] == "attacker" || r["winner"] == "defender");
    EXPECT_TRUE(warnings.warnings().empty());
}

TEST(CombatTyped, FightIsTheDictionaryDuel) {
    // A fresh game per duel: each starts from the same draws.
    struct Game {
        // The records of draws are emptied after the start, so the comparisons below cover the
        // duel alone.
        Game() {
            services.start_all();
            fake.random.int_ranges.clear();
            fake.random.real_draws = 0;
        }
        FakePlatform fake;
        Services services{fake.platform()};
    };
    Variant quick = side("甲", 300, 20, 40, 40, 70, 30,
                         Variant::array({move("裂石剑", 1.5, 10.0, 2, 1), move("", 0.8, 0.0, 0), move("重斩", 2.0, 35.0, 3)}));
    quick["crit_eff"] = 180.0;
    const Variant slow = side("乙", 400, 15, 60, 75, 20, 10, Variant::array({move("基础攻击", 1.0, 0.0, 0)}));
    // Both orders are fought, so each set of values is tried as the attacker and as the defender.
    for (const auto& [a, b] : std::vector<std::pair<Variant, Variant>>{{quick, slow}, {slow, quick}}) {
        Game by_dict;
        const Variant expected = by_dict.services.CombatSystem->start_combat(a, b, 20);
        // Guards the comparison itself: a duel that ended after a blow or two would prove little
        // about cool-downs and mana.
        ASSERT_GT(expected["log"].size(), 4u);

        // Nobody listens: the same draws and the same end, and no result raised.
        Game silent;
        const auto outcome = silent.services.CombatSystem->fight(CombatSystemBase::make_unit(a),
                                                                 CombatSystemBase::make_unit(b), 20);
        // The recorded ranges are compared as a sequence, so an extra, missing or reordered draw
        // in the typed path shows up even if the winner is the same.
        EXPECT_EQ(silent.fake.random.int_ranges, by_dict.fake.random.int_ranges);
        EXPECT_EQ(silent.fake.random.real_draws, by_dict.fake.random.real_draws);
        EXPECT_EQ(outcome.attacker_won, expected["winner"] == "attacker");
        EXPECT_EQ(outcome.rounds, expected["rounds"]);
        // Exact equality of doubles is intended: both paths must do the same arithmetic in the
        // same order, as a tolerance would hide a difference.
        EXPECT_EQ(outcome.attacker_hp_left, expected["attacker_hp_left"].get<double>());
        EXPECT_EQ(outcome.defender_hp_left, expected["defender_hp_left"].get<double>());

        // A listener hears the whole result, log included.
        Game heard;
        std::vector<Variant> raised;
        auto c = heard.services.CombatSystem->combat_result.connect([&](const Variant& r) { raised.push_back(r); });
        heard.services.CombatSystem->fight(CombatSystemBase::make_unit(a), CombatSystemBase::make_unit(b), 20);
        ASSERT_EQ(raised.size(), 1u);
        // Comparing the dumped text covers the log entry by entry and also tells a whole number
        // from a real one.
        EXPECT_EQ(raised[0].dump(), expected.dump());
    }
}

TEST(CombatTyped, PlainEnemyDuelsAreDictionaryDuels) {
    struct Game {
        // Unlike in the test above, each game lives through the whole list of duels, so state left
        // over in the combat system or a draw too many would show in the duels that follow.
        Game() {
            services.start_all();
            fake.random.int_ranges.clear();
            fake.random.real_draws = 0;
        }
        FakePlatform fake;
        Services services{fake.platform()};
    };
    // One resolver fights them all in a row: an enemy felled, one who wins,
    // one of another realm, must each start whole and with a ready move.
    const std::vector<std::pair<Variant, int>> duels{
        {side("甲", 300, 40, 20, 80, 10, 30, Variant::array({move("裂石剑", 1.5, 10.0, 2, 1)})), 0},
        {side("乙", 20, 1, 0, 10, 0, 0), 35},
        {side("丙", 200, 12, 5, 40, 90, 5), 12},
        {side("丁", 500, 30, 30, 120, 20, 50, Variant::array({move("", 0.8, 0.0, 1), move("重斩", 2.0, 35.0, 3)})), 0},
    };
    Game by_dict;
    Game heard;
    Game silent;
    std::vector<Variant> raised;
    auto c = heard.services.CombatSystem->combat_result.connect([&](const Variant& r) { raised.push_back(r); });
    for (std::size_t i = 0; i < duels.size(); ++i) {
        const auto& [attacker, realm] = duels[i];
        // The reference builds its enemy as a dictionary for each duel, while the two typed runs
        // name only the enemy and its realm.
        const Variant expected = by_dict.services.CombatSystem->start_combat(
            attacker, by_dict.services.CombatSystem->generate_enemy("劫匪", realm, 0), 20);

        // The unit is built anew for each run, so no lost health, spent mana or cool-down is
        // carried from one duel into the next.
        CombatSystemBase::CombatUnit loud = CombatSystemBase::make_unit(attacker);
        heard.services.CombatSystem->fight_plain_enemy(loud, "劫匪", realm, 20);
        // One result for each duel so far; asserted, because the next line indexes by the duel's
        // number.
        ASSERT_EQ(raised.size(), i + 1);
        EXPECT_EQ(raised[i].dump(), expected.dump()) << "duel " << i;

        CombatSystemBase::CombatUnit quiet = CombatSystemBase::make_unit(attacker);
        // No listener is connected in this game, so only the outcome can be compared here; it must
        // not depend on whether somebody listens.
        const auto outcome = silent.services.CombatSystem->fight_plain_enemy(quiet, "劫匪", realm, 20);
        EXPECT_EQ(outcome.attacker_won, expected["winner"] == "attacker") << "duel " << i;
        EXPECT_EQ(outcome.rounds, expected["rounds"]) << "duel " << i;
        EXPECT_EQ(outcome.defender_hp_left, expected["defender_hp_left"].get<double>()) << "duel " << i;
    }
    // Checked after the loop, over all four duels together: the draws must agree across the whole
    // run.
    EXPECT_EQ(heard.fake.random.int_ranges, by_dict.fake.random.int_ranges);
    EXPECT_EQ(silent.fake.random.int_ranges, by_dict.fake.random.int_ranges);
    // These are not just zeros: the third attacker's evasion of 90 exceeds the accuracy of 54 that
    // an enemy of realm 12 has, so dodge draws are made.
    EXPECT_EQ(silent.fake.random.real_draws, by_dict.fake.random.real_draws);
}

TEST_F(CombatGame, PlainEnemyDependsOnRealmOnly) {
    const Variant e = combat().generate_enemy("山贼", 12, 0);
    EXPECT_EQ(e["name"], "山贼");
    EXPECT_DOUBLE_EQ(e["hp"].get<double>(), 125.0);
    EXPECT_DOUBLE_EQ(e["mp"].get<double>(), 62.5);
    EXPECT_DOUBLE_EQ(e["atk"].get<double>(), 12.5);
    EXPECT_DOUBLE_EQ(e["defense"].get<double>(), 7.5);
    EXPECT_DOUBLE_EQ(e["hit"].get<double>(), 54.0);
    EXPECT_DOUBLE_EQ(e["dodge"].get<double>(), 17.0);
    EXPECT_DOUBLE_EQ(e["crit"].get<double>(), 12.0);
    EXPECT_DOUBLE_EQ(e["crit_eff"].get<double>(), 142.0);
    ASSERT_EQ(e["martials"].size(), 1u);
    EXPECT_EQ(e["martials"][0]["name"], "基础攻击");
    // The third argument, 0 or 4, changes nothing in the enemy; the realm alone sets the values.
    EXPECT_EQ(e, combat().generate_enemy("山贼", 12, 4));
    // The typed enemy is the same side.
    EXPECT_EQ(CombatSystemBase::make_enemy_unit("山贼", 12), CombatSystemBase::make_unit(e));

    // Realm 0 is the bandit of the worked duel; without moves the list is empty.
    const Variant plain = combat().generate_enemy("劫匪", 0, 0, false);
    EXPECT_DOUBLE_EQ(plain["hp"].get<double>(), 50.0);
    EXPECT_DOUBLE_EQ(plain["atk"].get<double>(), 5.0);
    EXPECT_DOUBLE_EQ(plain["defense"].get<double>(), 3.0);
    EXPECT_DOUBLE_EQ(plain["hit"].get<double>(), 30.0);
    EXPECT_DOUBLE_EQ(plain["dodge"].get<double>(), 5.0);
    EXPECT_DOUBLE_EQ(plain["crit"].get<double>(), 0.0);
    EXPECT_TRUE(plain["martials"].empty());
    // The last argument leaves out the move in the typed builder just as in the dictionary one.
    EXPECT_EQ(CombatSystemBase::make_enemy_unit("劫匪", 0, false), CombatSystemBase::make_unit(plain));

    // The always-ready move is always used and hits like a plain attack.
    const Variant r = combat().start_combat(e, side("乙", 1000, 0, 5, 10, 10, 0), 1);
    EXPECT_EQ(r["log"][0]["action"], "基础攻击");
    // The enemy's critical chance of 12 cannot disturb this figure, as the log holds the damage
    // before the critical multiplier.
    EXPECT_EQ(r["log"][0]["damage"], 12);  // 12.5 x (1 - 5/605)
}

}  // namespace
