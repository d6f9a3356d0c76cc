/*
 * Runs the monthly training pass on a full set of services over a fake platform, whose queued
 * random numbers decide each trip. A disciple draws first for setting out, then from rank 2 up for
 * a long trip, then for meeting a bandit, who is fought through CombatSystem. Tests read the
 * outcome from cultivation_exp, the duel reports and the number of draws used. That count shows
 * which branches ran, so numbers must be queued in the order the pass consumes them.
 */
#include "skill_entry_support.h"
#include "managers/training_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/platform_fakes.h"
#include "data/game_data_core.h"
#include "data/game_enums.h"
#include "disciple/disciple_data.h"
#include "managers/combat_system.h"
#include "managers/disciple_manager.h"
#include "managers/game_time_manager.h"
#include "managers/martial_skill_manager.h"
#include "services.h"

namespace {

namespace S = GameData::DISCIPLE_STATUS;

// Gives each test its own game with all services started, so queued draws and roster changes do
// not carry over from one test to the next.
struct TrainingGame : ::testing::Test {
    TrainingGame() { services.start_all(); }

    // A plain disciple (no talent, an ordinary physique) in the roster.
    std::shared_ptr<DiscipleData> add(std::int64_t id, int rank = 0, int realm = 0) {
        auto d = std::make_shared<DiscipleData>(&services, id, "弟子" + std::to_string(id), std::vector<int>{0},
                                                std::vector<TalentEntry>{}, "凡胎", 0, "男");
        d->rank = rank;
        d->realm = realm;
        // Rank and realm were written straight into the record after construction, so attributes
        // cached before that must not be used.
        d->mark_attr_cache_dirty();
        services.DiscipleManager->add_disciple(d);
        return d;
    }
    void queue(std::initializer_list<double> reals) {
        for (double r : reals) fake.random.queue_real(r);
    }
    void run() {
        // Reset here so that real_draws counts this pass alone and not draws made during setup or
        // an earlier pass.
        fake.random.real_draws = 0;
        services.TrainingManager->process_training();
    }

    // Must stay above services: members are built in declaration order and destroyed in reverse,
    // so the platform exists for as long as the services that use it.
    FakePlatform fake;
    Services services{fake.platform()};
};

// The bounds differ in kind: a draw equal to the chance to go still sets out (0.35), while a long
// trip needs a draw below 0.3, so 0.29 travels far and 0.3 does not. A long trip pays three times
// the short one's 60, but the product is cut to a whole number, hence 179 and not 180.
TEST_F(TrainingGame, TripKindAndGainFollowRankAndComprehension) {
    // Draws: the chance to go, then (rank 2 and up only) the long trip, then
    // the bandit; none of these meet one.
    struct Case {
        int rank;
        double comprehension;
        // Consumed in order; their number is also the exact count of draws expected from the pass.
        std::vector<double> draws;
        double gain;
    };
    const std::vector<Case> cases = {
        {0, 10.0, {0.35, 0.2}, 60.0},  // goes at exactly the chance; rank 0 never travels far
        {1, 10.0, {0.0, 0.5}, 60.0},
        {2, 10.0, {0.0, 0.29, 0.4}, 179.0},  // 3.0 x 1.2 lies just below 3.6
        {2, 10.0, {0.0, 0.3, 0.5}, 60.0},
        {4, 10.0, {0.0, 0.1, 0.9}, 179.0},
        {0, 20.0, {0.4, 0.9}, 70.0},
        {0, 10.0, {0.36}, 0.0},  // stays home
    };
    std::int64_t id = 1;
    for (const auto& c : cases) {
        auto d = add(id++, c.rank);
        d->comprehension = c.comprehension;
        // The gain ignores the realm's cap.
        d->cultivation_exp = static_cast<double>(d->get_realm_cap());
        for (double r : c.draws) fake.random.queue_real(r);
        run();
        EXPECT_EQ(fake.random.real_draws, static_cast<int>(c.draws.size())) << "rank " << c.rank;
        EXPECT_DOUBLE_EQ(d->cultivation_exp, static_cast<double>(d->get_realm_cap()) + c.gain) << "rank " << c.rank;
        // Experience above the cap does not raise the realm during the pass.
        EXPECT_EQ(d->realm, 0);
        EXPECT_EQ(d->disciple_status, S::IDLE);
        // Out of the next passes.
        services.DiscipleManager->set_disciple_status(d->id, S::TASK);
    }
}

// A draw of 0.19 meets the bandit, while 0.2 in the table above does not. Winning pays the same 60
// as an undisturbed short trip.
TEST_F(TrainingGame, BanditOfTheDisciplesRealmMustBeBeaten) {
    auto d = add(1, 0, 12);
    // Holds copies of the reports, since the listener only receives a reference during the call.
    std::vector<Variant> duels;
    auto c = services.CombatSystem->combat_result.connect([&](const Variant& r) { duels.push_back(r); });

    queue({0.0, 0.19});  // goes, meets the bandit
    run();
    ASSERT_EQ(duels.size(), 1u);
    const Variant& duel = duels[0];
    EXPECT_EQ(duel["winner"], "attacker");
    // The disciple strikes first and the bandit answers, so the bandit's damage is in the second
    // log entry.
    const Variant& first = duel["log"][0];
    EXPECT_EQ(first["attacker"], d->name);
    const Variant& answer = duel["log"][1];
    EXPECT_EQ(answer["attacker"], "劫匪");
    EXPECT_EQ(answer["action"], "基础攻击");
    EXPECT_EQ(answer["damage"], 12);  // a realm-12 bandit against a realm-12 disciple's defence
    EXPECT_DOUBLE_EQ(d->cultivation_exp, 60.0);
    EXPECT_EQ(fake.random.real_draws, 2);  // no dodge in this duel
}

// A listener must not influence the game: if the duel drew differently when nobody hears its
// report, the same seed would lead to another outcome. Each run builds its own services, so the
// two share no state.
TEST(TrainingDuel, ListenerOrNotTheDuelDrawsAndEndsTheSame) {
    // The same seeded game twice, once with a listener of the duels.
    struct Run {
        std::vector<std::pair<std::int64_t, std::int64_t>> int_draws;
        int real_draws = 0;
        std::vector<double> exp;
        int duels = 0;
    };
    auto run = [](bool listen) {
        FakePlatform fake;
        Services services(fake.platform());
        services.start_all();
        std::vector<std::shared_ptr<DiscipleData>> roster;
        for (std::int64_t id = 1; id <= 6; ++id) {
            auto d = std::make_shared<DiscipleData>(&services, id, "弟子", std::vector<int>{0},
                                                    std::vector<TalentEntry>{}, "凡胎", 0, "男");
            // Realms 9 to 54, so the comparison covers six duels of different strength.
            d->realm = static_cast<int>(id * 9);
            d->martial_skills = entries_of(SkillKind::martial,
                                           Variant::array({Variant{{"id", "martial_metal_fan"}, {"layer", 2}}}));
            services.DiscipleManager->add_disciple(d);
            roster.push_back(d);
            // Each one sets out and meets the bandit.
            fake.random.queue_real(0.0);
            fake.random.queue_real(0.0);
        }
        Run out;
        // Left unconnected in the silent run. Being declared after services and out, it is
        // destroyed before both, so the listener cannot outlive what it refers to.
        ScopedConnection c;
        if (listen) c = services.CombatSystem->combat_result.connect([&](const Variant&) { ++out.duels; });
        // Clears the ranges recorded during setup, leaving those requested by the pass.
        fake.random.int_ranges.clear();
        fake.random.real_draws = 0;
        services.TrainingManager->process_training();
        out.int_draws = fake.random.int_ranges;
        out.real_draws = fake.random.real_draws;
        for (const auto& d : roster) out.exp.push_back(d->cultivation_exp);
        return out;
    };
    const Run heard = run(true);
    const Run silent = run(false);
    EXPECT_EQ(heard.duels, 6);
    // Without integer draws the next comparison would hold for two empty lists and prove nothing.
    EXPECT_FALSE(heard.int_draws.empty());
    EXPECT_EQ(silent.int_draws, heard.int_draws);
    EXPECT_EQ(silent.real_draws, heard.real_draws);
    EXPECT_EQ(silent.exp, heard.exp);
}

// Reaching the round limit counts as a win for the defender, here the bandit, even though the
// disciple is still standing.
TEST_F(TrainingGame, DuelNotWonWithinTwentyRoundsFailsTheTrip) {
    // A library move that hurts no one: always ready, always chosen.
    services.MartialSkillManager->martial_skills.emplace_back(900, "空手架势", 0, 0.0, 0, 0, -1);
    auto d = add(1);
    // The numeric id 900 matches the move just added to the library.
    d->martial_skills = entries_of(SkillKind::martial, Variant::array({Variant{{"id", 900}, {"layer", 0}, {"exp", 0.0}}}));
    std::vector<Variant> duels;
    auto c = services.CombatSystem->combat_result.connect([&](const Variant& r) { duels.push_back(r); });

    queue({0.0, 0.0});
    run();
    ASSERT_EQ(duels.size(), 1u);
    EXPECT_EQ(duels[0]["winner"], "defender");
    EXPECT_EQ(duels[0]["rounds"], TrainingManagerBase::BANDIT_MAX_ROUNDS);
    // Health left over shows that the round limit ended the duel, not a knockout.
    EXPECT_GT(duels[0]["attacker_hp_left"].get<double>(), 0.0);
    EXPECT_DOUBLE_EQ(d->cultivation_exp, 0.0);
    // A lost duel costs the gain but does not send the disciple to heal.
    EXPECT_EQ(d->disciple_status, S::IDLE);
}

TEST_F(TrainingGame, OnlyIdleLivingDisciplesTrain) {
    std::int64_t id = 1;
    std::vector<std::shared_ptr<DiscipleData>> posted;
    for (int status : {S::TASK, S::HEAL, S::MINE_GUARD, S::FIELD_WORK, S::DEAD}) {
        auto d = add(id++);
        services.DiscipleManager->set_disciple_status(d->id, status);
        posted.push_back(d);
    }
    // A record marked dead without the status change counts as gone too.
    auto fallen = add(id++);
    fallen->is_dead = true;
    posted.push_back(fallen);

    // Two draws for each of the six, the first of which would send anyone out, so a disciple
    // wrongly let through would show up in both the count and the experience.
    queue({0.0, 0.9, 0.0, 0.9, 0.0, 0.9, 0.0, 0.9, 0.0, 0.9, 0.0, 0.9});
    run();
    EXPECT_EQ(fake.random.real_draws, 0);
    for (const auto& d : posted) EXPECT_DOUBLE_EQ(d->cultivation_exp, 0.0);
}

// Status has to be looked at when a disciple's turn comes; a list of idle ones fixed at the start
// of the pass would still send the second one out.
TEST_F(TrainingGame, DiscipleSentOutDuringThePassIsSkipped) {
    auto first = add(1);
    auto second = add(2);
    // Someone posts the second disciple while the first one fights.
    auto c = services.CombatSystem->combat_result.connect(
        [&](const Variant&) { services.DiscipleManager->set_disciple_status(second->id, S::TASK); });

    // The first pair sends disciple one to the bandit. The second pair would be a quiet trip for
    // disciple two and must remain unused, which leaves the count at 2.
    queue({0.0, 0.0, 0.0, 0.9});
    run();
    EXPECT_DOUBLE_EQ(first->cultivation_exp, 60.0);
    EXPECT_DOUBLE_EQ(second->cultivation_exp, 0.0);
    EXPECT_EQ(fake.random.real_draws, 2);
}

// The notice covers 3.0 months, yet there is one trip with two draws and a gain of 60, not 180.
TEST(TrainingMonth, OneNoticeTrainsOnceWhateverItsMonths) {
    FakePlatform fake;
    Services services(fake.platform());
    // Only the roster and the training: no other month handler draws.
    services.DiscipleManager->start();
    services.TrainingManager->start();
    auto d = std::make_shared<DiscipleData>(&services, 1, "弟子", std::vector<int>{0}, std::vector<TalentEntry>{},
                                            "凡胎", 0, "男");
    services.DiscipleManager->add_disciple(d);

    fake.random.queue_real(0.0);
    fake.random.queue_real(0.5);
    services.GameTimeManager->month_changed.emit(7, 3.0);
    EXPECT_EQ(fake.random.real_draws, 2);
    EXPECT_DOUBLE_EQ(d->cultivation_exp, 60.0);
}

}  // namespace
